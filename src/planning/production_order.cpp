#include "planning/production_order.h"

#include <algorithm>

#include "articles/article_prices.h"
#include "docs/base/numbering_lock.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "planning/planning_state.h"
#include "planning/work_list.h"
#include "platform/dialogs/guard.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/family_routines.h"

namespace planning {

namespace {

std::string lines_text(const std::vector<std::string>& lines) { return text::crlf_lines(lines); }

// The fields an item's line takes over under their own names.
constexpr const char* kLineTexts[] = {"DAT0_", "BRJ1_", "DAT1_", "VAL1_", "DOBS_", "DOBO_", "MAGS_", "OPST_", "FLAG_",
                                      "STAT_", "GRUP_", "ROBS_", "ROBN_", "MERA_", "KLON_", "BCOD_", "UUID_", "LINK_"};
// RABD_ and INTD_ come from the work list, KOLI_ and EXTD_ are the two quantities.
constexpr const char* kLineNumbers[] = {"RUCD_", "PPZD_", "RABP_", "CENA_FAK_", "VRED_FAK_", "CENA_NAB_",
                                        "VRED_NAB_", "CENA_VPR_", "CENA_MPR_", "PPUP_", "PPOD_", "DKUR_",
                                        "CENA_DEV_", "DRAL_"};
// The fields the list record takes over from the order's list record.
constexpr const char* kListFields[] = {"DAT0_", "DAT1_", "VAL1_", "BRJ1_", "DOBS_", "DOBO_", "DOBN_", "MAGS_",
                                       "MAGN_", "OPST_", "FLAG_", "STAT_", "UUID_", "DKUR_", "ZBIR_"};
// The issuer/receiver layout's fields before TEFE_, copied by position.
constexpr int kIssuerFieldsCopied = 41;

// A failed making's appended records lose their number and identity before
// they are marked, so that no reader that goes by the number, deleted records
// included, finds them. A record that cannot be blanked is marked all the same.
void blank_appended(xbase::WorkArea& area, std::uint32_t first) noexcept {
    try {
        const std::uint32_t last = area.reccount();
        for (std::uint32_t r = first; r <= last; ++r) {
            try {
                area.go_to(r);
                if (area.eof() || !area.lock_record(r)) continue;
                area.put("BRJ0_", std::string());
                area.put("UUID_", std::string());
                area.commit();
            } catch (const xbase::Error&) {
            }
        }
    } catch (const xbase::Error&) {
    }
}

// The box of an order whose every product is reserved from stock, in the
// session's language.
const char* const kAllReservedSr[] = {"SVI PROIZVODI SU REZERVISANI SA ZALIHA", " ",
                                      "Svi proizvodi iz narudžbenice kupca broj: ",
                                      "rezervisani su sa zaliha gotovih proizvoda.",
                                      "Nema proizvoda za proizvodnju:", "proizvodni nalog se ne pravi."};
const char* const kAllReservedEn[] = {"ALL PRODUCTS ARE RESERVED FROM STOCK", " ",
                                      "All products of the customer's order number: ",
                                      "are reserved from the finished-goods stock.",
                                      "There is nothing to produce:", "no production order is made."};
constexpr const char* kAllReservedTitleSr = "PROIZVODNI NALOG";
constexpr const char* kAllReservedTitleEn = "PRODUCTION ORDER";
constexpr const char* kNetReservations = "LISTA REZERVACIJA";

ops::Outcome all_reserved(const std::string& number, bool english) {
    const char* const* t = english ? kAllReservedEn : kAllReservedSr;
    return ops::Outcome::done(lines_text({t[0], t[1], t[2] + text::trim(number), t[3], t[4], t[5]}),
                              english ? kAllReservedTitleEn : kAllReservedTitleSr);
}

ops::Outcome existing(const std::string& found) {
    const std::string n = text::trim(found);
    return ops::Outcome::refused(lines_text({"POSTOJI PROIZVODNI NALOG " + n, "Već je formiran proizvodni nalog.",
                                             "Ne može se ponovo formirati proizvodni nalog",
                                             "dok se postojeći proizvodni nalog ne obriše.", " ",
                                             "PRODUCTION ORDER EXISTS " + n,
                                             "A production order has already been created ",
                                             "Unable to create production order again",
                                             "until the existing production order is deleted.", " "}),
                                 "POSTOJI PROIZVODNI NALOG");
}

constexpr const char* kNetList = "Spisak naloga";

// The work-list figures of the user's work list, by item identity.
std::optional<std::unordered_map<std::string, WorkListFigures>> read_work_list_figures() {
    std::unordered_map<std::string, WorkListFigures> out;
    try {
        xbase::TableSpec wanted;
        wanted.path = work_list_file();
        wanted.alias = "PN1LISTA";
        wanted.mode = xbase::OpenMode::Exclusive;
        xbase::SetResult opened = xbase::open_set({wanted});
        if (!opened) return std::nullopt;
        for (xbase::WorkArea& list = opened.set[0]; !list.eof(); list.skip()) {
            if (list.deleted()) continue;
            out.try_emplace(text::trim(list.str("LINK_")), WorkListFigures{list.num("RABD_"), list.num("INTD_")});
        }
    } catch (const xbase::Error&) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

double quantity_to_produce(double ordered, const std::optional<docs::ProductReservation>& r) {
    // What is reserved now, not the KOLP_ of the last acceptance: the order
    // form may have changed the quantity since.
    return r && r->accepted ? ordered - r->reserved : ordered;
}

bool wholly_reserved(double ordered, const std::optional<docs::ProductReservation>& r) {
    return r && r->accepted && r->reserved > 0 && quantity_to_produce(ordered, r) <= 0;
}

ProductionPlan plan_production(xbase::WorkArea& items, const std::string& uuid,
                               const std::unordered_map<std::string, docs::ProductReservation>& reservations) {
    ProductionPlan plan;
    const std::string key = text::trim(uuid);
    if (key.empty()) return plan;
    for (items.go_top(); !items.eof(); items.skip()) {
        if (items.deleted() || text::trim(items.str("UUID_")) != key) continue;
        ++plan.items;
        std::optional<docs::ProductReservation> r;
        if (const auto it = reservations.find(text::trim(items.str("LINK_")));
            it != reservations.end() && !text::is_blank(items.str("LINK_"))) {
            r = it->second;
        }
        const double ordered = items.num("KOLI_");
        if (wholly_reserved(ordered, r)) continue;
        plan.lines.push_back(
            PlannedLine{items.recno(), ordered, quantity_to_produce(ordered, r), text::trim(items.str("LINK_"))});
    }
    return plan;
}

std::optional<std::string> production_order_of(xbase::WorkArea& list, const std::string& uuid) {
    if (text::is_blank(uuid)) return std::nullopt;
    for (list.go_top(); !list.eof(); list.skip()) {
        if (!list.deleted() && list.str("UUID_") == uuid) return list.str("BRJ0_");
    }
    return std::nullopt;
}

std::vector<xbase::TableSpec> production_order_tables(const std::string& MAG, const std::string& items_file) {
    const xbase::OpenMode shared = xbase::OpenMode::Shared;
    return {docs::data_table("XS_" + MAG + ".DBF", "PN1", shared, {{"XS_" + MAG + "_B.NTX", ""}, {"XS_" + MAG + "_D.NTX", ""}},
                      kNetList),
            docs::data_table("XT_" + MAG + ".DBF", "PN2", shared, {{"XT_" + MAG + "_B.NTX", ""}}, "Stavke naloga"),
            docs::data_table("XX_" + MAG + ".DBF", "PN3", shared, {{"XX_" + MAG + ".NTX", ""}}, "Dodatno za nalog"),
            docs::data_table(items_file, "oSTAVKE", shared, {}, "Artikli iz narudžbine"),
            docs::data_table("CC_" + MAG + ".DBF", "CCPN3", shared, {}, "Ko iz narudžbine"),
            docs::data_table(docs::kReservationsFile, "PN1REZ", shared, {}, kNetReservations),
            // Nothing is read from it, but a making goes on only while it can be had.
            docs::data_table("CO_" + MAG + ".DBF", "CCPN4", shared, {}, "Opis artikala iz narudžbine")};
}

std::optional<ops::Outcome> production_order_refusal(xbase::TableSet& t, const ops::OrderRef& order,
                                                     const ProductionState& state) {
    if (const auto found = production_order_of(t[kPoList], order.UUID_)) return existing(*found);
    t[kPoList].go_top();
    if (plan_production(t[kPoItems], order.UUID_, docs::read_product_reservations(t[kPoReservations], state.MAG))
            .all_reserved())
        return all_reserved(order.BRJ0_, state.english);
    return std::nullopt;
}

ProductionResult write_production_order(xbase::TableSet& t, const ops::OrderRef& order, const ProductionState& state,
                                        ops::Journal* journal) {
    xbase::WorkArea& list = t[kPoList];
    xbase::WorkArea& lines = t[kPoLines];
    xbase::WorkArea& issuer = t[kPoIssuer];
    xbase::WorkArea& items = t[kPoItems];
    xbase::WorkArea& special = t[kPoSpecial];
    const std::string& number = order.BRJ0_;
    const std::string& uuid = order.UUID_;
    // "Is there one? then append it" under the list's numbering lock, so two
    // workstations making it at once make it once.
    const docs::NumberingLock check(list);
    if (!check.held()) return {ops::Outcome::busy(kNetList)};
    ops::UndoList undo;
    std::vector<std::pair<xbase::WorkArea*, std::uint32_t>> appended;
    const auto appending = [&](xbase::WorkArea& a) {
        undo.appending(a);
        appended.emplace_back(&a, a.reccount() + 1);
    };
    const auto fail = [&](std::string why) -> ProductionResult {
        for (auto it = appended.rbegin(); it != appended.rend(); ++it) blank_appended(*it->first, it->second);
        // An index whose write failed refuses further use, which would stop
        // the undo at its first move: the records are marked without the
        // indexes (a deletion changes no key), and the set closes them after.
        for (xbase::WorkArea* a : {&list, &lines, &issuer}) {
            try {
                a->clear_indexes();
            } catch (const xbase::Error&) {
            }
        }
        if (!undo.undo()) why += std::string("\r") + "Deo upisanih zapisa nije uklonjen - Some records written were not removed";
        else if (journal) journal->close();
        return {ops::Outcome::failed(lines_text({"PROIZVODNI NALOG NIJE NAPRAVLJEN", why, " ",
                                                 "THE PRODUCTION ORDER HAS NOT BEEN CREATED"}),
                                     "PROIZVODNI NALOG - PRODUCTION ORDER")};
    };
    try {
        if (std::optional<std::string> found = production_order_of(list, uuid)) return {existing(*found)};
        const ProductionPlan plan =
            plan_production(items, uuid, docs::read_product_reservations(t[kPoReservations], state.MAG));
        if (plan.all_reserved()) return {all_reserved(number, state.english)};
        if (journal) {
            // Shared tables: the order's records are told by their number.
            for (const std::size_t i : {kPoList, kPoLines, kPoIssuer})
                journal->appending(int(i), t[i].reccount() + 1, "BRJ0_", number);
            journal->write();
        }
        appending(list);
        if (!list.append_blank()) return fail(kNetList);
        for (const char* f : kListFields) list.put(f, order.get(f));
        list.put("BRJ0_", number);
        list.put("ZNAK_", std::string("N"));
        list.unlock();

        if (!plan.lines.empty()) appending(lines);
        for (const PlannedLine& planned : plan.lines) {
            items.go_to(planned.item);
            if (!lines.append_blank()) return fail("Stavke naloga");
            for (const char* f : kLineTexts) lines.put(f, items.get(f));
            for (const char* f : kLineNumbers) lines.put(f, items.get(f));
            lines.put("BRJ0_", number);
            lines.put("ZNAK_", text::left(items.str("ZNAK_"), 1));
            const auto figures = state.work_list.find(text::trim(items.str("LINK_")));
            const WorkListFigures wl = figures == state.work_list.end() ? WorkListFigures{} : figures->second;
            lines.put("RABD_", wl.stock);
            lines.put("INTD_", wl.free_after);
            lines.put("KOLI_", planned.produce);
            lines.put("EXTD_", planned.ordered);
            const double koli = lines.num("KOLI_");
            lines.put("VRED_VPR_", articles::R2(koli * lines.num("CENA_VPR_")));
            lines.put("VRED_MPR_", articles::R2(koli * lines.num("CENA_MPR_")));
        }
        lines.unlock();

        if (!text::is_blank(uuid) && special.locate([&uuid](xbase::WorkArea& a) { return a.str("UUID_") == uuid; })) {
            appending(issuer);
            if (!issuer.append_blank()) return fail("Dodatno za nalog");
            const int copied = std::min({kIssuerFieldsCopied, special.field_count(), issuer.field_count()});
            for (int i = 0; i < copied; ++i) issuer.put(i, special.get(i));
            issuer.put("BRJ0_", number);
            issuer.unlock();
        }
        list.commit();
        lines.commit();
        issuer.commit();
    } catch (const xbase::Error& e) {
        return fail(dialogs::failure_text(e));
    }
    undo.commit();
    if (journal) journal->close();
    return {ops::Outcome::done(lines_text({"Napravljen je PROIZVODNI NALOG: " + number,
                                           "A PRODUCTION ORDER has been created: " + number}),
                               "OK"),
            true};
}

std::vector<xbase::TableSpec> production_order_deletion_tables(const std::string& MAG) {
    const xbase::OpenMode exclusive = xbase::OpenMode::Exclusive;
    return {docs::data_table("XS_" + MAG + ".DBF", "PN1", exclusive,
                      {{"XS_" + MAG + "_B.NTX", "BRJ0_"}, {"XS_" + MAG + "_D.NTX", "DAT0_"}}, kNetList),
            docs::data_table("XT_" + MAG + ".DBF", "PN2", exclusive, {{"XT_" + MAG + "_B.NTX", "BRJ0_"}}, "Stavke naloga"),
            docs::data_table("XX_" + MAG + ".DBF", "PN3", exclusive, {{"XX_" + MAG + ".NTX", "BRJ0_"}}, "Dodatno iz naloga")};
}

ProductionResult delete_production_order(xbase::TableSet& t, const ops::OrderRef& order, ops::Journal* journal) {
    constexpr const char* kTitle = "BRISANJE PROIZVODNOG NALOGA";
    const std::string& uuid = order.UUID_;
    const std::optional<std::string> found = production_order_of(t[kPoList], uuid);
    if (!found) {
        const std::string trimmed = text::trim(order.BRJ0_);
        return {ops::Outcome::done(lines_text({"Ne postoji proizvodni nalog za narudžbenicu " + trimmed,
                                               "There is no production order for the order " + trimmed}),
                                   kTitle)};
    }
    const auto failed = [](const xbase::Error& e) {
        return ops::Outcome::failed(std::string("PROIZVODNI NALOG NIJE OBRISAN\r") + dialogs::failure_text(e), kTitle);
    };
    // The journal says the deletion goes on: the next open of the tables finishes it.
    const auto left_to_finish = [&found](const xbase::Error& e) {
        return ProductionResult{ops::Outcome::failed(lines_text({"Proizvodni nalog broj " + *found +
                                                                     " je obrisan; brisanje završava sledeće otvaranje naloga",
                                                                 "Production order " + *found +
                                                                     " is deleted; the next open of the orders finishes the deletion"}) +
                                                         "\r" + dialogs::failure_text(e),
                                                     kTitle),
                                true};
    };
    bool committed = false;
    ops::UndoList undo;
    try {
        if (journal) {
            // Asked for by the user: a deletion begun is finished by the next open.
            for (const std::size_t i : {kPoList, kPoLines, kPoIssuer})
                journal->removing(int(i), 0, "UUID_", uuid, ops::KeyMatch::Exact);
            journal->commit();
            committed = true;
        }
        for (const std::size_t i : {kPoList, kPoLines, kPoIssuer}) {
            xbase::WorkArea& a = t[i];
            for (a.go_top(); !a.eof(); a.skip()) {
                if (a.str("UUID_") != uuid || a.deleted()) continue;
                undo.deleting(a, a.recno());
                a.delete_record();
            }
            a.commit();
        }
    } catch (const xbase::Error& e) {
        if (undo.undo()) {
            if (journal) journal->close();
            return {failed(e)};
        }
        // Not all put back: a committed journal stays and the next open finishes the deletion.
        if (committed) return left_to_finish(e);
        return {failed(e)};
    }
    // Every record is marked: the packs finish the deletion.
    undo.commit();
    try {
        if (journal) journal->marked();
        for (const std::size_t i : {kPoList, kPoLines, kPoIssuer}) {
            t[i].pack();
            t[i].commit();
        }
    } catch (const xbase::Error& e) {
        // The records are marked: the next open of the tables finishes the deletion.
        return left_to_finish(e);
    }
    if (journal) journal->close();
    return {ops::Outcome::done(lines_text({"Obrisan je Proizvodni nalog broj: " + *found,
                                           "Production order deleted. Number: " + *found}),
                               "PROIZVODNI NALOG JE OBRISAN"),
            true};
}

void PN1_NAPRAVI() {
    const auto order = ops::OrderRef::selected();
    if (!order) return;
    const std::string number = order->BRJ0_;
    const std::string date = date_text(order->DAT0_);
    const std::string partner = order->str("DOBS_");
    const std::string name = order->str("DOBN_");
    const std::string text = lines_text({
        "PREDLOG PROIZVODNOG NALOGA",
        "",
        "Napravi PROIZVODNI NALOG za NARUDŽBENICU KUPCA:",
        "  " + number + "  " + date,
        "  " + partner + "  " + name,
        "",
        "Proizvodi koji su upisani u Narudžbinu kupca",
        "biće upisani u PREDLOG PROIZVODNOG NALOGA",
        "u dve količine:",
        "  NARUČENA KOLIČINA (kao informacija)",
        "  PROIZVESTI KOLIČINU (zahtev proizvodnji)",
        "Ovaj PREDLOG PROIZVODNOG NALOGA, zajedno sa",
        "LISTOM PORUDŽBINE PROIZVODA, dostavlja se u",
        "planiranje proizvodnje radi obrade i realizacije.",
        "",
        "PROPOSAL OF A PRODUCTION ORDER",
        "",
        "Create a PRODUCTION ORDER for a CUSTOMER'S ORDER:",
        "  " + number + " " + date,
        "  " + partner + " " + name,
        "",
        "Products that have been entered in Customer's Order",
        "they will be entered in PROPOSAL OF PRODUCTION ORDER",
        "in two amounts:",
        "  QUANTITY ORDERED BY CUSTOMER (as information)",
        "  QUANTITY FOR PRODUCTION (production requirement)",
        "This PRODUCTION ORDER PROPOSAL, together with",
        "PRODUCT ORDER LIST is delivered to planning of",
        "production for processing and realization.",
    });
    if (!tolmir::C_NEDA(text, "PROIZVODNI NALOG - PRODUCTION ORDER")) return;
    PN1_NAPRAVI__();
}

bool settle_production_order_tables(const std::vector<xbase::TableSpec>& specs, const std::string& MAG) {
    const std::vector<xbase::TableSpec> journaled = {specs.at(kPoList), specs.at(kPoLines), specs.at(kPoIssuer)};
    // A deletion's journal holds these tables alone: it is settled before the
    // making opens any of them, or its own open would refuse the repair's.
    // One left unsettled stops the making, its note shown.
    {
        bool pending = false;
        ops::show_repair_notes(ops::repair_exclusive_journals_of(journaled, {}, &pending));
        if (pending) return false;
    }
    // A production order a crash left half made goes first, under the lock of
    // the making's check and write: it is not one that exists. The list is
    // opened without its indexes, which the crash may have left unusable.
    {
        xbase::TableSpec bare = specs.at(kPoList);
        bare.indexes.clear();
        xbase::SetResult list = xbase::open_set({bare});
        if (!list) return false;
        const docs::NumberingLock settled(list.set[0]);
        if (!settled.held()) return false;
    }
    // A shared open never builds an index file, and a crash in an index write
    // leaves one it refuses.
    docs::ensure_indexes(journaled, [&MAG] { return tables::family_reindex_for(tables::Family::NALOG, MAG); });
    return true;
}

ProductionResult make_production_order(const ops::OrderRef& order, const ProductionState& state,
                                       const std::string& items_file) {
    try {
        const std::vector<xbase::TableSpec> specs = production_order_tables(state.MAG, items_file);
        const std::vector<xbase::TableSpec> journaled = {specs[kPoList], specs[kPoLines], specs[kPoIssuer]};
        if (!settle_production_order_tables(specs, state.MAG)) return {ops::Outcome::busy(kNetList)};
        xbase::SetResult opened = xbase::open_set(specs);
        if (!opened) return {ops::Outcome::of(opened)};
        if (std::optional<ops::Outcome> refused = production_order_refusal(opened.set, order, state))
            return {std::move(*refused)};
        const std::string trimmed = text::trim(order.BRJ0_);
        if (!tolmir::C_NEDA(lines_text({"NAPRAVI PROIZVODNI NALOG", "Biće napravljen novi PROIZVODNI NALOG: " + trimmed,
                                        "iz podataka NARUDŽBENICE: " + trimmed, " ", "CREATE PRODUCTION ORDER",
                                        "A new PRODUCTION ORDER will be created: " + trimmed,
                                        "from the PURCHASE ORDER data : " + trimmed}),
                            "NAPRAVI PROIZVODNI NALOG"))
            return {ops::Outcome::refused()};
        // Another workstation may make it while the question is open: the
        // write checks again under the lock.
        std::optional<ProductionResult> written;
        {
            WaitNotice wait("PROIZVODNI NALOG");
            ops::Journal journal("production-order", "proizvodni nalog " + trimmed, journaled);
            written = write_production_order(opened.set, order, state, &journal);
        }
        opened.set.close();
        return std::move(*written);
    } catch (const xbase::Error& e) {
        return {ops::Outcome::failed(lines_text({"PROIZVODNI NALOG NIJE NAPRAVLJEN", dialogs::failure_text(e), " ",
                                                 "THE PRODUCTION ORDER HAS NOT BEEN CREATED"}),
                                     "PROIZVODNI NALOG - PRODUCTION ORDER")};
    }
}

bool PN1_NAPRAVI__() {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    const session::Session& s = session::session();
    // The order's work list, built first (its tables are its own): the stock
    // and the free stock after each item's reservation for its line. The
    // build tells its own failures.
    if (!RADNA_LISTA_PROIZVODA__()) return false;
    std::optional<std::unordered_map<std::string, WorkListFigures>> figures = read_work_list_figures();
    if (!figures) {
        tolmir::S_NET("RADNA LISTA PROIZVODA;PRODUCT WORKLIST");
        return false;
    }
    const ProductionState state{s.object.MAG, std::move(*figures), s.english()};
    const ProductionResult made = make_production_order(*order, state, s.docs.Sta_dok);
    // The order list stands on the order's record afterwards.
    if (order->list->eof() || order->list->recno() != order->recno) order->list->go_to(order->recno);
    return ops::show(made.outcome) && made.changed;
}

bool PN1_OBRISI() {
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    // A deletion asks, in this order, the permission, the confirmation code and the question.
    if (!tolmirx::DELCFG()) return false;
    if (!tolmir::C__SIFRA()) return false;
    if (!tolmir::C__NEDA(lines_text({"Brisanje proizvodnog naloga " + order->BRJ0_,
                                     "Delete production order " + order->BRJ0_}),
                         "BRISANJE PROIZVODNOG NALOGA", 0, {}, tolmir::Question::Deletion)) {
        return false;
    }
    ProductionResult deleted{ops::Outcome::done()};
    try {
        const std::vector<xbase::TableSpec> specs = production_order_deletion_tables(session::session().object.MAG);
        // What a crash left is settled under this exclusive open, the box shown with the tables let go.
        xbase::SetResult opened = docs::open_settled(specs, specs.size());
        if (!opened) return ops::show(ops::Outcome::of(opened));
        ops::Journal journal("production-order-delete", "brisanje proizvodnog naloga " + text::trim(order->BRJ0_), specs);
        deleted = delete_production_order(opened.set, *order, &journal);
        try {
            opened.set.close();
        } catch (const xbase::Error&) {
            // A failed deletion's write the close could not make either: its box
            // already tells what the next open finds (taken back, or finished).
            if (deleted.outcome.ok()) throw;
        }
    } catch (const xbase::Error& e) {
        deleted = {ops::Outcome::failed(std::string("PROIZVODNI NALOG NIJE OBRISAN\r") + dialogs::failure_text(e),
                                        "BRISANJE PROIZVODNOG NALOGA")};
    }
    return ops::show(deleted.outcome) && deleted.changed;
}

}  // namespace planning
