/*
 * Turns the text of a report memo into its printed form by evaluating the expressions inside [ ...
 * ] and formatting their values. expand finds each bracketed part and hands it to evaluate, which
 * cuts it into tokens and parses it twice, first to check its form and then to compute it;
 * format_value then writes the result. Fields, variables and totals come from callbacks in the
 * caller's Context. aggregates_in runs the same parser with evaluation off to list the totals a
 * text asks for. A fault inside the parser is thrown and comes back from evaluate as an error
 * text. The number and date formatters serve both the expression functions and the final display.
 */
#include "platform/report/fr_expr.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text.h"

// Operator precedence, lowest first: or, and, not, comparisons, + -, * / div
// mod, unary - +. Comparisons bind tighter than and/or (unlike Pascal), so
// that "<a> = 1 and <b> = 2" works as template writers mean it; expressions
// written with Pascal's parentheses give the same results.
//
// The parser evaluates as it reads; a branch that is not taken (the other
// side of IIF, the right side of a decided and/or, an aggregate's argument)
// is read with evaluation off, so its names are not looked up and its errors
// of value do not count. Recursion is bounded by nesting depth only, so long
// chains such as a + b + c + ... cost no stack.

namespace report::fr {
namespace {

// Counts live Depth guards, not tokens. The outermost expression takes one level and each nested
// parenthesis another, so 199 nested parentheses pass and the 200th fails. Signs and NOT add a
// level too, since they recurse as well.
constexpr int kMaxDepth = 200;

// Thrown inside the parser only; the entry points turn it into an error text.
struct Failure {
    // Reaches the user unchanged as the error of an Evaluation. The struct does not derive from
    // std::exception, so a handler for that type alone would let it through.
    std::string message;
};

[[noreturn]] void fail(std::string message) { throw Failure{std::move(message)}; }

// Changes ASCII letters only and leaves the bytes of UTF-8 characters alone, which is enough for
// keywords and function names. Text shown to the user goes through text::upper instead.
std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// '#' is allowed inside a name so that PAGE# and TOTALPAGES# are read whole. It cannot start one,
// because '#' before a digit begins a character code.
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '#'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ---------------------------------------------------------------- numbers

// |v| rounded half away from zero to `decimals` places (all of its digits when
// decimals < 0), worked on its 15 significant decimal digits so that 2.675
// rounds as it is written and not as its binary neighbour.
struct Decimal {
    // The sign is not kept here; callers add it. whole has at least one digit and no leading
    // zeros, which the test for zero depends on.
    std::string whole = "0", fraction;
    // Callers ask this after rounding to decide on the minus sign: -0.004 at two places has become
    // 0.00 and is written without one.
    bool zero() const { return whole == "0" && fraction.find_first_not_of('0') == std::string::npos; }
};

// Rounding is done on text. 2.675 at two places is printed as 2.67500000000000e+00, giving the
// digits 267500000000000 and one digit before the point. The fraction is cut to 67, the digit
// after it is 5, so 267 becomes 268 and the result is 2.68.
Decimal decimal_digits(double v, int decimals) {
    Decimal d;
    v = std::fabs(v);
    // Zero has no leading digit to work from, so its digits are written directly. Values that are
    // not finite get the same zeros, which is why the callers test for them first.
    if (v == 0 || !std::isfinite(v)) {
        d.fraction.assign(static_cast<std::size_t>(std::max(decimals, 0)), '0');
        return d;
    }
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it, the 15 significant digits
    // that a double holds reliably.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));  // d.dddddddddddddde+XX
    const std::size_t e = s.find('e');
    std::string digits(1, s[0]);
    digits.append(s.substr(2, e - 2));
    // from_chars accepts a minus sign but not a plus, so the '+' of an exponent such as e+05 has
    // to be skipped.
    std::size_t exp_at = e + 1;
    if (s[exp_at] == '+') ++exp_at;
    int exponent = 0;
    std::from_chars(s.data() + exp_at, s.data() + s.size(), exponent);
    // Three layouts follow. 1.5e20 has 21 digits before the point, so six zeros are added to the
    // 15 known digits; 12.5 is split after two digits; 0.00123 has exponent -3, so point is -2 and
    // two zeros go in front of the digits of the fraction.
    const int point = exponent + 1;  // digits before the decimal point
    const auto width = static_cast<int>(digits.size());
    if (point >= width) {
        d.whole = digits + std::string(static_cast<std::size_t>(point - width), '0');
    } else if (point > 0) {
        d.whole = digits.substr(0, static_cast<std::size_t>(point));
        d.fraction = digits.substr(static_cast<std::size_t>(point));
    } else {
        d.fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    }
    if (decimals >= 0) {
        const auto keep = static_cast<std::size_t>(decimals);
        if (d.fraction.size() > keep) {
            // Only the first dropped digit decides, and the sign was removed earlier, so halves
            // move away from zero for negative values too.
            const bool up = d.fraction[keep] >= '5';
            d.fraction.resize(keep);
            if (up) {
                // Whole and fraction are joined so that a carry can cross the point. For 9.995 at
                // two places, 999 turns into 000 and, with no digit left to raise, gains a leading
                // 1; the last two digits are split off again and the result is 10.00.
                std::string all = d.whole + d.fraction;
                std::size_t i = all.size();
                while (i > 0 && all[i - 1] == '9') all[--i] = '0';
                if (i == 0) {
                    all.insert(all.begin(), '1');
                } else {
                    ++all[i - 1];
                }
                d.whole = all.substr(0, all.size() - keep);
                d.fraction = all.substr(all.size() - keep);
            }
        } else {
            d.fraction.append(keep - d.fraction.size(), '0');
        }
    }
    const std::size_t first = d.whole.find_first_not_of('0');
    d.whole = first == std::string::npos ? "0" : d.whole.substr(first);
    return d;
}

std::string grouped(const std::string& whole, std::string_view separator) {
    std::string out;
    const std::size_t n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Counts the digits still to come, not those already written: 1234567 gets a separator
        // before the 4, with six left, wait for no other test, and before the 5, with three left.
        // An empty text stays empty.
        if (i > 0 && (n - i) % 3 == 0) out.append(separator);
        out.push_back(whole[i]);
    }
    return out;
}

// Always writes the requested number of places, so 2.5 at two places gives 2 and 50 around the
// decimal mark. A negative decimals keeps every digit that decimal_digits produces, trailing zeros
// included.
std::string fixed_number(double v, int decimals, bool group, std::string_view decimal, std::string_view grouping) {
    if (!std::isfinite(v)) return to_text(Value{v}, std::string(decimal));
    const Decimal d = decimal_digits(v, decimals);
    std::string out = v < 0 && !d.zero() ? "-" : "";
    out += group ? grouped(d.whole, grouping) : d.whole;
    if (!d.fraction.empty()) {
        out.append(decimal);
        out += d.fraction;
    }
    return out;
}

// Picks the mark that cannot be confused with the decimal one: a comma is paired with a dot, and
// any other decimal mark with a comma.
std::string grouping_for(std::string_view decimal) { return decimal == "," ? "." : ","; }

// A number written with ',' or '.' as its decimal point, perhaps grouped
// ("1.234,50"); blanks around it are allowed.
std::optional<double> parse_number(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The first pass only counts, because the role of a separator depends on how often both kinds
    // occur in the whole text. Any other character, a blank between digits included, makes the
    // text not a number.
    std::size_t commas = 0, dots = 0, digits = 0;
    for (char c : s) {
        if (c == ',') {
            ++commas;
        } else if (c == '.') {
            ++dots;
        } else if (is_digit(c)) {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    // The last separator is the decimal point unless its kind repeats (then all are grouping).
    char decimal = 0;
    // In "1.234,50" the comma is last and occurs once, so it is the decimal point and the dot is
    // grouping. In "1.234.567" the dot repeats, so both are grouping. A single separator counts as
    // decimal: "1.234" is a little over one, not over a thousand.
    const std::size_t last = s.find_last_of(",.");
    if (last != std::string_view::npos) {
        const char kind = s[last];
        if ((kind == ',' ? commas : dots) == 1) decimal = kind;
        // With both kinds present and the last one repeated, as in "1,234.567.890", neither
        // reading fits, so the text is refused.
        if (commas > 0 && dots > 0 && decimal == 0) return std::nullopt;
    }
    // from_chars knows only '.' as a decimal point whatever the locale, so the number is rebuilt
    // in that form with the grouping marks left out.
    std::string plain;
    for (char c : s) {
        if (is_digit(c)) {
            plain.push_back(c);
        } else if (c == decimal) {
            plain.push_back('.');
        }
    }
    double v = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // A number too large for a double is reported through ec and is therefore treated as no number
    // at all.
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size()) return std::nullopt;
    return negative ? -v : v;
}

// A number pattern of digit placeholders: "#,##0.00", "0.00", "0", with an optional
// negative and zero section after ';' and literal text around the digits.
std::string format_pattern(std::string_view pattern, double v, std::string_view decimal, std::string_view grouping) {
    if (pattern.empty()) return to_text(Value{v}, std::string(decimal));
    // The sections are views into pattern. A ';' inside quotes is text and does not split, so
    // "0';'" has one section.
    std::vector<std::string_view> sections;
    {
        std::size_t start = 0;
        char quote = 0;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == ';') {
                sections.push_back(pattern.substr(start, i - start));
                start = i + 1;
            }
        }
        sections.push_back(pattern.substr(start));
    }
    std::string_view section = sections[0];
    // A negative section brings its own way of showing the sign: -5 with "0.00;(0.00)" gives
    // (5,00) when the decimal mark is a comma. In the first section a minus is put in front.
    bool sign = true;
    // An empty section falls back to the first, so "0.00;;'none'" still writes negative values
    // with a minus. The choice is made on v before it is rounded.
    if (v < 0 && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        sign = false;
    } else if (v == 0 && sections.size() >= 3 && !sections[2].empty()) {
        section = sections[2];
    }

    // Literal text before the first placeholder becomes the prefix and text after the placeholders
    // the suffix; the placeholders themselves are only counted, and the number is built
    // afterwards.
    std::string prefix, suffix;
    int whole_zeros = 0, fraction_min = 0, fraction_max = 0;
    bool group = false, seen_placeholder = false, after_point = false;
    char quote = 0;
    for (char c : section) {
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else {
                (seen_placeholder ? suffix : prefix).push_back(c);
            }
            continue;
        }
        // Placeholders count only until the suffix has begun. In "0.00 kg." the final dot comes
        // after suffix text, so it is copied as it stands.
        const bool placeholder = c == '0' || c == '#' || c == ',' || c == '.';
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (placeholder && suffix.empty()) {
            seen_placeholder = true;
            if (c == '.') {
                after_point = true;
            } else if (c == ',') {
                // Where the comma stands does not matter: one anywhere before the point turns on
                // grouping by thousands.
                if (!after_point) group = true;
            } else if (after_point) {
                ++fraction_max;
                // The last '0' after the point sets how many places must be shown, and a later '#'
                // only allows more: "0.0#" gives a minimum of 1 and a maximum of 2.
                if (c == '0') fraction_min = fraction_max;
            } else if (c == '0') {
                ++whole_zeros;
            }
        } else {
            (seen_placeholder ? suffix : prefix).push_back(c);
        }
    }
    // A section of plain text replaces the number entirely, as 'none' does for zero in
    // "0;-0;'none'".
    if (!seen_placeholder) return prefix;
    if (!std::isfinite(v)) return to_text(Value{v}, std::string(decimal));

    // Rounds to the most places allowed, then drops trailing zeros down to the required count: 2.5
    // under "0.0#" is first 2.50 and then 2.5.
    Decimal d = decimal_digits(v, fraction_max);
    while (static_cast<int>(d.fraction.size()) > fraction_min && d.fraction.back() == '0') d.fraction.pop_back();
    // Taken before whole may be emptied below, because zero() expects the text "0" there.
    const bool zero = d.zero();
    std::string whole = d.whole;
    // Without a '0' before the point a whole part of zero is left out, so 0.5 under "#.##" begins
    // with the decimal mark and 0 under "#" gives no digits.
    if (whole == "0" && whole_zeros == 0) whole.clear();
    // Padding comes before grouping, so the added zeros are grouped too: 7 under "0,000" becomes
    // 0007 and then 0.007 with a dot as the grouping mark.
    if (static_cast<int>(whole.size()) < whole_zeros) {
        whole.insert(0, static_cast<std::size_t>(whole_zeros) - whole.size(), '0');
    }
    std::string out = sign && v < 0 && !zero ? "-" : "";
    out += prefix;
    out += group ? grouped(whole, grouping) : whole;
    if (!d.fraction.empty()) {
        out.append(decimal);
        out += d.fraction;
    }
    out += suffix;
    return out;
}

// ---------------------------------------------------------------- dates

std::string two_digits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// Fails on a date that is not in the calendar. An empty date has to be handled before the call, as
// add_days and subtract do.
std::chrono::sys_days to_days(const DateValue& d) {
    const std::chrono::year_month_day ymd{std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
                                          std::chrono::day{static_cast<unsigned>(d.day)}};
    if (!ymd.ok()) fail("Neispravan datum");
    return std::chrono::sys_days{ymd};
}

DateValue add_days(const DateValue& d, double days) {
    if (d.empty()) return d;
    // The range is tested before the cast to long, so the conversion below is defined for every
    // value that gets there, and NaN and infinity are stopped first.
    if (!std::isfinite(days) || std::fabs(days) > 3'000'000) fail("Neispravan datum");
    // Part of a day is dropped toward zero: adding 1.9 moves one day, and adding -1.9 moves one
    // day back.
    const auto moved = to_days(d) + std::chrono::days{static_cast<long>(std::trunc(days))};
    const std::chrono::year_month_day ymd{moved};
    const int year = static_cast<int>(ymd.year());
    if (year < 1 || year > 9999) fail("Neispravan datum");
    return {year, static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// "dd.mm.yyyy" or "yyyymmdd".
std::optional<DateValue> parse_date(std::string_view s) {
    const std::string t = text::trim(s);
    // Returns -1 when a character is not a digit. It does not check its range, so the length of t
    // must be known before it is called.
    auto number = [&](std::size_t at, std::size_t len) {
        int n = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            if (!is_digit(t[i])) return -1;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    DateValue d;
    if (t.size() == 10 && t[2] == '.' && t[5] == '.') {
        d = {number(6, 4), number(3, 2), number(0, 2)};
    } else if (t.size() == 8) {
        d = {number(0, 4), number(4, 2), number(6, 2)};
    } else {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
                                          std::chrono::day{static_cast<unsigned>(d.day)}};
    // The tests against 1 catch the -1 of a failed part. The one for the year is needed because
    // the calendar type accepts negative years; ok() then refuses days such as 31.02.
    if (d.year < 1 || d.month < 1 || d.day < 1 || !ymd.ok()) return std::nullopt;
    return d;
}

// Date patterns: d dd m mm yy yyyy; h n s (the time of a date is midnight);
// quoted text and other characters are copied.
std::string format_date(const DateValue& d, std::string_view pattern) {
    if (d.empty()) return {};
    std::string out;
    // Decides what m means: after an hour it stands for minutes, so "dd.mm.yyyy hh:mm" writes the
    // month first and 00 at the end. A day, month or year part switches it back; n and s leave it
    // alone.
    bool after_hour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as text.
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // A run is a repeat of exactly the same character, so a change of case starts a new part.
        std::size_t run = 1;
        while (i + run < pattern.size() && (pattern[i + run] == c)) ++run;
        switch (lower) {
        case 'd': out += run == 1 ? std::to_string(d.day) : two_digits(d.day); break;
        case 'm':
            if (after_hour) {
                out += run == 1 ? "0" : "00";
            } else {
                out += run == 1 ? std::to_string(d.month) : two_digits(d.month);
            }
            break;
        // One or two letters give the last two digits of the year, three or more the full year.
        case 'y': out += run <= 2 ? two_digits(d.year % 100) : std::to_string(d.year); break;
        case 'h':
        case 'n':
        case 's': out += run == 1 ? "0" : "00"; break;
        default: out.append(pattern.substr(i, run)); break;
        }
        if (lower == 'h') {
            after_hour = true;
        } else if (lower == 'd' || lower == 'y' || lower == 'm') {
            after_hour = false;
        }
        i += run;
    }
    return out;
}

// ---------------------------------------------------------------- tokens

enum class Tok { end, number, text, name, field, op, open, close, open_bracket, close_bracket, comma };

// Which members are filled depends on kind: number for numbers; text for texts, names and signs;
// both text and field for a field. The end token carries none of them.
struct Token {
    Tok kind = Tok::end;
    std::string text;   // name, operator, literal text, dataset of a field
    std::string field;  // field of a dataset
    double number = 0;
    bool angled = false;  // written as <name>: never a keyword or a function
    // Byte offsets into the source, end being one past the token. The parser uses them to quote
    // faulty input and to cut out the argument of an aggregate.
    std::size_t begin = 0, end = 0;
};

// Expects a valid code point; read_text refuses the others beforehand. For 269 the upper bits give
// 4 and the lower six give 13, so the bytes are C4 8D.
void append_utf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Splits the whole source before parsing starts, so an unreadable character is reported ahead of
// any fault of grammar. It keeps a view, so the source must outlive it, and tokens is meant to be
// called once because the position is not reset.
class Lexer {
public:
    explicit Lexer(std::string_view source) : s_(source) {}

    std::vector<Token> tokens() {
        std::vector<Token> out;
        while (true) {
            while (i_ < s_.size() && is_blank(s_[i_])) ++i_;
            Token t;
            t.begin = i_;
            if (i_ >= s_.size()) {
                // The closing end token sits at the length of the source. The parser relies on it
                // being there, since it looks ahead without testing for the end of the list.
                t.end = i_;
                out.push_back(std::move(t));
                return out;
            }
            read(t);
            t.end = i_;
            out.push_back(std::move(t));
        }
    }

private:
    // Reading past the end gives '\0', which belongs to no character class, so the scanning loops
    // stop there without a bounds test of their own.
    char at(std::size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

    void read(Token& t) {
        const char c = s_[i_];
        if (is_digit(c)) {
            std::size_t j = i_;
            while (is_digit(at(j))) ++j;
            // A dot belongs to the number only when a digit follows. A sign is not part of the
            // number either; the parser applies it in unary.
            if (at(j) == '.' && is_digit(at(j + 1))) {
                ++j;
                while (is_digit(at(j))) ++j;
            }
            t.kind = Tok::number;
            std::from_chars(s_.data() + i_, s_.data() + j, t.number);
            i_ = j;
        } else if (c == '\'' || (c == '#' && is_digit(at(i_ + 1)))) {
            t.kind = Tok::text;
            read_text(t.text);
        } else if (is_letter(c)) {
            t.kind = Tok::name;
            t.text = read_name(i_);
            // A dot after a name makes it a dataset only when a quote or a letter follows
            // directly, with no blank on either side.
            if (at(i_) == '.' && (at(i_ + 1) == '"' || is_letter(at(i_ + 1)))) {
                ++i_;
                t.kind = Tok::field;
                t.field = read_field_name();
            }
        } else if (c == '<' && try_angled(t)) {
            // <name> or <dataset."field">
        } else if (c == '<' || c == '>') {
            // A '<' arrives here after try_angled has turned it down, so it is a comparison. The
            // second character is taken only for <=, >= and <>.
            t.kind = Tok::op;
            t.text = c;
            ++i_;
            if (at(i_) == '=' || (c == '<' && at(i_) == '>')) t.text.push_back(s_[i_++]);
        } else if (c == '=' || c == '+' || c == '-' || c == '*' || c == '/') {
            t.kind = Tok::op;
            t.text = c;
            ++i_;
        } else if (c == '(' || c == ')' || c == '[' || c == ']' || c == ',') {
            t.kind = c == '(' ? Tok::open : c == ')' ? Tok::close : c == '[' ? Tok::open_bracket
                     : c == ']' ? Tok::close_bracket : Tok::comma;
            t.text = c;
            ++i_;
        } else {
            // Show the whole character, a UTF-8 one included.
            std::size_t j = i_ + 1;
            while (j < s_.size() && (static_cast<unsigned char>(s_[j]) & 0xC0) == 0x80) ++j;
            fail("Neočekivan znak: " + std::string(s_.substr(i_, j - i_)));
        }
    }

    // Moves the position it is given and not i_ itself, so that try_angled can read ahead on a
    // copy and give up without a trace.
    std::string read_name(std::size_t& j) const {
        const std::size_t start = j;
        while (is_name_char(at(j))) ++j;
        return std::string(s_.substr(start, j - start));
    }

    std::string read_field_name() {
        if (at(i_) != '"') return read_name(i_);
        // A quoted field name runs to the next quote and may hold blanks or any other character
        // except the quote.
        const std::size_t close = s_.find('"', i_ + 1);
        if (close == std::string_view::npos) fail("Nezavršeno ime polja");
        std::string name(s_.substr(i_ + 1, close - i_ - 1));
        i_ = close + 1;
        return name;
    }

    // 'it''s' #13#10 'next': adjacent quoted parts and character codes make one text.
    void read_text(std::string& out) {
        while (true) {
            if (at(i_) == '\'') {
                ++i_;
                while (true) {
                    if (i_ >= s_.size()) fail("Nezavršen tekst");
                    // Inside a text two quotes stand for one: the first is skipped and the second
                    // is copied. A single quote leaves the loop with i_ still on it, and the step
                    // after the loop passes it.
                    if (s_[i_] == '\'') {
                        if (at(i_ + 1) != '\'') break;
                        ++i_;
                    }
                    out.push_back(s_[i_++]);
                }
                ++i_;
            } else if (at(i_) == '#' && is_digit(at(i_ + 1))) {
                ++i_;
                unsigned long code = 0;
                while (is_digit(at(i_))) {
                    code = code * 10 + static_cast<unsigned long>(s_[i_++] - '0');
                    // Tested after each digit, so a long row of digits fails before code can
                    // overflow.
                    if (code > 0x10FFFF) fail("Neispravan znak u tekstu");
                }
                // Zero and the surrogate range are not characters that can be written as UTF-8
                // text here, so they are refused.
                if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) fail("Neispravan znak u tekstu");
                append_utf8(out, code);
            } else {
                return;
            }
        }
    }

    // Decides whether '<' opens a name or is a comparison. In "a<b and c>d" the name b is followed
    // by a blank and not by '>', so it returns false. i_ moves only on success, which leaves the
    // '<' for the operator branch to read.
    bool try_angled(Token& t) {
        std::size_t j = i_ + 1;
        if (!is_letter(at(j))) return false;
        const std::string name = read_name(j);
        std::string field;
        bool is_field = false;
        if (at(j) == '.') {
            ++j;
            if (at(j) == '"') {
                const std::size_t close = s_.find('"', j + 1);
                if (close == std::string_view::npos) return false;
                field = std::string(s_.substr(j + 1, close - j - 1));
                j = close + 1;
            } else if (is_letter(at(j))) {
                field = read_name(j);
            } else {
                return false;
            }
            is_field = true;
        }
        if (at(j) != '>') return false;
        t.kind = is_field ? Tok::field : Tok::name;
        t.text = name;
        t.field = field;
        // Marks the name so that the parser does not take <or> as an operator or <sum> as a call.
        t.angled = true;
        i_ = j + 1;
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// ---------------------------------------------------------------- values

bool is_text(const Value& v) { return std::holds_alternative<std::string>(v); }
bool is_number(const Value& v) { return std::holds_alternative<double>(v); }
bool is_date(const Value& v) { return std::holds_alternative<DateValue>(v); }
bool is_empty(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Turns a result that has overflowed into an error, so that infinity does not travel on into later
// sums and comparisons.
double checked(double v) {
    if (!std::isfinite(v)) fail("Prekoračenje opsega broja");
    return v;
}

std::string mismatch(std::string_view op) { return "Nesaglasni tipovi za " + std::string(op); }

// An empty value counts as 0, so a missing amount does not break a sum. Text, dates and logical
// values are not converted; op is only there for the message.
double number_of(const Value& v, std::string_view op) {
    if (is_number(v)) return std::get<double>(v);
    if (is_empty(v)) return 0;
    fail(mismatch(op));
}

bool logical_of(const Value& v, std::string_view op) {
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    if (is_empty(v)) return false;
    fail(mismatch(op));
}

std::int64_t integer_of(const Value& v, std::string_view op) {
    const double d = std::trunc(number_of(v, op));
    // The limit lies below the largest 64-bit integer, so the cast is defined. It also rules out
    // the smallest one, whose division by -1 would overflow in div and mod.
    if (std::fabs(d) >= 9.0e18) fail("Prekoračenje opsega broja");
    return static_cast<std::int64_t>(d);
}

Value add(const Value& a, const Value& b) {
    // Text is tested first because it wins over every other type: 'No. ' + 5 gives "No. 5". Two
    // dates match none of the cases and fail in number_of.
    if (is_text(a) || is_text(b)) return to_text(a) + to_text(b);
    if (is_date(a) && (is_number(b) || is_empty(b))) return add_days(std::get<DateValue>(a), number_of(b, "+"));
    if (is_date(b) && (is_number(a) || is_empty(a))) return add_days(std::get<DateValue>(b), number_of(a, "+"));
    return checked(number_of(a, "+") + number_of(b, "+"));
}

Value subtract(const Value& a, const Value& b) {
    // Two dates give the days between them: 03.03.2024 - 28.02.2024 is 4, the leap day included.
    // If either is empty the result is 0.
    if (is_date(a) && is_date(b)) {
        const auto& x = std::get<DateValue>(a);
        const auto& y = std::get<DateValue>(b);
        if (x.empty() || y.empty()) return 0.0;
        return static_cast<double>((to_days(x) - to_days(y)).count());
    }
    if (is_date(a) && (is_number(b) || is_empty(b))) return add_days(std::get<DateValue>(a), -number_of(b, "-"));
    return checked(number_of(a, "-") - number_of(b, "-"));
}

// The index follows the order of the alternatives in Value: text, number, date, logical. to_text
// depends on the same order, so a change there must be made in both places.
Value zero_like(const Value& v) {
    switch (v.index()) {
    case 1: return std::string();
    case 2: return 0.0;
    case 3: return DateValue{};
    case 4: return false;
    default: return {};
    }
}

// Takes copies because an empty side is replaced by the zero of the other side's type, so an empty
// value equals 0, '' and false. Two empty values stay empty and compare as equal.
bool compare(Value a, Value b, const std::string& op) {
    if (is_empty(a)) a = zero_like(b);
    if (is_empty(b)) b = zero_like(a);
    // There is no conversion between types: '5' = 5 is an error and not false.
    if (a.index() != b.index()) fail(mismatch(op));
    int order = 0;
    if (const auto* s = std::get_if<std::string>(&a)) {
        // Compares bytes, so upper and lower case differ and letters outside ASCII do not follow
        // the alphabet of a language.
        const int c = s->compare(std::get<std::string>(b));
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (const double* x = std::get_if<double>(&a)) {
        // Sums of amounts rarely hit a decimal value exactly in binary.
        const double y = std::get<double>(b);
        // The tolerance is 1e-9 for values up to 1 and grows with the larger side: at 1000000 it
        // is 0.001. Thus 0.1 + 0.2 = 0.3 holds. Numbers within it count as equal for < and > as
        // well.
        const double tolerance = 1e-9 * std::max({1.0, std::fabs(*x), std::fabs(y)});
        order = std::fabs(*x - y) <= tolerance ? 0 : *x < y ? -1 : 1;
    } else if (const auto* d = std::get_if<DateValue>(&a)) {
        const auto& e = std::get<DateValue>(b);
        order = *d < e ? -1 : *d == e ? 0 : 1;
    } else if (const bool* l = std::get_if<bool>(&a)) {
        order = static_cast<int>(*l) - static_cast<int>(std::get<bool>(b));
    }
    if (op == "=") return order == 0;
    if (op == "<>") return order != 0;
    if (op == "<") return order < 0;
    if (op == ">") return order > 0;
    if (op == "<=") return order <= 0;
    // What is left is ">=", since comparison passes on no other operator.
    return order >= 0;
}

bool is_aggregate(const std::string& up) {
    return up == "SUM" || up == "AVG" || up == "MIN" || up == "MAX" || up == "COUNT";
}

// Must agree with the branches of apply. A name listed here without a branch of its own would
// reach the last line there and be computed as ABS. IIF is listed but handled before apply.
constexpr std::string_view kFunctions[] = {"IIF",        "TRIM",     "UPPERCASE",      "LOWERCASE", "COPY",
                                           "LENGTH",     "POS",      "FORMATFLOAT",    "FORMATDATETIME",
                                           "INTTOSTR",   "FLOATTOSTR", "STRTOFLOAT",   "ROUND",     "ABS",
                                           "DATETOSTR",  "DATE",     "TIME"};

bool is_function(const std::string& up) {
    for (auto f : kFunctions) {
        if (f == up) return true;
    }
    return false;
}

// Parser keeps a reference to its context, so this one is static and outlives every parser that
// uses it. It has no callbacks, which is enough while evaluation is off.
const Context& no_context() {
    static const Context context;
    return context;
}

// ---------------------------------------------------------------- parser

class Parser {
public:
    // The source and the context are not copied and must live as long as the parser. With evaluate
    // false the context's values and callbacks are not used.
    Parser(std::string_view source, const Context& context, bool evaluate, std::vector<Aggregate>* found)
        : source_(source), context_(context), found_(found), eval_(evaluate) {}

    // Good for one run, since the position is not set back. Tokens left after a complete
    // expression, as in "1 2", are an error.
    Value run() {
        tokens_ = Lexer(source_).tokens();
        if (peek().kind == Tok::end) fail("Prazan izraz");
        Value v = disjunction();
        if (peek().kind != Tok::end) unexpected();
        return v;
    }

private:
    // Evaluation off for a part that is only read.
    class Quiet {
    public:
        // Can turn evaluation off but not back on: inside a part that is already skipped, keep has
        // no effect. The destructor restores the earlier state on every way out of the block,
        // exceptions included.
        Quiet(Parser& p, bool keep) : p_(p), saved_(p.eval_) { p.eval_ = p.eval_ && keep; }
        ~Quiet() { p_.eval_ = saved_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        Parser& p_;
        bool saved_;
    };

    class Depth {
    public:
        explicit Depth(Parser& p) : p_(p) {
            // Fails while the level is being entered, before the recursion below it uses more
            // stack.
            if (++p_.depth_ > kMaxDepth) fail("Izraz je previše složen");
        }
        ~Depth() { --p_.depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

    private:
        Parser& p_;
    };

    const Token& peek() const { return tokens_[pos_]; }
    // Stays on the end token once it is reached, so peek is valid at any time. The token list does
    // not change during parsing, so a reference returned here stays good after further calls.
    const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    std::string_view written(const Token& t) const { return source_.substr(t.begin, t.end - t.begin); }

    [[noreturn]] void unexpected() const {
        if (peek().kind == Tok::end) fail("Nepotpun izraz");
        fail("Neočekivano: " + std::string(written(peek())));
    }

    bool keyword(const char* word) const {
        const Token& t = peek();
        // word must be given in upper case, as only the token's text is converted.
        return t.kind == Tok::name && !t.angled && ascii_upper(t.text) == word;
    }
    bool op(const char* text) const { return peek().kind == Tok::op && peek().text == text; }

    void expect(Tok kind, const char* shown) {
        if (peek().kind != kind) {
            // Running out of input names the sign that is missing; any other token is shown as the
            // unexpected one.
            if (peek().kind == Tok::end) fail(std::string("Nedostaje ") + shown);
            unexpected();
        }
        next();
    }

    Value disjunction() {
        // Parentheses, brackets and function arguments all come back through here, so one guard at
        // this level bounds their nesting.
        Depth depth(*this);
        Value left = conjunction();
        while (keyword("OR")) {
            next();
            // In "1 = 1 or <x>" the left side is true, so decided holds, the right side is read
            // quietly and <x> is not looked up.
            const bool decided = eval_ && logical_of(left, "or");
            Quiet quiet(*this, !decided);
            Value right = conjunction();
            // quiet is still alive here, so eval_ tells whether the right side was computed. If it
            // was not, left becomes true when the left side decided it and stays as it was when
            // the whole part is being skipped.
            if (eval_) left = logical_of(right, "or");
            else if (decided) left = true;
        }
        return left;
    }

    Value conjunction() {
        Value left = negation();
        while (keyword("AND")) {
            next();
            // The mirror of disjunction: a false left side decides the result, and the right side
            // is then only read.
            const bool decided = eval_ && !logical_of(left, "and");
            Quiet quiet(*this, !decided);
            Value right = negation();
            if (eval_) left = logical_of(right, "and");
            else if (decided) left = false;
        }
        return left;
    }

    Value negation() {
        // NOT takes the whole comparison after it, so "not <a> = 1" means not (<a> = 1). The guard
        // is created only when NOT is present, as that is the case that recurses.
        if (!keyword("NOT")) return comparison();
        next();
        Depth depth(*this);
        Value v = negation();
        return eval_ ? Value{!logical_of(v, "not")} : Value{};
    }

    Value comparison() {
        Value left = additive();
        // A loop, so comparisons chain from the left: "1 < 2 = true" compares the result of 1 < 2
        // with true.
        while (peek().kind == Tok::op && peek().text != "+" && peek().text != "-" && peek().text != "*" &&
               peek().text != "/") {
            const std::string o = next().text;
            Value right = additive();
            if (eval_) left = compare(left, right, o);
        }
        return left;
    }

    Value additive() {
        Value left = multiplicative();
        // Works from the left without recursion: 10 - 3 - 2 is (10 - 3) - 2, which is 5.
        while (op("+") || op("-")) {
            const bool plus = next().text == "+";
            Value right = multiplicative();
            if (eval_) left = plus ? add(left, right) : subtract(left, right);
        }
        return left;
    }

    Value multiplicative() {
        Value left = unary();
        while (op("*") || op("/") || keyword("DIV") || keyword("MOD")) {
            const std::string o = ascii_upper(next().text);
            Value right = unary();
            // The right operand must be read even when nothing is computed, otherwise its tokens
            // would be left for the caller to trip over.
            if (!eval_) continue;
            if (o == "*") {
                left = checked(number_of(left, "*") * number_of(right, "*"));
            } else if (o == "/") {
                const double d = number_of(right, "/");
                const double n = number_of(left, "/");
                // Tested before dividing, so the message names the cause and not an overflow.
                if (d == 0) fail("Deljenje nulom");
                left = checked(n / d);
            } else {
                const std::string shown = o == "DIV" ? "div" : "mod";
                const std::int64_t n = integer_of(left, shown);
                const std::int64_t d = integer_of(right, shown);
                if (d == 0) fail("Deljenje nulom");
                // The operands are cut to whole numbers first and the division also cuts toward
                // zero: 7.9 div 2 is 3, and -7 mod 2 is -1, with the sign of the left side.
                left = static_cast<double>(o == "DIV" ? n / d : n % d);
            }
        }
        return left;
    }

    // Signs may be repeated, and each takes a level of depth because it recurses. A sign needs a
    // number or an empty value after it; text is refused.
    Value unary() {
        if (op("-") || op("+")) {
            const bool minus = next().text == "-";
            Depth depth(*this);
            Value v = unary();
            if (!eval_) return {};
            const double n = number_of(v, minus ? "-" : "+");
            return minus ? -n : n;
        }
        return primary();
    }

    Value primary() {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::number: return next().number;
        case Tok::text: return next().text;
        case Tok::open:
        case Tok::open_bracket: {
            // Square brackets inside an expression group like parentheses, but each must be closed
            // by its own kind.
            const bool bracket = t.kind == Tok::open_bracket;
            next();
            Value v = disjunction();
            expect(bracket ? Tok::close_bracket : Tok::close, bracket ? "]" : ")");
            return v;
        }
        case Tok::field: {
            const Token& f = next();
            if (!eval_) return {};
            std::optional<Value> v;
            // A missing callback and one that returns nothing end the same way, in an unknown
            // field error. A field that exists without a value must therefore be returned as an
            // empty Value and not as no result.
            if (context_.field) v = context_.field(f.text, f.field);
            if (!v) fail("Nepoznato polje: " + f.text + ".\"" + f.field + "\"");
            return *v;
        }
        case Tok::name: {
            if (!t.angled) {
                const std::string up = ascii_upper(t.text);
                if (up == "TRUE" || up == "FALSE") {
                    next();
                    return up == "TRUE";
                }
                if (up == "NOT") {
                    // An operand such as "<a> = not <b>".
                    next();
                    Depth depth(*this);
                    // In this position NOT takes just the next operand, so in "<a> = not <b> and
                    // <c>" it applies to <b> alone.
                    Value v = unary();
                    return eval_ ? Value{!logical_of(v, "not")} : Value{};
                }
                if (up == "AND" || up == "OR" || up == "DIV" || up == "MOD") unexpected();
                // Looking one token ahead is in range because a name is never the last token; the
                // end token follows it. A known function name without a parenthesis is looked up
                // as a variable.
                if (tokens_[pos_ + 1].kind == Tok::open) return call();
            }
            const Token& n = next();
            return eval_ ? name_value(n.text) : Value{};
        }
        default: unexpected();
        }
    }

    Value name_value(const std::string& name) const {
        // The built-in names are tried first, in any case and also when written as <Page>, so a
        // variable of the same name is not reached. Other names go to the callback as they were
        // written.
        const std::string up = ascii_upper(name);
        if (up == "DATE") return context_.today;
        if (up == "TIME") return context_.time_of_day;
        if (up == "PAGE" || up == "PAGE#") return static_cast<double>(context_.page);
        if (up == "TOTALPAGES#") return static_cast<double>(context_.total_pages);
        if (up == "LINE" || up == "LINE#") return static_cast<double>(context_.line);
        std::optional<Value> v;
        if (context_.variable) v = context_.variable(name);
        if (!v) fail("Nepoznato ime: " + name);
        return *v;
    }

    Value call() {
        const std::string name = next().text;
        const std::string up = ascii_upper(name);
        next();  // (
        // Aggregates are sorted out before the arguments are read, because their argument must be
        // kept as source text and not as a value.
        if (is_aggregate(up)) return aggregate(up, name);
        // An unknown function is a fault of form, so it is reported even inside a branch that is
        // not taken.
        if (!is_function(up)) fail("Nepoznata funkcija: " + name);
        if (up == "IIF") return iif(name);
        std::vector<Value> args;
        if (peek().kind != Tok::close) {
            args.push_back(disjunction());
            while (peek().kind == Tok::comma) {
                next();
                args.push_back(disjunction());
            }
        }
        expect(Tok::close, ")");
        // The number of arguments is checked in apply and so only when the call is computed; iif
        // checks its own while reading.
        if (!eval_) return {};
        return apply(up, name, args);
    }

    Value iif(const std::string& name) {
        const std::string wrong = name + ": pogrešan broj argumenata";
        Value condition = disjunction();
        // With evaluation off take is false, and the Quiet guards keep both branches off in that
        // case too.
        const bool take = eval_ && logical_of(condition, name);
        if (peek().kind != Tok::comma) fail(wrong);
        next();
        Value yes, no;
        {
            Quiet quiet(*this, take);
            yes = disjunction();
        }
        if (peek().kind != Tok::comma) fail(wrong);
        next();
        {
            Quiet quiet(*this, !take);
            no = disjunction();
        }
        if (peek().kind == Tok::comma) fail(wrong);
        expect(Tok::close, ")");
        if (!eval_) return {};
        return take ? yes : no;
    }

    // SUM(expression, Band[, flags]) and COUNT(Band[, flags]); the argument is
    // totalled by the engine over the band's records, so here it is only read.
    Value aggregate(const std::string& up, const std::string& name) {
        Aggregate a;
        a.function = up;
        if (up != "COUNT") {
            // The argument is kept as written, from its first token to the end of its last: "SUM(
            // <a> * 2 , B)" stores "<a> * 2". The spaces around it are lost, those inside it stay.
            const std::size_t first = peek().begin;
            {
                // The argument belongs to the records of the band, so its fields must not be
                // looked up now. An aggregate nested in it is still gathered, ahead of this one.
                Quiet quiet(*this, false);
                disjunction();
            }
            a.expression = std::string(source_.substr(first, tokens_[pos_ - 1].end - first));
            if (peek().kind == Tok::comma) {
                next();
                a.band = band_name(name);
            }
        } else if (peek().kind != Tok::close) {
            a.band = band_name(name);
        }
        while (peek().kind == Tok::comma) {
            next();
            Quiet quiet(*this, false);
            // Flags have to be well formed, but their content is not kept.
            disjunction();
        }
        expect(Tok::close, ")");
        // Gathering comes before the test of eval_, so aggregates in branches that are not taken
        // are listed as well. Equal entries are added once, compared by their text, so a different
        // spacing inside the expression makes another entry.
        if (found_) {
            bool known = false;
            for (const auto& f : *found_) {
                known = known || (f.function == a.function && f.expression == a.expression && f.band == a.band);
            }
            if (!known) found_->push_back(a);
        }
        if (!eval_) return {};
        std::optional<Value> v;
        if (context_.aggregate) v = context_.aggregate(a);
        // No result means that the total is unknown. A band without records must be answered with
        // a value.
        if (!v) fail("Nepoznat zbir: " + std::string(written_call(a)));
        return *v;
    }

    static std::string written_call(const Aggregate& a) {
        std::string s = a.function + "(" + a.expression;
        if (!a.expression.empty() && !a.band.empty()) s += ", ";
        return s + a.band + ")";
    }

    std::string band_name(const std::string& function) {
        const Token& t = peek();
        if (t.kind == Tok::name || t.kind == Tok::text) return next().text;
        fail(function + ": nedostaje ime trake");
    }

    static void count(const std::vector<Value>& args, std::size_t n, const std::string& name) {
        if (args.size() != n) fail(name + ": pogrešan broj argumenata");
    }
    static double number_arg(const Value& v, const std::string& name) {
        if (is_number(v)) return std::get<double>(v);
        if (is_empty(v)) return 0;
        fail(name + ": argument nije broj");
    }
    // Empty values and blank text give the empty date, which format_date writes as no text. Other
    // text must be in a form that parse_date knows.
    static DateValue date_arg(const Value& v, const std::string& name) {
        if (const auto* d = std::get_if<DateValue>(&v)) return *d;
        if (is_empty(v)) return {};
        if (const auto* s = std::get_if<std::string>(&v)) {
            if (text::trim(*s).empty()) return {};
            if (auto d = parse_date(*s)) return *d;
        }
        fail(name + ": argument nije datum");
    }
    static std::size_t position_arg(const Value& v, const std::string& name) {
        const double d = std::trunc(number_arg(v, name));
        // Written as a negated test so that NaN ends as 0 along with zero and negative numbers.
        if (!(d > 0)) return 0;
        // The cap keeps the cast in range, so a very large count given to COPY is still accepted.
        return d > 1e9 ? static_cast<std::size_t>(1e9) : static_cast<std::size_t>(d);
    }

    Value apply(const std::string& up, const std::string& name, const std::vector<Value>& args) const {
        if (up == "DATE" || up == "TIME") {
            count(args, 0, name);
            // DATE() and TIME() give the same values as the bare names.
            return name_value(up);
        }
        if (up == "TRIM" || up == "UPPERCASE" || up == "LOWERCASE" || up == "LENGTH") {
            count(args, 1, name);
            const std::string s = to_text(args[0]);
            if (up == "TRIM") return text::trim(s);
            if (up == "UPPERCASE") return text::upper(s);
            if (up == "LOWERCASE") return text::lower(s);
            return static_cast<double>(text::length(s));
        }
        if (up == "COPY") {
            count(args, 3, name);
            // Positions in expressions start at 1. A start of 0 or less is raised to 1, so the
            // subtraction below cannot wrap around.
            const std::size_t start = std::max<std::size_t>(position_arg(args[1], name), 1);
            return text::mid(to_text(args[0]), start - 1, position_arg(args[2], name));
        }
        if (up == "POS") {
            count(args, 2, name);
            const std::string sub = to_text(args[0]), s = to_text(args[1]);
            // An empty search text would be found at once at the start, so it is answered with 0,
            // the result for not found.
            const std::size_t at = sub.empty() ? std::string::npos : s.find(sub);
            // find gives a byte offset. Measuring the text before it with text::length puts the
            // result in the same unit as LENGTH.
            return at == std::string::npos ? 0.0 : static_cast<double>(text::length(s.substr(0, at)) + 1);
        }
        if (up == "FORMATFLOAT") {
            count(args, 2, name);
            // The separators are fixed here and do not follow the display format of the memo.
            return format_pattern(to_text(args[0]), number_arg(args[1], name), ",", ".");
        }
        if (up == "FORMATDATETIME") {
            count(args, 2, name);
            return format_date(date_arg(args[1], name), to_text(args[0]));
        }
        if (up == "DATETOSTR") {
            count(args, 1, name);
            return format_date(date_arg(args[0], name), "dd.mm.yyyy");
        }
        if (up == "STRTOFLOAT") {
            count(args, 1, name);
            // A number is returned as it is, which avoids the loss of digits on the way through
            // text.
            if (is_number(args[0])) return args[0];
            const std::string s = to_text(args[0]);
            if (auto n = parse_number(s)) return *n;
            fail("Nije broj: '" + s + "'");
        }
        // The functions that remain each take one number, so the checks are shared.
        count(args, 1, name);
        const double x = number_arg(args[0], name);
        if (up == "INTTOSTR") return fixed_number(std::round(x), 0, false, ",", ".");
        if (up == "FLOATTOSTR") return to_text(Value{x});
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (up == "ROUND") return std::round(x);
        return std::fabs(x);  // ABS
    }

    std::string_view source_;
    const Context& context_;
    std::vector<Aggregate>* found_;  // where aggregates are gathered; null: not gathered
    bool eval_;                      // false while a part is only read
    std::vector<Token> tokens_;      // ends with a Tok::end
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// The end of the [ ... ] opened at `open` (the index of its ']'), counting
// nested brackets outside quoted text; npos when it is not closed.
std::size_t closing_bracket(const std::string& text, std::size_t open) {
    int depth = 0;
    char quote = 0;
    // Starts on the opening bracket itself, which brings depth to 1, so the matching one is where
    // it returns to 0. A ']' in quotes is passed over, and a doubled quote works without a special
    // case because it closes and reopens the text.
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']' && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

}  // namespace

std::string to_text(const Value& value, const std::string& decimal_separator) {
    switch (value.index()) {
    case 1: return std::get<std::string>(value);
    case 2: {
        const double v = std::get<double>(value);
        if (std::isnan(v)) return "NaN";
        if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
        // Uses the 15 significant digits and drops trailing zeros, so 0.1 + 0.2 is written as 0.3
        // with the chosen separator. Large values are written in full, without an exponent or
        // grouping.
        const Decimal d = decimal_digits(v, -1);
        std::string fraction = d.fraction;
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        std::string out = v < 0 && !d.zero() ? "-" : "";
        out += d.whole;
        if (!fraction.empty()) out += decimal_separator + fraction;
        return out;
    }
    case 3: return format_date(std::get<DateValue>(value), "dd.mm.yyyy");
    case 4: return std::get<bool>(value) ? "True" : "False";
    default: return {};
    }
}

std::string format_value(const Value& value, const DisplayFormat& format) {
    const std::string decimal = format.decimal_separator.empty() ? "," : format.decimal_separator;
    if (format.kind == DisplayFormat::Kind::date) {
        if (const auto* d = std::get_if<DateValue>(&value)) {
            return format_date(*d, format.format.empty() ? "dd.mm.yyyy" : format.format);
        }
        return to_text(value, decimal);
    }
    if (format.kind != DisplayFormat::Kind::numeric) return to_text(value, decimal);

    double v = 0;
    if (const double* n = std::get_if<double>(&value)) {
        v = *n;
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        // Numeric formats are often set on memos showing numbers kept as text.
        const auto parsed = parse_number(*s);
        // Text that is not a number is shown unchanged, so a caption in a memo with a numeric
        // format survives.
        if (!parsed) return *s;
        v = *parsed;
    } else {
        return to_text(value, decimal);
    }
    const std::string grouping = grouping_for(decimal);
    const std::string& f = format.format;
    const std::size_t percent = f.find('%');
    // A format without '%' is a digit pattern; an empty one gives the plain text of the number.
    if (percent == std::string::npos) return format_pattern(f, v, decimal, grouping);

    // "%[-][width][.precision]type"; the width is left to the memo's alignment.
    std::size_t i = percent + 1;
    if (i < f.size() && f[i] == '-') ++i;
    while (i < f.size() && is_digit(f[i])) ++i;
    // -1 means that no precision was given, and the type then chooses its default. A dot without
    // digits, as in "%.n", means 0.
    int precision = -1;
    if (i < f.size() && f[i] == '.') {
        ++i;
        precision = 0;
        while (i < f.size() && is_digit(f[i])) precision = std::min(precision * 10 + (f[i++] - '0'), 40);
    }
    // A format that stops before its type letter gives the plain number, without the text in front
    // of the '%'.
    if (i >= f.size()) return to_text(Value{v}, decimal);
    const char type = static_cast<char>(f[i] >= 'A' && f[i] <= 'Z' ? f[i] - 'A' + 'a' : f[i]);
    std::string body;
    switch (type) {
    case 'n':
    // "%2.2n" skips the width 2 and takes 2 as the precision, so 1234.5 becomes 1.234,50 with a
    // comma as the decimal mark.
    case 'm': body = fixed_number(v, precision < 0 ? 2 : precision, true, decimal, grouping); break;
    case 'f': body = fixed_number(v, precision < 0 ? 2 : precision, false, decimal, grouping); break;
    case 'd': {
        body = fixed_number(std::round(v), 0, false, decimal, grouping);
        const bool negative = !body.empty() && body[0] == '-';
        const std::size_t digits = body.size() - (negative ? 1 : 0);
        // For whole numbers the precision is the least number of digits: -42 under "%.5d" has two,
        // so three zeros go in after the sign, giving -00042.
        if (precision > 0 && digits < static_cast<std::size_t>(precision)) {
            body.insert(negative ? 1 : 0, static_cast<std::size_t>(precision) - digits, '0');
        }
        break;
    }
    default: body = to_text(Value{v}, decimal); break;
    }
    auto literal = [](std::string_view s) {
        std::string out;
        for (std::size_t k = 0; k < s.size(); ++k) {
            out.push_back(s[k]);
            // Two percent signs stand for one, so 12.5 under "%.2n%%" ends in a single '%'. This
            // matters for the text after the type letter, since the text before it ends at the
            // first '%'.
            if (s[k] == '%' && k + 1 < s.size() && s[k + 1] == '%') ++k;
        }
        return out;
    };
    return literal(std::string_view(f).substr(0, percent)) + body + literal(std::string_view(f).substr(i + 1));
}

Evaluation evaluate(const std::string& expression, const Context& context) {
    try {
        // Read it through once first, so that a fault of form is reported
        // before any fault of value met on the way.
        Parser(expression, context, false, nullptr).run();
        // A second parser is needed because one can run only once. Thanks to the first pass, "1 /
        // 0 +" is reported as incomplete and not as a division by zero.
        Parser parser(expression, context, true, nullptr);
        return {parser.run(), {}};
    } catch (const Failure& failure) {
        return {{}, failure.message};
    } catch (const std::exception&) {
        return {{}, "Greška u izrazu"};
    }
}

Expansion expand(const std::string& text, const DisplayFormat& format, bool allow_expressions, const Context& context) {
    Expansion out;
    if (!allow_expressions) {
        out.text = text;
        return out;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('[', i);
        if (open == std::string::npos) break;
        out.text.append(text, i, open - i);
        const std::size_t close = closing_bracket(text, open);
        if (close == std::string::npos) {
            out.errors.push_back("Nedostaje ]");
            // Stepping back to the bracket lets the last append copy the unclosed rest as it
            // stands.
            i = open;
            break;
        }
        const std::string inner = text.substr(open + 1, close - open - 1);
        const Evaluation e = evaluate(inner, context);
        if (e.error.empty()) {
            out.text += format_value(e.value, format);
        } else {
            // A failed expression stays visible in the output with its brackets, its error is
            // added to the list, and the parts after it are still expanded.
            out.text.append(text, open, close - open + 1);
            out.errors.push_back(e.error);
        }
        i = close + 1;
    }
    if (i < text.size()) out.text.append(text, i, std::string::npos);
    return out;
}

// A memo text is read by its [ ... ] parts; a text without brackets is taken
// as one bare expression (a group condition, a variable's value).
std::vector<Aggregate> aggregates_in(const std::string& text) {
    std::vector<Aggregate> found;
    auto gather = [&](const std::string& expression) {
        try {
            // Runs with evaluation off, so the names in the text need not be known yet. The found
            // list is shared by all parts, so a total used in two brackets is listed once.
            Parser parser(expression, no_context(), false, &found);
            parser.run();
        } catch (const Failure&) {
            // What was read before the fault still counts.
        } catch (const std::exception&) {
        }
    };
    if (text.find('[') == std::string::npos) {
        gather(text);
        return found;
    }
    for (std::size_t open = text.find('['); open != std::string::npos;) {
        const std::size_t close = closing_bracket(text, open);
        // Aggregates from the parts before an unclosed bracket are kept.
        if (close == std::string::npos) break;
        gather(text.substr(open + 1, close - open - 1));
        // Continues after the closing bracket, so brackets nested in an expression are read with
        // it and not a second time on their own.
        open = text.find('[', close + 1);
    }
    return found;
}

}  // namespace report::fr
