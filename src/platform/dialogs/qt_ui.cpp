/*
 * Shows the program's dialogs through Qt: a window class builds a dialog's elements on a canvas
 * and runs their actions, and a Ui class opens such windows as well as boxes, menus, prompts and
 * progress displays. Opened windows are kept on a stack, whose topmost living one becomes the
 * parent of whatever opens next. An action goes through run, which guards it against failures,
 * refreshes the enabled states and then settles the focus. The flag closing_ is shared by the
 * handlers and must be set before a window goes down, so that they stop asking, refreshing and
 * moving the focus.
 */
#include "platform/dialogs/qt_ui.h"

#include <clocale>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/mask.h"
#include "platform/dialogs/qt_browse_model.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_layout.h"
#include "platform/dialogs/qt_parts.h"
#include "platform/text/text.h"
#include "platform/text/typed.h"
#include "platform/xbase/table.h"

namespace dialogs {
namespace {

void need_application() {
    if (!QApplication::instance()) throw std::logic_error("the Qt Ui needs a QApplication");
    // Before the windows wait for the user, the records just locked or
    // appended get their idle bytes, so that other workstations' reads need
    // not wait for them (connected once per application).
    static QPointer<QCoreApplication> watched;
    // The pointer empties itself when the application is destroyed, so a new one made later is
    // connected in its turn, while further calls under the same one do nothing.
    if (watched != QCoreApplication::instance()) {
        watched = QCoreApplication::instance();
        if (auto* d = QAbstractEventDispatcher::instance(watched->thread()))
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, watched, [] { xbase::settle_idle_marks(); });
    }
}

}  // namespace

// ---- QtWindow ----

QtWindow::QtWindow(Dialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
    need_application();
    // The title is computed by the dialog and may fail; the guard lets the window be built all the
    // same.
    guarded([&] { setWindowTitle(qs(dialog_.title())); });
    if (dialog_.font) setFont(to_qfont(*dialog_.font));
    apply_colors(this, dialog_.fg, dialog_.bg);
    if (dialog_.pointer != Pointer::Default) setCursor(to_qt_cursor(dialog_.pointer));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    layout->addWidget(canvas_);
    build(dialog_, canvas_, "", nullptr);
    build_menus(*this, dialog_);
    // Texts can depend on which element has the focus, so they are evaluated again when it moves
    // within this window. Focus going to another window or to none changes nothing here.
    focus_watch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this || closing_) return;
        for (auto& u : text_updaters_) guarded(u);
    });
    // The order matters: sizes can be measured only once the elements are built, and the enabled
    // states must be settled before the first focus, since a disabled widget does not take it.
    fit_to_elements();
    refresh_enabled();
    if (QWidget* f = widget(dialog_.initial_focus)) f->setFocus();
}

QtWindow::~QtWindow() {
    // Left alone, the connection would last until the QObject base is destroyed. The child widgets
    // go before that and move the focus as they go, and the lambda would then use members that no
    // longer exist.
    disconnect(focus_watch_);
    // Widgets lose the focus while they are torn down; no field action may run
    // then, when the pages they belong to are already gone.
    for (auto& f : focus_filters_) delete f.data();
}

// Gives null for an empty or unknown id and for a widget that has since been deleted, so callers
// must test the result.
QWidget* QtWindow::widget(const std::string& id) const {
    if (id.empty()) return nullptr;
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second.data();
}

QObject* QtWindow::object_of(const Element* e) const {
    const auto it = element_objects_.find(e);
    return it == element_objects_.end() ? nullptr : it->second.data();
}

std::vector<const Element*> QtWindow::elements() const {
    std::vector<const Element*> out;
    for (const auto& [e, obj] : element_objects_) {
        if (obj) out.push_back(e);
    }
    // Hot keys are taken from the window's own dialog, not from pages read into its panels.
    for (const auto& e : dialog_.elements) {
        if (e.kind == Kind::HotKey) out.push_back(&e);
    }
    return out;
}

// An element whose parent is not found is placed in the fallback, so it still appears.
QWidget* QtWindow::container_of(const std::string& parent, QWidget* fallback) const {
    if (parent.empty()) return fallback;
    QWidget* w = widget(parent);
    return w ? w : fallback;
}

void QtWindow::fit_to_elements() {
    // The elements always fit: a frame smaller than they need grows.
    int w = 0, h = 0;
    // Only direct children count, because deeper ones have coordinates relative to their own
    // parent. QRect's right edge is x + width - 1, hence the added one: a child at 10 and 100 wide
    // ends at 110, and with the margin the canvas needs 118.
    for (QWidget* c : canvas_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w = std::max(w, c->geometry().right() + 1);
        h = std::max(h, c->geometry().bottom() + 1);
    }
    w += kMargin;
    h += kMargin;
    if (dialog_.whole_title) {
        // Room for the title in the desktop's font, bold as title bars draw
        // it, beside the frame's icon (a title bar's height) and its three
        // buttons (two heights each, as wide as the widest desktops draw them).
        QFont title_font = QApplication::font();
        title_font.setBold(true);
        const int title_bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        // One height for the icon and two for each of three buttons make seven: a title bar of 24
        // pixels adds 168, and the margins 16, to the width of the text.
        w = std::max(w, QFontMetrics(title_font).horizontalAdvance(windowTitle()) + 7 * title_bar + 2 * kMargin);
    }
    if (dialog_.frame) {
        const PixelRect f = to_pixels(*dialog_.frame, dialog_.grid);
        // The minimum goes on the canvas; adjustSize below then brings the window to it through
        // the layout.
        canvas_->setMinimumSize(std::max(f.width, w), std::max(f.height, h));
        // A frame at 0, 0 counts as having no place of its own, and the window's position is left
        // to Qt.
        if (f.x || f.y) move(f.x, f.y);
    } else {
        canvas_->setMinimumSize(w, h);
    }
    adjustSize();
    // Comes after the frame's own move, so a place on the owner wins over it.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && dialog_.on_owner) {
        const QRect o = owner->frameGeometry();
        // This window's frame is not there before it shows: as wide as the owner's.
        const int frame_width = width() + o.width() - owner->width();
        // For the right corner the outer right edges meet: an owner at 100, 800 wide and 808 with
        // its frame, and a window 400 wide give a frame width of 408 and x = 100 + 808 - 408 =
        // 500.
        const int x = dialog_.on_owner->corner == OwnerPlace::Corner::TopRight ? o.x() + o.width() - frame_width : o.x();
        // The distance down is a share of the owner's height: 0.5 of 600 pixels puts the window
        // 300 below the owner's top.
        move(x, o.y() + int(std::lround(o.height() * dialog_.on_owner->down)));
    }
}

void QtWindow::run(const Action& action, QWidget* raiser) {
    if (!action) return;
    // The action may delete the widget that raised it, for instance by reading another page into
    // its panel; the guarded pointer is then null and no focus is returned.
    QPointer<QWidget> back = raiser;
    focus_moved_ = false;
    // A count, not a flag, because an action can start another one before it ends. It is what
    // keeps the timer of read quiet in the meantime.
    ++acting_;
    // No failure may unwind through Qt's event loop.
    guarded([&] { action(*this); });
    --acting_;
    refresh_enabled();
    take_keys_back();
    // The focus goes back to the raiser unless the action placed it with focus() or closed the
    // window. This follows refresh_enabled, so the raiser's enabled state is already up to date.
    if (!focus_moved_ && back && !closing_) back->setFocus();
}

// Differs from run in leaving the focus where it is: the user has just moved it, and handing it
// back would hold them in the field.
void QtWindow::run_focus_action(const Action& action) {
    if (!action || closing_) return;
    ++acting_;
    guarded([&] { action(*this); });
    --acting_;
    refresh_enabled();
}

// Acts only for the innermost modal window, so an outer window cannot pull the activation away
// from a box or window above it.
void QtWindow::take_keys_back() {
    // Else no window is active, or an outer one that the modality starves.
    if (!closing_ && isVisible() && QApplication::activeModalWidget() == this && !isActiveWindow()) activateWindow();
}

void QtWindow::refresh_enabled() {
    for (auto& en : enablers_) guarded(en);
}

// Closes without asking may_close, since closing_ is set before done takes the window down.
void QtWindow::close() {
    closing_ = true;
    done(0);
}

// A check that fails before answering counts as consent, because may keeps its starting value; the
// window can then still be closed.
bool QtWindow::may_close() {
    bool may = true;
    if (dialog_.may_close) guarded([&] { may = dialog_.may_close(*this); });
    return may;
}

void QtWindow::closeEvent(QCloseEvent* event) {
    if (!closing_ && !may_close()) {
        event->ignore();
        return;
    }
    // Set before the base class runs: QDialog's closeEvent calls reject on a visible dialog, which
    // would otherwise ask a second time.
    closing_ = true;
    QDialog::closeEvent(event);
}

void QtWindow::reject() {
    // Esc, when no element of the window takes it.
    if (!closing_ && !may_close()) return;
    closing_ = true;
    QDialog::reject();
}

void QtWindow::refresh() {
    guarded([&] { setWindowTitle(qs(dialog_.title())); });
    // Each updater has its own guard, so one that fails does not keep the others from running.
    for (auto& u : updaters_) guarded(u);
    refresh_enabled();
}

// The flag tells run not to return the focus to the raiser. An unknown id leaves it unset, and the
// raiser gets the focus back.
void QtWindow::focus(const std::string& id) {
    if (QWidget* w = widget(id)) {
        w->setFocus();
        focus_moved_ = true;
    }
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* w = qobject_cast<QWidget*>(watched);
    // Finds the innermost known element under the pointer, so that texts depending on it can
    // follow. The search climbs from the widget itself on Enter and from its parent on Leave.
    if (w && (type == QEvent::Enter || type == QEvent::Leave)) {
        std::string now;
        // Left for the element around it (the pointer is still there), or for
        // none; Qt tells the outer elements themselves when it leaves them too.
        for (QWidget* x = type == QEvent::Enter ? w : w->parentWidget(); x && x != this; x = x->parentWidget()) {
            // Qt names some inner widgets itself, such as the viewport of a scroll area, so a name
            // counts only when it is in widgets_.
            const std::string name = ss(x->objectName());
            if (!name.empty() && widgets_.count(name)) {
                now = name;
                break;
            }
        }
        // Moving between the inner parts of one element yields the same name again and updates
        // nothing.
        if (now != hovered_) {
            hovered_ = now;
            if (!closing_) {
                for (auto& u : text_updaters_) guarded(u);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::string QtWindow::focused() const {
    // The focus may sit on an inner part of an element, such as the editor of a combo box, so the
    // search climbs to the nearest known name. The window's own focusWidget is used because it
    // still answers while another window is active.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        const std::string name = ss(w->objectName());
        if (!name.empty() && widgets_.count(name)) return name;
    }
    return {};
}

PixelSize QtWindow::size() const { return {width(), height()}; }

PixelSize QtWindow::element_size(const std::string& id) const {
    QWidget* w = widget(id);
    return w ? PixelSize{w->width(), w->height()} : PixelSize{};
}

bool QtWindow::shown(const std::string& id) const {
    QWidget* w = widget(id);
    // Asks whether the element would be seen if the window were, so the answer also holds before
    // the window is shown. The cast is needed because Qt takes a pointer to non-const.
    return w && w->isVisibleTo(const_cast<QtWindow*>(this));
}

// Puts a page into a panel in place of the one read there before. What a page creates is noted
// under its panel's id, so the next call knows what to remove; other panels keep their pages.
void QtWindow::read_into(const std::string& panel_id, const Dialog& page) {
    QWidget* panel = widget(panel_id);
    if (!panel) throw std::logic_error("no panel \"" + panel_id + "\" in window \"" + dialog_.title() + "\"");
    // The latest page replaces the one built there before.
    for (auto& obj : page_objects_[panel_id]) {
        if (!obj) continue;
        if (auto* w = qobject_cast<QWidget*>(obj.data())) w->hide();
        // Forgets the elements whose object is the old one or lies beneath it. Deletion comes
        // later, so elements() would otherwise go on listing them until then.
        std::erase_if(element_objects_, [&](const auto& eo) {
            for (QObject* o = eo.second.data(); o; o = o->parent()) {
                if (o == obj.data()) return true;
            }
            return false;
        });
        // Deferred because the call may come from an action of a widget on this very page, whose
        // code is still running. Until then the page is only hidden.
        obj->deleteLater();
    }
    page_objects_[panel_id].clear();
    // The window keeps its own copy, since element_objects_ is keyed by the address of elements
    // and the caller's page may be gone after the call. Holding it by pointer keeps that address
    // fixed as pages_ grows.
    pages_.push_back(std::make_unique<Dialog>(page));
    Dialog& copy = *pages_.back();
    std::vector<QPointer<QObject>>& created = page_objects_[panel_id];
    build(copy, panel, panel_id, &created);
    for (auto& obj : created) {
        auto* w = qobject_cast<QWidget*>(obj.data());
        if (w && w->parentWidget() == panel) {
            // The page covers the panel: the panel's own caption does not show through.
            w->setAutoFillBackground(true);
            // A widget added to a parent that is already visible stays hidden until it is shown;
            // its own children appear with it.
            w->show();
        }
    }
    refresh_enabled();
    if (copy.on_open) guarded([&] { copy.on_open(*this); });
}

// Qt's start sets the C library's locale from the environment; a Serbian
// desktop's decimal comma would then change how the tables' numbers and the
// number texts are read and written.
QtUi::QtUi() { std::setlocale(LC_NUMERIC, "C"); }

void QtWindow::expand_all(const std::string& tree_id) {
    if (auto* t = qobject_cast<QTreeWidget*>(widget(tree_id))) {
        // With updates off the tree is painted once at the end and not for the nodes as they open.
        t->setUpdatesEnabled(false);
        t->expandAll();
        t->setUpdatesEnabled(true);
    }
}

void QtWindow::set_full_screen(bool on) {
    if (on) {
        showMaximized();
    } else {
        showNormal();
    }
}

// Windows put into Qt's real full-screen state count too, although set_full_screen only maximizes
// and so keeps the title bar.
bool QtWindow::full_screen() const { return isMaximized() || isFullScreen(); }

// ---- QtUi ----

QWidget* QtUi::top_window() const {
    // The latest window still alive becomes the parent. With none open, the active window of the
    // application serves, which may be null.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (*it) return it->data();
    }
    return QApplication::activeWindow();
}

void QtUi::read(Dialog& dialog) {
    need_application();
    // The parent is looked up before this window joins the stack, so it is the one opened before.
    // The window lives in this call until exec returns, and the lambdas below are bound to it, so
    // they do not run after it is gone.
    QtWindow w(dialog, top_window());
    open_.push_back(&w);
    if (dialog.on_open) {
        // The zero timer holds on_open back until exec's event loop runs, so a box it opens comes
        // up over a window that is already shown.
        QTimer::singleShot(0, &w, [&w, &dialog] {
            guarded([&] { dialog.on_open(w); });
            w.take_keys_back();
        });
    }
    // An interval of zero would make Qt fire the timer continuously, so it starts none.
    if (dialog.timer.action && dialog.timer.interval.count() > 0) {
        auto* timer = new QTimer(&w);
        timer->setInterval(int(dialog.timer.interval.count()));
        QObject::connect(timer, &QTimer::timeout, &w, [&w, &dialog] {
            // Only while the window itself waits for the user: not inside one
            // of its actions, nor under a box or another window.
            if (w.acting() || QApplication::activeModalWidget() != &w) return;
            guarded([&] { dialog.timer.action(w); });
            w.take_keys_back();
        });
        timer->start();
    }
    w.exec();
    // Removed by address and not simply popped, and entries whose window has gone are cleared
    // along with it.
    std::erase_if(open_, [&](const QPointer<QtWindow>& p) { return !p || p.data() == &w; });
}

namespace {

QMessageBox::Icon icon_of(BoxKind k) {
    switch (k) {
        case BoxKind::Error: return QMessageBox::Critical;
        case BoxKind::Stop: return QMessageBox::Critical;  // the stop icon
        case BoxKind::Question: return QMessageBox::Question;
        case BoxKind::ReadOnly: return QMessageBox::NoIcon;
        default: return QMessageBox::Information;
    }
}

QString box_text(const Box& box) {
    QStringList lines;
    for (const auto& l : box.lines) lines << qs(l);
    return lines.join(QLatin1Char('\n'));
}

void prepare(QMessageBox& mb, const Box& box) {
    mb.setIcon(icon_of(box.kind));
    mb.setWindowTitle(qs(box.title));
    mb.setText(box_text(box));
    // Keeps Qt from guessing the format, so a text that looks like HTML is shown as written.
    mb.setTextFormat(Qt::PlainText);
    if (box.font) {
        // The text label of the box takes the caller's font.
        for (QLabel* l : mb.findChildren<QLabel*>()) l->setFont(to_qfont(*box.font));
    }
}

}  // namespace

void QtUi::message(const Box& box) {
    need_application();
    QMessageBox mb(top_window());
    prepare(mb, box);
    mb.setStandardButtons(QMessageBox::Ok);
    name_standard_buttons(mb);
    // Comes last, when the text, font and buttons that determine the box's size are in place.
    fit_box_to_title(mb);
    mb.exec();
}

bool QtUi::ask_yes_no(const Box& box) {
    need_application();
    QMessageBox mb(top_window());
    prepare(mb, box);
    mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Enter on a question about a deletion means No, on others Yes; Esc means No in both cases.
    mb.setDefaultButton(box.deletion ? QMessageBox::No : QMessageBox::Yes);
    mb.setEscapeButton(QMessageBox::No);
    name_standard_buttons(mb);
    fit_box_to_title(mb);
    return mb.exec() == QMessageBox::Yes;
}

// The answer is the button's position counted from 1; 0 stands for leaving without a choice.
int QtUi::ask_choice(const Box& box, const std::vector<std::string>& buttons) {
    need_application();
    QMessageBox mb(top_window());
    prepare(mb, box);
    std::vector<QAbstractButton*> added;
    for (const auto& b : buttons) added.push_back(mb.addButton(qs(text::trim(b)), QMessageBox::AcceptRole));
    // An empty list still needs a button to close the box; pressing this OK answers 1.
    if (added.empty()) added.push_back(mb.addButton(QMessageBox::Ok));
    mb.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
    // Esc leaves the box without a choice (none of its buttons is pressed).
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &mb);
    QObject::connect(esc, &QShortcut::activated, &mb, [&mb] { mb.done(0); });
    name_standard_buttons(mb);
    fit_box_to_title(mb);
    mb.exec();
    for (std::size_t i = 0; i < added.size(); ++i) {
        // For buttons added by text the value exec returns is not a position, so the pressed
        // button itself is looked up.
        if (mb.clickedButton() == added[i]) return int(i) + 1;
    }
    return 0;
}

int QtUi::ask_menu(const Box& box, const std::vector<std::string>& entries, int default_entry) {
    need_application();
    QWidget* anchor = QApplication::focusWidget();
    if (!anchor) anchor = top_window();
    QMenu menu(anchor);
    menu.setObjectName(QStringLiteral("menu"));
    menu.setTitle(qs(box.title));
    if (box.font) menu.setFont(to_qfont(*box.font));
    // Separators are not counted, neither in the answer nor in default_entry: with "Open", an
    // empty entry and "Print", the last is 2.
    std::vector<QAction*> named;
    for (const auto& e : entries) {
        if (e.empty()) {
            menu.addSeparator();
        } else {
            named.push_back(menu.addAction(button_text(e)));
        }
    }
    // A default outside the range, such as 0, proposes nothing.
    QAction* proposed = default_entry >= 1 && default_entry <= int(named.size()) ? named[std::size_t(default_entry - 1)] : nullptr;
    if (proposed) menu.setDefaultAction(proposed);
    // At the lower-left corner of the element that asked, kept on the screen.
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(1, anchor->height() + 1)) : QCursor::pos();
    if (proposed) menu.setActiveAction(proposed);
    QAction* chosen = menu.exec(at);
    // A menu dismissed without a choice returns null, which matches no entry, so the answer is 0.
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (named[i] == chosen) return int(i) + 1;
    }
    return 0;
}

std::optional<std::string> QtUi::ask_text(const Prompt& prompt) {
    need_application();
    QDialog d(top_window());
    d.setWindowTitle(qs(prompt.title));
    auto* lay = new QVBoxLayout(&d);
    if (!prompt.label.empty()) {
        QString label = qs(prompt.label);
        label.replace(QLatin1Char('|'), QLatin1Char('\n')).replace(QLatin1Char(';'), QLatin1Char('\n'));
        lay->addWidget(new QLabel(label, &d));
    }
    auto* le = new QLineEdit(&d);
    le->setObjectName(QStringLiteral("entry"));
    // Without a width of its own the prompt takes the length of its initial text, and the mask
    // then settles how many characters may be typed.
    const int width = prompt.width > 0 ? prompt.width : int(text::length(prompt.initial));
    const int len = mask_length(prompt.mask, width);
    if (len > 0) le->setMaxLength(len);
    // A masked field starts empty, so its answer is made from what the user types and not from the
    // initial text.
    if (prompt.masked) {
        le->setEchoMode(QLineEdit::Password);
    } else {
        le->setText(qs(prompt.initial));
    }
    const QFont mono = prompt.font ? to_qfont(*prompt.font) : QFont(QStringLiteral("DejaVu Sans Mono"));
    le->setFont(mono);
    // Room for ten digits at the least: a length of 4 with digits 9 pixels wide gives 9 * 10 + 16
    // = 106.
    le->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QLatin1Char('0')) * std::max(len, 10) + 16);
    lay->addWidget(le);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    name_standard_buttons(*bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(bb);
    fit_to_title(d);
    le->setFocus();
    // Cancelling gives no value, which callers can tell from an empty text confirmed with OK.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return apply_mask(prompt.mask, width, ss(le->text()));
}

std::optional<Period> QtUi::ask_period(const std::string& title, const Period& proposal) {
    need_application();
    QDialog d(top_window());
    d.setWindowTitle(qs(title));
    auto* form = new QFormLayout(&d);
    auto make = [&](Date v) {
        auto* de = new DateLine(&d);
        // A bound without a valid date is proposed as today.
        de->show_date(v.ok() ? v : from_qdate(QDate::currentDate()));
        return de;
    };
    auto* from = make(proposal.first);
    auto* to = make(proposal.last);
    from->setObjectName(QStringLiteral("first"));
    to->setObjectName(QStringLiteral("last"));
    for (DateLine* de : {from, to}) {
        de->setMinimumWidth(date_width(*de));
        de->installEventFilter(new SelectOnEntry(de));
    }
    const bool en = language() == Language::English;
    form->addRow(en ? QStringLiteral("From date:") : QStringLiteral("Od datuma:"), from);
    form->addRow(en ? QStringLiteral("To date:") : QStringLiteral("Do datuma:"), to);
    // A date typed that does not exist is refused where it was typed and keeps
    // the focus; so is one still there on OK.
    auto just_refused = std::make_shared<bool>(false);
    // Shows the refusal and returns true when the typed date cannot stand. The shared flag stays
    // set until the zero timer runs, so an OK arriving in between, whose click took the focus from
    // the field, does not bring up a second box.
    auto refused = [just_refused](DateLine* de) {
        // An empty bound is no period either.
        const DateReading reading = read_date_entry(de->typed(), false);
        if (!reading.refusal) return false;
        *just_refused = true;
        guarded([&] { ui().message(*reading.refusal); });
        QPointer<DateLine> back = de;
        // The focus is still on its way out when the filter calls this, so putting it back must
        // wait until that change is finished.
        QTimer::singleShot(0, de, [back, just_refused] {
            *just_refused = false;
            if (!back) return;
            back->setFocus();
            back->selectAll();
        });
        return true;
    };
    for (DateLine* de : {from, to}) {
        de->installEventFilter(new FocusOutFilter(de, [de, refused] { refused(de); }));
    }
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    name_standard_buttons(*bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, [&d, from, to, refused, just_refused] {
        // The test stops at the first date refused, so one click on OK brings up one box at most,
        // for the earlier field.
        if (*just_refused || refused(from) || refused(to)) return;
        d.accept();
    });
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(bb);
    fit_to_title(d);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return Period{read_date_entry(from->typed()).date, read_date_entry(to->typed()).date};
}

void QtUi::show_text(const TextView& view) {
    need_application();
    QDialog d(top_window());
    d.setWindowTitle(qs(view.subtitle.empty() ? view.title : view.title + " - " + view.subtitle));
    auto* lay = new QVBoxLayout(&d);
    auto* te = new QPlainTextEdit(&d);
    te->setObjectName(QStringLiteral("text"));
    te->setReadOnly(true);
    // Long lines scroll sideways, so text laid out in columns stays aligned.
    te->setLineWrapMode(QPlainTextEdit::NoWrap);
    te->setFont(to_qfont(view.font ? *view.font : font("10.Consolas")));
    te->setPlainText(static_text(view.text));
    lay->addWidget(te);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    name_standard_buttons(*bb);
    // A Close button has the reject role, so pressing it arrives as rejected.
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(bb);
    const QFontMetrics fm(te->font());
    d.resize(fm.horizontalAdvance(QLatin1Char('0')) * 96 + 40, fm.lineSpacing() * 32 + 60);
    d.exec();
}

void QtUi::wait_open(const std::string& t) {
    need_application();
    // A further call while the window is open only changes its text and size.
    if (!wait_) {
        wait_ = new QDialog(top_window(), Qt::Dialog | Qt::FramelessWindowHint);
        auto* lay = new QVBoxLayout(wait_);
        auto* l = new QLabel(wait_);
        l->setObjectName(QStringLiteral("text"));
        l->setMargin(16);
        lay->addWidget(l);
    }
    wait_->findChild<QLabel*>(QStringLiteral("text"))->setText(qs(t.empty() ? "Sačekajte..." : t));
    wait_->adjustSize();
    wait_->show();
    // The caller goes on working without returning to the event loop, so the window has to be
    // painted now.
    QApplication::processEvents();
}

void QtUi::wait_close() {
    // Deleting empties the pointer, so closing twice does nothing and the next wait_open builds a
    // new window.
    if (wait_) delete wait_.data();
}

void QtUi::progress_open(const std::string& title, int total) {
    need_application();
    // There is one progress window at a time; an earlier one still open is removed first.
    progress_close();
    auto* d = new QDialog(top_window());
    d->setWindowTitle(qs(title));
    auto* lay = new QVBoxLayout(d);
    auto* l = new QLabel(d);
    l->setObjectName(QStringLiteral("text"));
    lay->addWidget(l);
    auto* bar = new QProgressBar(d);
    bar->setObjectName(QStringLiteral("bar"));
    // Qt takes a range of 0 to 0 for a busy indicator without an end, so a total of 0 becomes 1.
    bar->setRange(0, std::max(total, 1));
    bar->setValue(0);
    bar->setMinimumWidth(320);
    lay->addWidget(bar);
    progress_ = d;
    progress_value_ = 0;
    d->show();
    QApplication::processEvents();
}

void QtUi::progress_step(const std::string& t) {
    if (!progress_) return;
    auto* bar = progress_->findChild<QProgressBar*>(QStringLiteral("bar"));
    ++progress_value_;
    // Steps beyond the total leave the bar full: the twelfth step of ten still shows 10.
    bar->setValue(std::min(progress_value_, bar->maximum()));
    if (!t.empty()) progress_->findChild<QLabel*>(QStringLiteral("text"))->setText(qs(t));
    QApplication::processEvents();
}

void QtUi::progress_close() {
    if (progress_) delete progress_.data();
}

namespace {

// Swallows key events while the pending events are delivered.
class KeyEater : public QObject {
public:
    // Installed on the application, it sees events before the widgets do. The shortcut events are
    // included because a key that belongs to a shortcut can trigger it without arriving as a
    // KeyPress.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut: return true;
            default: return false;
        }
    }
};

}  // namespace

void QtUi::drop_typeahead() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;  // no windows, no keys
    KeyEater eater;
    app->installEventFilter(&eater);
    // Delivers what is pending while the filter is in place: keys typed ahead are lost, while
    // paint and mouse events take their normal course. Sockets with waiting data are left for
    // later.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    app->removeEventFilter(&eater);
}

// The desktop's bell: pitch and length are not under the program's control.
void QtUi::beep(int, int) { QApplication::beep(); }

PixelSize QtUi::desktop_size() const {
    need_application();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Measures the whole primary screen, including the parts that taskbars cover.
    return {screen->size().width(), screen->size().height()};
}

void QtUi::set_windows_enabled(bool enabled) {
    for (auto& w : open_) {
        if (w) w->setEnabled(enabled);
    }
    // Lets the changed state show at once, even when the caller carries on with long work.
    if (QApplication::instance()) QApplication::processEvents();
}

Ui& qt_ui() {
    // Made on the first call, which is also when the numeric locale is set. That call must come
    // after the application is created, because Qt's start would set the locale again.
    static QtUi u;
    return u;
}

}  // namespace dialogs
