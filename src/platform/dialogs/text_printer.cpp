/*
 * Sends text and page ends through one binary stream whose error state sticks, so the check in
 * close() covers every earlier write.
 */
#include "platform/dialogs/text_printer.h"

#include "platform/text/codepage.h"

namespace dialogs {

TextPrinter::TextPrinter(const std::string& path, const Font& font)
    : out_(path, std::ios::binary | std::ios::trunc), font_(font) {}

TextPrinter::~TextPrinter() {
    if (out_.is_open()) out_.close();
}

void TextPrinter::set_font(const Font& font, int) { font_ = font; }

void TextPrinter::qout(const std::string& line) { out_ << text::to_cp1250(line) << "\r\n"; }

void TextPrinter::eject() {
    out_ << '\f';
    ++nPage;
}

// Returns false too when the file never opened or is already closed.
bool TextPrinter::close() {
    if (!out_.is_open()) return false;
    out_.flush();
    const bool good = out_.good();
    out_.close();
    return good && !out_.fail();
}

}  // namespace dialogs
