/*
 * Starts the interpreter in a child process with a pipe as its stdout and stderr, reads until end
 * of file, and only then collects the exit status.
 */
#include "support/python.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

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
    // The argument array is built before the fork, so the child only rewires descriptors and calls
    // execv; argv points into argv_s, which must stay unchanged.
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
    // An execv that fails shows as 127; a child killed by a signal gives -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace testsupport
