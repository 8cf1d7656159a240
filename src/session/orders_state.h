#pragma once
// Session variables of the customer-order list window and the operations started from it.
// Session inherits this struct, so its members are reached as session().NAME.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace session {

struct OrdersState {
    // True when the order list is to open itself again as it closes; false at
    // every opening of the list.
    bool RE_START1 = false;
    // Divisor of the money amounts the order list, the order printout and the
    // item recapitulation show: 1 (home currency) at every opening of the list.
    double kurs = 1;
    // First and last day of the period last chosen in a period dialog or set by
    // the period pick list; empty until one is.
    std::chrono::year_month_day DATUM1{std::chrono::year{0}, std::chrono::month{0}, std::chrono::day{0}};
    std::chrono::year_month_day DATUM2{std::chrono::year{0}, std::chrono::month{0}, std::chrono::day{0}};
    // The variables of the record-transfer routines (the S__ and T__ sets)
    // while declared: name -> value (orders::transfer_variables()).
    std::map<std::string, xbase::Value> transfer_variables;
};

}  // namespace session
