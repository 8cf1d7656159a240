// Browses: a table view over the element's rows.
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <memory>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/qt_browse_model.h"
#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_layout.h"
#include "platform/dialogs/qt_parts.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {
namespace {

// Pixels a browse of the given height needs to show all its columns inside
// its frame and, when its rows do not all fit, a vertical scroll bar.
int columns_need(const QTableView& view, int height) {
    int needed = 2 * view.frameWidth();
    const int rows_height = height - 2 * view.frameWidth() - view.horizontalHeader()->sizeHint().height();
    if (view.model()->rowCount() * view.verticalHeader()->defaultSectionSize() > rows_height) {
        needed += view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    }
    for (int c = 0; c < view.model()->columnCount(); ++c) needed += view.columnWidth(c);
    return needed;
}

// Pixels a browse placed at r (inside its frame) must grow so that all its
// columns show, kept so that its window still fits the screen's width. The
// frames it lies in grow with it: the outermost one's right edge is the one
// the window holds.
int browse_growth(const QTableView& view, const PixelRect& r, const QWidget* host, const QWidget* canvas) {
    const int needed = columns_need(view, r.height);
    if (needed <= r.width) return 0;
    int right = r.x + r.width;  // in the window's canvas once the loop is done
    for (const QWidget* p = host; p && p != canvas; p = p->parentWidget()) right = p->x() + std::max(p->width(), right);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The window's side borders take up to 8 pixels each (none when maximised).
    const int room = screen ? screen->availableGeometry().width() - right - kMargin - 16 : needed - r.width;
    return std::max(0, std::min(needed - r.width, room));
}

// What the screen does not give, the headings wider than their columns' cells
// give first, broken onto more lines under a taller header; then the columns
// that yield width; when that is not enough, the browse's fonts are drawn a
// point smaller at a time, down to kSmallestPoints, so that the last columns
// still show without scrolling sideways.
void fit_columns(QTableView& view, BrowseModel& model, const Element& e, int first, const PixelRect& r) {
    constexpr double kSmallestPoints = 7;  // still read with ease
    constexpr int kMoreHeadingLines = 2;   // a taller header hides rows
    // A browse without such a column scrolls.
    if (std::none_of(e.columns.begin(), e.columns.end(), [](const Column& c) { return c.yields_width; })) return;
    // A narrowed text is cut where the cell ends, not after its last whole word.
    view.setWordWrap(false);
    // The header draws in a font of its own (the application's).
    const QFont base = view.font(), heading = view.horizontalHeader()->font();
    const QString sheet = view.horizontalHeader()->styleSheet();
    const auto fits = [&] { return columns_need(view, r.height) <= r.width; };
    // The cells are read to be measured: a failing read is reported when painted.
    const auto measured = [&model](const auto& measure) {
        model.set_quiet(true);
        measure();
        model.set_quiet(false);
    };
    for (double cut = 1;; ++cut) {
        if (fits()) return;
        // The header a line taller at a time, as far as it must.
        for (int more = 1; more <= kMoreHeadingLines; ++more) {
            measured([&] {
                model.set_broken_headings(broken_headings(view, e, first, more));
                size_columns(view, e, first);
            });
            if (fits()) return;
        }
        measured([&] { model.set_whole_in_tooltip(yield_width(view, e, first, columns_need(view, r.height) - r.width)); });
        if (fits() || base.pointSizeF() - cut < kSmallestPoints) return;
        QFont smaller = base;
        smaller.setPointSizeF(base.pointSizeF() - cut);
        view.setFont(smaller);
        // Through the header's style sheet, which its sections are measured
        // and drawn by alike (a plain font would be measured only); a header
        // font already small is kept.
        const double heading_points = std::min(heading.pointSizeF(), std::max(kSmallestPoints, heading.pointSizeF() - cut));
        QHeaderView& header = *view.horizontalHeader();
        header.setStyleSheet(sheet + QStringLiteral(" QHeaderView { font-size: %1pt; }").arg(heading_points));
        model.set_points_cut(cut);
        model.set_whole_in_tooltip({});
        measured([&] {
            model.set_broken_headings({});
            size_columns(view, e, first);
        });
    }
}

void style_view(QTableView& view, const Element& e) {
    view.verticalHeader()->hide();
    view.horizontalHeader()->setVisible(e.headings);
    if (e.browse.font) view.setFont(to_qfont(*e.browse.font));
    QPalette pal = view.palette();
    if (e.browse.current_bg) pal.setColor(QPalette::Highlight, to_qcolor(*e.browse.current_bg));
    if (e.browse.current_fg) pal.setColor(QPalette::HighlightedText, to_qcolor(*e.browse.current_fg));
    if (e.browse.bg) pal.setColor(QPalette::Base, to_qcolor(*e.browse.bg));
    if (e.browse.fg) pal.setColor(QPalette::Text, to_qcolor(*e.browse.fg));
    view.setPalette(pal);
    if (e.browse.heading_fg || e.browse.heading_bg) {
        // Header sections take their colours only from a style sheet in
        // every style; the palette is not enough.
        QString css = QStringLiteral("QHeaderView::section {");
        if (e.browse.heading_fg) css += QStringLiteral(" color: %1;").arg(to_qcolor(*e.browse.heading_fg).name());
        if (e.browse.heading_bg) {
            css += QStringLiteral(" background-color: %1; border: 1px solid %2; padding: 1px 3px;")
                       .arg(to_qcolor(*e.browse.heading_bg).name(), to_qcolor(*e.browse.heading_bg).darker(130).name());
        }
        css += QStringLiteral(" }");
        view.horizontalHeader()->setStyleSheet(css);
    }
}

QWidget* make_browse(BuildSite& site) {
    const Element& e = site.element;
    const Element* ep = &e;
    QtWindow* win = &site.window;
    PixelRect& r = site.place;
    auto* view = new QTableView(site.host);
    auto* model = new BrowseModel(e, view);
    view->installEventFilter(new BrowseKeys(view));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Nothing is edited in a browse: Tab goes on to the window's next element
    // (the arrows move between the columns).
    view->setTabKeyNavigation(false);
    style_view(*view, e);
    // The window sets the element's font on the browse once it is built: the
    // columns are measured in it.
    if (e.font) view->setFont(to_qfont(*e.font));
    const QFontMetrics fm(view->font());
    const int first = model->has_mark_column() ? 1 : 0;
    if (first) view->setColumnWidth(0, fm.horizontalAdvance(QLatin1Char('W')) + 8);
    model->set_quiet(true);
    size_columns(*view, e, first);
    model->set_quiet(false);
    // The browse, and the frames it lies in, as wide as its columns
    // ask, within the screen: the last columns are not cut. It keeps inside
    // its frame's border first, so that the columns fit the width it shows.
    if (site.host != site.container) keep_inside_panel(*site.host, r);
    if (const int grow = browse_growth(*view, r, site.host, site.container); grow > 0) {
        r.width += grow;
        for (QWidget* p = site.host; p && p != site.container; p = p->parentWidget()) p->resize(p->width() + grow, p->height());
    }
    fit_columns(*view, *model, e, first, r);
    QPointer<QTableView> vp = view;
    // A refresh reloads the model; the current column stays, and the
    // row and column moves the reload makes are no user's. The
    // highlight follows the current record, and no record, none.
    auto reloading = std::make_shared<bool>(false);
    auto show_current = [vp, model, ep](int column) {
        if (!vp || !ep->source) return;
        const int row = ep->source->current_row();
        if (row >= 0 && row < model->rowCount()) {
            vp->setCurrentIndex(model->index(row, std::max(column, 0)));
        } else if (vp->currentIndex().isValid()) {
            vp->selectionModel()->clear();
        }
    };
    site.on_refresh([vp, model, show_current, reloading] {
        if (!vp) return;
        const int column = vp->currentIndex().isValid() ? vp->currentIndex().column() : 0;
        *reloading = true;
        model->reload();
        show_current(column);
        *reloading = false;
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, win,
                     [ep, reloading](const QModelIndex& cur, const QModelIndex&) {
                         if (*reloading) return;
                         guarded([&] {
                             if (cur.isValid() && ep->source && cur.row() != ep->source->current_row()) {
                                 ep->source->go_to_row(cur.row());
                             }
                         });
                     });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentColumnChanged, win,
                     [win, ep, first, reloading](const QModelIndex& cur, const QModelIndex&) {
                         if (*reloading) return;
                         const int column = cur.isValid() ? cur.column() - first : -1;
                         if (!ep->on_column || column < 0 || column >= int(ep->columns.size())) return;
                         BuildSite::run(*win, [ep, column](Window& w) { ep->on_column(w, column); }, nullptr);
                     });
    // The selection model stays the view's through every reload.
    QObject::connect(view, &QTableView::activated, win, [win, vp, ep](const QModelIndex& index) {
        if (!index.isValid()) return;
        if (ep->source && !guarded([&] { ep->source->go_to_row(index.row()); })) return;
        if (ep->action) BuildSite::run(*win, ep->action, vp);
    });
    return view;
}

}  // namespace

const Builder kBrowseBuilder{make_browse};

}  // namespace dialogs
