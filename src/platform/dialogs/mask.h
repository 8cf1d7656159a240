#pragma once
// Entry masks ("pictures") of the entry fields: a function part "@!" turns the
// text to upper case; a template limits each position: 9 and # take digits,
// signs, blanks and the decimal point, A takes letters, N letters and digits,
// ! any character in upper case, X and every other character anything. A
// template of only 9, # and one "." is a number's: the digits before and after
// the point are limited apart, a sign takes one of the places before it, and
// "," is taken as the point.
#include <string>

#include "platform/dialogs/dialog.h"

namespace dialogs {

// Characters a field of that mask and width holds (0: no limit). A template
// gives its length; otherwise the width.
int mask_length(const std::string& mask, int width);

// The mask of an entry on a numeric field of that width and decimals, so that
// no typed number exceeds what the field holds ("999999999.999" for 13, 3).
std::string numeric_mask(int width, int decimals);

// What an entry field of that mask and width keeps of the typed text.
std::string apply_mask(const std::string& mask, int width, const std::string& typed);

// What a field of that mask shows of its value: a number in a number picture
// ("999,999.99", "@Z 99.9") as the picture shows it, anything else as it is.
// A field known to hold a number takes any picture of digit positions ("99").
std::string shown_text(const std::string& mask, const std::string& value, bool number_field = false);
// What an entry element shows of its value, in every Ui: the value in the
// element's picture; a right-aligned field (a number, or one that asks for
// it) without the picture's leading and trailing blanks.
std::string shown_value(const Element& e, const std::string& value);

}  // namespace dialogs
