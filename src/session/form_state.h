#pragma once
// Session variables of the customer-order form, its work table and the item dialog with its pricing.
// Session inherits this struct, so its members are reached as session().NAME.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace session {

struct FormState {
    // File of the order form's work table (a temporary table of the items
    // layout); empty until the first work copy.
    std::string RADNA;
    // LINK_ of each row the work copy took from the items table: such a row
    // whose stored row is gone by the save was deleted meanwhile (a deletion
    // whose work table could not follow) and is not stored again.
    std::set<std::string> copied;
    // Redraws the grid of the open order form (rows read again); empty when no
    // form is open.
    std::function<void()> oBrowse1;
    // True once an item dialog has been opened.
    bool EDITOVANJE_STAVKE = false;
};

}  // namespace session
