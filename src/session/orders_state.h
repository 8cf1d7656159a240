#pragma once
// Session variables of the customer-order list window and the operations started from it.
// Session inherits this struct, so its members are reached as session().NAME.
#include <optional>
#include <string>
#include <vector>

namespace session {

struct OrdersState {
};

}  // namespace session
