/*
 * Turns a list of dialog elements into Qt widgets, handing each to the builder of its kind and
 * then applying what widgets have in common. Builders reach the window's maps and callback lists
 * through BuildSite. Whatever must stay current is queued as a callback that holds a plain pointer
 * to its element and a QPointer to its widget: the element list must outlive the callbacks, while
 * a destroyed widget just makes them do nothing. The refresh callbacks run once at the end, so
 * that new widgets start with their content.
 */
#include "platform/dialogs/qt_build.h"

#include <QTabWidget>

#include <algorithm>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_layout.h"
#include "platform/dialogs/qt_parts.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {

// The grid is the window dialog's, also when the elements come from a page's list.
const GridMetrics& BuildSite::grid() const { return window.dialog_.grid; }
void BuildSite::on_refresh(std::function<void()> f) const { window.updaters_.push_back(std::move(f)); }
void BuildSite::on_focus_move(std::function<void()> f) const { window.text_updaters_.push_back(std::move(f)); }
void BuildSite::on_enabling(std::function<void()> f) const { window.enablers_.push_back(std::move(f)); }
void BuildSite::watch_leaving(QObject* filter) const { window.focus_filters_.push_back(filter); }
// A key not seen before gets a null entry, and the returned reference lets the builder store the
// new tab set in it.
QTabWidget*& BuildSite::tab_set(const std::string& key) const { return window.tab_sets_[key]; }

// Does the registering that build skips when make returns nullptr. An element without an id is
// found only through element_objects_.
void BuildSite::name(QWidget* w) const {
    w->setObjectName(qs(element.id));
    if (!element.id.empty()) window.widgets_[element.id] = w;
    window.element_objects_[&element] = w;
}

// These take the window as an argument because a BuildSite lives for one pass of the build loop,
// while callbacks run later.
void BuildSite::run(QtWindow& w, const Action& action, QWidget* raiser) { w.run(action, raiser); }
bool BuildSite::closing(const QtWindow& w) { return w.closing_; }
void BuildSite::move_on(QtWindow& w) { w.focusNextChild(); }

const Builder* builder_of(Kind kind) {
    switch (kind) {
        case Kind::Text: return &kTextBuilder;
        case Kind::GroupBox: return &kGroupBoxBuilder;
        case Kind::Picture: return &kPictureBuilder;
        case Kind::PushButton: return &kPushButtonBuilder;
        case Kind::Entry: return &kEntryBuilder;
        case Kind::DateField: return &kDateFieldBuilder;
        case Kind::Memo: return &kMemoBuilder;
        case Kind::RadioGroup: return &kRadioGroupBuilder;
        case Kind::CheckBox: return &kCheckBoxBuilder;
        case Kind::TabPage: return &kTabPageBuilder;
        case Kind::Tree: return &kTreeBuilder;
        case Kind::Browse: return &kBrowseBuilder;
        case Kind::Toolbar: return &kToolbarBuilder;
        case Kind::HotKey: return &kHotKeyBuilder;
        // Menu kinds end in nullptr, and build passes over them.
        case Kind::MenuBar:
        case Kind::Submenu:
        case Kind::MenuItem:
        case Kind::MenuSeparator: break;
    }
    return nullptr;
}

// Can run for the window's own list or for another one, such as a page's. The closing loop goes
// through all of updaters_, including those queued by earlier builds.
void QtWindow::build(const Dialog& source, QWidget* container, const std::string& default_parent,
                     std::vector<QPointer<QObject>>* created) {
    // One map for the whole call, so that elements of the same toolbar share its running x
    // position.
    std::map<std::string, int> toolbar_x;
    for (const Element& e : source.elements) {
        const Builder* builder = builder_of(e.kind);
        if (!builder) continue;
        const std::string parent_id = e.parent.empty() ? default_parent : e.parent;
        BuildSite site{*this, source, e, container_of(parent_id, container), container, parent_id,
                       to_pixels(e.place, dialog_.grid), created, toolbar_x};
        QWidget* w = builder->make(site);
        // Nothing below applies to an element that placed itself or has no widget.
        if (!w) continue;

        const Element* ep = &e;
        // A reference, so the sizes that make and fit write into site.place reach setGeometry
        // below.
        PixelRect& r = site.place;
        w->setObjectName(qs(e.id));
        if (!e.id.empty()) {
            widgets_[e.id] = w;
            w->installEventFilter(this);
        }
        // The element's own font wins. A separate list's font is set on each of its widgets, while
        // for the window's own list nothing is set here.
        if (e.font) {
            w->setFont(to_qfont(*e.font));
        } else if (source.font && &source != &dialog_) {
            w->setFont(to_qfont(*source.font));
        }
        if (e.kind == Kind::PushButton) {
            // A button's font may change while the window is open (its focus
            // actions set one): a refresh shows it.
            QPointer<QWidget> wp = w;
            updaters_.push_back([wp, ep, shown = e.font]() mutable {
                // shown remembers the last font applied, so a refresh without a change leaves the
                // widget alone. A font that was taken away gives way to the parent's.
                if (!wp || ep->font == shown) return;
                shown = ep->font;
                wp->setFont(shown ? to_qfont(*shown) : wp->parentWidget()->font());
            });
        }
        if (e.on_focus_gained || e.on_focus_lost) {
            // The actions are read through ep when the focus moves, so one replaced after the
            // build is the one that runs.
            auto* actions = new FocusActions(w, [this, ep] { run_focus_action(ep->on_focus_gained); },
                                             [this, ep] { run_focus_action(ep->on_focus_lost); });
            w->installEventFilter(actions);
            focus_filters_.push_back(actions);
        }
        // Must follow the font, since the content is measured in it, and precede the placing
        // below.
        if (builder->fit) builder->fit(site, *w);
        if (builder->palette_colors) {
            apply_colors(w, e.fg, e.bg);
            if (e.colors) {
                // Colours evaluated again at every refresh, over the widget's own.
                QPointer<QWidget> wp = w;
                // Saved after the fixed colours are applied, so these are what the widget falls
                // back to.
                const QPalette own = w->palette();
                const bool own_fill = w->autoFillBackground();
                updaters_.push_back([wp, ep, own, own_fill] {
                    if (!wp) return;
                    const CellColors c = ep->colors();
                    // Restoring first clears the previous refresh's colours: if the callback gave
                    // a background before and gives none now, the element's fixed one returns.
                    wp->setPalette(own);
                    wp->setAutoFillBackground(own_fill);
                    apply_colors(wp, c.fg, c.bg);
                });
            }
        }
        element_objects_[ep] = w;
        if (e.pointer != Pointer::Default) w->setCursor(to_qt_cursor(e.pointer));
        if (!e.tooltip.empty()) w->setToolTip(qs(e.tooltip));
        // Needs the final size, so it comes after fit; elements lying directly in the container
        // are not moved.
        if (site.host != container) keep_inside_panel(*site.host, r);
        // A width or height of 0 or less becomes 1 pixel.
        w->setGeometry(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1));
        if (e.enabled.has_value()) {
            QPointer<QWidget> wp = w;
            // Only queued: build runs updaters_ at its end, not enablers_, so the enabled and
            // shown states wait until the window runs that list.
            enablers_.push_back([wp, ep] {
                if (wp) wp->setEnabled(ep->enabled());
            });
        }
        if (e.visible.has_value()) {
            QPointer<QWidget> wp = w;
            enablers_.push_back([wp, ep] {
                if (wp) wp->setVisible(ep->visible());
            });
        }
        if (created) created->push_back(w);
    }
    // Captions and values of what was just built.
    for (auto& u : updaters_) guarded(u);
}

}  // namespace dialogs
