#pragma once
// The text reports of orders and production lists: the report text file each
// one writes, the word wrap of their long texts, and the hand-off of the file
// to the report engine through the orders' report template.
#include <fstream>
#include <string>

namespace printouts {

// A report text file being written. The file of that name is erased first;
// every line is written as a line break (CR LF) followed by the line's text in
// the printouts' code page, so the file begins with an empty line and ends
// without a line break after its last line. The file is closed by close() or
// by the destructor.
class ReportFile {
public:
    // Erases and creates the file. ok() tells whether it could be created.
    explicit ReportFile(const std::string& path);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool ok() const { return bool(out_); }
    // Writes CR LF and the line (UTF-8 text; lines may hold line breaks of their own).
    void line(const std::string& text);
    // Flushes and closes; false when any write failed.
    bool close();

private:
    std::ofstream out_;  // the open file
};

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
// engine through the orders' template: preview, "Consolas" 10, portrait. The
// engine's result is returned; the callers of the reports do not use it.
bool hand_off(const std::string& text_file, const std::string& number, const std::string& uuid,
              const std::string& title);

// Word wrap for the text printouts. A text longer than the width has every "|"
// turned into a blank, is split into lines at the separator, each line longer
// than the width is cut into pieces at its last blanks (a piece without a
// blank at the width itself), and the pieces are joined again with the
// separator; a text no longer than the width is returned unchanged. Widths
// count characters.
std::string NAPRAVI_REDOVE1(const std::string& text = "NO TEXT", int width = 120, const std::string& separator = "\r\n");

}  // namespace printouts
