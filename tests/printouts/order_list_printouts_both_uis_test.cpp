// The printouts started from the order list by real keys and clicks, on the
// test Ui and on the Qt Ui: "Pregledaj", Enter on a row and "Štampaj" (and its
// "+" key) for the customer order.
#include <gtest/gtest.h>

#include "orders/list_commands.h"
#include "orders/order_list.h"
#include "printout_fixture.h"
#include "support/qt_script_ui.h"

namespace {

using printtest::PrintoutTest;

// The tests run once per parameter value: false keeps the Ui that PrintoutTest sets up, true puts
// a QtScriptUi in its place.
class OrderPrintoutsOnBothUis : public PrintoutTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PrintoutTest::SetUp();
        if (GetParam()) {
            // scoped_ was made from the old Ui, so it is released before ui_ is replaced and then
            // bound to the new one. first_box_ goes back to 0 because the new Ui has shown no box
            // yet.
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
            first_box_ = 0;
        }
        demo_order();
    }
};

// The number in the title is the count of orders in the list; the test that adds an order waits
// for ( 2 ) instead.
constexpr const char* kList = "LOC | NARUDŽBENICE  ( 1 )";

TEST_P(OrderPrintoutsOnBothUis, PreviewEnterAndPrintHandTheOrderOver) {
    // The steps are laid down first and played while SPISAK runs. "Pregledaj" and choosing row 0
    // give one preview apiece, "Štampaj" and "+" one print apiece, hence two of both below.
    ui_->window(kList)
        .press("Pregledaj;See")
        .choose_row(orders::kBrowseId, 0)
        .press("Štampaj;Print")
        .key('+')
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    ASSERT_EQ(shown_.previews.size(), 2u);
    ASSERT_EQ(shown_.prints.size(), 2u);
    for (const auto* docs : {&shown_.previews, &shown_.prints}) {
        for (const report::Document& d : *docs) {
            EXPECT_EQ(d.title, "NARUDŽBENICA DOBIJENA OD KUPCA - C01-0001");
            const auto lines = file_lines(d.source_file);
            ASSERT_GT(lines.size(), 16u);
            EXPECT_EQ(lines[16], "  NARUDŽBENICA KUPCA BROJ C01-0001");
        }
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_P(OrderPrintoutsOnBothUis, AnOrderWithoutItemsShowsItsBoxAndTheListGoesOn) {
    with_table("CS_01.DBF", [](xbase::WorkArea& a) {
        ASSERT_TRUE(a.append_blank());
        a.put("BRJ0_", "C01-0007");
        a.put("UUID_", "order-0007");
    }, {"CS_01_B.NTX", "CS_01_D.NTX"});
    // Rows count from 0, so row 1 is the added order. The final "Exit" can be played only if the
    // list is still open after the box.
    ui_->window("LOC | NARUDŽBENICE  ( 2 )").go_to_row(orders::kBrowseId, 1).press("Pregledaj;See").press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_TRUE(shown_.previews.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines, std::vector<std::string>{"DOKUMENT C01-0007 NEMA PODATAKA O ARTIKLIMA"});
}

TEST_P(OrderPrintoutsOnBothUis, TheOrderedProductsAndTheProductionOrderAreSeenFromTheMenus) {
    reservation("01", "00101", "link-1", 1, "C01-0001");  // the item's product record
    with_table("XS_01.DBF", [](xbase::WorkArea& a) {
        ASSERT_TRUE(a.append_blank());
        a.put("BRJ0_", "C01-0001");
        // The same identity as the demo order in CS_01.DBF, which ties the production order to it.
        a.put("UUID_", "order-0001");
    }, {"XS_01_B.NTX", "XS_01_D.NTX"});
    ui_->window(kList)
        .press("Vidi porudžbinu proizvoda")
        .press("Vidi porudžbinu proizvoda")
        .press("Vidi Proizvodni nalog")
        .press("Exit");
    // The first question is refused and gives no preview, the second is accepted. With the
    // production order, which asks nothing, that makes two questions and two previews.
    ui_->answer_no().answer_yes();
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    ASSERT_EQ(shown_.previews.size(), 2u);
    EXPECT_EQ(shown_.previews[0].title, "PORUČENI PROIZVODI PO NARUDŽBINI - C01-0001");
    EXPECT_EQ(shown_.previews[1].title, "PROIZVODNI NALOG ZA PROIZVODNJU - C01-0001");
    const auto questions = boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].title, "LISTA PORUČENIH PROIZVODA - LIST ORDER PRODUCTS");
    ASSERT_GT(questions[0].lines.size(), 22u);
    EXPECT_EQ(questions[0].lines[0], "PORUČIVANJE PROIZVODA ZA NARUDŽBENICU KUPCA:");
    EXPECT_EQ(questions[0].lines[1], "  C01-0001      07.05.2024");
    // The name fills 40 places: the 10 letters of "Prvi kupac" and 30 blanks.
    EXPECT_EQ(questions[0].lines[2], "  0001  Prvi kupac" + std::string(30, ' ')) << "code and name as stored";
    EXPECT_EQ(questions[0].lines[20], "ORDERING PRODUCTS FOR A BUYER'S ORDER:");
    EXPECT_EQ(questions[0].lines[21], "  C01-0001     07.05.2024");
    const auto& s = session::session();
    // The production order reads its items from XT_01.DBF, so the session has to name the customer
    // order's items table again afterwards.
    EXPECT_EQ(s.docs.Sta_dok, "CT_01.DBF");
}

INSTANTIATE_TEST_SUITE_P(Uis, OrderPrintoutsOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

}  // namespace
