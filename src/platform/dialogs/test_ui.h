#pragma once
// A Ui that runs a script instead of showing anything, so that whole flows run
// in tests. The script is one queue of steps in the order the flow meets them:
// a window step (the window's title and what to do in it) or an answer to the
// next question, prompt, code prompt, choice box or period dialog. Every box is
// recorded (kind, title, lines). A window or question the script does not
// expect, or a window the script leaves open, is reported to the failure
// handler and closed or answered "no" at once, so a script never hangs.
// Every callback runs under the error policy of guard.h, as on the Qt Ui; the
// window steps are also kept as data (ScriptStep), so that the widget tests
// play the same scripts on the Qt Ui with real events.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/dialogs/ui.h"

namespace dialogs {

class TestWindow;

// How a typed field is left: Tab moves on, Enter confirms (and moves on).
enum class Leave { Tab, Enter };

// One step of a window's script as data, so that the same script can be played
// on another Ui (the Qt Ui driven by real events in the widget tests).
struct ScriptStep {
    enum class Op {
        Press, Key, Type, TypeRefused, ClickAndType, SetDate, Choose, Check, GoToRow, ChooseRow, SelectNode, ExpectCaption, ExpectEnabled,
        ExpectValue, ExpectFocus, ExpectColors, ExpectTitle, Inspect, CheckWindow, Tick, Close, Hover
    };
    Op op = Op::Press;
    std::string element;
    std::string text;  // typed text, caption, value or node
    int number = 0;    // key code, option, row
    bool flag = false; // check box state, enabled state
    Date date;
    Leave leave = Leave::Tab;
    CellColors colors;
    std::function<void(Window&)> check;  // CheckWindow
};

class TestUi : public Ui {
public:
    using FailureHandler = std::function<void(const std::string& message)>;

    // Failures go to the handler; without one they are only collected.
    explicit TestUi(FailureHandler on_failure = {});
    ~TestUi() override;
    TestUi(const TestUi&) = delete;
    TestUi& operator=(const TestUi&) = delete;

    // What to do in one window. Elements are named by id or by caption (the
    // caption as written, or its text without marks, lines joined by ";" or " ";
    // blanks at both ends do not count).
    class WindowScript {
    public:
        // A button, menu item or menu entry with an action, as a click does.
        WindowScript& press(const std::string& element);
        // A key as the user presses it: hot keys, accelerators, Esc; in a focused
        // browse or tree the arrow keys, Home, End and (browse) the page keys move;
        // in a browse Left and Right move the current column.
        WindowScript& key(int code);
        // Types into an entry or memo (replacing its text, cut by its mask);
        // then leaves the field: the valid check and the lost-focus action run,
        // and the field shows its value again as its getter gives it.
        WindowScript& type(const std::string& element, const std::string& text, Leave leave = Leave::Tab);
        // Types into an entry, or a date as written ("31.02.2026") into a date
        // field, and tries to leave it: the field must refuse the text (a box
        // tells why: the field's own check, or a number or date that the pack
        // cannot read) and keep the focus, its variable unchanged.
        WindowScript& type_refused(const std::string& element, const std::string& text);
        // Clicks into an entry (after the text it shows, whose padding blanks
        // take no room; a number field's number is replaced by what is typed)
        // or into a date field (after the digits it shows, the first place of
        // a blank one), types there and leaves it with Tab, as type does.
        WindowScript& click_and_type(const std::string& element, const std::string& text);
        // Types the date into a date field and leaves it, as type does.
        WindowScript& set_date(const std::string& element, Date date, Leave leave = Leave::Tab);
        WindowScript& choose(const std::string& radio_group, int option);
        WindowScript& check(const std::string& check_box, bool on);
        // Moves the browse to the row (0-based).
        WindowScript& go_to_row(const std::string& browse, int row);
        // Makes the column (0-based, of the browse's columns) the current one.
        WindowScript& go_to_column(const std::string& browse, int column);
        // Moves the browse to the row and chooses it (double click or Enter).
        WindowScript& choose_row(const std::string& browse, int row);
        // Points the mouse at the element (empty: at the window away from every
        // element); the message areas follow it.
        WindowScript& hover(const std::string& element);
        // Selects the tree node with that caption.
        WindowScript& select_node(const std::string& tree, const std::string& caption);
        WindowScript& expect_caption(const std::string& element, const std::string& caption);
        WindowScript& expect_enabled(const std::string& element, bool enabled);
        WindowScript& expect_value(const std::string& element, const std::string& value);
        WindowScript& expect_focus(const std::string& element);
        // The window's timer, as when its interval has passed while the user
        // does nothing (fails when the window has none).
        WindowScript& tick();
        // The element's colours as last evaluated (an empty colour: its own).
        WindowScript& expect_colors(const std::string& element, std::optional<Color> fg, std::optional<Color> bg);
        // The window's title as last refreshed.
        WindowScript& expect_title(const std::string& title);
        // Any check of the window's state (this Ui only).
        WindowScript& inspect(std::function<void(TestWindow&)> check);
        // A check through the window's interface, on every Ui that plays scripts.
        WindowScript& check_window(std::function<void(Window&)> check);
        // The window's close event (its close box); the window's close check
        // (Dialog::may_close) may keep it open.
        WindowScript& close();

        const std::string& title() const { return title_; }
        const std::vector<ScriptStep>& steps() const { return steps_; }
        // What each step does, in words, for messages.
        const std::vector<std::string>& descriptions() const { return descriptions_; }

    private:
        friend class TestUi;
        friend class TestWindow;
        explicit WindowScript(std::string title) : title_(std::move(title)) {}
        ScriptStep& add(ScriptStep::Op op, std::string element, std::string description);
        std::string title_;                                      // the title the window must have
        std::vector<ScriptStep> steps_;                          // the steps as data, in order
        std::vector<std::function<void(TestWindow&)>> actions_;  // in order
        std::vector<std::string> descriptions_;                  // one per action, for messages
    };

    // Appends a window step.
    WindowScript& window(const std::string& title);
    // Appends answers.
    TestUi& answer_yes();
    TestUi& answer_no();
    TestUi& answer_text(const std::string& text);
    TestUi& cancel_text();
    // The code typed into the confirmation-code prompt (never recorded).
    TestUi& answer_code(const std::string& code);
    TestUi& cancel_code();
    TestUi& answer_choice(int button);
    TestUi& answer_period(Date first, Date last);
    TestUi& cancel_period();

    // Every box shown so far, in order.
    const std::vector<Box>& boxes() const { return boxes_; }
    std::vector<Box> boxes_of(BoxKind kind) const;
    // Titles of the windows opened so far, in order.
    const std::vector<std::string>& windows() const { return windows_; }
    const std::vector<std::string>& failures() const { return failures_; }
    int progress_steps() const { return progress_steps_; }
    bool wait_open() const { return wait_open_; }
    bool progress_open() const { return progress_open_; }
    // Every tone sounded so far, in order.
    struct Tone {
        int frequency = 0;     // Hz
        int milliseconds = 0;  // length
        friend bool operator==(const Tone&, const Tone&) = default;
    };
    const std::vector<Tone>& tones() const { return tones_; }
    // Reports every step the flow did not reach.
    void expect_done();

    // Ui
    void read(Dialog& dialog) override;
    void message(const Box& box) override;
    bool ask_yes_no(const Box& box) override;
    int ask_choice(const Box& box, const std::vector<std::string>& buttons) override;
    std::optional<std::string> ask_text(const Prompt& prompt) override;
    std::optional<Period> ask_period(const std::string& title, const Period& proposal) override;
    void show_text(const TextView& view) override;
    void wait_open(const std::string& text) override;
    void wait_close() override;
    void progress_open(const std::string& title, int total) override;
    void progress_step(const std::string& text) override;
    void progress_close() override;
    void set_windows_enabled(bool enabled) override;
    void beep(int frequency, int milliseconds) override { tones_.push_back({frequency, milliseconds}); }
    PixelSize desktop_size() const override { return desktop_; }
    void set_desktop_size(PixelSize size) { desktop_ = size; }

    void fail(const std::string& message);

protected:
    struct Answer {
        enum class Type { YesNo, Text, Code, Choice, Period } type;
        bool yes = false;
        std::optional<std::string> text;
        int choice = 0;
        std::optional<dialogs::Period> period;
    };
    using Step = std::variant<std::unique_ptr<WindowScript>, Answer>;
    static std::string describe(const Step& s);
    // The next answer when it is of that type; otherwise reports and gives nothing.
    std::optional<Answer> take_answer(Answer::Type type, const Box& box);
    // The next step when it is the script of a window of that title (recorded as
    // opened); otherwise reports and gives nothing.
    std::unique_ptr<WindowScript> take_window(const std::string& title);
    void record(const Box& box) { boxes_.push_back(box); }
    void record_progress_step() { ++progress_steps_; }
    void set_wait_open(bool open) { wait_open_ = open; }
    void set_progress_open(bool open) { progress_open_ = open; }

private:

    FailureHandler on_failure_;     // where failures are reported
    std::deque<Step> steps_;        // the script not yet run
    std::vector<Box> boxes_;        // every box shown
    std::vector<std::string> windows_;
    std::vector<std::string> failures_;
    bool wait_open_ = false;
    bool progress_open_ = false;
    int progress_steps_ = 0;
    std::vector<Tone> tones_;       // every tone sounded
    PixelSize desktop_{1920, 1080};  // what desktop_size() answers
};

// The window the test Ui runs; scripts inspect it. Captions and values are the
// ones evaluated at opening and at the last refresh (as the screen shows them);
// enabled states are evaluated when asked.
class TestWindow : public Window {
public:
    TestWindow(TestUi& owner, Dialog& dialog);

    // The element of that id or caption, nullptr when none (reports nothing).
    const Element* find(const std::string& element) const;
    // The shown caption (with its marks), shown value, enabled state.
    std::string caption(const std::string& element);
    std::string value(const std::string& element);
    CellColors colors(const std::string& element);
    bool is_enabled(const std::string& element);
    bool closed() const { return closed_; }
    // The title as evaluated at opening and at the last refresh.
    const std::string& title() const { return title_; }
    int current_row(const std::string& browse);

    // Window
    void close() override { closed_ = true; }
    void refresh() override;
    void focus(const std::string& id) override;
    std::string focused() const override { return focused_ ? focused_->id : std::string(); }
    std::string hovered() const override { return hovered_; }
    PixelSize size() const override;
    PixelSize element_size(const std::string& id) const override;
    bool shown(const std::string& id) const override;
    void read_into(const std::string& panel_id, const Dialog& page) override;
    void expand_all(const std::string& tree_id) override;
    void set_full_screen(bool on) override { full_screen_ = on; }
    bool full_screen() const override { return full_screen_; }
    const Dialog& dialog() const override { return dialog_; }

private:
    friend class TestUi;
    friend class TestUi::WindowScript;
    class FieldSide;  // the entry protocol's host
    struct Shown {
        std::string caption;
        std::string value;
        CellColors colors;
    };
    const Element* need(const std::string& element, const char* what);
    void evaluate(const Element& e);
    // Evaluates the static texts again (message areas).
    void show_texts();
    // Runs an action of the element (under the error policy), then gives the
    // focus back to it.
    void run(const Element& e, const Action& action);
    // Moves the focused browse as the key does; false when the key is none of
    // the browse's own.
    bool browse_key(int code);
    bool tree_key(int code);
    // Leaves the entry with the text typed into it (cut by its mask) through
    // the entry protocol, as the Qt Ui does; a refusal is a failure of the script.
    void take_typed(const Element& e, const std::string& kept);
    // Shows the field's value again, when it is still in the window.
    void reshow(const Element* e);
    void focus_next(const Element* from);
    // Gives the focus to the element (none: nullptr), running the focus
    // actions of the one that loses it and of the one that gains it.
    void move_focus(const Element* to);
    bool enabled_chain(const Element& e) const;
    std::vector<const Element*> all_elements() const;
    std::string name_of(const Element& e) const;

    TestUi& owner_;
    Dialog& dialog_;
    std::vector<std::pair<std::string, std::unique_ptr<Dialog>>> pages_;  // panel id, latest page
    std::vector<std::pair<const Element*, Shown>> shown_;                 // what each element shows
    const Element* focused_ = nullptr;  // the element holding the focus
    std::string hovered_;               // the element under the mouse (its id)
    std::map<const Element*, std::string> tree_node_;  // each tree's selected node (caption)
    std::map<const Element*, int> browse_column_;      // each browse's current column
    std::string title_;                 // the title as shown
    bool focus_moved_ = false;     // an action moved the focus itself
    bool closed_ = false;
    bool full_screen_ = false;
};

}  // namespace dialogs
