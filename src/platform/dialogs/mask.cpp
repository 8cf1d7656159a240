#include "platform/dialogs/mask.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text/codepage.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"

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
        const std::size_t blank = rest.find(' ');
        const std::string functions = rest.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        m.upper = functions.find('!') != std::string::npos;
        rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    }
    std::size_t pos = 0;
    while (pos < rest.size()) m.tmpl.push_back(text::next_codepoint(rest, pos));
    return m;
}

bool is_digit_like(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'-' || c == U'+' || c == U' ' || c == U'.' || c == U','; }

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
    return points <= 1 && t.find(U'.') != std::u32string::npos;
}

std::string apply_numeric(const std::u32string& t, const std::string& typed) {
    const std::size_t point = t.find(U'.');
    const int whole_places = int(point);
    const int decimals = int(t.size() - point - 1);
    std::string sign, whole, fraction;
    bool after_point = false;
    bool started = false;
    for (char c : typed) {
        if ((c == '-' || c == '+') && !started) {
            if (c == '-') sign = "-";
            started = true;
            continue;
        }
        if (c == ' ' && !started) continue;
        if ((c == '.' || c == ',') && !after_point) {
            after_point = true;
            started = true;
            continue;
        }
        if (c < '0' || c > '9') continue;
        started = true;
        if (after_point) {
            if (int(fraction.size()) < decimals) fraction.push_back(c);
        } else if (int(sign.size() + whole.size()) < whole_places) {
            whole.push_back(c);
        }
    }
    std::string out = sign + whole;
    if (after_point && decimals > 0) out += "." + fraction;
    return out;
}

}  // namespace

std::string numeric_mask(int width, int decimals) {
    if (width <= 0) return {};
    if (decimals <= 0) return std::string(std::size_t(width), '9');
    const int whole = std::max(1, width - decimals - 1);
    return std::string(std::size_t(whole), '9') + "." + std::string(std::size_t(decimals), '9');
}

int mask_length(const std::string& mask, int width) {
    const ParsedMask m = parse(mask);
    if (!m.tmpl.empty()) return int(m.tmpl.size());
    return width > 0 ? width : 0;
}

std::string apply_mask(const std::string& mask, int width, const std::string& typed) {
    const ParsedMask m = parse(mask);
    if (numeric_template(m.tmpl)) return apply_numeric(m.tmpl, typed);
    const int limit = mask_length(mask, width);
    std::string out;
    int kept = 0;
    std::size_t pos = 0;
    while (pos < typed.size() && (limit == 0 || kept < limit)) {
        const char32_t c = text::next_codepoint(typed, pos);
        const char32_t t = kept < int(m.tmpl.size()) ? m.tmpl[std::size_t(kept)] : U'X';
        bool ok = true;
        bool up = m.upper;
        switch (t) {
            case U'9':
            case U'#': ok = is_digit_like(c); break;
            case U'A': ok = is_letter(c) || c == U' '; break;
            case U'N': ok = is_letter(c) || (c >= U'0' && c <= U'9') || c == U' '; break;
            case U'!': up = true; break;
            default: break;
        }
        if (!ok) continue;
        std::string one;
        text::append_utf8(one, c);
        out += up ? text::upper(one) : one;
        ++kept;
    }
    return out;
}

std::string shown_text(const std::string& mask, const std::string& value, bool number_field) {
    const bool digits_only = !mask.empty() && mask.find_first_not_of("9#,.") == std::string::npos;
    if (!text::is_number_picture(mask) && !(number_field && digits_only)) return value;
    const std::string t = text::trim(value);
    if (t.empty()) return value;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return value;  // not a number: shown as it is
    return text::transform(v, mask);
}

std::string shown_value(const Element& e, const std::string& value) {
    const bool right = e.align == Align::Right || text::is_number_picture(e.mask);
    if (!right) return value;
    return text::trim(shown_text(e.mask, value, e.align == Align::Right));
}

}  // namespace dialogs
