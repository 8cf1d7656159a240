// The order's edit transaction: the work copy, the write-back by item identity
// with another process at work on the same tables, and the header totals.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "orders/item_lines.h"
#include "orders/work_table.h"
#include "platform/xbase/file_io.h"
#include "platform/text/text.h"

namespace {

using formtest::FormTest;
using formtest::OtherProcess;

TEST_F(FormTest, WorkCopyHoldsExactlyTheOrdersRowsInNumberOrder) {
    ASSERT_TRUE(orders::D_ODLEPI());
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    xbase::WorkArea* w = xbase::area("oRADNA");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->reccount(), 2u);
    EXPECT_EQ(w->recno(), 1u);
    EXPECT_EQ(text::trim(w->str("LINK_")), "L-1");
    EXPECT_DOUBLE_EQ(w->num("KOLI_"), 2);
    w->skip();
    EXPECT_EQ(text::trim(w->str("LINK_")), "L-2");
    EXPECT_EQ(xbase::area("oRACUNI"), nullptr);
}

TEST_F(FormTest, AnOrderWithoutItemsGetsOneNewLineThatIsWrittenBack) {
    open_list("C01-0003");
    ASSERT_TRUE(orders::D_ODLEPI());
    xbase::WorkArea* w = xbase::area("oRADNA");
    ASSERT_EQ(w->reccount(), 1u);
    EXPECT_EQ(w->str("ROBS_"), "00000");
    EXPECT_EQ(text::trim(w->str("ROBN_")), "* C01-0003 ARTIKAL 1 *");
    EXPECT_EQ(w->str("UUID_").substr(0, 3), "U-3");
    const std::string link = w->str("LINK_");
    EXPECT_EQ(text::trim(link).size(), 36u);
    ASSERT_TRUE(orders::D_ZALEPI());
    EXPECT_EQ(xbase::area("oRADNA"), nullptr);
    const auto rows = items_on_disk();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].link, link);
    EXPECT_EQ(text::trim(rows[3].number), "C01-0003");
}

TEST_F(FormTest, RoundTripWritesOurRowsAndLeavesAnotherProcesssChangeAlone) {
    ASSERT_TRUE(orders::D_ODLEPI());
    {
        // Another workstation changes a row of another order meanwhile.
        OtherProcess other([&] {
            auto r = xbase::use(data("CT_01.DBF"), "other", {});
            if (!r || !r.area->locate([](xbase::WorkArea& a) { return a.str("LINK_").rfind("L-9", 0) == 0; }))
                return false;
            if (!r.area->rlock()) return false;
            r.area->put("KOLI_", 44.0);
            r.area->unlock();
            xbase::close_area(*r.area);
            return true;
        });
        ASSERT_TRUE(other.holding());
    }
    xbase::WorkArea& w = *xbase::area("oRADNA");
    w.go_top();
    w.put("KOLI_", 3.0);
    w.append_blank();  // a row without an identity gets one at the write-back
    w.put("BRJ0_", "C01-0001");
    w.put("ROBS_", "00099");
    w.put("KOLI_", 7.0);
    ASSERT_TRUE(orders::D_ZALEPI());
    EXPECT_TRUE(ui_.boxes_of(dialogs::BoxKind::Error).empty());
    const auto rows = items_on_disk();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(rows[0].qty, 44);  // the other process's change stays
    EXPECT_DOUBLE_EQ(rows[1].qty, 3);
    EXPECT_DOUBLE_EQ(rows[2].qty, 1);
    EXPECT_EQ(rows[3].code, "00099");
    EXPECT_EQ(text::trim(rows[3].link).size(), 36u);
}

TEST_F(FormTest, ALockedRowKeepsItsEditsInTheWorkTableUntilItCanBeWritten) {
    ASSERT_TRUE(orders::D_ODLEPI());
    xbase::WorkArea& w = *xbase::area("oRADNA");
    w.go_top();
    w.put("KOLI_", 5.0);
    w.skip();
    w.put("KOLI_", 6.0);
    {
        OtherProcess other([&] { return hold_row("CT_01.DBF", "L-2"); });
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(orders::D_ZALEPI());
        const auto boxes = ui_.boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "STOP");
        EXPECT_EQ(boxes[0].lines,
                  (std::vector<std::string>{"S T O P", "Upis Liste artikala u dokument nije uspeo",
                                            "Nije uspešno upisano artikala = 1", "Morate ponovo korigovati Listu artikala",
                                            "sa ponavljanjem upisa nedostajućih artikala", ""}));
        auto rows = items_on_disk();
        EXPECT_DOUBLE_EQ(rows[1].qty, 5);
        EXPECT_DOUBLE_EQ(rows[2].qty, 1);  // the locked row is as it was
        ASSERT_NE(xbase::area("oRADNA"), nullptr);
    }
    // Free again: the same work table is written whole.
    EXPECT_TRUE(orders::D_ZALEPI());
    const auto rows = items_on_disk();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[1].qty, 5);
    EXPECT_DOUBLE_EQ(rows[2].qty, 6);
}

TEST_F(FormTest, BusyItemsTableGivesTheNetworkMessageAndAStaleCopyIsClosedBeforeTheNext) {
    {
        OtherProcess other([&] { return hold_exclusive("CT_01.DBF"); });
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(orders::D_ODLEPI());
        EXPECT_EQ(xbase::area("oRADNA"), nullptr);
    }
    ASSERT_TRUE(orders::D_ODLEPI());
    xbase::area("oRADNA")->put("KOLI_", 9.0);
    {
        OtherProcess other([&] { return hold_exclusive("CT_01.DBF"); });
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(orders::D_ZALEPI());
        EXPECT_NE(xbase::area("oRADNA"), nullptr);  // the edits are kept
    }
    const auto net = ui_.boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(net.size(), 2u);
    EXPECT_TRUE(formtest::mentions(net[0], "Spisak dokumenata"));
    EXPECT_TRUE(formtest::mentions(net[1], "Stavke dokumenata"));
    EXPECT_DOUBLE_EQ(items_on_disk()[1].qty, 2);  // nothing written
    // The next copy starts from the stale work table's absence.
    ASSERT_TRUE(orders::D_ODLEPI());
    EXPECT_DOUBLE_EQ(xbase::area("oRADNA")->num("KOLI_"), 2);
}

TEST_F(FormTest, HeaderIsCompletedAndTotalsSummedFromTheStoredItems) {
    xbase::WorkArea& list = *xbase::area("oSPISAK");
    list.put("DAT0_", xbase::empty_date());
    list.put("VAL1_", xbase::empty_date());
    list.put("DOBS_", "    ");
    ASSERT_TRUE(orders::D_ODLEPI());
    xbase::WorkArea& w = *xbase::area("oRADNA");
    for (w.go_top(); !w.eof(); w.skip()) {
        w.put("VRED_MPR_", 100.0);
        w.put("RABD_", 10.0);
        w.put("VRED_VPR_", 50.0);
        w.put("PPUP_", 20.0);
    }
    w.go_bottom();
    w.put("VRED_FAK_", 2.34);  // base 92.34, VAT 18.468 rounds per row
    // Before the write-back the stored rows count: 200 and 50 agreed, nothing else.
    orders::D_SRAVNI();
    EXPECT_EQ(w.recno(), 1u);
    EXPECT_TRUE(list.date("DAT0_").ok());
    EXPECT_EQ(list.date("DAT1_"), list.date("DAT0_"));
    EXPECT_EQ(list.date("VAL1_"), list.date("DAT0_"));
    EXPECT_EQ(list.str("BRJ1_").substr(0, 1), "*");
    EXPECT_EQ(list.str("DOBS_"), "0000");
    EXPECT_EQ(list.str("MAGS_"), "01");
    EXPECT_DOUBLE_EQ(list.num("ZBIR_"), 0);
    EXPECT_DOUBLE_EQ(list.num("DKUP_"), 0);
    EXPECT_DOUBLE_EQ(list.num("PDV1_"), 0);
    EXPECT_DOUBLE_EQ(list.num("PDV2_"), 250);
    ASSERT_TRUE(orders::D_ZALEPI());

    // Written back, the edits count.
    ASSERT_TRUE(orders::D_ODLEPI());
    orders::D_SRAVNI();
    EXPECT_DOUBLE_EQ(list.num("ZBIR_"), 100);
    EXPECT_DOUBLE_EQ(list.num("DKUP_"), 200);
    EXPECT_DOUBLE_EQ(list.num("PDV1_"), 108 + 92.34 + 18.47);
    EXPECT_DOUBLE_EQ(list.num("PDV2_"), 250);

    session::session().object.OTIP = "M1";
    orders::D_SRAVNI();
    EXPECT_DOUBLE_EQ(list.num("ZBIR_"), 0);
    EXPECT_DOUBLE_EQ(list.num("PDV1_"), 0);
    EXPECT_DOUBLE_EQ(list.num("PDV2_"), 0);
    EXPECT_TRUE(ui_.boxes_of(dialogs::BoxKind::Error).empty());
}

// A write-back that stores none of the work copy's rows (its first write to
// the items fails, the rest is taken back) leaves the list's totals those of
// the rows as stored, not the copy's.
TEST_F(FormTest, AFailedWriteBackLeavesTheTotalsOfTheStoredItems) {
    xbase::WorkArea& list = *xbase::area("oSPISAK");
    ASSERT_TRUE(orders::D_ODLEPI());
    xbase::WorkArea& w = *xbase::area("oRADNA");
    w.go_top();
    w.put("VRED_FBR_", 300.0);
    orders::open_new_line(w, list);
    w.put("VRED_FBR_", 40.0);
    orders::D_SRAVNI();
    bool failed = false;
    xbase::testing::set_write_fault([&](const std::string& path, std::uint64_t, std::size_t) {
        if (failed || path.substr(path.find_last_of('/') + 1) != "CT_01.DBF") return false;
        return failed = true;
    });
    EXPECT_FALSE(orders::D_ZALEPI());
    xbase::testing::set_write_fault({});
    ASSERT_TRUE(failed);
    const auto rows = items_on_disk();
    ASSERT_EQ(rows.size(), 3u);  // taken back: the two rows as they were
    EXPECT_DOUBLE_EQ(rows[1].value, 200);
    EXPECT_DOUBLE_EQ(rows[2].value, 50);
    EXPECT_DOUBLE_EQ(list.num("PDV2_"), 200 + 50);
    // Read again from the disk, as another workstation's list shows it.
    auto again = xbase::use(data("CS_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again.area->num("PDV2_"), 200 + 50);
    xbase::close_area(*again.area);
}

}  // namespace
