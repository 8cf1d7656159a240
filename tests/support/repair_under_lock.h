#pragma once
// An operation's repair of what a dead writer left runs under the operation's
// own lock: with the journal of a writer killed half way present and another
// workstation holding that lock, the operation is refused and the journal
// stays; with the lock free, the operation settles the journal, succeeds, and
// shows the repair's note once it let its lock go (another workstation can
// take the lock while the note is on the screen).
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dialogs/test_ui.h"
#include "platform/dialogs/ui.h"
#include "platform/xbase/workarea.h"
#include "support/box_probe.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"

namespace testsupport {

struct RepairUnderLock {
    const char* what;
    std::string folder;                 // where the journals are
    std::function<void()> reset;        // the state before the operation (parent)
    // The operation as the user runs it, its answers given to the Ui; true when done.
    std::function<bool(dialogs::TestUi& ui)> op;
    std::function<bool()> hold;         // another workstation takes the operation's lock (child)
    std::function<bool()> lock_free;    // whether another workstation can take that lock now (child)
    bool past_commit = false;           // the dead writer killed at its last write (else its first) leaving a journal
    // The writer that dies (empty: op), over the same tables.
    std::function<bool(dialogs::TestUi& ui)> dead = {};
    // The operation goes on without the lock (settling nothing), as a build
    // that only reads under it does.
    bool goes_on = false;
};

// Runs op in a child killed before its k-th write, k = 1, 2, …: once that
// left a journal behind, or (past_commit) at the last write that does,
// before the operation ends whole. False when no kill left one.
inline bool leave_dead_writer(const RepairUnderLock& c, dialogs::TestUi& ui) {
    const auto killed_at = [&](int k) {
        c.reset();
        // The journal an earlier kill left goes with the state it was over.
        for (const auto& e : std::filesystem::directory_iterator(c.folder))
            if (e.path().filename().string().rfind("OP-", 0) == 0) std::filesystem::remove(e.path());
        return run_killed_before_write(k, c.what, [&] { return c.dead ? c.dead(ui) : c.op(ui); }) == 9;
    };
    int left = 0;
    for (int k = 1; k < 1000 && killed_at(k); ++k) {
        if (journals_in(c.folder) == 0) continue;
        left = k;
        if (!c.past_commit) return true;
    }
    return left > 0 && killed_at(left) && journals_in(c.folder) > 0;
}

// The check; ui is the test's scripted Ui, which a probe of the lock stands
// in for while the operation runs with the lock free.
inline void check_repair_under_lock(const RepairUnderLock& c, dialogs::TestUi& ui) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(leave_dead_writer(c, ui)) << "no kill left a journal";
    {
        OtherProcess other(c.hold);
        ASSERT_TRUE(other.holding());
        // A Ui of its own: answers the refusal leaves unasked go with it.
        dialogs::TestUi refused;
        dialogs::ScopedUi scoped(refused);
        const bool done = c.op(refused);
        EXPECT_TRUE(c.goes_on || !done) << "done under another workstation's lock";
        EXPECT_EQ(journals_in(c.folder), 1) << "settled under another workstation's lock";
    }
    BoxProbeUi probe("NEDOVRŠENA OPERACIJA", c.lock_free, [](const std::string& m) { ADD_FAILURE() << m; });
    {
        dialogs::ScopedUi scoped(probe);
        EXPECT_TRUE(c.op(probe));
    }
    EXPECT_EQ(journals_in(c.folder), 0);
    ASSERT_EQ(probe.answers().size(), 1u) << "the repair's note";
    EXPECT_TRUE(probe.answers()[0]) << "the note shown while the lock was held";
}

}  // namespace testsupport
