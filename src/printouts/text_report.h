#pragma once
// The text reports of orders and production lists: the report text file each
// one writes, the word wrap of their long texts, and the hand-off of the file
// to the report engine through the orders' report template.
#include <string>

#include "maker/tolmirx_text_file.h"

namespace printouts {

// The report text file lives with the maker's report engine, below the shared
// library's printouts too.
using tolmirx::ReportFile;

// The session-wide hand-off values a text report sets just before it hands its
// file to the report engine; they keep the last report's values until another
// text report sets them.
struct ReportHandoff {
    std::string cBROJ_DOK;  // the order's number, trimmed
    std::string cBROJ_UID;  // the order's identity, trimmed
    std::string cBROJ_TIT;  // the report's title with the trimmed number appended
    std::string cBROJ_FR3;  // the template path
};
ReportHandoff& report_handoff();

// The orders' report template: GDE_EXE() + "\REPORT\NARUDZBENICA1.FR3".
std::string orders_template();

// Sets the hand-off values from the order's number and identity and the title
// (the trimmed number is appended to it), then hands the file to the report
// engine through the orders' template, portrait, in the printout's font and
// size: mode 2 prints, 1 (or any other) previews. The engine's result is
// returned; the callers of the reports do not use it.
bool hand_off(const std::string& text_file, const std::string& number, const std::string& uuid,
              const std::string& title, int mode, const std::string& font_name, double font_size);

// The box text of a report file that could not be written: the file's bare
// name, not its temporary folder ("Nije upisan fajl <name>").
std::string not_written(const std::string& path);

// Word wrap for the text printouts. A text no longer than the width is
// returned unchanged. A longer one has every "|" turned into a blank and is
// split into lines at the separator characters (each of them ends a line, a run
// of them is one break, so empty lines go); each line is trimmed, a line longer
// than the width is cut into pieces before their last blank (a word ending
// right at the width moves on; a word longer than the width is cut at the
// width), and every resulting line is followed by CR LF, the last one too.
// Widths count characters.
std::string NAPRAVI_REDOVE1(const std::string& text = "NO TEXT", int width = 120, const std::string& separator = "\r\n");

}  // namespace printouts
