#pragma once
// Text helpers that count characters the way field widths count them: one
// Windows-1250 character is one position, whatever its UTF-8 length. Every
// routine that pads or cuts a field, a column or a report line uses these.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Number of characters (code points) in a UTF-8 text.
std::size_t length(std::string_view s);

// The first n characters (all of s when shorter).
std::string left(std::string_view s, std::size_t n);

// The last n characters (all of s when shorter).
std::string right(std::string_view s, std::size_t n);

// Up to count characters from character position start (0-based). A start past
// the end gives the empty text.
std::string mid(std::string_view s, std::size_t start, std::size_t count = std::string_view::npos);

// A line in pieces of at most width characters (width > 0) for a text kept in
// lines of that length: a piece ends at its last blank within the width, or
// at a blank just after it, that blank dropped; a word longer than the width
// is cut. An empty line is one empty piece.
std::vector<std::string> wrap(std::string_view line, std::size_t width);

// Exactly n characters: s cut, or filled with fill on the right (pad_right),
// on the left (pad_left) or on both sides, extra on the right (pad_center).
std::string pad_right(std::string_view s, std::size_t n, char fill = ' ');
std::string pad_left(std::string_view s, std::size_t n, char fill = ' ');
std::string pad_center(std::string_view s, std::size_t n, char fill = ' ');

// Blanks (spaces, tabs, CR, LF) removed from the right, the left or both ends.
std::string trim_right(std::string_view s);
std::string trim_left(std::string_view s);
std::string trim(std::string_view s);

// Upper and lower case, Serbian and other Windows-1250 letters included
// (č -> Č, đ -> Đ, ...). Characters without a case stay as they are.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Case-blind equality, as upper(a) == upper(b).
bool iequals(std::string_view a, std::string_view b);

// True when s holds nothing but blanks.
bool is_blank(std::string_view s);

}  // namespace text
