// The order list on a screen 1280 pixels wide: the value columns [9] to [12]
// show with everything before them without scrolling sideways, every column
// whole; the links' columns and the identity after them are scrolled to.
#include "planning/order_list_width.h"

namespace {

using OrderListAt1280 = plantest::OrderListOnAScreen;

TEST_F(OrderListAt1280, TheValueColumnsShowWithoutScrollingSidewaysAndEveryColumnWhole) {
    columns_show_whole(1280, 11);
}

}  // namespace
