#pragma once
// The test Ui's scripts played on the Qt Ui with real key and mouse events
// (Qt Test, offscreen): each window step waits for its window, then presses,
// types and leaves fields, moves in browses and trees as a user does; each box
// is recorded as the test Ui records it and then answered by its buttons. So
// one script runs on both Uis and their differences show as failures.
#include <functional>

#include "platform/dialogs/qt_ui.h"
#include "platform/dialogs/test_ui.h"

namespace testsupport {

class QtScriptUi : public dialogs::TestUi {
public:
    using TestUi::TestUi;

    // Runs in every text viewer once it is up, before the viewer is closed by
    // its Close button (a test types into the viewer there); a viewer the hook
    // closes itself is left alone.
    void in_viewers(std::function<void(QWidget* viewer)> hook) { viewer_hook_ = std::move(hook); }
    // Runs while each message box is up, before it is answered (a test reads
    // there what the windows under the box show).
    void in_boxes(std::function<void(const dialogs::Box& box)> hook) { box_hook_ = std::move(hook); }

    void read(dialogs::Dialog& dialog) override;
    void message(const dialogs::Box& box) override;
    bool ask_yes_no(const dialogs::Box& box) override;
    int ask_choice(const dialogs::Box& box, const std::vector<std::string>& buttons) override;
    std::optional<std::string> ask_text(const dialogs::Prompt& prompt) override;
    std::optional<dialogs::Period> ask_period(const std::string& title, const dialogs::Period& proposal) override;
    void show_text(const dialogs::TextView& view) override;
    void wait_open(const std::string& text) override;
    void wait_close() override;
    void progress_open(const std::string& title, int total) override;
    void progress_step(const std::string& text) override;
    void progress_close() override;
    void set_windows_enabled(bool enabled) override { qt_.set_windows_enabled(enabled); }
    void drop_typeahead() override { qt_.drop_typeahead(); }
    // Recorded as the test Ui records it, and sounded as the desktop's bell.
    void beep(int frequency, int milliseconds) override {
        TestUi::beep(frequency, milliseconds);
        qt_.beep(frequency, milliseconds);
    }

private:
    void play(dialogs::QtWindow& window, const WindowScript& script);
    void step(dialogs::QtWindow& window, const dialogs::ScriptStep& s);
    const dialogs::Element* find(dialogs::QtWindow& window, const std::string& name);

    dialogs::QtUi qt_;
    std::function<void(QWidget*)> viewer_hook_;  // see in_viewers
    std::function<void(const dialogs::Box&)> box_hook_;  // see in_boxes
};

}  // namespace testsupport
