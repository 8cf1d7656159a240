#pragma once
// The Qt Ui's window builders: one per element kind, each in its own file
// (qt_build_<kind>.cpp). QtWindow::build hands every element to the builder of
// its kind and then does what all widgets share (name, font, colours, place,
// enabled and shown states). Qt only; inside the pack.
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

class QTabWidget;
class QWidget;

namespace dialogs {

class QtWindow;

// One element being built, and what a builder registers with its window.
struct BuildSite {
    QtWindow& window;
    const Dialog& source;    // the window's list or a page's
    const Element& element;
    QWidget* host;           // the widget the element lies in
    QWidget* container;      // the canvas, or the panel a page is built into
    std::string parent_id;   // the element's parent, or the page's panel
    PixelRect place;         // in pixels; a builder fills in what the content sizes
    std::vector<QPointer<QObject>>* created;  // a page's objects, dropped with the page
    std::map<std::string, int>& toolbar_x;    // next free x in each toolbar of this list

    const GridMetrics& grid() const;
    // Runs at every refresh (captions, values).
    void on_refresh(std::function<void()> f) const;
    // Runs whenever the focus moves (message areas).
    void on_focus_move(std::function<void()> f) const;
    // Runs with the enabled states.
    void on_enabling(std::function<void()> f) const;
    // A field's focus watcher, removed before the window's pages go.
    void watch_leaving(QObject* filter) const;
    // An object made for the element besides its widget (shortcuts, a tab set).
    void keep(QObject* o) const {
        if (created) created->push_back(o);
    }
    // The tab set of tab pages of one parent and place.
    QTabWidget*& tab_set(const std::string& key) const;
    // Names a widget the builder placed itself (a tab page).
    void name(QWidget* w) const;

    // The window's services, also for callbacks that run after the build.
    static void run(QtWindow& w, const Action& action, QWidget* raiser);
    static bool closing(const QtWindow& w);
    static void move_on(QtWindow& w);
};

struct Builder {
    // Makes the element's widget in site.host; nullptr when the element places
    // itself (a tab page) or has no widget (a hot key).
    QWidget* (*make)(BuildSite& site) = nullptr;
    // After the element's font is set: the size its content asks.
    void (*fit)(BuildSite& site, QWidget& w) = nullptr;
    // False for a widget that takes its colours its own way (a push button's style sheet).
    bool palette_colors = true;
};

// The builder of the kind; nullptr for the menus (build_menus makes them).
const Builder* builder_of(Kind kind);

extern const Builder kTextBuilder;
extern const Builder kGroupBoxBuilder;
extern const Builder kPictureBuilder;
extern const Builder kPushButtonBuilder;
extern const Builder kToolbarBuilder;
extern const Builder kHotKeyBuilder;
extern const Builder kEntryBuilder;
extern const Builder kDateFieldBuilder;
extern const Builder kMemoBuilder;
extern const Builder kRadioGroupBuilder;
extern const Builder kCheckBoxBuilder;
extern const Builder kTabPageBuilder;
extern const Builder kTreeBuilder;
extern const Builder kBrowseBuilder;

// The menu bar, submenus and items of the list.
void build_menus(QtWindow& window, const Dialog& source);

}  // namespace dialogs
