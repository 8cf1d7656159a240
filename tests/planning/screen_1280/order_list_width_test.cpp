// The order list on a screen 1280 pixels wide: every column, the value
// columns [9] to [12], the links' and the identity after them, shows
// without scrolling sideways, and every column is whole.
#include "planning/order_list_width.h"

namespace {

using OrderListAt1280 = plantest::OrderListOnAScreen;

TEST_F(OrderListAt1280, EveryColumnShowsWithoutScrollingSidewaysAndWhole) { columns_show_whole(1280); }

}  // namespace
