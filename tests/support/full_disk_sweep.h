#pragma once
// Fills the disk at each file write of an operation in turn (that write and
// every later one fail, as on a full disk) in a child process, and checks
// that the operation ends as the user should meet it: one that did not report
// success shows a box after the failed write, and the program goes on (the
// child ends normally; an exception out of a destructor would end it with
// std::terminate, one out of the operation is not its box).
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/workarea.h"

namespace testsupport {

struct FullDiskSweep {
    const char* what;
    std::function<void()> reset;              // back to the state before (parent, before each run)
    std::function<bool()> op;                 // the operation; true when it reports success
    std::function<std::size_t()> boxes;       // how many boxes were shown so far
    // After a run that did not report success (in the child, the disk free
    // again): whether what its last box said is what the user finds once the
    // next open settled it; empty: not checked.
    std::function<bool()> told_right = {};
};

// A told_right for an operation whose every failure box says nothing was
// done: the files hold what they held before (before) once settle, the next
// open's repair, ran with every table of the run closed.
inline std::function<bool()> as_before_once_settled(std::string before, std::function<void()> settle,
                                                    std::function<std::string()> state) {
    return [before = std::move(before), settle = std::move(settle), state = std::move(state)] {
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
            // A record the failed run left unwritten goes with it.
        }
        settle();
        return state() == before;
    };
}

// What the files hold before and after a faultless run of the operation
// (from reset), the two a box may leave: the run must succeed and change them.
inline std::pair<std::string, std::string> before_and_after(const std::function<void()>& reset,
                                                            const std::function<bool()>& op,
                                                            const std::function<std::string()>& state) {
    reset();
    std::string before = state();
    EXPECT_TRUE(op()) << "the faultless run";
    std::string after = state();
    EXPECT_NE(before, after) << "the faultless run changes nothing";
    return {std::move(before), std::move(after)};
}

// Counts the operation's writes in a faultless run, then sweeps them. Returns
// the number of full-disk points.
inline int sweep_full_disk(const FullDiskSweep& s) {
    int writes = 0;
    s.reset();
    xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) {
        ++writes;
        return false;
    });
    const bool clean = s.op();
    xbase::testing::set_write_fault({});
    EXPECT_TRUE(clean) << s.what << ": the faultless run";
    EXPECT_GT(writes, 0) << s.what;
    for (int k = 1; k <= writes; ++k) {
        s.reset();
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto n = std::make_shared<int>(0);
            auto shown = std::make_shared<std::size_t>(0);
            const auto boxes = s.boxes;
            const char* what = s.what;
            xbase::testing::set_write_fault([n, k, shown, boxes, what](const std::string& path, std::uint64_t off,
                                                                       std::size_t len) {
                if (++*n == k) {
                    *shown = boxes();
                    std::fprintf(stderr, "%s: the disk full from %s at %llu, %zu bytes\n", what,
                                 path.substr(path.find_last_of('/') + 1).c_str(), (unsigned long long)off, len);
                }
                return *n >= k;
            });
            bool done = false;
            try {
                done = s.op();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", s.what, e.what());
                ::_exit(5);
            }
            xbase::testing::set_write_fault({});
            if (!done && s.told_right && !s.told_right()) ::_exit(6);
            // A write that failed after the outcome's box (a side file's) leaves the run done; a
            // run may take a write less than the counted one.
            ::_exit(done || (*n >= k && s.boxes() > *shown) ? 0 : 4);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(code, 0) << s.what << ", disk full from write " << k << " of " << writes
                           << (code == 4   ? ": no box after the failed write"
                               : code == 5 ? ": an exception escaped"
                               : code == 6 ? ": the box does not say what the next open leaves"
                                           : "");
    }
    s.reset();
    return writes;
}

}  // namespace testsupport
