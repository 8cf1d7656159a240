#include "platform/report/text_report.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "pdf_tools.h"
#include "platform/report/presenter.h"
#include "platform/report/report_text.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "support/folders_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------- the text file

struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<Lines> sections;
    std::vector<std::vector<int>> numbers;
};

TEST(ReportText, LinesPagesAndCharacters) {
    const ParseCase cases[] = {
        {"printout starts with a break", "\r\n  A\r\n  B", {{"", "  A", "  B"}}, {{1, 2, 3}}},
        {"break at the end makes no line", "A\r\nB\r\n", {{"A", "B"}}, {{1, 2}}},
        {"LF and lone CR end lines too", "A\nB\rC", {{"A", "B", "C"}}, {{1, 2, 3}}},
        {"form feed inside a line", "A\fB", {{"A"}, {"B"}}, {{1}, {1}}},
        {"form feed after a break, and at the end", "A\r\n\fB\f", {{"A"}, {"B"}}, {{1}, {2}}},
        {"two feeds give a blank page", "A\f\fB", {{"A"}, {}, {"B"}}, {{1}, {}, {1}}},
        {"tabs to stops of eight", "ab\tc\t|", {{"ab      c       |"}}, {{1}}},
        {"other controls dropped", std::string("a\x1b" "b\0c", 5), {{"abc"}}, {{1}}},
        {"Windows-1250 letters", "\xE8\xE6\xF0\x9A\x9E \xC8\xC6\xD0\x8A\x8E", {{"čćđšž ČĆĐŠŽ"}}, {{1}}},
        {"empty file", "", {{}}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sections = report::parse_report_text(c.bytes);
        ASSERT_EQ(sections.size(), c.sections.size());
        for (std::size_t s = 0; s < sections.size(); ++s) {
            Lines texts;
            std::vector<int> numbers;
            for (const auto& line : sections[s]) {
                texts.push_back(line.text);
                numbers.push_back(line.number);
            }
            EXPECT_EQ(texts, c.sections[s]);
            EXPECT_EQ(numbers, c.numbers[s]);
        }
    }
}

// ---------------------------------------------------------------- hand-off

// Records what the hand-off asks of its windows instead of showing them.
struct Recorder : report::Presenter {
    std::vector<std::string> calls;
    std::vector<std::string> messages;  // "caption|text"
    std::optional<report::Document> document;
    report::PrintResult print_result = report::PrintResult::printed;

    void preview(const report::Document& d) override {
        calls.push_back("preview");
        document = d;
    }
    report::PrintResult print(const report::Document& d) override {
        calls.push_back("print");
        document = d;
        return print_result;
    }
    void message(const std::string& text, const std::string& caption) override {
        calls.push_back("message");
        messages.push_back(caption + "|" + text);
    }
};

// What pdftotext -layout shows of lines: no blank lines at the ends, no
// trailing blanks, and the indentation all lines share taken away (it measures
// from the leftmost text of the page).
Lines as_read_back(Lines lines) {
    for (auto& l : lines) l = text::trim_right(l);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    std::size_t indent = std::string::npos;
    for (const auto& l : lines) {
        if (!l.empty()) indent = std::min(indent, l.find_first_not_of(' '));
    }
    for (auto& l : lines) {
        if (!l.empty()) l.erase(0, indent);
    }
    return lines;
}

// The file's bytes (before encoding) for its lines; a printout's file begins
// with a break, so its first line is "".
std::string join_lines(const Lines& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
    return s;
}

// Each line with its runs of blanks made one blank.
Lines words(const Lines& lines) {
    Lines out;
    for (const auto& l : lines) {
        std::string w;
        for (char c : text::trim(l)) {
            if (c != ' ' || (!w.empty() && w.back() != ' ')) w.push_back(c);
        }
        out.push_back(w);
    }
    return out;
}

class TextReportTest : public testsupport::FoldersTest {
protected:
    // Writes the lines as a printout does: each after a CR LF, in Windows-1250.
    std::string write_report(const std::string& name, const std::string& utf8) {
        const std::string path = temp_dir_ + "/" + name;
        testsupport::spit(path, text::to_cp1250(utf8));
        return path;
    }

    report::TextReport request(const std::string& file) const {
        report::TextReport r;
        r.text_file = file;
        return r;
    }

    std::string pdf_path() const { return temp_dir_ + "/out.pdf"; }

    // The PDF's pages as pdftotext reads them at the report's pitch; a missing
    // pdftotext fails the test.
    std::vector<Lines> read_pdf(double pitch) {
        const auto pages = reporttest::pdf_pages(pdf_path(), pitch);
        if (!pages) ADD_FAILURE() << "pdftotext could not read " << pdf_path();
        return pages.value_or(std::vector<Lines>{});
    }

    std::string info(const std::string& field) {
        const auto value = reporttest::pdf_info(pdf_path(), field);
        if (!value) ADD_FAILURE() << "pdfinfo could not read " << pdf_path();
        return value.value_or("");
    }

    Recorder recorder_;
    report::ScopedPresenter presenter_{recorder_};
};

TEST_F(TextReportTest, PdfReadsBackLineForLineWithSerbianLetters) {
    const Lines lines = {
        "",
        "  NARUDŽBENICA DOBIJENA OD KUPCA - 12/2024",
        "  Kupac: Đorđe Šćepanović, Čačak",
        "",
        "  Rb  Naziv                      Količina",
        "   1  Žičana mreža čćđšž ČĆĐŠŽ      12,50",
        "   2  Ćilim                          1,00",
        "  Ukupno:                          13,50",
    };
    const auto outcome = report::save_text_report_pdf(request(write_report("N.TXT", join_lines(lines))), pdf_path());
    ASSERT_EQ(outcome.status, report::Status::written);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_TRUE(recorder_.calls.empty());
    const auto pages = read_pdf(outcome.char_width);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], as_read_back(lines));
    EXPECT_EQ(info("Pages"), "1");

    // Left to guess the blanks between words, pdftotext still reads every
    // line, word for word.
    const auto guessed = reporttest::pdf_pages(pdf_path());
    ASSERT_TRUE(guessed) << "pdftotext could not read " << pdf_path();
    ASSERT_EQ(guessed->size(), 1u);
    EXPECT_EQ(words((*guessed)[0]), words(as_read_back(lines)));
}

TEST_F(TextReportTest, LongReportFillsPagesInOrder) {
    Lines lines;
    for (int i = 1; i <= 300; ++i) lines.push_back("  Red " + text::pad_left(std::to_string(i), 3, '0') + " šđč");
    // No empty first line here: every full page then shows as many lines.
    const std::string file = write_report("L.TXT", join_lines(lines));

    auto r = request(file);
    const auto at10 = report::save_text_report_pdf(r, pdf_path());
    ASSERT_EQ(at10.status, report::Status::written);
    const auto pages = read_pdf(at10.char_width);
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(info("Pages"), std::to_string(pages.size()));
    EXPECT_EQ(at10.pages, int(pages.size()));
    Lines all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Every page but the last is full, and an A4 page holds a fair amount.
        if (p + 1 < pages.size()) {
            EXPECT_EQ(pages[p].size(), pages[0].size()) << "page " << p + 1;
        }
        all.insert(all.end(), pages[p].begin(), pages[p].end());
    }
    EXPECT_GT(pages[0].size(), 50u);
    EXPECT_EQ(all, as_read_back(lines));

    // Smaller type puts more lines on a page.
    r.font_size = 7;
    const auto at7 = report::save_text_report_pdf(r, pdf_path());
    ASSERT_EQ(at7.status, report::Status::written);
    EXPECT_LT(at7.pages, at10.pages);
    EXPECT_EQ(info("Pages"), std::to_string(at7.pages));
}

TEST_F(TextReportTest, FormFeedsStartPages) {
    const auto outcome = report::save_text_report_pdf(
        request(write_report("F.TXT", "\r\n  Prva strana\r\n  još\f\r\n  Druga strana\f  Treća strana")), pdf_path());
    ASSERT_EQ(outcome.status, report::Status::written);
    EXPECT_EQ(info("Pages"), "3");
    const auto pages = read_pdf(outcome.char_width);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (Lines{"Prva strana", "još"}));
    EXPECT_EQ(pages[1], (Lines{"Druga strana"}));
    EXPECT_EQ(pages[2], (Lines{"Treća strana"}));
}

struct WideCase {
    const char* name;
    std::size_t width;  // characters of the wide line
    report::Fit fit;
    const char* page_size;  // pdfinfo's "Page size" begins so
    bool turned;
    bool smaller_type;
};

TEST_F(TextReportTest, WideLinesAreFittedWhole) {
    const WideCase cases[] = {
        {"fits as asked", 80, report::Fit::scale, "595 x 842", false, false},
        {"scaled on the portrait page", 150, report::Fit::scale, "595 x 842", false, true},
        {"turned, then fits at the asked size", 120, report::Fit::landscape, "842 x 595", true, false},
        {"turned and scaled", 200, report::Fit::landscape, "842 x 595", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string wide = "  ";
        while (wide.size() < c.width + 2) wide += "Ž-" + std::to_string(wide.size()) + " ";
        wide = text::left(wide, c.width + 2);
        const Lines lines = {"", "  Naslov", wide, "  Kraj"};
        auto r = request(write_report("W.TXT", join_lines(lines)));
        r.fit = c.fit;
        const auto outcome = report::save_text_report_pdf(r, pdf_path());
        ASSERT_EQ(outcome.status, report::Status::written);
        EXPECT_EQ(outcome.turned, c.turned);
        EXPECT_EQ(outcome.font_size < 10, c.smaller_type) << outcome.font_size;
        EXPECT_TRUE(outcome.continued_lines.empty());
        EXPECT_TRUE(outcome.messages.empty());
        EXPECT_EQ(info("Page size").rfind(c.page_size, 0), 0u) << info("Page size");
        const auto pages = read_pdf(outcome.char_width);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], as_read_back(lines));
    }
}

TEST_F(TextReportTest, LineTooWideEvenAtTheSmallestTypeContinuesAndIsReported) {
    std::string digits;
    for (int i = 0; i < 40; ++i) digits += "0123456789";  // 400 characters
    const Lines lines = {"", "  Početak", "  " + digits, "  Kraj"};
    const auto outcome = report::save_text_report_pdf(request(write_report("X.TXT", join_lines(lines))), pdf_path());
    ASSERT_EQ(outcome.status, report::Status::written);
    EXPECT_EQ(outcome.font_size, report::kMinimumFontSize);
    EXPECT_EQ(outcome.continued_lines, (std::vector<int>{3}));
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_EQ(recorder_.messages[0],
              "Izveštaj|Redovi širi od strane nastavljaju se u sledećem redu.\nRedovi fajla: 3");

    // Nothing is lost: the pieces of the line follow one another.
    const auto pages = read_pdf(outcome.char_width);
    ASSERT_EQ(pages.size(), 1u);
    const Lines& got = pages[0];
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.front(), "  Početak");
    EXPECT_EQ(got.back(), "  Kraj");
    std::string joined;
    for (std::size_t i = 1; i + 1 < got.size(); ++i) joined += text::trim(got[i]);
    EXPECT_EQ(joined, digits);
}

TEST_F(TextReportTest, NamedTemplateThatIsMissingGivesAMessageAndNoReport) {
    const std::string file = write_report("T.TXT", "\r\n  Tekst");
    auto r = request(file);
    r.template_path = program_dir_ + "\\REPORT\\NARUDZBENICA1.FR3";

    const auto pdf = report::save_text_report_pdf(r, pdf_path());
    EXPECT_EQ(pdf.status, report::Status::no_template);
    EXPECT_FALSE(fs::exists(pdf_path()));
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_EQ(recorder_.messages[0], "Nema fajla|Šablon izveštaja ne postoji:\n" + r.template_path);

    r.english = true;
    const auto shown = report::show_text_report(r, report::Mode::preview);
    EXPECT_EQ(shown.status, report::Status::no_template);
    EXPECT_EQ(recorder_.calls, (Lines{"message", "message"}));
    EXPECT_EQ(recorder_.messages[1], "File not found|The report template does not exist:\n" + r.template_path);
}

TEST_F(TextReportTest, MissingTextFileGivesAMessageAndNoReport) {
    const auto outcome = report::show_text_report(request(temp_dir_ + "/NEMA.TXT"), report::Mode::preview);
    EXPECT_EQ(outcome.status, report::Status::no_text_file);
    EXPECT_EQ(recorder_.calls, (Lines{"message"}));
    EXPECT_EQ(recorder_.messages[0], "Nema fajla|Fajl izveštaja ne postoji:\n" + temp_dir_ + "/NEMA.TXT");
}

TEST_F(TextReportTest, TemplateSelectsTheNumberedLayoutAndNoTemplateThePlainPage) {
    const Lines lines = {"", "  Stavka 1", "  Stavka 2"};
    const std::string file = write_report("P.TXT", join_lines(lines));

    const auto plain = report::save_text_report_pdf(request(file), pdf_path());
    ASSERT_EQ(plain.status, report::Status::written);
    EXPECT_EQ(plain.template_name, "");
    EXPECT_EQ(info("Page size").rfind("595 x 842", 0), 0u);
    EXPECT_EQ(info("Title"), "P.TXT");
    EXPECT_EQ(read_pdf(plain.char_width), (std::vector<Lines>{as_read_back(lines)}));

    // Found whatever the case of folder and name, with the callers' separators.
    fs::create_directories(program_dir_ + "/Report");
    testsupport::spit(program_dir_ + "/Report/narudzbenica1.fr3", "");
    for (const std::string& path : {program_dir_ + "\\REPORT\\NARUDZBENICA1.FR3", std::string("NARUDZBENICA1.FR3")}) {
        SCOPED_TRACE(path);
        auto r = request(file);
        r.template_path = path;
        r.title = " NARUDŽBENICA DOBIJENA OD KUPCA - 7";
        const auto numbered = report::save_text_report_pdf(r, pdf_path());
        ASSERT_EQ(numbered.status, report::Status::written);
        EXPECT_EQ(numbered.template_name, "narudzbenica1.fr3");
        EXPECT_EQ(info("Title"), "NARUDŽBENICA DOBIJENA OD KUPCA - 7");
        const auto pages = read_pdf(numbered.char_width);
        ASSERT_EQ(pages.size(), 1u);
        // The two lines at the top, the footer alone at the foot of the page.
        Lines page = pages[0];
        ASSERT_GE(page.size(), 3u);
        const std::string footer = page.back();
        page.erase(std::remove(page.begin(), page.end(), std::string()), page.end());
        EXPECT_EQ(page, (Lines{"  Stavka 1", "  Stavka 2", footer}));
        EXPECT_EQ(footer.rfind("NARUDŽBENICA DOBIJENA OD KUPCA - 7", 0), 0u) << footer;
        EXPECT_EQ(footer.substr(footer.size() - 4), " 1/1");
    }
}

TEST_F(TextReportTest, ModesGoToPreviewAndPrint) {
    EXPECT_EQ(report::mode_from_number(1), report::Mode::preview);
    EXPECT_EQ(report::mode_from_number(0), report::Mode::preview);  // mode not given
    EXPECT_EQ(report::mode_from_number(2), report::Mode::print);
    EXPECT_EQ(report::orientation_from_code("P"), QPageLayout::Portrait);
    EXPECT_EQ(report::orientation_from_code("l"), QPageLayout::Landscape);

    const std::string file = write_report("M.TXT", "\r\n  Jedan\r\n  Dva");
    auto r = request(file);
    r.font_name = "Lucida Console";
    r.font_size = 7;
    const auto shown = report::show_text_report(r, report::Mode::preview);
    EXPECT_EQ(shown.status, report::Status::shown);
    EXPECT_EQ(recorder_.calls, (Lines{"preview"}));
    ASSERT_TRUE(recorder_.document);
    EXPECT_EQ(recorder_.document->layout.pages, (std::vector<Lines>{{"", "  Jedan", "  Dva"}}));
    EXPECT_EQ(recorder_.document->layout.font_size, 7);
    EXPECT_TRUE(QFontInfo(recorder_.document->layout.font).fixedPitch());
    EXPECT_EQ(recorder_.document->title, "M.TXT");

    EXPECT_EQ(report::show_text_report(r, report::Mode::print).status, report::Status::printed);
    recorder_.print_result = report::PrintResult::cancelled;
    EXPECT_EQ(report::show_text_report(r, report::Mode::print).status, report::Status::cancelled);
    recorder_.print_result = report::PrintResult::failed;
    EXPECT_EQ(report::show_text_report(r, report::Mode::print).status, report::Status::failed);
    EXPECT_EQ(recorder_.calls, (Lines{"preview", "print", "print", "print", "message"}));
    EXPECT_EQ(recorder_.messages.back(), "Izveštaj|Štampanje nije uspelo.");
}

// The preview paints on the printer the user set up; another page than the
// layout's is laid out again, the text still whole.
TEST_F(TextReportTest, PrinterWithAnotherPageIsLaidOutAgain) {
    const Lines lines = {"", "  Levo   " + std::string(60, '=') + "  desno ČĆŽ"};
    report::show_text_report(request(write_report("R.TXT", join_lines(lines))), report::Mode::preview);
    ASSERT_TRUE(recorder_.document);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf_path()));
    printer.setPageLayout(report::default_page(QPageLayout::Landscape));
    ASSERT_TRUE(report::paint_on(*recorder_.document, printer));
    EXPECT_EQ(info("Page size").rfind("842 x 595", 0), 0u) << info("Page size");
    EXPECT_EQ(read_pdf(recorder_.document->layout.char_width), (std::vector<Lines>{as_read_back(lines)}));
}

// The Qt preview itself opens (offscreen), offers the PDF and closes.
TEST_F(TextReportTest, DefaultPreviewOpensWithItsPdfAction) {
    report::set_presenter(nullptr);
    auto r = request(write_report("Q.TXT", "\r\n  Pregled"));
    r.title = "Pregled izveštaja";
    QString title;
    bool has_pdf_action = false;
    QSize size, room;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) return;
        title = window->windowTitle();
        size = window->size();
        room = QGuiApplication::primaryScreen()->availableGeometry().size();
        for (QAction* a : window->findChildren<QAction*>()) has_pdf_action |= a->text() == QString::fromUtf8("Sačuvaj PDF");
        window->close();
    });
    const auto outcome = report::show_text_report(r, report::Mode::preview);
    report::set_presenter(&recorder_);
    EXPECT_EQ(outcome.status, report::Status::shown);
    EXPECT_EQ(title, QString::fromUtf8("Pregled izveštaja"));
    EXPECT_TRUE(has_pdf_action);
    // Most of the screen, so that the page can be read without zooming.
    EXPECT_GE(size.width(), room.width() * 8 / 10);
    EXPECT_GE(size.height(), room.height() * 8 / 10);
}

}  // namespace
