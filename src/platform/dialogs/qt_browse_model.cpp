/*
 * Feeds a table view with text, colours, fonts and headings read on demand from a row source and
 * its column callbacks. Only the row count is kept between reads, so the view sees a changed
 * number of rows when reload announces it. Counting, refreshing and cell reads run inside capture,
 * which turns an exception into a blank or an empty list instead of letting it escape into Qt's
 * painting. While reload announces removals and insertions, source_row translates the model's rows
 * into those of the already refreshed source.
 */
#include "platform/dialogs/qt_browse_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTimer>

#include <algorithm>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/qt_convert.h"

namespace dialogs {

BrowseModel::BrowseModel(const Element& browse, QObject* parent) : QAbstractTableModel(parent), browse_(browse) {
    rows_ = count_rows();
}

int BrowseModel::count_rows() const {
    int n = 0;
    if (browse_.source) {
        // A negative count becomes 0 and a source that throws counts as empty, so rows_ never goes
        // below 0.
        if (!capture([&] { n = std::max(0, browse_.source->row_count()); })) n = 0;
    }
    return n;
}

// Returns false when fn threw; what fn had not yet assigned keeps its earlier value. It is const
// because data() is, which is why failed_ is mutable.
bool BrowseModel::capture(const std::function<void()>& fn) const {
    try {
        fn();
        return true;
    } catch (...) {
        // Cells are read while the view paints: the box comes after it, once
        // until the next reload, so that a failing cell does not repeat it.
        if (!failed_ && !quiet_) {
            failed_ = true;
            // The failure is taken while the exception is still current and copied into the
            // timer's lambda, which runs after this handler has ended. With the model as the
            // timer's context, the report is dropped if the model is destroyed first.
            const Failure f = failure_of(std::current_exception());
            QTimer::singleShot(0, const_cast<BrowseModel*>(this), [f] { report_failure(f); });
        }
        return false;
    }
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    QVariant out;
    // If the read throws, out stays an invalid QVariant and the view draws the cell blank.
    capture([&] { out = cell(index, role); });
    return out;
}

int BrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int BrowseModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(browse_.columns.size()) + (has_mark_column() ? 1 : 0);
}

// The source is already in its new state here. With 10 rows, first 3, removed 2 and inserted 4,
// phase 1 maps row 2 to 2, rows 3 and 4 to -1, and row 5 to 5 - 2 + 4 = 7. In phase 2 the two rows
// are gone from the model, so that same record is row 3 and maps to 3 + 4 = 7.
int BrowseModel::source_row(int row) const {
    if (phase_ == 0 || row < change_.first) return row;
    if (phase_ == 1) return row < change_.first + change_.removed ? -1 : row - change_.removed + change_.inserted;
    return row + change_.inserted;
}

QVariant BrowseModel::cell(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_) return {};
    const int row = source_row(index.row());
    if (row < 0) return {};
    int col = index.column();
    if (has_mark_column()) {
        if (col == 0) {
            if (role == Qt::DisplayRole) return browse_.marked(row) ? QStringLiteral("\u2713") : QString();
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
            return {};
        }
        // From here col counts the element's own columns, while index.column() still includes the
        // mark column, as cell_font and whole_in_tooltip_ expect.
        --col;
    }
    if (col < 0 || col >= int(browse_.columns.size())) return {};
    const Column& c = browse_.columns[std::size_t(col)];
    switch (role) {
        case Qt::DisplayRole:
            return c.text ? qs(c.text(row)) : QString();
        case Qt::TextAlignmentRole:
            return int(to_qt_align(c.align) | Qt::AlignVCenter);
        case Qt::ForegroundRole: {
            std::optional<Color> fg = browse_.browse.fg;
            if (c.colors) {
                const CellColors cc = c.colors(row);
                // An empty cell colour leaves the style's in force; the background follows the
                // same rule.
                if (cc.fg) fg = cc.fg;
            }
            if (fg) return QBrush(to_qcolor(*fg));
            return {};
        }
        case Qt::BackgroundRole: {
            std::optional<Color> bg = browse_.browse.bg;
            if (c.colors) {
                const CellColors cc = c.colors(row);
                if (cc.bg) bg = cc.bg;
            }
            if (bg) return QBrush(to_qcolor(*bg));
            return {};
        }
        case Qt::FontRole:
            if (const std::optional<Font> f = cell_font(index.column())) return to_qfont(*f);
            return {};
        case Qt::ToolTipRole:
            if (c.text && std::find(whole_in_tooltip_.begin(), whole_in_tooltip_.end(), index.column()) != whole_in_tooltip_.end())
                return qs(c.text(row));
            return {};
        default:
            return {};
    }
}

// The mark column gives col -1 and so takes the element's or the style's font.
std::optional<Font> BrowseModel::cell_font(int section) const {
    const int col = section - (has_mark_column() ? 1 : 0);
    std::optional<Font> f;
    if (col >= 0 && col < int(browse_.columns.size()) && browse_.columns[std::size_t(col)].font) {
        f = browse_.columns[std::size_t(col)].font;
    } else {
        // The element's font is set on the browse after its style's.
        f = browse_.font ? browse_.font : browse_.browse.font;
    }
    // The cut never brings a size below 1 point. Without a font there is nothing to cut here: the
    // view's own font applies.
    if (f && points_cut_ > 0) f->size = std::max(1.0, f->size - points_cut_);
    return f;
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    int col = section;
    if (has_mark_column()) {
        if (col == 0) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        --col;
    }
    if (col < 0 || col >= int(browse_.columns.size())) return {};
    if (role == Qt::DisplayRole) {
        // The map is keyed by section, mark column included, so it is searched with section and
        // not with col.
        if (const auto it = broken_headings_.find(section); it != broken_headings_.end()) return it->second;
        return own_heading(section);
    }
    if (role == Qt::TextAlignmentRole) return int(to_qt_align(browse_.columns[std::size_t(col)].align));
    return {};
}

QString BrowseModel::own_heading(int section) const {
    const int col = section - (has_mark_column() ? 1 : 0);
    if (col < 0 || col >= int(browse_.columns.size())) return {};
    // Heading lines are separated by ";".
    return qs(browse_.columns[std::size_t(col)].heading).replace(QLatin1Char(';'), QLatin1Char('\n'));
}

void BrowseModel::set_broken_headings(std::map<int, QString> headings) {
    // An unchanged map sends no signal. A new one replaces the old entirely, so sections it lacks
    // go back to own_heading.
    if (headings == broken_headings_) return;
    broken_headings_ = std::move(headings);
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void BrowseModel::signal_changed_rows() {
    if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

// Refreshes the source, then takes one of two paths: a full reset, or a removal and an insertion
// around the rows that stay. The phase and rows_ must change between the begin and end calls,
// because views may read the model from the signals those calls send.
void BrowseModel::reload() {
    failed_ = false;
    const int before = rows_;
    std::optional<RowChange> change;
    bool read = false;
    if (browse_.source) {
        read = capture([&] {
            browse_.source->refresh();
            change = browse_.source->last_change();
        });
    }
    const int after = count_rows();
    if (!read) change.reset();
    // With no report and an equal count, an empty change skips both blocks below and leads
    // straight to signal_changed_rows.
    if (!change && after == before) change = RowChange{};
    // A change that does not add up, or one that keeps no row, is shown anew.
    const bool fits = change && change->first >= 0 && change->removed >= 0 && change->inserted >= 0 &&
                      change->first + change->removed <= before &&
                      before - change->removed + change->inserted == after;
    // Replacing all of 5 rows (first 0, removed 5) keeps none, and neither does filling an empty
    // model, so both are reset.
    const bool keeps_rows = fits && (change->removed + change->inserted == 0 || change->first > 0 ||
                                     change->first + change->removed < before);
    if (!keeps_rows) {
        beginResetModel();
        rows_ = after;
        endResetModel();
        return;
    }
    change_ = *change;
    if (change_.removed > 0) {
        // Phase 1 comes first because views still count the old rows when beginRemoveRows signals
        // them; the removed ones then read as blank.
        phase_ = 1;
        beginRemoveRows({}, change_.first, change_.first + change_.removed - 1);
        phase_ = 2;
        rows_ = before - change_.removed;
        endRemoveRows();
    }
    if (change_.inserted > 0) {
        // Set again for a change that only inserts, where the removal block was skipped. Until the
        // new rows exist in the model, those from first on lie further down in the source.
        phase_ = 2;
        beginInsertRows({}, change_.first, change_.first + change_.inserted - 1);
        // From here model and source rows agree, so views reading on endInsertRows get the new
        // records.
        phase_ = 0;
        rows_ = after;
        endInsertRows();
    }
    // A change that only removes rows leaves phase 2 here.
    phase_ = 0;
    rows_ = after;
    signal_changed_rows();
}

}  // namespace dialogs
