/*
 * Plays scripted input on real Qt dialogs: keys, clicks and pointer moves go through QTest, and
 * what the dialog shows or returns is compared with the script. The entry points that put up a
 * modal dialog first get their script or answer from TestUi, then arm when_up(), and last call the
 * same method of qt_. That order matters, because the poll runs in the event loop that serves the
 * dialog. A step may itself open another dialog, so these calls nest. Problems are reported
 * through fail(), and a dialog that does not appear is given up after a time limit.
 */
#include "support/qt_script_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/mask.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/text/text.h"

namespace testsupport {
namespace {

using namespace dialogs;

constexpr int kPollMs = 10;
// Counted in polls of kPollMs, not by a clock: waited goes 0, 10, 20 and so on, and the first
// value over the limit is 10010.
constexpr int kPatienceMs = 10000;

// A click on a window, or a key typed into it, finds it active, as a window
// manager makes it on the user's first click; focus changes need that.
void make_active(QWidget* w) {
    QWidget* top = w->window();
    // The window that a closed one leaves active may come late and take the
    // activation back: it counts only when it stays.
    int steady = 0;
    // Three active readings in a row end the loop; one inactive reading starts the count again.
    // With 500 tries of 2 ms the wait is about a second at most, and the caller is not told when
    // it runs out.
    for (int tries = 0; tries < 500 && steady < 3; ++tries) {
        if (top->isActiveWindow()) {
            ++steady;
        } else {
            steady = 0;
            top->activateWindow();
        }
        QTest::qWait(2);
    }
}

// Runs fn on the innermost modal widget as soon as it is one that is_it takes;
// when none comes in time, on_late runs and every modal widget is closed, so a
// script never hangs.
void when_up(std::function<bool(QWidget*)> is_it, std::function<void(QWidget*)> fn, std::function<void()> on_late,
             int waited = 0) {
    // The timer fires once and arms itself again through the recursive call, so the callbacks are
    // copied along and must not refer to locals of the caller. Arm it before the call that blocks
    // in the dialog's event loop; afterwards would be too late.
    QTimer::singleShot(kPollMs, qApp, [is_it, fn, on_late, waited] {
        QWidget* m = QApplication::activeModalWidget();
        // A modal widget of another kind does not end the wait: polling goes on until the right
        // one is innermost and visible.
        if (m && m->isVisible() && is_it(m)) {
            make_active(m);
            fn(m);
            return;
        }
        if (waited > kPatienceMs) {
            on_late();
            // Works from the innermost modal widget outwards. A dialog may ignore its close event,
            // so done(0) ends it regardless, and the next pass finds the one below.
            while (QWidget* open = QApplication::activeModalWidget()) {
                open->close();
                if (auto* d = qobject_cast<QDialog*>(open)) d->done(0);
                QApplication::processEvents();
            }
            return;
        }
        when_up(is_it, fn, on_late, waited + kPollMs);
    });
}

bool titled(QWidget* w, const std::string& title) { return w->windowTitle() == qs(title); }

bool caption_matches(const std::string& caption, const std::string& wanted) {
    const std::string w = text::trim(wanted);
    // A blank name matches nothing; otherwise it would pick the first element with a blank
    // caption.
    if (w.empty()) return false;
    // The name may be written like the raw caption or like either form that caption_text() makes
    // with ";" or " " as its second argument. Blanks at both ends do not count.
    return text::trim(caption) == w || text::trim(caption_text(caption, ";")) == w ||
           text::trim(caption_text(caption, " ")) == w;
}

QKeyCombination combination(int code) {
    const QKeySequence seq = to_key_sequence(code);
    // An empty sequence has no element 0, so a code without a key becomes Key_unknown. Of a longer
    // sequence only the first combination is used.
    if (seq.isEmpty()) return QKeyCombination(Qt::Key_unknown);
    return seq[0];
}

// The widget that takes keys now.
QWidget* key_target(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    // The focus is asked of the application, not of the window, so keys may go to another window
    // that holds it. The given window is used only when nothing has the focus.
    return f ? f : window;
}

void click(QWidget* w) {
    make_active(w);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

QAbstractButton* button_by_role(QMessageBox* mb, std::initializer_list<QMessageBox::ButtonRole> roles) {
    // The box's button order decides, not the order of the roles: the first button that has one of
    // the listed roles is returned.
    for (QAbstractButton* b : mb->buttons()) {
        for (auto r : roles) {
            if (mb->buttonRole(b) == r) return b;
        }
    }
    return nullptr;
}

// Gives the value as text for ExpectValue to compare. A check box gives "1" or "0", a table its
// current row counted from 0 or "-1" without one, and a radio group its option counted from 1.
// With the second of three buttons checked the result is "2", with none checked "0". An object of
// another kind gives an empty string.
std::string shown_value(QObject* obj, const Element& e) {
    // With an input mask the displayed text is taken, which includes the mask's separators and
    // blanks, so the expected text must contain them too.
    if (auto* le = qobject_cast<QLineEdit*>(obj)) return ss(le->inputMask().isEmpty() ? le->text() : le->displayText());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(obj)) return ss(pe->toPlainText());
    if (auto* cb = qobject_cast<QCheckBox*>(obj)) return cb->isChecked() ? "1" : "0";
    if (auto* tv = qobject_cast<QTableView*>(obj)) return std::to_string(tv->currentIndex().row());
    if (e.kind == Kind::RadioGroup) {
        const auto buttons = static_cast<QWidget*>(obj)->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) return std::to_string(i + 1);
        }
        return "0";
    }
    return {};
}

// Types the date as a user does into the masked field: its text selected,
// the digits typed (the mask steps over the dots).
void type_date(QLineEdit* de, const std::string& typed) {
    QTest::keyClick(de, Qt::Key_A, Qt::ControlModifier);
    // Only digits are sent: "31.12.2024" is typed as 31122024.
    QString digits;
    for (const QChar c : qs(typed)) {
        if (c.isDigit()) digits += c;
    }
    QTest::keyClicks(de, digits);
}

std::string color_text(const std::optional<Color>& c) {
    // For messages only: an absent colour reads "its own", a given one has the form "#ff0000".
    if (!c) return "its own";
    return QColor(c->r, c->g, c->b).name().toStdString();
}

}  // namespace

// Returns the element whose id or caption is the given name, or reports a failure and returns
// null, so callers must stop on null. The ids of all elements are tried before the first caption,
// so an id wins even over an earlier element with that caption. Among equal captions the first
// element is taken.
const Element* QtScriptUi::find(QtWindow& window, const std::string& name) {
    const auto all = window.elements();
    for (const Element* e : all) {
        if (!e->id.empty() && e->id == name) return e;
    }
    for (const Element* e : all) {
        if (!e->caption.has_value()) continue;
        const std::string caption = guarded_value<std::string>([&] { return e->caption(); }, std::string());
        if (caption_matches(caption, name)) return e;
    }
    fail("cannot find \"" + name + "\": window \"" + ss(window.windowTitle()) + "\" has no such element");
    return nullptr;
}

void QtScriptUi::read(Dialog& dialog) {
    const std::string title = guarded_value<std::string>([&] { return dialog.title(); }, std::string());
    // The script is shared because std::function needs callbacks that can be copied, which a
    // captured unique_ptr would prevent. The copies also keep the script alive while the timer is
    // pending.
    std::shared_ptr<WindowScript> script(take_window(title).release());
    if (!script) return;
    // Both the title and the type must fit, so a message box that comes up before the window is
    // left to its own handler.
    when_up([title](QWidget* w) { return titled(w, title) && qobject_cast<QtWindow*>(w); },
            [this, script, title](QWidget* w) {
                QPointer<QtWindow> window = qobject_cast<QtWindow*>(w);
                play(*window, *script);
                // The last step may have closed or even destroyed the window, hence the QPointer.
                // A window still up is closed here, or qt_.read() below would go on waiting for
                // it.
                if (window && window->isVisible()) {
                    fail("the script left window \"" + title + "\" open");
                    window->close();
                }
            },
            [this, title] { fail("window \"" + title + "\" did not come up"); });
    qt_.read(dialog);
}

// Runs the steps in order on a window that any of them may close. Closing is fine as the last
// step; with steps left, the first one not played is reported by its description, which has the
// same index as the step.
void QtScriptUi::play(QtWindow& window, const WindowScript& script) {
    QPointer<QtWindow> alive = &window;
    for (std::size_t i = 0; i < script.steps().size(); ++i) {
        const ScriptStep& s = script.steps()[i];
        if (!alive || !alive->isVisible()) {
            fail("window \"" + script.title() + "\" closed before the script's step: " + script.descriptions()[i]);
            return;
        }
        make_active(alive.data());
        // A step that opens a modal dialog may not return until that dialog has been answered,
        // since the dialog runs its own event loop inside the click or key.
        step(*alive, s);
        QApplication::processEvents();
    }
}

// Carries out one step or checks one expectation. The element is looked up once at the top, then
// the operation casts its object to the widget type it needs. A failure ends this step only;
// play() goes on with the next.
void QtScriptUi::step(QtWindow& w, const ScriptStep& s) {
    using Op = ScriptStep::Op;
    const Element* e = nullptr;
    QObject* obj = nullptr;
    // The operations listed here run with e and obj null, so their cases must not use either.
    // Every other operation can count on both being set. Hover is in both groups, depending on
    // whether it names an element.
    const bool needs_element = !(s.op == Op::Key || s.op == Op::Inspect || s.op == Op::CheckWindow ||
                                 s.op == Op::Close || s.op == Op::ExpectTitle || s.op == Op::Tick ||
                                 (s.op == Op::Hover && s.element.empty()));
    if (needs_element) {
        e = find(w, s.element);
        if (!e) return;
        obj = w.object_of(e);
        if (!obj) {
            fail("\"" + s.element + "\" has no widget in window \"" + ss(w.windowTitle()) + "\"");
            return;
        }
    }
    // Null for a QAction, which is not a widget, as well as for a step without an element.
    auto* widget = qobject_cast<QWidget*>(obj);
    switch (s.op) {
        case Op::Press: {
            if (auto* a = qobject_cast<QAction*>(obj)) {
                // Triggering a disabled action does nothing in Qt, so without this check the step
                // would pass unnoticed. The same holds for the button below.
                if (!a->isEnabled()) {
                    fail("pressed \"" + s.element + "\" while it is disabled");
                    return;
                }
                a->trigger();
                return;
            }
            auto* b = qobject_cast<QAbstractButton*>(obj);
            if (!b) {
                fail("cannot press \"" + s.element + "\"");
                return;
            }
            if (!b->isEnabled()) {
                fail("pressed \"" + s.element + "\" while it is disabled");
                return;
            }
            click(b);
            return;
        }
        case Op::Key: {
            const QKeyCombination k = combination(s.number);
            QTest::keyClick(key_target(&w), k.key(), k.keyboardModifiers());
            return;
        }
        case Op::Type: {
            if (auto* le = qobject_cast<QLineEdit*>(obj)) {
                if (le->isReadOnly() || !le->isEnabled()) {
                    fail("typed into \"" + s.element + "\", which does not take input");
                    return;
                }
                // A field the user is in takes the typing over its text; another
                // is clicked and cleared first.
                if (!le->hasFocus()) {
                    click(le);
                    QTest::keyClick(le, Qt::Key_A, Qt::ControlModifier);
                    // The backspace empties the field even when the text to type is empty.
                    QTest::keyClick(le, Qt::Key_Backspace);
                } else {
                    QApplication::processEvents();
                }
                QTest::keyClicks(le, qs(s.text));
                // The leaving key is part of the step, because it is what ends the editing of the
                // field.
                QTest::keyClick(le, s.leave == Leave::Enter ? Qt::Key_Return : Qt::Key_Tab);
                return;
            }
            if (auto* pe = qobject_cast<QPlainTextEdit*>(obj)) {
                if (!pe->hasFocus()) click(pe);
                QTest::keyClick(pe, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(pe, qs(s.text));
                // A multi-line edit by default takes a plain Tab as text, so the key is sent with
                // Ctrl. The step's leave setting is not used here.
                QTest::keyClick(pe, Qt::Key_Tab, Qt::ControlModifier);
                return;
            }
            fail("cannot type into \"" + s.element + "\"");
            return;
        }
        // Types a value that the field is expected to refuse, leaves with Tab, and checks that the
        // focus is on the field again.
        case Op::TypeRefused: {
            if (auto* de = qobject_cast<QLineEdit*>(obj); de && e->kind == Kind::DateField) {
                if (!de->hasFocus()) click(de);
                type_date(de, s.text);
                // The mask can drop or move keys, so the display is compared before the field is
                // left. The step's text must have the separators just as the field shows them.
                if (de->displayText() != qs(s.text))
                    fail("the date field shows \"" + ss(de->displayText()) + "\" after typing \"" + s.text + "\"");
                QTest::keyClick(de, Qt::Key_Tab);
            } else if (auto* le = qobject_cast<QLineEdit*>(obj)) {
                if (!le->hasFocus()) click(le);
                QTest::keyClick(le, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(le, Qt::Key_Backspace);
                QTest::keyClicks(le, qs(s.text));
                QTest::keyClick(le, Qt::Key_Tab);
            } else {
                fail("cannot type into \"" + s.element + "\"");
                return;
            }
            // The refused field takes the focus back once its box is answered.
            make_active(&w);
            QTest::qWait(20);
            // This asks for the window's own focus widget, which is known even while the window is
            // not active. A child of the element counts as the element.
            QWidget* f = w.focusWidget();
            if (f != widget && !widget->isAncestorOf(f)) {
                fail("\"" + s.element + "\" did not keep the focus after refusing \"" + s.text + "\" (it is on \"" +
                     (f ? ss(f->objectName()) : std::string("nothing")) + "\")");
            }
            return;
        }
        // Unlike Type, this neither selects nor clears the old text, so the result depends on
        // where the click puts the cursor.
        case Op::ClickAndType: {
            auto* le = qobject_cast<QLineEdit*>(obj);
            if (!le || le->isReadOnly() || !le->isEnabled()) {
                fail("cannot type into \"" + s.element + "\"");
                return;
            }
            // A text field at its right end, where its padding blanks lie; a
            // number field at its left end, before its digits; a date field in
            // its middle (where a careless cursor makes another value of the
            // keys).
            make_active(le);
            // In a field 100 wide and 20 high the click lands at (94, 10) for text, (50, 10) for a
            // date and (6, 10) for a number.
            QPoint at(le->width() - 6, le->height() / 2);
            if (e->kind == Kind::DateField) {
                at.setX(le->width() / 2);
            } else if (dialogs::number_entry(*e)) {
                at.setX(6);
            }
            QTest::mouseClick(le, Qt::LeftButton, Qt::NoModifier, at);
            // Lets the events that follow the click be handled before the first key arrives.
            QTest::qWait(5);
            QTest::keyClicks(le, qs(s.text));
            QTest::keyClick(le, Qt::Key_Tab);
            return;
        }
        case Op::SetDate: {
            auto* de = qobject_cast<QLineEdit*>(obj);
            if (!de || e->kind != Kind::DateField || de->isReadOnly() || !de->isEnabled()) {
                fail("cannot set a date into \"" + s.element + "\"");
                return;
            }
            if (!de->hasFocus()) click(de);
            type_date(de, typed_date(s.date));
            QTest::keyClick(de, s.leave == Leave::Enter ? Qt::Key_Return : Qt::Key_Tab);
            return;
        }
        case Op::Choose: {
            const auto buttons = widget ? widget->findChildren<QRadioButton*>() : QList<QRadioButton*>();
            // Options count from 1 and the list from 0: number 2 clicks buttons[1]. An element
            // that is no widget has an empty list, so every number fails here.
            if (s.number < 1 || s.number > buttons.size()) {
                fail("no option " + std::to_string(s.number) + " in \"" + s.element + "\"");
                return;
            }
            click(buttons[s.number - 1]);
            return;
        }
        case Op::Check: {
            auto* cb = qobject_cast<QCheckBox*>(obj);
            if (!cb) {
                fail("cannot check \"" + s.element + "\"");
                return;
            }
            // A click toggles the box, so it is made only when the state differs from the wanted
            // one.
            if (cb->isChecked() != s.flag) click(cb);
            return;
        }
        case Op::GoToRow: {
            auto* tv = qobject_cast<QTableView*>(obj);
            // Rows count from 0, so with five rows 0 to 4 are accepted.
            if (!tv || s.number < 0 || s.number >= tv->model()->rowCount()) {
                fail("no row " + std::to_string(s.number) + " in \"" + s.element + "\"");
                return;
            }
            const QModelIndex index = tv->model()->index(s.number, 0);
            // Scrolling comes before visualRect(), whose result for a row out of view lies outside
            // the viewport and could not be clicked. The viewport is the widget that takes an item
            // view's mouse events.
            tv->scrollTo(index);
            if (!tv->isEnabled()) {
                fail("moved in \"" + s.element + "\" while it is disabled");
                return;
            }
            QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier, tv->visualRect(index).center());
            return;
        }
        case Op::ChooseRow: {
            auto* tv = qobject_cast<QTableView*>(obj);
            // Return acts on the current row, so a step that makes the wanted row current has to
            // come before.
            if (tv) QTest::keyClick(tv, Qt::Key_Return);
            return;
        }
        case Op::SelectNode: {
            auto* t = qobject_cast<QTreeWidget*>(obj);
            // The whole text must match, at any depth of the tree. When several nodes have it, the
            // first one found is used.
            const auto items = t ? t->findItems(qs(s.text), Qt::MatchExactly | Qt::MatchRecursive) : QList<QTreeWidgetItem*>();
            if (items.isEmpty()) {
                fail("no node \"" + s.text + "\" in \"" + s.element + "\"");
                return;
            }
            // A node under a collapsed parent has no rectangle to click, so all its ancestors are
            // opened before the scrolling and the click.
            for (QTreeWidgetItem* p = items[0]->parent(); p; p = p->parent()) p->setExpanded(true);
            t->scrollToItem(items[0]);
            QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(items[0]).center());
            return;
        }
        case Op::ExpectCaption: {
            const std::string shown = guarded_value<std::string>([&] { return e->caption(); }, std::string());
            // The comparison is exact, blanks included, although find() accepts a looser form of
            // the caption.
            if (shown != s.text) fail("caption of \"" + s.element + "\" is \"" + shown + "\", expected \"" + s.text + "\"");
            return;
        }
        case Op::ExpectEnabled: {
            bool enabled = false;
            // An action has to be asked separately because widget is null for it. A widget also
            // counts as disabled while one of its parents is.
            if (auto* a = qobject_cast<QAction*>(obj)) enabled = a->isEnabled();
            else if (widget) enabled = widget->isEnabled();
            if (enabled != s.flag) {
                fail("\"" + s.element + "\" is " + (enabled ? "enabled" : "disabled") + ", expected " +
                     (s.flag ? "enabled" : "disabled"));
            }
            return;
        }
        case Op::ExpectValue: {
            const std::string shown = shown_value(obj, *e);
            if (shown != s.text) fail("value of \"" + s.element + "\" is \"" + shown + "\", expected \"" + s.text + "\"");
            // Compares the table with the data behind it, since a highlight could agree with the
            // script while the source stands on another row.
            if (e->kind == Kind::Browse && e->source) {
                // The highlighted row must be the current one.
                const int current = guarded_value<int>([&] { return e->source->current_row(); }, -1);
                if (std::to_string(current) != shown) {
                    fail("browse \"" + s.element + "\" highlights row " + shown + " while its current row is " +
                         std::to_string(current));
                }
            }
            return;
        }
        case Op::ExpectFocus: {
            QWidget* f = QApplication::focusWidget();
            bool in = false;
            // Climbs from the focused widget through its parents, so focus on a radio button
            // counts as focus on its group.
            for (QWidget* x = f; x && !in; x = x->parentWidget()) in = x == widget;
            if (!in) fail("focus is not on \"" + s.element + "\" but on \"" + (f ? ss(f->objectName()) : "nothing") + "\"");
            return;
        }
        case Op::ExpectColors: {
            if (!widget) return;
            // A colour the step leaves out is expected to be the parent's, or the application's
            // for a widget without a parent.
            const QPalette own = widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette();
            const QColor fg = widget->palette().color(QPalette::Text);
            const QColor bg = widget->palette().color(QPalette::Base);
            const QColor want_fg = s.colors.fg ? to_qcolor(*s.colors.fg) : own.color(QPalette::Text);
            const QColor want_bg = s.colors.bg ? to_qcolor(*s.colors.bg) : own.color(QPalette::Base);
            if (fg != want_fg || bg != want_bg) {
                fail("colours of \"" + s.element + "\" are " + fg.name().toStdString() + " on " + bg.name().toStdString() +
                     ", expected " + color_text(s.colors.fg) + " on " + color_text(s.colors.bg));
            }
            return;
        }
        case Op::ExpectTitle:
            if (w.windowTitle() != qs(s.text)) {
                fail("the window's title is \"" + ss(w.windowTitle()) + "\", expected \"" + s.text + "\"");
            }
            return;
        // Always a failure here, so a script with this step cannot pass as if the inspection had
        // been made.
        case Op::Inspect: fail("an inspect step runs on the test Ui only; use check_window"); return;
        case Op::CheckWindow:
            if (s.check) s.check(w);
            return;
        case Op::Tick: {
            // The window's own timer, when its interval has passed.
            auto* timer = w.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
            if (!timer || !timer->isActive()) {
                fail("window \"" + ss(w.windowTitle()) + "\" has no timer");
                return;
            }
            QSignalSpy fired(timer, &QTimer::timeout);
            // Waits in real time and returns as soon as the timer fires. An interval of 1000 ms
            // allows up to 6000 ms.
            if (!fired.wait(timer->interval() + 5000)) fail("the window's timer did not fire");
            return;
        }
        // The qualified name picks QWidget's close(), which sends the window a close event that it
        // may handle or ignore.
        case Op::Close: w.QWidget::close(); return;
        case Op::Hover: {
            // A real move of the pointer: Qt tells the widgets it enters and leaves.
            if (!widget) {
                // Without an element the pointer goes to the canvas corner, which takes it off the
                // widget it was on.
                QTest::mouseMove(w.canvas(), QPoint(1, 1));
            } else {
                QTest::mouseMove(widget, widget->rect().center());
            }
            QApplication::processEvents();
            return;
        }
    }
}

void QtScriptUi::message(const Box& box) {
    TestUi::message(box);
    when_up([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
            [this, box](QWidget* m) {
                // The hook runs while the box is still on screen, before Return answers it.
                if (box_hook_) box_hook_(box);
                QTest::keyClick(m, Qt::Key_Return);
            },
            [this, box] { fail("the box \"" + box.title + "\" did not come up"); });
    qt_.message(box);
}

// Gets the answer from TestUi, clicks the button that stands for it, and checks that the real box
// returns the same.
bool QtScriptUi::ask_yes_no(const Box& box) {
    const std::size_t before = failures().size();
    const bool yes = TestUi::ask_yes_no(box);
    // A failure added by the base call means there is no answer to give, so the box is not put up
    // at all. ask_choice() and ask_text() use the same test.
    if (failures().size() != before) return false;
    when_up([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
            [this, yes](QWidget* m) {
                auto* mb = static_cast<QMessageBox*>(m);
                // The button is found by its role, so its caption does not matter. Both the yes/no
                // and the accept/reject pairs are understood.
                QAbstractButton* b = yes ? button_by_role(mb, {QMessageBox::YesRole, QMessageBox::AcceptRole})
                                         : button_by_role(mb, {QMessageBox::NoRole, QMessageBox::RejectRole});
                if (!b) {
                    fail("the question has no button for the answer");
                    // Ends the box without an answer, or qt_.ask_yes_no() would keep waiting.
                    mb->done(0);
                    return;
                }
                click(b);
            },
            [this, box] { fail("the question \"" + box.title + "\" did not come up"); });
    const bool answered = qt_.ask_yes_no(box);
    if (answered != yes) fail("the question \"" + box.title + "\" was answered otherwise than its button");
    return answered;
}

int QtScriptUi::ask_choice(const Box& box, const std::vector<std::string>& buttons) {
    const std::size_t before = failures().size();
    const int choice = TestUi::ask_choice(box, buttons);
    if (failures().size() != before) return 0;
    // Choices count from 1: with three buttons, 2 means buttons[1]. A choice outside 1 to 3 leaves
    // wanted empty, and the box is then dismissed with done(0) and no failure.
    const QString wanted = choice >= 1 && choice <= int(buttons.size()) ? qs(text::trim(buttons[std::size_t(choice - 1)]))
                                                                          : QString();
    when_up([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
            [this, wanted](QWidget* m) {
                auto* mb = static_cast<QMessageBox*>(m);
                for (QAbstractButton* b : mb->buttons()) {
                    // Buttons are told apart by their text, which must equal the trimmed caption
                    // exactly. With equal captions the first button is clicked.
                    if (!wanted.isEmpty() && b->text() == wanted) {
                        click(b);
                        return;
                    }
                }
                if (!wanted.isEmpty()) fail("the choice box has no button \"" + ss(wanted) + "\"");
                mb->done(0);
            },
            [this, box] { fail("the choice box \"" + box.title + "\" did not come up"); });
    return qt_.ask_choice(box, buttons);
}

std::optional<std::string> QtScriptUi::ask_text(const Prompt& prompt) {
    const std::size_t before = failures().size();
    const std::optional<std::string> answer = TestUi::ask_text(prompt);
    if (failures().size() != before) return std::nullopt;
    // The prompt is known by its child named "entry", not by its title, so that object name must
    // stay the same in the dialog.
    when_up([](QWidget* m) { return m->findChild<QLineEdit*>(QStringLiteral("entry")) != nullptr; },
            [answer](QWidget* m) {
                auto* le = m->findChild<QLineEdit*>(QStringLiteral("entry"));
                // No answer means cancelling with Escape. An empty answer is different: the field
                // is cleared and confirmed with Return.
                if (!answer) {
                    QTest::keyClick(le, Qt::Key_Escape);
                    return;
                }
                QTest::keyClick(le, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(le, Qt::Key_Backspace);
                QTest::keyClicks(le, qs(*answer));
                QTest::keyClick(le, Qt::Key_Return);
            },
            [this, prompt] { fail("the prompt \"" + prompt.title + "\" did not come up"); });
    const std::optional<std::string> got = qt_.ask_text(prompt);
    if (got != answer) fail("the prompt \"" + prompt.title + "\" gave another text than the one typed");
    return got;
}

// Plays a whole series of answers in one dialog. They are collected before it opens, typed one
// after another, and the last is compared with what the dialog returns.
std::optional<Period> QtScriptUi::ask_period(const std::string& title, const Period& proposal) {
    // The answers the dialog takes: those it refuses (a date that does not
    // exist), then the one it keeps.
    Box box;
    box.kind = BoxKind::Period;
    box.title = title;
    // A proposed date that is not valid is recorded in the form typed_date() gives for a default
    // Date.
    box.lines = {typed_date(proposal.first.ok() ? proposal.first : Date{}),
                 typed_date(proposal.last.ok() ? proposal.last : Date{})};
    record(box);
    std::vector<std::optional<Period>> answers;
    for (;;) {
        const std::optional<Answer> a = take_answer(Answer::Type::Period, box);
        if (!a) return std::nullopt;
        answers.push_back(a->period);
        // Collecting stops at a cancel or at the first period that is not refused. With one
        // refused period and then a good one, two answers are taken and the second is the expected
        // result. At least one is present before the loop ends, which answers.back() relies on.
        if (!a->period || !period_refusal(*a->period)) break;
    }
    when_up([](QWidget* m) { return m->findChild<QLineEdit*>(QStringLiteral("first")) != nullptr; },
            [answers](QWidget* m) {
                QPointer<QWidget> dialog = m;
                auto* first = m->findChild<QLineEdit*>(QStringLiteral("first"));
                auto* last = m->findChild<QLineEdit*>(QStringLiteral("last"));
                for (const std::optional<Period>& answer : answers) {
                    // An accepted answer closes the dialog and may destroy it, so this is asked
                    // before its fields are used again.
                    if (!dialog) return;
                    if (!answer) {
                        QTest::keyClick(first, Qt::Key_Escape);
                        return;
                    }
                    click(first);
                    type_date(first, typed_date(answer->first));
                    // A refused first date is confirmed where it was typed.
                    if (!read_date_entry(typed_date(answer->first)).refusal) {
                        click(last);
                        type_date(last, typed_date(answer->last));
                        QTest::keyClick(last, Qt::Key_Return);
                    } else {
                        QTest::keyClick(first, Qt::Key_Return);
                    }
                    // Gives the dialog time to react to the confirmation before the next answer is
                    // typed.
                    QTest::qWait(20);
                }
            },
            [this, title] { fail("the period dialog \"" + title + "\" did not come up"); });
    const std::optional<Period> got = qt_.ask_period(title, proposal);
    const std::optional<Period>& answer = answers.back();
    // Equal means both cancelled, or both given with the same first and last date.
    const bool same = got.has_value() == answer.has_value() &&
                      (!got || (got->first == answer->first && got->last == answer->last));
    if (!same) fail("the period dialog \"" + title + "\" gave another period than the one typed");
    return got;
}

void QtScriptUi::show_text(const TextView& view) {
    TestUi::show_text(view);
    when_up([](QWidget* m) { return m->findChild<QPlainTextEdit*>(QStringLiteral("text")) != nullptr; },
            [this](QWidget* m) {
                if (viewer_hook_) viewer_hook_(m);
                // Clicking or typing into a viewer that is already closed would be pointless, so
                // the handler ends here.
                if (!m->isVisible()) return;  // the hook closed it
                auto* buttons = m->findChild<QDialogButtonBox*>();
                QAbstractButton* close = buttons ? buttons->button(QDialogButtonBox::Close) : nullptr;
                if (close) {
                    click(close);
                } else {
                    QTest::keyClick(m, Qt::Key_Escape);
                }
            },
            [this, view] { fail("the text viewer \"" + view.title + "\" did not come up"); });
    qt_.show_text(view);
}

// The wait and progress calls need no input, so no handler is armed: TestUi is told first, then
// the real display. Opening and closing must reach both, or the two would disagree on what is up.
void QtScriptUi::wait_open(const std::string& text) {
    TestUi::wait_open(text);
    qt_.wait_open(text);
}
void QtScriptUi::wait_close() {
    TestUi::wait_close();
    qt_.wait_close();
}
void QtScriptUi::progress_open(const std::string& title, int total) {
    TestUi::progress_open(title, total);
    qt_.progress_open(title, total);
}
void QtScriptUi::progress_step(const std::string& text) {
    TestUi::progress_step(text);
    qt_.progress_step(text);
}
void QtScriptUi::progress_close() {
    TestUi::progress_close();
    qt_.progress_close();
}

}  // namespace testsupport
