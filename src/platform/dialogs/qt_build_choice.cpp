// Radio groups and check boxes: a change stores the choice, then acts.
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {
namespace {

QWidget* make_radio_group(BuildSite& site) {
    const Element& e = site.element;
    const Element* ep = &e;
    QtWindow* win = &site.window;
    auto* box = new QWidget(site.host);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < e.options.size(); ++i) {
        auto* rb = new QRadioButton(button_text(e.options[i]), box);
        // Ids start at 1, so get_choice and set_choice count from 1 too: with three options they
        // deal in 1, 2 and 3.
        group->addButton(rb, int(i) + 1);
        lay->addWidget(rb);
    }
    QPointer<QButtonGroup> gp = group;
    site.on_refresh([gp, ep] {
        if (!gp || !ep->get_choice) return;
        // Blocking the group silences idToggled, so showing the stored choice neither stores it
        // again nor runs the action.
        const QSignalBlocker block(gp.data());
        // A choice that matches no id, such as 0 or 4 among three options, finds no button and
        // leaves the marked one as it is.
        if (QAbstractButton* b = gp->button(ep->get_choice())) b->setChecked(true);
    });
    QObject::connect(group, &QButtonGroup::idToggled, win, [win, ep, box](int id, bool on) {
        // One move toggles two buttons, the old one off and the new one on. Going from option 1 to
        // option 3 therefore stores 3 and acts once.
        if (!on) return;
        // The action may read the stored choice, so storing comes first and a false result from
        // guarded ends the handler before the action runs.
        if (ep->set_choice && !guarded([&] { ep->set_choice(id); })) return;
        if (ep->action) BuildSite::run(*win, ep->action, box);
    });
    PixelRect& r = site.place;
    if (r.width <= 0 || r.height <= 0) {
        // The hint is taken after the buttons have joined the layout, so it covers them. Each open
        // dimension is filled by itself: 120 by 0 keeps its width and takes only the hint's
        // height.
        const QSize hint = box->sizeHint();
        if (r.width <= 0) r.width = hint.width();
        if (r.height <= 0) r.height = hint.height();
    }
    return box;
}

QWidget* make_check_box(BuildSite& site) {
    const Element* ep = &site.element;
    QtWindow* win = &site.window;
    auto* cb = new QCheckBox(site.host);
    QPointer<QCheckBox> cp = cb;
    site.on_refresh([cp, ep] {
        if (!cp) return;
        cp->setText(button_text(ep->caption()));
        if (ep->get_checked) {
            // Without the blocker setChecked would emit toggled when the state differs, and a mere
            // refresh would call set_checked and the action.
            const QSignalBlocker block(cp.data());
            cp->setChecked(ep->get_checked());
        }
    });
    QObject::connect(cb, &QCheckBox::toggled, win, [win, cp, ep](bool on) {
        if (ep->set_checked && !guarded([&] { ep->set_checked(on); })) return;
        if (ep->action) BuildSite::run(*win, ep->action, cp);
    });
    return cb;
}

}  // namespace

const Builder kRadioGroupBuilder{make_radio_group};
const Builder kCheckBoxBuilder{make_check_box};

}  // namespace dialogs
