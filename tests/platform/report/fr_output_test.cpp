/*
 * Checks what a prepared report turns into: a PDF, a spreadsheet, painted pixels, and the Qt
 * preview and print dialogs. Reports are built by hand from positioned items, written to a
 * temporary folder and read back with separate tools, so the writers are not checked by their own
 * code. The dialog tests queue a zero timer before a call that blocks; the timer fires in the
 * dialog's own event loop, looks at the window and closes it so that the call can return. The
 * presenter is shared by the whole program, so those tests first reset it with
 * set_presenter(nullptr).
 */
#include "platform/report/fr_output.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "support/folders_fixture.h"
#include "support/python.h"

namespace {

using namespace report::fr;

// Positions and sizes are in millimetres. The row numbers the band instance on its page, and the
// spreadsheet uses it together with y to form rows, so both have to be given consistently.
Item text_item(const std::string& text, double x, double y, int row, double width = 40) {
    Item i;
    i.kind = Item::Kind::text;
    i.text = text;
    i.x = x;
    i.y = y;
    i.width = width;
    i.height = 6;
    i.row = row;
    i.band = "MasterData1";
    return i;
}

class FrOutputTest : public testsupport::FoldersTest {
protected:
    // Names a file in the fixture's temporary folder without creating anything, so
    // path("nema/...") points into a folder that does not exist.
    std::string path(const std::string& name) const { return temp_dir_ + "/" + name; }
};

TEST_F(FrOutputTest, PdfKeepsTheTextsPagesAndTitle) {
    PreparedReport report;
    report.title = "Trebovanje 42";
    PreparedPage first;
    first.items = {text_item("Čačak, Šabac i Đakovo", 10, 10, 0, 120), text_item("žuć ŽUĆ", 10, 30, 1)};
    // Alignment, frame and fill go on the second item only, to check that a decorated text can
    // still be extracted from the PDF.
    first.items.back().halign = HAlign::right;
    first.items.back().frame.left = first.items.back().frame.bottom = true;
    first.items.back().fill = Rgb{230, 230, 230};
    PreparedPage second;
    // 297 x 210 mm is 842 x 595 points at 72 points per inch, the size looked for below.
    second.width = 297;
    second.height = 210;
    second.landscape = true;
    second.items = {text_item("Strana 2", 10, 10, 0)};
    report.pages = {first, second};

    const std::string pdf = path("izvestaj.pdf");
    ASSERT_TRUE(write_pdf(report, pdf));
    const auto pages = reporttest::pdf_pages(pdf);
    // Stops the test here, because the next lines dereference the result and index both pages.
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 2u);
    // Joins the lines of a page so that a text is found whichever line the extraction put it on.
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    };
    const std::string one = joined((*pages)[0]);
    EXPECT_NE(one.find("Čačak, Šabac i Đakovo"), std::string::npos) << one;
    EXPECT_NE(one.find("žuć ŽUĆ"), std::string::npos) << one;
    EXPECT_NE(joined((*pages)[1]).find("Strana 2"), std::string::npos);
    EXPECT_EQ(reporttest::pdf_info(pdf, "Title"), "Trebovanje 42");
    // rfind with position 0 tests for a prefix. The first page keeps the default size, whose width
    // must be 595 points, or 210 mm. A missing entry becomes an empty string and fails the check.
    EXPECT_EQ(reporttest::pdf_info(pdf, "Page size").value_or("").rfind("595", 0), 0u);
    // The options -f 2 -l 2 limit the size report to the second page, which differs from the
    // first.
    const auto second_size = reporttest::run_capture({"pdfinfo", "-f", "2", "-l", "2", pdf});
    ASSERT_TRUE(second_size.has_value());
    EXPECT_NE(second_size->find("842 x 595"), std::string::npos) << *second_size;

    // A folder that is not there: false, and nothing is left behind.
    EXPECT_FALSE(write_pdf(report, path("nema/izvestaj.pdf")));
    EXPECT_FALSE(std::filesystem::exists(path("nema")));
}

// The workbook read back by an independent reader: its first sheet's name, the
// title, then per row its cells as column:kind:value.
constexpr const char* kReadWorkbook = R"PY(
import datetime, sys, openpyxl
sys.stdout.reconfigure(encoding="utf-8")
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print("sheet " + ws.title)
print("title " + str(wb.properties.title))
for row in ws.iter_rows():
    cells = []
    for c in row:
        if c.value is None:
            continue
        if isinstance(c.value, datetime.datetime):
            value = "date:" + c.value.date().isoformat() + " " + c.number_format
        elif isinstance(c.value, (int, float)):
            value = "number:" + repr(c.value)
        else:
            value = "text:" + c.value.replace("\n", "|") + (" (wrapped)" if c.alignment.wrap_text else "")
        cells.append(str(c.column) + ":" + value)
    print(str(row[0].row) + " " + "  ".join(cells))
)PY";

// Returns the script's output as lines. A closing newline adds no empty line, so "a\nb" and
// "a\nb\n" both give two. The status uses EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value; after a failure the output is still split.
std::vector<std::string> read_workbook(const std::string& file) {
    const auto r = testsupport::run_python(kReadWorkbook, {file});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < r.output.size()) {
        const std::size_t end = r.output.find('\n', from);
        lines.push_back(r.output.substr(from, end == std::string::npos ? std::string::npos : end - from));
        from = end == std::string::npos ? r.output.size() : end + 1;
    }
    return lines;
}

// Columns come from the left edges over both pages: 10 and 10.1 share the first, 30 and 30.2 the
// second, and 80 is the third. Rows run on from page to page, so the second page starts at row 7.
TEST_F(FrOutputTest, SpreadsheetHasARowPerBandInstanceAColumnPerLeftEdgeNumbersAndDates) {
    PreparedReport report;
    report.title = "Trebovanje 42";
    PreparedPage p1;
    // Only Serbian notation is converted. 1.234,50 becomes 1234.5 and 1.234.567 a whole number,
    // but 12.5 and 1.23 stay text because a point must separate groups of three digits. 007 stays
    // text and keeps its zeros. A date needs two-digit day and month and must exist: 31.02.2024
    // stays text, while 29.02.2024 is accepted with spaces around it. The control character in the
    // last text must vanish, as XML 1.0 does not allow it.
    p1.items = {
        text_item("Šifra", 10, 10, 0), text_item("Naziv <i> & \"više\"", 30.2, 10, 0), text_item("Iznos", 80, 10, 0),
        text_item("007", 10, 16, 1), text_item("Vijak", 30, 16, 1), text_item("1.234,50", 80, 16, 1),
        text_item("12", 10, 22, 2), text_item("-3,5", 80, 22, 2),
        text_item("12.5", 10, 28, 3), text_item("1.23", 30, 28, 3), text_item("1.234.567", 80, 28, 3),
        text_item("07.05.2024", 10, 40, 5), text_item("31.02.2024", 30, 40, 5), text_item(" 29.02.2024 ", 80, 40, 5),
        text_item("7.5.2024", 10, 46, 6), text_item("01.13.2024", 30, 46, 6), text_item("Ne\x01ma", 80, 46, 6),
    };
    Item line;
    line.kind = Item::Kind::line;
    // No text starts at 55, so the line must not make a column either; otherwise the texts at 80
    // would move to the fourth.
    line.x = 55;
    line.row = 4;
    p1.items.push_back(line);  // a band instance without texts makes no row
    PreparedPage p2;
    // The blank text gives no cell, so row 7 starts in column 2. Potpis and M.P. share y and
    // nearly share x, so they fall into one cell, joined by a line break.
    p2.items = {text_item("Ukupno", 30, 10, 0), text_item("   ", 10, 10, 0), text_item("Potpis", 10, 20, 0),
                text_item("M.P.", 10.1, 20, 0)};
    Item code;
    code.kind = Item::Kind::barcode;
    // Must arrive as text although it is all digits, so the reader has to report it as text: and
    // not number:.
    code.text = "4006381333931";
    code.x = 80;
    code.y = 10;
    code.row = 0;
    p2.items.push_back(code);
    report.pages = {p1, p2};

    const std::string file = path("izvestaj.xlsx");
    // The target already exists, so the export has to replace it rather than fail or append.
    testsupport::spit(file, "old content");
    ASSERT_TRUE(write_spreadsheet(report, file));
    EXPECT_EQ(testsupport::slurp(file).rfind("PK", 0), 0u) << "a zip package";
    const std::vector<std::string> expected = {
        "sheet Izveštaj",
        "title Trebovanje 42",
        "1 1:text:Šifra  2:text:Naziv <i> & \"više\"  3:text:Iznos",
        "2 1:text:007  2:text:Vijak  3:number:1234.5",
        "3 1:number:12  3:number:-3.5",
        "4 1:text:12.5  2:text:1.23  3:number:1234567",
        "5 1:date:2024-05-07 dd.mm.yyyy  2:text:31.02.2024  3:date:2024-02-29 dd.mm.yyyy",
        "6 1:text:7.5.2024  2:text:01.13.2024  3:text:Nema",
        "7 2:text:Ukupno  3:text:4006381333931",
        "8 1:text:Potpis|M.P. (wrapped)",  // lower in the same band: a row of its own
    };
    EXPECT_EQ(read_workbook(file), expected);

    // A target that cannot be replaced: false, and no side file is left.
    const std::string folder = path("tabela");
    // A folder at the target path cannot be replaced by a file, so the export fails at its very
    // last step at the latest.
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(write_spreadsheet(report, folder));
    EXPECT_FALSE(write_spreadsheet(report, path("nema/izvestaj.xlsx")));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(temp_dir_)) left.push_back(e.path().filename().string());
    // The order of directory_iterator is unspecified, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"izvestaj.xlsx", "tabela"}));
}

TEST(FrOutput, BarcodeBarsArePaintedWhereTheModulesAreDark) {
    Item code;
    code.kind = Item::Kind::barcode;
    code.x = 5;
    code.y = 5;
    code.width = 95;  // one module per millimetre
    code.height = 30;
    // Returns one entry per module and fills code.text through the pointer. An EAN-13 symbol has
    // 95 modules: 3 + 42 + 5 + 42 + 3.
    code.bars = ean13_modules("4006381333931", &code.text);
    ASSERT_EQ(code.bars.size(), 95u);
    PreparedPage page;
    page.width = 105;
    page.height = 40;
    page.items = {code};

    constexpr double kDots = 10;  // per mm
    // 105 x 40 mm at 10 dots per millimetre. The 10000 dots per metre set below state the same
    // density, so that sizes the painter derives from the device agree with kDots.
    QImage image(1050, 400, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        paint_page(page, painter, kDots);
    }
    const int y = int((5 + 10) * kDots);  // well inside the bars
    for (std::size_t m = 0; m < 95; ++m) {
        SCOPED_TRACE(m);
        // The half module aims at the middle of each bar, away from blurred edges: module 0 is
        // read at x = 55 and module 94 at x = 995.
        const int x = int((5 + double(m) + 0.5) * kDots);
        EXPECT_EQ(qGray(image.pixel(x, y)) < 128, bool(code.bars[m]));
    }
    // The digits below the bars.
    bool ink_below = false;
    for (int x = 50; x < 1000 && !ink_below; ++x) {
        // Scans from 31 to 35 mm, the last 4 mm of an item that starts at 5 and is 30 high. One
        // dark pixel is enough, and both loops then stop.
        for (int yy = int(31 * kDots); yy < int(35 * kDots) && !ink_below; ++yy) ink_below = qGray(image.pixel(x, yy)) < 128;
    }
    EXPECT_TRUE(ink_below);
}

// The Qt preview opens (offscreen) with the exports and without printing when
// that is not allowed, and closes.
TEST(FrOutput, QtPreviewOffersTheExportsAndHidesPrinting) {
    set_presenter(nullptr);
    PreparedReport report;
    report.title = "Pregled";
    PreparedPage page;
    page.items = {text_item("Tekst", 10, 10, 0)};
    report.pages = {page};
    struct Seen {
        QString title;
        QStringList actions;
        bool print_visible = false;
        bool readable = false;  // most of the screen
    };
    // Opens the preview, lets the timer fill seen and returns it. The timer holds references to
    // locals, which is sound because preview returns only after the window is closed.
    const auto look = [&](const PreviewOptions& options) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            // Without a modal window seen stays empty, and the title check then fails.
            if (!window) return;
            seen.title = window->windowTitle();
            const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
            seen.readable = window->width() >= room.width() * 8 / 10 && window->height() >= room.height() * 8 / 10;
            for (QAction* a : window->findChildren<QAction*>()) {
                seen.actions << a->text();
                // Presence and visibility are recorded apart, because a hidden action is still
                // found among the window's children.
                if (a->text() == QStringLiteral("Print")) seen.print_visible = a->isVisible();
            }
            window->close();
        });
        presenter().preview(report, options);
        return seen;
    };
    const Seen serbian = look(PreviewOptions{false, false, true});
    EXPECT_EQ(serbian.title, QStringLiteral("Pregled"));
    EXPECT_TRUE(serbian.actions.contains(QString::fromUtf8("Sačuvaj PDF")));
    EXPECT_TRUE(serbian.actions.contains(QString::fromUtf8("Sačuvaj tabelu")));
    EXPECT_TRUE(serbian.actions.contains(QStringLiteral("Print")));
    EXPECT_FALSE(serbian.print_visible);
    EXPECT_TRUE(serbian.readable);

    const Seen english = look(PreviewOptions{true, true, false});
    EXPECT_FALSE(english.actions.contains(QStringLiteral("Save PDF")));
    EXPECT_FALSE(english.actions.contains(QString::fromUtf8("Sačuvaj PDF")));
    EXPECT_TRUE(english.print_visible);
}

// The former presenter is compared by address, so it must be the very same object again after the
// inner scope ends, not just an equal one.
TEST(FrOutput, ScopedPresenterTakesTheCallsAndPutsTheFormerBack) {
    struct Recorder : Presenter {
        int previews = 0;
        void preview(const PreparedReport&, const PreviewOptions&) override { ++previews; }
        // Returns a fixed outcome, so that the caller can see the answer came from here.
        PrintOutcome print(const PreparedReport&, bool, bool) override { return PrintOutcome::cancelled; }
    } recorder;
    Presenter* const before = &presenter();
    {
        ScopedPresenter scoped(recorder);
        EXPECT_EQ(&presenter(), &recorder);
        presenter().preview(PreparedReport{}, PreviewOptions{});
        EXPECT_EQ(presenter().print(PreparedReport{}, false, false), PrintOutcome::cancelled);
    }
    EXPECT_EQ(recorder.previews, 1);
    EXPECT_EQ(&presenter(), before);
}

// The title proves that a dialog was really shown: it is set only in the timer, so it would stay
// empty if print returned cancelled without opening a window.
TEST(FrOutput, ClosingThePrintDialogPrintsNothing) {
    set_presenter(nullptr);
    PreparedReport report;
    // One default page, so that the report is not empty.
    report.pages.emplace_back();
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) return;
        title = window->windowTitle();
        window->close();
    });
    EXPECT_EQ(presenter().print(report, true, true), PrintOutcome::cancelled);
    EXPECT_EQ(title, QStringLiteral("Print"));
}

TEST(FrOutput, PrintingWithoutADefaultPrinterFails) {
    // With a printer configured, the call below could send a page to it, so the test is skipped
    // there.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is configured here";
    set_presenter(nullptr);
    PreparedReport report;
    report.pages.emplace_back();
    // No timer waits to close a dialog here, so print has to return by itself. The outcome must be
    // failed, which is distinct from a user cancelling.
    EXPECT_EQ(presenter().print(report, false, false), PrintOutcome::failed);
}

}  // namespace
