#pragma once
// An operation journal left by a writer that died: written by a child process
// that ends without closing it, so that the next operation over its tables
// finds it and settles it; and another workstation's numbering lock of a list.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "docs/base/numbering_lock.h"
#include "ops/journal.h"
#include "platform/xbase/workarea.h"

namespace testsupport {

// write builds the journal (and commits it when the operation had); the child ends there.
inline void leave_dead_journal(const std::function<void()>& write) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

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
