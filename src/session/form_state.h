#pragma once
// Session variables of the customer-order form, its work table and the item dialog with its pricing.
// Session inherits this struct, so its members are reached as session().NAME.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace session {

struct FormState {
    // File of the order form's work table (a temporary table of the items
    // layout); empty until the first work copy.
    std::string RADNA;
    // Redraws the grid of the open order form (rows read again); empty when no
    // form is open.
    std::function<void()> oBrowse1;
    // True once an item dialog has been opened.
    bool EDITOVANJE_STAVKE = false;
};

}  // namespace session
