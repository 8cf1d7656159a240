#pragma once
// Another process holding a table, a record or a file while a test runs: the
// engine's locks must work between processes, not only between work areas.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace testsupport {

// Runs fn in a child process (another program, or a writer that dies: fn
// ends it with _exit) and waits for it: its exit status, -1 when it did not exit.
inline int run_in_child(const std::function<void()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        fn();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs hold() in a child process, which keeps what it opened or locked until
// the holder ends; hold() returns false when it could not take the hold.
class OtherProcess {
public:
    explicit OtherProcess(const std::function<bool()>& hold) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            char ok = '0';
            try {
                ok = hold() ? '1' : '0';
            } catch (const std::exception& e) {
                std::fprintf(stderr, "other process: %s\n", e.what());
            }
            if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
            char c;
            [[maybe_unused]] const auto n = ::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = '0';
        if (::read(ready[0], &ok, 1) == 1) holding_ = ok == '1';
        ::close(ready[0]);
    }
    ~OtherProcess() { end(); }
    // Lets the child end and waits for it.
    void end() {
        if (release_ >= 0) {
            [[maybe_unused]] const auto n = ::write(release_, "x", 1);
            ::close(release_);
            release_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            if (status != 0) std::fprintf(stderr, "other process status %d\n", status);
        }
        pid_ = -1;
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;    // the child
    int release_ = -1;  // written to end the child's hold
    bool holding_ = false;
};

}  // namespace testsupport
