// The order list's production menu with the program's operations, on the test
// Ui and on the Qt Ui driven by real events: each product entry rebuilds the
// work list first; the production order is made and cancelled from the menu.
#include <gtest/gtest.h>

#include "orders/order_list.h"
#include "planning/work_list.h"
#include "planning_fixture.h"
#include "support/qt_script_ui.h"

namespace {

using namespace plantest;

class PlanningMenuOnBothUis : public PlanningTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        if (GetParam()) on_qt_ui();
        report_template();
        article("00101", 10);
        article("00102", 1);
        order("0001", "order-0001");
        special("0001", "order-0001");
        items("0001", "order-0001", {{"00101", 4, 0, 0, 100, "a"}, {"00102", 3, 0, 3, 50, "b"}});
        reservation("01", "00101", "another-order", 8);
    }
};

TEST_P(PlanningMenuOnBothUis, TheReportRebuildsTheWorkListAndTheProductionOrderIsMadeAndCancelled) {
    ui_->window("LOC | NARUDŽBENICE  ( 1 )")
        .press("Dostupni i Nedostajući Proizvodi")
        .press("Napravi Proizvodni nalog")
        .check_window([this](dialogs::Window&) { EXPECT_EQ(count("XT_01.DBF"), 2); })
        .press("Ukini Proizvodni nalog")
        .press("Exit");
    ui_->answer_yes();                          // the report's explanation
    ui_->answer_yes().answer_yes();             // both questions of the production order
    ui_->answer_code("POTVRDA").answer_yes();   // the deletion
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();

    ASSERT_EQ(presenter_.previews.size(), 1u);
    // The work list the report read: 10 in stock, 8 held by another order.
    xbase::UseResult list = xbase::use(planning::work_list_file(), "CHECK");
    ASSERT_TRUE(list);
    list.area->go_top();
    EXPECT_DOUBLE_EQ(list.area->num("RUCD_"), 8);
    EXPECT_DOUBLE_EQ(list.area->num("PPZD_"), 2);
    EXPECT_DOUBLE_EQ(list.area->num("EXTD_"), 4);
    xbase::close_area(*list.area);
    EXPECT_EQ(count(docs::kReservationsFile), 3) << "one record per item besides the other order's";

    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].lines[0], "Napravljen je PROIZVODNI NALOG: C01-0001    ");
    EXPECT_EQ(infos[1].title, "PROIZVODNI NALOG JE OBRISAN");
    EXPECT_EQ(count("XS_01.DBF"), 0);
    EXPECT_EQ(count("XT_01.DBF"), 0);
    EXPECT_EQ(count("XX_01.DBF"), 0);
}

INSTANTIATE_TEST_SUITE_P(Uis, PlanningMenuOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

}  // namespace
