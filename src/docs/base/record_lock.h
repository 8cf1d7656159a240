#pragma once
// The lock of the current record that a short write of the document routines
// takes: one attempt, released when the scope ends. A record this work area
// holds locked already (the calling program's form keeps its document locked
// while it runs) counts as granted and stays locked afterwards, so the routine
// never takes the caller's lock away.
//
// Letting the lock go writes what was put into the record, and that write can
// fail (a full disk): a scope that writes ends with release(), which throws
// the failure to the operation, so that its outcome and box tell it. The
// destructor never throws: it lets go of a lock whose scope ended by an
// exception already, the record's change then given up.
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace docs {

class RecordLock {
public:
    explicit RecordLock(xbase::WorkArea& a)
        : a_(a), had_(!a.eof() && a.is_locked(a.recno())), held_(had_ || a.rlock()) {}
    // The lock the area took just now (its rlock, an append's lock of the new
    // record) is this scope's to let go.
    struct Taken {};
    RecordLock(xbase::WorkArea& a, Taken) : a_(a), had_(false), held_(true) {}
    ~RecordLock() {
        if (!pending()) return;
        try {
            a_.unlock();
        } catch (const xbase::Error&) {
            let_go();
        }
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
    bool held() const { return held_; }

    // Writes the record and lets the lock go (one the area held before stays,
    // its record written with the caller's next write). Throws xbase::Error
    // for a failed write; the lock is let go then too.
    void release() {
        if (!pending()) return;
        released_ = true;
        try {
            a_.unlock();
        } catch (const xbase::Error&) {
            let_go();
            throw;
        }
    }

private:
    xbase::WorkArea& a_;  // the list
    bool had_;            // the record was locked by this area before
    bool held_;           // the record may be written now
    bool released_ = false;

    bool pending() const { return held_ && !had_ && !released_; }
    // After a failed write, which gave the change up: the second unlock only lets the lock go.
    void let_go() noexcept {
        try {
            a_.unlock();
        } catch (const xbase::Error&) {
        }
    }
};

}  // namespace docs
