// What seeks, skips and appends cost in system calls (counted by the file
// layer): an exclusive open makes no lock calls and reads no index header; a
// shared one reads the index's change counter without a lock and its record,
// and still sees another program's change at the next operation.
#include <gtest/gtest.h>

#include <cstdio>

#include "dbf_test_support.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

constexpr int kRecords = 3000;

std::string key_of(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%08d", (i * 7919) % kRecords);
    return buf;
}

class CallCounts : public xbtest::TableTest {
protected:
    xbtest::NoIdleBytesByTime no_idle_bytes_by_time_;
    void SetUp() override {
        xbtest::TableTest::SetUp();
        create_table(data("C.DBF"), {{"KEY_", 'C', 9, 0}, {"QTY_", 'N', 6, 0}});
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        WorkArea& a = use(data("C.DBF"), "C", o).area.keep();
        for (int i = 0; i < kRecords; ++i) {
            ASSERT_TRUE(a.append_blank());
            a.put("KEY_", Value(key_of(i)));
            a.put("QTY_", i);
        }
        a.create_index(data("C_K"), "KEY_");
        close_all();
    }
    WorkArea& open(OpenMode mode, const char* alias = "C", bool with_index = true) {
        UseOptions o;
        o.mode = mode;
        if (with_index) o.indexes = {data("C_K")};
        return use(data("C.DBF"), alias, o).area.keep();
    }
    static xbase::testing::SystemCalls since(const xbase::testing::SystemCalls& before) {
        const auto now = xbase::testing::system_calls();
        return {now.reads - before.reads, now.writes - before.writes, now.locks - before.locks};
    }
    // Seeks of every key, then a skip through the whole index; checks the order.
    static void seeks_and_skip(WorkArea& a, int seeks) {
        for (int i = 0; i < seeks; ++i) {
            ASSERT_TRUE(a.seek(Value(key_of(i)))) << key_of(i);
            ASSERT_EQ(a.num("QTY_"), i);
        }
        int n = 0;
        std::string last;
        for (a.go_top(); !a.eof(); a.skip()) {
            const std::string k = a.str("KEY_");
            ASSERT_LE(last, k);
            last = k;
            ++n;
        }
        ASSERT_EQ(n, kRecords);
    }
};

TEST_F(CallCounts, ExclusiveSeeksAndSkipsMakeNoLockCallsAndReadNoIndexHeader) {
    WorkArea& a = open(OpenMode::Exclusive);
    seeks_and_skip(a, 500);  // the index pages into the cache
    const auto before = xbase::testing::system_calls();
    seeks_and_skip(a, 500);
    const auto cost = since(before);
    EXPECT_EQ(cost.locks, 0u);
    EXPECT_EQ(cost.writes, 0u);
    // Only records are read (one per seek at most; the skip's run of
    // records comes through the read-ahead in index order, one per step at most).
    EXPECT_LE(cost.reads, std::uint64_t(500 + kRecords));
}

TEST_F(CallCounts, SharedMovesReadTheChangeCounterWithoutALockAndSeeChanges) {
    WorkArea& a = open(OpenMode::Shared);
    seeks_and_skip(a, 500);
    auto before = xbase::testing::system_calls();
    seeks_and_skip(a, 500);
    auto cost = since(before);
    // No lock is taken: a record read from the file costs one lock test,
    // between its two reads.
    EXPECT_LE(cost.locks, std::uint64_t(500 + kRecords + 1));
    EXPECT_EQ(cost.writes, 0u);
    // One read of the index's counter and two of the record per seek or step
    // (an unlocked record is read until two reads agree).
    EXPECT_LE(cost.reads, std::uint64_t(3 * (500 + kRecords + 1)));

    // A record under our own lock cannot be changed by another: read once
    // (after the index's counter), where an unlocked one is read twice.
    a.go_to(7);
    ASSERT_TRUE(a.rlock());
    before = xbase::testing::system_calls();
    a.go_to(7);
    EXPECT_EQ(a.num("QTY_"), 6);
    EXPECT_EQ(since(before).reads, 2u);
    a.unlock();
    before = xbase::testing::system_calls();
    a.go_to(8);
    EXPECT_EQ(a.num("QTY_"), 7);
    EXPECT_EQ(since(before).reads, 3u);

    // Another program (an area of its own counts as one) changes a key: our
    // next seek sees it, and takes the lock then, to read what changed.
    WorkArea& other = open(OpenMode::Shared, "OTHER");
    other.go_to(5);
    ASSERT_TRUE(other.rlock());
    other.put("KEY_", Value("A-FIRST"));
    other.unlock();
    select("C");
    before = xbase::testing::system_calls();
    ASSERT_TRUE(a.seek(Value("A-FIRST")));
    EXPECT_EQ(a.recno(), 5u);
    EXPECT_GT(since(before).locks, 0u);
    a.go_top();
    EXPECT_EQ(a.recno(), 5u);
}

TEST_F(CallCounts, SharedAppendWithoutAnIndex) {
    WorkArea& a = open(OpenMode::Shared, "C", false);
    ASSERT_TRUE(a.append_blank());  // the first append also looks at the file's size
    a.put("QTY_", 1);
    const auto before = xbase::testing::system_calls();
    ASSERT_TRUE(a.append_blank());
    const auto append = since(before);
    // The append lock and the new record's, one write of the record before
    // (its values) with the new one, and one call that releases the append
    // lock with the lock of the record before. Neither record holds an idle
    // byte meanwhile: each was just appended. The count is read and raised
    // in the mapped header, without a system call.
    EXPECT_EQ(append.locks, 3u);
    EXPECT_EQ(append.writes, 1u);
    EXPECT_EQ(append.reads, 0u);
    EXPECT_EQ(a.reccount(), std::uint32_t(kRecords + 2));
    EXPECT_TRUE(a.is_locked(kRecords + 2));
    EXPECT_FALSE(a.is_locked(kRecords + 1));
    a.put("QTY_", 2);
    a.put("KEY_", Value("LAST"));
    close_all();
    // Both records as they were written, and the table whole.
    WorkArea& b = open(OpenMode::Exclusive, "B");
    EXPECT_EQ(b.reccount(), std::uint32_t(kRecords + 2));
    b.go_to(kRecords + 1);
    EXPECT_EQ(b.num("QTY_"), 1);
    EXPECT_EQ(b.str("KEY_"), std::string(9, ' '));
    b.go_to(kRecords + 2);
    EXPECT_EQ(b.num("QTY_"), 2);
    EXPECT_EQ(b.str("KEY_"), "LAST     ");
}

TEST_F(CallCounts, SharedAppendWithAnIndex) {
    WorkArea& a = open(OpenMode::Shared);
    // The first append also looks at the file's size and counts the index's
    // first change; the second is the one every further append is.
    for (int round = 0; round < 2; ++round) {
        auto before = xbase::testing::system_calls();
        ASSERT_TRUE(a.append_blank());
        // The append lock and the new record's, and the call that releases
        // the append lock (the new record's idle byte comes later); the
        // index's change is counted in this writer's slot without a lock.
        const auto append = since(before);
        a.put("KEY_", Value("NEW" + std::to_string(round)));
        a.put("QTY_", 100 + round);
        before = xbase::testing::system_calls();
        a.unlock();
        // The index lock taken and let go around the new key, and the
        // record's unlock (no idle byte to let go for the write); the change
        // is counted down in the slot without a lock.
        const auto done = since(before);
        if (round == 1) {
            EXPECT_EQ(append.locks, 3u);
            EXPECT_EQ(done.locks, 3u);
        }
        EXPECT_FALSE(a.is_locked(kRecords + 1 + std::uint32_t(round)));
    }
    // Another open finds both new keys through the index.
    WorkArea& other = open(OpenMode::Shared, "OTHER");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(other.seek(Value("NEW" + std::to_string(round))));
        EXPECT_EQ(other.num("QTY_"), 100 + round);
    }
    EXPECT_EQ(other.index(1).verify(), std::uint64_t(kRecords + 2));
}

}  // namespace
