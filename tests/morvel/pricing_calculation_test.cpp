// The item calculation of customer-order lines: the worked example and a table
// of cases, to the cent, and the calculation on a work-table record.
#include <gtest/gtest.h>

#include "platform/dialogs/test_ui.h"

#include <optional>
#include <string>

#include "orders/pricing.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "tables/layouts.h"
#include "support/held_table.h"

namespace {

using orders::calculate_item;
using orders::ItemAmounts;
using orders::ItemInputs;

// Checks the pricing of an order line at two levels. The first tests fill ItemInputs by hand, from
// this function or a row of kCases, pass them to calculate_item and compare the returned amounts,
// with no table involved. The record tests put fields into the current record of a work table,
// call KALKULISI or a spreading variant and read the fields back. Those calls name no area or
// record, so the selected area, its position and the session's xx_ values act as hidden inputs,
// and SetUp resets the session before opening the table.
ItemInputs example(double qty) {
    ItemInputs in;
    in.KOLI_ = qty;
    in.has_code = true;
    in.CENA_FBR_ = 100;
    in.CENA_MPR_ = 120;
    in.CENA_VPR_ = 80;
    in.RABP_ = 10;
    in.EXTD_ = 5;
    in.INTD_ = 3;
    in.PPUP_ = 20;
    return in;
}

// The discount is 10% of 200, leaving 180. Excise adds 5 x 2 = 10 and 3% of 180 = 5.40, VAT is 20%
// of 195.40 = 39.08, and the total 234.48 over 2 pieces gives 117.24.
TEST(PricingCalculation, WorkedExample) {
    const ItemAmounts a = calculate_item(example(2), std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(a.VRED_FBR_, 200);
    EXPECT_DOUBLE_EQ(a.VRED_VPR_, 160);
    EXPECT_DOUBLE_EQ(a.VRED_MPR_, 240);
    EXPECT_DOUBLE_EQ(a.RABD_, 20);
    EXPECT_DOUBLE_EQ(a.VRED_FAK_, 10);
    EXPECT_DOUBLE_EQ(a.VRED_NAB_, 5.40);
    EXPECT_DOUBLE_EQ(a.PPOD_, 39.08);
    EXPECT_DOUBLE_EQ(a.DKUR_, 234.48);
    EXPECT_DOUBLE_EQ(a.CENA_DEV_, 117.24);
    // This unit price starts from the retail 120, not the agreed 100: 108 after discount, plus 5
    // and 3.24, times 1.2 is 139.488, rounded to 139.49.
    EXPECT_DOUBLE_EQ(a.Cena_zak, 139.49);
}

TEST(PricingCalculation, CancelledLineNegatesAmountsNotUnitPrices) {
    // A storno negates the quantity, never the excise inputs.
    const ItemAmounts a = calculate_item(example(-2), std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(a.VRED_FBR_, -200);
    EXPECT_DOUBLE_EQ(a.RABD_, -20);
    EXPECT_DOUBLE_EQ(a.VRED_FAK_, -10);
    EXPECT_DOUBLE_EQ(a.VRED_NAB_, -5.40);
    EXPECT_DOUBLE_EQ(a.PPOD_, -39.08);
    EXPECT_DOUBLE_EQ(a.DKUR_, -234.48);
    // Total and quantity are both negative, so -234.48 / -2 gives the same positive unit price as
    // the uncancelled line.
    EXPECT_DOUBLE_EQ(a.CENA_DEV_, 117.24);
    EXPECT_DOUBLE_EQ(a.Cena_zak, 139.49);
}

// The rows are filled by position and nearly all members are doubles, so swapping two columns
// still compiles. Keep the member order and the rows in step.
struct Case {
    const char* what;
    double qty, fbr, mpr, vpr, rabp, extd, intd, ppup;
    bool has_code;
    // expected
    double koli, vred_fbr, rabd, vred_fak, vred_nab, ppod, dkur, cena_dev, cena_zak;
};

// Amounts are rounded one after another, and later ones start from the rounded figures. In the row
// with both excises, 1.234 x 81.17 becomes 100.16, less 3.51 is 96.65, plus 0.95 and 2.17 is
// 99.77, VAT is 19.95 and the total 119.72. In the last row the agreed price is 0: the total stays
// 0 although excise is 10 and its VAT 2, while the retail 50 still yields 61.62.
const Case kCases[] = {
    {"no rates", 3, 10, 12, 8, 0, 0, 0, 0, true, 3, 30, 0, 0, 0, 0, 30, 10, 12},
    {"discount only", 4, 12.5, 12.5, 0, 12.5, 0, 0, 0, true, 4, 50, 6.25, 0, 0, 0, 43.75, 10.94, 10.94},
    {"VAT 20 rounds per line", 1, 12.34, 12.34, 0, 0, 0, 0, 20, true, 1, 12.34, 0, 0, 0, 2.47, 14.81, 14.81, 14.81},
    {"VAT 10", 7, 3.33, 3.33, 0, 0, 0, 0, 10, true, 7, 23.31, 0, 0, 0, 2.33, 25.64, 3.66, 3.66},
    {"VAT 8", 1.5, 19.99, 19.99, 0, 0, 0, 0, 8, true, 1.5, 29.99, 0, 0, 0, 2.40, 32.39, 21.59, 21.59},
    {"excise per unit only", 2.5, 40, 40, 0, 0, 1.13, 0, 20, true, 2.5, 100, 0, 2.83, 0, 20.57, 123.40, 49.36, 49.36},
    {"excise percent after discount", 3, 33.33, 33.33, 0, 5, 0, 7.5, 20, true, 3, 99.99, 5, 0, 7.12, 20.42, 122.53, 40.84, 40.84},
    {"both excises and discount", 1.234, 81.17, 90, 0, 3.5, 0.77, 2.25, 20, true,
     1.234, 100.16, 3.51, 0.95, 2.17, 19.95, 119.72, 97.02, 107.49},
    {"half cent rounds away from zero", 1, 1.005, 1.005, 0, 0, 0, 0, 0, true, 1, 1.01, 0, 0, 0, 0, 1.01, 1.01, 1.01},
    {"zero quantity with code becomes 1", 0, 10, 10, 0, 0, 0, 0, 0, true, 1, 10, 0, 0, 0, 0, 10, 10, 10},
    {"zero quantity without code stays", 0, 10, 10, 5, 10, 2, 3, 20, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"no agreed price", 2, 0, 50, 0, 10, 5, 3, 20, true, 2, 0, 0, 10, 0, 2, 0, 0, 61.62},
};

TEST(PricingCalculation, TableOfCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ItemInputs in;
        in.KOLI_ = c.qty;
        in.has_code = c.has_code;
        in.CENA_FBR_ = c.fbr;
        in.CENA_MPR_ = c.mpr;
        in.CENA_VPR_ = c.vpr;
        in.RABP_ = c.rabp;
        in.EXTD_ = c.extd;
        in.INTD_ = c.intd;
        in.PPUP_ = c.ppup;
        const ItemAmounts a = calculate_item(in, std::nullopt, std::nullopt);
        EXPECT_DOUBLE_EQ(a.KOLI_, c.koli);
        EXPECT_DOUBLE_EQ(a.VRED_FBR_, c.vred_fbr);
        EXPECT_DOUBLE_EQ(a.RABD_, c.rabd);
        EXPECT_DOUBLE_EQ(a.VRED_FAK_, c.vred_fak);
        EXPECT_DOUBLE_EQ(a.VRED_NAB_, c.vred_nab);
        EXPECT_DOUBLE_EQ(a.PPOD_, c.ppod);
        // EXPECT_DOUBLE_EQ tolerates 4 units in the last place. This wider margin lets binary
        // residue in the total pass but still catches an error of one cent.
        EXPECT_NEAR(a.DKUR_, c.dkur, 1e-9);
        EXPECT_DOUBLE_EQ(a.CENA_DEV_, c.cena_dev);
        EXPECT_DOUBLE_EQ(a.Cena_zak, c.cena_zak);
    }
}

TEST(PricingCalculation, ZeroPricesTakeTheDefaultsOnly) {
    ItemInputs in = example(2);
    in.CENA_VPR_ = 0;
    in.CENA_MPR_ = 0;
    const ItemAmounts with = calculate_item(in, 70.0, 110.0);
    EXPECT_DOUBLE_EQ(with.CENA_VPR_, 70);
    EXPECT_DOUBLE_EQ(with.VRED_MPR_, 220);
    const ItemAmounts without = calculate_item(in, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(without.CENA_VPR_, 0);
    EXPECT_DOUBLE_EQ(without.VRED_MPR_, 0);
    // The defaults of 1 differ from the prices in the inputs, so a default that replaced a nonzero
    // price would show up here.
    const ItemAmounts kept = calculate_item(example(2), 1.0, 1.0);
    EXPECT_DOUBLE_EQ(kept.CENA_VPR_, 80);
    EXPECT_DOUBLE_EQ(kept.CENA_MPR_, 120);
}

TEST(PricingCalculation, RoundingIsSymmetric) {
    // The double nearest 2.675 lies slightly below it, yet the half cent must still round away
    // from zero. 0.125 is exact in binary, so it tells this rule from half-to-even, which would
    // give 0.12.
    EXPECT_DOUBLE_EQ(orders::R2(2.675), 2.68);
    EXPECT_DOUBLE_EQ(orders::R2(-2.675), -2.68);
    EXPECT_DOUBLE_EQ(orders::R2(0.125), 0.13);
    EXPECT_DOUBLE_EQ(orders::R2(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(orders::R2(46.496), 46.50);
    // Rounding happens in one step: going through 2.485 first would end at 2.49.
    EXPECT_DOUBLE_EQ(orders::R2(2.4849), 2.48);
}

class PricingRecordTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        path_ = temp_dir_ + "/RR1.DBF";
        xbase::create_table(path_, tables::NARU_STAVKE1());
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        // A fatal failure in SetUp keeps the test body from running, so no test works on whatever
        // area happens to be selected.
        ASSERT_TRUE(testsupport::hold_table(path_, "oRADNA", o));
    }
    void TearDown() override {
        // The table lies under temp_dir_, so it is closed before the base class tears its folders
        // down.
        xbase::close_all();
        FoldersTest::TearDown();
    }
    std::string path_;
};

TEST_F(PricingRecordTest, KalkulisiStoresEveryAmountAndTheCustomerPrice) {
    xbase::WorkArea& w = xbase::current();
    ASSERT_TRUE(w.append_blank());
    w.put("ROBS_", "00042");
    w.put("KOLI_", 2.0);
    w.put("CENA_FBR_", 100.0);
    w.put("CENA_MPR_", 120.0);
    w.put("CENA_VPR_", 80.0);
    w.put("RABP_", 10.0);
    w.put("EXTD_", 5.0);
    w.put("INTD_", 3.0);
    w.put("PPUP_", 20.0);
    // Nonzero leftovers, so that the zeros expected below prove KALKULISI overwrites both fields.
    w.put("CENA_FAK_", 9.0);
    w.put("CENA_NAB_", 9.0);
    orders::KALKULISI();
    w.skip(0);
    EXPECT_DOUBLE_EQ(w.num("VRED_FBR_"), 200);
    EXPECT_DOUBLE_EQ(w.num("VRED_VPR_"), 160);
    EXPECT_DOUBLE_EQ(w.num("VRED_MPR_"), 240);
    EXPECT_DOUBLE_EQ(w.num("RABD_"), 20);
    EXPECT_DOUBLE_EQ(w.num("VRED_FAK_"), 10);
    EXPECT_DOUBLE_EQ(w.num("VRED_NAB_"), 5.4);
    EXPECT_DOUBLE_EQ(w.num("PPOD_"), 39.08);
    EXPECT_DOUBLE_EQ(w.num("DKUR_"), 234.48);
    EXPECT_DOUBLE_EQ(w.num("CENA_DEV_"), 117.24);
    EXPECT_DOUBLE_EQ(w.num("CENA_FAK_"), 0);
    EXPECT_DOUBLE_EQ(w.num("CENA_NAB_"), 0);
    EXPECT_DOUBLE_EQ(session::session().Cena_zak, 139.49);

    // The first panel value, from the article's price-list price.
    session::session().xx_declared = true;
    session::session().xx_CENA_MPR = 120;
    // The same retail price of 120 gives 141.24 here against 139.49 from KALKULISI, so the two
    // results are not interchangeable. Both are left in the session's Cena_zak, where the later
    // call replaces the earlier value.
    EXPECT_DOUBLE_EQ(orders::CENA_ZAK(), 141.24);
    EXPECT_DOUBLE_EQ(session::session().Cena_zak, 141.24);
}

TEST_F(PricingRecordTest, SpreadGivesEveryRowTheValueAndLeavesZeroPricesAlone) {
    xbase::WorkArea& w = xbase::current();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(w.append_blank());
        // The third row has a blank article code and quantity 0, the case in which the quantity
        // must not become 1.
        w.put("ROBS_", i == 2 ? "     " : "00001");
        w.put("KOLI_", i == 2 ? 0.0 : double(i + 1));
        w.put("CENA_FBR_", 10.0);
        w.put("CENA_MPR_", i == 1 ? 0.0 : 12.0);
        w.put("RABP_", i == 0 ? 25.0 : 0.0);
        w.put("MERA_", "KOM");
    }
    // An article read elsewhere must not give its prices to these items.
    session::session().xx_declared = true;
    session::session().xx_CENA_MPR = 999;
    session::session().xx_CENA_VPR = 999;
    // The value to spread is read from the current row, here the 25% of row 1.
    w.go_top();
    orders::KALKULISI1("RABP_");
    EXPECT_EQ(w.recno(), 1u);
    double rab[3], mpr[3], koli[3];
    for (int i = 0; i < 3; ++i) {
        w.go_to(std::uint32_t(i + 1));
        rab[i] = w.num("RABD_");
        mpr[i] = w.num("CENA_MPR_");
        koli[i] = w.num("KOLI_");
        EXPECT_DOUBLE_EQ(w.num("RABP_"), 25);
        EXPECT_DOUBLE_EQ(w.num("CENA_VPR_"), 0);
    }
    // 25% of 1 x 10 is 2.50 in row 1, and 25% of 2 x 10 is 5 in row 2, which had no discount
    // before.
    EXPECT_DOUBLE_EQ(rab[0], 2.5);
    EXPECT_DOUBLE_EQ(rab[1], 5);
    EXPECT_DOUBLE_EQ(mpr[1], 0);
    EXPECT_DOUBLE_EQ(koli[2], 0);  // no code: the zero quantity stays

    w.go_to(2);
    w.put("MERA_", "KG ");
    orders::KALKULISI2("MERA_");
    // The call began on row 2 and ends on row 1, so a caller that needs its old row must go back
    // to it.
    EXPECT_EQ(w.recno(), 1u);
    w.go_to(3);
    EXPECT_EQ(w.str("MERA_"), "KG ");
    EXPECT_DOUBLE_EQ(w.num("RABD_"), 0);
}

// Akciza u RSD po JMR spread over all items: the row of 1000 pieces whose
// excise value would not fit its field takes none of it (the calculation's
// box tells it), the row of one piece takes it with its new amounts.
TEST_F(PricingRecordTest, ASpreadRefusesARowWhoseAmountsWouldNotFit) {
    dialogs::TestUi ui([](const std::string& m) { ADD_FAILURE() << m; });
    const dialogs::ScopedUi scoped(ui);
    xbase::WorkArea& w = xbase::current();
    // The quantity alone separates the rows: an excise of 2000000000 per piece makes that same
    // value for one piece but 2000000000000 for a thousand.
    for (const double quantity : {1.0, 1000.0}) {
        ASSERT_TRUE(w.append_blank());
        w.put("ROBS_", "00001");
        w.put("KOLI_", quantity);
        w.put("CENA_FBR_", 10.0);
        w.put("EXTD_", 5.0);
    }
    w.go_top();
    orders::KALKULISI1("EXTD_");  // the figures as priced before the spread
    w.go_top();
    w.put("EXTD_", 2000000000.0);
    orders::KALKULISI1("EXTD_");
    w.go_to(1);
    EXPECT_DOUBLE_EQ(w.num("EXTD_"), 2000000000);
    EXPECT_DOUBLE_EQ(w.num("VRED_FAK_"), 2000000000);
    EXPECT_DOUBLE_EQ(w.num("DKUR_"), 2000000010);
    w.go_to(2);
    // Row 2 keeps the first spread's state as a whole: 5 x 1000 = 5000 excise, plus 10000 for the
    // goods, is 15000, or 15 per piece. A new input beside old amounts would break that agreement.
    EXPECT_DOUBLE_EQ(w.num("EXTD_"), 5) << "the input stays with its amounts";
    EXPECT_DOUBLE_EQ(w.num("VRED_FAK_"), 5000);
    EXPECT_DOUBLE_EQ(w.num("DKUR_"), 15000);
    EXPECT_DOUBLE_EQ(w.num("CENA_DEV_"), 15);
    const auto errors = ui.boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "STOP");
    ASSERT_FALSE(errors[0].lines.empty());
    // rfind with position 0 matches at the start or not at all, so this is a prefix test and
    // leaves the rest of the line open.
    EXPECT_EQ(errors[0].lines[0].rfind("Vrednost \"Akciza u RSD po JMR\"", 0), 0u) << errors[0].lines[0];
}

}  // namespace
