/*
 * Converts text both ways between Windows-1250 bytes and UTF-8, with Unicode code points as the
 * step between. One table serves both directions: decoding indexes it and appends the result as
 * UTF-8, while encoding decodes UTF-8 strictly and searches the table for the value. No state is
 * kept between calls. The character readers advance a position owned by the caller, which must lie
 * inside the text when a character is read.
 */
#include "platform/text/codepage.h"

#include <array>

namespace text {
namespace {

// Code points of bytes 0x80..0xFF. Unassigned bytes keep their own number.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

}  // namespace

char32_t cp1250_to_codepoint(unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(kHigh[byte - 0x80]);
}

int codepoint_to_cp1250(char32_t cp) {
    if (cp < 0x80) return int(cp);
    // 128 entries: a linear scan is cheaper than building a map at start.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        // The index is the byte less 0x80: U+0161 stands at index 26, so it gives 0x9A.
        if (kHigh[i] == cp) return int(0x80 + i);
    }
    return -1;
}

// The size of cp decides the length; the lead byte holds the top bits and each later byte six
// more. U+0161 becomes 0xC5 0xA1, and U+20AC becomes 0xE2 0x82 0xAC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string from_cp1250(std::string_view bytes) {
    std::string out;
    // Only a first guess: a letter can take two bytes and the euro sign three, and the string
    // grows when needed.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) append_utf8(out, cp1250_to_codepoint(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Decodes one UTF-8 character; ok is false for a malformed sequence, which
// consumes one byte.
char32_t decode_one(std::string_view s, std::size_t& pos, bool& ok) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    ok = true;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // min is the smallest code point that needs this many bytes, kept for the check after the
    // loop.
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else { ok = false; ++pos; return 0xFFFD; }
    // A sequence cut off by the end of the text consumes just its first byte, so a final 0xE2 0x82
    // is read as two malformed characters.
    if (pos + extra >= s.size()) { ok = false; ++pos; return 0xFFFD; }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) { ok = false; ++pos; return 0xFFFD; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused although their bits are well
    // formed: 0xC0 0x80 gives 0, below the min of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ok = false;
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

}  // namespace

char32_t next_codepoint(std::string_view s, std::size_t& pos) {
    bool ok = true;
    return decode_one(s, pos, ok);
}

EncodeResult to_cp1250_checked(std::string_view utf8) {
    EncodeResult r;
    // Enough for any input: each pass below consumes at least one byte and writes exactly one.
    r.bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = true;
        const char32_t cp = decode_one(utf8, pos, ok);
        const int b = ok ? codepoint_to_cp1250(cp) : -1;
        if (b < 0) {
            r.bytes.push_back(kReplacementByte);
            ++r.replaced;
        } else {
            r.bytes.push_back(char(b));
        }
    }
    return r;
}

std::string to_cp1250(std::string_view utf8) { return to_cp1250_checked(utf8).bytes; }

}  // namespace text
