// The order routines' core functions work on the tables and state they are
// given: another area selected meanwhile changes nothing they do, they leave
// the selection alone, and they write the state passed, not the session.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "orders/item_lines.h"
#include "orders/pricing.h"
#include "orders/work_table.h"
#include "platform/text/text.h"

namespace {

using formtest::FormTest;

class ExplicitTablesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        doc_ = orders::document_context(session::session());
        // An unrelated table is selected throughout: a core that read the
        // selected area would work on it.
        xbase::create_table(data("OTHER.DBF"), tables::NARU_STAVKE1());
        auto r = xbase::use(data("OTHER.DBF"), "other", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("ROBS_", "77777");
        r.area->put("KOLI_", 5.0);
        r.area->put("CENA_FBR_", 3.0);
        other_ = &r.area.keep();
    }
    void expect_other_untouched() {
        EXPECT_EQ(xbase::current().alias(), "OTHER");
        EXPECT_EQ(other_->reccount(), 1u);
        other_->go_top();
        EXPECT_EQ(other_->str("ROBS_"), "77777");
        EXPECT_DOUBLE_EQ(other_->num("KOLI_"), 5);
        EXPECT_DOUBLE_EQ(other_->num("VRED_FBR_"), 0);
    }
    xbase::WorkArea& list() { return *xbase::area("oSPISAK"); }

    orders::DocumentContext doc_;
    xbase::WorkArea* other_ = nullptr;
};

TEST_F(ExplicitTablesTest, TheEditTransactionRunsOnItsOwnTablesAndState) {
    session::FormState form;
    {
        xbase::AreaHandle dropped = orders::make_work_copy(list(), doc_, form);
        ASSERT_TRUE(dropped);
    }
    EXPECT_EQ(xbase::area("oRADNA"), nullptr);  // the caller owns the work table
    xbase::AreaHandle work = orders::make_work_copy(list(), doc_, form);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->alias(), "ORADNA");
    EXPECT_EQ(work->reccount(), 2u);
    EXPECT_FALSE(form.RADNA.empty());
    EXPECT_TRUE(session::session().RADNA.empty());  // the state passed, not the session
    expect_other_untouched();

    orders::open_new_line(*work, list());
    EXPECT_EQ(work->reccount(), 3u);
    EXPECT_EQ(text::trim(work->str("ROBN_")), "* C01-0001 ARTIKAL 3 *");
    work->put("VRED_FBR_", 40.0);

    // The totals are the stored rows': the work copy's new row counts once written back.
    ASSERT_TRUE(orders::complete_order(list(), doc_).ok());
    EXPECT_DOUBLE_EQ(list().num("PDV2_"), 200 + 50);
    expect_other_untouched();
    orders::DocumentContext not_an_order = doc_;
    not_an_order.OTIP = "M1";
    ASSERT_TRUE(orders::complete_order(list(), not_an_order).ok());
    EXPECT_DOUBLE_EQ(list().num("PDV2_"), 0);

    ASSERT_TRUE(orders::write_back(list(), *work, doc_));
    EXPECT_DOUBLE_EQ(list().num("PDV2_"), 200 + 50 + 40);
    EXPECT_FALSE(work);  // written back: closed
    EXPECT_EQ(xbase::area("oRADNA"), nullptr);
    expect_other_untouched();
    const auto rows = items_on_disk();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].code, "00000");
    EXPECT_DOUBLE_EQ(rows[3].value, 40);
    EXPECT_TRUE(ui_.boxes_of(dialogs::BoxKind::Error).empty());
}

TEST_F(ExplicitTablesTest, PricingWritesTheLineGivenAndTheStateGiven) {
    session::FormState form;
    xbase::AreaHandle work = orders::make_work_copy(list(), doc_, form);
    ASSERT_TRUE(work);
    work->put("CENA_MPR_", 0.0);
    work->put("CENA_VPR_", 0.0);
    work->put("PPUP_", 20.0);

    session::ArticlesState articles;
    articles.xx_declared = true;
    articles.xx_CENA_MPR = 150;
    articles.xx_CENA_VPR = 90;
    orders::price_line(*work, articles);
    EXPECT_DOUBLE_EQ(work->num("VRED_FBR_"), 200);
    EXPECT_DOUBLE_EQ(work->num("CENA_MPR_"), 150);  // the defaults of the state passed
    EXPECT_DOUBLE_EQ(work->num("CENA_VPR_"), 90);
    EXPECT_DOUBLE_EQ(work->num("PPOD_"), 40);
    EXPECT_DOUBLE_EQ(articles.Cena_zak, 180);
    EXPECT_DOUBLE_EQ(session::session().Cena_zak, 0);
    expect_other_untouched();

    // Spread with the recalculation: every row of the work table, none elsewhere;
    // zero prices stay zero however the state's article is priced.
    work->go_top();
    work->put("RABP_", 10.0);
    orders::spread_field(*work, articles, "RABP_", true);
    EXPECT_EQ(work->recno(), 1u);
    work->go_to(2);
    EXPECT_DOUBLE_EQ(work->num("RABP_"), 10);
    EXPECT_DOUBLE_EQ(work->num("RABD_"), 5);
    EXPECT_DOUBLE_EQ(work->num("CENA_MPR_"), 0);
    expect_other_untouched();
}

TEST_F(ExplicitTablesTest, LineDeletionAndStornoWorkOnTheWorkTableGiven) {
    session::FormState form;
    xbase::AreaHandle work = orders::make_work_copy(list(), doc_, form);
    ASSERT_TRUE(work);

    work->go_top();
    orders::storno_line(*work, doc_.REFERAT);
    EXPECT_DOUBLE_EQ(work->num("KOLI_"), -2);
    EXPECT_DOUBLE_EQ(work->num("VRED_FBR_"), -200);
    expect_other_untouched();

    ui_.answer_code("POTVRDA").answer_yes();
    work->go_to(2);
    EXPECT_TRUE(orders::delete_line(*work, &list(), doc_, work->str("UUID_"), work->str("LINK_"), work->str("ROBS_")));
    EXPECT_EQ(work->reccount(), 1u);
    expect_other_untouched();
    const auto rows = items_on_disk();
    EXPECT_TRUE(text::is_blank(rows[2].link));  // L-2's row blanked
    EXPECT_EQ(text::trim(rows[1].link), "L-1");

    ui_.answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::delete_all_lines(*work, &list(), doc_));
    EXPECT_EQ(work->reccount(), 0u);
    expect_other_untouched();
    EXPECT_TRUE(text::is_blank(items_on_disk()[1].link));
}

}  // namespace
