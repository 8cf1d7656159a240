// The tables of one operation opened together: all or none, the failing one
// named, nothing left open after a failure, the caller's selection kept, the
// modes and index files as asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <type_traits>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

// Writes four one-field tables, opens groups of them with open_set and checks the SetResult that
// comes back: a set holding the tables in the order asked, or an empty set with a status and the
// position and name of the table that failed. SetUp leaves D.DBF open as CALLER and selected, and
// the tests compare the selection with that area once a set has opened, failed or closed. A set
// closes its tables by close() or when it goes out of scope. Write faults and child processes
// supply the failed writes and the writers that die halfway. The set can be moved but not copied,
// so its open tables have one owner.
static_assert(!std::is_copy_constructible_v<TableSet> && std::is_nothrow_move_constructible_v<TableSet>);

class TableSets : public xbtest::TableTest {
protected:
    void SetUp() override {
        xbtest::TableTest::SetUp();
        // The records go in as 30, 10, 20, so record order and key order begin at different
        // places: record 1 holds 30, while an index on BRJ0_ begins with 10, which is record 2.
        for (const char* f : {"A.DBF", "B.DBF", "C.DBF", "D.DBF"}) {
            create_table(data(f), {{"BRJ0_", 'C', 8, 0}});
            UseResult r = use(data(f), "FILL", {});
            ASSERT_TRUE(r);
            for (const char* n : {"30", "10", "20"}) {
                ASSERT_TRUE(r.area->append_blank());
                r.area->put("BRJ0_", Value(n));
            }
            r.area->close();
        }
        // The caller stands in an area of its own.
        caller_ = use(data("D.DBF"), "CALLER", {}).area.keep().number();
        select(caller_);
    }
    // With an empty name a failure is reported under the bare file name, such as NONE.DBF; a name
    // given here is reported instead.
    TableSpec wanted(const char* file, const char* alias, OpenMode mode = OpenMode::Shared,
                   std::vector<IndexSpec> indexes = {}, std::string name = {}) {
        return {data(file), alias, mode, std::move(indexes), std::move(name)};
    }
    // Nothing of the set is open: its aliases are free and the caller is selected.
    void expect_nothing_left() {
        // A table left open would still answer to its alias. Only these three aliases are looked
        // up, so a test that opens a set under another one has to add it here.
        for (const char* alias : {"SA", "SB", "SC"}) EXPECT_EQ(area(alias), nullptr) << alias;
        EXPECT_EQ(selected(), caller_);
    }
    int caller_ = 0;
};

TEST_F(TableSets, OpensEveryTableInOrderWithItsIndexesAndClosesThemKeepingTheCallersSelection) {
    std::vector<std::string> aliases;
    {
        // The block ends before the last check, so it is the destruction of r that closes the
        // three tables.
        SetResult r = open_set({wanted("A.DBF", "SA", OpenMode::Exclusive, {{data("A_N.NTX"), "BRJ0_"}}),
                                wanted("B.DBF", "SB"), wanted("C.DBF", "SC", OpenMode::Exclusive)});
        ASSERT_TRUE(r) << r.reason;
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(selected(), caller_) << "opening selects nothing";
        ASSERT_EQ(r.set.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) aliases.push_back(r.set[i].alias());
        EXPECT_EQ(aliases, (std::vector<std::string>{"SA", "SB", "SC"}));
        EXPECT_FALSE(r.set[0].shared());
        EXPECT_TRUE(r.set[1].shared());
        // The index missing and the table exclusive: built, controlling, on the first key.
        EXPECT_TRUE(std::filesystem::exists(data("A_N.NTX")));
        EXPECT_EQ(r.set[0].order(), 1);
        // The field is 8 wide, so the text comes back padded with six blanks. Standing on 10
        // rather than on record 1's 30 shows that the new index is in control.
        EXPECT_EQ(r.set[0].str("BRJ0_"), "10      ");
        EXPECT_EQ(r.set[1].recno(), 1u) << "record order on the first record";
        EXPECT_THROW((void)r.set[3], Error);
        // Leaves a table of the set selected when the set goes away, so the check after the block
        // proves that closing brings back the caller's area and not merely that nobody touched it.
        select(r.set[2].number());
    }
    expect_nothing_left();
}

TEST_F(TableSets, TheFirstTableThatCannotBeOpenedIsNamedAndTheOthersAreClosedAgain) {
    UseOptions ex;
    ex.mode = OpenMode::Exclusive;
    // Holds C.DBF exclusively through all the cases, so the first one fails only at its third
    // table, with SA and SB already open and in need of closing.
    UseResult held = use(data("C.DBF"), "HELD", ex);
    ASSERT_TRUE(held);
    // use() selects the area it opens, so the caller's area is selected again before the cases
    // compare against it.
    select(caller_);
    // failed counts from zero within specs, and name is the caption if the spec has one, otherwise
    // the file name.
    struct Case {
        const char* what;
        std::vector<TableSpec> specs;
        OpenStatus status;
        std::size_t failed;
        const char* name;
    };
    // In the second case C.DBF is busy as well, but it comes after the missing file: NotFound at
    // position 1 shows that the first failure is the one reported. In the last case the failure
    // belongs to B.DBF, the second to ask for SA.
    const Case cases[] = {
        {"busy, named by its caption", {wanted("A.DBF", "SA"), wanted("B.DBF", "SB"), wanted("C.DBF", "SC", OpenMode::Shared, {}, "Trebovanja")},
         OpenStatus::InUse, 2, "Trebovanja"},
        {"missing, named by its file", {wanted("B.DBF", "SB", OpenMode::Exclusive), wanted("NONE.DBF", "SA"), wanted("C.DBF", "SC")},
         OpenStatus::NotFound, 1, "NONE.DBF"},
        {"exclusive while the caller has it open", {wanted("B.DBF", "SB"), wanted("D.DBF", "SA", OpenMode::Exclusive)},
         OpenStatus::InUse, 1, "D.DBF"},
        {"an alias twice", {wanted("A.DBF", "SA"), wanted("B.DBF", "SA")}, OpenStatus::AliasInUse, 1, "B.DBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetResult r = open_set(c.specs);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.status, c.status);
        // Has to stop the test when empty, because the next line dereferences it.
        ASSERT_TRUE(r.failed);
        EXPECT_EQ(*r.failed, c.failed);
        EXPECT_EQ(r.name, c.name);
        EXPECT_TRUE(r.set.empty());
        expect_nothing_left();
    }
    // Free again, the same set opens.
    held.area.close();
    select(caller_);
    SetResult r = open_set(cases[0].specs);
    EXPECT_TRUE(r) << r.reason;
}

TEST_F(TableSets, AnExclusiveTableKeepsOthersOutAndASharedOneLetsThemIn) {
    SetResult r = open_set({wanted("B.DBF", "SB", OpenMode::Exclusive), wanted("C.DBF", "SC")});
    ASSERT_TRUE(r);
    // The second open comes from the same process and is refused all the same.
    EXPECT_EQ(use(data("B.DBF"), "OTHER", {}).status, OpenStatus::InUse);
    UseResult shared = use(data("C.DBF"), "OTHER", {});
    EXPECT_TRUE(shared);
    // The alias OTHER is used again below, so this open must end first or the later one would fail
    // on the alias instead of testing the file.
    shared.area.close();
    r.set.close();
    EXPECT_TRUE(r.set.empty());
    EXPECT_EQ(selected(), caller_);
    UseResult after = use(data("B.DBF"), "OTHER", {OpenMode::Exclusive, false, {}});
    EXPECT_TRUE(after) << "closed with the set";
}

TEST_F(TableSets, AMissingIndexOfASharedTableThrowsWithNothingLeftOpen) {
    // An exclusive open builds a missing index, a shared one throws. A.DBF, first in the list, is
    // already open by then, so the exception has to close it on the way out.
    EXPECT_THROW((void)open_set({wanted("A.DBF", "SA"), wanted("B.DBF", "SB", OpenMode::Shared, {{data("B_N.NTX"), "BRJ0_"}})}),
                 Error);
    expect_nothing_left();
    EXPECT_FALSE(std::filesystem::exists(data("B_N.NTX")));
}

TEST_F(TableSets, CloseReportsAFailedWriteAndClosesEveryTableAllTheSame) {
    SetResult r = open_set({wanted("A.DBF", "SA", OpenMode::Exclusive), wanted("B.DBF", "SB", OpenMode::Exclusive)});
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.set[0].append_blank());  // buffered: written when the table closes
    r.set[0].put("BRJ0_", Value("new"));
    // Returning true makes the write fail. Only paths containing A.DBF are hit, so B.DBF can still
    // be written and closed normally.
    xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
        return path.find("A.DBF") != std::string::npos;
    });
    // The failing table is the first of the set, so finding SB free afterwards shows that close()
    // went on past the error before throwing.
    EXPECT_THROW(r.set.close(), Error);
    xbase::testing::set_write_fault({});
    expect_nothing_left();
}

// A writer killed between its table write and its index write leaves the
// index with a change in flight: the set's open rebuilds it (nobody else has
// it open) or repairs it (another process keeps it open) as the work area's
// open does, and a save through the set goes through.
TEST_F(TableSets, AnIndexADeadWriterLeftHalfChangedIsRebuiltByTheSetsOpen) {
    // Each pass has its own index file, so the second starts from a newly built index. The table
    // carries over: the first pass leaves four records, 30, 10, 20 and 07, and the second ends
    // with five.
    for (const bool kept_open : {false, true}) {
        SCOPED_TRACE(kept_open ? "another process keeps it open" : "nobody else has it open");
        const std::string index = data(kept_open ? "A_K.NTX" : "A_N.NTX");
        {
            // The exclusive open builds the missing index, and the end of the block closes both
            // files so that the child processes can open them.
            SetResult made = open_set({wanted("A.DBF", "SA", OpenMode::Exclusive, {{index, "BRJ0_"}})});
            ASSERT_TRUE(made) << made.reason;
        }
        const auto open_a = [&] {
            UseOptions o;
            o.indexes = {index};
            return use(data("A.DBF"), "W", o);
        };
        std::unique_ptr<xbtest::Child> keeper;
        if (kept_open) {
            // The child signals once table and index are open, then waits, so it holds both while
            // the writer dies and while the set opens. If its open fails it returns without
            // signalling.
            keeper = std::make_unique<xbtest::Child>([&](xbtest::Child& c) {
                UseResult r = open_a();
                if (!r) return 1;
                c.signal_parent();
                c.wait_parent();
                return 0;
            });
            ASSERT_TRUE(keeper->wait_child());
        }
        // The exit code tells how far the child got: 4 for a failed open or append, 1 if commit()
        // came back without touching an index, 9 from the fault below.
        xbtest::Child dying([&](xbtest::Child&) {
            UseResult r = open_a();
            if (!r || !r.area->append_blank()) return 4;
            r.area->put("BRJ0_", Value("05"));
            // Table writes pass through, and the first write to an .NTX path ends the process.
            // _exit runs no destructors, so nothing is tidied up. The size test keeps the compare
            // position in range.
            xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
                if (path.size() > 4 && path.compare(path.size() - 4, 4, ".NTX") == 0) ::_exit(9);
                return false;
            });
            r.area->commit();
            return 1;
        });
        ASSERT_EQ(dying.join(), 9);
        {
            SetResult r = open_set({wanted("B.DBF", "SB"), wanted("A.DBF", "SA", OpenMode::Shared, {{index, "BRJ0_"}})});
            ASSERT_TRUE(r) << r.reason;
            WorkArea& a = r.set[1];
            ASSERT_TRUE(a.seek(Value("05"))) << "the dead writer's record is in the index";
            // The table is shared, so its record is locked around the change. The seeks after the
            // unlock must find the record under 07 and no longer under 05.
            ASSERT_TRUE(a.rlock());
            a.put("BRJ0_", Value("07"));
            a.unlock();
            EXPECT_TRUE(a.seek(Value("07")));
            EXPECT_FALSE(a.seek(Value("05")));
            // The number of entries must equal the number of records, so neither the repair nor
            // the key change lost or doubled one.
            EXPECT_EQ(a.index(1).verify(), a.reccount());
        }
        if (keeper) {
            keeper->release_child();
            EXPECT_EQ(keeper->join(), 0);
        }
        expect_nothing_left();
    }
}

}  // namespace
