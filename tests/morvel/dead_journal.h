#pragma once
// An operation journal left by a writer that died: written by a child process
// that ends without closing it, so that the next operation over its tables
// finds it and settles it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "ops/journal.h"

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

}  // namespace testsupport
