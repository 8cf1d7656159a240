#pragma once
// The capture of a text printout: the lines a printout's writer puts out,
// written into its report text file (a name from CTXT) for the hand-off to the
// report engine (ETXTFILE2FASTREPORT).
#include <cstddef>
#include <fstream>
#include <string>

namespace tolmirx {

// A report text file being written. The file of that name is erased first;
// every line is written as a line break (CR LF), the margin's blanks and the
// line's text in the printouts' code page, so the file begins with an empty
// line and ends without a line break after its last line. A line holding line
// breaks of its own gives several lines, of which only the first carries the
// margin. The file is closed by close() or by the destructor.
class ReportFile {
public:
    // Erases and creates the file. ok() tells whether it could be created.
    explicit ReportFile(const std::string& path, std::size_t margin = 0);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool ok() const { return bool(out_); }
    // Writes CR LF, the margin and the line (UTF-8 text).
    void line(const std::string& text);
    // Flushes and closes; false when the file could not be made or any write failed.
    bool close();

private:
    std::ofstream out_;   // the open file
    std::string margin_;  // the blanks before each line
};

}  // namespace tolmirx
