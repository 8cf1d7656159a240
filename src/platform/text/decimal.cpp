/*
 * Reads numbers with std::from_chars, which ignores the locale, after every comma has been turned
 * into a point. One reader takes the number a text starts with and falls back to 0; the other
 * wants the whole text to be one number and returns nothing otherwise.
 */
#include "platform/text/decimal.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/text/text.h"

namespace text {

namespace {

std::string with_point(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

double leading_number(std::string_view text) {
    const std::string s = with_point(text);
    const char* p = s.data();
    const char* const end = s.data() + s.size();
    while (p < end && is_space(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // from_chars would accept a minus of its own, so "--3" has to be stopped here.
    if (p == end || *p == '+' || *p == '-') return 0;  // one sign only
    double v = 0;
    if (std::from_chars(p, end, v, std::chars_format::general).ec != std::errc() || !std::isfinite(v)) return 0;
    return negative ? -v : v;
}

std::optional<double> decimal_number(std::string_view text, bool exponent) {
    const std::string s = with_point(trim(text));
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    if (*first == '+') ++first;
    double v = 0;
    const auto r = std::from_chars(first, s.data() + s.size(), v, exponent ? std::chars_format::general : std::chars_format::fixed);
    // An unread rest refuses the text: "1.250,50" has become "1.250.50" and stops at the second
    // point; in fixed format "1E-3" stops at the E.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace text
