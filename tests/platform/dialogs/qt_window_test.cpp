// The Qt Ui runs windows modally and nested: accelerators press their buttons,
// Esc and the close box end only their own window's loop, and the focus goes
// back to the button that raised an action. The loops are driven by timers.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <set>

#include "main_window_sample.h"
#include "platform/dialogs/qt_browse_model.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_ui.h"
#include "support/comma_locale.h"
#include "support/when_modal.h"

namespace {

using namespace dialogs;

using testsupport::when_modal;

QPushButton* button(QWidget* window, const char* id) {
    // Looks the button up by the id given with with_id, which the window carries as the Qt object
    // name, among its descendants at any depth. The result is null when no push button has that
    // id, and the tests use it without checking, so a mistyped id crashes the test instead of
    // failing an expectation.
    return window->findChild<QPushButton*>(QString::fromLatin1(id));
}

// The handlers sit inside one another because a click that opens a window does not return until
// that window's loop has ended. Whatever has to act in the inner window is therefore registered
// before the click. The order in seen proves the nesting: "yes" is pushed once the box returns,
// and "second closed" once the read of the second window does.
TEST(QtWindow, NestedWindowsAndABoxEachEndOnlyTheirOwnLoop) {
    QtUi qt;
    std::vector<std::string> seen;
    bool answer = false;

    // Each window's first button takes the focus when it opens; the pressed
    // buttons below are clicked without taking it, so only the focus-back can
    // move it to them.
    Dialog second;
    second.title = "Druga";
    second.add(push_button(grid(4, 1, 20, 2), "Drugo", [](Window&) {})).with_id("other");
    second.add(push_button(grid(1, 1, 20, 2), "Pitaj", [&](Window&) {
        // The answer is stored in the test's own variable because the action runs deep inside
        // qt.read(first), and the final expectation reads it after both windows have gone.
        Box q{BoxKind::Question, "Pitanje", {"Da li ste sigurni?"}, "", {}};
        answer = qt.ask_yes_no(q);
        seen.push_back(answer ? "yes" : "no");
    })).with_id("ask");

    Dialog first;
    first.title = "Prva";
    first.add(push_button(grid(4, 1, 20, 2), "Kraj", [](Window& w) { w.close(); })).with_id("end");
    first.add(push_button(grid(1, 1, 20, 2), "Otvori", [&](Window&) {
        // read blocks here until the second window closes, so the next push marks the end of that
        // loop and not its start.
        qt.read(second);
        seen.push_back("second closed");
    })).with_id("open");

    when_modal("Prva", [&](QWidget* w1) {
        QPushButton* open = button(w1, "open");
        // Without this check the later focus-back expectation would prove nothing: the button must
        // start without the focus for its arrival there to mean something.
        EXPECT_NE(w1->focusWidget(), open);
        when_modal("Druga", [&, w1](QWidget* w2) {
            EXPECT_EQ(w2->focusWidget(), button(w2, "other"));
            when_modal("Pitanje", [&, w1, w2](QWidget* box) {
                auto* mb = qobject_cast<QMessageBox*>(box);
                ASSERT_NE(mb, nullptr);
                EXPECT_EQ(mb->text(), QStringLiteral("Da li ste sigurni?"));
                // Yes ends the box's loop only: the second window is still up.
                when_modal("Druga", [&, w1](QWidget* again) {
                    EXPECT_EQ(again->focusWidget(), button(again, "ask")) << "focus back to the pressing button";
                    // The window system activates a window in its own time,
                    // after the box's loop has ended.
                    EXPECT_TRUE(QTest::qWaitForWindowActive(again, 20000)) << "its keys come back to the window";
                    // Esc ends the second window's loop only.
                    when_modal("Prva", [&](QWidget* back) {
                        // The first window was opened with its focus elsewhere and "open" was
                        // clicked without taking it, so finding it focused shows that returning
                        // from the second window moved the focus to the button whose action opened
                        // it.
                        EXPECT_EQ(back->focusWidget(), button(back, "open"));
                        button(back, "end")->click();
                    });
                    QTest::keyClick(again, Qt::Key_Escape);
                });
                mb->button(QMessageBox::Yes)->click();
            });
            button(w2, "ask")->click();
        });
        open->click();
    });
    qt.read(first);
    EXPECT_EQ(seen, (std::vector<std::string>{"yes", "second closed"}));
    EXPECT_TRUE(answer);
    // A loop that ended without taking its window down would still show here as an active modal
    // widget.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Each key is matched to what the sample window writes into state.pressed: Alt+O gives "b10", F1
// gives "b11", the period gives "size" and Esc gives "b12". Delete comes between the period and
// Esc and must leave no entry, so the exact comparison of the list also covers the key that
// nothing answers.
TEST(QtWindow, AcceleratorsAndHotKeysPressTheirButtons) {
    QtUi qt;
    sample::MainState state;
    Dialog d = sample::main_window(state);
    when_modal("LOC | NARUDŽBINA KUPCA", [&](QWidget* w) {
        // Shortcuts act in the active window.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);   // mnemonic of "~OBJEKAT"
        QTest::keyClick(w, Qt::Key_F1);                    // key of "HELP"
        QTest::keyClick(w, Qt::Key_Period);                // the window's hot key
        EXPECT_EQ(w->focusWidget(), button(w, "b9")) << "the hot key moved the focus to b9";
        QTest::keyClick(w, Qt::Key_Delete);                // answers nothing
        // This has to be the last key, because the button it presses ends the window's loop and
        // lets qt.read return.
        QTest::keyClick(w, Qt::Key_Escape);                // key of "KRAJ"
    });
    qt.read(d);
    EXPECT_EQ(state.pressed, (std::vector<std::string>{"b10", "b11", "size", "b12"}));
}

// Ticks are counted around two kinds of interruption, a modal box and an action that pumps events
// itself. Each lasts 150 ms against a period of 20 ms, room for about seven ticks, so a count of
// zero means the timer was held back and not that it had no time to fire.
TEST(QtWindow, TheTimerActsOnlyWhileTheWindowWaitsForTheUser) {
    QtUi qt;
    int ticks = 0;
    // Both start at -1 so that an action that did not run at all fails the comparison with 0 at
    // the end.
    int during_box = -1, during_wait = -1;
    Dialog d;
    d.title = "Sat";
    d.timer = {std::chrono::milliseconds(20), [&](Window&) { ++ticks; }};
    d.add(push_button(grid(1, 1, 20, 2), "Pitaj", [&](Window&) {
        const int before = ticks;
        qt.ask_yes_no(Box{BoxKind::Question, "Pitanje", {"Da?"}, "", {}});
        during_box = ticks - before;
    })).with_id("ask");
    d.add(push_button(grid(4, 1, 20, 2), "Čekaj", [&](Window&) {
        // An action that delivers events, as its wait box does.
        const int before = ticks;
        qt.wait_open("Čekajte");
        QElapsedTimer t;
        // Delivering events in a loop gives a due timer the chance to fire while the button's
        // action is still on the stack, which a plain sleep would not do.
        t.start();
        while (t.elapsed() < 150) QApplication::processEvents();
        qt.wait_close();
        during_wait = ticks - before;
    })).with_id("wait");
    when_modal("Sat", [&](QWidget* w) {
        // Two ticks first prove that the timer works at all; otherwise the zeros measured later
        // would also be reached by a timer that had not started.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000)) << "the timer runs while the window waits";
        when_modal("Pitanje", [&](QWidget* box) {
            QTest::qWait(150);
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        button(w, "ask")->click();
        button(w, "wait")->click();
        // Taken after both actions have returned, so a further tick can come only from the timer
        // having resumed.
        const int after = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > after; }, 5000)) << "and again afterwards";
        w->close();
    });
    qt.read(d);
    EXPECT_EQ(during_box, 0) << "not under a box";
    EXPECT_EQ(during_wait, 0) << "not inside an action";
}

// The condition stays false for the whole test, so F2 reaches a button that has the key but may
// not be pressed. That qt.read returns at all is the proof for the close box: the one button here
// does not close the window, and a loop that went on would hang the test.
TEST(QtWindow, DisabledButtonsIgnoreTheirKeysAndTheCloseBoxEndsTheLoop) {
    QtUi qt;
    int pressed = 0;
    bool enabled = false;
    Dialog d;
    d.title = "Ključevi";
    d.add(push_button(grid(1, 1, 20, 2), "Snimi", [&](Window&) { ++pressed; }))
        .with_key(function_key(2))
        .enabled_when([&] { return enabled; });
    when_modal("Ključevi", [&](QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F2);
        w->close();
    });
    qt.read(d);
    EXPECT_EQ(pressed, 0);
}

// The window is shown directly and not read, so no loop of its own runs and the test decides when
// events are delivered. Focus changes made with setFocus act at once, which is why the count and
// the variable can be checked on the next line.
TEST(QtWindow, EntryMaskValidCheckAndLostFocusAction) {
    std::string code = "  ";
    int lost_focus = 0;
    Dialog d;
    d.title = "Unos";
    d.add(entry(grid(1, 1, 0, 0), code))
        .with_id("code")
        .with_mask("99")
        .with_valid([](const std::string& v) { return v != "00"; })
        .with_action([&](Window&) { ++lost_focus; });
    d.add(push_button(grid(3, 1, 10, 2), "OK", [](Window&) {})).with_id("ok");
    QtWindow w(d);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* le = qobject_cast<QLineEdit*>(w.widget("code"));
    ASSERT_NE(le, nullptr);
    // The length follows the two places of the mask, and the variable is two characters wide as
    // well.
    EXPECT_EQ(le->maxLength(), 2);
    le->setFocus();
    le->clear();
    // The mask "99" takes digits, so the x is dropped while the 4 and the 2 fill the two places.
    QTest::keyClicks(le, "4x2");
    EXPECT_EQ(le->text(), QStringLiteral("42"));
    EXPECT_EQ(code, "  ") << "the variable takes the value when the field is left";
    w.widget("ok")->setFocus();
    EXPECT_EQ(lost_focus, 1);
    EXPECT_EQ(code, "42");
    le->setFocus();
    le->clear();
    QTest::keyClicks(le, "00");
    w.widget("ok")->setFocus();
    EXPECT_EQ(lost_focus, 1) << "a refused value runs no lost-focus action";
    QApplication::processEvents();  // the refused field takes the focus back
    // The field must hold the focus again before this point. Typing goes straight to the widget
    // either way, but if the OK button still had the focus, setting it there once more would raise
    // no focus-out, and the count would stay at 1.
    le->clear();
    QTest::keyClicks(le, "42");
    w.widget("ok")->setFocus();
    EXPECT_EQ(lost_focus, 2);
    le->setFocus();
    w.widget("ok")->setFocus();
    EXPECT_EQ(lost_focus, 3) << "leaving an unchanged field runs its action too";
}

// Esc leaves a choice box with no choice, whichever button has the focus.
TEST(QtUi, EscLeavesAChoiceBoxWithoutAChoice) {
    QtUi ui;
    Box box;
    box.kind = BoxKind::Alert;
    box.title = "PROMENA RADNOG OBJEKTA";
    box.lines = {"Izaberite novi radni objekat:"};
    testsupport::when_modal("PROMENA RADNOG OBJEKTA", [](QWidget* m) {
        m->activateWindow();
        // The failure is added without leaving the lambda. An early return, as ASSERT would make,
        // would skip both Esc and the fallback timer and leave the modal box open for good.
        if (!QTest::qWaitForWindowActive(m)) ADD_FAILURE() << "the box did not become active";
        QTest::keyClick(m, Qt::Key_Escape);
        // Should Esc not close it, its first button does (a choice), so the test fails and does not hang.
        QTimer::singleShot(2000, m, [m] {
            if (!m->isVisible()) return;
            if (auto* b = m->findChild<QPushButton*>()) b->click();
        });
    });
    EXPECT_EQ(ui.ask_choice(box, {"01  MAGACIN GOTOVIH PROIZVODA", "Odustani"}), 0);
    testsupport::when_modal("PROMENA RADNOG OBJEKTA", [](QWidget* m) {
        for (auto* b : m->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Odustani")) b->click();
        }
    });
    EXPECT_EQ(ui.ask_choice(box, {"01  MAGACIN GOTOVIH PROIZVODA", "Odustani"}), 2);
}

// The same check answers both ways of closing. While allow is false, the close box and Esc each
// ask once and the window stays, which makes asked equal 2; once allow is true the close goes
// through.
TEST(QtWindow, TheCloseBoxAndEscAskTheWindowsCloseCheck) {
    bool allow = false;
    int asked = 0;
    Dialog d;
    d.title = "Stavka";
    d.add(push_button(grid(1, 1, 10, 2), "OK", [](Window&) {})).with_id("ok");
    d.may_close = [&](Window&) {
        ++asked;
        return allow;
    };
    QtWindow w(d);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The cast selects QWidget's close(), which sends a close event as the title bar does. The
    // window also implements Window, which has a close() of its own that the actions use.
    static_cast<QWidget&>(w).close();  // the close box
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(asked, 2);
    allow = true;
    static_cast<QWidget&>(w).close();
    EXPECT_FALSE(w.isVisible());
}

// Choosing a tree node builds a small page and puts it into oPanel2. Two nodes are clicked in
// turn, and afterwards the panel must hold the second page alone, with the ids "oPanel" and "help"
// naming the new elements although both pages use them.
TEST(QtWindow, PagesBuiltIntoAPanelReplaceTheEarlierOne) {
    std::string caption;
    Dialog d;
    d.title = "Podešavanje";
    d.add(group_box(grid(1, 1, 28, 20), "Konfiguracija")).with_id("oPanel1");
    d.add(group_box(grid(1, 30, 40, 20), "operacije")).with_id("oPanel2");
    d.add(tree(grid(1, 1, 26, 18), {{"Dokument", "", {{"Devizni kurs", "11", {}}}}, {"Artikli", "", {}}},
               [&](Window& w, const TreeNode& n) {
                   caption = n.caption;
                   Dialog page;
                   // The page's frame is measured in pixels from the panel it goes into, so the
                   // two sizes match whatever the grid's units come to. The last expectation of
                   // the test compares them.
                   const PixelSize s = w.element_size("oPanel2");
                   page.add(group_box(pixels(0, 0, s.width, s.height), n.caption)).with_id("oPanel");
                   page.add(text(grid(1, 2, 30, 5), "Pomoć za " + n.caption)).inside("oPanel").with_id("help");
                   w.read_into("oPanel2", page);
               }))
        .with_id("oTree")
        .inside("oPanel1");
    QtWindow w(d);
    w.show();
    w.expand_all("oTree");
    auto* t = qobject_cast<QTreeWidget*>(w.widget("oTree"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->topLevelItem(0)->isExpanded());
    QTreeWidgetItem* kurs = t->topLevelItem(0)->child(0);
    // The node's number travels in the item's user data, apart from the caption that the user
    // sees.
    EXPECT_EQ(kurs->data(0, Qt::UserRole).toString(), QStringLiteral("11"));
    // The signal is raised directly in place of a mouse click, so the test does not depend on
    // where the item is drawn.
    emit t->itemClicked(kurs, 0);
    QApplication::processEvents();
    EXPECT_EQ(caption, "Devizni kurs");
    emit t->itemClicked(t->topLevelItem(1), 0);
    QApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not carry out deferred deletions when called outside a running loop. They
    // are forced here so that widgets of the first page released with deleteLater are gone before
    // the labels are collected.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList helps;
    for (QLabel* l : w.widget("oPanel2")->findChildren<QLabel*>()) {
        // Hidden labels are left out, so the list holds what a user would see: the help for
        // "Artikli" and not the one for "Devizni kurs".
        if (l->isVisible()) helps << l->text();
    }
    EXPECT_EQ(helps, QStringList{QStringLiteral("Pomoć za Artikli")});
    EXPECT_EQ(w.widget("oPanel")->size(), w.widget("oPanel2")->size());
}

// The element under the pointer follows real moves of the mouse, also out of
// an element into the one around it, and a message area shows it again as it
// does when the focus moves.
TEST(QtWindow, TheElementUnderThePointerIsHoveredAndMessageAreasFollowIt) {
    Dialog d;
    d.title = "Poruke";
    d.add(push_button(grid(1, 1, 12, 2), "Prvo", [](Window&) {})).with_id("b1").with_tooltip("Prvo dugme");
    d.add(group_box(grid(4, 1, 30, 6), "Okvir")).with_id("frame").with_tooltip("Okvir");
    d.add(push_button(grid(1, 2, 12, 2), "Drugo", [](Window&) {})).with_id("b2").inside("frame").with_tooltip("Drugo dugme");
    // The text function needs the window, but the window is built from the dialog that holds the
    // function. It therefore reads this pointer and gives an empty text while it is still null, as
    // during construction.
    Window* running = nullptr;
    d.add(text(grid(11, 1, 30, 1), [&]() -> std::string {
             if (!running) return {};
             // The hovered element has priority and the focused one is the fallback. With the
             // pointer over nothing and the focus on b1, the area shows "Prvo dugme".
             const Element* e = d.find(running->hovered().empty() ? running->focused() : running->hovered());
             return e ? e->tooltip : std::string();
         }))
        .with_id("msg");
    d.initial_focus = "b1";
    QtWindow w(d);
    running = &w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* msg = qobject_cast<QLabel*>(w.widget("msg"));
    ASSERT_NE(msg, nullptr);
    // The events are processed after each move so that the hover and the message text are up to
    // date when the expectations read them.
    const auto point_at = [&](QWidget* target, QPoint at) {
        QTest::mouseMove(target, at);
        QApplication::processEvents();
    };
    struct Step {
        const char* target;  // nullptr: the window away from the elements
        QPoint at;           // in the target; (-1, -1): its centre
        const char* hovered;
        const char* shown;
    };
    // The order of the steps matters, since each starts from where the pointer was left. From b2
    // it goes to a corner of the frame that the button does not cover, then to b1, then to the
    // bare canvas, and finally back into b2 from outside, which also crosses the frame.
    const Step steps[] = {
        {"b2", {-1, -1}, "b2", "Drugo dugme"},
        {"frame", {3, 3}, "frame", "Okvir"},      // out of the button into the frame around it
        {"b1", {-1, -1}, "b1", "Prvo dugme"},     // straight from the frame to another element
        {nullptr, {1, 1}, "", "Prvo dugme"},      // over nothing: the focused element's
        {"b2", {-1, -1}, "b2", "Drugo dugme"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hovered);
        QWidget* target = s.target ? w.widget(s.target) : w.canvas();
        ASSERT_NE(target, nullptr);
        point_at(target, s.at == QPoint(-1, -1) ? target->rect().center() : s.at);
        EXPECT_EQ(w.hovered(), s.hovered);
        EXPECT_EQ(msg->text(), QString::fromUtf8(s.shown));
    }
}

struct Row {
    std::string code, name;
    double qty;
};

// The model puts a mark column in front, so column n of the browse is column n + 1 of the model:
// the name is read at 2 and the quantity at 3. The rows are reached through functions that index
// the vector directly, and the model keeps its own row count until reload.
TEST(QtBrowse, ModelOverAnArrayPassesTheModelTesterAndFollowsTheData) {
    std::vector<Row> rows{{"00001", "Sto", 2}, {"00002", "Stolica", 0}, {"00003", "Ormar", 1.5}};
    // The source asks for the size through a function, so it follows the vector without being told
    // of each change. The vector must outlive it, as it is captured by reference.
    auto src = std::make_shared<ArraySource>([&] { return int(rows.size()); });
    std::vector<Column> cols;
    cols.push_back({"Šifra", 5, "", [&](int r) { return rows[std::size_t(r)].code; }, {}, {}, Align::Left});
    cols.push_back({"Naziv;artikla", 25, "", [&](int r) { return rows[std::size_t(r)].name; }, {}, {}, Align::Left});
    Column qty{"Količina", 10, "999.999", [&](int r) { return std::to_string(rows[std::size_t(r)].qty); }, {}, {},
               Align::Right};
    // A colour is set for a quantity of 0 alone. For row 1 the model then returns a red brush,
    // while for row 0, with a quantity of 2, it returns an invalid value and leaves the view its
    // default.
    qty.colors = [&](int r) {
        CellColors c;
        if (rows[std::size_t(r)].qty == 0) c.fg = rgb(200, 0, 0);
        return c;
    };
    cols.push_back(qty);
    Element b = browse(grid(1, 1, 50, 10), src, cols);
    std::set<int> marks{1};
    b.with_marks([&](int r) { return marks.count(r) > 0; });

    BrowseModel model(b);
    // The tester listens to the model's signals through the reloads below as well. In Fatal mode a
    // breach of the model rules aborts the run at the point where it happens.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);  // the mark column and three of the browse's
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("\u2713"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("Stolica"));
    // The semicolon in a column title is a line break in the header.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Naziv\nartikla"));
    EXPECT_EQ(model.data(model.index(1, 3), Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 0, 0));
    EXPECT_FALSE(model.data(model.index(0, 3), Qt::ForegroundRole).isValid());

    rows.push_back({"00004", "Polica", 3});
    EXPECT_EQ(model.rowCount(), 3) << "rows change only on reload";
    model.reload();
    EXPECT_EQ(model.rowCount(), 4);
    rows.clear();
    // Nothing may read a row between the clear and this call: the model still counts four rows,
    // and the column functions would index an empty vector.
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(src->current_row(), -1);
}

// The source holds the current row, and the view and the source must agree on it in both
// directions: row 1, set before the window exists, is where the view opens, and row 2, set in the
// view, is what the action reads back from the source.
TEST(QtBrowse, TheViewMovesTheCurrentRowAndEnterChoosesIt) {
    std::vector<std::string> names{"Prvi", "Drugi", "Treći"};
    auto src = std::make_shared<ArraySource>([&] { return int(names.size()); });
    int chosen = -1;
    Dialog d;
    d.title = "Lista";
    d.add(browse(grid(1, 1, 30, 8), src, {{"Naziv", 20, "", [&](int r) { return names[std::size_t(r)]; }, {}, {}, Align::Left}}))
        .with_id("list")
        .with_action([&](Window&) { chosen = src->current_row(); });
    src->go_to_row(1);
    QtWindow w(d);
    w.show();
    auto* view = qobject_cast<QTableView*>(w.widget("list"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->currentIndex().row(), 1);
    view->setCurrentIndex(view->model()->index(2, 0));
    EXPECT_EQ(src->current_row(), 2);
    // Raised directly, as the view does when the user presses Enter on a row.
    emit view->activated(view->currentIndex());
    EXPECT_EQ(chosen, 2);
}

// Real keys on a browse and a button: a typed letter leaves the highlight
// where it is, Tab goes on from the browse to the button, and Enter on the
// focused button presses it.
TEST(QtBrowse, LettersKeepTheRowTabLeavesTheBrowseAndEnterPressesTheFocusedButton) {
    std::vector<std::string> names{"Ana", "Bora", "Cana", "Bojan"};
    auto src = std::make_shared<ArraySource>([&] { return int(names.size()); });
    int pressed = 0;
    Dialog d;
    d.title = "Lista";
    // Two columns are needed for the Tab check: a table that kept Tab for itself would have a next
    // cell to move to, and the focus would not leave it.
    d.add(browse(grid(1, 1, 30, 8), src,
                 {{"Ime", 20, "", [&](int r) { return names[std::size_t(r)]; }, {}, {}, Align::Left},
                  {"Drugo", 10, "", [&](int r) { return names[std::size_t(r)]; }, {}, {}, Align::Left}}))
        .with_id("list");
    d.add(push_button(grid(10, 1, 20, 2), "Uzmi", [&](Window&) { ++pressed; })).with_id("take");
    QtWindow w(d);
    w.show();
    QApplication::processEvents();
    auto* view = qobject_cast<QTableView*>(w.widget("list"));
    ASSERT_NE(view, nullptr);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    // A Qt item view by default searches its rows for typed text, so "b" would jump from "Ana" to
    // "Bora" and "c" to "Cana". The row must stay 0 after each of these, the space and the capital
    // included.
    for (const char* typed : {"b", "c", " ", "B"}) {
        QTest::keyClicks(view, QString::fromLatin1(typed));
        EXPECT_EQ(src->current_row(), 0) << "after \"" << typed << "\"";
    }
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(src->current_row(), 1) << "the arrows still move";
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.widget("take")) << "Tab goes on to the button";
    QTest::keyClick(w.widget("take"), Qt::Key_Return);
    // The keypad's Enter is a different key from Return, so both are sent and each must count one
    // press.
    QTest::keyClick(w.widget("take"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(src->current_row(), 1);
}

TEST(QtConvert, KeyCodesBecomeQtKeySequences) {
    EXPECT_EQ(to_key_sequence(alt_key('O')), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_EQ(to_key_sequence(function_key(1)), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(to_key_sequence(27), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(to_key_sequence(46), QKeySequence(Qt::Key_Period));
    EXPECT_EQ(to_key_sequence(13), QKeySequence(Qt::Key_Return));
    // A literal ampersand is doubled because Qt would take a single one as the mnemonic mark, the
    // tilde becomes that mark, and the semicolon becomes a line break.
    EXPECT_EQ(button_text("A&B ~Kraj;dva"), QStringLiteral("A&&B &Kraj\ndva"));
    EXPECT_EQ(button_text("Uklju~či"), QStringLiteral("Uklju&či"));
}

// A Serbian desktop gives the C library the decimal comma when Qt starts; the
// Qt Ui puts numbers back on the decimal point that the tables are written in.
TEST(QtUiLocale, NumbersKeepTheDecimalPointUnderADesktopWithTheDecimalComma) {
    testsupport::NumericLocaleGuard keep;
    ASSERT_TRUE(testsupport::set_comma_locale()) << "the Serbian locale could not be made (Debian's locales)";
    // strtod stops at the first character that does not fit, here the point, and returns 12. This
    // shows that the comma locale is in force, without which the checks below would pass for
    // nothing.
    ASSERT_EQ(std::strtod("12.5", nullptr), 12.0) << "the comma locale reads only the whole part";
    // Constructing the Ui is enough to bring the decimal point back; no window has to be opened.
    QtUi ui;
    EXPECT_EQ(*std::localeconv()->decimal_point, '.');
    EXPECT_EQ(std::strtod("12.5", nullptr), 12.5);
}

}  // namespace
