#include "printouts/text_report.h"

#include <filesystem>
#include <vector>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace printouts {

ReportHandoff& report_handoff() {
    static ReportHandoff values;
    return values;
}

std::string not_written(const std::string& path) {
    return "Nije upisan fajl " + std::filesystem::path(path).filename().string();
}

std::string orders_template() { return tolmir::GDE_EXE() + "\\REPORT\\NARUDZBENICA1.FR3"; }

bool hand_off(const std::string& text_file, const std::string& number, const std::string& uuid,
              const std::string& title, int mode, const std::string& font_name, double font_size) {
    ReportHandoff& h = report_handoff();
    h.cBROJ_DOK = text::trim(number);
    h.cBROJ_UID = text::trim(uuid);
    h.cBROJ_TIT = title + text::trim(number);
    h.cBROJ_FR3 = orders_template();
    return tolmirx::ETXTFILE2FASTREPORT(text_file, h.cBROJ_FR3, mode, font_name, font_size, "P", h.cBROJ_TIT,
                                        session::session().english());
}

namespace {

// The separator characters, each one a (UTF-8) character of its own.
std::vector<std::string> separator_characters(const std::string& separators) {
    std::vector<std::string> out;
    for (std::size_t i = 0, n = text::length(separators); i < n; ++i) out.push_back(text::mid(separators, i, 1));
    return out;
}

// The pieces between separator characters; a run of them is one break, so no
// piece is empty.
std::vector<std::string> split_at_separators(const std::string& t, const std::string& separators) {
    const std::vector<std::string> seps = separator_characters(separators);
    const auto separator_at = [&](std::size_t at) -> std::size_t {
        for (const std::string& s : seps) {
            if (t.compare(at, s.size(), s) == 0) return s.size();
        }
        return 0;
    };
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < t.size();) {
        if (const std::size_t n = separator_at(i)) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
            i += n;
        } else {
            piece.push_back(t[i++]);
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// Breaks one trimmed line longer than the width into pieces, appended to
// aRedovi. A piece ends before its last blank, so a word that ends right at the
// width moves on too; a piece without a blank (one word longer than the
// width) is cut at the width, so that the rest always shrinks.
void NAPRAVI_REDOVE3(const std::string& line, std::size_t width, std::vector<std::string>& aRedovi) {
    std::string rest = line;
    while (text::length(rest) > width) {
        std::string piece = text::trim_right(text::left(rest, width));
        const std::size_t blank = piece.rfind(' ');
        if (blank != std::string::npos && blank > 0) piece.resize(blank);
        if (piece.empty()) piece = text::left(rest, width);
        rest = text::trim(rest.substr(piece.size()));
        aRedovi.push_back(std::move(piece));
    }
    aRedovi.push_back(rest);
}

// Every line trimmed; the lines longer than the width broken.
std::vector<std::string> NAPRAVI_REDOVE2(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<std::string> aRedovi;
    for (const std::string& l : lines) {
        const std::string line = text::trim(l);
        if (text::length(line) <= width) {
            aRedovi.push_back(line);
        } else {
            NAPRAVI_REDOVE3(line, width, aRedovi);
        }
    }
    return aRedovi;
}

// The lines, each followed by CR LF.
std::string NAPRAVI_REDOVE4(const std::vector<std::string>& lines) { return text::crlf_lines(lines); }

}  // namespace

std::string NAPRAVI_REDOVE1(const std::string& text, int width, const std::string& separator) {
    const std::size_t w = width > 0 ? std::size_t(width) : 1;
    if (text::length(text) <= w) return text;
    std::string t = text;
    for (char& c : t) {
        if (c == '|') c = ' ';
    }
    return NAPRAVI_REDOVE4(NAPRAVI_REDOVE2(split_at_separators(t, separator), w));
}

}  // namespace printouts
