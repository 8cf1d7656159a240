// Opens and locks between processes (forked children) and between two work
// areas of one process, which conflict like two programs.
#include <gtest/gtest.h>

#include "dbf_test_support.h"
#include "three_records_fixture.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;
using namespace std::chrono_literals;

using Locks = xbtest::ThreeRecordsTest;

TEST_F(Locks, ExclusiveAndSharedOpensBetweenProcesses) {
    {
        // The child keeps its shared open from its signal until the release, so the parent's
        // checks between wait_child and release_child run against a live holder.
        xbtest::Child child([&](xbtest::Child& c) {
            if (!open("C", OpenMode::Shared)) return 1;
            c.signal_parent();
            c.wait_parent();
            return 0;
        });
        ASSERT_TRUE(child.wait_child());
        EXPECT_EQ(open("X", OpenMode::Exclusive).status, OpenStatus::InUse);
        auto shared = open("S", OpenMode::Shared);
        EXPECT_TRUE(shared) << shared.reason;
        close_area("S");
        child.release_child();
        EXPECT_EQ(child.join(), 0);
    }
    EXPECT_TRUE(open("X", OpenMode::Exclusive));
    close_area("X");
    {
        xbtest::Child child([&](xbtest::Child& c) {
            if (!open("C", OpenMode::Exclusive)) return 1;
            c.signal_parent();
            c.wait_parent();
            return 0;
        });
        ASSERT_TRUE(child.wait_child());
        EXPECT_EQ(open("S", OpenMode::Shared).status, OpenStatus::InUse);
        // Asking for read-only access does not help against an exclusive open.
        UseOptions ro;
        ro.read_only = true;
        EXPECT_EQ(use(path_, "R", ro).status, OpenStatus::InUse);
        child.release_child();
        EXPECT_EQ(child.join(), 0);
    }
    EXPECT_TRUE(open("S", OpenMode::Shared));
}

TEST_F(Locks, RecordAndFileLocksBetweenProcesses) {
    xbtest::Child child([&](xbtest::Child& c) {
        // Each failed step has its own result and returns before the next signal, so the parent's
        // wait_child comes back false instead of letting checks run against a lock nobody holds.
        WorkArea* a = open("C", OpenMode::Shared).area;
        if (!a) return 1;
        a->go_to(2);
        if (!a->rlock()) return 2;
        a->put("N_", 20);
        // Committed before the signal, since the parent goes on to read the 20 once it hears it.
        a->commit();
        c.signal_parent();
        c.wait_parent();
        a->unlock();
        if (!a->flock()) return 3;
        c.signal_parent();
        c.wait_parent();
        return 0;
    });
    // Opened after the fork, so the child has no copy of this descriptor or of the locks that go
    // with it.
    WorkArea& a = *open("P", OpenMode::Shared).area;
    a.table().set_lock_wait(50ms);
    ASSERT_TRUE(child.wait_child());
    a.go_to(2);
    EXPECT_EQ(a.num("N_"), 20);  // written by the child, seen on the move
    EXPECT_FALSE(a.rlock());
    EXPECT_THROW(a.put("N_", 5), Error);  // a replace needs the lock
    // One record locked by the other process is enough to refuse the file lock.
    EXPECT_FALSE(a.flock());
    a.go_to(3);
    EXPECT_TRUE(a.rlock());
    a.put("N_", 30);
    // Must come before release_child: the child then asks for the file lock, which our lock on
    // record 3 would refuse.
    a.unlock();
    child.release_child();
    ASSERT_TRUE(child.wait_child());
    // The child holds the file lock now.
    a.go_to(1);
    EXPECT_FALSE(a.rlock());
    EXPECT_FALSE(a.append_blank());
    EXPECT_EQ(a.reccount(), 3u);
    child.release_child();
    EXPECT_EQ(child.join(), 0);
    // The child's locks went with it.
    EXPECT_TRUE(a.rlock());
    EXPECT_TRUE(a.append_blank());
    EXPECT_EQ(a.recno(), 4u);
    // The lock on the appended record 4 is our own and does not stand in the way of the file lock.
    EXPECT_TRUE(a.flock());
    EXPECT_TRUE(a.append_blank());  // an append under our own file lock
    a.unlock();
    a.go_to(3);
    EXPECT_EQ(a.num("N_"), 30);
}

// Classic POSIX locks would not pass here: they belong to the process, so both areas would be
// granted record 1, and closing B would drop A's lock as well.
TEST_F(Locks, TwoWorkAreasOfOneProcessConflictLikeTwoPrograms) {
    auto x = open("X", OpenMode::Exclusive);
    ASSERT_TRUE(x);
    EXPECT_EQ(open("Y", OpenMode::Shared).status, OpenStatus::InUse);
    close_area("X");
    WorkArea& a = *open("A", OpenMode::Shared).area;
    WorkArea& b = *open("B", OpenMode::Shared).area;
    a.go_to(1);
    b.go_to(1);
    ASSERT_TRUE(a.rlock());
    EXPECT_FALSE(b.rlock());
    EXPECT_EQ(open("Z", OpenMode::Exclusive).status, OpenStatus::InUse);
    // Closing one area keeps the other's locks.
    close_area(b);
    // B is gone, so a new area has to ask; its refusal shows that A still holds record 1.
    WorkArea& c = *open("C", OpenMode::Shared).area;
    c.go_to(1);
    EXPECT_FALSE(c.rlock());
    a.unlock();
    EXPECT_TRUE(c.rlock());
}

}  // namespace
