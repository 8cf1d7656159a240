#pragma once
// The number and date searches of the note and list archives, on the window's
// open list: each asks its one field, looks from the list's first record in
// its order and leaves the list on the record found, or where it stood with
// the box of the miss.
#include <string>

#include "platform/xbase/workarea.h"

namespace docs {

// The four digits of a number search's answer: its leading number ("12",
// "0012", "12 "), 0000 when it does not begin with one or has more than four.
std::string four_digits(const std::string& answer);

// Moves the list to the first record in its order whose trimmed number is
// exactly `searched`; false (the list where it was) when there is none.
bool find_exact_number(xbase::WorkArea& list, const std::string& searched);

// Which numbers a number search finds.
struct NumberSearch {
    std::string letter;      // "I", "K" or "X": the number's first letter
    std::string code;        // the book's two-digit code after it
    bool any_letter = false;  // the lists carry the production order's number, of any letter
};

// Asks for the number and moves the list to it (the box "Ne postoji broj "
// and the number looked for on a miss). False when the answer is blank.
bool search_by_number(xbase::WorkArea& list, const NumberSearch& search);

// Asks for the date (a text that is not a calendar date is refused and asked
// again) and moves the list to the first document of it ("Ne postoji datum "
// on a miss). False when the answer is blank.
bool search_by_date(xbase::WorkArea& list);

}  // namespace docs
