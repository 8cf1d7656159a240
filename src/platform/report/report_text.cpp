#include "platform/report/report_text.h"

#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace report {
namespace {

// Tabs become blanks up to the next stop so that columns stay where the
// printout meant them; other control bytes would print as boxes.
std::string clean_line(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    std::size_t column = 0;
    for (char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            const std::size_t stop = (column / kTabWidth + 1) * kTabWidth;
            out.append(stop - column, ' ');
            column = stop;
        } else if (byte < 0x20 || byte == 0x7F) {
            continue;
        } else {
            out.push_back(c);
            ++column;
        }
    }
    return text::from_cp1250(out);
}

}  // namespace

std::vector<TextSection> parse_report_text(std::string_view bytes) {
    std::vector<TextSection> sections(1);
    int number = 1;
    std::size_t start = 0;
    // A line is open from start to the next CR LF, LF, lone CR or form feed.
    auto close_line = [&](std::size_t end) { sections.back().push_back({clean_line(bytes.substr(start, end - start)), number}); };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            close_line(i);
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = i + 1;
            ++number;
        } else if (c == '\f') {
            // Text before the feed on the same line ends that line on the old page.
            if (i > start) close_line(i);
            sections.emplace_back();
            start = i + 1;
        }
    }
    if (start < bytes.size()) close_line(bytes.size());
    if (sections.size() > 1 && sections.back().empty()) sections.pop_back();
    return sections;
}

}  // namespace report
