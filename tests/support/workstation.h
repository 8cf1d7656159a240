#pragma once
// A second workstation in a child process: it runs its own part of a flow (its
// own tables, locks and scripted Ui) while the test runs the first one, and the
// two meet at points: the child reaches one and waits there until the test lets
// it go on. The child is forked, so the test must have no table open then (the
// child would share the open files and their locks).
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>

namespace testsupport {

class Workstation {
public:
    // body runs in the child; true is its success (exit status 0).
    explicit Workstation(const std::function<bool(Workstation&)>& body) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            to_test_ = up[1];
            from_test_ = down[0];
            bool ok = false;
            try {
                ok = body(*this);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "workstation: %s\n", e.what());
            }
            std::fflush(nullptr);
            ::_exit(ok ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        from_child_ = up[0];
        to_child_ = down[1];
    }
    ~Workstation() { join(); }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // ---- In the child ----
    // Tells the test that the next point is reached, then waits for its go.
    void reached() {
        [[maybe_unused]] const auto w = ::write(to_test_, "r", 1);
        char c;
        [[maybe_unused]] const auto r = ::read(from_test_, &c, 1);
    }

    // ---- In the test ----
    // Waits until the child reaches its next point; false when it ended or the
    // time ran out first.
    bool wait_point(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        pollfd p{from_child_, POLLIN, 0};
        if (::poll(&p, 1, int(timeout.count())) != 1) return false;
        char c;
        return ::read(from_child_, &c, 1) == 1;
    }
    // Lets the child go on from the point it waits at.
    void go() { [[maybe_unused]] const auto w = ::write(to_child_, "g", 1); }
    // Lets the child run to its end and waits for it; true when its body succeeded.
    bool join() {
        if (pid_ <= 0) return ok_;
        if (to_child_ >= 0) ::close(to_child_);  // a child waiting at a point goes on
        if (from_child_ >= 0) ::close(from_child_);
        to_child_ = from_child_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return ok_;
    }

private:
    pid_t pid_ = -1;
    int to_test_ = -1, from_test_ = -1;    // the child's ends
    int from_child_ = -1, to_child_ = -1;  // the test's ends
    bool ok_ = false;                      // the child's result once joined
};

}  // namespace testsupport
