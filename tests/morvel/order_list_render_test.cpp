// The order list drawn by the Qt Ui on the offscreen platform over a list of
// orders: every column heading fits its column, and the header panel's texts
// and rate display do not overlap its buttons or each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "order_list_fixture.h"
#include "platform/dialogs/qt_ui.h"
#include "support/render_ui.h"

namespace oltest {
namespace {

using testsupport::on_window;
using testsupport::RenderUi;

TEST_F(OrderListTest, TheRenderedListFitsItsHeadingsAndKeepsTheHeaderApartFromTheButtons) {
    for (int i = 1; i <= 40; ++i) {
        char n[8];
        std::snprintf(n, sizeof n, "%04d", i);
        add({n, day(2024, 1 + unsigned(i % 12), 1 + unsigned(i % 28)), "0042", "Kupac sa dugim nazivom firme d.o.o.",
             117.5, 1234567.89 * i, i % 2 ? "EUR" : "", i % 3 ? " " : "a"});
    }
    RenderUi render([](dialogs::QtWindow& w) {
        auto* view = qobject_cast<QTableView*>(w.widget("oBrowse"));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->model()->rowCount(), 40);
        QHeaderView* header = view->horizontalHeader();
        const QFontMetrics fm(header->font());
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString heading = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            int widest = 0;
            for (const QString& line : heading.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
            EXPECT_LE(widest + 6, header->sectionSize(c)) << heading.toStdString();
        }
        // Money amounts fit their columns too.
        const QFontMetrics cells(view->font());
        const QString amount = view->model()->data(view->model()->index(39, 8), Qt::DisplayRole).toString();
        EXPECT_LE(cells.horizontalAdvance(amount), view->columnWidth(8)) << amount.toStdString();

        std::vector<std::pair<std::string, QRect>> header_parts;
        for (const char* id : {"hdr_title", "hdr_firm", "hdr_object", "hdr_rate", "bPeriod", "bDEV", "bDIN"}) {
            QWidget* x = w.widget(id);
            ASSERT_TRUE(x) << id;
            header_parts.emplace_back(id, on_window(x, &w));
        }
        for (std::size_t i = 0; i < header_parts.size(); ++i) {
            for (std::size_t j = i + 1; j < header_parts.size(); ++j) {
                EXPECT_FALSE(header_parts[i].second.intersects(header_parts[j].second))
                    << header_parts[i].first << " overlaps " << header_parts[j].first;
            }
        }
        // The rate display's text is not cut, a rate with four decimals too.
        auto* rate = qobject_cast<QLabel*>(w.widget("hdr_rate"));
        ASSERT_TRUE(rate);
        const double kept = session::session().kurs;
        session::session().kurs = 117.1234;
        w.refresh();
        EXPECT_EQ(rate->text(), QStringLiteral("Devizni Kurs = 117.1234"));
        EXPECT_LE(QFontMetrics(rate->font()).horizontalAdvance(rate->text()), rate->width());
        session::session().kurs = kept;
        w.refresh();
        // The panel lies above the browse box, the toolbars and the message box below it, in order.
        const QRect box = on_window(w.widget("oBrowBox"), &w);
        for (const auto& [id, r] : header_parts) EXPECT_LE(r.bottom(), box.top()) << id;
        const QRect bar1 = on_window(w.widget("oToolBar1"), &w), bar2 = on_window(w.widget("oToolBar2"), &w);
        const QRect msg = on_window(w.widget("oMsgBox"), &w);
        EXPECT_LE(box.bottom(), bar1.top());
        EXPECT_LE(bar1.bottom(), bar2.top());
        EXPECT_LE(bar2.bottom(), msg.top());
        EXPECT_TRUE(w.rect().contains(msg));

        const QString png = QString::fromStdString(::testing::TempDir()) + QStringLiteral("order_list.png");
        EXPECT_TRUE(w.grab().save(png, "PNG"));
        std::printf("rendered %s\n", png.toLocal8Bit().constData());
    });
    dialogs::ScopedUi scoped(render);
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    EXPECT_EQ(render.windows_, 1);
}

}  // namespace
}  // namespace oltest
