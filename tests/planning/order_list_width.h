#pragma once
// The order list opened by real events on a screen of a given width: the
// window lies on the screen, every column shows without scrolling sideways
// in a readable font, and every column is whole, its heading (every word of
// it, on lines the header is tall enough for) and every figure uncut (a
// column narrowed to make room shows the characters it keeps, and its texts
// whole in their tooltips).
#include <gtest/gtest.h>

#include <cmath>

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "orders/order_list.h"
#include "platform/dialogs/qt_ui.h"
#include "planning/planning_fixture.h"
#include "support/qt_script_ui.h"

namespace plantest {

class OrderListOnAScreen : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        on_qt_ui();
        order("0001", "8f14e45f-ceea-467f-a0e6-3a1b2c3d4e5f");
        // The widest figures the value columns show, and a customer's whole name.
        with_table("CS_01.DBF", [](xbase::WorkArea& a) {
            a.go_top();
            ASSERT_TRUE(a.rlock());
            a.put("DOBN_", std::string("STOLARSKA RADIONICA MORAVA I SINOVI DOO"));
            for (const char* f : {"PDV2_", "PDV1_", "DKUP_", "ZBIR_"}) a.put(f, 9999999999.99);
        });
    }

    // Pixels the cell needs to show its text uncut, as the view's delegate
    // sizes it, and the grid line its section also holds.
    static int needed_width(const QTableView& view, const QModelIndex& index) {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = view.font();
        option.fontMetrics = view.fontMetrics();
        return view.itemDelegateForIndex(index)->sizeHint(option, index).width() + (view.showGrid() ? 1 : 0);
    }

    static QStringList words(const QString& heading) {
        return heading.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }

    // Every column lies on the screen without scrolling sideways and is as
    // wide as its heading and figures.
    void columns_show_whole(int screen_width) {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), screen_width);
        bool checked = false;
        ui_->window("LOC | NARUDŽBENICE  ( 1 )")
            .check_window([&](dialogs::Window& w) {
                auto& window = dynamic_cast<QWidget&>(w);
                auto* view = window.findChild<QTableView*>("oBrowse");
                ASSERT_NE(view, nullptr);
                EXPECT_LE(window.frameGeometry().width(), screen_width);
                EXPECT_LE(view->mapTo(&window, QPoint(view->width(), 0)).x(), window.width());
                const QAbstractItemModel* model = view->model();
                const int columns = model->columnCount();
                ASSERT_GE(columns, 16);
                EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
                EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
                const QHeaderView& header = *view->horizontalHeader();
                EXPECT_GE(view->font().pointSizeF(), 7.0);
                EXPECT_GE(header.font().pointSizeF(), 7.0);
                // The browse's columns as the list gives them, their heading lines parted by ";".
                const dialogs::Element* browse = nullptr;
                for (const dialogs::Element* e : dynamic_cast<dialogs::QtWindow&>(w).elements())
                    if (e->id == "oBrowse") browse = e;
                ASSERT_NE(browse, nullptr);
                ASSERT_EQ(browse->columns.size(), std::size_t(columns));
                QFont bold = header.font();
                bold.setBold(true);
                for (int c = 0; c < columns; ++c) {
                    const QString shown = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                    const std::string heading = shown.toStdString();
                    EXPECT_LE(view->columnViewportPosition(c) + view->columnWidth(c), view->viewport()->width())
                        << "off the screen: " << heading;
                    EXPECT_GE(view->columnWidth(c), header.sectionSizeHint(c)) << "heading cut: " << heading;
                    // Broken onto more lines or not, the heading says what its column's does.
                    EXPECT_EQ(words(shown), words(QString::fromStdString(browse->columns[std::size_t(c)].heading).replace(u';', u' ')))
                        << heading;
                    EXPECT_GE(header.height(), int(shown.count(QLatin1Char('\n')) + 1) * QFontMetrics(bold).height())
                        << "the header is too low for " << heading;
                    for (int r = 0; r < model->rowCount(); ++r) {
                        const QModelIndex i = model->index(r, c);
                        if (!i.data(Qt::ToolTipRole).toString().isEmpty()) {
                            // Narrowed, whole in its tooltip: the characters it keeps show before the ellipsis.
                            const QString text = i.data(Qt::DisplayRole).toString();
                            const QVariant font = i.data(Qt::FontRole);
                            // In fractions of a pixel, as the style measures and elides the text.
                            const QFontMetricsF fm(font.isValid() ? qvariant_cast<QFont>(font) : view->font());
                            const int margins = needed_width(*view, i) - int(std::ceil(fm.horizontalAdvance(text)));
                            const QString cut = fm.elidedText(text, Qt::ElideRight, view->columnWidth(c) - margins);
                            EXPECT_TRUE(cut.startsWith(text.left(browse->columns[std::size_t(c)].yields_to)))
                                << heading << " shows " << cut.toStdString();
                            continue;
                        }
                        EXPECT_LE(needed_width(*view, i), view->columnWidth(c))
                            << heading << " " << i.data(Qt::DisplayRole).toString().toStdString();
                    }
                }
                // The value columns [9] and [10] show their figures.
                const QModelIndex agreed = model->index(0, 8), listed = model->index(0, 9);
                EXPECT_TRUE(model->headerData(8, Qt::Horizontal, Qt::DisplayRole).toString().contains(QStringLiteral("Ugovorena")));
                EXPECT_EQ(agreed.data(Qt::DisplayRole).toString().trimmed(), QStringLiteral("9,999,999,999.99"));
                EXPECT_EQ(listed.data(Qt::DisplayRole).toString().trimmed(), QStringLiteral("9,999,999,999.99"));
                checked = true;
            })
            .press("Exit");
        EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
        ui_->expect_done();
        EXPECT_TRUE(checked);
    }
};

}  // namespace plantest
