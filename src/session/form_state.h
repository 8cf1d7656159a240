#pragma once
// Session variables of the customer-order form, its work table and the item dialog with its pricing.
// Session inherits this struct, so its members are reached as session().NAME.
#include <optional>
#include <string>
#include <vector>

namespace session {

struct FormState {
};

}  // namespace session
