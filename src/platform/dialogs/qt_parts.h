#pragma once
// Pieces the Qt Ui's window builders share: focus watchers and key filters of
// the fields, the date line, pictures and colours. Qt only; inside the pack.
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace dialogs {

constexpr int kMargin = 8;  // free pixels right and below the elements

// A caption evaluated as the window is built or refreshed; a failing one shows
// blank and is reported, once until it reads again when `reported` is kept.
std::string caption_of(const Element& e, const std::shared_ptr<bool>& reported = nullptr);

// Calls back when the watched widget loses the input focus; a callback that
// answers true keeps the event from the widget (a refused date stays as typed).
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject* parent, std::function<bool()> on_focus_out);
    FocusOutFilter(QObject* parent, std::function<void()> on_focus_out);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> on_focus_out_;  // what leaving the widget runs
    bool running_ = false;                // the callback is running (it may move the focus)
};

// An element's focus actions: gained when the focus comes into the widget,
// lost when it goes elsewhere in the program. A box or menu opening over the
// window, and the focus coming back when it closes, are neither.
class FocusActions : public QObject {
public:
    FocusActions(QObject* parent, std::function<void()> gained, std::function<void()> lost)
        : QObject(parent), gained_(std::move(gained)), lost_(std::move(lost)) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> gained_, lost_;
    bool inside_ = false;  // the widget holds the focus (a box over it included)
};

// A field entered by the keyboard or by the program, or holding the focus as
// its window opens, has its whole text selected, so that what is typed
// replaces it (a full field would refuse every key otherwise); a click places
// the cursor as usual, and so does coming back from another window. A number
// field entered by a click is selected too: a digit typed where the click
// fell would make another number ("0.00" and 5 giving "50.00").
class SelectOnEntry : public QObject {
public:
    explicit SelectOnEntry(QObject* parent, bool select_on_click = false)
        : QObject(parent), select_on_click_(select_on_click) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool select_on_click_;  // a click entering the field selects it as well
    bool entered_ = false;  // the field has had the focus before
};

// A full field padded with blanks (a character field shows its whole width)
// would take no key: a click into it drops the padding, so the cursor lands
// at most after the text, and a key typed into a field that is still full
// overwrites the character at the cursor.
class RoomToType : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A date field: the date typed as dd.mm.yyyy into a masked line, kept as
// typed (a day the month does not have is refused when the field is left,
// never moved to another day), or picked from the calendar its button opens.
// A click past what is typed puts the cursor right after it, so a blank date
// takes its digits from the first position.
class DateLine : public QLineEdit {
public:
    explicit DateLine(QWidget* parent);
    void show_date(Date d);
    // The title the calendar pop-up shows above its month (none when empty).
    void set_popup_title(const std::string& title) { popup_title_ = title; }
    // What the field holds, blanks included ("  .  .    " when empty).
    std::string typed() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void open_calendar();
    std::string popup_title_;
};

// Enter in a field moves on to the next one, as Tab does.
class EnterMovesOn : public QObject {
public:
    EnterMovesOn(QObject* parent, std::function<void()> move_on) : QObject(parent), move_on_(std::move(move_on)) {}
    bool eventFilter(QObject*, QEvent* event) override;

private:
    std::function<void()> move_on_;  // moves the focus to the next field
};

// Home and End of a browse go to its first and last row (a row is one record;
// the table view would move along the row's columns), and a typed character
// does not move the highlight.
class BrowseKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

QPixmap picture_pixmap(const Picture& p, QSize size);
QIcon picture_icon(const Picture& p);
// The style sheet of a push button in those colours (empty for neither).
QString button_style(const std::optional<Color>& fg, const std::optional<Color>& bg);
void apply_colors(QWidget* w, const std::optional<Color>& fg, const std::optional<Color>& bg);

}  // namespace dialogs
