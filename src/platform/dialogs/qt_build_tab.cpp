// Tab pages: consecutive pages of one parent and place share one tab set.
#include <QTabWidget>

#include <string>

#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_parts.h"

namespace dialogs {
namespace {

std::string place_key(const std::string& parent, const Place& p) {
    return parent + "|" + std::to_string(p.row) + "|" + std::to_string(p.col) + "|" + std::to_string(p.width) + "|" +
           std::to_string(p.height);
}

// Placed with its tab set: no widget of its own for the window to place.
QWidget* make_tab_page(BuildSite& site) {
    const Element& e = site.element;
    const Element* ep = &e;
    const PixelRect& r = site.place;
    QTabWidget*& tabs = site.tab_set(place_key(site.parent_id, e.place));
    if (!tabs) {
        tabs = new QTabWidget(site.host);
        tabs->setGeometry(r.x, r.y, r.width, r.height);
        site.keep(tabs);
    }
    auto* page = new QWidget();
    const int index = tabs->addTab(page, button_text(caption_of(e)));
    QPointer<QTabWidget> tp = tabs;
    site.on_refresh([tp, index, ep] {
        if (tp) tp->setTabText(index, button_text(ep->caption()));
    });
    site.name(page);
    if (e.enabled.has_value()) {
        site.on_enabling([tp, index, ep] {
            if (tp) tp->setTabEnabled(index, ep->enabled());
        });
    }
    return nullptr;
}

}  // namespace

const Builder kTabPageBuilder{make_tab_page};

}  // namespace dialogs
