#pragma once
// The lock of the current record that a short write of the document routines
// takes: one attempt, released when the scope ends. A record this work area
// holds locked already (the calling program's form keeps its document locked
// while it runs) counts as granted and stays locked afterwards, so the routine
// never takes the caller's lock away.
#include "platform/xbase/workarea.h"

namespace docs {

class RecordLock {
public:
    explicit RecordLock(xbase::WorkArea& a)
        : a_(a), had_(!a.eof() && a.is_locked(a.recno())), held_(had_ || a.rlock()) {}
    ~RecordLock() {
        if (held_ && !had_) a_.unlock();
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
    bool held() const { return held_; }

private:
    xbase::WorkArea& a_;  // the list
    bool had_;            // the record was locked by this area before
    bool held_;           // the record may be written now
};

}  // namespace docs
