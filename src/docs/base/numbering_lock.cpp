#include "docs/base/numbering_lock.h"

#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "ops/journal.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"

namespace docs {

NumberingLock::NumberingLock(xbase::WorkArea& list, std::chrono::milliseconds wait, Settle settle) {
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Shared;
    // A write lock needs a handle opened for writing; nothing is written through it.
    o.read_only = false;
    xbase::UseResult r;
    try {
        handle_ = xbase::WorkArea::open_detached(list.path(), o, r);
    } catch (const xbase::Error&) {
        handle_.reset();
    }
    if (!handle_ || !r) return;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!(held_ = handle_->lock_record(kRecord)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!held_ || settle == Settle::ByTaker) return;
    // What a writer that died under this lock left is settled before the
    // taker's check: from here on no other workstation works on the list.
    // The notes wait for the lock to go: a box under it would hold up every
    // other workstation's add.
    xbase::TableSpec list_table;
    list_table.path = list.path();
    bool pending = false;
    notes_ = ops::repair_journals_of({list_table}, {}, &pending);
    if (!pending) return;
    try {
        handle_->unlock();
    } catch (const xbase::Error&) {
        // The handle writes nothing.
    }
    held_ = false;
}

NumberingLock::~NumberingLock() {
    if (handle_) {
        try {
            handle_->unlock();
            handle_->close();
        } catch (const xbase::Error&) {
            // The handle writes nothing.
        }
    }
    try {
        ops::show_repair_notes(notes_);
    } catch (const std::exception&) {
        // A box that cannot be shown: the repair is done all the same.
    }
}

void settle_before_asking(xbase::WorkArea& list, const std::vector<xbase::TableSpec>& tables,
                          const ops::Finishers& finishers) {
    std::vector<std::string> notes;
    try {
        const NumberingLock settled(list);
        if (settled.held()) notes = ops::repair_journals_of(tables, finishers);
    } catch (const xbase::Error&) {
        // Settled again under the operation's own lock, which tells the failure.
    }
    ops::show_repair_notes(notes);
}

bool number_taken(xbase::WorkArea& list, const std::string& number) {
    const std::string wanted = text::trim(number);
    return list.locate([&](xbase::WorkArea& a) { return !a.deleted() && text::trim(a.str("BRJ0_")) == wanted; });
}

namespace {

// The open index whose key is the number field alone (1..index_count()), 0 when none is.
int number_order(xbase::WorkArea& list) {
    for (int n = 1; n <= list.index_count(); ++n)
        if (text::upper(text::trim(list.index(n).key().text())) == "BRJ0_") return n;
    return 0;
}

// The records carrying the number, read where the number index puts them
// (deleted ones too): the first live one, and the deleted ones. False when
// the list has no number index open, or hides its deleted records from a walk.
bool carriers_by_index(xbase::WorkArea& list, const std::string& wanted, std::optional<std::uint32_t>& live,
                       std::vector<std::uint32_t>& deleted) {
    const int ix = number_order(list);
    if (ix == 0 || xbase::deleted_hidden()) return false;
    const int kept = list.order();
    list.set_order(ix);
    // A shorter text seeks the keys it begins: every key of the number is among them.
    if (list.seek(xbase::Value(wanted), false)) {
        for (; !list.eof() && text::trim(list.str("BRJ0_")).rfind(wanted, 0) == 0; list.skip()) {
            if (text::trim(list.str("BRJ0_")) != wanted) continue;
            if (!list.deleted()) {
                if (!live) live = list.recno();
            } else {
                deleted.push_back(list.recno());
            }
        }
    }
    list.set_order(kept);
    return true;
}

}  // namespace

bool claim_number(xbase::WorkArea& list, const std::string& number) {
    const std::string wanted = text::trim(number);
    std::optional<std::uint32_t> live;
    std::vector<std::uint32_t> deleted;
    if (!carriers_by_index(list, wanted, live, deleted)) {
        // No number index: every record is read.
        if (number_taken(list, number)) return false;
        const std::uint32_t last = list.reccount();
        for (std::uint32_t r = 1; r <= last; ++r) {
            list.go_to(r);
            if (!list.eof() && list.deleted() && text::trim(list.str("BRJ0_")) == wanted) deleted.push_back(r);
        }
    } else if (live) {
        list.go_to(*live);
        return false;
    }
    for (const std::uint32_t r : deleted) {
        list.go_to(r);
        const bool shared = list.shared();
        if (shared && !list.lock_record(r)) throw xbase::LockError(list.path(), "record " + std::to_string(r) + " is busy");
        list.put("BRJ0_", xbase::Value(std::string()));
        // Writes the record (a failed write puts it back) and lets it go.
        if (shared) list.unlock();
        list.commit();
    }
    return true;
}

}  // namespace docs
