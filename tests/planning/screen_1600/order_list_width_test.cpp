// The order list on a screen 1600 pixels wide: the columns [1] to [15] show
// whole without scrolling sideways, and every column is whole.
#include "planning/order_list_width.h"

namespace {

using OrderListAt1600 = plantest::OrderListOnAScreen;

TEST_F(OrderListAt1600, ColumnsOneToFifteenShowWithoutScrollingSidewaysAndEveryColumnWhole) {
    columns_show_whole(1600, 14);
}

}  // namespace
