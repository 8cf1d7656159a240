// The handle use() gives: it closes its area at scope exit unless the area was
// handed over, moves but does not copy, reports a failed write from close(),
// leaves alone an area closed by other means, and can restore the selection.
#include <gtest/gtest.h>

#include <type_traits>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

static_assert(!std::is_copy_constructible_v<AreaHandle> && !std::is_copy_assignable_v<AreaHandle>);
static_assert(std::is_nothrow_move_constructible_v<AreaHandle> && std::is_nothrow_move_assignable_v<AreaHandle>);
static_assert(!std::is_convertible_v<AreaHandle, WorkArea*> && !std::is_convertible_v<AreaHandle, bool>);

class AreaHandles : public xbtest::TableTest {
protected:
    void SetUp() override {
        xbtest::TableTest::SetUp();
        create_table(data("H.DBF"), {{"N_", 'N', 5, 0}});
    }
    UseResult open(const char* alias, UseOptions o = {}) {
        UseResult r = use(data("H.DBF"), alias, o);
        EXPECT_TRUE(r) << r.reason;
        return r;
    }
    // The records on disk, read through an area of its own.
    std::uint32_t records() {
        UseResult r = open("COUNT");
        return r ? r.area->reccount() : 0;
    }
};

TEST_F(AreaHandles, ClosesAtScopeExitAndAfterAThrowWritingWhatWasChanged) {
    {
        UseResult r = open("T");
        ASSERT_TRUE(r.area);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("N_", 7);
        EXPECT_EQ(area("T"), r.area.get());
    }
    EXPECT_EQ(area("T"), nullptr);
    EXPECT_EQ(records(), 1u);

    EXPECT_THROW(
        {
            UseResult r = open("T");
            ASSERT_TRUE(r.area->append_blank());
            throw std::runtime_error("routine failed");
        },
        std::runtime_error);
    EXPECT_EQ(area("T"), nullptr);
    EXPECT_EQ(records(), 2u);
}

TEST_F(AreaHandles, AMovedFromHandleIsEmptyAndTheAreaClosesOnceWithItsLastOwner) {
    UseResult r = open("T");
    WorkArea* const opened = r.area.get();
    AreaHandle moved = std::move(r.area);
    EXPECT_FALSE(r.area);
    EXPECT_EQ(r.area.get(), nullptr);
    EXPECT_THROW(*r.area, Error);
    EXPECT_EQ(moved.get(), opened);
    EXPECT_EQ(&*moved, opened);
    EXPECT_EQ(moved->alias(), "T");

    // Assigning over a handle closes what it held.
    UseResult other = open("U");
    moved = std::move(other.area);
    EXPECT_EQ(area("T"), nullptr);
    ASSERT_NE(area("U"), nullptr);
    EXPECT_EQ(moved->alias(), "U");

    moved.reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(area("U"), nullptr);
    r.area.close();  // empty: nothing happens
}

TEST_F(AreaHandles, AKeptAreaStaysOpenUnderItsAliasAfterTheHandle) {
    WorkArea* kept = nullptr;
    {
        UseResult r = open("KEPT");
        kept = &r.area.keep();
        EXPECT_FALSE(r.area);
        EXPECT_THROW(r.area.keep(), Error);
    }
    EXPECT_EQ(area("KEPT"), kept);
    EXPECT_EQ(&current(), kept);
    EXPECT_TRUE(use(data("H.DBF"), "KEPT").status == OpenStatus::AliasInUse);
    close_area("KEPT");
    EXPECT_EQ(area("KEPT"), nullptr);
}

TEST_F(AreaHandles, AnAreaClosedElsewhereIsLeftAloneEvenWhenItsSlotIsUsedAgain) {
    UseResult r = open("FIRST");
    const int slot = r.area->number();
    close_all();
    EXPECT_FALSE(r.area);
    EXPECT_EQ(r.area.get(), nullptr);

    // The same slot, opened again: the old handle must not reach it.
    UseResult again = open("SECOND");
    ASSERT_EQ(again.area->number(), slot);
    EXPECT_FALSE(r.area);
    r.area.close();
    ASSERT_NE(area("SECOND"), nullptr);
    EXPECT_TRUE(again.area);
}

TEST_F(AreaHandles, CloseReportsAFailedWriteAndTheAreaIsGoneAllTheSame) {
    UseOptions o;
    o.mode = OpenMode::Exclusive;
    UseResult r = open("T", o);
    ASSERT_TRUE(r.area->append_blank());
    r.area->put("N_", 3);
    xbase::testing::set_write_fault([](const std::string&, std::uint64_t, std::size_t) { return true; });
    EXPECT_THROW(r.area.close(), Error);
    xbase::testing::set_write_fault({});
    EXPECT_FALSE(r.area);
    EXPECT_EQ(area("T"), nullptr);

    // The destructor drops the same failure instead of throwing.
    {
        UseResult d = open("D", o);
        ASSERT_TRUE(d.area->append_blank());
        xbase::testing::set_write_fault([](const std::string&, std::uint64_t, std::size_t) { return true; });
    }
    xbase::testing::set_write_fault({});
    EXPECT_EQ(area("D"), nullptr);
}

TEST_F(AreaHandles, RestoresTheSelectionOnClosingOnlyWhenAskedTo) {
    UseResult base = open("BASE");
    const int before = selected();
    for (const bool restore : {false, true}) {
        UseOptions o;
        o.restore_selection = restore;
        select(before);
        {
            UseResult r = open("INNER", o);
            const int inner = r.area->number();
            EXPECT_EQ(selected(), inner);
        }
        EXPECT_EQ(selected() == before, restore) << restore;

        // Kept: the selection is left on the kept area.
        select(before);
        int kept = 0;
        {
            UseResult k = open("KEPT", o);
            kept = k.area.keep().number();
        }
        EXPECT_EQ(selected(), kept);
        close_area("KEPT");
    }
    // close() restores it too; a failed open leaves the selection alone.
    UseOptions o;
    o.restore_selection = true;
    select(before);
    UseResult r = open("INNER", o);
    r.area.close();
    EXPECT_EQ(selected(), before);
    EXPECT_EQ(use(data("NONE.DBF"), "NONE", o).status, OpenStatus::NotFound);
    EXPECT_EQ(selected(), before);
}

}  // namespace
