#include "orders/item_lines.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "docs/lists/list_ops_storno.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "orders/list_alias.h"
#include "orders/order_save.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "orders/work_table_transfer.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace orders {
namespace {

constexpr const char* kRefused = "BRISANJE NIJE MOGUĆE";
constexpr const char* kFinishedNextOpen = "brisanje završava sledeće otvaranje narudžbenice;";

// The record of the area (its LINK_ index controlling) whose LINK_ is link
// and, when uuid is given, whose UUID_ is uuid; 0 when none. A blank identity
// never matches: blanked rows carry one.
std::uint32_t find_row(xbase::WorkArea& a, int link_order, const std::string& link, const std::string* uuid) {
    if (text::is_blank(link)) return 0;
    a.set_order(link_order);
    if (!a.seek(xbase::Value(link), false)) return 0;
    while (!a.eof() && a.str("LINK_") == link) {
        // A row a repair took back stays as a deleted record: it is no item.
        if (!a.deleted() && (!uuid || a.str("UUID_") == *uuid)) return a.recno();
        a.skip();
    }
    return 0;
}

void blank_memo_fields(xbase::WorkArea& a) {
    a.put("BRJ0_", std::string(12, ' '));
    a.put("ROBS_", std::string(5, ' '));
    a.put("FLAG_", " ");
    a.put("VEZA_", std::string(15, ' '));
    a.put("OPIS_", std::string(10, ' '));
    a.put("UUID_", std::string(36, ' '));
    a.put("LINK_", std::string(36, ' '));
}

void blank_item_fields(xbase::WorkArea& a) {
    empty_fields(TransferSet::Item, a);
    a.put("LINK_", std::string(36, ' '));
}

bool confirmed(int mode, const std::string& question) {
    if (!tolmirx::DELCFG()) return false;
    if (!tolmir::C__SIFRA()) return false;
    if (mode == 1 && !tolmir::C__NEDA(question, "BRISANJE", 0, {}, tolmir::Question::Deletion)) {
        dialogs::ui().drop_typeahead();
        return false;
    }
    return true;
}

// Locks every listed record of the area in addition to those held.
bool lock_all(xbase::WorkArea& a, const std::vector<std::uint32_t>& records) {
    for (std::uint32_t r : records)
        if (!a.lock_record(r)) return false;
    return true;
}

// Positions in a deletion's set and journal, and the LINK_ index of each.
enum DeletionTable : std::size_t { kDeleteItems = 0, kDeleteMemos = 1 };
constexpr int kItemsLinkOrder = 2, kMemosLinkOrder = 1;

// A line to delete: its identity and, for one line, its order identity.
struct Doomed {
    std::string link;
    std::optional<std::string> uuid;
};

// What a deletion of rows came to.
struct Blanking {
    // Pending: a journal over the tables stays, told by its note alone.
    enum class Kind { Done, Unopened, Busy, Failed, Pending } kind = Kind::Done;
    std::string table;    // Unopened: the table's file
    std::string message;  // Failed
    bool described = false;  // a description row was found
    bool stands = false;     // Failed, yet the next open finishes the deletion
    std::vector<std::string> notes;  // what the repair under the form's lock settled
};

// Blanks the item rows and description rows of the lines as one step: what a
// crash left over the tables is settled first, through the deletion's own
// areas and the form's locked list record (list; none: the items and the
// descriptions alone); every row is found and locked, then a journal records
// the deletion as committed (a crash from here on is finished by the next
// open, which blanks what is left), and the rows are blanked, descriptions
// first. A failed write puts back what was blanked. A journal the repair
// leaves over the tables stops it before anything is written.
Blanking blank_lines(xbase::WorkArea* list, const DocumentContext& doc, const std::vector<Doomed>& lines,
                     const std::string& what) {
    xbase::SelectionGuard keep;  // put back after the tables are closed
    const std::vector<xbase::TableSpec> specs = item_tables(doc);
    xbase::SetResult opened;
    try {
        opened = xbase::open_set(specs);
    } catch (const xbase::Error&) {
        return {Blanking::Kind::Unopened, doc.Sta_dok, {}, false, false, {}};
    }
    if (!opened)
        return {Blanking::Kind::Unopened, opened.failed == 0u ? doc.Sta_dok : doc.Sta_memo, {}, false, false, {}};
    xbase::WorkArea& items = opened.set[kDeleteItems];
    xbase::WorkArea& memos = opened.set[kDeleteMemos];
    Blanking out;
    bool pending = false;
    try {
        out.notes = list ? settle_order_form(*list, doc, &items, &memos, &pending)
                         : ops::repair_journals_through(specs, {&items, &memos}, order_form_finishers(), &pending);
    } catch (const xbase::Error& e) {
        return {Blanking::Kind::Failed, {}, dialogs::failure_text(e), false, false, {}};
    }
    if (pending) {
        out.kind = Blanking::Kind::Pending;
        return out;
    }
    const auto ended = [&out](Blanking::Kind kind, std::string message = {}, bool stands = false) {
        out.kind = kind;
        out.message = std::move(message);
        out.stands = stands;
        return out;
    };

    std::vector<std::uint32_t> memo_rows, item_rows;
    std::vector<std::string> args = {doc.Sta_dokB, doc.Sta_dokL, doc.Sta_memoL};
    for (const Doomed& d : lines) {
        const std::string* uuid = d.uuid ? &*d.uuid : nullptr;
        for (const auto& [table, rows, order] : {std::tuple{kDeleteMemos, &memo_rows, kMemosLinkOrder},
                                                 std::tuple{kDeleteItems, &item_rows, kItemsLinkOrder}}) {
            const std::uint32_t r = find_row(opened.set[table], order, d.link, uuid);
            if (!r) continue;
            rows->push_back(r);
            args.insert(args.end(), {std::to_string(table), std::to_string(r), d.link, uuid ? *uuid : std::string()});
        }
    }
    // Every row is locked before any is blanked: a refusal changes nothing.
    if (!lock_all(memos, memo_rows) || !lock_all(items, item_rows)) return ended(Blanking::Kind::Busy);
    // Lines never stored have nothing to blank.
    if (memo_rows.empty() && item_rows.empty()) return ended(Blanking::Kind::Done);

    ops::Journal journal("order-form-item-delete", what, specs);
    journal.finishing(kBlankRowsStep, std::move(args));
    try {
        journal.commit();
    } catch (const xbase::Error& e) {
        return ended(Blanking::Kind::Failed, dialogs::failure_text(e));
    }
    ops::UndoList undo;
    try {
        for (const std::uint32_t r : memo_rows) {
            memos.go_to(r);
            undo.replacing(memos, r);
            blank_memo_fields(memos);
            memos.commit();
        }
        for (const std::uint32_t r : item_rows) {
            items.go_to(r);
            undo.replacing(items, r);
            blank_item_fields(items);
            items.commit();
        }
    } catch (const xbase::Error& e) {
        if (undo.undo()) {
            journal.close();
            return ended(Blanking::Kind::Failed, dialogs::failure_text(e));
        }
        // Put back in part only: the journal stays and the next open blanks the rest.
        return ended(Blanking::Kind::Failed, dialogs::failure_text(e), true);
    }
    undo.commit();
    journal.close();
    out.described = !memo_rows.empty();
    return ended(Blanking::Kind::Done);
}

// Tells what a deletion that did not complete came to, after the repair's
// notes; true when the lines are to go from the work table all the same.
// done names what stands when the next open finishes the deletion.
bool told_failure(const Blanking& b, const std::string& done) {
    ops::show_repair_notes(b.notes);
    switch (b.kind) {
        case Blanking::Kind::Unopened: tolmir::S_NET(b.table); return false;
        case Blanking::Kind::Busy: tolmir::S_NET(kRefused); return false;
        case Blanking::Kind::Pending: return false;
        case Blanking::Kind::Failed:
            // The journal committed before the failed write: the box says so.
            tolmir::C_GRESKA(b.stands ? done + ";" + kFinishedNextOpen + b.message : b.message, "STOP");
            return b.stands;
        case Blanking::Kind::Done: return true;
    }
    return false;
}

// Takes the deleted lines out of the work table; a failed write of it is told
// with done (what the stored rows came to). False when it failed.
bool removed_from_work(const std::function<void()>& remove, const std::string& done) {
    try {
        remove();
        return true;
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(done + ";" + dialogs::failure_text(e), "STOP");
        return false;
    }
}

// A bare file name of the journal's folder; throws for anything else.
std::string in_folder(const std::string& folder, const std::string& name, const std::string& journal_table) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        throw xbase::Error(journal_table, "damaged operation journal");
    return folder + "/" + name;
}

// Opens the index files the area does not have open yet.
void add_missing_indexes(xbase::WorkArea& a, const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    for (const std::string& p : paths) {
        bool open = false;
        for (int i = 1; i <= a.index_count(); ++i)
            open = open || text::iequals(std::filesystem::path(a.index(i).path()).filename().string(),
                                        std::filesystem::path(p).filename().string());
        if (!open) missing.push_back(p);
    }
    if (!missing.empty()) a.add_indexes(missing);
}

}  // namespace

void finish_blank_rows(ops::RepairTables& t, const std::vector<std::string>& args) {
    xbase::WorkArea& items = t[kDeleteItems];
    xbase::WorkArea& memos = t[kDeleteMemos];
    if (args.size() < 3 || (args.size() - 3) % 4 != 0) throw xbase::Error(items.path(), "damaged operation journal");
    const std::string folder = std::filesystem::path(items.path()).parent_path().string();
    // The repair opens shared tables without their indexes: blanking changes
    // their keys, so the indexes are opened to follow (a lent area may have them).
    add_missing_indexes(items, {in_folder(folder, args[0], items.path()), in_folder(folder, args[1], items.path())});
    add_missing_indexes(memos, {in_folder(folder, args[2], memos.path())});
    for (std::size_t i = 3; i < args.size(); i += 4) {
        const bool item = args[i] == std::to_string(kDeleteItems);
        xbase::WorkArea& a = item ? items : memos;
        const std::string& link = args[i + 2];
        const std::string uuid = args[i + 3];
        std::uint32_t r = 0;
        try {
            r = std::uint32_t(std::stoul(args[i + 1]));
        } catch (const std::exception&) {
            throw xbase::Error(a.path(), "damaged operation journal");
        }
        a.set_order(0);
        a.go_to(r);
        const bool same = !a.eof() && !a.deleted() && a.str("LINK_") == link && (uuid.empty() || a.str("UUID_") == uuid);
        // Moved by a pack, or blanked already (then none is found).
        if (!same) r = find_row(a, item ? kItemsLinkOrder : kMemosLinkOrder, link, uuid.empty() ? nullptr : &uuid);
        if (!r) continue;
        a.go_to(r);
        ops::StepLock lock(a, r);
        if (item)
            blank_item_fields(a);
        else
            blank_memo_fields(a);
        lock.release();
        a.commit();
    }
}

void open_new_line(xbase::WorkArea& w, const xbase::WorkArea& list) {
    const std::string number = list.str("BRJ0_");
    const xbase::Date dat0 = list.date("DAT0_"), val1 = list.date("VAL1_"), dat1 = list.date("DAT1_");
    const std::string brj1 = list.str("BRJ1_"), dobs = list.str("DOBS_"), uuid = list.str("UUID_");
    w.append_blank();
    w.put("BRJ0_", number);
    w.put("DAT0_", dat0);
    w.put("BRJ1_", brj1);
    w.put("DAT1_", dat1);
    w.put("VAL1_", val1);
    w.put("DOBS_", dobs);
    w.put("FLAG_", "=");
    w.put("KOLI_", 1.0);
    w.put("ROBS_", "00000");
    w.put("ROBN_", "* " + text::trim(number) + " ARTIKAL " + std::to_string(w.recno()) + " *");
    w.put("UUID_", uuid);
    w.put("LINK_", os::new_uuid());
    dialogs::ui().drop_typeahead();
}

void OTVORI_NOVU_STAVKU_DOKUMENTA() {
    xbase::WorkArea& w = xbase::current();
    if (const xbase::WorkArea* list = xbase::area(kListAlias)) open_new_line(w, *list);
}

bool blank_item_row(xbase::WorkArea& a) {
    if (!a.rlock()) return false;
    blank_item_fields(a);
    a.unlock();
    return true;
}

bool blank_description_row(xbase::WorkArea& a) {
    if (!a.rlock()) return false;
    blank_memo_fields(a);
    a.unlock();
    return true;
}

bool PONISTI_STA_DOC_STAVKU() { return blank_item_row(xbase::current()); }
bool PONISTI_STA_MEMO_STAVKU() { return blank_description_row(xbase::current()); }

bool delete_line(xbase::WorkArea& w, xbase::WorkArea* list, const DocumentContext& doc, const std::string& uuid,
                 const std::string& link, const std::string& code, int mode) {
    if (!confirmed(mode, "Brisanje artikla " + code)) return false;
    const Blanking b = blank_lines(list, doc, {{link, uuid}},
                                   "brisanje artikla " + text::trim(code) + " iz narudžbenice " + text::trim(w.str("BRJ0_")));
    if (b.kind == Blanking::Kind::Done) {
        ops::show_repair_notes(b.notes);
        tolmir::STOP(b.described ? "OPIS NAĐEN I PONIŠTEN" : "OPIS NIJE NAĐEN", 1);
    } else if (!told_failure(b, "Obrisan artikal " + code)) {
        return false;
    }
    // The stored rows are blanked: a work table that cannot follow says so, not that nothing was done.
    if (!removed_from_work([&] {
            w.delete_record();
            w.pack();
        }, "Obrisan artikal " + code))
        return b.kind == Blanking::Kind::Done;
    if (mode == 1 && b.kind == Blanking::Kind::Done) tolmir::C__PORUKA("Obrisan artikal " + code, "OBRISANO");
    return b.kind == Blanking::Kind::Done;
}

bool TABELA_OBRISI_STAVKU(const std::string& uuid, const std::string& link, const std::string& code, int mode) {
    return delete_line(xbase::current(), xbase::area(kListAlias), document_context(session::session()), uuid, link,
                       code, mode);
}

bool delete_all_lines(xbase::WorkArea& w, xbase::WorkArea* list, const DocumentContext& doc, int mode) {
    if (!confirmed(mode, "Brisanje svih artikala")) return false;
    std::vector<Doomed> lines;
    tolmir::PROGRES1(int(w.reccount()));
    for (w.go_top(); !w.eof(); w.skip()) {
        lines.push_back({w.str("LINK_"), std::nullopt});
        tolmir::PROGRES2();
    }
    tolmir::PROGRES3();
    w.go_top();
    const std::string number = w.eof() ? std::string() : text::trim(w.str("BRJ0_"));
    const Blanking b = blank_lines(list, doc, lines, "brisanje svih artikala iz narudžbenice " + number);
    if (b.kind == Blanking::Kind::Done)
        ops::show_repair_notes(b.notes);
    else if (!told_failure(b, "Obrisani svi artikli"))
        return false;
    if (!removed_from_work([&] {
            w.zap();
            w.commit();
        }, "Obrisani svi artikli"))
        return b.kind == Blanking::Kind::Done;
    if (mode == 1 && b.kind == Blanking::Kind::Done) tolmir::C__PORUKA("Obrisani svi artikli", "OBRISANO");
    return b.kind == Blanking::Kind::Done;
}

bool TABELA_OBRISI_SVE_STAVKE(int mode) {
    return delete_all_lines(xbase::current(), xbase::area(kListAlias), document_context(session::session()), mode);
}

void storno_line(xbase::WorkArea& work, const std::string& kind) {
    docs::storno_row(work, docs::kind_keeps_excise_inputs(kind));
}

void STORNIRAJ_STAVKU_DOKUMENTA() { storno_line(xbase::current(), session::session().REFERAT); }

}  // namespace orders
