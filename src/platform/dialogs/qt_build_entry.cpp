// Entry fields and date fields: typing only edits them; leaving one runs the
// entry protocol (entry_protocol.h) as on every Ui.
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

#include "platform/dialogs/entry_protocol.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/mask.h"
#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_layout.h"
#include "platform/dialogs/qt_parts.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {
namespace {

// Back in the field, its text selected: what is typed replaces it, as on
// entering the field.
void back_into(QLineEdit* field) {
    QPointer<QLineEdit> fp = field;
    QTimer::singleShot(0, field, [fp] {
        if (!fp) return;
        fp->setFocus();
        fp->selectAll();
    });
}

// The Qt side of the protocol for one field.
class QtFieldHost : public FieldHost {
public:
    QtFieldHost(QtWindow& window, std::function<void()> show) : window_(window), show_(std::move(show)) {}
    void tell(const Box& why) override {
        guarded([&] { ui().message(why); });
    }
    void act(const Element& e) override { BuildSite::run(window_, e.action, nullptr); }
    void show_again(const Element&) override { guarded(show_); }

private:
    QtWindow& window_;
    std::function<void()> show_;  // the field's own display of its value
};

QWidget* make_entry(BuildSite& site) {
    const Element& e = site.element;
    const Element* ep = &e;
    QtWindow* win = &site.window;
    auto* le = new QLineEdit(site.host);
    const int len = mask_length(e.mask, e.width_chars);
    if (len > 0) le->setMaxLength(len);
    le->setReadOnly(e.read_only);
    if (entry_right_aligned(e)) le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A protected field can be clicked (to copy its text); Tab passes it by.
    if (e.read_only) le->setFocusPolicy(Qt::ClickFocus);
    if (site.place.height <= 0) site.place.height = site.grid().row_px;
    QPointer<QLineEdit> lp = le;
    auto show_value = [lp, ep] {
        if (lp && ep->get_text) {
            lp->setText(entry_text(*ep, ep->get_text()));
            lp->setCursorPosition(0);  // the start of a long text
        }
    };
    site.on_refresh(show_value);
    // Typing only edits the field; its variable takes the value when the
    // field is left, as on every Ui.
    QObject::connect(le, &QLineEdit::textEdited, win, [lp, ep](const QString& t) {
        if (!lp) return;
        const std::string kept = typed_into(*ep, ss(t));
        if (qs(kept) != t) {
            const int cur = lp->cursorPosition();
            lp->setText(qs(kept));
            lp->setCursorPosition(std::min(cur, int(lp->text().size())));
        }
    });
    // The protocol runs whenever the field is left, changed or not (Qt's
    // editingFinished skips an unchanged text). The focus goes where the
    // user moved it, or back into a field that refused its text.
    auto finish = [win, lp, ep, show_value] {
        if (!lp || BuildSite::closing(*win)) return;
        QtFieldHost host(*win, show_value);
        if (refused(leave_entry(*ep, ss(lp->text()), host))) back_into(lp);
    };
    // Enter confirms the field and moves on, as Tab does.
    QObject::connect(le, &QLineEdit::returnPressed, win, [win, lp] {
        if (lp && lp->hasFocus()) BuildSite::move_on(*win);
    });
    auto* filter = new FocusOutFilter(le, finish);
    le->installEventFilter(filter);
    le->installEventFilter(new SelectOnEntry(le, number_entry(e)));
    le->installEventFilter(new RoomToType(le));
    site.watch_leaving(filter);
    return le;
}

// At least as wide as the picture in the field's font.
void fit_entry(BuildSite& site, QWidget& w) {
    const Element& e = site.element;
    site.place.width = std::max(site.place.width, entry_width(w, entry_chars(e, e.get_text ? e.get_text() : std::string())));
}

QWidget* make_date_field(BuildSite& site) {
    const Element* ep = &site.element;
    QtWindow* win = &site.window;
    auto* de = new DateLine(site.host);
    de->setReadOnly(ep->read_only);
    de->set_popup_title(ep->popup_title);
    if (site.place.height <= 0) site.place.height = site.grid().row_px;
    QPointer<DateLine> dp = de;
    auto show_date = [dp, ep] {
        if (dp && ep->get_date) dp->show_date(ep->get_date());
    };
    site.on_refresh(show_date);
    // Typing only edits the date; leaving the field runs the protocol once.
    // A date that does not exist is refused and stays to be corrected.
    auto finish_date = [win, dp, ep, show_date] {
        if (!dp || BuildSite::closing(*win) || dp->isReadOnly()) return;
        QtFieldHost host(*win, show_date);
        if (refused(leave_date(*ep, dp->typed(), host))) back_into(dp);
    };
    auto* date_filter = new FocusOutFilter(de, finish_date);
    de->installEventFilter(date_filter);
    de->installEventFilter(new SelectOnEntry(de));
    de->installEventFilter(new EnterMovesOn(de, [win, dp] {
        if (dp && dp->hasFocus()) BuildSite::move_on(*win);
    }));
    site.watch_leaving(date_filter);
    return de;
}

void fit_date_field(BuildSite& site, QWidget& w) { site.place.width = std::max(site.place.width, date_width(w)); }

}  // namespace

const Builder kEntryBuilder{make_entry, fit_entry};
const Builder kDateFieldBuilder{make_date_field, fit_date_field};

}  // namespace dialogs
