/*
 * Runs command-line PDF tools and turns their output into text that tests can compare. Both
 * readers go through run_capture, which starts a program without a shell and returns its standard
 * output. An empty optional means that the tool failed or could not be started, while pdf_info
 * gives an empty string when only the field is missing.
 */
#include "pdf_tools.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <locale>
#include <sstream>

extern char** environ;

namespace reporttest {

std::optional<std::string> run_capture(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // The pointers in args refer to these copies, so owned must not change or go away before the
    // spawn.
    std::vector<std::string> owned(argv);
    std::vector<char*> args;
    for (auto& a : owned) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (rc == 0) {
        // The parent has closed its own write end by now, otherwise read would never see the end.
        // The output is read before waitpid, because a child blocked on a full pipe would never
        // exit.
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.append(buf, std::size_t(n));
        }
    }
    ::close(fds[0]);
    if (rc != 0) return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

std::optional<std::vector<std::vector<std::string>>> pdf_pages(const std::string& pdf, double pitch) {
    std::vector<std::string> argv = {"pdftotext", "-layout", "-enc", "UTF-8"};
    if (pitch > 0) {
        argv.push_back("-fixed");
        std::ostringstream text;
        // The number keeps its decimal point even when the global locale has a comma.
        text.imbue(std::locale::classic());
        text << pitch;
        argv.push_back(text.str());
    }
    argv.push_back(pdf);
    argv.push_back("-");
    const auto out = run_capture(argv);
    if (!out) return std::nullopt;
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    auto end_line = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        pages.back().push_back(line);
        line.clear();
    };
    for (char c : *out) {
        if (c == '\n') {
            end_line();
        } else if (c == '\f') {
            if (!line.empty()) end_line();
            pages.emplace_back();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) end_line();
    // pdftotext ends every page with a form feed, the last one too.
    if (pages.back().empty()) pages.pop_back();
    for (auto& page : pages) {
        while (!page.empty() && page.back().empty()) page.pop_back();
        while (!page.empty() && page.front().empty()) page.erase(page.begin());
        // Columns are counted from the page's edge; the left margin is no text.
        std::size_t indent = std::string::npos;
        // The smallest indent of the page is cut from every line, so indents of 6 and 9 become 0
        // and 3 and columns stay aligned. Trailing blanks are already gone, so a non-empty line
        // has a character to find.
        for (const auto& l : page) {
            if (!l.empty()) indent = std::min(indent, l.find_first_not_of(' '));
        }
        for (auto& l : page) {
            if (!l.empty()) l.erase(0, indent);
        }
    }
    return pages;
}

std::optional<std::string> pdf_info(const std::string& pdf, const std::string& field) {
    const auto out = run_capture({"pdfinfo", pdf});
    if (!out) return std::nullopt;
    std::istringstream in(*out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            // The search starts behind the colon, so "Pages:   3" gives "3".
            const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return std::string();
}

}  // namespace reporttest
