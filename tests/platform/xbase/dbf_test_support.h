#pragma once
// Helpers of the table tests: a throw-away folder with the work areas closed
// after each test, the independent Python readers, and child processes for
// the lock tests.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/field.h"
#include "platform/xbase/table.h"
#include "support/folders_fixture.h"
#include "support/python.h"

namespace xbtest {

// A test with throw-away folders that closes every work area and resets the
// engine's process-wide switches after it.
class TableTest : public testsupport::FoldersTest {
protected:
    void TearDown() override;
    std::string data(const std::string& name) const { return data_dir_ + "/" + name; }
};

// While it lives, the records a test locks or appends get their idle bytes
// only from the test (or settle_idle_marks), never from the passing of
// time: a byte taken in the middle of a counted stretch would add a lock
// call to it.
struct NoIdleBytesByTime {
    NoIdleBytesByTime() { xbase::testing::set_fresh_idle(std::chrono::hours(1)); }
    ~NoIdleBytesByTime() { xbase::testing::set_fresh_idle(xbase::Table::kFreshIdle); }
    NoIdleBytesByTime(const NoIdleBytesByTime&) = delete;
    NoIdleBytesByTime& operator=(const NoIdleBytesByTime&) = delete;
};

using testsupport::PyResult;
using testsupport::run_python;

// A forked child process that runs body and exits with its result (0 = good).
// The child must not touch tables the parent has open (descriptors are shared
// across fork, and with them their locks).
class Child {
public:
    explicit Child(std::function<int(Child&)> body);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // In the child: tell the parent a step is done / wait for the parent's go.
    void signal_parent();
    void wait_parent();
    // In the parent: wait for the child's signal (false on timeout or child exit) / let it go on.
    bool wait_child(int timeout_ms = 10000);
    void release_child();
    // In the parent: the child's exit status (waits for it).
    int join();

private:
    pid_t pid_ = -1;
    int to_child_[2] = {-1, -1};
    int to_parent_[2] = {-1, -1};
    int status_ = -1;
    bool joined_ = false;
};

// The layout with every field type that the round-trip tests use.
xbase::Structure all_types();

}  // namespace xbtest
