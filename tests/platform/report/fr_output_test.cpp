#include "platform/report/fr_output.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "support/folders_fixture.h"

namespace {

using namespace report::fr;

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
    std::string path(const std::string& name) const { return temp_dir_ + "/" + name; }
};

TEST_F(FrOutputTest, PdfKeepsTheTextsPagesAndTitle) {
    PreparedReport report;
    report.title = "Trebovanje 42";
    PreparedPage first;
    first.items = {text_item("Čačak, Šabac i Đakovo", 10, 10, 0, 120), text_item("žuć ŽUĆ", 10, 30, 1)};
    first.items.back().halign = HAlign::right;
    first.items.back().frame.left = first.items.back().frame.bottom = true;
    first.items.back().fill = Rgb{230, 230, 230};
    PreparedPage second;
    second.width = 297;
    second.height = 210;
    second.landscape = true;
    second.items = {text_item("Strana 2", 10, 10, 0)};
    report.pages = {first, second};

    const std::string pdf = path("izvestaj.pdf");
    ASSERT_TRUE(write_pdf(report, pdf));
    const auto pages = reporttest::pdf_pages(pdf);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 2u);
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
    EXPECT_EQ(reporttest::pdf_info(pdf, "Page size").value_or("").rfind("595", 0), 0u);
    const auto second_size = reporttest::run_capture({"pdfinfo", "-f", "2", "-l", "2", pdf});
    ASSERT_TRUE(second_size.has_value());
    EXPECT_NE(second_size->find("842 x 595"), std::string::npos) << *second_size;

    // A folder that is not there: false, and nothing is left behind.
    EXPECT_FALSE(write_pdf(report, path("nema/izvestaj.pdf")));
    EXPECT_FALSE(std::filesystem::exists(path("nema")));
}

struct Cell {
    int index;  // 1-based column
    std::string type, data;
    bool operator==(const Cell&) const = default;
};

// The rows of the first worksheet, and its name.
std::vector<std::vector<Cell>> read_sheet(const std::string& file, QString& sheet_name) {
    QFile in(QString::fromStdString(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&in);
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    std::vector<std::vector<Cell>> rows;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"Workbook") {
            EXPECT_EQ(xml.namespaceUri(), ss);
        }
        if (xml.name() == u"Worksheet") sheet_name = xml.attributes().value(ss, QStringLiteral("Name")).toString();
        if (xml.name() == u"Row") {
            rows.emplace_back();
            column = 0;
        }
        if (xml.name() == u"Cell") {
            const auto index = xml.attributes().value(ss, QStringLiteral("Index"));
            column = index.isEmpty() ? column + 1 : index.toInt();
        }
        if (xml.name() == u"Data") {
            const std::string type = xml.attributes().value(ss, QStringLiteral("Type")).toString().toStdString();
            rows.back().push_back(Cell{column, type, xml.readElementText().toStdString()});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

TEST_F(FrOutputTest, SpreadsheetHasARowPerBandInstanceAndAColumnPerLeftEdge) {
    PreparedReport report;
    PreparedPage p1;
    p1.items = {
        text_item("Šifra", 10, 10, 0), text_item("Naziv <i> & \"više\"", 30.2, 10, 0), text_item("Iznos", 80, 10, 0),
        text_item("007", 10, 16, 1), text_item("Vijak", 30, 16, 1), text_item("1.234,50", 80, 16, 1),
        text_item("12", 10, 22, 2), text_item("-3,5", 80, 22, 2),
        text_item("12.5", 10, 28, 3), text_item("1.23", 30, 28, 3), text_item("1.234.567", 80, 28, 3),
    };
    Item line;
    line.kind = Item::Kind::line;
    line.x = 55;
    line.row = 4;
    p1.items.push_back(line);  // a band instance without texts makes no row
    PreparedPage p2;
    p2.items = {text_item("Ukupno", 30, 10, 0), text_item("   ", 10, 10, 0), text_item("Potpis", 10, 20, 0)};
    Item code;
    code.kind = Item::Kind::barcode;
    code.text = "4006381333931";
    code.x = 80;
    code.y = 10;
    code.row = 0;
    p2.items.push_back(code);
    report.pages = {p1, p2};

    const std::string file = path("izvestaj.xls");
    ASSERT_TRUE(write_spreadsheet(report, file));
    const std::string bytes = testsupport::slurp(file);
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
    EXPECT_NE(bytes.find("<?mso-application progid=\"Excel.Sheet\"?>"), std::string::npos);

    QString name;
    const auto rows = read_sheet(file, name);
    EXPECT_EQ(name, QString::fromUtf8("Izveštaj"));
    const std::vector<std::vector<Cell>> expected = {
        {{1, "String", "Šifra"}, {2, "String", "Naziv <i> & \"više\""}, {3, "String", "Iznos"}},
        {{1, "String", "007"}, {2, "String", "Vijak"}, {3, "Number", "1234.5"}},
        {{1, "Number", "12"}, {3, "Number", "-3.5"}},
        {{1, "String", "12.5"}, {2, "String", "1.23"}, {3, "Number", "1234567"}},
        {{2, "String", "Ukupno"}, {3, "String", "4006381333931"}},
        {{1, "String", "Potpis"}},  // lower in the same band: a row of its own
    };
    EXPECT_EQ(rows, expected);

    EXPECT_FALSE(write_spreadsheet(report, temp_dir_));  // a folder is no file
}

TEST(FrOutput, BarcodeBarsArePaintedWhereTheModulesAreDark) {
    Item code;
    code.kind = Item::Kind::barcode;
    code.x = 5;
    code.y = 5;
    code.width = 95;  // one module per millimetre
    code.height = 30;
    code.bars = ean13_modules("4006381333931", &code.text);
    ASSERT_EQ(code.bars.size(), 95u);
    PreparedPage page;
    page.width = 105;
    page.height = 40;
    page.items = {code};

    constexpr double kDots = 10;  // per mm
    QImage image(1050, 400, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paint_page(page, painter, kDots);
    }
    const int y = int((5 + 10) * kDots);  // well inside the bars
    for (std::size_t m = 0; m < 95; ++m) {
        SCOPED_TRACE(m);
        const int x = int((5 + double(m) + 0.5) * kDots);
        EXPECT_EQ(qGray(image.pixel(x, y)) < 128, bool(code.bars[m]));
    }
    // The digits below the bars.
    bool ink_below = false;
    for (int x = 50; x < 1000 && !ink_below; ++x) {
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
    };
    const auto look = [&](const PreviewOptions& options) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window) return;
            seen.title = window->windowTitle();
            for (QAction* a : window->findChildren<QAction*>()) {
                seen.actions << a->text();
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

    const Seen english = look(PreviewOptions{true, true, false});
    EXPECT_FALSE(english.actions.contains(QStringLiteral("Save PDF")));
    EXPECT_FALSE(english.actions.contains(QString::fromUtf8("Sačuvaj PDF")));
    EXPECT_TRUE(english.print_visible);
}

TEST(FrOutput, ScopedPresenterTakesTheCallsAndPutsTheFormerBack) {
    struct Recorder : Presenter {
        int previews = 0;
        void preview(const PreparedReport&, const PreviewOptions&) override { ++previews; }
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

TEST(FrOutput, ClosingThePrintDialogPrintsNothing) {
    set_presenter(nullptr);
    PreparedReport report;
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
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is configured here";
    set_presenter(nullptr);
    PreparedReport report;
    report.pages.emplace_back();
    EXPECT_EQ(presenter().print(report, false, false), PrintOutcome::failed);
}

}  // namespace
