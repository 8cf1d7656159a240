#include "planning/production_order.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "articles/article_prices.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "planning/planning_state.h"
#include "planning/work_list.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace planning {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string lines_text(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + kCrLf;
    return out;
}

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

// Records appended to one table so far, and their removal.
struct Appended {
    xbase::WorkArea& area;
    std::vector<std::uint32_t> records;

    bool append() {
        if (!area.append_blank()) return false;
        records.push_back(area.recno());
        return true;
    }
    // Blanks and marks every appended record; a record that cannot be locked is
    // left for the caller's message.
    bool remove() noexcept {
        bool all = true;
        for (std::uint32_t r : records) {
            try {
                area.go_to(r);
                if (!area.rlock()) {
                    all = false;
                    continue;
                }
                area.put("BRJ0_", std::string());
                area.put("UUID_", std::string());
                area.delete_record();
                area.unlock();
            } catch (const std::exception&) {
                all = false;
            }
        }
        records.clear();
        return all;
    }
};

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

void tell_all_reserved(const std::string& number) {
    const bool en = session::session().english();
    const char* const* t = en ? kAllReservedEn : kAllReservedSr;
    tolmir::C_PORUKA(lines_text({t[0], t[1], t[2] + text::trim(number), t[3], t[4], t[5]}),
                     en ? kAllReservedTitleEn : kAllReservedTitleSr);
}

// The work-list figures of the user's work list, by item identity.
std::optional<std::unordered_map<std::string, WorkListFigures>> read_work_list_figures() {
    std::unordered_map<std::string, WorkListFigures> out;
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    xbase::SelectionGuard keep;
    try {
        xbase::UseResult opened = xbase::use(work_list_file(), "PN1LISTA", exclusive);
        if (!opened) return std::nullopt;
        xbase::AreaHandle list = std::move(opened.area);
        for (list->go_top(); !list->eof(); list->skip()) {
            if (list->deleted()) continue;
            out.try_emplace(text::trim(list->str("LINK_")), WorkListFigures{list->num("RABD_"), list->num("INTD_")});
        }
    } catch (const xbase::Error&) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

double quantity_to_produce(double ordered, const std::optional<docs::ProductReservation>& r) {
    return r && r->accepted ? r->to_produce : ordered;
}

bool wholly_reserved(const std::optional<docs::ProductReservation>& r) {
    return r && r->accepted && r->to_produce <= 0;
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
        if (wholly_reserved(r)) continue;
        const double ordered = items.num("KOLI_");
        plan.lines.push_back(PlannedLine{items.recno(), ordered, quantity_to_produce(ordered, r)});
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

WriteOutcome write_production_order(const ProductionOrderTables& t, xbase::WorkArea& order,
                                    const ProductionState& state) {
    WriteOutcome out;
    const std::string number = order.str("BRJ0_");
    const std::string uuid = order.str("UUID_");
    const std::string key = text::trim(uuid);
    Appended list{t.list, {}}, lines{t.lines, {}}, issuer{t.issuer, {}};
    auto fail = [&](std::string why) {
        const bool removed = issuer.remove() & lines.remove() & list.remove();
        out = WriteOutcome{};
        out.error = std::move(why);
        if (!removed) out.error += std::string("\r") + "Deo upisanih zapisa nije uklonjen - Some records written were not removed";
        return out;
    };
    try {
        const ProductionPlan plan =
            plan_production(t.items, uuid, docs::read_product_reservations(t.reservations, state.MAG));
        if (plan.all_reserved()) {
            out.all_reserved = true;
            return out;
        }
        if (!list.append()) return fail("Spisak naloga");
        for (const char* f : kListFields) t.list.put(f, order.get(f));
        t.list.put("BRJ0_", number);
        t.list.put("ZNAK_", std::string("N"));
        t.list.unlock();

        for (const PlannedLine& planned : plan.lines) {
            t.items.go_to(planned.item);
            if (!lines.append()) return fail("Stavke naloga");
            xbase::WorkArea& line = t.lines;
            for (const char* f : kLineTexts) line.put(f, t.items.get(f));
            for (const char* f : kLineNumbers) line.put(f, t.items.get(f));
            line.put("BRJ0_", number);
            line.put("ZNAK_", text::left(t.items.str("ZNAK_"), 1));
            const auto figures = state.work_list.find(text::trim(t.items.str("LINK_")));
            const WorkListFigures wl = figures == state.work_list.end() ? WorkListFigures{} : figures->second;
            line.put("RABD_", wl.stock);
            line.put("INTD_", wl.free_after);
            line.put("KOLI_", planned.produce);
            line.put("EXTD_", planned.ordered);
            const double koli = line.num("KOLI_");
            line.put("VRED_VPR_", articles::R2(koli * line.num("CENA_VPR_")));
            line.put("VRED_MPR_", articles::R2(koli * line.num("CENA_MPR_")));
            ++out.lines;
        }
        t.lines.unlock();

        if (!key.empty() && t.special.locate([&uuid](xbase::WorkArea& a) { return a.str("UUID_") == uuid; })) {
            if (!issuer.append()) return fail("Dodatno za nalog");
            const int copied = std::min({kIssuerFieldsCopied, t.special.field_count(), t.issuer.field_count()});
            for (int i = 0; i < copied; ++i) t.issuer.put(i, t.special.get(i));
            t.issuer.put("BRJ0_", number);
            t.issuer.unlock();
            out.issuer = true;
        }
        t.list.commit();
        t.lines.commit();
        t.issuer.commit();
    } catch (const xbase::Error& e) {
        return fail(e.what());
    }
    out.written = true;
    return out;
}

DeleteCounts delete_production_order(xbase::WorkArea& list, xbase::WorkArea& lines, xbase::WorkArea& issuer,
                                     const std::string& uuid) {
    DeleteCounts counts;
    auto remove = [&uuid](xbase::WorkArea& a) {
        std::uint64_t n = 0;
        for (a.go_top(); !a.eof(); a.skip()) {
            if (a.str("UUID_") == uuid && !a.deleted()) {
                a.delete_record();
                ++n;
            }
        }
        a.pack();
        a.commit();
        return n;
    };
    counts.list = remove(list);
    counts.lines = remove(lines);
    counts.issuer = remove(issuer);
    return counts;
}

void PN1_NAPRAVI() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* order = xbase::area(xbase::selected());
    if (!order || order->eof()) return;
    const std::string number = order->str("BRJ0_");
    const std::string date = date_text(order->date("DAT0_"));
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

std::optional<bool> PN1_NAPRAVI__() {
    const int entry = xbase::selected();
    xbase::SelectionGuard keep;
    xbase::WorkArea* order = xbase::area(entry);
    if (!order || order->eof()) return false;
    const std::uint32_t REK = order->recno();
    const session::Session& s = session::session();
    const std::string mag = s.MAG;

    // The order's work list, built first (its tables are its own): the stock
    // and the free stock after each item's reservation for its line. The build
    // tells its own failures.
    ProductionState state;
    state.MAG = mag;
    {
        const bool built = RADNA_LISTA_PROIZVODA__();
        xbase::select(entry);
        std::optional<std::unordered_map<std::string, WorkListFigures>> figures;
        if (built) figures = read_work_list_figures();
        if (!figures) {
            if (built) tolmir::S_NET("RADNA LISTA PROIZVODA;PRODUCT WORKLIST");
            return false;
        }
        state.work_list = std::move(*figures);
    }

    struct Open {
        const char* alias;
        std::vector<std::string> indexes;
        const char* busy;
    };
    const std::vector<Open> opens = {
        {"PN1", {"XS_" + mag + "_B.NTX", "XS_" + mag + "_D.NTX"}, "Spisak naloga"},
        {"PN2", {"XT_" + mag + "_B.NTX"}, "Stavke naloga"},
        {"PN3", {"XX_" + mag + ".NTX"}, "Dodatno za nalog"},
        {"oSTAVKE", {}, "Artikli iz narudžbine"},
        {"CCPN3", {}, "Ko iz narudžbine"},
        {"CCPN4", {}, "Opis artikala iz narudžbine"},
        {"PN1REZ", {}, kNetReservations},
    };
    const std::vector<std::string> files = {"XS_" + mag + ".DBF", "XT_" + mag + ".DBF", "XX_" + mag + ".DBF",
                                            s.Sta_dok,           "CC_" + mag + ".DBF", "CO_" + mag + ".DBF",
                                            docs::kReservationsFile};
    std::vector<xbase::AreaHandle> areas;
    for (std::size_t i = 0; i < opens.size(); ++i) {
        xbase::UseResult r;
        try {
            r = open_data_table(files[i], opens[i].alias, xbase::OpenMode::Shared, opens[i].indexes);
        } catch (const xbase::Error&) {
            r = {};
        }
        if (!r) {
            areas.clear();
            xbase::select(entry);
            tolmir::S_NET(opens[i].busy);
            return false;
        }
        areas.push_back(std::move(r.area));
    }
    xbase::WorkArea& pn1 = *areas[0];
    const std::string uuid = order->str("UUID_");
    const std::string trimmed = text::trim(order->str("BRJ0_"));

    auto refuse_existing = [&](const std::string& found) {
        areas.clear();
        xbase::select(entry);
        tolmir::C_GRESKA(lines_text({"POSTOJI PROIZVODNI NALOG " + text::trim(found), "Već je formiran proizvodni nalog.",
                                     "Ne može se ponovo formirati proizvodni nalog",
                                     "dok se postojeći proizvodni nalog ne obriše.", " ",
                                     "PRODUCTION ORDER EXISTS " + text::trim(found),
                                     "A production order has already been created ",
                                     "Unable to create production order again",
                                     "until the existing production order is deleted.", " "}),
                         "POSTOJI PROIZVODNI NALOG");
    };
    if (const auto found = production_order_of(pn1, uuid)) {
        refuse_existing(*found);
        return std::nullopt;
    }
    pn1.go_top();

    xbase::WorkArea& items = *areas[3];
    if (plan_production(items, uuid, docs::read_product_reservations(*areas[6], mag)).all_reserved()) {
        areas.clear();
        xbase::select(entry);
        tell_all_reserved(order->str("BRJ0_"));
        return std::nullopt;
    }
    xbase::select(entry);
    if (!tolmir::C_NEDA(lines_text({"NAPRAVI PROIZVODNI NALOG", "Biće napravljen novi PROIZVODNI NALOG: " + trimmed,
                                    "iz podataka NARUDŽBENICE: " + trimmed, " ", "CREATE PRODUCTION ORDER",
                                    "A new PRODUCTION ORDER will be created: " + trimmed,
                                    "from the PURCHASE ORDER data : " + trimmed}),
                        "NAPRAVI PROIZVODNI NALOG")) {
        areas.clear();
        xbase::select(entry);
        return std::nullopt;
    }
    // Another workstation may have made it while the question was open.
    if (const auto found = production_order_of(pn1, uuid)) {
        refuse_existing(*found);
        return std::nullopt;
    }

    WriteOutcome written;
    {
        WaitNotice wait("PROIZVODNI NALOG");
        written = write_production_order({pn1, *areas[1], *areas[2], items, *areas[4], *areas[6]}, *order, state);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    areas.clear();
    xbase::select(entry);
    order->go_to(REK);
    if (written.all_reserved) {
        tell_all_reserved(order->str("BRJ0_"));
        return std::nullopt;
    }
    if (!written.written) {
        tolmir::C_GRESKA(lines_text({"PROIZVODNI NALOG NIJE NAPRAVLJEN", written.error, " ",
                                     "THE PRODUCTION ORDER HAS NOT BEEN CREATED"}),
                         "PROIZVODNI NALOG - PRODUCTION ORDER");
        return false;
    }
    const std::string number = order->str("BRJ0_");
    tolmir::C_PORUKA(lines_text({"Napravljen je PROIZVODNI NALOG: " + number, "A PRODUCTION ORDER has been created: " + number}),
                     "OK");
    return true;
}

bool PN1_OBRISI() {
    xbase::SelectionGuard keep;
    const int entry = xbase::selected();
    xbase::WorkArea* order = xbase::area(entry);
    if (!order || order->eof()) return false;
    const std::string uuid = order->str("UUID_");
    const std::string number = order->str("BRJ0_");
    // A deletion asks, in this order, the permission, the confirmation code and the question.
    if (!tolmirx::DELCFG()) return false;
    if (!tolmir::C__SIFRA()) return false;
    if (!tolmir::C__NEDA(lines_text({"Brisanje proizvodnog naloga " + number, "Delete production order " + number}),
                         "BRISANJE PROIZVODNOG NALOGA", 0, {}, tolmir::Question::Deletion)) {
        return false;
    }

    const std::string mag = session::session().MAG;
    auto open = [](const std::string& file, const char* alias) {
        try {
            return open_data_table(file, alias, xbase::OpenMode::Exclusive);
        } catch (const xbase::Error&) {
            return xbase::UseResult{};
        }
    };
    xbase::UseResult r1 = open("XS_" + mag + ".DBF", "PN1");
    if (!r1) {
        tolmir::S_NET("Spisak naloga");
        return false;
    }
    xbase::AreaHandle pn1 = std::move(r1.area);
    const std::optional<std::string> found = production_order_of(*pn1, uuid);
    if (!found) {
        pn1.reset();
        xbase::select(entry);
        const std::string trimmed = text::trim(number);
        tolmir::C_PORUKA(lines_text({"Ne postoji proizvodni nalog za narudžbenicu " + trimmed,
                                     "There is no production order for the order " + trimmed}),
                         "BRISANJE PROIZVODNOG NALOGA");
        return false;
    }
    try {
        pn1->create_index(tables::data_path("XS_" + mag + "_B.NTX"), "BRJ0_");
        pn1->create_index(tables::data_path("XS_" + mag + "_D.NTX"), "DAT0_");
        pn1->set_order(1);
        xbase::UseResult r2 = open("XT_" + mag + ".DBF", "PN2");
        if (!r2) {
            pn1.reset();
            xbase::select(entry);
            tolmir::S_NET("Stavke naloga");
            return false;
        }
        xbase::AreaHandle pn2 = std::move(r2.area);
        pn2->create_index(tables::data_path("XT_" + mag + "_B.NTX"), "BRJ0_");
        xbase::UseResult r3 = open("XX_" + mag + ".DBF", "PN3");
        if (!r3) {
            pn1.reset();
            pn2.reset();
            xbase::select(entry);
            tolmir::S_NET("Dodatno iz naloga");
            return false;
        }
        xbase::AreaHandle pn3 = std::move(r3.area);
        pn3->create_index(tables::data_path("XX_" + mag + ".NTX"), "BRJ0_");
        delete_production_order(*pn1, *pn2, *pn3, uuid);
        pn1.close();
        pn2.close();
        pn3.close();
    } catch (const xbase::Error& e) {
        xbase::select(entry);
        tolmir::C_GRESKA(std::string("PROIZVODNI NALOG NIJE OBRISAN\r") + e.what(), "BRISANJE PROIZVODNOG NALOGA");
        return false;
    }
    xbase::select(entry);
    tolmir::C_PORUKA(lines_text({"Obrisan je Proizvodni nalog broj: " + *found, "Production order deleted. Number: " + *found}),
                     "PROIZVODNI NALOG JE OBRISAN");
    return true;
}

}  // namespace planning
