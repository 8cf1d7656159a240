#pragma once
// The text of a text report as the printouts write it: Windows-1250 lines
// ended by CR LF (or LF), a form feed starting a new page where a printout
// asks for one. Reading only; laying the lines out on pages is layout.h's job.
#include <string>
#include <string_view>
#include <vector>

namespace report {

// One line of the report file, decoded to UTF-8.
struct TextLine {
    std::string text;  // tabs expanded to blanks, other control characters dropped
    int number = 0;    // 1-based line number in the file, for messages
};

// Lines between two form feeds (or the file's ends); each section starts a page.
using TextSection = std::vector<TextLine>;

// Splits the bytes into sections of lines. Never fails: an empty file gives one
// empty section. The first line is kept even when empty (printouts begin with
// a line break); one line break at the very end ends the last line and does not
// make another, and a form feed at the very end makes no empty page.
std::vector<TextSection> parse_report_text(std::string_view cp1250_bytes);

// Tab stops of the report text, every this many columns.
inline constexpr int kTabWidth = 8;

}  // namespace report
