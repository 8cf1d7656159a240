#pragma once
// Kills a child process running an operation before each of its file writes
// in turn (the engine's write fault, which the operation journal's writes go
// through too), then settles what the child left as the next open does and
// checks the files: the state before the operation or the state after its
// whole run, never a part of it; a re-run gives the state after; a journal
// left behind was repaired with a note for the user.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/test_ui.h"
#include "platform/text/text.h"
#include "platform/xbase/file_io.h"

namespace testsupport {

// The repair notes: the lines of the boxes shown from box number from on,
// each of which must be the repair's box.
inline std::vector<std::string> repair_notes(const std::vector<dialogs::Box>& shown, std::size_t from) {
    std::vector<std::string> notes;
    for (std::size_t i = from; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].title, "NEDOVRŠENA OPERACIJA");
        for (const std::string& line : shown[i].lines)
            if (!text::trim(line).empty()) notes.push_back(line);
    }
    return notes;
}

// The operation journals (OP-*.JRN) in a folder.
inline int journals_in(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("OP-", 0) == 0 && e.path().extension() == ".JRN") ++n;
    }
    return n;
}

struct KillSweep {
    const char* what;
    std::string folder;                              // where the journals are
    std::function<void()> reset;                     // back to the state before (parent)
    std::function<std::string()> state;              // what the files hold, as text (parent)
    std::function<bool()> op;                        // the operation, in the child; true when done
    std::function<std::vector<std::string>()> repair;  // the next open's repair (parent): its notes
    std::function<bool()> rerun;                     // the operation again, after the repair (parent)
};

// Runs op in a child killed before its k-th write (exit status 9); the
// child's exit status otherwise: 0 when op was done, 3 when not.
inline int run_killed_before_write(int k, const char* what, const std::function<bool()>& op) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto writes = std::make_shared<int>(0);
        xbase::testing::set_write_fault([writes, k](const std::string&, std::uint64_t, std::size_t) {
            if (++*writes == k) ::_exit(9);
            return false;
        });
        bool done = false;
        try {
            done = op();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", what, e.what());
        }
        ::_exit(done ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the operation in a child killed before its k-th write, k = 1, 2, …
// until a child finishes. Returns the number of kills.
inline int sweep_kills(const KillSweep& s) {
    s.reset();
    const std::string before = s.state();
    std::string after;
    int kills = 0;
    for (int k = 1; k < 1000; ++k) {
        s.reset();
        const int code = run_killed_before_write(k, s.what, s.op);
        EXPECT_TRUE(code == 0 || code == 9) << s.what << ", killed before write " << k << ": status " << code;
        if (code == 0) {
            EXPECT_EQ(journals_in(s.folder), 0) << s.what << ": a whole run leaves no journal";
            const std::string whole = s.state();
            if (!after.empty()) {
                EXPECT_EQ(whole, after) << s.what << ": the whole run";
            }
            EXPECT_NE(whole, before) << s.what;
            break;
        }
        ++kills;
        const bool journal_left = journals_in(s.folder) > 0;
        const std::vector<std::string> notes = s.repair();
        std::string told;
        for (const auto& n : notes) told += n + "\n";
        EXPECT_EQ(journals_in(s.folder), 0) << s.what << ", killed before write " << k << ": journal not settled\n"
                                            << told;
        if (journal_left) {
            EXPECT_EQ(notes.size(), 1u) << s.what << ", killed before write " << k << ": the repair note";
        } else {
            EXPECT_TRUE(notes.empty()) << s.what << ", killed before write " << k;
        }
        // What the kill left, repaired: checked against the whole run's state below.
        const std::string left = s.state();
        EXPECT_TRUE(s.rerun()) << s.what << ", killed before write " << k << ": the re-run";
        const std::string rerun = s.state();
        if (k == 1) after = rerun;
        EXPECT_EQ(rerun, after) << s.what << ", killed before write " << k << ": the re-run";
        EXPECT_TRUE(left == before || left == after)
            << s.what << ", killed before write " << k << ":\n" << left << "before:\n" << before << "after:\n" << after;
        if (::testing::Test::HasFailure()) break;
    }
    s.reset();
    return kills;
}

}  // namespace testsupport
