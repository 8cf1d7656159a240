// The reservation window on a screen 1280 pixels wide, opened from the order
// list by real events: all sixteen columns show without scrolling sideways,
// drawn in the browse's own face at a size the screen allows (12 points when
// they fit, never below 8), every quantity and every heading whole, and the
// product name whole or, narrowed to make room, whole in its tooltip.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "maker/tolmir.h"
#include "orders/order_list.h"
#include "planning/planning_fixture.h"
#include "platform/dialogs/test_ui.h"
#include "support/qt_script_ui.h"

namespace {

using namespace plantest;

class ReservationWindowAt1280 : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        on_qt_ui();
        // With the variant column: all sixteen columns.
        tolmir::INI_WRITE("C", "RECEPTURA", "ON_varijanta_proizvoda", "DA", tolmir::GDE_SAM() + "\\ventorix.ini");
        article("00101", 100000.125);
        article("00102", 5);
        order("0001", "order-0001");
        special("0001", "order-0001");
        Item big("00101", 100000.125, 0, 0, 100, "a");
        big.name = "SPAVAĆA SOBA HRAST 160X80";  // the field's 25 characters
        Item small("00102", 3, 0, 0, 50, "b");
        items("0001", "order-0001", {big, small});
    }
};

// Pixels the cell needs to show its text uncut, as the view's delegate sizes
// it, and the grid line its section also holds.
int needed_width(const QTableView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    return view.itemDelegateForIndex(index)->sizeHint(option, index).width() + (view.showGrid() ? 1 : 0);
}

TEST_F(ReservationWindowAt1280, AllColumnsShowWithoutScrollingSidewaysAndEveryFigureWhole) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), 1280);
    bool checked = false;
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    ui_->answer_yes();
    ui_->window("LOC | NARUDŽBENICA C01-0001 od 07.05.2024")
        .check_window([&](dialogs::Window& w) {
            auto& window = dynamic_cast<QWidget&>(w);
            auto* view = window.findChild<QTableView*>("oBrowse");
            ASSERT_NE(view, nullptr);
            EXPECT_LE(window.frameGeometry().width(), 1280);
            const QAbstractItemModel* model = view->model();
            const int columns = model->columnCount();
            ASSERT_GE(columns, 16);
            EXPECT_LE(view->mapTo(&window, QPoint(view->width(), 0)).x(), window.width());
            // Nothing to scroll sideways: the last column, [11], ends inside the view.
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
            const int last = columns - 1;
            EXPECT_TRUE(model->headerData(last, Qt::Horizontal, Qt::DisplayRole).toString().contains(QStringLiteral("PROIZVESTI")));
            EXPECT_LE(view->columnViewportPosition(last) + view->columnWidth(last), view->viewport()->width());

            bool seen = false;
            int name_column = -1;
            for (int c = 0; c < columns; ++c) {
                const QString heading = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                EXPECT_GE(view->columnWidth(c), view->horizontalHeader()->sectionSizeHint(c))
                    << "heading cut: " << heading.toStdString();
                if (heading.contains(QStringLiteral("Naziv proizvoda"))) {
                    name_column = c;
                    continue;
                }
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QModelIndex i = model->index(r, c);
                    EXPECT_LE(needed_width(*view, i), view->columnWidth(c))
                        << heading.toStdString() << " " << i.data(Qt::DisplayRole).toString().toStdString();
                }
                const bool quantity = model->index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
                if (!quantity) continue;
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QModelIndex i = model->index(r, c);
                    const QString t = i.data(Qt::DisplayRole).toString();
                    if (t == QStringLiteral("100000.125")) seen = true;
                    const QVariant f = i.data(Qt::FontRole);
                    ASSERT_TRUE(f.isValid());
                    const QFont font = f.value<QFont>();
                    EXPECT_EQ(font.family(), view->font().family()) << "drawn in the browse's own face";
                    EXPECT_LE(font.pointSizeF(), 12.0);
                    EXPECT_GE(font.pointSizeF(), 8.0);
                }
            }
            EXPECT_TRUE(seen) << "the ordered quantity and the stock show 100000.125";
            ASSERT_GE(name_column, 0);
            const QModelIndex name = model->index(0, name_column);
            const QString whole = QStringLiteral("SPAVAĆA SOBA HRAST 160X80");
            EXPECT_EQ(name.data(Qt::DisplayRole).toString().trimmed(), whole);
            if (needed_width(*view, name) > view->columnWidth(name_column)) {
                // Narrowed, down to twelve characters at most, and whole in its tooltip.
                const int digit = QFontMetrics(name.data(Qt::FontRole).value<QFont>()).horizontalAdvance(QLatin1Char('0'));
                EXPECT_GE(view->columnWidth(name_column), 12 * digit);
                EXPECT_EQ(name.data(Qt::ToolTipRole).toString().trimmed(), whole);
            }
            checked = true;
        })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_TRUE(checked);
}

}  // namespace
