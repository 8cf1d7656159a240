#include "orders/offers.h"

#include <array>

#include "docs/base/data_tables.h"
#include "docs/base/numbering_lock.h"
#include "docs/lists/document_delete.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "orders/item_common.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace orders {
namespace {

constexpr const char* kOfferListName = "SPISAK PONUDA";
// The offer list as its numbering lock's refusal names it.
constexpr const char* kOfferNumberingName = "Spisak natudžbenica";
constexpr const char* kMakeTitle = "FORMIRANJE PONUDE";

struct WaitBox {
    explicit WaitBox(const std::string& text) { tolmir::EC_P(text); }
    ~WaitBox() { tolmir::EC_K(); }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
};

// An offer is keyed by the order's number and carries its identity; without
// either it could neither be found nor deleted alone.
ops::Outcome without_key(const std::string& title, const std::string& what) {
    return ops::Outcome::refused("NARUDŽBENICA nema broj ili UUID dokumenta;PONUDA se " + what, title);
}

std::string made_already_text(const std::string& n) {
    return "Postoji formirana PONUDA broj " + n + ";Ako treba ponovo formirati ovu PONUDU;iz podataka NARUDŽBENICE broj " +
           n + ";tada obrišite PONUDU iz spiska ponuda;";
}
constexpr const char* kMadeAlreadyTitle = "PONUDA JE VEĆ FORMIRANA";

// Copies values laid out as `from` into the current record by field name;
// fields the target lacks (the special data's TEFE_) or holds in another type
// are dropped.
void put_by_name(xbase::WorkArea& to, const xbase::Structure& from, const std::vector<xbase::Value>& values) {
    for (std::size_t i = 0; i < from.size() && i < values.size(); ++i) {
        const int at = to.field_index(from[i].name);
        if (at < 0 || to.structure()[std::size_t(at)].type != from[i].type) continue;
        to.put(at, values[i]);
    }
}

// Every live record of the table whose trimmed number is n, in its
// controlling order.
std::vector<std::vector<xbase::Value>> records_of_number(xbase::WorkArea& t, const std::string& n) {
    std::vector<std::vector<xbase::Value>> out;
    for (t.go_top(); !t.eof(); t.skip())
        if (!t.deleted() && text::trim(t.str("BRJ0_")) == n) out.push_back(t.scatter());
    return out;
}

// A record of the offer being deleted: its identity (and, when that is
// blank, its number too).
bool of_offer(xbase::WorkArea& t, const std::string& n, const std::string& offer) {
    return t.str("UUID_") == offer && (!text::is_blank(offer) || text::trim(t.str("BRJ0_")) == n);
}

}  // namespace

std::vector<xbase::TableSpec> offer_tables(const database::OfferNames& names, xbase::OpenMode mode) {
    static constexpr const char* kAliases[] = {"Pspi_dok", "Psta_dok", "Psta_memo", "Pspi_dod"};
    std::vector<xbase::TableSpec> out;
    const auto files = database::offer_table_files(names);
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::vector<docs::IndexFile> indexes;
        for (const auto& ix : files[i].indexes) indexes.push_back({ix.file, ix.key});
        out.push_back(docs::data_table(files[i].table, kAliases[i], mode, indexes));
    }
    return out;
}

void settle_offer_tables(const database::OfferNames& names) {
    const std::vector<xbase::TableSpec> specs = offer_tables(names, xbase::OpenMode::Exclusive);
    // Settled under the exclusive open, the notes shown with the tables let
    // go; that open also builds again an index file a stop in its write left
    // unusable (a shared open never builds one). Tables another workstation
    // has open are settled by whoever holds them alone, or under the offer
    // list's numbering lock.
    xbase::SetResult r = docs::open_settled(specs, specs.size());
    if (r) r.set.close();
}

std::optional<std::uint32_t> offer_of_number(xbase::WorkArea& offers, const std::string& number) {
    const std::string n = text::trim(number);
    for (offers.go_top(); !offers.eof(); offers.skip())
        if (!offers.deleted() && text::trim(offers.str("BRJ0_")) == n) return offers.recno();
    return std::nullopt;
}

std::vector<xbase::TableSpec> offer_copy_tables(const OfferRun& run) {
    using M = xbase::OpenMode;
    const database::DocumentNames& o = run.order;
    const database::OfferNames& p = run.offer;
    return {docs::data_table(o.Sta_dok, "oRACUNI", M::Shared, {{o.Sta_dokB, ""}, {o.Sta_dokL, ""}}, "Stavke materijala"),
            docs::data_table(o.Sta_memo, "SM", M::Shared, {{o.Sta_memoL, ""}}, "Opis artikla"),
            docs::data_table(o.Spi_dod, "SD", M::Shared, {{o.Spi_dodU, ""}}, "Kupac-isporuka"),
            docs::data_table(p.Spi_dok, "ooSPISAK", M::Shared, {{p.Spi_dokB, ""}, {p.Spi_dokD, ""}}, "Spisak natudžbenica"),
            docs::data_table(p.Sta_dok, "ooRACUNI", M::Shared, {{p.Sta_dokB, ""}, {p.Sta_dokL, ""}}, "Stavke materijala"),
            docs::data_table(p.Sta_memo, "oSM", M::Shared, {{p.Sta_memoL, ""}}, "Opis artikla"),
            docs::data_table(p.Spi_dod, "oSD", M::Shared, {{p.Spi_dodU, ""}}, "Kupac-isporuka")};
}

ops::Outcome store_offer(xbase::TableSet& tables, const ops::OrderRef& order, const xbase::Date& today,
                         ops::Journal* journal) {
    const std::string n = text::trim(order.BRJ0_);
    xbase::WorkArea& offers = tables[kToList];
    // Another workstation making an offer waits here, so the number checked
    // below stays free until this offer is in.
    docs::NumberingLock numbering(offers);
    if (!numbering.held()) return ops::Outcome::busy(kOfferNumberingName);
    if (offer_of_number(offers, n)) return ops::Outcome::refused(made_already_text(n), kMadeAlreadyTitle);

    std::vector<xbase::Value> head;
    for (const xbase::FieldDef& f : order.list->structure()) head.push_back(order.get(f.name));
    const auto items = records_of_number(tables[kFromItems], n);
    const auto descriptions = records_of_number(tables[kFromDescriptions], n);
    const auto special = records_of_number(tables[kFromSpecialData], n);

    struct Copy {
        OfferCopyTable to;
        const xbase::Structure& from;
        const std::vector<std::vector<xbase::Value>>& rows;
        std::function<void(xbase::WorkArea&)> marks;
    };
    const std::vector<std::vector<xbase::Value>> heads{head};
    const xbase::Value number{n};
    const Copy copies[] = {
        {kToList, order.list->structure(), heads,
         [&](xbase::WorkArea& a) {
             a.put("BRJ0_", number);
             a.put("DAT0_", xbase::Value(today));
             a.put("DOBO_", xbase::Value("PO"));
         }},
        {kToItems, tables[kFromItems].structure(), items,
         [&](xbase::WorkArea& a) {
             a.put("BRJ0_", number);
             a.put("DAT0_", xbase::Value(today));
         }},
        {kToDescriptions, tables[kFromDescriptions].structure(), descriptions,
         [&](xbase::WorkArea& a) { a.put("BRJ0_", number); }},
        {kToSpecialData, tables[kFromSpecialData].structure(), special,
         [&](xbase::WorkArea& a) {
             a.put("BRJ0_", number);
             for (const char* note : {"NOTE1_", "NOTE2_", "NOTE_"}) a.put(note, xbase::Value(std::string()));
         }},
    };
    constexpr OfferCopyTable kWritten[] = {kToList, kToItems, kToDescriptions, kToSpecialData};
    ops::UndoList undo;
    try {
        if (journal) {
            // Shared tables: the offer's records are told by its number.
            for (const OfferCopyTable t : kWritten)
                journal->appending(int(t - kToList), tables[t].reccount() + 1, "BRJ0_", n);
            journal->write();
        }
        for (const Copy& c : copies) {
            xbase::WorkArea& to = tables[c.to];
            undo.appending(to);
            for (const auto& row : c.rows) {
                if (!to.append_blank()) throw xbase::Error(to.path(), "append refused");
                put_by_name(to, c.from, row);
                c.marks(to);
            }
            to.unlock();
            to.commit();
        }
    } catch (const xbase::Error& e) {
        // An index whose write failed refuses further use; the appended
        // records are marked deleted without the indexes (no key changes).
        for (const OfferCopyTable t : kWritten) {
            try {
                tables[t].clear_indexes();
            } catch (const xbase::Error&) {
            }
        }
        // Taken back whole: nothing is left for the next open.
        if (undo.undo() && journal) journal->close();
        return ops::Outcome::failed("NIJE FORMIRANA PONUDA broj " + n + ";" + dialogs::failure_text(e), kMakeTitle);
    }
    undo.commit();
    if (journal) journal->close();
    return ops::Outcome::done();
}

ops::Outcome make_offer(const ops::OrderRef& order, const OfferRun& run) {
    const std::string n = text::trim(order.BRJ0_);
    if (n.empty() || text::is_blank(order.UUID_)) return without_key(kMakeTitle, "ne formira");
    try {
        // An offer a crash left half made or half deleted is settled before it is looked for.
        settle_offer_tables(run.offer);
        bool made_already = false;
        {
            xbase::SetResult pos =
                xbase::open_set({docs::data_table(run.offer.Spi_dok, "POS", xbase::OpenMode::Shared, {}, kOfferListName)});
            if (!pos) return ops::Outcome::busy(kOfferListName);
            // Looked for under the lock an offer's making takes, which first
            // settles what a writer that died left of one.
            const docs::NumberingLock numbering(pos.set[0]);
            if (!numbering.held()) return ops::Outcome::busy(kOfferNumberingName);
            made_already = offer_of_number(pos.set[0], n).has_value();
        }
        if (made_already) {
            tolmir::C__PORUKA(made_already_text(n), kMadeAlreadyTitle);
            return ops::Outcome::refused();
        }
        if (!tolmir::C__NEDA("Iz NARUDŽBENICE broj   " + n + ";formira se PONUDA broj " + n + ";", kMakeTitle, 0, "V"))
            return ops::Outcome::refused();
        ops::Outcome stored = ops::Outcome::done();
        {
            const std::vector<xbase::TableSpec> specs = offer_copy_tables(run);
            xbase::SetResult set = xbase::open_set(specs);
            if (!set) return ops::Outcome::of(set);
            const WaitBox wait("Formiranje ponude...");
            ops::Journal journal("offer", "formiranje ponude " + n,
                                 std::vector<xbase::TableSpec>(specs.begin() + kToList, specs.end()));
            stored = store_offer(set.set, order, run.today, &journal);
            set.set.close();
        }
        if (stored.kind() == ops::Outcome::Kind::Refused) {
            tolmir::C__PORUKA(stored.message(), stored.title());
            return ops::Outcome::refused();
        }
        if (!stored.ok()) return stored;
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed("NIJE FORMIRANA PONUDA broj " + n + ";" + dialogs::failure_text(e), kMakeTitle);
    }
    return ops::Outcome::done("Formirana je PONUDA broj " + n + ";iz NARUDŽBENICE broj     " + n,
                              "PONUDA JE FORMIRANA", "V");
}

ops::Outcome delete_offer(const std::string& number, const std::string& identity, const database::OfferNames& names,
                          const std::function<void()>& close_tables) {
    const std::string n = text::trim(number);
    const std::string title = "BRISANJE PONUDE " + n;
    if (n.empty() || text::is_blank(identity)) return without_key("BRISANJE PONUDE", "ne briše");
    try {
        // The offer found by the number is the one deleted, by its own identity
        // (an offer made from an earlier order of that number included).
        settle_offer_tables(names);
        std::optional<std::string> offer;
        {
            xbase::SetResult pos =
                xbase::open_set({docs::data_table(names.Spi_dok, "POS", xbase::OpenMode::Shared, {}, kOfferListName)});
            if (!pos) return ops::Outcome::busy(kOfferListName);
            if (offer_of_number(pos.set[0], n)) offer = pos.set[0].str("UUID_");
        }
        const auto no_offer = [&] {
            tolmir::C__PORUKA("Ne postoji PONUDA za kupca broj  " + n + ";napravljena iz NARUDŽBENICE broj " + n + ";",
                              title);
            return ops::Outcome::refused();
        };
        if (!offer) return no_offer();
        const auto ask = [&] {
            return tolmir::C__NEDA("Postoji formirana PONUDA broj " + n + ";iz podataka NARUDŽBENICE broj " + n +
                                       "; ;KOJA ĆE OVOM OPERACIJOM BITI OBRISANA;",
                                   title, 0, {}, tolmir::Question::Deletion);
        };
        if (!tolmirx::deletion_confirmed(ask)) return ops::Outcome::refused();

        close_tables();
        std::optional<WaitBox> wait;
        wait.emplace("BRISANJE");
        const std::vector<xbase::TableSpec> specs = offer_tables(names, xbase::OpenMode::Exclusive);
        // What a writer that died left is settled under this open, before the check below.
        xbase::SetResult opened = docs::open_settled(specs, specs.size());
        if (!opened) {
            // Every table that cannot be had now, by its digit.
            std::string unopened;
            for (std::size_t i = 0; i < specs.size(); ++i) {
                xbase::SetResult one = xbase::open_set({specs[i]});
                if (!one) unopened += char('1' + i);
            }
            if (unopened.empty()) unopened = char('1' + opened.failed.value_or(0));
            return ops::Outcome::busy("Stavka: " + unopened);
        }

        // Another workstation deleted the offer since it was found.
        bool found = false;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            xbase::WorkArea& t = opened.set[i];
            for (std::uint32_t r = 1; !found && r <= t.reccount(); ++r) {
                t.go_to(r);
                found = !t.deleted() && of_offer(t, n, *offer);
            }
        }
        if (!found) {
            opened.set.close();
            wait.reset();
            return no_offer();
        }

        // The offer's records by its own identity, and those the re-index
        // would remove anyway.
        docs::DocumentDeletion d;
        if (text::is_blank(*offer)) {
            // Without identity the offer's list record and items are those of
            // its number: they are given one to go by (the descriptions and
            // special data without one go with the clean-up).
            const std::string given = os::new_uuid();
            for (const std::size_t i : {std::size_t(0), std::size_t(1)})
                for (std::uint32_t r = 1; r <= opened.set[i].reccount(); ++r) {
                    opened.set[i].go_to(r);
                    if (!opened.set[i].deleted() && of_offer(opened.set[i], n, *offer)) d.unnamed.push_back({i, r, given});
                }
        } else {
            d.keys = {*offer};
        }
        d.blank_fields.assign(database::kOfferRemovalField.begin(), database::kOfferRemovalField.end());
        ops::Journal journal("offer-delete", "brisanje ponude " + n, specs);
        const docs::DeletionRun gone = docs::delete_documents(opened.set, d, journal);
        if (!gone.outcome.ok())
            return ops::Outcome::failed(
                (gone.left_to_finish ? "Obrisana je Ponuda broj " : "NIJE OBRISANA PONUDA broj ") + n + ";" +
                    gone.outcome.message(),
                title);
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed("NIJE OBRISANA PONUDA broj " + n + ";" + dialogs::failure_text(e), title);
    }
    return ops::Outcome::done("Obrisana je Ponuda broj " + n, "OBRISANO");
}

bool PONUDU_NAPRAVI_IZ_NARUDZBENICE() {
    const xbase::SelectionGuard keep;
    const session::Session& s = session::session();
    database::PONUDA_NAZIVI(s.object.MAG);
    const auto order = ops::OrderRef::selected();
    const bool made = ops::show(order ? make_offer(*order, {s.docs, database::offer_names(s.object.MAG), today()})
                                      : without_key(kMakeTitle, "ne formira"));
    dialogs::ui().drop_typeahead();
    return made;
}

bool PONUDU_OBRISI_IZ_NARUDZBENICE() {
    const xbase::SelectionGuard keep;
    session::Session& s = session::session();
    const auto order = ops::OrderRef::selected();
    database::PONUDA_NAZIVI(s.object.MAG);
    s.RE_START1 = true;
    return ops::show(delete_offer(order ? order->BRJ0_ : std::string(), order ? order->UUID_ : std::string(),
                                  database::offer_names(s.object.MAG), [] { xbase::close_all(); }));
}

}  // namespace orders
