/*
 * Turns typed text into a number or a date, or refuses it whole. The text is trimmed of spaces,
 * taken apart into views on the caller's characters, checked piece by piece, and only then built
 * into a result. Numbers stay decimal digits in strings, so no binary rounding takes place. The
 * digit check accepts an empty piece, so callers test for emptiness where it matters.
 */
#include "platform/text/typed.h"

#include <algorithm>
#include <vector>

namespace text {
namespace {

bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Empty parts are kept, one part more than there are separators, so "31..2026" has an empty middle
// part that read_date can refuse.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// Digits grouped by "," in threes ("1,250,000"), the first group one to three.
std::optional<std::string> ungrouped(std::string_view s) {
    const std::vector<std::string_view> groups = split(s, ',');
    std::string out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string_view g = groups[i];
        // "1,25,000" fails here on its second group.
        const bool size_ok = i == 0 ? !g.empty() && g.size() <= 3 : g.size() == 3;
        if (!size_ok || !all_digits(g)) return std::nullopt;
        out += g;
    }
    return out;
}

}  // namespace

std::string TypedNumber::plain() const {
    std::string out = whole.empty() ? "0" : whole;
    if (!fraction.empty()) out += "." + fraction;
    // A zero takes no minus: "-0.00" comes out as "0".
    if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(0, "-");
    return out;
}

std::optional<TypedNumber> read_number(std::string_view typed) {
    std::string_view s = trimmed(typed);
    TypedNumber n;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        n.negative = s.front() == '-';
        // Trimmed again, so blanks between the sign and the digits are allowed, as in "- 5".
        s = trimmed(s.substr(1));
    }
    const auto points = std::count(s.begin(), s.end(), '.');
    const auto commas = std::count(s.begin(), s.end(), ',');
    std::string_view whole = s, fraction;
    std::string digits;
    if (points > 1) return std::nullopt;
    // A point wins as the decimal mark, and a single comma without one is decimal too: "1,250" is
    // 1.25, "1,250.50" is 1250.5, and "1,250,000" goes whole to the grouping below. "1.250,50" is
    // refused, as its fraction would be "250,50".
    if (points == 1 || commas == 1) {
        const std::size_t at = s.find(points == 1 ? '.' : ',');
        whole = s.substr(0, at);
        fraction = s.substr(at + 1);
        if (!all_digits(fraction)) return std::nullopt;
    }
    if (whole.find(',') != std::string_view::npos) {
        const std::optional<std::string> u = ungrouped(whole);
        if (!u) return std::nullopt;
        digits = *u;
    } else {
        if (!all_digits(whole)) return std::nullopt;
        digits = std::string(whole);
    }
    // Refuses a lone sign, point or comma; ".5" and "5." pass.
    if (digits.empty() && fraction.empty()) return std::nullopt;
    const std::size_t first = digits.find_first_not_of('0');
    n.whole = first == std::string::npos ? "0" : digits.substr(first);
    n.fraction = std::string(fraction);
    while (!n.fraction.empty() && n.fraction.back() == '0') n.fraction.pop_back();
    return n;
}

std::optional<std::chrono::year_month_day> read_date(std::string_view typed) {
    const std::string_view s = trimmed(typed);
    // An emptied field is a valid answer, kept apart from the nullopt of a wrong date.
    if (s.find_first_not_of(". ") == std::string_view::npos) return std::chrono::year_month_day{};
    // Digits alone, as a masked date field takes them: ddmmyyyy or ddmmyy.
    std::vector<std::string_view> parts;
    if (all_digits(s) && (s.size() == 8 || s.size() == 6))
        parts = {s.substr(0, 2), s.substr(2, 2), s.substr(4)};
    else
        parts = split(s, '.');
    if (parts.size() != 3) return std::nullopt;
    for (std::string_view p : parts) {
        if (p.empty() || !all_digits(p)) return std::nullopt;
    }
    // The limits on length also keep number() far from overflow; a year of three digits is
    // refused.
    if (parts[0].size() > 2 || parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4)) return std::nullopt;
    const auto number = [](std::string_view p) {
        int v = 0;
        for (char c : p) v = v * 10 + (c - '0');
        return v;
    };
    int year = number(parts[2]);
    // There is no pivot year: 99 gives 2099.
    if (parts[2].size() == 2) year += 2000;
    const std::chrono::year_month_day d{std::chrono::year{year}, std::chrono::month{unsigned(number(parts[1]))},
                                        std::chrono::day{unsigned(number(parts[0]))}};
    // Calendar rules are left to ok(): month 13, day 0 and 29.02.2025 end here.
    if (!d.ok()) return std::nullopt;
    return d;
}

}  // namespace text
