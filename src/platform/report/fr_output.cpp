/*
 * Draws a prepared report onto a screen, printer or PDF device, and writes its texts out as a
 * spreadsheet. The drawing routes share one path: paint() sets each page's paper, then
 * paint_page() scales the items from millimetres to device dots and hands frames and barcodes to
 * helpers. The preview, the print command and write_pdf() differ only in the device they pass to
 * paint(). write_spreadsheet() bypasses painting and rebuilds rows and columns from item
 * positions. Callers reach the windows through presenter(), which gives the Qt implementation
 * unless a replacement is held in the shared g_presenter.
 */
#include "platform/report/fr_output.h"

#include <QAction>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolBar>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/report/fonts.h"
#include "platform/report/preview_size.h"
#include "platform/report/save_dialog.h"
#include "platform/text/text.h"

namespace report::fr {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QColor qcolour(const Rgb& c) { return QColor(c.r, c.g, c.b); }

const char* tr2(bool english, const char* serbian, const char* english_text) { return english ? english_text : serbian; }

// ---------------------------------------------------------------- painting

int text_flags(const Item& item) {
    // Starts from no flags and adds one per axis, plus wrapping. Without the wrap flag a line runs
    // on past the box, though line breaks in the text itself still start new lines.
    int flags = 0;
    switch (item.halign) {
        case HAlign::left: flags |= Qt::AlignLeft; break;
        case HAlign::center: flags |= Qt::AlignHCenter; break;
        case HAlign::right: flags |= Qt::AlignRight; break;
        case HAlign::block: flags |= Qt::AlignJustify; break;
    }
    switch (item.valign) {
        case VAlign::top: flags |= Qt::AlignTop; break;
        case VAlign::center: flags |= Qt::AlignVCenter; break;
        case VAlign::bottom: flags |= Qt::AlignBottom; break;
    }
    if (item.word_wrap) flags |= Qt::TextWordWrap;
    return flags;
}

// The font at its size in points as the painter's device counts them, scaled
// so that it keeps its size in mm at the dots per mm the page is painted at.
QFont device_font(const Font& font, QPainter& painter, double dots_per_mm, double size_points) {
    // The factor is 1 when dots_per_mm matches the device's own resolution: 1200 dpi is 47.24 dots
    // per mm, and 47.24 * 25.4 / 1200 = 1. Painting at 8 dots per mm on a 96 dpi image gives 8 *
    // 25.4 / 96 = 2.117, so 10 points become 21.17. The floor of half a point keeps the size
    // positive, as Qt requires.
    QFont f = item_font(font);
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    f.setPointSizeF(std::max(0.5, size_points) * dots_per_mm * 25.4 / double(dpi > 0 ? dpi : 72));
    return f;
}

// A frame's width in dots; a zero width still draws the thinnest line.
double pen_width(const Frame& frame, double dots_per_mm) {
    // The minimum is applied before the division, so 0.25 is in the frame's own units and not in
    // millimetres.
    return std::max(frame.width, 0.25) / kUnitsPerMm * dots_per_mm;
}

// Draws only the sides that are switched on, so neighbouring cells can share an edge. The square
// cap carries each line half a pen width past its end, which fills the corner where two sides
// meet. The pen stays set on the painter, so whoever draws next must set its own.
void draw_frame(QPainter& painter, const QRectF& r, const Frame& frame, double dots_per_mm) {
    if (!frame.left && !frame.right && !frame.top && !frame.bottom) return;
    QPen pen(qcolour(frame.colour));
    pen.setWidthF(pen_width(frame, dots_per_mm));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.right) painter.drawLine(r.topRight(), r.bottomRight());
}

// Spreads the modules evenly over the box width, with the bars at the top and the readable digits
// below. For an EAN-13 pattern the guard bars reach down between the digit groups.
void draw_barcode(QPainter& painter, const Item& item, const QRectF& r, double dots_per_mm) {
    // The module width below divides by the number of bars, so an empty pattern must leave here.
    if (item.bars.empty() || r.width() <= 0 || r.height() <= 0) return;
    // The digits take the foot of the box in a small type.
    const double box_mm = r.height() / dots_per_mm;
    // One point is 25.4 / 72 mm. In a box 10 mm high the limit is 10 * 0.22 / 0.3528 = 6.2 points.
    // The digits then take 2.64 mm, a fifth being added for line spacing, and the bars keep 7.36
    // mm. A smaller font in the item leaves more height to the bars.
    const double size_points = std::min(std::min(item.font.size, 9.0), box_mm * 0.22 / (25.4 / 72));
    const double digits_height = size_points * 25.4 / 72 * 1.2 * dots_per_mm;
    const double bars_height = std::max(r.height() - digits_height, r.height() * 0.5);
    const double module = r.width() / double(item.bars.size());
    // An EAN-13 symbol has 3 + 42 + 5 + 42 + 3 = 95 modules. The guards are therefore modules 0-2,
    // 45-49 and 92-94; a pattern of another length has none.
    const bool ean = item.bars.size() == 95;
    const auto is_guard = [&](std::size_t i) { return ean && (i < 3 || (i >= 45 && i < 50) || i >= 92); };
    for (std::size_t i = 0; i < item.bars.size();) {
        if (!item.bars[i]) {
            ++i;
            continue;
        }
        // Joins adjacent dark modules into one rectangle, so that rounding to dots cannot open a
        // light hairline inside a wide bar. A run also stops where guard and digit modules meet,
        // because the two have different heights.
        std::size_t end = i;
        while (end < item.bars.size() && item.bars[end] && is_guard(end) == is_guard(i)) ++end;
        // Guards run halfway into the digit strip: in the 10 mm box above, 7.36 + 1.32 = 8.68 mm.
        const double h = is_guard(i) ? std::min(r.height(), bars_height + digits_height / 2) : bars_height;
        painter.fillRect(QRectF(r.left() + double(i) * module, r.top(), double(end - i) * module, h), Qt::black);
        i = end;
    }
    painter.setPen(Qt::black);
    painter.setFont(device_font(item.font, painter, dots_per_mm, size_points));
    const double digits_top = r.top() + bars_height;
    const double digits_room = r.height() - bars_height;
    const QString digits = qs(item.text);
    if (ean && digits.size() == 13) {
        // The usual print: the first digit before the bars, six under each half.
        const int flags = Qt::AlignHCenter | Qt::AlignBottom;
        // The first digit ends one module before the first bar, in a strip outside the item's own
        // box, so the template has to leave about seven modules free on the left.
        painter.drawText(QRectF(r.left() - 7 * module, digits_top, 6 * module, digits_room),
                         Qt::AlignRight | Qt::AlignBottom, digits.left(1));
        // Each half is six digits of seven modules, 42 in all. The left half begins after the 3
        // guard modules, the right one at 3 + 42 + 5 = 50.
        painter.drawText(QRectF(r.left() + 3 * module, digits_top, 42 * module, digits_room), flags, digits.mid(1, 6));
        painter.drawText(QRectF(r.left() + 50 * module, digits_top, 42 * module, digits_room), flags, digits.mid(7, 6));
    } else {
        painter.drawText(QRectF(r.left(), digits_top, r.width(), digits_room), Qt::AlignHCenter | Qt::AlignBottom,
                         digits);
    }
}

// Qt wants the paper size upright and the turning given as an orientation. A page 297 wide and 210
// high becomes 210 x 297 in landscape; passing 297 x 210 with landscape would turn it twice. The 1
// mm minimum keeps the size valid for a page without dimensions.
QPageLayout page_layout(const PreparedPage& page) {
    const double w = std::max(1.0, page.width), h = std::max(1.0, page.height);
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Has to run before the page it describes is started: paint() calls it before the painter begins
// and again before each newPage().
void set_page(QPagedPaintDevice& device, const PreparedPage& page) {
    const QPageLayout layout = page_layout(page);
    // A printer that keeps margins of its own still takes the paper; the
    // items are placed from the paper's corner (full page) either way.
    if (!device.setPageLayout(layout)) {
        device.setPageSize(layout.pageSize());
        device.setPageOrientation(layout.orientation());
    }
}

// ---------------------------------------------------------------- spreadsheet

// A text as a spreadsheet number when it reads as one written the Serbian way
// ("1.234,50", "-3,5", "12"); codes with leading zeros stay texts.
std::optional<double> serbian_number(const std::string& raw) {
    // Rebuilds the text in plain notation for from_chars, which reads a point as the decimal sign
    // whatever the locale: "-1.234,50" becomes "-1234.50". Anything that does not fit the pattern
    // ends in nullopt, and the caller then keeps it as text.
    const std::string s = text::trim(raw);
    const auto all_digits = [](const std::string& part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::size_t i = 0;
    std::string plain;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        // A plus sign is accepted but not copied, since from_chars rejects one.
        if (s[i] == '-') plain.push_back('-');
        ++i;
    }
    // Only the first comma splits the text; a second one lands in the fraction and fails the digit
    // test there.
    const std::size_t comma = s.find(',', i);
    const std::string whole_text = s.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    // The whole part: digits, or groups of three after the first separated by dots.
    std::string whole;
    std::size_t from = 0;
    for (bool first = true;; first = false) {
        const std::size_t dot = whole_text.find('.', from);
        const std::string part = whole_text.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        if (!all_digits(part)) return std::nullopt;
        // Grouping applies as soon as there is a dot. "1.234" gives 1234, while "12.5" fails for
        // its one-digit group and "1234.567" for a first group longer than three. A dot is thus
        // never taken as a decimal point.
        const bool grouped = !first || dot != std::string::npos;
        if (grouped && (first ? part.size() > 3 : part.size() != 3)) return std::nullopt;
        whole += part;
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    // Keeps "007" a text but lets "0" and "0,50" through, because only the whole part is tested.
    if (whole.size() > 1 && whole[0] == '0') return std::nullopt;
    plain += whole;
    std::size_t digits = whole.size();
    if (comma != std::string::npos) {
        const std::string fraction = s.substr(comma + 1);
        if (!all_digits(fraction)) return std::nullopt;
        plain += '.' + fraction;
        digits += fraction.size();
    }
    // A double holds 15 significant decimal digits reliably. Longer digit strings, such as account
    // numbers, would be altered as numbers and stay texts.
    if (digits > 15) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

// A text written as a date the Serbian way ("07.05.2024") as a spreadsheet
// date; a day the calendar does not have stays a text.
std::optional<lxw_datetime> serbian_date(const std::string& raw) {
    // Accepts exactly ten characters with dots at positions 2 and 5, so "7.5.2024" is not taken
    // for a date. The length test also covers every index used below.
    const std::string s = text::trim(raw);
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return std::nullopt;
    const auto number = [&s](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            value = value * 10 + (s[i] - '0');
        }
        return value;
    };
    const auto day = number(0, 2), month = number(3, 2), year = number(6, 4);
    // Spreadsheet dates begin in 1900, so earlier years stay texts. The month must be checked
    // before it indexes the day table.
    if (!day || !month || !year || *year < 1900 || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gets its extra day only in a leap year: 29.02.2024 passes, 29.02.1900 does not, as
    // 1900 divides by 100 but not by 400.
    if (*day > kDays[*month - 1] + (*month == 2 && leap ? 1 : 0)) return std::nullopt;
    return lxw_datetime{*year, *month, *day, 0, 0, 0};
}

// A cell holds no control characters but line breaks and tabs.
std::string cell_text(const std::string& s) {
    // Works byte by byte on UTF-8. The cast to unsigned matters: where char is signed, the bytes
    // of letters such as "š" are negative and would be dropped as control characters. A carriage
    // return is dropped, so a "\r\n" pair becomes "\n".
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') out.push_back(c);
    }
    return out;
}

// The longest text a spreadsheet cell holds (characters).
constexpr std::size_t kCellTextMax = 32767;

// A workbook being made; closed, and so freed, on every path.
class Workbook {
public:
    // The library returns nullptr when it cannot make the workbook, so get() has to be checked
    // before use.
    explicit Workbook(const std::string& path) : book_(workbook_new(path.c_str())) {}
    ~Workbook() {
        // In this library closing is also what frees the workbook, and it writes the file as well.
        // After an early return a file may therefore still appear at the path, and SideFile
        // removes it.
        if (book_ != nullptr) workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }
    // Writes the file; false when it could not be written.
    bool close() {
        // The pointer is cleared first because workbook_close frees the workbook even when it
        // fails; the destructor would otherwise close it a second time. A second call to close()
        // returns false.
        lxw_workbook* book = std::exchange(book_, nullptr);
        return book != nullptr && workbook_close(book) == LXW_NO_ERROR;
    }

private:
    lxw_workbook* book_;  // nullptr once closed
};

// A file removed when the scope ends unless it was kept.
class SideFile {
public:
    explicit SideFile(std::string path) : path_(std::move(path)) {}
    ~SideFile() {
        // The error code form keeps the destructor from throwing; a file that was never created is
        // no error.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove(path_, ec);
    }
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    const std::string& path() const { return path_; }
    // Renames the file over target; false (the file is then removed) on failure.
    bool rename_to(const std::string& target) {
        std::error_code ec;
        // Replaces an existing target. The path is cleared only on success, which is what stops
        // the destructor from deleting the file; after a failure it still names the leftover to
        // remove.
        std::filesystem::rename(path_, target, ec);
        if (!ec) path_.clear();
        return !ec;
    }

private:
    std::string path_;  // empty once renamed
};

// Lets edges that differ by a fraction of a millimetre share a column or row: 10.1 and 10.2 both
// give 20, while 10.3 gives 21. It serves the tops of texts as well as their left edges.
long long column_key(double x) { return std::llround(x * 2); }  // half millimetres

// The exact position is kept beside the text because the rounded key can no longer order texts
// that fall into the same cell.
struct Cell {
    double y = 0, x = 0;
    std::string text;
    bool code = false;  // a barcode's digits: a text, never a number
};

// ---------------------------------------------------------------- Qt windows

class QtPresenter final : public Presenter {
public:
    // Blocks until the dialog is closed. The handlers connected here hold references to the report
    // and the dialog, which is sound only because both outlive exec().
    void preview(const PreparedReport& report, const PreviewOptions& options) override {
        QPrinter printer(QPrinter::HighResolution);
        prepare_printer(printer, report);
        QPrintPreviewDialog dialog(&printer);
        dialog.setWindowTitle(qs(report.title));
        // The dialog asks for painting whenever it needs the pages afresh, so paint() must be able
        // to run repeatedly on the same report.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&report](QPrinter* target) { paint(report, *target); });
        if (!options.can_print) {
            // The dialog has no accessor for its buttons, so they are found by caption. Looking
            // the captions up in Qt's own translation context yields the same words the dialog
            // shows, whichever translation is loaded.
            const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
            const QString setup = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
            for (QAction* a : dialog.findChildren<QAction*>()) {
                if (a->text() == print || a->text() == setup) {
                    a->setEnabled(false);
                    a->setVisible(false);
                }
            }
        }
        if (options.can_export) add_exports(dialog, report, options.english);
        fit_preview_to_screen(dialog);
        dialog.exec();
    }

    // A dialog closed without accepting gives cancelled, kept apart from failed so that the caller
    // can tell a choice from an error.
    PrintOutcome print(const PreparedReport& report, bool show_dialog, bool english) override {
        if (show_dialog) {
            QPrinter printer(QPrinter::HighResolution);
            // Done before the dialog opens, so that it starts from the report's paper. paint()
            // sets the page again afterwards, so the report's paper size wins over one picked in
            // the dialog.
            prepare_printer(printer, report);
            QPrintDialog dialog(&printer);
            dialog.setWindowTitle(QString::fromUtf8(tr2(english, "Štampa", "Print")));
            if (dialog.exec() != QDialog::Accepted) return PrintOutcome::cancelled;
            return paint(report, printer) ? PrintOutcome::printed : PrintOutcome::failed;
        }
        // Without a dialog nobody can choose a printer, so a missing default or one that cannot be
        // opened is a failure.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return PrintOutcome::failed;
        QPrinter printer(info, QPrinter::HighResolution);
        if (!printer.isValid()) return PrintOutcome::failed;
        prepare_printer(printer, report);
        return paint(report, printer) ? PrintOutcome::printed : PrintOutcome::failed;
    }

private:
    static void prepare_printer(QPrinter& printer, const PreparedReport& report) {
        // Puts the origin at the paper's corner instead of the printable area's, which is where
        // item positions are measured from.
        printer.setFullPage(true);
        printer.setDocName(qs(report.title));
        if (!report.pages.empty()) set_page(printer, report.pages.front());
    }

    static void add_exports(QPrintPreviewDialog& dialog, const PreparedReport& report, bool english) {
        // The buttons go on the preview's own toolbar; if none is found the preview simply opens
        // without exports.
        auto* bar = dialog.findChild<QToolBar*>();
        if (!bar) return;
        struct Export {
            const char* serbian;
            const char* english_text;
            const char* extension;
            const char* filter;
            const char* failure_serbian;
            const char* failure_english;
            bool (*write)(const PreparedReport&, const std::string&);
        };
        // Must be static: the handlers below keep a reference to an entry and run after this
        // function has returned. A further format needs only another row, with a writer of the
        // same signature.
        static const Export kExports[] = {
            {"Sačuvaj PDF", "Save PDF", ".pdf", "PDF (*.pdf)", "PDF se ne može upisati: ", "The PDF cannot be written: ",
             &write_pdf},
            {"Sačuvaj tabelu", "Save spreadsheet", ".xlsx", "Excel (*.xlsx)", "Tabela se ne može upisati: ",
             "The spreadsheet cannot be written: ", &write_spreadsheet},
        };
        for (const Export& e : kExports) {
            const QString caption = QString::fromUtf8(tr2(english, e.serbian, e.english_text));
            QAction* action = bar->addAction(caption);
            // Naming the dialog as context ends the connection with it. The caption is copied
            // because the loop's variable is gone by the time the button is pressed.
            QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &report, &e, caption, english] {
                const QString stem = file_stem(report.title, QStringLiteral("izvestaj"));
                const QString path = ask_save_path(&dialog, caption, stem, QString::fromLatin1(e.extension),
                                                   QString::fromLatin1(e.filter), english);
                // An empty path means no file was chosen, which is not reported as a failure.
                if (path.isEmpty()) return;
                if (!e.write(report, path.toStdString())) {
                    QMessageBox::warning(&dialog, caption,
                                         QString::fromUtf8(tr2(english, e.failure_serbian, e.failure_english)) + path);
                }
            });
        }
    }
};

// Not owned: a replacement must live for as long as it is set here.
Presenter* g_presenter = nullptr;  // nullptr: the Qt windows

}  // namespace

QFont item_font(const Font& font) {
    // Goes through fallback_face for both measuring and painting, so the two use the same face. A
    // missing name counts as Arial and a missing size as 10 points.
    QFont f(qs(fallback_face(font.name.empty() ? std::string("Arial") : font.name)));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Hinting fits glyph widths to the dots of one device. Without it widths scale evenly, so
    // lines measured by text_block_height() break much the same when painted at another
    // resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Returns the height in mm that a text needs at the given width, gaps included. It lays the text
// out in dots with the same font, gaps and wrapping as paint_page(); a change to one has to be
// made in the other, or texts will be cut or leave gaps.
double text_block_height(const std::string& text, const Font& font, double width, bool word_wrap) {
    // An empty text takes no line, only the gap above and below.
    if (text.empty()) return 2 * kTextGapY;
    // Measured at 720 dpi, fine enough that rounding to dots does not show.
    static const QImage probe = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(720 / 0.0254));
        image.setDotsPerMeterY(qRound(720 / 0.0254));
        return image;
    }();
    const double dots = probe.logicalDpiY() / 25.4;
    const QFontMetricsF metrics(item_font(font), &probe);
    // A box narrower than its two gaps would give a negative width, so the room stops at zero.
    const double inner = std::max(0.0, width - 2 * kTextGapX) * dots;
    const int flags = Qt::AlignLeft | Qt::AlignTop | (word_wrap ? int(Qt::TextWordWrap) : 0);
    // The rectangle is far taller than a text will need, so only the width limits the layout.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, inner, 1e7), flags, qs(text));
    return needed.height() / dots + 2 * kTextGapY;
}

// Items are drawn in list order, so a later one covers an earlier one. Every position and size is
// multiplied by the same factor, which makes a page look alike on all devices. Painter settings
// are restored at the end.
void paint_page(const PreparedPage& page, QPainter& painter, double dots_per_mm) {
    const double k = dots_per_mm;
    painter.save();
    // Keeps the edges of frames and bars sharp instead of blending them into grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Item& item : page.items) {
        const QRectF r(item.x * k, item.y * k, item.width * k, item.height * k);
        switch (item.kind) {
            case Item::Kind::text: {
                if (item.fill) painter.fillRect(r, qcolour(*item.fill));
                if (!item.text.empty()) {
                    // The default of 10 has to be repeated here: device_font() overwrites the size
                    // item_font() chose, and a zero would come out as half a point.
                    painter.setFont(device_font(item.font, painter, k, item.font.size > 0 ? item.font.size : 10));
                    painter.setPen(qcolour(item.font.colour));
                    const QRectF inner = r.adjusted(kTextGapX * k, kTextGapY * k, -kTextGapX * k, -kTextGapY * k);
                    painter.drawText(inner, text_flags(item), qs(item.text));
                }
                // Drawn last, so that neither fill nor text covers the lines.
                draw_frame(painter, r, item.frame, k);
                break;
            }
            case Item::Kind::rect:
                if (item.fill) painter.fillRect(r, qcolour(*item.fill));
                draw_frame(painter, r, item.frame, k);
                break;
            case Item::Kind::line: {
                QPen pen(qcolour(item.frame.colour));
                pen.setWidthF(pen_width(item.frame, k));
                painter.setPen(pen);
                // Runs from the item's corner to the opposite one, so zero height gives a level
                // line and zero width an upright one.
                painter.drawLine(QPointF(item.x * k, item.y * k),
                                 QPointF((item.x + item.width) * k, (item.y + item.height) * k));
                break;
            }
            case Item::Kind::barcode:
                if (item.fill) painter.fillRect(r, qcolour(*item.fill));
                draw_barcode(painter, item, r, k);
                break;
        }
    }
    painter.restore();
}

// Returns false when the device cannot be started, a page cannot be added or the painting cannot
// be finished. The painter's destructor ends the painting on an early return.
bool paint(const PreparedReport& report, QPagedPaintDevice& device) {
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    // Starting the painter opens the first page, so its paper must be set before that; this is
    // also why the loop skips page 0.
    if (!report.pages.empty()) set_page(device, report.pages.front());
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        if (p > 0) {
            // A new size takes effect with the next page.
            set_page(device, report.pages[p]);
            if (!device.newPage()) return false;
        }
        // At 1200 dpi this is 1200 / 25.4 = 47.24 dots per mm.
        paint_page(report.pages[p], painter, device.logicalDpiX() / 25.4);
    }
    return painter.end();
}

bool write_pdf(const PreparedReport& report, const std::string& path) {
    // A failed export leaves the former file, never half a PDF.
    QSaveFile file(qs(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    bool ok = false;
    {
        // The inner scope destroys the writer before the file it writes into is committed or
        // cancelled.
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(qs(report.title));
        writer.setCreator(QStringLiteral("MORVEL"));
        ok = paint(report, writer);
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    // Only here does the new PDF take the target's place; write errors that occurred earlier, such
    // as a full disk, also make this false.
    return file.commit();
}

// Works in three passes: collect the column edges of all pages, set the column widths, then write
// the cells page by page. Any library error returns false, and the two guards then close the
// workbook and remove the side file.
bool write_spreadsheet(const PreparedReport& report, const std::string& path) {
    // Columns: the distinct left edges of the texts, left to right.
    std::map<long long, double> edges;  // key -> widest text starting there (mm)
    for (const auto& page : report.pages) {
        for (const Item& item : page.items) {
            if (item.kind != Item::Kind::text && item.kind != Item::Kind::barcode) continue;
            auto& widest = edges[column_key(item.x)];
            // The widest text is needed only for the last column, which has no next edge to end
            // at.
            widest = std::max(widest, item.width);
        }
    }
    std::map<long long, int> column;
    // The size is read before the entry goes in, so the keys get 0, 1, 2 and so on. Edges come
    // from every page, which keeps a column in place throughout the sheet.
    for (const auto& [key, width] : edges) column.emplace(key, int(column.size()));

    // The workbook goes to a side file beside the target, which replaces the
    // target only when it is whole. A missing folder is refused first, which
    // spares the library's own message on standard error.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return false;
    // Declared outside the workbook's scope so that the workbook is closed before the file is
    // removed or renamed. Lying in the target's folder, it can be renamed without crossing file
    // systems.
    SideFile side(path + ".tmp-" + os::new_uuid());
    {
        Workbook book(side.path());
        if (book.get() == nullptr) return false;
        // A copy, because the library's properties take a pointer to non-const characters.
        std::string title = report.title;
        lxw_doc_properties properties{};
        if (!title.empty()) {
            properties.title = title.data();
            workbook_set_properties(book.get(), &properties);
        }
        lxw_worksheet* sheet = workbook_add_worksheet(book.get(), "Izveštaj");
        lxw_format* date_format = workbook_add_format(book.get());
        lxw_format* lines_format = workbook_add_format(book.get());
        if (sheet == nullptr || date_format == nullptr || lines_format == nullptr) return false;
        format_set_num_format(date_format, "dd.mm.yyyy");
        format_set_text_wrap(lines_format);

        // Column widths in characters of the default font (7 pixels of 96 per
        // inch each): to the next column's edge, the last as wide as its texts.
        for (auto it = edges.begin(); it != edges.end(); ++it) {
            const auto next = std::next(it);
            const double width_mm = next == edges.end() ? it->second : double(next->first - it->first) / 2;
            // Keys count half millimetres, so edges 20 and 80 are 30 mm apart: 30 * 96 / 25.4 / 7
            // = 16.2 characters. The 5 mm minimum, about 2.7 characters, keeps close edges from
            // making an unusable column.
            const double characters = std::round(std::max(width_mm, 5.0) * 96 / 25.4 / 7 * 10) / 10;
            const auto index = lxw_col_t(column.at(it->first));
            if (worksheet_set_column(sheet, index, index, characters, nullptr) != LXW_NO_ERROR) return false;
        }
        // Runs on across pages, so the sheet has no break between them.
        lxw_row_t sheet_row = 0;
        for (const auto& page : report.pages) {
            // Band instances in order; a band with texts one above the other (a
            // title) gives a row for each line of them.
            std::map<std::pair<int, long long>, std::map<int, std::vector<Cell>>> rows;  // -> column -> texts
            for (const Item& item : page.items) {
                if (item.kind != Item::Kind::text && item.kind != Item::Kind::barcode) continue;
                // The map orders rows by band instance, then by top. In one band, texts at 30.0
                // and 30.2 mm share key 60 and so a row, while one at 35 mm goes to the next. The
                // column lookup cannot miss, since the first pass took the same kinds of items
                // with the same key.
                rows[{item.row, column_key(item.y)}][column.at(column_key(item.x))].push_back(
                    Cell{item.y, item.x, item.text, item.kind == Item::Kind::barcode});
            }
            for (auto& [row, cells] : rows) {
                bool written = false;
                for (auto& [index, texts] : cells) {
                    // Texts that fall into the same cell are put in reading order by exact
                    // position; those at the same spot keep their page order.
                    std::stable_sort(texts.begin(), texts.end(), [](const Cell& a, const Cell& b) {
                        return a.y < b.y || (a.y == b.y && a.x < b.x);
                    });
                    std::string value;
                    bool code = false;
                    for (const Cell& t : texts) {
                        if (text::is_blank(t.text)) continue;
                        if (!value.empty()) value += '\n';
                        value += t.text;
                        // One barcode among the joined texts makes the whole cell a text.
                        code = code || t.code;
                    }
                    if (value.empty()) continue;
                    const auto at = lxw_col_t(index);
                    lxw_error result = LXW_NO_ERROR;
                    // Tries date, then number, then text. A barcode skips the first two, as its 13
                    // digits would pass for a number. Joined texts fail both tests because of the
                    // line break between them.
                    if (auto date = code ? std::nullopt : serbian_date(value)) {
                        result = worksheet_write_datetime(sheet, sheet_row, at, &*date, date_format);
                    } else if (const auto number = code ? std::nullopt : serbian_number(value)) {
                        result = worksheet_write_number(sheet, sheet_row, at, *number, nullptr);
                    } else {
                        // Cut after cleaning, so dropped characters do not count towards the
                        // limit. The library refuses a longer string, which would fail the whole
                        // export.
                        const std::string shown = text::left(cell_text(value), kCellTextMax);
                        // A spreadsheet shows line breaks only in a cell set to wrap.
                        result = worksheet_write_string(sheet, sheet_row, at, shown.c_str(),
                                                        shown.find('\n') == std::string::npos ? nullptr : lines_format);
                    }
                    if (result != LXW_NO_ERROR) return false;
                    written = true;
                }
                if (written) ++sheet_row;  // a band instance of blank texts makes no row
            }
        }
        // The file is written at this point, so its result decides whether the target may be
        // replaced.
        if (!book.close()) return false;
    }
    return side.rename_to(path);
}

// The replacement is looked up on each call, so a reference kept from before a change still leads
// to the former presenter.
Presenter& presenter() {
    static QtPresenter qt;
    return g_presenter ? *g_presenter : qt;
}

// Passing nullptr brings back the Qt windows.
void set_presenter(Presenter* replacement) { g_presenter = replacement; }

ScopedPresenter::ScopedPresenter(Presenter& replacement) : ScopedReplacement(g_presenter, replacement) {}

}  // namespace report::fr
