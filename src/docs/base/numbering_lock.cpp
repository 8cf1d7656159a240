#include "docs/base/numbering_lock.h"

#include <thread>

#include "ops/journal.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace docs {

NumberingLock::NumberingLock(xbase::WorkArea& list, std::chrono::milliseconds wait) {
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
    if (!held_) return;
    // What a writer that died under this lock left is settled before the
    // taker's check: from here on no other workstation works on the list.
    // The notes wait for the lock to go: a box under it would hold up every
    // other workstation's add.
    xbase::TableSpec list_table;
    list_table.path = list.path();
    notes_ = ops::repair_journals_of({list_table});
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
    ops::show_repair_notes(notes_);
}

bool number_taken(xbase::WorkArea& list, const std::string& number) {
    const std::string wanted = text::trim(number);
    return list.locate([&](xbase::WorkArea& a) { return !a.deleted() && text::trim(a.str("BRJ0_")) == wanted; });
}

bool claim_number(xbase::WorkArea& list, const std::string& number) {
    if (number_taken(list, number)) return false;
    const std::string wanted = text::trim(number);
    const std::uint32_t last = list.reccount();
    for (std::uint32_t r = 1; r <= last; ++r) {
        list.go_to(r);
        if (list.eof() || !list.deleted() || text::trim(list.str("BRJ0_")) != wanted) continue;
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
