#include "platform/dialogs/qt_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QHeaderView>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/dialogs/mask.h"
#include "platform/dialogs/qt_browse_model.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/ui.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"

namespace dialogs {

QString label_text(const std::string& caption) {
    QString s = qs(caption);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char(';'), QLatin1Char('\n'));
    return s;
}

int entry_chars(const Element& e, const std::string& value) {
    // A picture's template counts whatever the place says; a width or the
    // value only where the place leaves the width open.
    const int picture = int(text::picture_width(e.mask));
    if (e.place.width > 0) return picture;
    int chars = std::max(picture, e.width_chars);
    if (chars <= 0) chars = std::max(4, int(text::length(value)));
    return chars;
}

namespace {

// A position of a picture: a digit, or an average letter when that is wider.
int char_width(const QFontMetrics& fm) { return std::max(fm.horizontalAdvance(QLatin1Char('9')), fm.averageCharWidth()); }

int frame_width(const QWidget& w) { return w.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &w); }

}  // namespace

int entry_width(const QWidget& field, int chars) {
    const QFontMetrics fm(field.font());
    // The frame on both sides, the line edit's inner margins of two pixels each
    // and room for the cursor.
    return chars * char_width(fm) + 2 * frame_width(field) + 4 + 2;
}

int date_width(const QWidget& field) {
    const QFontMetrics fm(field.font());
    // The calendar button is a line edit's trailing action: a small icon with
    // six pixels around it and a quarter icon of margin before the text.
    const int icon = field.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &field);
    const int button = icon + 6 + icon / 4 + 2;
    return fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 2 * frame_width(field) + 8 + button;
}

void keep_inside_panel(const QWidget& panel, PixelRect& r) {
    int inset = 0;
    if (qobject_cast<const QGroupBox*>(&panel)) {
        inset = 4;
    } else if (const auto* f = qobject_cast<const QFrame*>(&panel); f && f->frameShape() != QFrame::NoFrame) {
        inset = 2;
    } else {
        return;  // a tab page or plain panel has no border to keep off
    }
    const int room_w = panel.width() - inset - r.x, room_h = panel.height() - inset - r.y;
    if (r.width > room_w && room_w > 0) r.width = room_w;
    if (r.height > room_h && room_h > 0) r.height = room_h;
}

bool entry_right_aligned(const Element& e) { return e.align == Align::Right || text::is_number_picture(e.mask); }

QString entry_text(const Element& e, const std::string& value) { return qs(shown_value(e, value)); }

namespace {

// "&" before the first letter of yes and no, so their letters answer the box.
QString standard_caption(Standard b) {
    const QString t = qs(standard_text(b));
    return b == Standard::Yes || b == Standard::No ? QLatin1Char('&') + t : t;
}

void name(QAbstractButton* b, Standard which) {
    if (b) b->setText(standard_caption(which));
}

}  // namespace

void name_standard_buttons(QMessageBox& box) {
    name(box.button(QMessageBox::Yes), Standard::Yes);
    name(box.button(QMessageBox::No), Standard::No);
    name(box.button(QMessageBox::Ok), Standard::Ok);
    name(box.button(QMessageBox::Cancel), Standard::Cancel);
    name(box.button(QMessageBox::Close), Standard::Close);
}

void name_standard_buttons(QDialogButtonBox& buttons) {
    name(buttons.button(QDialogButtonBox::Yes), Standard::Yes);
    name(buttons.button(QDialogButtonBox::No), Standard::No);
    name(buttons.button(QDialogButtonBox::Ok), Standard::Ok);
    name(buttons.button(QDialogButtonBox::Cancel), Standard::Cancel);
    name(buttons.button(QDialogButtonBox::Close), Standard::Close);
}

int title_width(const QString& title) {
    // Title bars use a bold face of about the application's size; the bar's
    // icon and its close, minimise and maximise buttons take about 150 pixels.
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(title) * 11 / 10 + 150;
}

void fit_box_to_title(QMessageBox& box) {
    if (auto* l = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        l->setWordWrap(false);
        // Each of the program's lines stays one row: Qt wraps a box's text
        // once it is wider than half the screen, which can part a figure from
        // its unit. The label is given its widest line when the widest box
        // Qt draws (the screen less 480 pixels, at most 1000; a screen up to
        // 1024 wide whole) holds it beside the icon; a longer line wraps.
        const int widest = l->sizeHint().width();  // unwrapped: its widest line
        const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
        const int screen_width = screen ? screen->availableGeometry().width() : 1024;
        const int widest_box = screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
        if (widest <= widest_box - 150) l->setMinimumWidth(widest);
    }
    const int need = title_width(box.windowTitle());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

void fit_to_title(QDialog& dialog) { dialog.setMinimumWidth(std::max(dialog.minimumWidth(), title_width(dialog.windowTitle()))); }

namespace {

// Pixels a cell takes beside its text: the item view's text margin on both
// sides (the focus frame's margin and one pixel) and the grid line.
int cell_padding(const QTableView& view) {
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return 2 * margin + (view.showGrid() ? 1 : 0);
}

QFont cell_font(const QTableView& view, int section) {
    const auto* model = qobject_cast<const BrowseModel*>(view.model());
    const std::optional<Font> f = model ? model->cell_font(section) : std::nullopt;
    return f ? to_qfont(*f) : view.font();
}

QFontMetrics cell_metrics(const QTableView& view, int section) { return QFontMetrics(cell_font(view, section)); }

constexpr int kSampled = 50;  // rows measured: the first screen or two, never a whole table

// Pixels a column needs for its cells, its heading aside: its width in
// characters and the texts of its first rows, measured in the font they are
// drawn in.
int figures_width(const QTableView& view, const Column& col, int section) {
    const QAbstractItemModel* model = view.model();
    const int rows = model ? std::min(model->rowCount(), kSampled) : 0;
    const QFontMetrics fm = cell_metrics(view, section);
    int width = fm.horizontalAdvance(QLatin1Char('0')) * std::max(1, col.width) + cell_padding(view);
    // A cell as its delegate sizes it, beside the grid line the section
    // also holds: measured only, a text one pixel short is cut.
    const int grid = view.showGrid() ? 1 : 0;
    for (int r = 0; r < rows; ++r) width = std::max(width, view.sizeHintForIndex(model->index(r, section)).width() + grid);
    return width;
}

// Pixels a column that yields width keeps of its cells: the characters it
// keeps of its first rows' texts (never less room than as many zeros) and
// the ellipsis that ends a cut text, as the style elides it (in fractions of
// a pixel).
int kept_width(const QTableView& view, const Column& col, int section) {
    const QFontMetricsF fm(cell_font(view, section));
    const QString ellipsis(QChar(0x2026));
    qreal kept = fm.horizontalAdvance(QString(col.yields_to, QLatin1Char('0')) + ellipsis);
    const QAbstractItemModel* model = view.model();
    const int rows = model ? std::min(model->rowCount(), kSampled) : 0;
    for (int r = 0; r < rows; ++r) {
        const QString text = model->index(r, section).data(Qt::DisplayRole).toString();
        kept = std::max(kept, fm.horizontalAdvance(text.left(col.yields_to) + ellipsis));
    }
    return int(std::ceil(kept)) + cell_padding(view);
}

// The lines with their widest one parted in two at the blank that leaves the
// wider part narrowest; the blanks of the break show nothing and are
// dropped, the line's leading blanks stay. False when that line has no blank
// between words.
bool part_widest_line(QStringList& lines, const QFontMetrics& fm) {
    qsizetype widest = 0;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (fm.horizontalAdvance(lines[i]) > fm.horizontalAdvance(lines[widest])) widest = i;
    const QString line = lines[widest];
    qsizetype lead = 0;
    while (lead < line.size() && line[lead] == QLatin1Char(' ')) ++lead;
    QString best_left, best_right;
    int best = -1;
    // The first blank after the leading ones, then every later one.
    for (qsizetype at = line.indexOf(QLatin1Char(' '), lead); at >= 0; at = line.indexOf(QLatin1Char(' '), at + 1)) {
        const QString left = line.left(lead) + line.mid(lead, at - lead).trimmed();
        const QString right = line.mid(at).trimmed();
        if (right.isEmpty()) break;  // only blanks end the line
        const int wider = std::max(fm.horizontalAdvance(left), fm.horizontalAdvance(right));
        if (best < 0 || wider < best) {
            best = wider;
            best_left = left;
            best_right = right;
        }
    }
    if (best < 0) return false;
    lines[widest] = best_left;
    lines.insert(widest + 1, best_right);
    return true;
}

int widest_line(const QStringList& lines, const QFontMetrics& fm) {
    int w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return w;
}

}  // namespace

void size_columns(QTableView& view, const Element& browse, int first_column) {
    const QHeaderView* header = view.horizontalHeader();
    for (std::size_t c = 0; c < browse.columns.size(); ++c) {
        const int section = first_column + int(c);
        // The heading as the header sizes a section (its lines in its bold
        // font, with the style's margins).
        int width = figures_width(view, browse.columns[c], section);
        if (browse.headings && header) width = std::max(width, header->sectionSizeHint(section));
        view.setColumnWidth(section, width);
    }
}

std::map<int, QString> broken_headings(const QTableView& view, const Element& browse, int first_column, int more_lines) {
    std::map<int, QString> out;
    const QHeaderView* header = view.horizontalHeader();
    const auto* model = qobject_cast<const BrowseModel*>(view.model());
    if (!browse.headings || !header || !model) return out;
    // Measured as the header sizes a section: in its bold font.
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const auto lines_of = [](const QString& heading) { return heading.split(QLatin1Char('\n')); };
    // The header grows by more_lines at most.
    qsizetype most = 0;
    for (std::size_t c = 0; c < browse.columns.size(); ++c)
        most = std::max(most, lines_of(model->own_heading(first_column + int(c))).size());
    most += more_lines;
    for (std::size_t c = 0; c < browse.columns.size(); ++c) {
        const Column& col = browse.columns[c];
        const int section = first_column + int(c);
        // What the section takes beside the heading it shows: the style's margins.
        const int margins = header->sectionSizeHint(section) -
                            widest_line(lines_of(model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString()), fm);
        const int figures = col.yields_width ? kept_width(view, col, section) : figures_width(view, col, section);
        const QStringList own = lines_of(model->own_heading(section));
        QStringList lines = own;
        while (widest_line(lines, fm) + margins > figures && lines.size() < most) {
            if (!part_widest_line(lines, fm)) break;
        }
        if (widest_line(lines, fm) < widest_line(own, fm)) out.emplace(section, lines.join(QLatin1Char('\n')));
    }
    return out;
}

std::vector<int> yield_width(QTableView& view, const Element& browse, int first_column, int excess) {
    std::vector<int> narrowed;
    for (std::size_t c = 0; c < browse.columns.size() && excess > 0; ++c) {
        if (!browse.columns[c].yields_width) continue;
        const int section = first_column + int(c);
        // Never narrower than its heading.
        int least = kept_width(view, browse.columns[c], section);
        if (browse.headings && view.horizontalHeader()) least = std::max(least, view.horizontalHeader()->sectionSizeHint(section));
        const int width = view.columnWidth(section);
        if (width <= least) continue;
        const int now = std::max(least, width - excess);
        view.setColumnWidth(section, now);
        excess -= width - now;
        narrowed.push_back(section);
    }
    return narrowed;
}

}  // namespace dialogs
