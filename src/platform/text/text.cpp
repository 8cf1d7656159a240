/*
 * Measures, cuts, wraps, pads, trims and changes the case of UTF-8 text. Character positions are
 * turned into byte offsets by walking the text from its start, and cutting, wrapping and padding
 * all rest on that walk, so their cost grows with the length. A malformed byte counts as one
 * character, since the decoder steps over it alone. Case changes go through Windows-1250 bytes and
 * back.
 */
#include "platform/text/text.h"

#include "platform/text/codepage.h"

namespace text {
namespace {

// Byte offset of character position n (s.size() when past the end).
std::size_t offset_of(std::string_view s, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < s.size(); ++i) next_codepoint(s, pos);
    return pos;
}

bool is_blank_char(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Case pairs of Windows-1250 beyond ASCII, as (lower, upper) bytes.
constexpr unsigned char kCasePairs[][2] = {
    {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F},
    {0xB3, 0xA3}, {0xB9, 0xA5}, {0xBA, 0xAA}, {0xBE, 0xBC}, {0xBF, 0xAF},
};

char32_t to_upper_cp(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    if (cp < 0x80) return cp;
    const int b = codepoint_to_cp1250(cp);
    if (b < 0) return cp;
    // Small letters from 0xE0 to 0xFE lie 0x20 above their capitals: U+010D is 0xE8 and becomes
    // 0xC8, U+010C. 0xF7 is the division sign and has no case.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return cp1250_to_codepoint(static_cast<unsigned char>(b - 0x20));
    for (const auto& p : kCasePairs) {
        if (p[0] == b) return cp1250_to_codepoint(p[1]);
    }
    return cp;
}

char32_t to_lower_cp(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp < 0x80) return cp;
    const int b = codepoint_to_cp1250(cp);
    if (b < 0) return cp;
    // The same distance the other way; 0xD7 is the multiplication sign, and 0xDF, the sharp s,
    // lies outside the range.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return cp1250_to_codepoint(static_cast<unsigned char>(b + 0x20));
    for (const auto& p : kCasePairs) {
        if (p[1] == b) return cp1250_to_codepoint(p[0]);
    }
    return cp;
}

// Malformed bytes come out as U+FFFD, so the result can differ from the input even where no letter
// changes.
template <typename F>
std::string map_codepoints(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) append_utf8(out, f(next_codepoint(s, pos)));
    return out;
}

}  // namespace

std::size_t length(std::string_view s) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < s.size()) {
        next_codepoint(s, pos);
        ++n;
    }
    return n;
}

std::string left(std::string_view s, std::size_t n) { return std::string(s.substr(0, offset_of(s, n))); }

std::string right(std::string_view s, std::size_t n) {
    const std::size_t len = length(s);
    return len <= n ? std::string(s) : std::string(s.substr(offset_of(s, len - n)));
}

std::string mid(std::string_view s, std::size_t start, std::size_t count) {
    const std::size_t from = offset_of(s, start);
    if (from >= s.size()) return {};
    const std::string_view rest = s.substr(from);
    return count == std::string_view::npos ? std::string(rest) : left(rest, count);
}

std::vector<std::string> wrap(std::string_view line, std::size_t width) {
    std::vector<std::string> pieces;
    std::string rest(line);
    // With width above 0 each pass takes at least one character off rest; with 0 the loop need not
    // end.
    while (length(rest) > width) {
        std::string head = left(rest, width);
        std::string tail = rest.substr(head.size());
        // tail is not empty, as rest is longer than width. The cut fell right after a word: "ab cd
        // ef" at width 5 gives "ab cd" and "ef".
        if (tail.front() == ' ') {
            tail.erase(0, 1);
        } else if (const std::size_t blank = head.rfind(' '); blank != std::string::npos && blank > 0) {
            // The cut fell inside a word, so the piece ends at the last blank: at width 4 the same
            // text gives "ab" and goes on with "cd ef". A blank at position 0 is passed over,
            // since it would leave an empty piece.
            tail = rest.substr(blank + 1);
            head.resize(blank);
        }
        pieces.push_back(std::move(head));
        rest = std::move(tail);
    }
    pieces.push_back(std::move(rest));
    return pieces;
}

std::string pad_right(std::string_view s, std::size_t n, char fill) {
    std::string out = left(s, n);
    const std::size_t len = length(out);
    // left has cut the text to at most n characters, so n - len cannot wrap.
    out.append(n - len, fill);
    return out;
}

std::string pad_left(std::string_view s, std::size_t n, char fill) {
    std::string cut = left(s, n);
    const std::size_t len = length(cut);
    return std::string(n - len, fill) + cut;
}

std::string pad_center(std::string_view s, std::size_t n, char fill) {
    std::string cut = left(s, n);
    const std::size_t missing = n - length(cut);
    const std::size_t before = missing / 2;
    return std::string(before, fill) + cut + std::string(missing - before, fill);
}

// Comparing bytes is enough: in UTF-8 these blanks never occur inside a longer character.
std::string trim_right(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && is_blank_char(s[end - 1])) --end;
    return std::string(s.substr(0, end));
}

std::string trim_left(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && is_blank_char(s[b])) ++b;
    return std::string(s.substr(b));
}

std::string trim(std::string_view s) { return trim_left(trim_right(s)); }

std::string upper(std::string_view s) { return map_codepoints(s, to_upper_cp); }

std::string lower(std::string_view s) { return map_codepoints(s, to_lower_cp); }

bool iequals(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

bool is_blank(std::string_view s) {
    for (char c : s) {
        if (!is_blank_char(c)) return false;
    }
    return true;
}

}  // namespace text
