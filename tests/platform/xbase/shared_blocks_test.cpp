// Sequential reads of a shared open served from blocks: what they cost in
// system calls, and what another program's changes and appends look like to
// a scan that goes on meanwhile (a lock, a go_to or an old block reads the
// file's current record; no record is seen twice or beyond the count), and
// when an unlocked block is read once and when it is read until two reads agree.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <string_view>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dbf_test_support.h"
#include "support/other_process.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/lock_wait.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;
using namespace std::chrono_literals;

constexpr int kRecords = 3000;

class SharedBlocks : public xbtest::TableTest {
protected:
    xbtest::NoIdleBytesByTime no_idle_bytes_by_time_;
    // kRecords records of 141 bytes: N_ = i, T_ = "t<i>".
    void SetUp() override {
        xbtest::TableTest::SetUp();
        create_table(path(), {{"N_", 'N', 7, 0}, {"T_", 'C', 133, 0}});
        WorkArea& a = open("MAKE", OpenMode::Exclusive);
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(a.append_blank());
            a.put("N_", i);
            a.put("T_", Value("t" + std::to_string(i)));
        }
        close_area(a);
    }
    WorkArea& open(const char* alias, OpenMode mode = OpenMode::Shared) {
        UseOptions o;
        o.mode = mode;
        auto r = use(path(), alias, o);
        if (!r) throw Error(path(), r.reason);
        return r.area.keep();
    }
    // Changes N_ of record r to -r under its lock, as another workstation does.
    static void change(WorkArea& w, std::uint32_t r) {
        w.go_to(r);
        ASSERT_TRUE(w.rlock());
        w.put("N_", -double(r));
        w.unlock();
    }
    std::string path() const { return data("B.DBF"); }
    // Sets the table's modification time to now + ahead, ns nanoseconds into
    // its second (its change time becomes now).
    void set_modified(std::chrono::seconds ahead, long ns) const {
        struct timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const struct timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec + ahead.count(), ns}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path().c_str(), times, 0), 0);
    }
    // Whether the table's file system is one where a quiet block is read once.
    bool stamped() const {
        auto f = File::open(path(), File::Access::ReadOnly);
        return f && f->stamped_before_written();
    }
    // Steps a fresh shared scan of a to record 255: records 256 .. 511 are the
    // next block (36 KB).
    static void scan_to_255(WorkArea& a) {
        a.table().set_read_block_age(std::chrono::hours(1));
        for (a.go_top(); a.recno() < 255; a.skip()) ASSERT_EQ(a.num("N_"), double(a.recno()));
        ASSERT_EQ(a.num("N_"), 255);
    }
};

TEST_F(SharedBlocks, ForwardWalksReadTheTableInBlocks) {
    struct Case {
        const char* walk;
        std::function<std::uint64_t(WorkArea&)> run;  // records visited
    };
    const std::vector<Case> cases = {
        {"skip through", [](WorkArea& a) {
             std::uint64_t n = 0;
             double sum = 0;
             for (a.go_top(); !a.eof(); a.skip(), ++n) sum += a.num("N_");
             EXPECT_EQ(sum, double(kRecords) * (kRecords + 1) / 2);
             return n;
         }},
        {"sum", [](WorkArea& a) {
             EXPECT_EQ(a.sum({"N_"})[0], double(kRecords) * (kRecords + 1) / 2);
             return std::uint64_t(kRecords);
         }},
        {"copy to", [this](WorkArea& a) { return copy_to(a, data("COPY.DBF"), {}, Scope::all()); }},
        {"index build", [this](WorkArea& a) {
             a.create_index(data("B_T"), "T_");
             EXPECT_TRUE(a.seek(Value("t2999")));
             EXPECT_EQ(a.recno(), 2999u);
             a.clear_indexes();
             return a.count();  // in record order, reading no record
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        WorkArea& a = open("A");
        // So that a slow machine cannot make a block old midway (a read more each time).
        a.table().set_read_block_age(std::chrono::hours(1));
        const auto before = xbase::testing::system_calls().reads;
        EXPECT_EQ(c.run(a), std::uint64_t(kRecords));
        const auto reads = xbase::testing::system_calls().reads - before;
        // Blocks of 64 KB hold 464 of these records.
        EXPECT_LE(double(reads) / kRecords, 0.05) << reads << " reads";
        close_area(a);
    }
}

TEST_F(SharedBlocks, AnUnlockedBlockIsReadOnceOnlyWhenNoWriteCanBeUnderWay) {
    struct Case {
        const char* what;
        std::chrono::seconds ahead;  // of the file's modification time
        long ns;
        std::function<void(WorkArea& other)> hold;  // what another program holds meanwhile
        bool once;
    };
    const auto none = [](WorkArea&) {};
    const std::vector<Case> cases = {
        {"times an hour old", -std::chrono::hours(1), 123456789, none, true},
        {"times newer than the margin", std::chrono::seconds(10), 123456789, none, false},
        {"times of whole seconds", -std::chrono::hours(1), 0, none, false},
        {"a record lock in the block", -std::chrono::hours(1), 123456789,
         [](WorkArea& o) {
             o.go_to(300);
             ASSERT_TRUE(o.rlock());
         },
         false},
        {"a record lock in the block after it", -std::chrono::hours(1), 123456789,
         [](WorkArea& o) {
             o.go_to(600);
             ASSERT_TRUE(o.rlock());
         },
         true},
        {"the file lock", -std::chrono::hours(1), 123456789, [](WorkArea& o) { ASSERT_TRUE(o.flock()); }, false},
    };
    const bool local = stamped();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkArea& other = open("OTHER");
        c.hold(other);
        set_modified(c.ahead, c.ns);
        WorkArea& a = open("A");
        scan_to_255(a);
        const auto before = xbase::testing::system_calls().reads;
        a.skip();
        EXPECT_EQ(a.num("N_"), 256);
        EXPECT_EQ(xbase::testing::system_calls().reads - before, c.once && local ? 1u : 2u);
        for (a.skip(); a.recno() <= 511; a.skip()) ASSERT_EQ(a.num("N_"), double(a.recno()));
        close_area(a);
        close_area(other);
    }
}

TEST_F(SharedBlocks, AWriteBetweenTheReadAndTheSecondLookReadsTheBlockAgain) {
    set_modified(-std::chrono::hours(1), 123456789);
    WorkArea& a = open("A");
    scan_to_255(a);
    // Right after the block's first read, another program writes N_ of record 300.
    const std::uint64_t header = 32 + 2 * 32 + 1;
    bool done = false;
    xbase::testing::set_after_read([&](const std::string& p, std::uint64_t off, std::size_t) {
        if (done || p != path() || off != header + 255 * 141) return;
        done = true;
        const int fd = ::open(path().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::pwrite(fd, "   -300", 7, off_t(header + 299 * 141 + 1)), 7);
        ::close(fd);
    });
    const auto before = xbase::testing::system_calls().reads;
    a.skip();
    EXPECT_EQ(a.num("N_"), 256);
    xbase::testing::set_after_read({});
    ASSERT_TRUE(done);
    // The first read, one that differs from it, one that agrees.
    EXPECT_EQ(xbase::testing::system_calls().reads - before, 3u);
    for (a.skip(); a.recno() < 300; a.skip()) ASSERT_EQ(a.num("N_"), double(a.recno()));
    EXPECT_EQ(a.num("N_"), -300);
}

TEST_F(SharedBlocks, AnotherProgramsChangesAndAppendsDuringAScan) {
    // The other workstation, waiting for its turn.
    xbtest::Child child([this](xbtest::Child& c) {
        WorkArea& w = open("OTHER");
        c.signal_parent();
        c.wait_parent();
        for (std::uint32_t r : {1001u, 1002u, 1005u, 1008u, 1500u, 2999u}) change(w, r);
        for (int k = 1; k <= 5; ++k) {
            if (!w.append_blank()) return 1;
            w.put("N_", kRecords + k);
        }
        w.unlock();
        c.signal_parent();
        c.wait_parent();
        return 0;
    });
    ASSERT_TRUE(child.wait_child());
    WorkArea& a = open("READER");
    // A block that never gets old: what the scan sees fresh is the rule's doing.
    a.table().set_read_block_age(std::chrono::hours(1));
    std::vector<std::uint32_t> seen;
    for (a.go_top(); !a.eof() && a.recno() < 1000; a.skip()) {
        seen.push_back(a.recno());
        ASSERT_EQ(a.num("N_"), double(a.recno()));
    }
    ASSERT_EQ(a.recno(), 1000u);
    ASSERT_EQ(a.num("N_"), 1000);  // the block now holds the records ahead
    child.release_child();
    ASSERT_TRUE(child.wait_child());

    const std::vector<std::uint32_t> changed = {1001, 1002, 1005, 1008, 1500, 2999};
    const auto current = [&](std::uint32_t r) {
        return std::find(changed.begin(), changed.end(), r) != changed.end() ? -double(r) : double(r);
    };
    for (; !a.eof(); a.skip()) {
        const std::uint32_t r = a.recno();
        seen.push_back(r);
        const double n = a.num("N_");
        if (r <= 1005) {
            // A plain step may still show the record as its block, read before the change, held it.
            EXPECT_TRUE(n == current(r) || n == double(r)) << r;
        } else {
            // After the lock every block is read after the changes.
            EXPECT_EQ(n, current(r)) << r;
        }
        if (r == 1005) {
            // A lock reads the record from the file.
            ASSERT_TRUE(a.rlock());
            EXPECT_EQ(a.num("N_"), -1005);
            a.unlock();
        }
        if (r == 1008) {
            a.go_to(r);
            EXPECT_EQ(a.num("N_"), -1008);
        }
    }
    std::vector<std::uint32_t> want(kRecords + 5);
    for (std::uint32_t i = 0; i < want.size(); ++i) want[i] = i + 1;
    EXPECT_EQ(seen, want);  // every record once, the appended ones too, and none beyond
    EXPECT_EQ(a.reccount(), std::uint32_t(kRecords + 5));
    a.go_to(kRecords + 5);
    EXPECT_EQ(a.num("N_"), kRecords + 5);
    child.release_child();
    EXPECT_EQ(child.join(), 0);
}

TEST_F(SharedBlocks, AnOldBlockAndAStepBackReadTheFile) {
    WorkArea& reader = open("READER");
    WorkArea& writer = open("WRITER");  // an area of its own counts as another program
    reader.table().set_read_block_age(std::chrono::hours(1));
    reader.go_top();
    for (int i = 1; i < 10; ++i) reader.skip();
    ASSERT_EQ(reader.num("N_"), 10);
    change(writer, 9);
    // A step back is no run: record 9 comes from the file, though a block holds it.
    reader.skip(-1);
    EXPECT_EQ(reader.num("N_"), -9);

    for (int i = 0; i < 10; ++i) reader.skip();
    ASSERT_EQ(reader.num("N_"), 19);
    change(writer, 20);
    reader.table().set_read_block_age(1ms);
    std::this_thread::sleep_for(20ms);
    // The block that holds record 20 is older than the age now.
    reader.skip();
    EXPECT_EQ(reader.recno(), 20u);
    EXPECT_EQ(reader.num("N_"), -20);
}

}  // namespace

// A record another workstation of ours holds for long (a form open for
// editing) costs a read of its block no wait, in any open: its idle byte says
// it is not being written. Another program's lock over a block is waited for
// once in this process (a writer would have let go by then), not again by any
// open while it stays, and again once it went and came back.
TEST_F(SharedBlocks, ALongHeldLockCostsNoWaitOrOneWaitInTheWholeProcess) {
    WorkArea& other = open("OTHER");
    other.go_to(300);
    ASSERT_TRUE(other.rlock());
    const auto locks_to_read_256 = [&](const char* alias) {
        WorkArea& a = open(alias);
        scan_to_255(a);
        const auto before = xbase::testing::system_calls().locks;
        a.skip();
        EXPECT_EQ(a.num("N_"), 256);
        const auto n = xbase::testing::system_calls().locks - before;
        close_area(a);
        return n;
    };
    EXPECT_LE(locks_to_read_256("A"), 5u);
    EXPECT_LE(locks_to_read_256("B"), 5u);
    other.unlock();
    // A program with classic POSIX locks (they conflict with ours even in one process).
    const int fd = ::open(path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto classic = [fd](short type) {
        struct flock fl{};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(kLockBase + 300);
        fl.l_len = 1;
        ASSERT_EQ(::fcntl(fd, F_SETLK, &fl), 0);
    };
    classic(F_WRLCK);
    EXPECT_GT(locks_to_read_256("C"), 10u) << "waited, testing the lock again and again";
    EXPECT_LE(locks_to_read_256("D"), 5u);
    classic(F_UNLCK);
    EXPECT_LE(locks_to_read_256("E"), 5u);
    classic(F_WRLCK);
    EXPECT_GT(locks_to_read_256("F"), 10u);
    ::close(fd);
}

// A reader held up right after it read a block (preempted) must not take
// the block as young: its age counts from before the read.
TEST_F(SharedBlocks, AReaderHeldUpAfterItsReadServesNoOldRecord) {
    WorkArea& reader = open("READER");
    WorkArea& writer = open("WRITER");
    reader.go_top();
    ASSERT_EQ(reader.num("N_"), 1);
    // The next step reads records 2 and 3, twice (a small block): after the
    // second read record 3 changes and the reader stalls for 20 ms.
    const std::uint64_t header = 32 + 2 * 32 + 1;
    int reads = 0;
    bool inside = false;
    xbase::testing::set_after_read([&](const std::string& p, std::uint64_t off, std::size_t n) {
        if (inside || p != path() || off != header + 141 || n != 2 * 141 || ++reads != 2) return;
        inside = true;
        change(writer, 3);
        std::this_thread::sleep_for(20ms);
        inside = false;
    });
    reader.skip();
    EXPECT_EQ(reader.num("N_"), 2);
    xbase::testing::set_after_read({});
    ASSERT_EQ(reads, 2);
    reader.skip();
    EXPECT_EQ(reader.num("N_"), -3);
}

// A record just appended or locked holds its lock without its idle byte at
// first (it is not being written): this process's other opens read it at
// once, another program waits for it as for a write, and it gets its byte
// when the windows are about to wait for the user, or some milliseconds on
// whatever its holder does. Its unlock leaves no byte behind.
TEST_F(SharedBlocks, AJustAppendedRecordGetsItsIdleByteLaterAndIsReadHereWithoutAWait) {
    WorkArea& w = open("W");
    ASSERT_TRUE(w.append_blank());
    const std::uint32_t r = kRecords + 1;
    const int probe = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    const auto idle_held = [&](std::uint32_t rec) { return !range_is_free(probe, kIdleBase + rec, 1, LockKind::Exclusive); };
    // Reads record rec (N_ = rec, or 0 when it was just appended).
    const auto locks_to_read = [&](const char* alias, std::uint32_t rec) {
        WorkArea& a = open(alias);
        const auto before = xbase::testing::system_calls().locks;
        a.go_to(rec);
        EXPECT_EQ(a.num("N_"), rec > kRecords ? 0 : double(rec));
        const auto n = xbase::testing::system_calls().locks - before;
        close_area(a);
        return n;
    };
    EXPECT_FALSE(idle_held(r));
    EXPECT_LE(locks_to_read("A", r), 5u);
    // Another program (a child forked here knows nothing of this process's records).
    EXPECT_EQ(testsupport::run_in_child([&] { ::_exit(locks_to_read("CHILD", r) > 10 ? 0 : 1); }), 0)
        << "the other program waited for the record, testing its lock again and again";
    EXPECT_FALSE(idle_held(r));
    settle_idle_marks();
    EXPECT_TRUE(idle_held(r));
    EXPECT_EQ(testsupport::run_in_child([&] { ::_exit(locks_to_read("CHILD", r) <= 5 ? 0 : 1); }), 0);

    // The next append lets the record before go with its byte; the new one
    // gets its own a moment later without a call of its holder.
    ASSERT_TRUE(w.append_blank());
    EXPECT_FALSE(idle_held(r + 1));
    EXPECT_TRUE(range_is_free(probe, kIdleBase + r, 1, LockKind::Exclusive)) << "the record before let go";
    xbase::testing::set_fresh_idle(Table::kFreshIdle);
    const auto given = std::chrono::steady_clock::now() + 10s;
    while (!idle_held(r + 1) && std::chrono::steady_clock::now() < given) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(idle_held(r + 1));
    w.unlock();
    EXPECT_TRUE(range_is_free(probe, kIdleBase + r + 1, 1, LockKind::Exclusive));
    EXPECT_TRUE(range_is_free(probe, kLockBase + r + 1, 1, LockKind::Exclusive));
    // A record lock the same way, written and let go before its byte came.
    xbase::testing::set_fresh_idle(std::chrono::hours(1));
    w.go_to(7);
    ASSERT_TRUE(w.rlock());
    EXPECT_FALSE(idle_held(7));
    EXPECT_LE(locks_to_read("B", 7), 5u);
    w.put("N_", 0);
    w.unlock();
    EXPECT_TRUE(range_is_free(probe, kIdleBase + 7, 1, LockKind::Exclusive));
    ::close(probe);
}

// The write of a record just appended is a write like any other to this
// process's readers: one that starts during it waits for it to end and
// reads the whole new record, not half of it.
TEST_F(SharedBlocks, TheWriteOfAJustAppendedRecordIsWaitedForHere) {
    WorkArea& w = open("W");
    ASSERT_TRUE(w.append_blank());
    const std::uint32_t r = kRecords + 1;
    w.put("N_", 7);
    w.put("T_", Value(std::string(133, 'x')));
    WorkArea& a = open("A");
    std::atomic<bool> in_write{false};
    bool held = false;
    const std::string table = path();
    xbase::testing::set_write_hold([&](const std::string& p, std::uint64_t, std::size_t n) {
        xbase::testing::WriteHold h;
        if (p != table || n != 141 || held) return h;
        held = true;
        h.first = 70;
        h.between = [&] {
            in_write = true;
            std::this_thread::sleep_for(30ms);
        };
        return h;
    });
    std::thread writer([&] { w.unlock(); });
    while (!in_write) std::this_thread::yield();
    a.go_to(r);
    const double n = a.num("N_");
    const std::string t = a.str("T_");
    writer.join();
    xbase::testing::set_write_hold({});
    EXPECT_TRUE(held);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(t, std::string(133, 'x'));
}
