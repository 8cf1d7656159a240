#pragma once
// Windows-1250 <-> UTF-8. Tables, memos and settings files are Windows-1250 on
// disk; everything above the platform speaks UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The byte written for a character that Windows-1250 cannot hold.
inline constexpr char kReplacementByte = '?';

// Unicode code point of one Windows-1250 byte. Total: the five bytes the code
// page leaves unassigned (0x81 0x83 0x88 0x90 0x98) map to the C1 control of the
// same number, so that any byte string read from disk survives a round trip.
char32_t cp1250_to_codepoint(unsigned char byte);

// Windows-1250 byte of a code point, or -1 when the code page has no such character.
int codepoint_to_cp1250(char32_t cp);

// Decodes Windows-1250 bytes into UTF-8. Never fails.
std::string from_cp1250(std::string_view bytes);

struct EncodeResult {
    std::string bytes;         // Windows-1250 text
    std::size_t replaced = 0;  // characters written as kReplacementByte
};

// Encodes UTF-8 into Windows-1250. Characters without a Windows-1250 form and
// malformed UTF-8 sequences each become one kReplacementByte and are counted.
EncodeResult to_cp1250_checked(std::string_view utf8);

// As to_cp1250_checked, when the caller does not need to know of replacements.
std::string to_cp1250(std::string_view utf8);

// Decodes the next UTF-8 character of s starting at pos and advances pos.
// Malformed input yields U+FFFD and advances by one byte.
char32_t next_codepoint(std::string_view s, std::size_t& pos);

// Appends the UTF-8 form of cp to out.
void append_utf8(std::string& out, char32_t cp);

}  // namespace text
