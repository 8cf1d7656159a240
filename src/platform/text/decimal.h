#pragma once
// Numbers written with the decimal comma or the decimal point, as users and
// other programs write them, read the same in every locale (the process's C
// locale follows the environment once Qt has started).
#include <optional>
#include <string_view>

namespace text {

// The number a text begins with, "," read as the decimal point: blanks
// before it, a sign, digits with one point and an exponent ("12,5 kg" gives
// 12.5, " -3" -3, "1e3" 1000), as strtod reads it but for hexadecimal; 0 when
// the text begins with no number or the number is not finite.
double leading_number(std::string_view text);

// The text as one number and nothing else: blanks around it, a "+" or "-",
// "," or "." as the decimal point ("1250,5", "+7", " 0.25 "), with an exponent
// only when `exponent` ("1E-3"). Nothing for any other text, for thousands
// separators ("1.250,50") and for a number that is not finite.
std::optional<double> decimal_number(std::string_view text, bool exponent = false);

}  // namespace text
