// Locks of another xBase program (a second process using plain system calls):
// its whole-file flock and our opens refuse each other, and its file or
// record locks (classic POSIX locks) refuse our appends at once without adding
// a record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "dbf_test_support.h"
#include "three_records_fixture.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/lock_wait.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;
using namespace std::chrono_literals;

class ForeignLocks : public xbtest::ThreeRecordsTest {
protected:
    xbtest::NoIdleBytesByTime no_idle_bytes_by_time_;
    // Another program's open: the file with a flock of that kind; false when refused.
    bool foreign_flock(int how) {
        const int fd = ::open(path_.c_str(), O_RDWR);
        return fd >= 0 && ::flock(fd, how | LOCK_NB) == 0;
    }
    // Another program's byte-range lock (classic POSIX lock, as such programs take).
    bool foreign_range(std::uint64_t off, std::uint64_t len) {
        const int fd = ::open(path_.c_str(), O_RDWR);
        struct flock fl{};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(off);
        fl.l_len = off_t(len);
        return fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0;
    }
};

TEST_F(ForeignLocks, WholeFileFlocksAndOurOpensRefuseEachOther) {
    {
        // Their shared open: ours may be shared, not exclusive.
        xbtest::Child child([&](xbtest::Child& c) {
            if (!foreign_flock(LOCK_SH)) return 1;
            c.signal_parent();
            c.wait_parent();
            return 0;
        });
        ASSERT_TRUE(child.wait_child());
        EXPECT_EQ(open("X", OpenMode::Exclusive).status, OpenStatus::InUse);
        EXPECT_TRUE(open("S", OpenMode::Shared));
        close_area("S");
        child.release_child();
        EXPECT_EQ(child.join(), 0);
    }
    {
        // Their exclusive open: no open of ours.
        xbtest::Child child([&](xbtest::Child& c) {
            if (!foreign_flock(LOCK_EX)) return 1;
            c.signal_parent();
            c.wait_parent();
            return 0;
        });
        ASSERT_TRUE(child.wait_child());
        EXPECT_EQ(open("X", OpenMode::Exclusive).status, OpenStatus::InUse);
        EXPECT_EQ(open("S", OpenMode::Shared).status, OpenStatus::InUse);
        child.release_child();
        EXPECT_EQ(child.join(), 0);
    }
    // Ours held: theirs are refused as far as the modes conflict.
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
        SCOPED_TRACE(mode == OpenMode::Shared ? "shared" : "exclusive");
        ASSERT_TRUE(open("OURS", mode));
        xbtest::Child child([&](xbtest::Child&) {
            const bool sh = foreign_flock(LOCK_SH), ex = foreign_flock(LOCK_EX);
            return (sh ? 2 : 0) + (ex ? 1 : 0);
        });
        EXPECT_EQ(child.join(), mode == OpenMode::Shared ? 2 : 0);
        close_area("OURS");
    }
}

TEST_F(ForeignLocks, TheirFileOrRecordLockRefusesOurAppendAtOnce) {
    struct Case {
        const char* what;
        std::function<bool()> hold;  // in the other process
    };
    const Case cases[] = {
        {"their file lock past the append byte", [&] { return foreign_range(kLockBase + 1, kLockBase - 1); }},
        {"their file lock with the append byte", [&] { return foreign_range(kLockBase, kLockBase); }},
        {"their lock of the record an append would add", [&] { return foreign_range(kLockBase + 4, 1); }},
        {"the file lock of another process of ours", [&] { return open("O", OpenMode::Shared).area->flock(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xbtest::Child child([&](xbtest::Child& ch) {
            if (!c.hold()) return 1;
            ch.signal_parent();
            ch.wait_parent();
            return 0;
        });
        ASSERT_TRUE(child.wait_child());
        WorkArea& a = *open("S", OpenMode::Shared).area;
        // Refused without waiting for a lock that stays: a wait would try it every few milliseconds.
        a.table().set_lock_wait(1000ms);
        const auto before = xbase::testing::system_calls().locks;
        EXPECT_FALSE(a.append_blank());
        EXPECT_LE(xbase::testing::system_calls().locks - before, 4u);
        EXPECT_EQ(a.reccount(), 3u);
        close_area(a);
        child.release_child();
        EXPECT_EQ(child.join(), 0);
    }
    // Another append under way is waited for.
    {
        xbtest::Child child([&](xbtest::Child& ch) {
            if (!foreign_range(kLockBase, 1)) return 1;
            ch.signal_parent();
            ch.wait_parent();
            return 0;
        });
        ASSERT_TRUE(child.wait_child());
        WorkArea& a = *open("S", OpenMode::Shared).area;
        a.table().set_lock_wait(30ms);
        const auto before = xbase::testing::system_calls().locks;
        EXPECT_FALSE(a.append_blank());
        EXPECT_GT(xbase::testing::system_calls().locks - before, 4u);
        close_area(a);
        child.release_child();
        EXPECT_EQ(child.join(), 0);
    }
    // Once they let go the append goes through, and the new record is ours.
    WorkArea& a = *open("S", OpenMode::Shared).area;
    ASSERT_TRUE(a.append_blank());
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_TRUE(a.is_locked(4));
}

TEST(NetworkFileSystems, AreToldByTheirMagic) {
    // NFS, SMB, CIFS, SMB2 take no flock; local ones (ext4, tmpfs, btrfs, xfs) do.
    for (long m : {0x6969L, 0x517BL, long(0xFF534D42UL), long(0xFE534D42UL)}) EXPECT_TRUE(is_network_file_system_magic(m)) << m;
    for (long m : {0xEF53L, 0x01021994L, long(0x9123683EUL), 0x58465342L}) EXPECT_FALSE(is_network_file_system_magic(m)) << m;
}


// Another program appending the first record of a table, or appending while it
// holds record 1, holds the append byte and record 1's lock: the kernel tells
// the two as one range starting at the append byte. That is an append under
// way, not a file lock: ours waits for it and goes through once it ends.
TEST_F(ForeignLocks, TheirAppendByteWithRecordOnesLockIsWaitedFor) {
    for (const short cmd : {short(F_SETLK), short(F_OFD_SETLK)}) {
        SCOPED_TRACE(cmd == F_SETLK ? "classic locks" : "open-file-description locks");
        const std::string released = path_ + ".released";
        std::remove(released.c_str());
        xbtest::Child child([&](xbtest::Child& c) {
            const int fd = ::open(path_.c_str(), O_RDWR);
            if (fd < 0) return 1;
            for (const std::uint64_t off : {kLockBase, kLockBase + 1}) {
                struct flock fl{};
                fl.l_type = F_WRLCK;
                fl.l_whence = SEEK_SET;
                fl.l_start = off_t(off);
                fl.l_len = 1;
                if (::fcntl(fd, cmd, &fl) != 0) return 2;
            }
            c.signal_parent();
            std::this_thread::sleep_for(300ms);
            testsupport::spit(released, "");
            ::close(fd);
            return 0;
        });
        ASSERT_TRUE(child.wait_child());
        WorkArea& a = *open("S", OpenMode::Shared).area;
        a.table().set_lock_wait(5000ms);
        const std::uint32_t before = a.reccount();
        ASSERT_TRUE(a.append_blank());
        EXPECT_TRUE(std::filesystem::exists(released)) << "went through before they let go";
        EXPECT_EQ(a.recno(), before + 1);
        close_area(a);
        EXPECT_EQ(child.join(), 0);
    }
}

}  // namespace
