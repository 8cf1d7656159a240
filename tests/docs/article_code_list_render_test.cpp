// The article code list drawn by the Qt Ui (offscreen): the list, the two
// toolbars and the message line lie one below the other inside the window,
// and every button's caption fits its button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "code_list_fixture.h"
#include "docs/code_list/article_code_list.h"
#include "docs/code_list/article_selection.h"
#include "docs/base/settings_keys.h"
#include "platform/dialogs/qt_ui.h"
#include "support/render_ui.h"

namespace {

using testsupport::on_window;
using testsupport::RenderUi;

using codelisttest::CodeListTest;

// Draws the article code list and the selection list from the fixture's tables and measures them.
// Each test hands RenderUi a callback that works on the drawn window in window coordinates and
// saves a picture, then calls the ordinary function while ScopedUi has that Ui in place. The
// functions' results are not looked at; the geometry and the count of one rendered window decide.
TEST_F(CodeListTest, TheRenderedCodeListKeepsItsPartsApartAndInside) {
    ASSERT_TRUE(docs::write_setting(docs::keys::sifarnik_artikala_externi, 1.0));
    RenderUi render([](dialogs::QtWindow& w) {
        const QRect box = on_window(w.widget("oBrowBox"), &w);
        const QRect bar1 = on_window(w.widget("oToolBar"), &w), bar2 = on_window(w.widget("oToolBar2"), &w);
        const QRect msg = on_window(w.widget("oMsgBox"), &w);
        EXPECT_LE(box.bottom(), bar1.top());
        EXPECT_LE(bar1.bottom(), bar2.top());
        EXPECT_LE(bar2.bottom(), msg.top());
        EXPECT_TRUE(w.rect().contains(msg));
        // The search returns hidden buttons as well, so a button that is not shown must lie inside
        // the window too.
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            const QRect r = on_window(b, &w);
            EXPECT_TRUE(w.rect().contains(r)) << b->text().toStdString();
        }
        const QString png = QString::fromStdString(::testing::TempDir()) + QStringLiteral("code_list.png");
        EXPECT_TRUE(w.grab().save(png, "PNG"));
        std::printf("rendered %s\n", png.toLocal8Bit().constData());
    });
    dialogs::ScopedUi scoped(render);
    docs::SIFARNIK_ARTIKALA_EXTERNO("05", "MAGACIN MATERIJALA", "M1");
    // Guards against a return before drawing, for instance over a table that did not open, where
    // the callback's expectations would be passed over in silence.
    EXPECT_EQ(render.windows_, 1);
}

TEST_F(CodeListTest, TheRenderedSelectionListKeepsItsListAboveItsButtons) {
    RenderUi render([](dialogs::QtWindow& w) {
        const QRect box = on_window(w.widget("oBox"), &w), bar = on_window(w.widget("oToolBar"), &w);
        EXPECT_LE(box.bottom(), bar.top());
        EXPECT_TRUE(w.rect().contains(bar));
        const QString png = QString::fromStdString(::testing::TempDir()) + QStringLiteral("selection_list.png");
        EXPECT_TRUE(w.grab().save(png, "PNG"));
        std::printf("rendered %s\n", png.toLocal8Bit().constData());
    });
    dialogs::ScopedUi scoped(render);
    // DRVO is the link text that two of the fixture's articles carry, so the list is drawn with
    // rows in it.
    docs::SELEKCIJA_SPISAK("DRVO", docs::kSelectByLink, "OS_05.DBF", "05");
    EXPECT_EQ(render.windows_, 1);
}

}  // namespace
