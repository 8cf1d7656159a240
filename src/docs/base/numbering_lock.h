#pragma once
// The numbering lock of a document list and the existence test of a number,
// which every program adding or duplicating documents takes between its
// "is the number free?" and its append, so that no two of them (this library's
// callers and the main program alike) create one number twice.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ops/journal.h"
#include "platform/xbase/workarea.h"

namespace docs {

// A lock on the list table that every workstation takes around "is the number
// free? then append it", so two of them cannot create the same number; the
// production side takes it the same way around its own check-then-write of one
// list (one production order per order, the free stock of a reservation). It is
// a byte of the table's record-lock range that no record reaches, held through
// a second handle of the table: the list's own record locks (the form's row
// lock, the append's lock of the new record) neither conflict with it nor
// release it, while a whole-table lock of another program excludes it. It is
// held for milliseconds, so a taker waits a bounded time for it, never longer.
class NumberingLock {
public:
    // Takes the lock on the table of the list area; held() tells whether it
    // did. Once held, the operation journals over the list left by writers
    // that are gone are settled; their notes are shown once the lock is let
    // go, when it ends.
    //
    // A journal over the list that stays unsettled (its tables busy, a step
    // this lock cannot finish) fences the list: the lock is let go again and
    // held() is false, its note shown. A taker that settles the list's
    // tables itself, through its own areas and with its own steps, right
    // after the lock asks for Settle::ByTaker and refuses on what is left.
    enum class Settle { Here, ByTaker };
    explicit NumberingLock(xbase::WorkArea& list, std::chrono::milliseconds wait = kWait, Settle settle = Settle::Here);
    NumberingLock(xbase::WorkArea& list, Settle settle) : NumberingLock(list, kWait, settle) {}
    ~NumberingLock();
    NumberingLock(const NumberingLock&) = delete;
    NumberingLock& operator=(const NumberingLock&) = delete;

    bool held() const { return held_; }
    // The repair's notes, handed to a caller that shows them itself once it
    // let go of its other tables too; the lock then shows none.
    std::vector<std::string> take_notes() { return std::exchange(notes_, {}); }

    // The record number whose lock byte serves as the numbering lock.
    static constexpr std::uint32_t kRecord = 999999999U;
    static constexpr std::chrono::milliseconds kWait{3000};

private:
    std::unique_ptr<xbase::WorkArea> handle_;  // the second handle holding the lock
    bool held_ = false;                        // whether the lock byte is ours
    std::vector<std::string> notes_;           // the repair's, shown after the release
};

// For an operation that asks the user before it takes the lock: settles,
// under the list's numbering lock taken for that alone, what writers that are
// gone left over the list and over the operation's tables, and tells it with
// the lock let go, so that the user is told before being asked. Another
// workstation holding the lock, or a table that cannot be had now, leaves it
// to the operation's own settling under the lock.
void settle_before_asking(xbase::WorkArea& list, const std::vector<xbase::TableSpec>& tables,
                          const ops::Finishers& finishers = {});

// True when a live record of the list carries the number (trimmed on both
// sides, compared exactly); the list then stands on the first such record in
// the controlling order, else at its end. A record marked as deleted (a copy
// or making that a failed write or the next open's repair took back, not yet
// packed away) does not hold its number.
bool number_taken(xbase::WorkArea& list, const std::string& number);

// Under the numbering lock, before the number is appended: false when a live
// record carries it; otherwise the deleted records that still carry it lose
// it (their number blanked under their record lock, through the list's open
// indexes), so that the list and its number index hold the number once, as
// other programs seek it. Throws xbase::LockError for such a record another
// user holds, xbase::Error for a failed write.
bool claim_number(xbase::WorkArea& list, const std::string& number);

}  // namespace docs
