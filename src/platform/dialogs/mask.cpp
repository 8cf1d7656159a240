/*
 * Limits, reads and shows the text of entry fields by their masks. parse() splits a mask into an
 * upper-case flag and a template, and numeric_template() picks one of two ways. A number's
 * template filters loosely while typing and is judged in read_number_entry; another template is
 * enforced position by position in apply_mask. Refusals are handed back as a Box for the caller to
 * show. shown_text and shown_value work on the picture itself without parse().
 */
#include "platform/dialogs/mask.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/text/codepage.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/text/typed.h"

namespace dialogs {
namespace {

struct ParsedMask {
    bool upper = false;
    std::u32string tmpl;  // the template, empty when there is none
};

ParsedMask parse(const std::string& mask) {
    ParsedMask m;
    std::string rest = mask;
    if (rest.size() >= 1 && rest[0] == '@') {
        // The function part ends at the first blank: "@! A99" gives upper case and the template
        // "A99". "@!" alone leaves the template empty, so the field's width sets the limit.
        const std::size_t blank = rest.find(' ');
        const std::string functions = rest.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        m.upper = functions.find('!') != std::string::npos;
        rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    }
    // Decoded into code points, so that an index into the template is a character position and not
    // a byte offset.
    std::size_t pos = 0;
    while (pos < rest.size()) m.tmpl.push_back(text::next_codepoint(rest, pos));
    return m;
}

bool is_digit_like(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'-' || c == U'+' || c == U' ' || c == U'.' || c == U','; }

// A letter is a character whose upper and lower case differ, which takes in accented letters
// without a table and leaves digits out.
bool is_letter(char32_t c) {
    std::string one;
    text::append_utf8(one, c);
    return text::upper(one) != text::lower(one);
}

// A number's template: only 9 and # around at most one point.
bool numeric_template(const std::u32string& t) {
    if (t.empty()) return false;
    int points = 0;
    for (char32_t c : t) {
        if (c == U'.') ++points;
        else if (c != U'9' && c != U'#') return false;
    }
    // A template without a point, such as "99", fails here and is handled position by position in
    // apply_mask.
    return points <= 1 && t.find(U'.') != std::u32string::npos;
}

// The places of a number's template: digits before and after the point.
struct Places {
    int whole = 0, decimals = 0;
};
// Call it just for a template that passed numeric_template: without a point the search gives npos
// and both counts are meaningless.
Places places(const std::u32string& t) {
    const std::size_t point = t.find(U'.');
    return {int(point), int(t.size() - point - 1)};
}

// Room for the thousands groups the pictures show ("1,250,000.00").
int numeric_length(const std::u32string& t) {
    // "9999999.99" has 10 characters and 7 whole places, so (7 - 1) / 3 adds 2 for the commas: 12,
    // the length of "1,250,000.00".
    const Places p = places(t);
    return int(t.size()) + std::max(0, (p.whole - 1) / 3);
}

// Typing keeps what a number can be written with; which "," groups and which
// is the decimal point, and whether the digits fit, is decided on leaving the
// field, so that no digit is dropped unseen.
std::string apply_numeric(const std::u32string& t, const std::string& typed) {
    const std::size_t limit = std::size_t(numeric_length(t));
    std::string out;
    // Going byte by byte is enough: what is kept is plain ASCII, and no byte of a longer UTF-8
    // character equals an ASCII one.
    for (char c : typed) {
        if (out.size() >= limit) break;
        // A sign is kept just as the first character; in "12-3" it is dropped. Blanks are dropped
        // wherever they stand.
        const bool sign = (c == '-' || c == '+') && out.find_first_not_of(' ') == std::string::npos;
        if (c == ' ' && out.empty()) continue;
        if (sign || (c >= '0' && c <= '9') || c == '.' || c == ',') out.push_back(c);
    }
    return out;
}

}  // namespace

std::string numeric_mask(int width, int decimals) {
    if (width <= 0) return {};
    if (decimals <= 0) return std::string(std::size_t(width), '9');
    // The point takes one of the field's characters: width 13 with 3 decimals leaves 13 - 3 - 1 =
    // 9 whole places.
    const int whole = std::max(1, width - decimals - 1);
    return std::string(std::size_t(whole), '9') + "." + std::string(std::size_t(decimals), '9');
}

int mask_length(const std::string& mask, int width) {
    const ParsedMask m = parse(mask);
    if (numeric_template(m.tmpl)) return numeric_length(m.tmpl);
    if (!m.tmpl.empty()) return int(m.tmpl.size());
    return width > 0 ? width : 0;
}

std::string apply_mask(const std::string& mask, int width, const std::string& typed, bool holds_text) {
    const ParsedMask m = parse(mask);
    if (numeric_template(m.tmpl)) return apply_numeric(m.tmpl, typed);
    // Counted in characters, like kept below, so a letter of several bytes uses one place. 0 means
    // that nothing is cut.
    const int limit = mask_length(mask, width);
    std::string out;
    int kept = 0;
    std::size_t pos = 0;
    while (pos < typed.size() && (limit == 0 || kept < limit)) {
        const char32_t c = text::next_codepoint(typed, pos);
        // kept is also the template position of the next character. Without a template each
        // position acts as X.
        const char32_t t = kept < int(m.tmpl.size()) ? m.tmpl[std::size_t(kept)] : U'X';
        bool ok = true;
        bool up = m.upper;
        switch (t) {
            // In a field holding text a 9 is strict; elsewhere it also lets through signs, blanks
            // and separators.
            case U'9': ok = holds_text ? c >= U'0' && c <= U'9' : is_digit_like(c); break;
            case U'#': ok = is_digit_like(c); break;
            case U'A': ok = is_letter(c) || c == U' '; break;
            case U'N': ok = is_letter(c) || (c >= U'0' && c <= U'9') || c == U' '; break;
            case U'!': up = true; break;
            default: break;
        }
        // A rejected character does not use up its position, so the next one is tried against the
        // same place: "7B12" under "A99" gives "B12".
        if (!ok) continue;
        std::string one;
        text::append_utf8(one, c);
        out += up ? text::upper(one) : one;
        ++kept;
    }
    return out;
}

bool number_mask(const std::string& mask) { return numeric_template(parse(mask).tmpl); }

bool number_entry(const Element& e) {
    // The kind is tested too, so a memo is never a number entry, whatever its mask.
    return e.kind == Kind::Entry && (text::is_number_picture(e.mask) || number_mask(e.mask));
}

namespace {

Box refusal(const char* serbian_title, const char* english_title, std::vector<std::string> serbian,
            std::vector<std::string> english) {
    const bool en = language() == Language::English;
    Box b;
    b.kind = BoxKind::Error;
    b.title = en ? english_title : serbian_title;
    b.lines = en ? std::move(english) : std::move(serbian);
    return b;
}

}  // namespace

EntryReading read_number_entry(const std::string& mask, const std::string& typed) {
    const ParsedMask m = parse(mask);
    // Other templates were already enforced during typing, so their text passes unchanged. A blank
    // number is let through too, for the setter to interpret.
    if (!numeric_template(m.tmpl) || text::is_blank(typed)) return {typed, std::nullopt};
    const std::string shown = text::trim(typed);
    const std::optional<text::TypedNumber> n = text::read_number(typed);
    if (!n) {
        return {typed, refusal("NEISPRAVAN BROJ", "INVALID NUMBER",
                               {"\"" + shown + "\" nije broj.", "Broj se upisuje kao 1250.50, 1,250.50 ili 1250,50."},
                               {"\"" + shown + "\" is not a number.", "Type a number as 1250.50, 1,250.50 or 1250,50."})};
    }
    const Places p = places(m.tmpl);
    // A lone zero before the point takes no place, so "0.5" fits the template ".99". A minus takes
    // one: "-12.5" needs three places and is refused by "99.99".
    const int whole = int(n->whole == "0" ? 0 : n->whole.size()) + (n->negative ? 1 : 0);
    // Too many digits are refused, not rounded or cut, so the user sees that the number does not
    // fit.
    if (whole > p.whole || int(n->fraction.size()) > p.decimals) {
        const std::string w = std::to_string(p.whole), d = std::to_string(p.decimals);
        return {typed, refusal("NEISPRAVAN BROJ", "INVALID NUMBER",
                               {"Broj " + shown + " ne staje u polje:",
                                "najviše " + w + " mesta pre decimalne tačke (znak zauzima jedno) i " + d + " posle nje."},
                               {"The number " + shown + " does not fit the field:",
                                "at most " + w + " places before the decimal point (the sign takes one) and " + d +
                                    " after it."})};
    }
    return {n->plain(), std::nullopt};
}

DateReading read_date_entry(const std::string& typed, bool empty_allowed) {
    const std::optional<Date> d = text::read_date(typed);
    // A blank text gives a date that is not ok(), so empty_allowed is asked first; testing ok()
    // alone would refuse it.
    if (d && (empty_allowed || d->ok())) return {*d, std::nullopt};
    const std::string shown = text::trim(typed);
    return {Date{}, refusal("NEISPRAVAN DATUM", "INVALID DATE",
                            {"\"" + shown + "\" nije datum.", "Datum se upisuje kao dd.mm.gggg."},
                            {"\"" + shown + "\" is not a date.", "Type a date as dd.mm.yyyy."})};
}

std::string typed_date(Date d) {
    // Compared with the empty date and not tested by ok(), because a date that does not exist must
    // still be written out for a refusal to quote.
    if (d == Date{}) return "  .  .    ";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

std::optional<Box> period_refusal(const Period& p) {
    for (const Date d : {p.first, p.last}) {
        // Writing the date out and reading it back applies the same rule and box as a typed date.
        // The first date is tested before the last, and one refusal ends the search.
        if (std::optional<Box> b = read_date_entry(typed_date(d)).refusal) return b;
    }
    return std::nullopt;
}

std::string shown_text(const std::string& mask, const std::string& value, bool number_field) {
    // A mask of bare digit positions such as "99" may also belong to a text field, say a code with
    // leading zeros, so it formats the value just when the caller says the field holds a number.
    const bool digits_only = !mask.empty() && mask.find_first_not_of("9#,.") == std::string::npos;
    if (!text::is_number_picture(mask) && !(number_field && digits_only)) return value;
    const std::string t = text::trim(value);
    if (t.empty()) return value;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up: "12a" stops the conversion at "a" and is shown unchanged,
    // not as 12.
    if (end != t.c_str() + t.size()) return value;  // not a number: shown as it is
    return text::transform(v, mask);
}

std::string shown_value(const Element& e, const std::string& value) {
    // A number picture counts as right-aligned even when the element does not ask for it.
    const bool right = e.align == Align::Right || text::is_number_picture(e.mask);
    if (!right) return value;
    return text::trim(shown_text(e.mask, value, e.align == Align::Right));
}

}  // namespace dialogs
