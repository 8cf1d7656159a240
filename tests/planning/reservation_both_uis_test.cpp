// A product reservation made from the order list's production menu, on the
// test Ui and on the Qt Ui driven by real events: the menu rebuilds the work
// list, the window's button opens the product dialog, the entry is corrected to
// the free stock and accepted into the shared list and the order item.
#include <gtest/gtest.h>

#include "orders/order_list.h"
#include "planning_fixture.h"
#include "platform/dialogs/test_ui.h"
#include "platform/text/codepage.h"
#include "platform/text/decimal.h"
#include "platform/text/picture.h"
#include "support/qt_script_ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

namespace {

using namespace plantest;

class ReservationOnBothUis : public PlanningTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        if (GetParam()) on_qt_ui();
        one_order_of_four();
        reservation("01", "00101", "another-order", 8);
    }
};

TEST_P(ReservationOnBothUis, AReservationAboveTheFreeStockIsCorrectedAndAccepted) {
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    ui_->answer_yes();
    ui_->window("LOC | NARUDŽBENICA C01-0001 od 07.05.2024").press("REZERVIŠI;RESERVATION").press("Exit");
    ui_->window("REZERVISANJE PROIZVODA | PRODUCT RESERVATION")
        .type("PPUD_", "3")
        .press("OK;PRIHVATI;ACCEPT");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();

    double reserved = -1;
    bool flag = false;
    each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
        if (text::trim(a.str("UUID_")) == "a") {
            reserved = a.num("KOLI_");
            flag = a.logical("FLAG_");
        }
    });
    EXPECT_DOUBLE_EQ(reserved, 2) << "10 in stock, 8 held by another order";
    EXPECT_TRUE(flag);
    std::string mark;
    each("CT_01.DBF", [&](xbase::WorkArea& a) { mark = a.str("TARI_"); });
    EXPECT_EQ(mark, "R");
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "RESERVED");
    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].title, "OK");
}

// Enter in line 5 leaves it for OK: the check corrects the entry against what
// the shared list leaves free at that moment (another order gave back 1 of
// its 8 since the dialog opened: 3 free), recomputes lines 6 and 7, and
// stores nothing; Exit then leaves the shared list and the item as they were.
TEST_P(ReservationOnBothUis, LeavingLineFiveCorrectsAgainstTheFreeStockReadThenAndStoresNothing) {
    std::vector<double> row;
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    ui_->answer_yes();
    ui_->window("LOC | NARUDŽBENICA C01-0001 od 07.05.2024").press("REZERVIŠI;RESERVATION").press("Exit");
    ui_->window("REZERVISANJE PROIZVODA | PRODUCT RESERVATION")
        .check_window([](dialogs::Window&) {
            with_table(docs::kReservationsFile, [](xbase::WorkArea& a) {
                ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return text::trim(r.str("UUID_")) == "another-order"; }));
                ASSERT_TRUE(a.rlock());
                a.put("KOLI_", 7.0);
            });
        })
        .type("PPUD_", "4", dialogs::Leave::Enter)
        .expect_focus("bOK")
        .check_window(row_figures(row, {"PPZD_", "PPUD_", "INTD_", "EXTD_"}))
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();

    EXPECT_EQ(row, (std::vector<double>{3, 3, 0, 1})) << "free, reserved, free after, missing";
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "RESERVED");
    ASSERT_GE(errors[0].lines.size(), 4u);
    EXPECT_EQ(errors[0].lines[3], "KORIGUJE SE NA KOLIČINU OD 3.00 [ kom ]");
    double reserved = -1;
    each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
        if (text::trim(a.str("UUID_")) == "a") reserved = a.num("KOLI_");
    });
    EXPECT_DOUBLE_EQ(reserved, 0) << "nothing stored before OK";
    double ppud = -1;
    each("CT_01.DBF", [&](xbase::WorkArea& a) { ppud = a.num("PPUD_"); });
    EXPECT_DOUBLE_EQ(ppud, 0);
}

// The ordered-products list asks of production what the production order
// makes: an item partly reserved its missing quantity, an item never reserved
// all of it, and an item wholly reserved from stock nothing (it is left out).
TEST_P(ReservationOnBothUis, TheOrderedProductsListAsksWhatTheProductionOrderMakes) {
    report_template();
    article("00102", 5);
    article("00103", 0);
    items("0001", "order-0001", {{"00102", 3, 0, 0, 50, "b"}, {"00103", 2, 0, 0, 70, "c"}});
    const char* window = "LOC | NARUDŽBENICA C01-0001 od 07.05.2024";
    const char* dialog = "REZERVISANJE PROIZVODA | PRODUCT RESERVATION";
    ui_->window("LOC | NARUDŽBENICE  ( 1 )")
        .press("Napravi rezervaciju dostupnih proizvoda")
        .press("Napravi Proizvodni nalog")
        .press("Exit");
    ui_->answer_yes();
    ui_->window(window)
        .go_to_row("oBrowse", 0)
        .press("REZERVIŠI;RESERVATION")
        .go_to_row("oBrowse", 1)
        .press("REZERVIŠI;RESERVATION")
        .press("Poručeni proizvodi;Ordered products")
        .press("Exit");
    ui_->window(dialog).type("PPUD_", "1").press("OK;PRIHVATI;ACCEPT");
    ui_->window(dialog).type("PPUD_", "3").press("OK;PRIHVATI;ACCEPT");
    ui_->answer_yes().answer_yes();  // both questions of the production order
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();

    // The list's rows: code and quantity of each.
    ASSERT_EQ(presenter_.files.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> listed = ordered_list_rows(presenter_.files[0]);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"00101", "3.00"}, {"00103", "2.00"}}));
    // The production order's lines: the same products and quantities.
    std::vector<std::pair<std::string, std::string>> made;
    each("XT_01.DBF", [&](xbase::WorkArea& a) {
        made.emplace_back(text::trim(a.str("ROBS_")), text::trim(text::transform(a.num("KOLI_"), "9,999,999.99")));
    });
    EXPECT_EQ(made, listed);
}

// The window's help opens in a viewer titled by the help's heading, not by
// the date its text begins with.
TEST_P(ReservationOnBothUis, TheHelpViewerIsTitledByTheHelpsHeading) {
    std::string shown_title;
    if (auto* qt = dynamic_cast<testsupport::QtScriptUi*>(ui_.get()))
        qt->in_viewers([&](QWidget* viewer) { shown_title = viewer->windowTitle().toStdString(); });
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    ui_->answer_yes();
    ui_->window("LOC | NARUDŽBENICA C01-0001 od 07.05.2024").press("Help").press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    const auto views = boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(views.size(), 1u);
    const std::string heading = "PROIZVODI NA ZALIHAMA MAGACINA PROIZVODA - REZERVISANJE";
    EXPECT_EQ(views[0].title, heading);
    if (GetParam()) {
        EXPECT_EQ(shown_title, heading);
    }
}

// What the product dialog shows while a box is up, on the Qt Ui: line 5's
// text as a number (none when the dialog is not up).
std::optional<double> shown_reservation() {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* e = qobject_cast<QLineEdit*>(w);
        if (e && e->objectName() == "PPUD_" && e->isVisible())
            return text::leading_number(e->text().toStdString());
    }
    return std::nullopt;
}

using ReservationDialogOnQt = ReservationOnBothUis;

// A box that tells of a correction comes over the corrected figures: the
// check's box when line 5 is left (2 free of 10, 8 held by another order),
// and the acceptance's two boxes when another order took the rest since.
TEST_P(ReservationDialogOnQt, TheDialogShowsTheCorrectedFiguresBeforeItsBox) {
    auto* qt = dynamic_cast<testsupport::QtScriptUi*>(ui_.get());
    ASSERT_NE(qt, nullptr);
    std::vector<std::pair<std::string, std::optional<double>>> under_boxes;
    qt->in_boxes([&](const dialogs::Box& b) { under_boxes.emplace_back(b.title, shown_reservation()); });
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    ui_->answer_yes();
    ui_->window("LOC | NARUDŽBENICA C01-0001 od 07.05.2024").press("REZERVIŠI;RESERVATION").press("Exit");
    ui_->window("REZERVISANJE PROIZVODA | PRODUCT RESERVATION")
        .type("PPUD_", "4", dialogs::Leave::Enter)
        .check_window([](dialogs::Window&) {
            with_table(docs::kReservationsFile, [](xbase::WorkArea& a) {
                ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return text::trim(r.str("UUID_")) == "another-order"; }));
                ASSERT_TRUE(a.rlock());
                a.put("KOLI_", 10.0);
            });
        })
        .press("OK;PRIHVATI;ACCEPT");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();

    using Seen = std::vector<std::pair<std::string, std::optional<double>>>;
    EXPECT_EQ(under_boxes, (Seen{{"RESERVED", 2.0}, {"RESERVED", 0.0}, {"OK", 0.0}}));
}

INSTANTIATE_TEST_SUITE_P(Qt, ReservationDialogOnQt, ::testing::Values(true),
                         [](const auto&) { return std::string("QtUi"); });

INSTANTIATE_TEST_SUITE_P(Uis, ReservationOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

}  // namespace
