/*
 * Turns a report request into a laid-out document and then previews, prints or writes it as a PDF.
 * Both entry points run prepare first, which checks the application, the template and the text
 * file in that order and stops at the first failure with the status already set. Lines too wide
 * for the page are announced next, before any output. One Outcome is passed along the whole way
 * and gathers the status, the layout's figures and each message shown.
 */
#include "platform/report/text_report.h"

#include <QGuiApplication>
#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/report/presenter.h"
#include "platform/report/render.h"
#include "platform/text/text.h"

namespace report {
namespace {

namespace fs = std::filesystem;

struct Texts {
    const char* serbian;
    const char* english;
    const char* in(bool english_texts) const { return english_texts ? english : serbian; }
};

constexpr Texts kMissingFileCaption{"Nema fajla", "File not found"};
constexpr Texts kMissingTemplate{"Šablon izveštaja ne postoji:\n", "The report template does not exist:\n"};
constexpr Texts kMissingText{"Fajl izveštaja ne postoji:\n", "The report file does not exist:\n"};
constexpr Texts kReportCaption{"Izveštaj", "Report"};
constexpr Texts kContinued{"Redovi širi od strane nastavljaju se u sledećem redu.\nRedovi fajla: ",
                           "Lines wider than the page continue on the next line.\nLines of the file: "};
constexpr Texts kPdfFailed{"PDF se ne može upisati:\n", "The PDF cannot be written:\n"};
constexpr Texts kPrintFailed{"Štampanje nije uspelo.", "Printing failed."};

// Line numbers named in a message; the rest are counted.
constexpr std::size_t kListedLines = 10;

// The error_code overload reports a failed lookup as false instead of throwing.
bool is_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Keeps the outcome's list in step with what the presenter was asked to show, so messages here
// should go through it.
void tell(Outcome& outcome, const std::string& text, const std::string& caption) {
    outcome.messages.push_back(text);
    presenter().message(text, caption);
}

// Twelve lines give the first ten numbers followed by ", … (12)"; the figure in brackets counts
// all the lines, not just those left out.
std::string continued_message(const std::vector<int>& lines, bool english) {
    std::string text = kContinued.in(english);
    for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(lines[i]);
    }
    if (lines.size() > kListedLines) text += ", … (" + std::to_string(lines.size()) + ")";
    return text;
}

// Reads and lays out the report, or shows why it cannot and gives nullopt.
std::optional<Document> prepare(const TextReport& report, Outcome& outcome) {
    // A plain QCoreApplication fails this test as well as no application at all. The status is
    // then the only sign, as no message is shown or recorded.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        outcome.status = Status::failed;
        return std::nullopt;
    }
    Document doc;
    doc.english = report.english;
    // A blank path means no template was asked for, which is no error; a named one that is missing
    // ends the report before the text file is looked for.
    if (!text::trim(report.template_path).empty()) {
        const auto found = find_template(report.template_path);
        if (!found) {
            outcome.status = Status::no_template;
            tell(outcome, kMissingTemplate.in(report.english) + report.template_path, kMissingFileCaption.in(report.english));
            return std::nullopt;
        }
        doc.template_name = fs::path(*found).filename().string();
    }
    const auto source = os::find_file(report.text_file);
    std::optional<std::string> bytes;
    // Stays empty for a path that is not found or is a folder. An engaged value therefore implies
    // that source is set, which the lines after the check rely on.
    if (source && is_file(*source)) bytes = os::read_file(*source);
    if (!bytes) {
        outcome.status = Status::no_text_file;
        tell(outcome, kMissingText.in(report.english) + report.text_file, kMissingFileCaption.in(report.english));
        return std::nullopt;
    }
    doc.source_file = *source;
    doc.title = text::trim(report.title).empty() ? fs::path(*source).filename().string() : text::trim(report.title);
    doc.text = parse_report_text(*bytes);
    doc.request.font_name = report.font_name;
    doc.request.font_size = report.font_size;
    doc.request.orientation = orientation_from_code(report.orientation);
    doc.request.fit = report.fit;
    // The template's name alone decides the footer, so it has to be filled in before this point.
    doc.request.style = doc.template_name.empty() ? PageStyle::plain : PageStyle::numbered;
    doc.request.title = doc.title;
    doc.layout = lay_out(doc.text, doc.request);

    // Copied only once the layout exists; an outcome from an earlier return keeps zero pages and
    // sizes.
    outcome.template_name = doc.template_name;
    outcome.pages = int(doc.layout.pages.size());
    outcome.font_size = doc.layout.font_size;
    outcome.char_width = doc.layout.char_width;
    outcome.turned = doc.layout.turned;
    outcome.continued_lines = doc.layout.continued_lines;
    return doc;
}

void tell_continued(const Document& doc, Outcome& outcome) {
    if (doc.layout.continued_lines.empty()) return;
    tell(outcome, continued_message(doc.layout.continued_lines, doc.english), kReportCaption.in(doc.english));
}

}  // namespace

Mode mode_from_number(int mode) { return mode == 2 ? Mode::print : Mode::preview; }

QPageLayout::Orientation orientation_from_code(const std::string& code) {
    // The whole trimmed code must match: " l " gives landscape, but "Landscape" gives portrait.
    return text::upper(text::trim(code)) == "L" ? QPageLayout::Landscape : QPageLayout::Portrait;
}

std::optional<std::string> find_template(const std::string& template_path) {
    std::string path = os::normalize_separators(text::trim(template_path));
    if (path.empty()) return std::nullopt;
    // A name without a folder is looked up under REPORT. The test knows only '/', so it has to
    // follow the normalising of separators.
    if (path.find('/') == std::string::npos) path = os::join(os::join(os::program_folder(), "REPORT"), path);
    if (auto found = os::find_file(path); found && is_file(*found)) return found;
    // The folder may differ in case too (REPORT, Report).
    const fs::path p(path);
    // Finds the folder first and joins the name to the spelling found; a folder bearing the
    // template's name is rejected here too.
    if (const auto folder = os::find_file(p.parent_path().string())) {
        if (auto found = os::find_file(os::join(*folder, p.filename().string())); found && is_file(*found)) return found;
    }
    return std::nullopt;
}

Outcome show_text_report(const TextReport& report, Mode mode) {
    Outcome outcome;
    const auto doc = prepare(report, outcome);
    // The status and any message are already in the outcome.
    if (!doc) return outcome;
    tell_continued(*doc, outcome);
    if (mode == Mode::preview) {
        presenter().preview(*doc);
        outcome.status = Status::shown;
        return outcome;
    }
    // Unlike the preview, printing reports a result, and only a failure adds a message.
    switch (presenter().print(*doc)) {
    case PrintResult::printed:
        outcome.status = Status::printed;
        break;
    case PrintResult::cancelled:  // the user's choice; nothing to report
        outcome.status = Status::cancelled;
        break;
    case PrintResult::failed:
        outcome.status = Status::failed;
        tell(outcome, kPrintFailed.in(report.english), kReportCaption.in(report.english));
        break;
    }
    return outcome;
}

Outcome save_text_report_pdf(const TextReport& report, const std::string& pdf_path) {
    Outcome outcome;
    const auto doc = prepare(report, outcome);
    if (!doc) return outcome;
    tell_continued(*doc, outcome);
    // Takes the finished layout directly, without the presenter; only messages go through that.
    if (write_pdf(doc->layout, pdf_path, doc->title)) {
        outcome.status = Status::written;
    } else {
        outcome.status = Status::failed;
        tell(outcome, kPdfFailed.in(report.english) + pdf_path, kReportCaption.in(report.english));
    }
    return outcome;
}

}  // namespace report
