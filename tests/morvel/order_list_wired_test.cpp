// The order list with the operations the program wires to it: the real list
// operations and order form behind the window's buttons.
#include <gtest/gtest.h>

#include "orders/order_list.h"
#include "order_list_fixture.h"
#include "platform/dialogs/keys.h"

namespace {

using namespace oltest;
using dialogs::TestWindow;

TEST_F(OrderListTest, TheProgramsListAddsAnOrderUnderTheProposedNumberAndFindsItByNumber) {
    add_three();
    ui_->window(kTitle3)
        .inspect([this](TestWindow&) { ui_->answer_text("4"); })
        .press("Dodaj;Add")
        .inspect([](TestWindow& w) {
            EXPECT_EQ(browse_source(w)->row_count(), 4);
            EXPECT_EQ(xbase::current().str("BRJ0_"), "C01-0004    ");
        })
        .inspect([this](TestWindow&) { ui_->answer_text("2"); })
        .key(dialogs::function_key(2))
        .inspect([](TestWindow&) { EXPECT_EQ(xbase::current().str("BRJ0_"), "C01-0002    "); })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();

    xbase::UseOptions o;
    o.indexes = index_files();
    auto r = xbase::use(list_file(), "CHECK", o);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.area->reccount(), 4u);
    EXPECT_TRUE(r.area->seek(xbase::Value("C01-0004")));
    EXPECT_EQ(r.area->str("UUID_").size(), 36u);
}

}  // namespace
