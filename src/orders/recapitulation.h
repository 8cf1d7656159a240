#pragma once
// The value formats of the recapitulation text.
#include <string>

namespace orders {

// A money amount divided by the exchange rate, rounded to 2 decimals, in the
// picture "999,999,999,999.99" (18 characters, right-aligned, the minus sign
// before the first digit).
std::string recap_money(double amount, double kurs);
// A quantity rounded to 2 decimals in the picture "99,999,999,999.999".
std::string recap_quantity(double quantity);

}  // namespace orders
