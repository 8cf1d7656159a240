// What the Qt Ui does around the focus and the place of a window, driven by
// real key and mouse events: the focus actions of an element, the title of a
// date field's calendar pop-up, a window placed on the window it opens over,
// and a title bar wide enough for its title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <string>
#include <vector>

#include "platform/dialogs/qt_ui.h"
#include "platform/dialogs/test_ui.h"
#include "support/calendar_popup.h"
#include "support/render_ui.h"
#include "support/when_modal.h"

namespace {

using namespace dialogs;

using testsupport::when_modal;

// Entry "a", button "b" with focus actions (pressed, it shows a box), entry "c".
Dialog focus_window(std::vector<std::string>& seen, Ui& ui, std::string& a, std::string& c) {
    // The closures keep seen and ui by reference, so both must outlive the returned Dialog. Taking
    // any Ui lets the same window run under Qt and under the scripted TestUi.
    Dialog d;
    d.title = "Fokus";
    d.add(entry(grid(1, 1, 10, 1), a)).with_id("a");
    d.add(push_button(grid(3, 1, 10, 2), "Poruka", [&seen, &ui](Window&) {
         seen.push_back("pressed");
         ui.message(Box{BoxKind::Info, "Poruka", {"Tekst"}, "", {}});
     }))
        .with_id("b")
        .when_focused([&seen](Window& w) { seen.push_back("gained, focus on " + w.focused()); })
        .when_left([&seen](Window&) { seen.push_back("lost"); });
    d.add(entry(grid(6, 1, 10, 1), c)).with_id("c");
    d.initial_focus = "a";
    return d;
}

// read does not return until the window is closed, so the steps are handed to when_modal first and
// run while read waits.
TEST(QtFocusActions, RunWhenTheFocusComesAndGoesButNotForABoxOverTheWindow) {
    QtUi qt;
    std::vector<std::string> seen;
    std::string a = "    ", c = "    ";
    Dialog d = focus_window(seen, qt, a, c);
    when_modal("Fokus", [&](QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(seen.empty()) << "the entry holds the focus first";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Armed before the space bar is pressed, because the press runs the action and its box
        // within that keyClick.
        when_modal("Poruka", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Lets the focus come back to b after the box has gone; the next Tab must leave b and give
        // the one lost.
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    qt.read(d);
    // The box took the focus and gave it back, yet no second gained and no early lost stand around
    // pressed.
    EXPECT_EQ(seen, (std::vector<std::string>{"gained, focus on b", "pressed", "lost"}));
}

// The script is laid down before read runs it. press moves the focus to b and then acts, giving
// gained and pressed; type moves on to c, giving lost. The expected list is the same as under Qt,
// which keeps the two in step.
TEST(TestUiFocusActions, RunWhenAStepMovesTheFocusInAndOut) {
    TestUi ui([](const std::string& m) { ADD_FAILURE() << m; });
    ScopedUi active(ui);
    std::vector<std::string> seen;
    std::string a = "    ", c = "    ";
    Dialog d = focus_window(seen, ui, a, c);
    ui.window("Fokus").press("b").type("c", "x").close();
    read(d);
    ui.expect_done();
    EXPECT_EQ(seen, (std::vector<std::string>{"gained, focus on b", "pressed", "lost"}));
}

// Two fields in one window show that the title belongs to its field and that a field given none
// has an empty one.
TEST(QtDateField, TheCalendarPopUpShowsItsTitle) {
    QtUi qt;
    Date with_title{}, without_title{};
    Dialog d;
    d.title = "Datumi";
    d.add(date_field(grid(1, 1, 14, 1), with_title)).with_id("rok").with_popup_title("Rok do datuma");
    d.add(date_field(grid(3, 1, 14, 1), without_title)).with_id("bez");
    when_modal("Datumi", [&](QWidget* w) {
        EXPECT_EQ(testsupport::calendar_title(w, "rok"), "Rok do datuma");
        EXPECT_EQ(testsupport::calendar_title(w, "bez"), "");
        w->close();
    });
    qt.read(d);
}

// An owner at (100, 50) opens a window in its top right corner, and one under
// its left edge a quarter of its height down.
TEST(QtWindowPlace, AWindowOpensWhereItsOwnerPlaceSays) {
    QtUi qt;
    for (const OwnerPlace& place : {OwnerPlace{OwnerPlace::Corner::TopRight, 0}, OwnerPlace{OwnerPlace::Corner::TopLeft, 0.25}}) {
        Dialog child;
        child.title = "Dete";
        child.frame = pixels(0, 0, 345, 354);
        child.on_owner = place;
        child.add(push_button(grid(1, 1, 10, 2), "OK", [](Window& w) { w.close(); })).with_id("ok");
        Dialog owner;
        owner.title = "Vlasnik";
        owner.frame = pixels(100, 50, 600, 400);
        owner.add(push_button(grid(1, 1, 10, 2), "Otvori", [&](Window&) { qt.read(child); })).with_id("open");
        // The rectangles are kept outside the steps, because both windows are closed by the time
        // they are compared.
        QRect outer, inner;
        when_modal("Vlasnik", [&](QWidget* w) {
            outer = w->frameGeometry();
            when_modal("Dete", [&](QWidget* cw) {
                inner = cw->frameGeometry();
                // size leaves out the window frame, while the places are compared by
                // frameGeometry, which includes it.
                EXPECT_EQ(cw->size(), QSize(345, 354));
                cw->close();
            });
            QTest::keyClick(w->findChild<QWidget*>(QStringLiteral("open")), Qt::Key_Space);
            w->close();
        });
        qt.read(owner);
        EXPECT_EQ(outer.topLeft(), QPoint(100, 50));
        if (place.corner == OwnerPlace::Corner::TopRight) {
            EXPECT_EQ(inner.topRight(), outer.topRight());
        } else {
            EXPECT_EQ(inner.left(), outer.left());
            // With an outer height of 400 the child starts 100 below the owner's top; one pixel is
            // allowed for rounding.
            EXPECT_NEAR(inner.top(), outer.top() + outer.height() / 4.0, 1);
        }
    }
}

// The run without the flag proves that the title is too long for 10 columns, so the run with it
// cannot pass by chance.
TEST(QtWindowPlace, ASmallWindowThatAsksForItIsWideEnoughForItsTitle) {
    for (const bool whole : {false, true}) {
        Dialog d;
        d.title = "DATABAZA PROIZVODNJE ZA OBJEKAT 01";
        d.frame = grid(0, 0, 10, 3);
        d.whole_title = whole;
        d.add(push_button(grid(0, 0, 4, 1), "OK", [](Window& w) { w.close(); }));
        QtWindow w(d);
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(testsupport::title_shown_whole(&w), whole) << w.frameGeometry().width() << " pixels";
    }
}

}  // namespace
