// The order list on a screen 1600 pixels wide: every column through the
// identity shows without scrolling sideways, and every column is whole.
#include "planning/order_list_width.h"

namespace {

using OrderListAt1600 = plantest::OrderListOnAScreen;

TEST_F(OrderListAt1600, EveryColumnShowsWithoutScrollingSidewaysAndWhole) { columns_show_whole(1600); }

}  // namespace
