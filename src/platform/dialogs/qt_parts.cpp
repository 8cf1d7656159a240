/*
 * Supplies the small pieces that fields and buttons are put together from: event filters that
 * react to focus, keys and clicks, a masked date line with a pop-up calendar, and helpers that
 * turn pictures and colours into Qt objects. A filter sees the events of the widget it is
 * installed on before the widget does; returning true withholds the event, returning false lets it
 * through. Work that depends on where a click put the cursor is queued with a zero timer, so that
 * it runs after the widget has handled the press.
 */
#include "platform/dialogs/qt_parts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/mask.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/text/typed.h"

namespace dialogs {

// The shared flag carries the outcome from one call to the next: a caption that fails on three
// refreshes in a row is reported on the first and comes back blank on all three. A successful read
// clears the flag, so a later failure is reported again. Without a flag each failure is reported.
std::string caption_of(const Element& e, const std::shared_ptr<bool>& reported) {
    try {
        std::string c = e.caption();
        if (reported) *reported = false;
        return c;
    } catch (...) {
        if (reported && *reported) return {};
        // Set ahead of the report, so that a caption read again while the report is still running
        // already returns blank.
        if (reported) *reported = true;
        report_failure(failure_of(std::current_exception()));
        return {};
    }
}

FocusOutFilter::FocusOutFilter(QObject* parent, std::function<bool()> on_focus_out)
    : QObject(parent), on_focus_out_(std::move(on_focus_out)) {}

// Wraps a callback that gives no answer in one that answers false, so the focus event still
// reaches the widget.
FocusOutFilter::FocusOutFilter(QObject* parent, std::function<void()> on_focus_out)
    : FocusOutFilter(parent, std::function<bool()>([f = std::move(on_focus_out)] {
                         f();
                         return false;
                     })) {}

bool FocusOutFilter::eventFilter(QObject* watched, QEvent* event) {
    // While the callback runs, a further FocusOut goes straight to the widget instead of starting
    // the callback again.
    if (event->type() == QEvent::FocusOut && on_focus_out_ && !running_) {
        // A box or menu opening over the window is not leaving the field.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
            running_ = true;
            const bool keep = on_focus_out_();
            running_ = false;
            // A line edit kept from the event does none of its own work on leaving, such as
            // emitting editingFinished.
            if (keep) return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FocusActions::eventFilter(QObject* watched, QEvent* event) {
    // The flag stays set while a box or menu has the focus, so the FocusIn that follows its
    // closing does not call gained_ again. The two callbacks therefore alternate, beginning with
    // gained_.
    if (event->type() == QEvent::FocusIn && !inside_) {
        inside_ = true;
        gained_();
    } else if (event->type() == QEvent::FocusOut && inside_) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
            inside_ = false;
            lost_();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool SelectOnEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        const bool first = !entered_;
        entered_ = true;
        const bool clicked_in = why == Qt::MouseFocusReason && select_on_click_;
        // Tab or a call from the program selects. Activation of the window selects only on the
        // field's first focus, which is the window opening; a later return from another window
        // leaves the cursor alone.
        if (clicked_in || (why != Qt::MouseFocusReason && why != Qt::PopupFocusReason &&
                           (why != Qt::ActiveWindowFocusReason || first))) {
            // After the press has placed the cursor.
            QPointer<QLineEdit> le = qobject_cast<QLineEdit*>(watched);
            // The focus may have moved on or the field may be gone when the timer fires, hence
            // both checks. A watched widget that is no line edit gives a null pointer, and nothing
            // is selected.
            QTimer::singleShot(0, watched, [le] {
                if (le && le->hasFocus()) le->selectAll();
            });
        }
    }
    return false;
}

bool RoomToType::eventFilter(QObject* watched, QEvent* event) {
    auto* le = qobject_cast<QLineEdit*>(watched);
    if (!le || le->isReadOnly()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        QPointer<QLineEdit> lp = le;
        // After the press has placed the cursor.
        QTimer::singleShot(0, le, [lp] {
            // A selection is left alone because typing replaces it, and a text shorter than
            // maxLength still has room for a key.
            if (!lp || !lp->hasFocus() || lp->hasSelectedText() || lp->text().size() < lp->maxLength()) return;
            QString t = lp->text();
            while (t.endsWith(QLatin1Char(' '))) t.chop(1);
            if (t.size() == lp->text().size()) return;
            // setText moves the cursor to the end, so its position is taken first and capped at
            // the new length. With "ABC" padded to ten characters, a click at 8 leaves the cursor
            // at 3 and a click at 1 leaves it at 1.
            const int at = std::min(lp->cursorPosition(), int(t.size()));
            lp->setText(t);
            lp->setCursorPosition(at);
        });
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys that insert no character, such as arrows and Backspace, and combinations with Ctrl
        // or Alt go on untouched.
        if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (!le->hasSelectedText() && le->text().size() >= le->maxLength() &&
            le->cursorPosition() < le->text().size()) {
            // The line edit then replaces the selected character when it handles the same key, so
            // the length stays at maxLength. At the end of the text there is nothing to overwrite.
            le->setSelection(le->cursorPosition(), 1);
        }
    }
    return false;
}

DateLine::DateLine(QWidget* parent) : QLineEdit(parent) {
    // A 9 takes a digit but does not demand one, so a half typed date can stay in the field; the
    // blank after the semicolon fills the open positions.
    setInputMask(QStringLiteral("99.99.9999; "));
    QAction* pick = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("calendar"));
    connect(pick, &QAction::triggered, this, [this] { open_calendar(); });
}

void DateLine::show_date(Date d) {
    // Keeps slots connected to the field from taking a date set by the program for a change by the
    // user.
    const QSignalBlocker block(this);
    setText(d.ok() ? qs(typed_date(d)) : QString());
    setCursorPosition(0);
}

std::string DateLine::typed() const { return ss(displayText()); }

void DateLine::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (isReadOnly() || hasSelectedText()) return;
    const QString shown = displayText();
    // Steps back over blanks and points to just behind the last digit. With "12.0" typed, end is
    // 4, so a click at 8 lands on 4; with no digit at all it is 0.
    int end = int(shown.size());
    while (end > 0 && !shown.at(end - 1).isDigit()) --end;
    if (cursorPosition() > end) setCursorPosition(end);
}

void DateLine::open_calendar() {
    if (isReadOnly()) return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("calendar_popup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    popup->setWindowTitle(qs(popup_title_));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    if (!popup_title_.empty()) {
        auto* title = new QLabel(qs(popup_title_), popup);
        title->setObjectName(QStringLiteral("calendar_title"));
        title->setAlignment(Qt::AlignCenter);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
    }
    auto* calendar = new QCalendarWidget(popup);
    layout->addWidget(calendar);
    // A text that is no existing date leaves the calendar on its own default, today.
    if (const std::optional<Date> d = text::read_date(typed()); d && d->ok()) calendar->setSelectedDate(to_qdate(*d));
    QPointer<DateLine> self = this;
    connect(calendar, &QCalendarWidget::clicked, this, [self, popup](const QDate& q) {
        if (self) self->setText(q.toString(QStringLiteral("dd.MM.yyyy")));
        popup->close();
        // SelectOnEntry passes over the pop-up reason, so the picked date is not selected.
        if (self) self->setFocus(Qt::PopupFocusReason);
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    // With this reason the focus filters do not take the opening of the calendar for leaving the
    // field.
    calendar->setFocus(Qt::PopupFocusReason);
}

bool EnterMovesOn::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric pad carries the keypad modifier, so that one is allowed; Enter with
    // Shift, Ctrl or Alt stays with the widget.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    move_on_();
    return true;
}

bool BrowseKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A typed character does not search the rows: the highlight moves only
    // where the user moves it (an action on the current record follows it).
    const Qt::KeyboardModifiers typed = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Capitals and keypad digits carry the two modifiers taken out above, so they count as plain
    // typing, and so does the space bar. Characters with Ctrl or Alt go on, which keeps shortcuts
    // working.
    if (typed == Qt::NoModifier && !key->text().isEmpty() && key->text().at(0).isPrint()) return true;
    if (key->modifiers() != Qt::NoModifier || (key->key() != Qt::Key_Home && key->key() != Qt::Key_End)) return false;
    auto* view = qobject_cast<QTableView*>(watched);
    if (!view || !view->model() || view->model()->rowCount() == 0) return false;
    const int row = key->key() == Qt::Key_Home ? 0 : view->model()->rowCount() - 1;
    // The column stays as it was; with no current cell it is -1 and is raised to 0.
    const QModelIndex to = view->model()->index(row, std::max(0, view->currentIndex().column()));
    view->setCurrentIndex(to);
    view->scrollTo(to);
    return true;
}

namespace {

QIcon stock_icon(StockPicture p) {
    QStyle* st = QApplication::style();
    switch (p) {
        case StockPicture::Ok: return st->standardIcon(QStyle::SP_DialogOkButton);
        case StockPicture::Cancel: return st->standardIcon(QStyle::SP_DialogCancelButton);
        case StockPicture::Help: return st->standardIcon(QStyle::SP_DialogHelpButton);
        case StockPicture::Info: return st->standardIcon(QStyle::SP_MessageBoxInformation);
        case StockPicture::Warning: return st->standardIcon(QStyle::SP_MessageBoxWarning);
        case StockPicture::Error: return st->standardIcon(QStyle::SP_MessageBoxCritical);
        case StockPicture::Question: return st->standardIcon(QStyle::SP_MessageBoxQuestion);
        case StockPicture::None: break;
    }
    return {};
}

}  // namespace

// The picture's own bytes come first, then the registered resource, and the stock picture only
// when neither gives any bytes. Bytes that Qt cannot read give a null pixmap, not the stock
// picture.
QPixmap picture_pixmap(const Picture& p, QSize size) {
    QPixmap pm;
    std::string bytes = p.bytes;
    if (bytes.empty() && p.resource) bytes = registered_picture(p.resource);
    if (!bytes.empty()) {
        pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()));
    } else if (p.stock != StockPicture::None) {
        pm = stock_icon(p.stock).pixmap(size.isValid() && !size.isEmpty() ? size : QSize(16, 16));
    }
    if (!pm.isNull() && size.isValid() && !size.isEmpty() && pm.size() != size) {
        // The proportions are kept, so one side may come out shorter than asked: 64 by 32 put into
        // 32 by 32 becomes 32 by 16.
        pm = pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return pm;
}

QIcon picture_icon(const Picture& p) {
    if (p.empty()) return {};
    // Returned as Qt's own icon, which can supply several sizes; going through picture_pixmap
    // would fix it at 16 by 16.
    if (p.stock != StockPicture::None && p.bytes.empty() && !p.resource) return stock_icon(p.stock);
    const QPixmap pm = picture_pixmap(p, {});
    return pm.isNull() ? QIcon() : QIcon(pm);
}

// A background set by a style sheet replaces the platform's own drawing of the button, so the
// frame and the pressed, focused and disabled looks are derived from the background colour.
// darker(150) divides the brightness by 1.5, so 150 becomes 100. With a text colour alone none of
// this is needed.
QString button_style(const std::optional<Color>& fg, const std::optional<Color>& bg) {
    if (!fg && !bg) return {};
    QString s = QStringLiteral("QPushButton {");
    if (bg) {
        const QColor c = to_qcolor(*bg);
        s += QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 3px; padding: 2px;")
                 .arg(c.name(), c.darker(150).name());
    }
    if (fg) s += QStringLiteral("color: %1;").arg(to_qcolor(*fg).name());
    s += QStringLiteral("}");
    if (bg) {
        const QColor c = to_qcolor(*bg);
        s += QStringLiteral(" QPushButton:pressed { background-color: %1; }").arg(c.darker(130).name());
        s += QStringLiteral(" QPushButton:focus { border: 2px solid %1; }").arg(c.lighter(170).name());
        s += QStringLiteral(" QPushButton:disabled { color: %1; }").arg(c.lighter(160).name());
    }
    return s;
}

void apply_colors(QWidget* w, const std::optional<Color>& fg, const std::optional<Color>& bg) {
    if (!fg && !bg) return;
    QPalette pal = w->palette();
    // Labels, entry fields and buttons draw their text with different palette roles, so the colour
    // goes into all three.
    if (fg) {
        pal.setColor(QPalette::WindowText, to_qcolor(*fg));
        pal.setColor(QPalette::Text, to_qcolor(*fg));
        pal.setColor(QPalette::ButtonText, to_qcolor(*fg));
    }
    if (bg) {
        pal.setColor(QPalette::Window, to_qcolor(*bg));
        pal.setColor(QPalette::Base, to_qcolor(*bg));
        // Without this a child widget does not paint its Window colour, and its parent shows
        // through.
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

}  // namespace dialogs
