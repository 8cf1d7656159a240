#pragma once
// The Qt model of a browse: rows of its row source, columns of its column list.
// Qt only; the business code never sees it.
#include <QAbstractTableModel>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace dialogs {

class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The element must outlive the model (it lives in the window's dialog).
    explicit BrowseModel(const Element& browse, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Re-reads the source after its data changed. Rows the source says were
    // replaced are removed and inserted; when it does not say and the count is
    // the same, the rows are taken as the same; otherwise the model is reset.
    // Every remaining row is signalled as changed (its record may have been).
    void reload();
    // True when the browse shows a mark column in front of its own columns.
    bool has_mark_column() const { return bool(browse_.marked); }
    // While set, a failing read shows blank and is not reported: the window
    // measures its columns before it is shown, and the paint reports it.
    void set_quiet(bool quiet) { quiet_ = quiet; }
    // The font a column's cells are drawn in: the column's own, else the
    // browse element's, else the browse style's; empty: the view's.
    std::optional<Font> cell_font(int section) const;
    // The columns' cells show their whole text as their tooltip (the columns
    // were made narrower than their texts).
    void set_whole_in_tooltip(std::vector<int> sections) { whole_in_tooltip_ = std::move(sections); }
    // Every cell font drawn that many points smaller (a screen too narrow
    // for the columns in their own sizes).
    void set_points_cut(double points) { points_cut_ = points; }
    // The sections' headings shown with more line breaks than their own
    // (the columns were made narrower than a heading line); each heading's
    // words stay as they are. Empty: every heading as its column gives it.
    void set_broken_headings(std::map<int, QString> headings);
    // A section's heading as its column gives it, its lines parted by "\n".
    QString own_heading(int section) const;

private:
    QVariant cell(const QModelIndex& index, int role) const;
    // The source's row for a row of the model: the same but while the rows a
    // reload replaced are being removed and inserted; -1 for a removed row.
    int source_row(int row) const;
    void signal_changed_rows();
    int count_rows() const;
    // Runs a read of the source or a column; a failure is reported after the
    // paint, once per reload.
    bool capture(const std::function<void()>& fn) const;

    const Element& browse_;  // the browse element: source, columns, marks, style
    int rows_ = 0;           // row count as last read, so that a source change shows only on reload
    // While a reload removes (phase 1) and inserts (phase 2) the rows the
    // source replaced, the model's rows are not yet the source's.
    int phase_ = 0;
    RowChange change_;
    mutable bool failed_ = false;  // a read failed since the last reload (reported once)
    bool quiet_ = false;           // failures are not reported (see set_quiet)
    std::vector<int> whole_in_tooltip_;  // see set_whole_in_tooltip
    double points_cut_ = 0;        // see set_points_cut
    std::map<int, QString> broken_headings_;  // see set_broken_headings
};

}  // namespace dialogs
