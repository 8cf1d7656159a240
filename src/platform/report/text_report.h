#pragma once
// The text report hand-off: a printout's text file in the temporary folder,
// with a template, a font, a size and an orientation, laid out in pages and
// previewed, printed or written as a PDF.
//
// A template (a file in the REPORT folder of the program folder) selects the
// numbered layout, whose pages carry a footer with the title and the page
// number; its content is not read. Without a template the text is laid out
// alone on the default page (A4, 10 mm margins). A template that is named but
// missing, or a missing text file, gives a message and no report.
#include <QPageLayout>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/layout.h"

namespace report {

struct TextReport {
    std::string text_file;            // Windows-1250 text, CR LF lines, form feeds start pages
    std::string template_path;        // full path or bare name (looked up in REPORT); empty: none
    std::string font_name = "Consolas";
    double font_size = 10;            // points
    std::string orientation = "P";    // "P" portrait, "L" landscape
    Fit fit = Fit::scale;             // what to do with lines wider than the page
    std::string title;                // window, PDF and footer title; empty: the text file's name
    bool english = false;             // language of the messages
};

// The callers' modes: 1 previews, 2 prints.
enum class Mode { preview = 1, print = 2 };

// 2 gives print; anything else (1, or a mode not given) gives preview.
Mode mode_from_number(int mode);

// "L" (either case) gives landscape, anything else portrait.
QPageLayout::Orientation orientation_from_code(const std::string& code);

enum class Status {
    shown,         // previewed (the preview has been closed)
    printed,
    written,       // the PDF file was written
    cancelled,     // the user cancelled the print
    no_text_file,  // message shown, no report
    no_template,   // message shown, no report
    failed,        // printer or PDF file failed (message shown), or no Qt application
};

struct Outcome {
    Status status = Status::failed;
    std::vector<std::string> messages;  // the messages shown, in order
    std::string template_name;          // file name of the template used; empty: none
    int pages = 0;
    double font_size = 0;               // points, after fitting
    double char_width = 0;              // points per character, after fitting
    bool turned = false;                // turned to landscape to fit
    std::vector<int> continued_lines;   // file lines too wide even at the smallest type
};

// The template file a path names: the path itself, or a bare name in the
// REPORT folder of the program folder; letter case of the folder and of the
// name is ignored. nullopt when there is no such file.
std::optional<std::string> find_template(const std::string& template_path);

// Lays the report out and previews it (mode 1) or prints it (mode 2) through
// the presenter; returns when the preview or the print is done. Lines that do
// not fit even at the smallest type are reported in a message before.
// Needs a QGuiApplication (and a QApplication for the default presenter).
Outcome show_text_report(const TextReport& report, Mode mode);

// Lays the report out and writes it as a PDF at pdf_path, without a preview;
// the same messages as show_text_report. Needs a QGuiApplication.
Outcome save_text_report_pdf(const TextReport& report, const std::string& pdf_path);

}  // namespace report
