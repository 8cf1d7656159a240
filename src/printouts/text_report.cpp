#include "printouts/text_report.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace printouts {

ReportFile::ReportFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    out_.open(path, std::ios::binary | std::ios::trunc);
}

ReportFile::~ReportFile() {
    if (out_.is_open()) out_.close();
}

void ReportFile::line(const std::string& text) {
    if (!out_) return;
    out_ << "\r\n" << text::to_cp1250(text);
}

bool ReportFile::close() {
    if (!out_.is_open()) return false;
    out_.flush();
    const bool good = bool(out_);
    out_.close();
    return good && !out_.fail();
}

ReportHandoff& report_handoff() {
    static ReportHandoff values;
    return values;
}

std::string orders_template() { return tolmir::GDE_EXE() + "\\REPORT\\NARUDZBENICA1.FR3"; }

bool hand_off(const std::string& text_file, const std::string& number, const std::string& uuid,
              const std::string& title) {
    ReportHandoff& h = report_handoff();
    h.cBROJ_DOK = text::trim(number);
    h.cBROJ_UID = text::trim(uuid);
    h.cBROJ_TIT = title + text::trim(number);
    h.cBROJ_FR3 = orders_template();
    return tolmirx::ETXTFILE2FASTREPORT(text_file, h.cBROJ_FR3, 1, "Consolas", 10, "P", h.cBROJ_TIT,
                                        session::session().english());
}

namespace {

// Cuts one line into pieces of at most width characters at its last blanks.
void wrap_line(const std::string& line, std::size_t width, std::vector<std::string>& out) {
    std::string rest = line;
    while (text::length(rest) > width) {
        std::size_t cut = 0;  // characters before the blank the piece ends at
        for (std::size_t i = width; i > 0; --i) {
            if (text::mid(rest, i, 1) == " ") {
                cut = i;
                break;
            }
        }
        if (cut == 0) {
            out.push_back(text::left(rest, width));
            rest = text::mid(rest, width);
        } else {
            out.push_back(text::trim_right(text::left(rest, cut)));
            rest = text::mid(rest, cut + 1);
        }
    }
    out.push_back(rest);
}

}  // namespace

std::string NAPRAVI_REDOVE1(const std::string& text, int width, const std::string& separator) {
    const std::size_t w = width > 0 ? std::size_t(width) : 1;
    if (text::length(text) <= w) return text;
    std::string t = text;
    for (char& c : t) {
        if (c == '|') c = ' ';
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = separator.empty() ? std::string::npos : t.find(separator, start);
        wrap_line(t.substr(start, at == std::string::npos ? std::string::npos : at - start), w, pieces);
        if (at == std::string::npos) break;
        start = at + separator.size();
    }
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

}  // namespace printouts
