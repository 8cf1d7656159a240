#pragma once
// Session variables of the customer-order list operations (numbering, deletion, copy, search, storno, recapitulation).
// Session inherits this struct, so its members are reached as session().NAME.
#include <optional>
#include <string>
#include <vector>

namespace session {

struct ListOpsState {
};

}  // namespace session
