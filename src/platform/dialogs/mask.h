#pragma once
// Entry masks ("pictures") of the entry fields: a function part "@!" turns the
// text to upper case; a template limits each position: 9 and # take digits,
// signs, blanks and the decimal point (9 only digits in a field holding
// text), A takes letters, N letters and digits,
// ! any character in upper case, X and every other character anything. A
// template of only 9, # and one "." is a number's: the digits before and after
// the point are limited apart, a sign takes one of the places before it, and
// "," is taken as the point.
#include <string>

#include <optional>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ui.h"

namespace dialogs {

// Characters a field of that mask and width holds (0: no limit). A template
// gives its length; otherwise the width.
int mask_length(const std::string& mask, int width);

// The mask of an entry on a numeric field of that width and decimals, so that
// no typed number exceeds what the field holds ("999999999.999" for 13, 3).
std::string numeric_mask(int width, int decimals);

// What an entry field of that mask and width keeps of the typed text; a field
// holding text takes only digits where its template has a 9.
std::string apply_mask(const std::string& mask, int width, const std::string& typed, bool holds_text = false);

// Whether the mask is a number's template.
bool number_mask(const std::string& mask);
// Whether the entry holds a number: its picture or its mask is a number's.
bool number_entry(const Element& e);

// What leaving a field makes of its typed text: the text its setter takes, or
// the box (in the Ui's language) that refuses it; a refused field keeps the
// focus and stores nothing.
struct EntryReading {
    std::string text;
    std::optional<Box> refusal;
};
// A number field (a number template): the number in plain digits ("1,250.50"
// and "1250,50" give "1250.5"; a blank text stays as it is); a text that is no
// number (text::read_number), or one with more digits before or after the
// point than the template has places, is refused.
EntryReading read_number_entry(const std::string& mask, const std::string& typed);

struct DateReading {
    Date date;  // the empty date for a blank text
    std::optional<Box> refusal;
};
// A date field's typed text (text::read_date): a date that does not exist is
// refused, never moved to another day; so is a blank one unless empty_allowed.
DateReading read_date_entry(const std::string& typed, bool empty_allowed = true);
// The date as a user types it (dd.mm.yyyy), also one that does not exist
// (2026-02-31 gives "31.02.2026"); blanks for the empty date.
std::string typed_date(Date d);
// The box refusing a period whose first or last date does not exist.
std::optional<Box> period_refusal(const Period& p);

// What a field of that mask shows of its value: a number in a number picture
// ("999,999.99", "@Z 99.9") as the picture shows it, anything else as it is.
// A field known to hold a number takes any picture of digit positions ("99").
std::string shown_text(const std::string& mask, const std::string& value, bool number_field = false);
// What an entry element shows of its value, in every Ui: the value in the
// element's picture; a right-aligned field (a number, or one that asks for
// it) without the picture's leading and trailing blanks.
std::string shown_value(const Element& e, const std::string& value);

}  // namespace dialogs
