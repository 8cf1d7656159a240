#pragma once
// The printer object of the dialog pack writing into a text file: lines in
// Windows-1250 ended by CR LF, a form feed where a page ends. Fonts name what
// a printer would use; a text file keeps none of them.
#include <fstream>
#include <string>

#include "platform/dialogs/dialog.h"

namespace dialogs {

class TextPrinter {
public:
    // Opens (replaces) the output file; ok() tells whether it could.
    TextPrinter(const std::string& path, const Font& font);
    TextPrinter(const TextPrinter&) = delete;
    TextPrinter& operator=(const TextPrinter&) = delete;
    ~TextPrinter();

    bool ok() const { return out_.good(); }
    void set_font(const Font& font, int codepage = 238);
    const Font& font() const { return font_; }
    // Writes one line (UTF-8 in, the file's code page out).
    void qout(const std::string& line);
    // Ends the page; the page counter moves on.
    void eject();
    // Flushes and closes the file; false when the file could not be written whole.
    bool close();

    int nPage = 1;  // the page being written

private:
    std::ofstream out_;
    Font font_;
};

}  // namespace dialogs
