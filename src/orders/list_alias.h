#pragma once
// The alias the customer-order list table is open under while the list window
// runs; the order form, its items and the additional data find the list by it.

namespace orders {

inline constexpr const char* kListAlias = "oSPISAK";

}  // namespace orders
