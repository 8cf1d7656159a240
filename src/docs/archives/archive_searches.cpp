/*
 * Turns what the user types into a move of the archive's open list. A number answer becomes
 * letter, code, dash and four digits and is compared record by record; a date answer is asked
 * again until it parses. A miss still counts as a search made: false means a blank answer, not a
 * missing document.
 */
#include "docs/archives/archive_searches.h"

#include <cctype>
#include <cstdio>

#include "docs/archives/requisition_archive_window.h"
#include "docs/requisitions/requisition_printout.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/text/text.h"

namespace docs {

std::string four_digits(const std::string& answer) {
    const double v = text_number(answer);
    const long n = v > 0 && v < 10000 ? long(v) : 0;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", n);
    return digits;
}

bool find_exact_number(xbase::WorkArea& list, const std::string& searched) {
    const std::uint32_t kept = list.recno();
    for (list.go_top(); !list.eof(); list.skip())
        if (text::trim(list.str("BRJ0_")) == searched) return true;
    // The walk ended past the last record, so the position from before the search is put back.
    list.go_to(kept);
    return false;
}

bool search_by_number(xbase::WorkArea& list, const NumberSearch& s) {
    const std::string answer = tolmirx::EUPIS0("    ", "Broj dokumenta", "Nađi broj|dokumenta:");
    if (text::is_blank(answer)) return false;
    // Answer 12 with letter K and code 05 looks for "K05-0012"; answer 12345 looks for "K05-0000".
    const std::string searched = s.letter + s.code + "-" + four_digits(answer);
    const bool found = s.any_letter ? find_number(list, s.code, searched) : find_exact_number(list, searched);
    if (!found) tolmir::C__GRESKA("Ne postoji broj " + searched);
    return true;
}

bool search_by_date(xbase::WorkArea& list) {
    std::optional<xbase::Date> date;
    for (;;) {
        const std::string answer = tolmirx::EUPIS0("          ", "Datum dokumenta", "Nađi datum|DD.MM.GGGG");
        if (text::is_blank(answer)) return false;
        date = parse_date(answer);
        if (date) break;
        tolmir::C__GRESKA("Neispravan datum;" + text::trim(answer));
    }
    if (!find_date(list, *date)) tolmir::C__GRESKA("Ne postoji datum " + session_date(*date));
    return true;
}

}  // namespace docs
