// A writer killed between its table write and its index write while other
// writers keep the index open: a process that opens the index afterwards
// never seeks in it before it is repaired.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;
using Clock = std::chrono::steady_clock;

const Structure kLayout = {{"ID_", 'N', 6, 0}, {"NAME_", 'C', 10, 0}};
constexpr int kRecords = 20;
constexpr int kLost = 999;  // the dying writer's record

class DeadWriters : public xbtest::TableTest {
protected:
    void SetUp() override {
        xbtest::TableTest::SetUp();
        create_table(table(), kLayout);
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        WorkArea& a = use(table(), "T", o).area.keep();
        a.create_index(index(), "ID_");
        for (int id = 1; id <= kRecords; ++id) {
            ASSERT_TRUE(a.append_blank());
            a.put("ID_", id);
        }
        close_all();
    }

    std::string table() const { return data("T.DBF"); }
    std::string index() const { return data("T_ID.NTX"); }

    WorkArea& open(const char* alias = "T") {
        UseOptions o;
        o.indexes = {index()};
        UseResult r = use(table(), alias, o);
        if (!r) throw Error(table(), r.reason);
        return r.area.keep();
    }

    // A writer that appends record kLost and dies after its table write,
    // before its first index write.
    void kill_a_writer_mid_append() {
        xbtest::Child dying([&](xbtest::Child&) {
            WorkArea& a = open();
            if (!a.append_blank()) return 4;
            a.put("ID_", kLost);
            xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
                if (path.size() > 4 && path.compare(path.size() - 4, 4, ".NTX") == 0) ::_exit(9);
                return false;
            });
            a.commit();
            return 1;
        });
        ASSERT_EQ(dying.join(), 9);
    }

    // Seeks every record's key; the index holds each record once.
    static void expect_whole(WorkArea& a, const std::string& what) {
        a.set_order(1);
        for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
            a.go_to(r);
            const double id = a.num("ID_");
            EXPECT_TRUE(a.seek(Value(id))) << what << ": record " << r << " (" << id << ") not found";
        }
        EXPECT_EQ(a.index(1).verify(), a.reccount()) << what;
    }
};

// Reports the seek's result to the parent through its exit status.
int seek_status(WorkArea& a, int id) {
    a.set_order(1);
    return a.seek(Value(double(id))) ? 0 : 2;
}

TEST_F(DeadWriters, AFreshOpenRepairsTheIndexWhileAnotherWriterKeepsItOpen) {
    xbtest::Child alive([&](xbtest::Child& self) {
        WorkArea& a = open();
        self.signal_parent();
        self.wait_parent();
        // It goes over to the repaired file at its next seek.
        return seek_status(a, kLost);
    });
    ASSERT_TRUE(alive.wait_child());
    kill_a_writer_mid_append();
    WorkArea& a = open();
    expect_whole(a, "fresh open");
    alive.release_child();
    EXPECT_EQ(alive.join(), 0) << "the writer that stayed open misses the record";
    // And a writer of the repaired file is counted as any other.
    close_all();
    WorkArea& b = open();
    expect_whole(b, "after the others closed");
}

// Another writer's change in flight (a record appended and its values not
// yet written, as an open form leaves it) does not keep the repair away: a
// fresh open repairs at once, and the other's change goes on in the repaired
// file, where its record's blank key from the rebuild gives way to its own.
TEST_F(DeadWriters, AFreshOpenRepairsBesideAnotherWritersChangeInFlight) {
    xbtest::Child busy([&](xbtest::Child& self) {
        WorkArea& a = open();
        if (!a.append_blank()) return 4;  // its own change in flight until the commit
        self.signal_parent();
        self.wait_parent();
        a.put("ID_", 500);
        a.commit();
        a.unlock();
        self.signal_parent();
        self.wait_parent();
        return seek_status(a, kLost) + seek_status(a, 500);
    });
    ASSERT_TRUE(busy.wait_child());
    kill_a_writer_mid_append();
    WorkArea& a = open();
    EXPECT_EQ(a.reccount(), std::uint32_t(kRecords + 2));
    a.set_order(1);
    EXPECT_TRUE(a.seek(Value(double(kLost)))) << "repaired beside the change in flight";
    busy.release_child();
    ASSERT_TRUE(busy.wait_child());
    expect_whole(a, "after the other's change");
    busy.release_child();
    EXPECT_EQ(busy.join(), 0);
}

// Beyond the 64 slots a writer counts in the total, where a writer that is
// gone cannot be told from one alive: such a count never keeps a repair
// away, and once nobody has the index open it has the index rebuilt.
TEST_F(DeadWriters, AWriterBeyondTheSlotsGoneWithItsChangeInFlightDoesNotKeepTheRepairAway) {
    std::vector<NtxIndex> writers;
    for (int i = 0; i < 65; ++i) writers.push_back(NtxIndex::open(index(), kLayout, true));
    writers[64].begin_change();  // without a slot
    writers[64].close();
    writers[3].begin_change();  // in its slot
    writers[3].close();
    NtxIndex fresh = NtxIndex::open(index(), kLayout, true);
    ASSERT_TRUE(fresh.left_half_changed());
    std::vector<std::string> records;
    for (int id = 1; id <= kRecords; ++id) {
        char r[32];
        std::snprintf(r, sizeof r, " %6d%-10s", id, "");
        records.push_back(r);
    }
    std::size_t next = 0;
    EXPECT_TRUE(fresh.repair(
        kLayout, [] {},
        [&](std::uint32_t& recno, const char*& record) {
            if (next == records.size()) return false;
            recno = std::uint32_t(next + 1);
            record = records[next++].data();
            return true;
        },
        std::chrono::milliseconds(500)));
    EXPECT_FALSE(fresh.left_half_changed());
    bool found = false;
    EXPECT_EQ(fresh.seek(fresh.key().evaluate(records[4].data()), found), 5u);
    EXPECT_TRUE(found);
    EXPECT_EQ(writers[10].verify(), std::uint64_t(kRecords));  // gone over to the repaired file
    writers.clear();
    fresh.close();
    EXPECT_TRUE(NtxIndex::open(index(), kLayout, true).needs_rebuild());
}

TEST_F(DeadWriters, AChangeBegunAfterTheFileWasReplacedIsCountedInTheNewFile) {
    NtxIndex writer = NtxIndex::open(index(), kLayout, true);
    // Rebuilt meanwhile (as a repair elsewhere does); that builder stays open as a live writer.
    NtxIndex builder =
        NtxIndex::build(index(), "ID_", false, kLayout, [](std::uint32_t&, const char*&) { return false; });
    writer.begin_change();
    writer.close();  // gone with its change in flight
    NtxIndex fresh = NtxIndex::open(index(), kLayout, true);
    EXPECT_TRUE(fresh.left_half_changed());
}

TEST_F(DeadWriters, AChangeBegunWhileARepairIsUnderWayWaitsForItAndIsCountedInTheRepairedFile) {
    NtxIndex writer = NtxIndex::open(index(), kLayout, true);
    kill_a_writer_mid_append();
    xbtest::Child repairer([&](xbtest::Child& self) {
        NtxIndex ix = NtxIndex::open(index(), kLayout, true);
        if (!ix.left_half_changed()) return 3;
        // Paused after it has read the counts and before its file goes in.
        const bool done = ix.repair(
            kLayout,
            [&] {
                self.signal_parent();
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            },
            [](std::uint32_t&, const char*&) { return false; }, std::chrono::seconds(5));
        return done ? 0 : 4;
    });
    ASSERT_TRUE(repairer.wait_child());
    const auto start = Clock::now();
    writer.begin_change();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200)) << "the change began beside the repair";
    EXPECT_EQ(repairer.join(), 0);
    writer.close();  // gone with its change in flight
    NtxIndex fresh = NtxIndex::open(index(), kLayout, true);
    EXPECT_TRUE(fresh.needs_rebuild()) << "the repaired file lacks the change's count";
}

TEST_F(DeadWriters, ChangesCountedInTheWritersOwnSlotsAreAllSeenAndCountedDown) {
    NtxIndex a = NtxIndex::open(index(), kLayout, true);
    NtxIndex b = NtxIndex::open(index(), kLayout, true);
    a.begin_change();
    b.begin_change();
    b.begin_change();
    b.end_change();
    a.end_change();
    // One of b's is still in flight when b goes.
    b.close();
    NtxIndex c = NtxIndex::open(index(), kLayout, true);
    EXPECT_TRUE(c.left_half_changed());
    a.close();
    c.close();
    // Alone, the left count has the file rebuilt; after that nothing is in flight.
    NtxIndex alone = NtxIndex::open(index(), kLayout, true);
    EXPECT_TRUE(alone.needs_rebuild());
}

}  // namespace
