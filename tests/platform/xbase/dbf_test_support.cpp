#include "dbf_test_support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/xbase/file_io.h"
#include "platform/xbase/workarea.h"

namespace xbtest {

void TableTest::TearDown() {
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

PyResult run_python(const std::string& script, const std::vector<std::string>& args) {
    PyResult r;
    const char* python = "/usr/bin/python3";
    if (::access(python, X_OK) != 0) {
        r.output = "python3 is not installed (Debian python3, python3-dbfread, python3-dbf)";
        return r;
    }
    int out[2];
    if (::pipe(out) != 0) return r;
    std::vector<std::string> argv_s{"python3", "-c", script};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(python, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.output.append(buf, std::size_t(n));
    }
    ::close(out[0]);
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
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
        } catch (...) {
            rc = 99;
        }
        ::_exit(rc);  // no destructors: the parent's open tables share our descriptors
    }
    ::close(to_child_[0]);
    ::close(to_parent_[1]);
}

Child::~Child() {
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
