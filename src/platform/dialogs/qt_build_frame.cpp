// Frames: group boxes (which panels and pages lie in) and toolbars.
#include <QFrame>
#include <QGroupBox>

#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"

namespace dialogs {
namespace {

QWidget* make_group_box(BuildSite& site) {
    const Element* ep = &site.element;
    auto* gb = new QGroupBox(site.host);
    QPointer<QGroupBox> gp = gb;
    site.on_refresh([gp, ep] {
        if (gp) gp->setTitle(qs(ep->caption()));
    });
    return gb;
}

// The buttons of a toolbar are laid out along it (see the push button's builder).
QWidget* make_toolbar(BuildSite& site) {
    auto* f = new QFrame(site.host);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

}  // namespace

const Builder kGroupBoxBuilder{make_group_box};
const Builder kToolbarBuilder{make_toolbar};

}  // namespace dialogs
