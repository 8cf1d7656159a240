// The order list module's routines that nothing calls.
#include <gtest/gtest.h>

#include <stdexcept>

#include "orders/list_leftovers.h"
#include "platform/os/files.h"
#include "platform/xbase/workarea.h"
#include "startup_fixture.h"

namespace {

using starttest::StartupTest;
using ListLeftovers = StartupTest;

TEST_F(ListLeftovers, ButtonsAndMenusNotThereSayNema) {
    for (void (*routine)() : {orders::DUGME_STAMPAJ_DOS_, orders::DUGME_STAMPAJ_WIN_, orders::DUGME_PREGLEDAJ,
                              orders::MENI_2, orders::MENI_3}) {
        // A fresh UI for each routine, so the comparison below sees one routine's box and not
        // those of the routines run before it.
        fresh_ui();
        routine();
        EXPECT_EQ(boxes(), std::vector<std::string>{"STOP|nema"});
    }
}

TEST_F(ListLeftovers, UnavailableProductsAreReservedOnlyAfterYesUnderTheWaitBox) {
    orders::ListOperations ops;
    // No reservation to run: nothing is promised.
    EXPECT_FALSE(orders::NEDOSTUPNI_REZERVISI(ops));
    EXPECT_EQ(boxes(), std::vector<std::string>{"STOP|nema"});

    int runs = 0;
    bool wait_shown = false;
    // The wait box is up only while the reservation runs, so its state has to be read from inside
    // the callback; after the return it is closed again.
    ops.PROIZVODI_REZERVISANJE = [&] {
        ++runs;
        wait_shown = ui_->wait_open();
    };
    fresh_ui();
    ui_->answer_no();
    EXPECT_FALSE(orders::NEDOSTUPNI_REZERVISI(ops));
    EXPECT_EQ(runs, 0);
    // The question is the one box after a no: the wait box must not appear before the answer is
    // yes.
    ASSERT_EQ(ui_->boxes().size(), 1u);
    const dialogs::Box& q = ui_->boxes()[0];
    EXPECT_EQ(q.title, "Vidi Listu Nedostajućih proizvoda");
    ASSERT_EQ(q.lines.size(), 12u);
    EXPECT_EQ(q.lines[0], "Rezervisanje Liste Nedostajućih proizvoda.");
    EXPECT_EQ(q.lines[1], "");
    EXPECT_EQ(q.lines[7], "");

    fresh_ui();
    ui_->answer_yes();
    EXPECT_TRUE(orders::NEDOSTUPNI_REZERVISI(ops));
    ui_->expect_done();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(wait_shown);
    EXPECT_FALSE(ui_->wait_open());
    // The UI keeps closed boxes in its record, so the wait text can still be found there once
    // wait_open() is false.
    bool wait_text = false;
    for (const auto& b : ui_->boxes())
        if (b.kind == dialogs::BoxKind::Wait && b.lines == std::vector<std::string>{"Obrada podataka"}) wait_text = true;
    EXPECT_TRUE(wait_text);

    // A reservation that fails leaves no wait box behind.
    ops.PROIZVODI_REZERVISANJE = [] { throw std::runtime_error("zaliha"); };
    fresh_ui();
    ui_->answer_yes();
    EXPECT_THROW(orders::NEDOSTUPNI_REZERVISI(ops), std::runtime_error);
    EXPECT_FALSE(ui_->wait_open());
}

TEST_F(ListLeftovers, OfferNumberFileHoldsTheLastTextWholeInTheTablesCodePage) {
    ASSERT_TRUE(orders::SNIMI_BROJ("CSP01-0012 Čačak"));
    // One byte per letter: Č is C8 and č is E8. The literal is split because a hex escape would
    // take the following "a" as another digit.
    EXPECT_EQ(os::read_file(data("broj_ponude")), "CSP01-0012 \xC8" "a\xE8" "ak");
    ASSERT_TRUE(orders::SNIMI_BROJ("7"));
    // The second text is 1 byte against the first one's 16, so a write that did not cut the file
    // would leave the old tail.
    EXPECT_EQ(os::read_file(data("broj_ponude")), "7");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListLeftovers, PrintLeavesTheSelectedAreaAsItFoundIt) {
    xbase::select(4);
    orders::PRINT_FR();
    EXPECT_EQ(xbase::selected(), 4);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
