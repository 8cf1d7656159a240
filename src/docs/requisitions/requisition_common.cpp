/*
 * Opens data tables with their indexes, adds status marks to an order, and replaces a stored
 * document in an items table and a list table as one operation. A replacement appends the new
 * records first, then marks the old ones as deleted, then packs. An undo list covers the steps up
 * to the marks, and an optional journal records the phases so that an interrupted run can be
 * settled later. The order's mark joins that operation through the same undo list. The rest are
 * small helpers for codes, numbers and records.
 */
#include "docs/requisitions/requisition_common.h"

#include <algorithm>
#include <cmath>

#include "maker/tolmir.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {

DocumentsState& documents_state() { return session::bound_state<DocumentsState>(); }

Opened open_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                  const std::vector<IndexFile>& indexes) {
    xbase::SelectionGuard keep;
    Opened out;
    xbase::UseOptions o;
    o.mode = mode;
    xbase::UseResult r = xbase::use(tables::data_path(name), alias, o);
    out.status = r.status;
    if (!r) return out;
    out.table = std::move(r.area);
    xbase::WorkArea* area = out.table.get();
    for (const IndexFile& ix : indexes) {
        const std::string path = tables::data_path(ix.file);
        const auto found = os::find_file(path);
        // Only an exclusive open may build an index that is absent or cannot be opened; a shared
        // one throws, and the handle already in out then closes the table.
        if (found && xbase::NtxIndex::openable(*found)) {
            area->add_indexes({*found});
        } else if (mode == xbase::OpenMode::Exclusive) {
            area->create_index(path, ix.key);
        } else {
            throw xbase::Error(path, "the index file is missing or damaged");
        }
    }
    if (!indexes.empty()) area->set_order(1);
    area->go_top();
    return out;
}

Opened open_path(const std::string& path, const std::string& alias, xbase::OpenMode mode) {
    xbase::SelectionGuard keep;
    Opened out;
    xbase::UseOptions o;
    o.mode = mode;
    xbase::UseResult r = xbase::use(path, alias, o);
    out.status = r.status;
    if (r) out.table = std::move(r.area);
    return out;
}

bool index_usable(const std::string& path) {
    const auto p = os::find_file(path);
    return p && xbase::NtxIndex::usable(*p);
}

bool ensure_indexes(const std::vector<xbase::TableSpec>& tables, const std::function<bool()>& rebuild) {
    const auto whole = [&tables] {
        for (const xbase::TableSpec& t : tables)
            for (const xbase::IndexSpec& ix : t.indexes)
                if (!index_usable(ix.path)) return false;
        return true;
    };
    // rebuild runs only after a failed check, and its own success is not enough: the files are
    // checked again. A rebuild that returns false skips that second check.
    return whole() || (rebuild() && whole());
}

std::optional<std::string> material_warehouse_code(std::string_view text) {
    const std::string t = text::trim(text);
    if (t.empty() || t.size() > 2) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    // "3" and " 3" give "03" and "12" stays "12", so one warehouse leads to one file name
    // whichever way its code was typed.
    return t.size() == 1 ? "0" + t : t;
}

void refuse_warehouse_code(std::string_view text) {
    tolmir::C__GRESKA("Šifra magacina materijala \"" + std::string(text) + "\"" + ";" +
                          "nije broj od dve cifre, pa se za taj magacin" + ";" + "ne koriste fajlovi podataka." + ";",
                      "NEISPRAVNA ŠIFRA MAGACINA", 0, "V");
}

std::string with_status_code(std::string_view stat, std::string_view code, bool first_alone) {
    const std::string s(stat);
    // Returned untrimmed, so that OrderMarkStep finds the text equal to the stored one and writes
    // nothing when the code is there already.
    if (s.find(code) != std::string::npos) return s;
    const std::string t = text::trim(s);
    // A stored "A  " with the code "B" gives "A-B"; an empty field gives "-B", or "B" with
    // first_alone.
    const std::string joined = (first_alone && t.empty()) ? std::string(code) : t + "-" + std::string(code);
    return text::left(joined, 25);
}

std::optional<xbase::TableSpec> order_list_table(const ops::OrderRef& order_list, const xbase::TableSpec& first) {
    const std::string path = order_list.list->path();
    // Keeps the closing slash: "data/a.dbf" gives "data/". For a path without a slash npos + 1
    // wraps to 0, so its folder is the empty text and two bare names count as the same folder.
    const auto folder = [](const std::string& p) { return p.substr(0, p.find_last_of('/') + 1); };
    if (folder(path) != folder(first.path)) return std::nullopt;
    return xbase::TableSpec{path, "_JRNORD", xbase::OpenMode::Shared, {}, {}};
}

// Keeps a reference to order_list, which must therefore outlive the step. The lock taken here is
// held until write() or the end of the step, so the status read now is still the stored one when
// the mark goes in.
OrderMarkStep::OrderMarkStep(const ops::OrderRef& order_list, std::string_view code, ops::Journal* journal, int table,
                             bool first_alone)
    : order_list_(order_list) {
    xbase::WorkArea& list = *order_list.list;
    if (list.eof() || list.recno() != order_list.recno) list.go_to(order_list.recno);
    if (!list.eof()) lock_.emplace(list);
    if (!lock_ || !lock_->held()) {
        lock_.reset();
        not_marked_ = "Oznaka " + std::string(code) + " nije upisana u spisak dokumenata;Dokument " +
                      text::trim(order_list.BRJ0_) + " je zauzet na mreži.";
        return;
    }
    const std::string before = list.str("STAT_");
    after_ = with_status_code(before, code, first_alone);
    change_ = after_ != before;
    if (change_ && journal && table >= 0) journal->overwriting(table, list, "BRJ0_", {"STAT_"});
}

void OrderMarkStep::write(ops::UndoList& undo) {
    if (!lock_) return;
    xbase::WorkArea& list = *order_list_.list;
    if (change_) {
        // The list may have been moved to another record since the constructor ran. The old status
        // goes on the undo list before put changes it.
        list.go_to(order_list_.recno);
        undo.replacing(list, order_list_.recno);
        list.put("STAT_", xbase::Value(after_));
        // On the disk before the commit, also where the caller held the record.
        list.commit();
    }
    lock_->release();
    lock_.reset();
}

namespace {

// Marks the records 1..before that is_old accepts; whether any were.
bool mark_old(xbase::WorkArea& a, std::uint32_t before, const std::function<bool(std::string_view)>& is_old,
              ops::UndoList& undo) {
    bool any = false;
    for (std::uint32_t r = 1; r <= before; ++r) {
        a.go_to(r);
        // Records deleted earlier are passed over, so an undo does not bring them back and they
        // alone cause no pack.
        if (a.deleted() || !is_old(a.str("BRJ0_"))) continue;
        undo.deleting(a, r);
        a.delete_record();
        any = true;
    }
    return any;
}

void pack_finishing(xbase::WorkArea& a) {
    try {
        a.pack();
    } catch (const xbase::Error&) {
        a.pack();
    }
}

}  // namespace

void replace_document(xbase::WorkArea& items, xbase::WorkArea& list,
                      const std::function<bool(std::string_view stored)>& is_old,
                      const std::function<void()>& write_new, ReplaceJournal* journal,
                      const std::function<void(ops::UndoList&)>& last) {
    ops::UndoList undo;
    // The counts before the appends are the border between old and new, needed because both may
    // carry the same number. With 40 items stored, the new ones start at 41 and mark_old visits
    // only 1 to 40.
    const std::uint32_t items_before = items.reccount();
    const std::uint32_t list_before = list.reccount();
    bool items_old = false, list_old = false, committed = false;
    ops::Journal* j = journal ? &journal->journal : nullptr;
    try {
        if (j) {
            j->appending(0, items_before + 1);
            j->appending(1, list_before + 1);
            j->removing(0, items_before, "BRJ0_", journal->key, journal->match);
            j->removing(1, list_before, "BRJ0_", journal->key, journal->match);
            j->write();
        }
        undo.appending(items);
        undo.appending(list);
        write_new();
        items.commit();
        list.commit();
        if (last) last(undo);
        if (j) j->commit();
        committed = true;
        items_old = mark_old(items, items_before, is_old, undo);
        list_old = mark_old(list, list_before, is_old, undo);
        items.commit();
        list.commit();
    } catch (const xbase::Error&) {
        // Taken back whole here: the journal has nothing left to settle.
        if (undo.undo()) {
            if (j) j->close();
        } else if (j && committed) {
            journal->left_to_finish = true;
        }
        throw;
    }
    // The new document is whole and the old one marked: from here it is finished.
    undo.commit();
    if (j) {
        try {
            j->marked();
        } catch (const xbase::Error&) {
            // The journal still says committed, whose repair marks by number
            // again: after a pack moved the new records down it would take
            // them. The packs are left to that repair, which writes the mark
            // before it packs; the journal stays for the next open.
            return;
        }
    }
    try {
        // The packs come after undo.commit() because a pack renumbers the records, while the undo
        // steps go by record number. A table without newly marked records is not packed.
        if (items_old) pack_finishing(items);
        if (list_old) pack_finishing(list);
    } catch (const xbase::Error&) {
        // The old document is marked and the journal says so: its packs are
        // the next open's, and the replacement is done.
        if (!j) throw;
        return;
    }
    if (j) j->close();
}

// Compares text, not amounts: "7 " equals " 7", but "07" and "7" differ.
bool same_number(std::string_view a, std::string_view b) { return text::trim(a) == text::trim(b); }

void put_by_position(xbase::WorkArea& a, const std::vector<xbase::Value>& values, std::size_t n) {
    const std::size_t count = std::min({n, values.size(), std::size_t(a.field_count())});
    for (std::size_t i = 0; i < count; ++i) a.put(int(i), values[i]);
}

void drop_appended(xbase::WorkArea& a, std::uint32_t first_recno) {
    try {
        const std::uint32_t last = a.reccount();
        for (std::uint32_t r = first_recno; r <= last; ++r) {
            a.go_to(r);
            if (a.eof()) break;
            if (a.shared() && !a.rlock()) continue;
            a.delete_record();
        }
        if (a.shared()) a.unlock();
        a.commit();
    } catch (const xbase::Error&) {
    }
}

double round_to(double value, int decimals) {
    // With 2 decimals 0.85106 becomes 85.106, then 85, then 0.85. A negative count rounds left of
    // the point: 1234 with -2 gives 1200.
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

}  // namespace docs
