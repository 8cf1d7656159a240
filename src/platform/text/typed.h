#pragma once
// Numbers and dates as a user types them into a field: what the program shows
// ("1,250.50", "31.12.2026") and the common variants, and nothing else, so
// that a text that means something other than it reads is refused rather than
// read in part.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// A typed number in its parts, without grouping and leading zeros.
struct TypedNumber {
    bool negative = false;
    std::string whole;     // digits before the decimal point ("1250"; "0" for none)
    std::string fraction;  // digits after it, without trailing zeros
    // The number as plain digits: "-1250.5", "0".
    std::string plain() const;
};

// Blanks around, an optional sign, then digits with "," grouping thousands
// before a "." and the decimals after it (as the pictures show numbers), or
// with "," as the decimal point when there is no "." ("1250,50"); two or more
// "," without a "." group thousands ("1,250,000"). At least one digit.
// Nothing for any other text.
std::optional<TypedNumber> read_number(std::string_view typed);

// A date typed as dd.mm.yyyy (one or two digits for the day and month, two or
// four for the year: 26 is 2026), or as digits alone (ddmmyyyy or ddmmyy);
// blanks around. A text of only blanks and
// dots is the empty date (year_month_day{}, which is not ok()). Nothing for a
// date that does not exist ("31.02.2026") or any other text.
std::optional<std::chrono::year_month_day> read_date(std::string_view typed);

}  // namespace text
