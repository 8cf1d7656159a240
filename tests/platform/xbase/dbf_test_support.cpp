/*
 * Drives two-process tests over a pair of pipes, one for each direction. Each step of the
 * handshake is a single byte: signal_parent pairs with wait_child, and release_child with
 * wait_parent. A wait_parent without its partner blocks until the parent's end closes, while
 * wait_child gives up after its timeout. The table clean-up after a test and the shared layout
 * stand apart from this.
 */
#include "dbf_test_support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/xbase/file_io.h"
#include "platform/xbase/workarea.h"

namespace xbtest {

void TableTest::TearDown() {
    // Cleared before close_all, so a fault the test set is no longer in force while the areas
    // close.
    xbase::testing::set_write_fault({});
    try {
        xbase::close_all();
    } catch (...) {
    }
    xbase::set_deleted_hidden(false);
    xbase::set_softseek(false);
    xbase::select(1);
    testsupport::FoldersTest::TearDown();
}

Child::Child(std::function<int(Child&)> body) {
    if (::pipe(to_child_) != 0 || ::pipe(to_parent_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(to_child_[1]);
        ::close(to_parent_[0]);
        int rc = 1;
        try {
            rc = body(*this);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child process: %s\n", e.what());
            rc = 99;
        } catch (...) {
            rc = 99;
        }
        ::_exit(rc);  // no destructors: the parent's open tables share our descriptors
    }
    ::close(to_child_[0]);
    ::close(to_parent_[1]);
}

Child::~Child() {
    // A test that leaves early on a failed ASSERT may have a child still blocked in wait_parent;
    // joining it without the kill would hang.
    if (pid_ > 0 && !joined_) {
        ::kill(pid_, SIGKILL);
        join();
    }
    for (int fd : {to_child_[1], to_parent_[0]})
        if (fd >= 0) ::close(fd);
}

void Child::signal_parent() {
    const char c = 1;
    ssize_t n = ::write(to_parent_[1], &c, 1);
    (void)n;
}

void Child::wait_parent() {
    char c;
    ssize_t n = ::read(to_child_[0], &c, 1);
    (void)n;
}

bool Child::wait_child(int timeout_ms) {
    pollfd p{to_parent_[0], POLLIN, 0};
    // The child's exit also wakes poll, as the last write end closes; the read then returns 0 and
    // the result is false.
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char c;
    return ::read(to_parent_[0], &c, 1) == 1;
}

void Child::release_child() {
    const char c = 1;
    ssize_t n = ::write(to_child_[1], &c, 1);
    (void)n;
}

int Child::join() {
    if (!joined_) {
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        // Death by a signal gives 128, whichever signal it was.
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
        joined_ = true;
    }
    return status_;
}

xbase::Structure all_types() {
    return {{"NAME_", 'C', 20, 0}, {"QTY_", 'N', 10, 3}, {"COUNT_", 'N', 5, 0}, {"DAT0_", 'D', 8, 0},
            {"OK_", 'L', 1, 0},    {"NOTE_", 'M', 10, 0}};
}

}  // namespace xbtest
