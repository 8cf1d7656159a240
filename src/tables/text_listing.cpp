#include "tables/text_listing.h"

#include <cstdio>
#include <optional>

#include "maker/tolmirx.h"
#include "platform/dialogs/dialog.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace tables {
namespace {

std::string rule() { return std::string(36, '-'); }

std::string field_row(const xbase::FieldDef& f) {
    return text::pad_right(f.name, 15) + text::pad_right(std::string(1, f.type), 5) +
           text::pad_right(std::to_string(f.length), 8) + text::pad_right(std::to_string(f.decimals), 8);
}

// The lines of the printout, the text first.
std::vector<std::string> printout_lines(const std::string& text, const std::string& title,
                                        const xbase::Structure* const layouts[6], const std::string* const titles[6]) {
    std::vector<std::string> lines{text};
    for (int i = 0; i < 6; ++i) {
        const xbase::Structure& layout = *layouts[i];
        if (layout.empty()) continue;
        lines.push_back(title);
        lines.push_back(" ");
        lines.push_back(*titles[i] + "  = " + std::to_string(layout.size()));
        lines.push_back(rule());
        for (const auto& f : layout) {
            lines.push_back(field_row(f));
            lines.push_back(rule());
        }
        lines.push_back(" ");
    }
    return lines;
}

}  // namespace

TextListing::TextListing(int margin) : margin_(margin), path_(tolmirx::CTXT()) { std::remove(path_.c_str()); }

void TextListing::line(const std::string& text) {
    bytes_ += "\r\n" + std::string(static_cast<std::size_t>(margin_), ' ') + text::to_cp1250(text);
}

const std::string& TextListing::close() {
    if (!os::write_file_atomic(path_, bytes_)) throw xbase::Error(path_, "the listing cannot be written");
    return path_;
}

void show_listing(const std::string& path) {
    const std::optional<std::string> bytes = os::read_file(path);
    std::string text = bytes ? text::from_cp1250(*bytes) : std::string();
    dialogs::Dialog d;
    d.frame = dialogs::grid(0, 0, 100, 32);
    // The listings are laid out in columns: a fixed-pitch font keeps them.
    d.add(dialogs::memo(dialogs::grid(0.5, 1, 98, 30.5), text).with_id("memo").with_font(dialogs::font("9.Consolas")));
    dialogs::read(d);
}

void STAMPANJE(const std::string& text, const std::string& title, const xbase::Structure& l1,
               const xbase::Structure& l2, const xbase::Structure& l3, const xbase::Structure& l4,
               const xbase::Structure& l5, const xbase::Structure& l6, const std::string& t1,
               const std::string& t2, const std::string& t3, const std::string& t4, const std::string& t5,
               const std::string& t6) {
    const xbase::Structure* const layouts[6] = {&l1, &l2, &l3, &l4, &l5, &l6};
    const std::string* const titles[6] = {&t1, &t2, &t3, &t4, &t5, &t6};
    TextListing listing(2);
    for (const auto& l : printout_lines(text, title, layouts, titles)) listing.line(l);
    show_listing(listing.close());
}

}  // namespace tables
