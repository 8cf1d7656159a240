#pragma once
// The Qt renderer of the dialog pack: a Dialog becomes a QDialog with one widget
// per element, placed as the element says; read() runs it with exec(). Qt only;
// business code reaches it through dialogs::read() and the Ui interface.
#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ui.h"

class QMenu;
class QMenuBar;
class QTabWidget;

namespace dialogs {

class QtWindow;
struct BuildSite;
void build_menus(QtWindow& window, const Dialog& source);

// One window of the Qt Ui. Widgets carry their element's id as object name.
class QtWindow : public QDialog, public Window {
    Q_OBJECT
public:
    // The dialog must outlive the window.
    QtWindow(Dialog& dialog, QWidget* parent = nullptr);
    ~QtWindow() override;

    // The widget of the element with that id (nullptr when none).
    QWidget* widget(const std::string& id) const;
    // The area the elements are placed on (below the menu bar).
    QWidget* canvas() const { return canvas_; }
    QMenuBar* menu_bar() const { return menu_bar_; }
    // True while one of the window's actions runs (it may deliver events, as a
    // wait box does, without a box over the window).
    bool acting() const { return acting_ > 0; }
    // The widget or menu action built for the element (nullptr when none, or
    // when its page was replaced).
    QObject* object_of(const Element* e) const;
    // The elements the window shows now (its own and its pages'), and its hot keys.
    std::vector<const Element*> elements() const;
    // Makes the window active again when it is the modal one but no longer
    // takes the keys (a box closed over it may leave none active).
    void take_keys_back();

    // Window
    void close() override;
    void refresh() override;
    void focus(const std::string& id) override;
    std::string focused() const override;
    std::string hovered() const override { return hovered_; }
    PixelSize size() const override;
    PixelSize element_size(const std::string& id) const override;
    bool shown(const std::string& id) const override;
    void read_into(const std::string& panel_id, const Dialog& page) override;
    void expand_all(const std::string& tree_id) override;
    void set_full_screen(bool on) override;
    bool full_screen() const override;
    const Dialog& dialog() const override { return dialog_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // Follows the pointer into and out of the elements' widgets (hovered()).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The builders of the element kinds (qt_build.h) register with the window.
    friend struct BuildSite;
    friend void build_menus(QtWindow& window, const Dialog& source);

    // Builds the elements of a list into the window, each by the builder of
    // its kind; top-level elements go into the container (the canvas, or a
    // panel for a page).
    void build(const Dialog& source, QWidget* container, const std::string& default_parent,
               std::vector<QPointer<QObject>>* created);
    QWidget* container_of(const std::string& parent, QWidget* fallback) const;
    // Runs the action, then updates enabled states and gives the focus back.
    void run(const Action& action, QWidget* raiser);
    // An element's focus-gained or focus-lost action: it leaves the focus
    // where it went, and an action running meanwhile keeps its own focus-back.
    void run_focus_action(const Action& action);
    void refresh_enabled();
    void fit_to_elements();
    // The dialog's close check, under the error policy.
    bool may_close();

    Dialog& dialog_;
    QWidget* canvas_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    std::map<std::string, QPointer<QWidget>> widgets_;      // element id -> widget
    std::map<const Element*, QPointer<QObject>> element_objects_;  // element -> its widget or action
    std::map<std::string, QMenu*> menus_;                   // submenu id -> menu
    std::map<std::string, QTabWidget*> tab_sets_;           // parent + place -> tab set
    std::vector<std::function<void()>> updaters_;           // re-evaluate captions and values
    std::vector<std::function<void()>> enablers_;           // re-evaluate enabled states
    std::vector<std::function<void()>> text_updaters_;      // static texts: again when the focus moves
    QMetaObject::Connection focus_watch_;                   // runs text_updaters_; cut before the members go
    std::map<std::string, std::vector<QPointer<QObject>>> page_objects_;  // panel id -> its page's widgets
    std::vector<std::unique_ptr<Dialog>> pages_;            // pages built into panels, kept while open
    std::vector<QPointer<QObject>> focus_filters_;          // entry fields' focus watchers
    std::string hovered_;                                   // the element under the pointer
    bool focus_moved_ = false;                              // the running action moved the focus
    bool closing_ = false;
    int acting_ = 0;                                        // actions of this window running
};

// The Qt Ui. Needs a QApplication; it is an error to use it without one.
class QtUi : public Ui {
public:
    QtUi();
    void read(Dialog& dialog) override;
    void message(const Box& box) override;
    bool ask_yes_no(const Box& box) override;
    int ask_choice(const Box& box, const std::vector<std::string>& buttons) override;
    int ask_menu(const Box& box, const std::vector<std::string>& entries, int default_entry) override;
    std::optional<std::string> ask_text(const Prompt& prompt) override;
    std::optional<Period> ask_period(const std::string& title, const Period& proposal) override;
    void show_text(const TextView& view) override;
    void wait_open(const std::string& text) override;
    void wait_close() override;
    void progress_open(const std::string& title, int total) override;
    void progress_step(const std::string& text) override;
    void progress_close() override;
    void set_windows_enabled(bool enabled) override;
    PixelSize desktop_size() const override;
    void drop_typeahead() override;
    void beep(int frequency, int milliseconds) override;

    // The innermost open window, nullptr when none.
    QWidget* top_window() const;

private:
    std::vector<QPointer<QtWindow>> open_;  // open windows, outermost first
    QPointer<QDialog> wait_;                // the wait box while open
    QPointer<QWidget> progress_;            // the progress bar while open
    int progress_value_ = 0;
};

}  // namespace dialogs
