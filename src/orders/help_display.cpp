// What every help screen shares: the text built line by line and its showing.
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "orders/help_texts.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"

namespace orders {

std::string help_text(std::string_view lines, const std::string& program) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t end; (end = lines.find('\n', start)) != std::string_view::npos; start = end + 1) {
        std::string line(lines.substr(start, end - start));
        if (const std::size_t at = line.find("&program"); at != std::string::npos) line.replace(at, 8, program);
        out += line + "\r\n";
    }
    return out;
}

void show_help_text(const std::string& text, const std::string& title, const std::string& caption) {
    const std::string file = tolmirx::CTXT();
    // A failed write is not reported: the viewer tells of a missing file.
    os::write_file_atomic(file, text::to_cp1250(text));
    tolmirx::C_EDIT(file, title, caption, tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    dialogs::ui().drop_typeahead();
}

}  // namespace orders
