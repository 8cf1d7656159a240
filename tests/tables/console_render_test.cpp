// The console, a family window and a documentation page drawn by the Qt Ui on the offscreen
// platform: every button inside the window, none over another, the captions
// readable; the pictures are written for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "service_fixture.h"
#include "session/session.h"
#include "support/render_ui.h"
#include "tables/console.h"
#include "tables/family_docs.h"
#include "tables/family_windows.h"

namespace {

using testsupport::on_window;
using testsupport::RenderUi;

// Each id must name a push button of the window. A missing one ends this helper at once, before
// the overlap checks and the picture, but ASSERT_TRUE leaves only this function and the lambda
// that called it goes on.
void check_buttons(dialogs::QtWindow& w, const std::vector<std::string>& ids, const std::string& png) {
    std::vector<std::pair<std::string, QRect>> rects;
    for (const auto& id : ids) {
        auto* b = qobject_cast<QPushButton*>(w.widget(id));
        ASSERT_TRUE(b) << id;
        const QRect r = on_window(b, &w);
        EXPECT_TRUE(w.rect().contains(r)) << id;
        // Measured in the button's own font against its whole width, with nothing deducted for the
        // frame or padding.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), r.width()) << id;
        rects.emplace_back(id, r);
    }
    // Starting j at i + 1 compares each pair once, so the console's 16 buttons give 120
    // comparisons. Buttons that merely touch pass, since a QRect ends at its last pixel.
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].second.intersects(rects[j].second)) << rects[i].first << " / " << rects[j].first;
    const QString path = QString::fromStdString(::testing::TempDir() + png);
    EXPECT_TRUE(w.grab().save(path, "PNG"));
    std::printf("rendered %s\n", path.toLocal8Bit().constData());
}

using Render = svctest::ServiceTest;

TEST_F(Render, TheConsoleAndAFamilyWindowKeepTheirButtonsApartAndInside) {
    session::Session& s = session::session();
    // Store and flag are set directly, so the console opens unblocked without going through its
    // top button.
    s.object.MAG = "01";
    s.UNBLOCKING = true;
    RenderUi console([](dialogs::QtWindow& w) {
        check_buttons(w, {"top", "A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8", "files", "content", "exit"},
                      "sevrant_console.png");
        // The buttons fill the window: no empty half beside them, no empty band above.
        const QRect top = on_window(w.widget("top"), &w);
        // Whole-number division: in a window 805 pixels wide the button must start left of pixel
        // 80.
        EXPECT_LT(top.left(), w.width() / 10);
        EXPECT_LT(top.top(), w.height() / 10);
    });
    {
        dialogs::ScopedUi scoped(console);
        tables::DBF_PROIZVODNJA_MENI();
    }
    RenderUi family([](dialogs::QtWindow& w) {
        check_buttons(w, {"0", "1", "2", "3", "4", "exit"}, "sevrant_family.png");
        const QRect first = on_window(w.widget("0"), &w);
        EXPECT_LT(first.left(), w.width() / 10);
        EXPECT_LT(first.top(), w.height() / 10);
    });
    {
        dialogs::ScopedUi scoped(family);
        tables::C___NARUDZBENICA();
    }
    RenderUi page([](dialogs::QtWindow& w) {
        QWidget* memo = w.widget("memo");
        // Leaves only this lambda, so the window is still counted below.
        ASSERT_TRUE(memo);
        EXPECT_TRUE(w.rect().contains(on_window(memo, &w)));
        const QString path = QString::fromStdString(::testing::TempDir() + "sevrant_page.png");
        EXPECT_TRUE(w.grab().save(path, "PNG"));
        std::printf("rendered %s\n", path.toLocal8Bit().constData());
    });
    {
        dialogs::ScopedUi scoped(page);
        tables::_RECEPTURA_DOC();
    }
    // The checks above run only when a window is read. Without this count, a routine that opened
    // none would pass unnoticed.
    EXPECT_EQ(console.windows_ + family.windows_ + page.windows_, 3);
}

}  // namespace
