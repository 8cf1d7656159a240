#include "platform/dialogs/qt_browse_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTimer>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/qt_convert.h"

namespace dialogs {

BrowseModel::BrowseModel(const Element& browse, QObject* parent) : QAbstractTableModel(parent), browse_(browse) {
    rows_ = count_rows();
}

int BrowseModel::count_rows() const {
    int n = 0;
    if (browse_.source) {
        if (!capture([&] { n = std::max(0, browse_.source->row_count()); })) n = 0;
    }
    return n;
}

bool BrowseModel::capture(const std::function<void()>& fn) const {
    try {
        fn();
        return true;
    } catch (...) {
        // Cells are read while the view paints: the box comes after it, once
        // until the next reload, so that a failing cell does not repeat it.
        if (!failed_ && !quiet_) {
            failed_ = true;
            const Failure f = failure_of(std::current_exception());
            QTimer::singleShot(0, const_cast<BrowseModel*>(this), [f] { report_failure(f); });
        }
        return false;
    }
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    QVariant out;
    capture([&] { out = cell(index, role); });
    return out;
}

int BrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int BrowseModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(browse_.columns.size()) + (has_mark_column() ? 1 : 0);
}

QVariant BrowseModel::cell(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_) return {};
    const int row = index.row();
    int col = index.column();
    if (has_mark_column()) {
        if (col == 0) {
            if (role == Qt::DisplayRole) return browse_.marked(row) ? QStringLiteral("\u2713") : QString();
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
            return {};
        }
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
            if (c.font) return to_qfont(*c.font);
            if (browse_.browse.font) return to_qfont(*browse_.browse.font);
            return {};
        default:
            return {};
    }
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
        // Heading lines are separated by ";".
        return qs(browse_.columns[std::size_t(col)].heading).replace(QLatin1Char(';'), QLatin1Char('\n'));
    }
    if (role == Qt::TextAlignmentRole) return int(to_qt_align(browse_.columns[std::size_t(col)].align));
    return {};
}

void BrowseModel::reload() {
    beginResetModel();
    failed_ = false;
    if (browse_.source) capture([&] { browse_.source->refresh(); });
    rows_ = count_rows();
    endResetModel();
}

}  // namespace dialogs
