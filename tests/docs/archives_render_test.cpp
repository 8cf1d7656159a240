// The four archive windows drawn by the Qt Ui (offscreen): the header, the
// browse, the toolbar and the message line lie one below the other inside the
// window, every button's caption fits its button, and each is saved as a PNG
// to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <cstdio>

#include "archive_fixture.h"
#include "docs/archives/list_archives.h"
#include "docs/archives/note_archives.h"
#include "docs/archives/requisition_archive_window.h"
#include "platform/dialogs/qt_ui.h"
#include "support/render_ui.h"

namespace {

using archtest::day;
using testsupport::on_window;
using testsupport::RenderUi;

// Opens five archive functions one after another on sample documents and measures the widgets of
// the drawn window. Each case gives RenderUi a check that runs on the QtWindow, makes that Ui
// current through ScopedUi and calls the archive's own function, which opens the window through
// it. Rectangles are first brought into window coordinates with on_window, so widgets under
// different parents can be compared. The tables must be filled and the prompt's answer queued
// before the archive is opened.
class ArchivesRendered : public archtest::ArchiveTest {};

TEST_F(ArchivesRendered, EachArchiveKeepsItsPartsApartAndInside) {
    note("F11", "I11-0012    ", day(2024, 5, 7), 1234.56, {"M0001"}, "1", "1");
    note("K01", "K01-0007    ", day(2024, 6, 1), 300, {"P0001"});
    put("1S_01.DBF", {{"BRJ0_", "X01-0012    "}, {"DAT0_", day(2024, 5, 7)}, {"ZBIR_", 35.0}, {"FLAG_", "x"}});
    put("2S_01.DBF", {{"BRJ0_", "X01-0012    "}, {"DAT0_", day(2024, 5, 7)}, {"ZBIR_", 12.5}});
    put("TS_01.DBF", {{"BRJ0_", "X01-0012    "}, {"DAT0_", day(2024, 5, 7)}, {"ZBIR_", 1234567.5}, {"FLAG_", "x"}});
    struct Case {
        const char* png;
        bool (*open)();
        bool prompt;  // the goods-issue archive asks for its warehouse first
        int buttons;
    };
    const std::vector<Case> cases = {
        {"goods_issue_archive.png", docs::ARHIVA_IZDATNICA, true, 7},
        {"receipt_archive.png", docs::ARHIVA_PRIJEMNICA, false, 7},
        {"reservation_list_archive.png", docs::ARHIVA_REZERVACIJA, false, 7},
        {"order_list_archive.png", docs::ARHIVA_PORUDZBINA, false, 7},
        {"requisition_archive.png", docs::ARHIVA_TREBOVANJA, false, 7},
    };
    for (const Case& c : cases) {
        // The five cases share one check, so the picture's name is what tells in a failure message
        // which archive broke the rule.
        SCOPED_TRACE(c.png);
        RenderUi render([&](dialogs::QtWindow& w) {
            const QRect browse = on_window(w.widget(docs::kArchiveBrowseId), &w);
            const QRect bar = on_window(w.widget("oToolBar"), &w), msg = on_window(w.widget("oMsgBox"), &w);
            // QRect::bottom() is the last pixel row inside, top + height - 1: a browse at 0 with
            // height 100 has bottom 99, so a toolbar starting at 99 or lower passes.
            EXPECT_LE(browse.bottom(), bar.top());
            EXPECT_LE(bar.bottom(), msg.top());
            EXPECT_TRUE(w.rect().contains(msg));
            int buttons = 0;
            for (QPushButton* b : w.findChildren<QPushButton*>()) {
                // findChildren searches the whole widget tree and returns hidden buttons too; they
                // must not enter the count or the caption check.
                if (!b->isVisible()) continue;
                ++buttons;
                const QRect r = on_window(b, &w);
                EXPECT_TRUE(bar.contains(r)) << b->text().toStdString();
                // A caption's lines stand one under the other, so each is measured by itself and
                // the widest one decides.
                for (const QString& line : b->text().split('\n'))
                    EXPECT_LE(b->fontMetrics().horizontalAdvance(line), r.width()) << line.toStdString();
            }
            EXPECT_EQ(buttons, c.buttons);
            // Every column heading shows whole, the last one too.
            auto* view = qobject_cast<QTableView*>(w.widget(docs::kArchiveBrowseId));
            // In this callback ASSERT leaves the callback alone; the loop still goes on to check
            // the result of open().
            ASSERT_NE(view, nullptr);
            QHeaderView* header = view->horizontalHeader();
            for (int col = 0; col < view->model()->columnCount(); ++col) {
                const QString heading = view->model()->headerData(col, Qt::Horizontal).toString();
                // The bold font is a copy, so measuring leaves the header as drawn. The strict
                // comparison below keeps at least one pixel spare.
                QFont bold = header->font();
                bold.setBold(true);
                for (const QString& line : heading.split('\n'))
                    EXPECT_LT(QFontMetrics(bold).horizontalAdvance(line), header->sectionSize(col)) << line.toStdString();
                // The section's left edge plus its width must not pass the viewport: position 500
                // with size 100 needs a viewport of at least 600, otherwise the heading would be
                // cut or need scrolling.
                EXPECT_LE(header->sectionViewportPosition(col) + header->sectionSize(col), view->viewport()->width())
                    << heading.toStdString();
            }
            const QString png = QString::fromStdString(::testing::TempDir()) + QString::fromLatin1(c.png);
            EXPECT_TRUE(w.grab().save(png, "PNG"));
            std::printf("rendered %s\n", png.toLocal8Bit().constData());
        });
        if (c.prompt) render.answer_text("11");
        dialogs::ScopedUi scoped(render);
        EXPECT_TRUE(c.open());
        // Were no window drawn, none of the expectations in the callback would have run; this
        // count makes that a failure.
        EXPECT_EQ(render.windows_, 1);
    }
}

}  // namespace
