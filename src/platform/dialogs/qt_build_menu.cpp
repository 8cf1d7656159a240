// The menu bar, its submenus, items and separators.
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_parts.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {

// One pass in list order builds everything, so order matters: the menu bar must stand before its
// menus, and a submenu before its items. An entry met before any bar is skipped.
void build_menus(QtWindow& window, const Dialog& source) {
    QtWindow* win = &window;
    // Searches the whole list rather than what is built so far, because a submenu's children come
    // after it.
    auto has_children = [&](const std::string& id) {
        for (const auto& x : source.elements) {
            if (x.parent == id && (x.kind == Kind::MenuItem || x.kind == Kind::MenuSeparator || x.kind == Kind::Submenu)) {
                return true;
            }
        }
        return false;
    };
    for (const Element& e : source.elements) {
        // The handlers and updaters below keep this pointer, so the elements of source must stay
        // in place for as long as the window can call them.
        const Element* ep = &e;
        if (e.kind == Kind::MenuBar) {
            // A further menu bar element reuses the first bar.
            if (!window.menu_bar_) {
                window.menu_bar_ = new QMenuBar(win);
                window.layout()->setMenuBar(window.menu_bar_);
            }
            continue;
        }
        if (e.kind != Kind::Submenu && e.kind != Kind::MenuItem && e.kind != Kind::MenuSeparator) continue;
        if (!window.menu_bar_) continue;  // menus need a bar
        QMenu* parent_menu = nullptr;
        // Only submenus with children are entered in menus_. A parent that is not found there,
        // such as the bar itself, leaves parent_menu null, and the entry goes straight onto the
        // bar.
        if (const auto it = window.menus_.find(e.parent); it != window.menus_.end()) parent_menu = it->second;
        QAction* action = nullptr;
        if (e.kind == Kind::Submenu && has_children(e.id)) {
            auto* m = new QMenu(button_text(caption_of(e)), win);
            m->setObjectName(qs(e.id));
            if (parent_menu) {
                parent_menu->addMenu(m);
            } else {
                window.menu_bar_->addMenu(m);
            }
            // What is enabled can change between two openings, so it is worked out again just
            // before the menu shows.
            QObject::connect(m, &QMenu::aboutToShow, win, [win] { win->refresh_enabled(); });
            window.menus_[e.id] = m;
            // The action that stands for the submenu in its parent; through it submenus and plain
            // items share the registration below.
            action = m->menuAction();
        } else if (e.kind == Kind::MenuSeparator) {
            // A separator directly on the bar is dropped. It has no caption or enabled state to
            // follow, so it skips the registration below.
            if (parent_menu) parent_menu->addSeparator();
            continue;
        } else {
            // An item, or a submenu without items that acts when chosen.
            action = new QAction(button_text(caption_of(e)), win);
            action->setObjectName(qs(e.id));
            if (!e.picture.empty()) action->setIcon(picture_icon(e.picture));
            if (parent_menu) {
                parent_menu->addAction(action);
            } else {
                window.menu_bar_->addAction(action);
            }
            QObject::connect(action, &QAction::triggered, win, [win, ep] {
                if (ep->action) win->run(ep->action, win->focusWidget());
            });
        }
        window.element_objects_[ep] = action;
        QPointer<QAction> ap = action;
        window.updaters_.push_back([ap, ep] {
            if (ap) ap->setText(button_text(ep->caption()));
        });
        // An element without an enabled condition gets no enabler, and its action stays enabled as
        // created.
        if (e.enabled.has_value()) {
            window.enablers_.push_back([ap, ep] {
                if (ap) ap->setEnabled(ep->enabled());
            });
        }
    }
}

}  // namespace dialogs
