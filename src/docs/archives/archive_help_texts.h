#pragma once
// The instruction texts of the note and list archives, and their showing:
// each text is written to a temporary text file (Windows-1250, CR LF, an
// empty first and last line) and shown in the text viewer in a fixed-pitch
// font; keys typed while the viewer was open are dropped.
#include <string>
#include <vector>

namespace docs {

struct ArchiveHelp {
    std::string title;               // the viewer's title
    std::vector<std::string> lines;  // the lines after the empty first one, the empty last one included
};

const ArchiveHelp& goods_issue_archive_help();
const ArchiveHelp& receipt_archive_help();
const ArchiveHelp& reservation_list_archive_help();
const ArchiveHelp& order_list_archive_help();

// Writes the text to a new temporary file and shows it; returns the file's name.
std::string show_archive_help(const ArchiveHelp& help);

}  // namespace docs
