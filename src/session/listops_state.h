#pragma once
// Session variables of the customer-order list operations (numbering, deletion, copy, search, storno, recapitulation).
// Session inherits this struct, so its members are reached as session().NAME.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace session {

struct ListOpsState {
    // The production order's issuer-and-receiver table and its index, which the
    // shared library's duplicate copies with the order; the calling program
    // names them.
    std::string Spi_dokX, Spi_dokXX;
    // Set by the shared library's deletion once a document is gone for good;
    // the calling program then opens its list again.
    bool RESTART1 = false;
    // The browse presentation (code, value pairs) the shared library has handed
    // to the dialog pack; empty once released.
    std::optional<std::vector<std::pair<int, int>>> aBrowPres;
};

}  // namespace session
