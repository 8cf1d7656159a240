#pragma once
// An operation journal left by a writer that died: written by a child process
// that ends without closing it, so that the next operation over its tables
// finds it and settles it; and another workstation's numbering lock of a list.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "docs/base/numbering_lock.h"
#include "ops/journal.h"
#include "platform/xbase/workarea.h"
#include "support/other_process.h"

namespace testsupport {

// write builds the journal (and commits it when the operation had); the child ends there.
inline void leave_dead_journal(const std::function<void()>& write) { ASSERT_EQ(run_in_child(write), 0); }

// For an OtherProcess: takes the numbering lock of the list table at path
// and keeps it (and the table open) until the process ends.
inline bool take_numbering_lock(const std::string& path) {
    static std::unique_ptr<docs::NumberingLock> held;
    xbase::UseResult r = xbase::use(path, "HELD", {});
    if (!r) return false;
    held = std::make_unique<docs::NumberingLock>(*r.area, std::chrono::milliseconds(200));
    r.area.keep();
    return held->held();
}

}  // namespace testsupport
