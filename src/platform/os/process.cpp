#include "platform/os/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"

namespace os {
namespace {

bool is_executable_file(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void exec_child(const char* path, char* const* argv, int err_fd) {
    ::execv(path, argv);
    const int e = errno;
    ssize_t ignored = ::write(err_fd, &e, sizeof e);
    (void)ignored;
    ::_exit(127);
}

struct ChildEnd {
    int exec_errno = 0;    // why exec failed in the child; 0 when the program ran
    int exit_status = -1;  // its exit code when it exited normally
};

// Reads what the child wrote on its close-on-exec pipe (nothing once exec
// succeeded), closes the pipe and reaps the child.
ChildEnd wait_for_child(pid_t pid, int err_fd) {
    ChildEnd end;
    int child_errno = 0;
    ssize_t n;
    do {
        n = ::read(err_fd, &child_errno, sizeof child_errno);
    } while (n < 0 && errno == EINTR);
    ::close(err_fd);
    int status = 0;
    pid_t w;
    do {
        w = ::waitpid(pid, &status, 0);
    } while (w < 0 && errno == EINTR);
    if (n == sizeof child_errno) end.exec_errno = child_errno;
    if (w == pid && WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
    return end;
}

// The program's path and its arguments as execv takes them; the strings live
// as long as the vector.
class ArgumentVector {
public:
    ArgumentVector(const std::string& path, const std::vector<std::string>& args) {
        owned_.reserve(args.size() + 1);
        owned_.push_back(path);
        owned_.insert(owned_.end(), args.begin(), args.end());
        for (auto& a : owned_) pointers_.push_back(a.data());
        pointers_.push_back(nullptr);
    }
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;
    char* const* data() { return pointers_.data(); }

private:
    std::vector<std::string> owned_;  // the texts
    std::vector<char*> pointers_;     // into owned_, ending in nullptr
};

}  // namespace

std::string find_program(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
        return {};
    }
    const std::string folder = program_folder();
    std::vector<std::string> candidates{name};
    const std::string up = text::upper(name);
    if (up.size() > 4 && up.compare(up.size() - 4, 4, ".EXE") == 0) candidates.push_back(name.substr(0, name.size() - 4));
    for (const auto& c : candidates) {
        if (auto f = find_file(join(folder, c)); f && is_executable_file(*f)) return *f;
    }
    return {};
}

RunResult run(const std::string& path, const std::vector<std::string>& args, bool wait) {
    RunResult r;
    if (!is_executable_file(path)) {
        r.error = "program not found: " + path;
        return r;
    }
    ArgumentVector argv(path, args);

    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
        r.error = std::string("cannot start: ") + std::strerror(errno);
        return r;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        r.error = std::string("cannot start: ") + std::strerror(errno);
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        return r;
    }
    if (pid == 0) {
        ::close(pipefd[0]);
        if (!wait) {
            // A second fork detaches the program, so no zombie is left behind
            // when it ends after we stop waiting for anything.
            ::setsid();
            const pid_t grandchild = ::fork();
            if (grandchild < 0) {
                const int e = errno;
                ssize_t ignored = ::write(pipefd[1], &e, sizeof e);
                (void)ignored;
                ::_exit(127);
            }
            if (grandchild > 0) ::_exit(0);
        }
        exec_child(argv.data()[0], argv.data(), pipefd[1]);
    }
    ::close(pipefd[1]);
    const ChildEnd end = wait_for_child(pid, pipefd[0]);
    if (end.exec_errno != 0) {
        r.error = std::string("cannot start ") + path + ": " + std::strerror(end.exec_errno);
        return r;
    }
    r.started = true;
    if (wait) r.exit_status = end.exit_status;
    return r;
}

std::string replace_process(const std::string& path, const std::vector<std::string>& args) {
    if (!is_executable_file(path)) return "program not found: " + path;
    ArgumentVector argv(path, args);
    ::execv(path.c_str(), argv.data());
    return std::string("cannot start: ") + std::strerror(errno);
}

RunResult run_program(const std::string& name, const std::vector<std::string>& args, bool wait) {
    const std::string path = find_program(name);
    if (path.empty()) {
        RunResult r;
        r.error = "program not found: " + name;
        return r;
    }
    return run(path, args, wait);
}

std::string find_tool(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        // An empty entry would mean the current folder: never looked in.
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = folder + "/" + name;
            if (is_executable_file(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

CaptureResult capture(const std::string& path, const std::vector<std::string>& args) {
    CaptureResult c;
    if (!is_executable_file(path)) {
        c.run.error = "program not found: " + path;
        return c;
    }
    ArgumentVector argv(path, args);
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (null_fd < 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        c.run.error = std::string("cannot start: ") + std::strerror(errno);
        for (int fd : {null_fd, out[0], out[1], err[0], err[1]}) {
            if (fd >= 0) ::close(fd);
        }
        return c;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(null_fd, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(null_fd, STDERR_FILENO);
        exec_child(argv.data()[0], argv.data(), err[1]);
    }
    ::close(null_fd);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        c.run.error = std::string("cannot start: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(err[0]);
        return c;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n > 0) {
            c.output.append(buf, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    const ChildEnd end = wait_for_child(pid, err[0]);
    if (end.exec_errno != 0) {
        c.run.error = std::string("cannot start ") + path + ": " + std::strerror(end.exec_errno);
        c.output.clear();
        return c;
    }
    c.run.started = true;
    c.run.exit_status = end.exit_status;
    return c;
}

}  // namespace os
