/*
 * Formats a number by a picture and answers questions about pictures. A picture is first split
 * into function letters and a template. The formatter then rounds the value to a count of the
 * smallest decimal unit, splits that into whole and fraction, and lays the digits over a copy of
 * the template. The E and B functions rearrange the finished text last, so its width stays that of
 * the template.
 */
#include "platform/text/picture.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace text {
namespace {

struct Parsed {
    std::string functions;  // without "@"
    std::string tmpl;
};

// "@Z 999.99" splits into "Z" and "999.99"; "@Z" alone leaves the template empty, and a picture
// without "@" is all template.
Parsed parse(std::string_view picture) {
    Parsed p;
    if (!picture.empty() && picture.front() == '@') {
        const std::size_t blank = picture.find(' ');
        p.functions = std::string(picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1));
        if (blank != std::string_view::npos) p.tmpl = std::string(picture.substr(blank + 1));
    } else {
        p.tmpl = std::string(picture);
    }
    return p;
}

bool has(const std::string& functions, char f) {
    for (char c : functions) {
        if (c == f || c == f + ('a' - 'A')) return true;
    }
    return false;
}

bool is_digit_position(char c) { return c == '9' || c == '#'; }

}  // namespace

std::string field_picture(int width, int decimals) {
    if (width <= 0) return {};
    // Decimals need room for the point and one whole digit, so width 3 with 2 decimals falls back
    // to "999".
    if (decimals <= 0 || decimals + 2 > width) return std::string(std::size_t(width), '9');
    return std::string(std::size_t(width - decimals - 1), '9') + "." + std::string(std::size_t(decimals), '9');
}

bool is_number_picture(std::string_view picture) {
    const Parsed p = parse(picture);
    bool number_function = false;
    for (char c : p.functions) {
        if (c != 'Z' && c != 'z' && c != 'B' && c != 'b' && c != 'E' && c != 'e') return false;
        number_function = true;
    }
    if (p.tmpl.empty()) return number_function;
    bool digit = false, separator = false;
    for (char c : p.tmpl) {
        if (is_digit_position(c)) {
            digit = true;
        } else if (c == ',' || c == '.') {
            separator = true;
        } else {
            return false;
        }
    }
    return digit && (separator || number_function);
}

std::size_t picture_width(std::string_view picture) { return parse(picture).tmpl.size(); }

std::string transform(double value, std::string_view picture) {
    const Parsed p = parse(picture);
    std::string tmpl = p.tmpl.empty() ? std::string("9999999999.99") : p.tmpl;
    const std::size_t point = tmpl.find('.');
    int decimals = 0;
    if (point != std::string::npos) {
        for (std::size_t i = point + 1; i < tmpl.size(); ++i) decimals += is_digit_position(tmpl[i]) ? 1 : 0;
    }
    const std::size_t int_end = point == std::string::npos ? tmpl.size() : point;

    // Rounded to the decimals, half away from zero; the nudge keeps a value
    // stored a hair below its decimal half (1.005) from rounding down.
    const double scale = std::pow(10.0, decimals);
    double scaled = std::fabs(value) * scale;
    scaled = std::round(scaled * (1 + 4 * std::numeric_limits<double>::epsilon()));
    std::string out = tmpl;
    const auto stars = [&] {
        for (char& c : out) {
            if (c != '.') c = '*';
        }
        return out;
    };
    // Below 1e18 the count fits an unsigned long long; infinities and NaN stop here too, before
    // the cast.
    if (!std::isfinite(scaled) || scaled >= 1e18) return stars();
    const auto whole_units = static_cast<unsigned long long>(scaled);
    const unsigned long long pow10 = static_cast<unsigned long long>(scale);
    const unsigned long long whole = whole_units / pow10;
    const unsigned long long fraction = whole_units % pow10;
    // The sign follows the rounded value: -0.001 with two decimals shows 0.00 without a minus.
    const bool negative = value < 0 && whole_units != 0;

    // Tested after rounding, so 0.004 with two decimals is blank as well, point included.
    if (has(p.functions, 'Z') && whole_units == 0) return std::string(tmpl.size(), ' ');

    // Decimals, left to right.
    if (point != std::string::npos) {
        // No decimals ("999.") needs the empty string: "0" would be longer than decimals, and the
        // count of zeros to insert would wrap.
        std::string frac = decimals > 0 ? std::to_string(fraction) : std::string();
        frac.insert(0, std::size_t(decimals) - frac.size(), '0');
        std::size_t k = 0;
        for (std::size_t i = point + 1; i < tmpl.size(); ++i) {
            if (is_digit_position(tmpl[i])) out[i] = frac[k++];
        }
    }
    // The whole part, right to left: digits, then the sign, then blanks.
    const std::string digits = std::to_string(whole);
    std::size_t left = digits.size();
    bool sign_due = negative;
    // Decisions read tmpl, results go to out. For -12.5 in "9,999.99" the 2 and the 1 are placed,
    // the minus takes the next digit position, and the comma and the first 9 turn blank: "
    // -12.50".
    for (std::size_t i = int_end; i-- > 0;) {
        const char t = tmpl[i];
        if (is_digit_position(t)) {
            if (left > 0) {
                out[i] = digits[--left];
            } else if (sign_due) {
                out[i] = '-';
                sign_due = false;
            } else {
                out[i] = ' ';
            }
        } else if (t == ',') {
            // More digits follow to the left, so the comma copied from the template stays.
            if (left > 0) continue;
            out[i] = sign_due ? '-' : ' ';
            sign_due = false;
        }
    }
    // Digits or a minus left over mean the value does not fit: 1000 and -999 both show "***" in
    // "999".
    if (left > 0 || sign_due) return stars();
    if (has(p.functions, 'E')) {
        // Both marks change in one pass, giving "1.250,50" from "1,250.50"; two replacements in a
        // row would mix them up.
        for (char& c : out) c = c == ',' ? '.' : c == '.' ? ',' : c;
    }
    if (has(p.functions, 'B')) {
        const std::size_t first = out.find_first_not_of(' ');
        // The leading blanks move to the end, which aligns the number left and keeps the width.
        if (first != std::string::npos && first > 0) out = out.substr(first) + std::string(first, ' ');
    }
    return out;
}

}  // namespace text
