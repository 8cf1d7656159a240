#pragma once
// The explanation of the ordered-products list: a bilingual yes/no box that
// says what the list is, before the list of the order's products ordered from
// production is made.
#include <functional>
#include <string>

#include "ops/order_ref.h"

namespace printouts {

// The box's text for the order's list record: every line followed by CR LF.
std::string ordered_products_explanation(const ops::OrderRef& order);

// Asks the explanation for the order at the selected area's current record;
// on yes runs make_list (the list's maker), then selects that area again.
// Nothing without an order or on no.
void VIDI_LISTU_PORUCENIH_PROIZVODA(const std::function<void()>& make_list);

}  // namespace printouts
