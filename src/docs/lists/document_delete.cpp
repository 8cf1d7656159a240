#include "docs/lists/document_delete.h"

#include <optional>
#include <set>
#include <unordered_set>

#include "docs/base/data_tables.h"
#include "docs/lists/edit_permissions.h"
#include "docs/base/reservation_records.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

constexpr const char* kList = "oSPISAK";
constexpr const char* kTitle = "BRISANJE";
// The journal step of emptying the tables: the zaps run again by the next open.
constexpr const char* kEmptyStep = "document-delete-all";
// The journal step that blanks the doomed items' product records, marked or
// not, once the deletion committed: table, finished-goods warehouse, links.
constexpr const char* kFreeStep = "document-delete-reservations";

// The field of table i whose blank value takes a row with the documents; empty: none.
std::string blank_field(const DocumentDeletion& d, std::size_t i) {
    if (!d.blank_numbers) return {};
    return i < d.blank_fields.size() ? d.blank_fields[i] : std::string("BRJ0_");
}

bool is_doomed(xbase::WorkArea& row, const DocumentDeletion& d, int field, const std::string& blank, bool& by_key) {
    by_key = false;
    if (field >= 0) {
        const std::string v = row.get(field).text();
        by_key = d.keys.count(d.match == ops::KeyMatch::Trimmed ? text::trim(v) : v) > 0;
    }
    return by_key || (!blank.empty() && text::is_blank(row.str(blank)));
}

// Closes the tables, so that nothing is written after the journal goes;
// false when a write failed (the journal then stays).
bool closed(xbase::TableSet& t) noexcept {
    try {
        t.close();
        return true;
    } catch (const xbase::Error&) {
        return false;
    }
}

DeletionRun failed(const xbase::Error& e) { return {ops::Outcome::failed(dialogs::failure_text(e), kTitle), 0, false}; }

// A failure: taken back whole (the journal goes), or left for the next open,
// which finishes a deletion that committed and takes back one that did not.
DeletionRun taken_back(bool whole, bool committed, ops::Journal& journal, const xbase::Error& e) {
    DeletionRun run = failed(e);
    if (whole)
        journal.close();
    else
        run.left_to_finish = committed;
    return run;
}

// The identities the list's live records carry.
std::set<std::string> list_identities(xbase::WorkArea& list) {
    std::set<std::string> out;
    for (std::uint32_t r = 1; r <= list.reccount(); ++r) {
        list.go_to(r);
        if (!list.eof() && !list.deleted() && !text::is_blank(list.str("UUID_"))) out.insert(list.str("UUID_"));
    }
    return out;
}

// The records to be given an identity: each unnamed list record that has
// none, and beside it, in every other table with a number and an identity,
// the rows of its number whose identity is blank or no list record's.
template <class Skip>
std::vector<DocumentDeletion::Unnamed> unnamed_rows(xbase::TableSet& t, const DocumentDeletion& d, Skip skip) {
    std::vector<DocumentDeletion::Unnamed> out;
    std::vector<std::pair<std::string, std::string>> numbers;  // trimmed number, identity
    for (const DocumentDeletion::Unnamed& u : d.unnamed) {
        xbase::WorkArea& a = t[u.table];
        a.go_to(u.recno);
        if (a.eof() || a.deleted() || !text::is_blank(a.str("UUID_")) || text::is_blank(u.identity)) continue;
        out.push_back(u);
        if (u.table == kDocList && !text::is_blank(a.str("BRJ0_")))
            numbers.emplace_back(text::trim(a.str("BRJ0_")), u.identity);
    }
    if (numbers.empty()) return out;
    const std::set<std::string> owned = list_identities(t[kDocList]);
    for (std::size_t i = 0; i < t.size(); ++i) {
        xbase::WorkArea& a = t[i];
        if (i == kDocList || skip(i) || a.field_index("BRJ0_") < 0 || a.field_index("UUID_") < 0) continue;
        const std::uint32_t last = a.reccount();
        for (std::uint32_t r = 1; r <= last; ++r) {
            a.go_to(r);
            if (a.eof() || a.deleted()) continue;
            const std::string uuid = a.str("UUID_");
            if (!text::is_blank(uuid) && owned.count(uuid)) continue;
            const std::string number = text::trim(a.str("BRJ0_"));
            for (const auto& [n, identity] : numbers) {
                if (n != number) continue;
                out.push_back({i, r, identity});
                break;
            }
        }
    }
    return out;
}

struct DoomedReservations {
    std::vector<std::string> links;       // the doomed items' LINK_ that have product records
    std::vector<std::uint32_t> records;   // those records, locked
};

// The product records of the items that go (by key, or every item when
// everything goes), each locked; a record held by another user stops the
// deletion before anything is marked.
DoomedReservations doomed_reservations(xbase::TableSet& t, const DocumentDeletion& d) {
    DoomedReservations out;
    xbase::WorkArea& items = t[kDocItems];
    const int field = items.field_index(d.field);
    if ((field < 0 && !d.everything) || items.field_index("LINK_") < 0) return out;
    std::set<std::string> links;
    for (std::uint32_t r = 1; r <= items.reccount(); ++r) {
        items.go_to(r);
        bool by_key = false;
        if (items.eof() || items.deleted() || (!d.everything && !is_doomed(items, d, field, {}, by_key))) continue;
        if (!text::is_blank(items.str("LINK_"))) links.insert(text::trim(items.str("LINK_")));
    }
    if (links.empty()) return out;
    xbase::WorkArea& list = t[d.reservations->table];
    std::set<std::string> found;
    for (std::uint32_t r = 1; r <= list.reccount(); ++r) {
        list.go_to(r);
        if (list.eof() || list.deleted()) continue;
        const ReservationRecord rec = reservation_record(list);
        if (!links.count(rec.identity) || !is_product_record_of(rec, rec.identity, d.reservations->finished_goods))
            continue;
        if (!list.lock_record(r)) throw xbase::LockError(kReservationsFile, "LISTA REZERVACIJA");
        out.records.push_back(r);
        if (found.insert(rec.identity).second) out.links.push_back(list.str("UUID_"));
    }
    return out;
}

// The journal's steps for the doomed product records: marked with the rest,
// and blanked by the next open should a stop come between.
void journal_reservations(ops::Journal& journal, const DocumentDeletion& d, const DoomedReservations& reserved) {
    if (reserved.links.empty()) return;
    const int table = int(d.reservations->table);
    std::vector<std::string> args = {std::to_string(table), d.reservations->finished_goods};
    for (const std::string& link : reserved.links) {
        journal.removing(table, 0, "UUID_", link, ops::KeyMatch::Exact);
        args.push_back(link);
    }
    journal.finishing(kFreeStep, std::move(args));
}

// The doomed product records blanked before they are marked, each step noted
// so that a failure before the deletion's first pack or zap takes it back.
class FreedReservations {
public:
    void free(xbase::WorkArea& list, const std::vector<std::uint32_t>& records) {
        for (const std::uint32_t r : records) {
            list.go_to(r);
            undo_.replacing(list, r);
            blank_reservation(list);
            undo_.deleting(list, r);
            list.delete_record();
        }
        list.commit();
    }
    bool take_back() noexcept { return undo_.undo(); }
    // Past the point where the deletion can be taken back.
    void keep() noexcept { undo_.commit(); }

private:
    ops::UndoList undo_;
};

DeletionRun empty_tables(xbase::TableSet& t, const DocumentDeletion& d, ops::Journal& journal) {
    DeletionRun run;
    bool changed = false, committed = false;
    FreedReservations freed;
    const auto is_reservations = [&d](std::size_t i) { return d.reservations && d.reservations->table == i; };
    try {
        run.documents = t[0].reccount();
        // Every item's product records go with the documents; the list's others stay.
        const DoomedReservations reserved = d.reservations ? doomed_reservations(t, d) : DoomedReservations{};
        journal_reservations(journal, d, reserved);
        // The table kept ("-": none), then what each table holds now, and
        // nothing after, for the next open to remove should this stop: its
        // count and its last record.
        std::vector<std::string> held = {d.reservations ? std::to_string(d.reservations->table) : std::string("-")};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const std::uint32_t n = t[i].reccount();
            held.push_back(std::to_string(n));
            held.push_back(n == 0 ? std::string()
                                  : std::string(t[i].table().record_at(n), std::size_t(t[i].table().record_length())));
        }
        journal.finishing(kEmptyStep, std::move(held));
        journal.commit();
        committed = true;
        if (!reserved.records.empty()) freed.free(t[d.reservations->table], reserved.records);
        // The list first: rows left in the other tables by a stop belong to no
        // document until the next open empties them too.
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (is_reservations(i)) continue;
            t[i].zap();
            changed = true;
        }
        freed.keep();
        t.close();
    } catch (const xbase::Error& e) {
        // A zap that failed left its table whole: with none done nothing changed.
        const bool whole = !changed && freed.take_back() && closed(t);
        freed.keep();
        return taken_back(whole, committed, journal, e);
    }
    journal.close();
    return run;
}

}  // namespace

std::vector<xbase::TableSpec> document_tables(const session::Session& s) {
    const xbase::OpenMode ex = xbase::OpenMode::Exclusive;
    const session::DocumentNames& n = s.docs;
    return {data_table(n.Spi_dok, "spi_dok", ex, {{n.Spi_dokB, "BRJ0_"}, {n.Spi_dokD, "DAT0_"}}, "Spisak dokumenata"),
            data_table(n.Sta_dok, "sta_dok", ex, {{n.Sta_dokB, "BRJ0_"}, {n.Sta_dokL, "LINK_"}}, "Stavke artikala"),
            data_table(n.Sta_memo, "sta_memo", ex, {{n.Sta_memoL, "LINK_"}}, "Opis artikla"),
            data_table(n.Spi_dod, "spi_dod", ex, {{n.Spi_dodU, "UUID_"}}, "Kupac-isporuka")};
}

DeletionRun delete_documents(xbase::TableSet& t, const DocumentDeletion& what, ops::Journal& journal) {
    if (what.everything) return empty_tables(t, what, journal);
    DeletionRun run;
    DocumentDeletion d = what;
    // A blank identity singles out no document.
    if (d.match == ops::KeyMatch::Exact) {
        std::erase_if(d.keys, [](const std::string& k) { return text::is_blank(k); });
    } else {
        std::set<std::string> trimmed;
        for (const std::string& k : d.keys) trimmed.insert(text::trim(k));
        d.keys = std::move(trimmed);
    }
    const auto is_reservations = [&d](std::size_t i) { return d.reservations && d.reservations->table == i; };
    // What was written, to be taken back in place: a mark is recalled and an
    // identity given put back, neither of which touches an index key or
    // needs a byte more of the disk.
    std::vector<std::pair<std::size_t, std::uint32_t>> marked;
    struct Named {
        std::size_t table;
        std::uint32_t recno;
        std::string was;  // the UUID_ it held
    };
    std::vector<Named> named;
    bool committed = false;
    FreedReservations freed;
    const auto take_back = [&]() noexcept {
        bool whole = freed.take_back();
        for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
            try {
                xbase::WorkArea& a = t[it->first];
                a.go_to(it->second);
                if (!a.eof() && a.deleted()) a.recall();
            } catch (const xbase::Error&) {
                whole = false;
            }
        }
        for (const Named& n : named) {
            try {
                t[n.table].go_to(n.recno);
                t[n.table].put("UUID_", xbase::Value(n.was));
            } catch (const xbase::Error&) {
                whole = false;
            }
        }
        for (std::size_t i = 0; i < t.size(); ++i) {
            try {
                t[i].commit();
            } catch (const xbase::Error&) {
                whole = false;
            }
        }
        return whole;
    };
    try {
        // Records without identity get one first, put back should the
        // operation not commit; so do the rows beside a list record without
        // one that carry its number and no list record's identity (an older
        // program's), so that its items go with it.
        std::vector<DocumentDeletion::Unnamed> naming = unnamed_rows(t, d, is_reservations);
        for (const DocumentDeletion::Unnamed& u : naming) {
            xbase::WorkArea& a = t[u.table];
            a.go_to(u.recno);
            const bool by_link = a.field_index("LINK_") >= 0 && !text::is_blank(a.str("LINK_"));
            journal.overwriting(int(u.table), a, by_link ? "LINK_" : "BRJ0_", {"UUID_"});
        }
        if (!naming.empty()) {
            journal.write();
            for (const DocumentDeletion::Unnamed& u : naming) {
                xbase::WorkArea& a = t[u.table];
                a.go_to(u.recno);
                named.push_back({u.table, u.recno, a.str("UUID_")});
                a.put("UUID_", xbase::Value(u.identity));
                d.keys.insert(u.identity);
            }
            for (std::size_t i = 0; i < t.size(); ++i) t[i].commit();
        }
        // The product records of the doomed items, locked until the set closes.
        const DoomedReservations reserved = d.reservations ? doomed_reservations(t, d) : DoomedReservations{};
        journal_reservations(journal, d, reserved);
        // Asked for by the user: a deletion begun is finished by the next open.
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (is_reservations(i)) continue;
            if (t[i].field_index(d.field) >= 0)
                for (const std::string& k : d.keys) journal.removing(int(i), 0, d.field, k, d.match);
            if (const std::string blank = blank_field(d, i); !blank.empty())
                journal.removing(int(i), 0, blank, "", ops::KeyMatch::Trimmed);
        }
        journal.commit();
        committed = true;
        if (!reserved.records.empty()) freed.free(t[d.reservations->table], reserved.records);
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (is_reservations(i)) continue;
            xbase::WorkArea& a = t[i];
            const int field = a.field_index(d.field);
            const std::string blank = blank_field(d, i);
            const std::uint32_t last = a.reccount();
            for (std::uint32_t r = 1; r <= last; ++r) {
                a.go_to(r);
                bool by_key = false;
                if (a.eof() || a.deleted() || !is_doomed(a, d, field, blank, by_key)) continue;
                marked.emplace_back(i, r);
                a.delete_record();
                if (i == 0 && by_key) ++run.documents;
            }
            a.commit();
        }
    } catch (const xbase::Error& e) {
        return taken_back(take_back() && closed(t), committed, journal, e);
    }
    // Until the first pack has switched its table the marks can still be
    // taken back; from then on the deletion finishes. The journal stays
    // committed through the packs: its removals are told by key alone, so
    // marking them again after a pack finds only what is left, and a stop
    // while the marks are taken back is finished rather than left half.
    std::size_t packed = 0;
    try {
        // The shared reservation list keeps its marked records: others have it open.
        for (; packed < t.size(); ++packed)
            if (!is_reservations(packed)) t[packed].pack();
        freed.keep();
        t.close();
    } catch (const xbase::Error& e) {
        const bool whole = packed == 0 && take_back() && closed(t);
        freed.keep();
        return taken_back(whole, committed, journal, e);
    }
    journal.close();
    return run;
}

namespace {

// Removes from an exclusive table the records it held when the deletion
// began: the first n, while the nth still holds its fields of then (a table
// emptied already, or emptied and added to since, is left as it is).
void remove_first(xbase::WorkArea& t, const std::string& count, const std::string& last) {
    std::uint32_t n = 0;
    try {
        n = std::uint32_t(std::stoul(count));
    } catch (const std::exception&) {
        throw xbase::Error(t.path(), "the journal's record count is not a number");
    }
    if (n == 0 || t.reccount() < n) return;
    const std::string now(t.table().record_at(n), std::size_t(t.table().record_length()));
    if (now.size() != last.size() || now.substr(1) != last.substr(1)) return;
    if (t.reccount() == n) {
        t.zap();
        return;
    }
    for (std::uint32_t r = 1; r <= n; ++r) {
        t.go_to(r);
        if (!t.deleted()) t.delete_record();
    }
    t.pack();
}

}  // namespace

ops::Finishers document_delete_finishers() {
    return {{kEmptyStep,
             [](ops::RepairTables& t, const std::vector<std::string>& args) {
                 // The shared reservation list, when named, is not emptied: its product records are marked.
                 const std::size_t kept =
                     args.empty() || args[0] == "-" ? t.size() : std::size_t(std::stoul(args[0]));
                 // A journal without the counts empties the other tables whole.
                 if (args.size() <= 1) {
                     for (std::size_t i = 0; i < t.size(); ++i)
                         if (i != kept) t[i].zap();
                     return;
                 }
                 if (args.size() != 1 + 2 * t.size())
                     throw xbase::Error("brisanje svih dokumenata", "the journal does not tell every table");
                 for (std::size_t i = 0; i < t.size(); ++i)
                     if (i != kept) remove_first(t[i], args[1 + 2 * i], args[2 + 2 * i]);
             }},
            {kFreeStep, [](ops::RepairTables& t, const std::vector<std::string>& args) {
                 if (args.size() < 2) return;
                 xbase::WorkArea& list = t[std::size_t(std::stoul(args[0]))];
                 std::unordered_set<std::string> links;
                 for (auto it = args.begin() + 2; it != args.end(); ++it) links.insert(text::trim(*it));
                 for (std::uint32_t r = 1; r <= list.reccount(); ++r) {
                     list.go_to(r);
                     const ReservationRecord rec = reservation_record(list);
                     if (!links.count(rec.identity) || !is_product_record_of(rec, rec.identity, args[1])) continue;
                     if (rec.quantity == 0 && !list.logical("FLAG_")) continue;
                     const ops::StepLock lock(list, r);
                     blank_reservation(list);
                     list.commit();
                 }
             }}};
}

std::vector<std::string> settle_document_tables(const std::vector<xbase::TableSpec>& tables,
                                                const ops::Finishers& extra, bool& pending) {
    ops::Finishers all = document_delete_finishers();
    all.insert(extra.begin(), extra.end());
    return ops::repair_journals_of(tables, all, &pending);
}

std::vector<xbase::TableSpec> document_delete_tables(const session::Session& s) {
    const xbase::OpenMode ex = xbase::OpenMode::Exclusive;
    const session::DocumentNames& n = s.docs;
    std::vector<IndexFile> items = {{n.Sta_dokB, "BRJ0_"}};
    // Not every kind keeps its items by identity.
    if (!n.Sta_dokL.empty() && tables::data_file_exists(n.Sta_dokL)) items.push_back({n.Sta_dokL, "LINK_"});
    return {data_table(n.Spi_dok, kList, ex, {{n.Spi_dokB, "BRJ0_"}, {n.Spi_dokD, "DAT0_"}}, "Spisak dokumenata"),
            data_table(n.Sta_dok, "oRACUNI", ex, items, "Stavke dokumenata")};
}

namespace {

// Opens the document's tables (settling under that open what a stop left)
// and deletes under the journal.
ops::Outcome delete_document_of(const std::string& number, const session::Session& s) {
    try {
        const std::vector<xbase::TableSpec> specs = document_delete_tables(s);
        xbase::SetResult opened = open_settled(specs, specs.size(), document_delete_finishers());
        if (!opened) return ops::Outcome::of(opened);
        tolmir::EC_P();
        struct WaitCloser {
            ~WaitCloser() { tolmir::EC_K(); }
        } wait;
        ops::Journal journal("document-delete", "brisanje dokumenta " + number, specs);
        DocumentDeletion d;
        d.field = "BRJ0_";
        d.match = ops::KeyMatch::Trimmed;
        d.keys = {number};
        d.blank_numbers = false;
        const DeletionRun run = delete_documents(opened.set, d, journal);
        if (run.left_to_finish)
            return ops::Outcome::failed(std::string(kDeletionLeftToFinish) + "\r" + run.outcome.message(), kTitle);
        if (!run.outcome.ok()) return run.outcome;
        return ops::Outcome::done("Obrisan je dokument broj " + number, "OBRISANO");
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(dialogs::failure_text(e), kTitle);
    }
}

}  // namespace

bool SPISAK_BRISI(int mode) {
    const int caller = xbase::selected();
    const xbase::WorkArea& here = xbase::current();
    const std::string number = here.eof() ? std::string() : text::trim(here.str("BRJ0_"));
    if (!tolmirx::deletion_confirmed(mode, "Briše se dokument broj " + number)) return false;
    xbase::close_area(kList);
    const ops::Outcome gone = delete_document_of(number, session::session());
    xbase::select(caller);
    // The error box of a failed write takes the engine's text as one line.
    if (gone.kind() == ops::Outcome::Kind::Failed)
        tolmir::C_GRESKA(gone.message(), gone.title());
    else if (!gone.ok() || mode == 1)
        ops::show(gone);
    if (gone.ok()) session::session().RESTART1 = true;
    return true;
}

bool ZADAJ_SIFRU(const std::string& word, const std::string& prompt) {
    // Closing the window leaves the field as it was: blank.
    const std::string typed = ENTER_KEY(word, prompt, std::string(20, ' ')).value_or(std::string());
    if (typed == word) return true;
    dialogs::Box wrong;
    wrong.kind = dialogs::BoxKind::Error;
    wrong.title = word;
    wrong.lines = {"Netačna šifra"};
    dialogs::ui().message(wrong);
    return false;
}

}  // namespace docs
