/*
 * Plays a prepared script against dialogs without a screen. One queue holds window scripts and box
 * answers in the order the flow must meet them; read() takes a window script from its front and
 * plays its actions on a TestWindow, while each ask function records its box and takes the next
 * answer. Because a window's script leaves the queue before it is played, boxes and windows opened
 * by its actions find their own steps next in line. TestWindow keeps what each element last
 * showed, the focus, and the pages built into panels. Mismatches go to fail(), which collects
 * them.
 */
#include "platform/dialogs/test_ui.h"

#include <algorithm>
#include <sstream>

#include "platform/dialogs/entry_protocol.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/mask.h"
#include "platform/text/text.h"

namespace dialogs {

// The test Ui's side of the entry protocol.
class TestWindow::FieldSide : public FieldHost {
public:
    // Links the field-leaving functions to this Ui: a refusal's box is recorded like any other
    // message, the element's action goes through run() and so follows its focus rules, and a field
    // is shown again through reshow(), which copes with a replaced page.
    explicit FieldSide(TestWindow& w) : w_(w) {}
    void tell(const Box& why) override { w_.owner_.message(why); }
    void act(const Element& e) override { w_.run(e, e.action); }
    void show_again(const Element& e) override { w_.reshow(&e); }

private:
    TestWindow& w_;
};

namespace {

// A date that is not ok gives the blank mask, dots in place, so a blank field compares as "  .  .
// " and not as an empty string. 5 February 2024 gives "05.02.2024".
std::string date_text(Date d) {
    if (!d.ok()) return "  .  .    ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

// Puts the lines of a box on one line for failure messages: "a" and "b" become "a | b".
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += " | ";
        out += lines[i];
    }
    return out;
}

// Lets a script name an element by its caption as a whole or by either form caption_text gives for
// the separators ";" and " ", blanks at the ends ignored. An empty wanted text matches nothing;
// otherwise it would hit the first element with a blank caption.
bool caption_matches(const std::string& caption, const std::string& wanted) {
    const std::string w = text::trim(wanted);
    if (w.empty()) return false;
    return text::trim(caption) == w || text::trim(caption_text(caption, ";")) == w ||
           text::trim(caption_text(caption, " ")) == w;
}

// Lists each node before its children, the order in which the rows of an expanded tree stand,
// which tree_key() relies on. The pointers lead into the given nodes, so they hold only while
// those vectors stay unchanged.
void flatten(const std::vector<TreeNode>& nodes, std::vector<const TreeNode*>& out) {
    for (const auto& n : nodes) {
        out.push_back(&n);
        flatten(n.children, out);
    }
}

// Searches depth first, so of several nodes with the same caption the topmost in an expanded tree
// is found.
const TreeNode* find_node(const std::vector<TreeNode>& nodes, const std::string& caption) {
    for (const auto& n : nodes) {
        if (n.caption == caption) return &n;
        if (const TreeNode* c = find_node(n.children, caption)) return c;
    }
    return nullptr;
}

}  // namespace

// ---- TestUi ----

TestUi::TestUi(FailureHandler on_failure) : on_failure_(std::move(on_failure)) {}
TestUi::~TestUi() = default;

// Recording comes first, so the message is kept even when the handler throws. Without a throwing
// handler the script goes on, which is why the callers return, or give a neutral answer, right
// after a failure.
void TestUi::fail(const std::string& message) {
    failures_.push_back(message);
    if (on_failure_) on_failure_(message);
}

// The script lives on the heap, so the returned reference stays good while further steps are
// queued. It ends once read() has taken the script and played it.
TestUi::WindowScript& TestUi::window(const std::string& title) {
    auto script = std::unique_ptr<WindowScript>(new WindowScript(title));
    WindowScript& ref = *script;
    steps_.emplace_back(std::move(script));
    return ref;
}

// The answers queue up behind the steps already there, so the order of these calls is the order in
// which the flow must ask. Each sets only the member its type uses.
TestUi& TestUi::answer_yes() {
    steps_.emplace_back(Answer{Answer::Type::YesNo, true, {}, 0, {}});
    return *this;
}
TestUi& TestUi::answer_no() {
    steps_.emplace_back(Answer{Answer::Type::YesNo, false, {}, 0, {}});
    return *this;
}
TestUi& TestUi::answer_text(const std::string& t) {
    steps_.emplace_back(Answer{Answer::Type::Text, false, t, 0, {}});
    return *this;
}
// A cancelled prompt is an answer without text, which differs from answer_text(""): the first
// makes ask_text() return nothing, the second an empty text put through the mask.
TestUi& TestUi::cancel_text() {
    steps_.emplace_back(Answer{Answer::Type::Text, false, std::nullopt, 0, {}});
    return *this;
}
// Answers only a masked prompt; ask_text() looks for this type when prompt.masked is set, so a
// plain answer_text() there is reported as a mismatch.
TestUi& TestUi::answer_code(const std::string& code) {
    steps_.emplace_back(Answer{Answer::Type::Code, false, code, 0, {}});
    return *this;
}
TestUi& TestUi::cancel_code() {
    steps_.emplace_back(Answer{Answer::Type::Code, false, std::nullopt, 0, {}});
    return *this;
}
TestUi& TestUi::answer_choice(int button) {
    steps_.emplace_back(Answer{Answer::Type::Choice, false, {}, button, {}});
    return *this;
}
TestUi& TestUi::answer_period(Date first, Date last) {
    steps_.emplace_back(Answer{Answer::Type::Period, false, {}, 0, dialogs::Period{first, last}});
    return *this;
}
// An answer with no period. It also ends the repeated asking in ask_period() after a refused date.
TestUi& TestUi::cancel_period() {
    steps_.emplace_back(Answer{Answer::Type::Period, false, {}, 0, std::nullopt});
    return *this;
}

std::vector<Box> TestUi::boxes_of(BoxKind kind) const {
    std::vector<Box> out;
    for (const auto& b : boxes_) {
        if (b.kind == kind) out.push_back(b);
    }
    return out;
}

std::string TestUi::describe(const Step& s) {
    if (const auto* w = std::get_if<std::unique_ptr<WindowScript>>(&s)) return "window \"" + (*w)->title_ + "\"";
    const Answer& a = std::get<Answer>(s);
    switch (a.type) {
        case Answer::Type::YesNo: return a.yes ? "a yes/no question (answer yes)" : "a yes/no question (answer no)";
        case Answer::Type::Text: return "a text prompt";
        case Answer::Type::Code: return "a code prompt";
        case Answer::Type::Choice: return "a choice box";
        case Answer::Type::Period: return "a period dialog";
    }
    return "a step";
}

// Call it after the flow has ended: each step still queued becomes one failure. The queue is then
// emptied, so a second call does not report the same steps again.
void TestUi::expect_done() {
    for (const auto& s : steps_) fail("the flow never reached " + describe(s));
    steps_.clear();
}

// Hands out the front step only when it is an answer of the wanted type. On a mismatch the step
// stays in the queue, so the flow can still reach it later, and the caller gets nothing and falls
// back to its own neutral result.
std::optional<TestUi::Answer> TestUi::take_answer(Answer::Type type, const Box& box) {
    const std::string shown = std::string(box_kind_name(box.kind)) + " \"" + box.title + "\" (" + joined(box.lines) + ")";
    if (steps_.empty()) {
        fail("unexpected " + shown + ": the script has no more steps");
        return std::nullopt;
    }
    Answer* a = std::get_if<Answer>(&steps_.front());
    if (!a || a->type != type) {
        fail("unexpected " + shown + ": the script expects " + describe(steps_.front()));
        return std::nullopt;
    }
    // Copied before pop_front(), because a points into the step that the pop destroys.
    Answer out = *a;
    steps_.pop_front();
    return out;
}

// The title is noted even for a window the script does not expect, so windows_ lists what the flow
// tried to open. As with answers, a step that does not fit stays queued.
std::unique_ptr<TestUi::WindowScript> TestUi::take_window(const std::string& title) {
    windows_.push_back(title);
    if (steps_.empty()) {
        fail("unexpected window \"" + title + "\": the script has no more steps");
        return nullptr;
    }
    auto* w = std::get_if<std::unique_ptr<WindowScript>>(&steps_.front());
    if (!w || (*w)->title_ != title) {
        fail("unexpected window \"" + title + "\": the script expects " + describe(steps_.front()));
        return nullptr;
    }
    // Ownership moves out before the pop, so the script outlives its queue entry while its actions
    // run and nested windows take further steps.
    std::unique_ptr<WindowScript> script = std::move(*w);
    steps_.pop_front();
    return script;
}

// Without a fitting script the window is not built at all: neither on_open nor a focus action
// runs, and the caller goes on as if the window had been closed. Otherwise this returns when the
// script is used up or the window has closed early.
void TestUi::read(Dialog& dialog) {
    // A title that cannot be computed counts as empty, so the script is then compared with "".
    const std::string title = guarded_value<std::string>([&] { return dialog.title(); }, std::string());
    std::unique_ptr<WindowScript> script = take_window(title);
    if (!script) return;

    TestWindow window(*this, dialog);
    if (dialog.on_open) {
        guarded([&] { dialog.on_open(window); });
        // The static texts once the window is up, as the Qt window shows them
        // when its first element takes the focus.
        window.show_texts();
    }
    // actions_ and descriptions_ are read with the same index, so the script functions must add to
    // both in step. The closed check comes before each action: the last action may close the
    // window, but an action left over after that is a failure.
    for (std::size_t i = 0; i < script->actions_.size(); ++i) {
        if (window.closed()) {
            fail("window \"" + title + "\" closed before the script's step: " + script->descriptions_[i]);
            return;
        }
        script->actions_[i](window);
    }
    if (!window.closed()) fail("the script left window \"" + title + "\" open");
}

// Needs no script step: the box is only recorded, and a test looks it up afterwards, for example
// with boxes_of().
void TestUi::message(const Box& box) { boxes_.push_back(box); }

// The box is recorded before the answer is taken, so it is there to look at even when the script
// did not foresee it. Such an unforeseen question counts as answered no.
bool TestUi::ask_yes_no(const Box& box) {
    boxes_.push_back(box);
    const auto a = take_answer(Answer::Type::YesNo, box);
    return a && a->yes;
}

// The scripted number goes back as it is, without a check against the buttons. A missing answer
// gives 0.
int TestUi::ask_choice(const Box& box, const std::vector<std::string>&) {
    boxes_.push_back(box);
    const auto a = take_answer(Answer::Type::Choice, box);
    return a ? a->choice : 0;
}

// The answer passes through the prompt's mask before it goes back, so the flow gets masked text
// and not the raw script text. Both a cancel and a missing answer return nothing, but only the
// missing one is a failure.
std::optional<std::string> TestUi::ask_text(const Prompt& prompt) {
    Box box;
    box.kind = prompt.masked ? BoxKind::Code : BoxKind::Prompt;
    box.title = prompt.title;
    box.font = prompt.font;
    if (!prompt.label.empty()) box.lines.push_back(prompt.label);
    boxes_.push_back(box);
    const auto a = take_answer(prompt.masked ? Answer::Type::Code : Answer::Type::Text, box);
    if (!a || !a->text) return std::nullopt;
    // A prompt without a width takes the length of its initial text: width 0 with the initial
    // "ABC" gives 3.
    const int width = prompt.width > 0 ? prompt.width : int(text::length(prompt.initial));
    return apply_mask(prompt.mask, width, *a->text);
}

// Each refused period uses up one answer and records the refusal's box. With an answer that is
// refused followed by a good one, the boxes are the period box and the refusal, and the good
// period is returned. If the script has no further answer after a refusal, take_answer() reports
// it and nothing is returned.
std::optional<Period> TestUi::ask_period(const std::string& title, const Period& proposal) {
    Box box;
    box.kind = BoxKind::Period;
    box.title = title;
    box.lines = {date_text(proposal.first), date_text(proposal.last)};
    boxes_.push_back(box);
    auto a = take_answer(Answer::Type::Period, box);
    // A date that does not exist is refused and the dialog waits for the next
    // answer, as the Qt Ui's does.
    while (a && a->period) {
        const std::optional<Box> refusal = period_refusal(*a->period);
        if (!refusal) break;
        message(*refusal);
        a = take_answer(Answer::Type::Period, box);
    }
    if (!a) return std::nullopt;
    return a->period;
}

void TestUi::show_text(const TextView& view) {
    Box box;
    box.kind = BoxKind::TextView;
    box.title = view.title;
    box.subtitle = view.subtitle;
    box.font = view.font;
    std::string line;
    // Split at line ends, so "a\nb\n" gives two lines: the last line end adds no empty one.
    std::istringstream in(view.text);
    while (std::getline(in, line)) box.lines.push_back(line);
    boxes_.push_back(box);
}

void TestUi::wait_open(const std::string& t) {
    boxes_.push_back(Box{BoxKind::Wait, "", {t}, "", {}});
    wait_open_ = true;
}
void TestUi::wait_close() { wait_open_ = false; }

// The total is kept as the box's only line, as text. The step count starts again at 0 here and is
// left standing by progress_close(), so it can still be read after the bar has closed.
void TestUi::progress_open(const std::string& title, int total) {
    boxes_.push_back(Box{BoxKind::Progress, title, {std::to_string(total)}, "", {}});
    progress_open_ = true;
    progress_steps_ = 0;
}
void TestUi::progress_step(const std::string&) {
    if (progress_open_) ++progress_steps_;
}
void TestUi::progress_close() { progress_open_ = false; }
void TestUi::set_windows_enabled(bool) {}

// ---- WindowScript ----

namespace {
using WS = TestUi::WindowScript;
}

// Adds the description and the step record; the caller must push the matching action itself, since
// read() pairs descriptions and actions by index. The reference returned is for filling in the
// step's further values at once, before another step is added.
ScriptStep& WS::add(ScriptStep::Op op, std::string element, std::string description) {
    descriptions_.push_back(std::move(description));
    ScriptStep step;
    step.op = op;
    step.element = std::move(element);
    steps_.push_back(std::move(step));
    return steps_.back();
}

// Nothing is looked up while the script is written; the action finds the element when it is
// played, because captions and pages may change until then. Kind, enabled state and presence of an
// action are checked in that order, each with its own failure, so a press that could do nothing on
// the screen does not pass silently.
WS& WS::press(const std::string& element) {
    add(ScriptStep::Op::Press, element, "press \"" + element + "\"");
    actions_.push_back([element](TestWindow& w) {
        const Element* e = w.need(element, "press");
        if (!e) return;
        if (e->kind != Kind::PushButton && e->kind != Kind::MenuItem && e->kind != Kind::Submenu) {
            w.owner_.fail("cannot press " + w.name_of(*e) + ", a " + kind_name(e->kind));
            return;
        }
        if (!w.enabled_chain(*e)) {
            w.owner_.fail("pressed " + w.name_of(*e) + " while it is disabled");
            return;
        }
        if (!e->action) {
            w.owner_.fail(w.name_of(*e) + " has no action");
            return;
        }
        w.run(*e, e->action);
    });
    return *this;
}

// The order decides who gets the key: hot keys first, then the focused tree or browse, then an
// enabled button with that key, and Escape closes the window only when none of these took it. A
// button that is disabled or has no action is passed over, so the search goes on behind it.
WS& WS::key(int code) {
    add(ScriptStep::Op::Key, {}, "key " + key_name(code)).number = code;
    actions_.push_back([code](TestWindow& w) {
        for (const Element* e : w.all_elements()) {
            if (e->kind == Kind::HotKey && e->key == code && e->action) {
                // A hot key acts for the element that holds the focus.
                const Element* holder = w.focused_;
                // Cleared before the action so that only a focus() call made by it counts. When
                // there is none, the holder is put back directly, not through move_focus(), so no
                // focus action runs for it.
                w.focus_moved_ = false;
                guarded([&] { e->action(w); });
                if (!w.focus_moved_) w.focused_ = holder;
                return;
            }
        }
        if (w.browse_key(code)) return;
        for (const Element* e : w.all_elements()) {
            if (e->kind == Kind::PushButton && e->key == code && w.enabled_chain(*e) && e->action) {
                w.run(*e, e->action);
                return;
            }
        }
        if (is_escape(code)) {
            w.close();
            return;
        }
        w.owner_.fail("no element of window \"" + w.dialog_.title() + "\" answers the key " + key_name(code));
    });
    return *this;
}

WS& WS::tick() {
    add(ScriptStep::Op::Tick, {}, "tick the timer");
    actions_.push_back([](TestWindow& w) {
        if (!w.dialog_.timer.action) {
            w.owner_.fail("window \"" + w.dialog_.title() + "\" has no timer");
            return;
        }
        // The timer acts for no element: the focus stays where it is.
        const Element* holder = w.focused_;
        w.focus_moved_ = false;
        w.dialog_.timer.action(w);
        if (!w.focus_moved_) w.focused_ = holder;
    });
    return *this;
}

// The leave value is only kept in the step record; the action played here leaves the field by way
// of take_typed() whichever value it has.
WS& WS::type(const std::string& element, const std::string& value, Leave leave) {
    ScriptStep& step = add(ScriptStep::Op::Type, element, "type into \"" + element + "\"");
    step.text = value;
    step.leave = leave;
    actions_.push_back([element, value](TestWindow& w) {
        const Element* e = w.need(element, "type into");
        if (!e) return;
        if ((e->kind != Kind::Entry && e->kind != Kind::Memo) || !e->set_text) {
            w.owner_.fail("cannot type into " + w.name_of(*e));
            return;
        }
        if (e->read_only || !w.enabled_chain(*e)) {
            w.owner_.fail("typed into " + w.name_of(*e) + ", which does not take input");
            return;
        }
        // typed_into() turns the script's text into what the field would hold, so leaving the
        // field judges that text and not the raw value.
        w.take_typed(*e, typed_into(*e, value));
    });
    return *this;
}

// The reverse of type(): the step passes when leaving the field is refused and fails when the
// value is taken. A date field gets the text as written, so a script can type one that no Date
// could carry.
WS& WS::type_refused(const std::string& element, const std::string& value) {
    add(ScriptStep::Op::TypeRefused, element, "type what \"" + element + "\" refuses").text = value;
    actions_.push_back([element, value](TestWindow& w) {
        const Element* e = w.need(element, "type into");
        if (!e) return;
        if ((e->kind != Kind::Entry && e->kind != Kind::DateField) || e->read_only || !w.enabled_chain(*e)) {
            w.owner_.fail("cannot type into " + w.name_of(*e));
            return;
        }
        w.move_focus(e);
        // The field goes on showing what was typed, to be corrected.
        const std::string kept = e->kind == Kind::DateField ? value : typed_into(*e, value);
        // Written straight into the shown state, since evaluating the element would bring back the
        // stored value and hide the refused text.
        for (auto& [el, sh] : w.shown_) {
            if (el == e) sh.value = kept;
        }
        TestWindow::FieldSide side(w);
        const Left left = e->kind == Kind::DateField ? leave_date(*e, value, side) : leave_entry(*e, kept, side);
        if (refused(left)) return;
        w.owner_.fail("the field " + w.name_of(*e) + " took \"" + value + "\", which it should refuse");
    });
    return *this;
}

// Differs from type() in what is already in the field: the new characters join what is shown,
// except in a number field, where they replace it.
WS& WS::click_and_type(const std::string& element, const std::string& value) {
    add(ScriptStep::Op::ClickAndType, element, "click into \"" + element + "\" and type").text = value;
    actions_.push_back([element, value](TestWindow& w) {
        const Element* e = w.need(element, "type into");
        if (!e) return;
        const bool date = e->kind == Kind::DateField;
        if ((e->kind != Kind::Entry && !date) || (date ? !e->set_date : !e->set_text) || e->read_only ||
            !w.enabled_chain(*e)) {
            w.owner_.fail("cannot type into " + w.name_of(*e));
            return;
        }
        if (date) {
            // The digits go on after what the date shows (from its first
            // place when it is blank); the mask steps over the dots.
            std::string typed = typed_date(e->get_date ? e->get_date() : Date{});
            if (typed.empty()) typed = "  .  .    ";
            // Typing starts behind the last digit, or at 0 when there is none. On the blank mask
            // "0502" puts 0 and 5 at places 0 and 1, steps over the dot at 2, and gives "05.02.
            // ". A complete date leaves no room, so nothing is added.
            std::size_t at = typed.find_last_of("0123456789");
            at = at == std::string::npos ? 0 : at + 1;
            for (char c : value) {
                while (at < typed.size() && typed[at] == '.') ++at;
                // A full mask or the first character that is not a digit ends the typing; what has
                // been placed by then is kept.
                if (at >= typed.size() || c < '0' || c > '9') break;
                typed[at++] = c;
            }
            w.move_focus(e);
            w.focus_moved_ = false;
            TestWindow::FieldSide side(w);
            if (refused(leave_date(*e, typed, side))) {
                w.owner_.fail("the field " + w.name_of(*e) + " refused the date \"" + typed + "\"");
                return;
            }
            // The focus goes on to the next element only when storing the date did not already
            // send it somewhere through focus().
            if (!w.focus_moved_) w.focus_next(e);
            return;
        }
        // A click into a number field lets what is typed replace the number;
        // into a text field it puts the cursor after the text it shows, the
        // blanks that pad it taking no room from what is typed.
        if (number_entry(*e)) {
            // The shown number is left out, so typing 7 into a field that shows 12 enters 7 and
            // not 127.
            w.take_typed(*e, typed_into(*e, value));
            return;
        }
        std::string shown;
        for (const auto& [el, sh] : w.shown_) {
            if (el == e) shown = sh.value;
        }
        // A field showing "AB   " that gets "C" holds "ABC"; with the padding kept, the C would
        // land behind the blanks and could fall outside the field's width.
        std::string typed = shown;
        while (!typed.empty() && typed.back() == ' ') typed.pop_back();
        w.take_typed(*e, typed_into(*e, typed + value));
    });
    return *this;
}

// As with type(), the leave value is only recorded. The Date is turned into text first, which
// sends it through the same leaving check as typed input.
WS& WS::set_date(const std::string& element, Date date, Leave leave) {
    ScriptStep& step = add(ScriptStep::Op::SetDate, element, "set the date of \"" + element + "\"");
    step.date = date;
    step.leave = leave;
    actions_.push_back([element, date](TestWindow& w) {
        const Element* e = w.need(element, "set the date of");
        if (!e) return;
        if (e->kind != Kind::DateField || !e->set_date || e->read_only) {
            w.owner_.fail("cannot set a date into " + w.name_of(*e));
            return;
        }
        w.move_focus(e);
        w.focus_moved_ = false;
        // Typed as the user types it, so that a date that does not exist is
        // refused here as on the Qt Ui.
        TestWindow::FieldSide side(w);
        if (refused(leave_date(*e, typed_date(date), side))) {
            w.owner_.fail("the field " + w.name_of(*e) + " refused the date \"" + typed_date(date) + "\"");
            return;
        }
        if (!w.focus_moved_) w.focus_next(e);
    });
    return *this;
}

// Options count from 1, so a group of three takes 1 to 3.
WS& WS::choose(const std::string& radio, int option) {
    add(ScriptStep::Op::Choose, radio, "choose option " + std::to_string(option) + " of \"" + radio + "\"").number =
        option;
    actions_.push_back([radio, option](TestWindow& w) {
        const Element* e = w.need(radio, "choose in");
        if (!e) return;
        if (e->kind != Kind::RadioGroup || option < 1 || option > int(e->options.size())) {
            w.owner_.fail("no option " + std::to_string(option) + " in " + w.name_of(*e));
            return;
        }
        w.move_focus(e);
        // If the setter fails, the step ends here: the shown choice stays as it was and the action
        // does not run on a value that was not stored.
        if (e->set_choice && !guarded([&] { e->set_choice(option); })) return;
        // Only this element's shown value is updated. Other elements that depend on the choice
        // show the change after the next refresh().
        for (auto& [el, shown] : w.shown_) {
            if (el == e) shown.value = std::to_string(option);
        }
        if (e->action) w.run(*e, e->action);
    });
    return *this;
}

WS& WS::check(const std::string& box, bool on) {
    add(ScriptStep::Op::Check, box, std::string(on ? "check" : "uncheck") + " \"" + box + "\"").flag = on;
    actions_.push_back([box, on](TestWindow& w) {
        const Element* e = w.need(box, "check");
        if (!e) return;
        if (e->kind != Kind::CheckBox) {
            w.owner_.fail("cannot check " + w.name_of(*e));
            return;
        }
        w.move_focus(e);
        if (e->set_checked && !guarded([&] { e->set_checked(on); })) return;
        // The same "1" and "0" that evaluate() gives, so expect_value() works alike after a click
        // and after a refresh.
        for (auto& [el, shown] : w.shown_) {
            if (el == e) shown.value = on ? "1" : "0";
        }
        if (e->action) w.run(*e, e->action);
    });
    return *this;
}

// Rows count from 0. The row count is read when the step is played, so rows added by earlier steps
// can be reached.
WS& WS::go_to_row(const std::string& browse, int row) {
    add(ScriptStep::Op::GoToRow, browse, "go to row " + std::to_string(row) + " of \"" + browse + "\"").number = row;
    actions_.push_back([browse, row](TestWindow& w) {
        const Element* e = w.need(browse, "move in");
        if (!e) return;
        if (e->kind != Kind::Browse || !e->source || row < 0 || row >= e->source->row_count()) {
            w.owner_.fail("no row " + std::to_string(row) + " in " + w.name_of(*e));
            return;
        }
        if (!w.enabled_chain(*e)) {
            w.owner_.fail("moved in " + w.name_of(*e) + " while it is disabled");
            return;
        }
        w.move_focus(e);
        // No shown value needs changing here, because value() asks the source of a browse for its
        // current row directly.
        guarded([&] { e->source->go_to_row(row); });
    });
    return *this;
}

// Columns count from 0. The column is remembered in browse_column_, from where the Left and Right
// keys go on. Unlike those keys, this calls on_column even when the column is already the current
// one.
WS& WS::go_to_column(const std::string& browse, int column) {
    descriptions_.push_back("go to column " + std::to_string(column) + " of \"" + browse + "\"");
    actions_.push_back([browse, column](TestWindow& w) {
        const Element* e = w.need(browse, "move in");
        if (!e) return;
        if (e->kind != Kind::Browse || column < 0 || column >= int(e->columns.size())) {
            w.owner_.fail("no column " + std::to_string(column) + " in " + w.name_of(*e));
            return;
        }
        w.move_focus(e);
        w.browse_column_[e] = column;
        if (e->on_column) w.run(*e, [e, column](Window& win) { e->on_column(win, column); });
    });
    return *this;
}

// Evaluates only the static texts; entry fields and captions of other kinds keep what they showed.
void TestWindow::show_texts() {
    for (const Element* x : all_elements()) {
        if (x->kind == Kind::Text) evaluate(*x);
    }
}

WS& WS::hover(const std::string& element) {
    add(ScriptStep::Op::Hover, element, element.empty() ? "point away from the elements" : "point at \"" + element + "\"");
    actions_.push_back([element](TestWindow& w) {
        std::string id;
        if (!element.empty()) {
            const Element* e = w.need(element, "point at");
            if (!e) return;
            id = e->id;
        }
        // Pointing at the same element again changes nothing, so the texts are not evaluated a
        // second time. An empty element name gives an empty id, meaning that the pointer is over
        // none.
        if (id == w.hovered_) return;
        w.hovered_ = id;
        // The message areas, as a move of the focus shows them again.
        w.show_texts();
    });
    return *this;
}

// Queues two steps, the move and then the choice, so the action finds the row already current. A
// failure message can name either of them.
WS& WS::choose_row(const std::string& browse, int row) {
    go_to_row(browse, row);
    add(ScriptStep::Op::ChooseRow, browse, "choose row " + std::to_string(row) + " of \"" + browse + "\"").number = row;
    actions_.push_back([browse](TestWindow& w) {
        const Element* e = w.find(browse);
        if (!e || e->kind != Kind::Browse) return;  // reported by go_to_row
        if (e->action) w.run(*e, e->action);
    });
    return *this;
}

WS& WS::select_node(const std::string& tree, const std::string& caption) {
    add(ScriptStep::Op::SelectNode, tree, "select node \"" + caption + "\" of \"" + tree + "\"").text = caption;
    actions_.push_back([tree, caption](TestWindow& w) {
        const Element* e = w.need(tree, "select in");
        if (!e) return;
        const TreeNode* n = e->kind == Kind::Tree ? find_node(e->nodes, caption) : nullptr;
        if (!n) {
            w.owner_.fail("no node \"" + caption + "\" in " + w.name_of(*e));
            return;
        }
        w.move_focus(e);
        // Kept by caption, not by pointer, so the selection survives nodes being rebuilt. It is
        // set before on_select so that the handler already finds the new node current.
        w.tree_node_[e] = caption;
        if (e->on_select) {
            // A copy, so that the node handed to on_select stays good even if the handler changes
            // the tree's nodes.
            const TreeNode node = *n;
            w.run(*e, [&](Window& win) { e->on_select(win, node); });
        }
    });
    return *this;
}

// Compares with the caption as last evaluated. A change in the data behind it is seen only after
// something has shown the element again, such as refresh(), just as on a screen.
WS& WS::expect_caption(const std::string& element, const std::string& caption) {
    add(ScriptStep::Op::ExpectCaption, element, "check the caption of \"" + element + "\"").text = caption;
    actions_.push_back([element, caption](TestWindow& w) {
        if (!w.need(element, "check")) return;
        const std::string shown = w.caption(element);
        if (shown != caption) {
            w.owner_.fail("caption of \"" + element + "\" is \"" + shown + "\", expected \"" + caption + "\"");
        }
    });
    return *this;
}

WS& WS::expect_enabled(const std::string& element, bool enabled) {
    add(ScriptStep::Op::ExpectEnabled, element, "check whether \"" + element + "\" is enabled").flag = enabled;
    actions_.push_back([element, enabled](TestWindow& w) {
        if (!w.need(element, "check")) return;
        if (w.is_enabled(element) != enabled) {
            w.owner_.fail("\"" + element + "\" is " + (enabled ? "disabled" : "enabled") + ", expected " +
                          (enabled ? "enabled" : "disabled"));
        }
    });
    return *this;
}

WS& WS::expect_value(const std::string& element, const std::string& value) {
    add(ScriptStep::Op::ExpectValue, element, "check the value of \"" + element + "\"").text = value;
    actions_.push_back([element, value](TestWindow& w) {
        if (!w.need(element, "check")) return;
        const std::string shown = w.value(element);
        if (shown != value) {
            w.owner_.fail("value of \"" + element + "\" is \"" + shown + "\", expected \"" + value + "\"");
        }
    });
    return *this;
}

// Compares elements, not names, so an element without an id can be checked by its caption too.
WS& WS::expect_focus(const std::string& element) {
    add(ScriptStep::Op::ExpectFocus, element, "check that \"" + element + "\" has the focus");
    actions_.push_back([element](TestWindow& w) {
        const Element* e = w.need(element, "check");
        if (e && w.focused_ != e) {
            w.owner_.fail("focus is on " + (w.focused_ ? w.name_of(*w.focused_) : std::string("nothing")) +
                          ", expected " + w.name_of(*e));
        }
    });
    return *this;
}

namespace {
std::string color_text(const std::optional<Color>& c) {
    if (!c) return "none";
    return "rgb(" + std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) + ")";
}
}  // namespace

// A missing colour is a value of its own here: expecting none fails when the element has a colour
// set, even if that colour is white.
WS& WS::expect_colors(const std::string& element, std::optional<Color> fg, std::optional<Color> bg) {
    add(ScriptStep::Op::ExpectColors, element, "check the colours of \"" + element + "\"").colors = CellColors{fg, bg};
    actions_.push_back([element, fg, bg](TestWindow& w) {
        if (!w.need(element, "check")) return;
        const CellColors shown = w.colors(element);
        if (shown.fg != fg || shown.bg != bg) {
            w.owner_.fail("colours of \"" + element + "\" are " + color_text(shown.fg) + " on " + color_text(shown.bg) +
                          ", expected " + color_text(fg) + " on " + color_text(bg));
        }
    });
    return *this;
}

WS& WS::expect_title(const std::string& title) {
    add(ScriptStep::Op::ExpectTitle, {}, "check the window's title").text = title;
    actions_.push_back([title](TestWindow& w) {
        if (w.title() != title) w.owner_.fail("the window's title is \"" + w.title() + "\", expected \"" + title + "\"");
    });
    return *this;
}

// The function gets the TestWindow itself and so can read shown values and the focus. Nothing of
// it goes into the step record, in contrast to check_window().
WS& WS::inspect(std::function<void(TestWindow&)> check_fn) {
    add(ScriptStep::Op::Inspect, {}, "inspect");
    actions_.push_back(std::move(check_fn));
    return *this;
}

// The function sees only the Window interface and is also kept in the step record, so it must not
// depend on anything particular to TestWindow.
WS& WS::check_window(std::function<void(Window&)> check_fn) {
    add(ScriptStep::Op::CheckWindow, {}, "check the window").check = check_fn;
    actions_.push_back([check_fn](TestWindow& w) { check_fn(w); });
    return *this;
}

WS& WS::close() {
    add(ScriptStep::Op::Close, {}, "close");
    // As the close box: the window's close check may keep it open.
    actions_.push_back([](TestWindow& w) {
        // Starts true, so a window without a close check closes. When the check says no, the
        // window stays open and the script can go on with it; if it ends there, read() reports the
        // window as left open.
        bool may = true;
        if (w.dialog().may_close) guarded([&] { may = w.dialog().may_close(w); });
        if (may) w.close();
    });
    return *this;
}

// ---- TestWindow ----

TestWindow::TestWindow(TestUi& owner, Dialog& dialog) : owner_(owner), dialog_(dialog) {
    // Evaluated before the focus is set, because a focus-gained action may look up elements by
    // caption, and find() reads captions from the shown state.
    refresh();
    move_focus(dialog_.find(dialog_.initial_focus));
}

// The new focus is set before any action runs, so the actions already see it. The element left is
// told first, then the one entered, the latter only if it is enabled. Moving to the element that
// has the focus runs nothing, and to may be null for no focus.
void TestWindow::move_focus(const Element* to) {
    const Element* from = focused_;
    focused_ = to;
    if (from == to) return;
    if (from && from->on_focus_lost) guarded([&] { from->on_focus_lost(*this); });
    // A lost-focus action that moved the focus elsewhere took it from here.
    if (to && focused_ == to && enabled_chain(*to) && to->on_focus_gained) guarded([&] { to->on_focus_gained(*this); });
}

// The dialog's own elements come first, then those of each page. This order decides which element
// answers a key first and where focus_next() goes. The pointers to a page's elements end when that
// page is replaced, so the list is fetched anew and not kept.
std::vector<const Element*> TestWindow::all_elements() const {
    std::vector<const Element*> out;
    for (const auto& e : dialog_.elements) out.push_back(&e);
    for (const auto& [panel, page] : pages_) {
        for (const auto& e : page->elements) out.push_back(&e);
    }
    return out;
}

// Ids are tried on all elements before any caption, so a caption that happens to equal another
// element's id cannot hide it. Captions are compared as last shown. An empty name finds nothing.
const Element* TestWindow::find(const std::string& element) const {
    const auto all = all_elements();
    for (const Element* e : all) {
        if (!e->id.empty() && e->id == element) return e;
    }
    for (const Element* e : all) {
        if (!e->caption.has_value()) continue;
        std::string shown;
        for (const auto& [el, s] : shown_) {
            if (el == e) shown = s.caption;
        }
        if (caption_matches(shown, element)) return e;
    }
    return nullptr;
}

// The what text completes the message "cannot ... ", so callers pass a verb such as "press". The
// failure is reported here and callers only have to return on null.
const Element* TestWindow::need(const std::string& element, const char* what) {
    const Element* e = find(element);
    if (!e) owner_.fail(std::string("cannot ") + what + " \"" + element + "\": window \"" + dialog_.title() +
                        "\" has no such element");
    return e;
}

// Falls back from the id to the shown caption and then to the kind, so elements without an id can
// still be told apart in messages.
std::string TestWindow::name_of(const Element& e) const {
    if (!e.id.empty()) return "\"" + e.id + "\"";
    for (const auto& [el, s] : shown_) {
        if (el == &e) return "\"" + s.caption + "\"";
    }
    return std::string("a ") + kind_name(e.kind);
}

// Asks the element's functions for caption, value and colours and stores the result as what the
// window shows. A failure in one of them skips those after it: when the value cannot be read, the
// new caption is still stored, but value and colours are left at their defaults.
void TestWindow::evaluate(const Element& e) {
    Shown s;
    guarded([&] {
        if (e.caption.has_value()) s.caption = e.caption();
        switch (e.kind) {
            case Kind::Entry:
                if (e.get_text) s.value = shown_value(e, e.get_text());  // as the Qt Ui shows it
                break;
            case Kind::Memo:
                if (e.get_text) s.value = e.get_text();
                break;
            case Kind::DateField:
                if (e.get_date) s.value = date_text(e.get_date());
                break;
            case Kind::RadioGroup:
                if (e.get_choice) s.value = std::to_string(e.get_choice());
                break;
            case Kind::CheckBox:
                if (e.get_checked) s.value = e.get_checked() ? "1" : "0";
                break;
            case Kind::Browse:
                // As the Qt list does: the rows are read again at every refresh.
                if (e.source) e.source->refresh();
                break;
            default: break;
        }
        // The colours function, when there is one, replaces the fixed pair entirely; fg and bg do
        // not fill in for a colour it leaves out.
        s.colors = e.colors ? e.colors() : CellColors{e.fg, e.bg};
    });
    // An element has one entry at most: a later evaluation overwrites it in place, and only the
    // first one appends.
    for (auto& [el, shown] : shown_) {
        if (el == &e) {
            shown = s;
            return;
        }
    }
    shown_.emplace_back(&e, s);
}

void TestWindow::refresh() {
    // If the title cannot be computed, the window keeps the one it showed before.
    title_ = guarded_value<std::string>([&] { return dialog_.title(); }, title_);
    for (const Element* e : all_elements()) evaluate(*e);
}

std::string TestWindow::caption(const std::string& element) {
    const Element* e = find(element);
    for (const auto& [el, s] : shown_) {
        if (el == e) return s.caption;
    }
    return {};
}

// A browse is asked for its current row at once, while other kinds give the value last evaluated.
// An unknown element gives an empty string.
std::string TestWindow::value(const std::string& element) {
    const Element* e = find(element);
    if (e && e->kind == Kind::Browse && e->source) return std::to_string(e->source->current_row());
    for (const auto& [el, s] : shown_) {
        if (el == e) return s.value;
    }
    return {};
}

CellColors TestWindow::colors(const std::string& element) {
    const Element* e = find(element);
    for (const auto& [el, s] : shown_) {
        if (el == e) return s.colors;
    }
    return {};
}

bool TestWindow::is_enabled(const std::string& element) {
    const Element* e = find(element);
    return e && enabled_chain(*e);
}

int TestWindow::current_row(const std::string& browse) {
    const Element* e = find(browse);
    return e && e->source ? e->source->current_row() : -1;
}

// An element counts as shown only if it and its parents up the chain are visible; a visible
// function that fails counts as hidden. A parent id that names no element ends the walk with what
// was found so far. Enabled states play no part here.
bool TestWindow::shown(const std::string& id) const {
    const Element* cur = nullptr;
    for (const Element* x : all_elements())
        if (!id.empty() && x->id == id) cur = x;
    if (!cur) return false;
    // The limit of 32 levels ends the walk even if parents name each other in a circle.
    for (int depth = 0; cur && depth < 32; ++depth) {
        if (cur->visible.has_value() && !guarded_value<bool>([&] { return cur->visible(); }, false)) return false;
        if (cur->parent.empty()) break;
        const Element* next = nullptr;
        for (const Element* x : all_elements()) {
            if (x->id == cur->parent) next = x;
        }
        cur = next;
    }
    return true;
}

// Walks up the parents like shown(), but a disabled parent counts as well as a hidden one: a
// button on a disabled panel cannot be pressed although its own enabled function says yes.
bool TestWindow::enabled_chain(const Element& e) const {
    const Element* cur = &e;
    for (int depth = 0; cur && depth < 32; ++depth) {
        if (cur->enabled.has_value() && !guarded_value<bool>([&] { return cur->enabled(); }, false)) return false;
        if (cur->visible.has_value() && !guarded_value<bool>([&] { return cur->visible(); }, false)) return false;
        if (cur->parent.empty()) break;
        const Element* next = nullptr;
        for (const Element* x : all_elements()) {
            if (x->id == cur->parent) next = x;
        }
        cur = next;
    }
    return true;
}

// Gives the element the focus, runs its action and then puts the focus back on it, unless the
// action called focus(). The flag is cleared only after move_focus(), so a move made by a focus
// action on the way in does not count as the action's own. Nothing is evaluated again here: an
// action that changes data calls refresh() to have it shown.
void TestWindow::run(const Element& e, const Action& action) {
    move_focus(&e);
    focus_moved_ = false;
    guarded([&] { action(*this); });
    if (!focus_moved_) focused_ = &e;
}

void TestWindow::focus_next(const Element* from) {
    // Leaving a field moves to the next element that takes the focus, in the
    // order of the list, as Tab does.
    const auto all = all_elements();
    auto it = std::find(all.begin(), all.end(), from);
    // The element is no longer listed when its page was replaced meanwhile; the focus then stays
    // as the replacement left it.
    if (it == all.end()) return;
    // The search does not start again at the top: after the last element that takes the focus, it
    // stays where it is. Texts, menu items and disabled or hidden elements are passed by.
    for (auto next = std::next(it); next != all.end(); ++next) {
        const Element* x = *next;
        if (x->read_only && x->kind == Kind::Entry) continue;  // Tab passes a protected field by
        switch (x->kind) {
            case Kind::Entry:
            case Kind::DateField:
            case Kind::Memo:
            case Kind::PushButton:
            case Kind::RadioGroup:
            case Kind::CheckBox:
            case Kind::Tree:
            case Kind::Browse:
                if (enabled_chain(*x)) {
                    move_focus(x);
                    return;
                }
                break;
            default: break;
        }
    }
}

// Leaves an entry field with the given text. When the value is refused or the check fails, the
// focus stays in the field, as for a user who has to correct it; otherwise it goes to the next
// element. The field's action runs through run(), which uses the same focus_moved_ flag, so a
// focus() call in it still counts afterwards and prevents the step onward.
void TestWindow::take_typed(const Element& e, const std::string& kept) {
    move_focus(&e);
    focus_moved_ = false;
    FieldSide side(*this);
    switch (leave_entry(e, kept, side)) {
        case Left::Refused: owner_.fail("the field " + name_of(e) + " refused \"" + kept + "\""); return;
        case Left::CheckFailed: return;  // the error policy told it
        case Left::NotStored:
        case Left::Stored: break;
    }
    if (!focus_moved_) focus_next(&e);
}

void TestWindow::reshow(const Element* e) {
    // The action may have replaced the page the field was on.
    const auto all = all_elements();
    // Only the address is compared until the element is found in the list; it is read after that.
    if (std::find(all.begin(), all.end(), e) != all.end()) evaluate(*e);
}

// Returns true when the tree has used up the key, even if the selection did not move, so that
// browse_key() and key() do not offer it to anything else. Keys with Ctrl or Alt and keys that do
// not move in a tree return false.
bool TestWindow::tree_key(int code) {
    const Element* e = focused_;
    const KeyCode k = decode_key(code);
    if (!e || e->kind != Kind::Tree || !k.special || k.ctrl || k.alt) return false;
    // The trees of the windows are shown expanded: the keys walk every node.
    std::vector<const TreeNode*> all;
    flatten(e->nodes, all);
    // An empty tree still swallows the key, as there is no node to move to.
    if (all.empty()) return true;
    int at = 0;  // the first node stands current until one is selected
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (tree_node_.count(e) && all[i]->caption == tree_node_[e]) at = int(i);
    }
    int to = at;
    switch (k.code) {
        case vk::Up: to = std::max(0, at - 1); break;
        case vk::Down: to = std::min(int(all.size()) - 1, at + 1); break;
        case vk::Home: to = 0; break;
        case vk::End: to = int(all.size()) - 1; break;
        default: return false;
    }
    // At either end the node stays and on_select does not run again: with three nodes and the last
    // one current, Down gives min(2, 3) = 2.
    if (to == at) return true;
    tree_node_[e] = all[std::size_t(to)]->caption;
    if (e->on_select) {
        const TreeNode node = *all[std::size_t(to)];
        run(*e, [&](Window& win) { e->on_select(win, node); });
    }
    return true;
}

// Serves the focused tree or browse and tells whether the key was used up. Rows move through the
// source's go_to_row(), so no row is kept in the window, while the current column is kept here in
// browse_column_.
bool TestWindow::browse_key(int code) {
    if (tree_key(code)) return true;
    const Element* e = focused_;
    if (!e || e->kind != Kind::Browse || !e->source) return false;
    const KeyCode k = decode_key(code);
    if (!k.special || k.ctrl || k.alt) return false;
    const int count = guarded_value<int>([&] { return e->source->row_count(); }, 0);
    const int current = guarded_value<int>([&] { return e->source->current_row(); }, -1);
    // A page is the rows the browse shows below its headings.
    const int page = std::max(1, int(e->place.unit == Unit::Grid ? e->place.height : e->place.height / dialog_.grid.row_px) -
                                     (e->headings ? 1 : 0));
    if (k.code == vk::Left || k.code == vk::Right) {
        // The current column moves, as the Qt view's does; the row stays.
        const int columns = int(e->columns.size());
        // The first use of a browse creates its entry with column 0, so Right then goes to column
        // 1.
        int& column = browse_column_[e];
        const int to = std::clamp(column + (k.code == vk::Left ? -1 : 1), 0, std::max(columns - 1, 0));
        // At the first or last column the key is used up without calling on_column. The column is
        // stored before the handler runs, so a key played from within it starts from the new
        // place.
        if (to != column && columns > 0) {
            column = to;
            if (e->on_column) run(*e, [e, to](Window& win) { e->on_column(win, to); });
        }
        return true;
    }
    int row = current;
    switch (k.code) {
        case vk::Up: row = current - 1; break;
        case vk::Down: row = current + 1; break;
        case vk::Home: row = 0; break;
        case vk::End: row = count - 1; break;
        // A browse 10 grid rows high with headings pages by 9: from row 20 this goes to row 11. A
        // height not in grid units is divided by row_px first.
        case vk::PageUp: row = current - page; break;
        case vk::PageDown: row = current + page; break;
        default: return false;
    }
    row = std::clamp(row, 0, count - 1);
    // The source is told only of a real move: Up on the first of five rows gives row 0 again and
    // calls nothing.
    if (count > 0 && row != current) guarded([&] { e->source->go_to_row(row); });
    return true;
}

void TestWindow::focus(const std::string& id) {
    const Element* e = find(id);
    if (!e) {
        owner_.fail("focus asked for \"" + id + "\", which window \"" + dialog_.title() + "\" does not have");
        return;
    }
    move_focus(e);
    // Tells run(), take_typed() and the key and timer steps that the focus was moved on purpose
    // and must not be put back. It is set even if the element already had the focus, because
    // asking for it is a decision too.
    focus_moved_ = true;
}

// A fixed frame decides the size; otherwise it reaches to the furthest right and bottom edges of
// the elements without a parent. Elements at x 10 with width 50 and at x 40 with width 30 give
// max(60, 70) = 70. Pages do not count.
PixelSize TestWindow::size() const {
    if (dialog_.frame) {
        const PixelRect r = to_pixels(*dialog_.frame, dialog_.grid);
        return {r.width, r.height};
    }
    int w = 0, h = 0;
    for (const auto& e : dialog_.elements) {
        if (!e.parent.empty()) continue;
        const PixelRect r = to_pixels(e.place, dialog_.grid);
        w = std::max(w, r.x + r.width);
        h = std::max(h, r.y + r.height);
    }
    return {w, h};
}

// Looks for the id only, not for captions, and computes the size from the element's place. An
// unknown id gives a default size without a failure.
PixelSize TestWindow::element_size(const std::string& id) const {
    for (const Element* e : all_elements()) {
        if (e->id == id) {
            const PixelRect r = to_pixels(e->place, dialog_.grid);
            return {r.width, r.height};
        }
    }
    return {};
}

// Builds a copy of the page into the panel, so the caller's page may end after the call. Elements
// of the page without a parent get the panel as theirs, which makes them follow its enabled and
// visible state.
void TestWindow::read_into(const std::string& panel_id, const Dialog& page) {
    bool known = false;
    for (const Element* e : all_elements()) known = known || e->id == panel_id;
    if (!known) {
        owner_.fail("a page was built into \"" + panel_id + "\", which window \"" + dialog_.title() +
                    "\" does not have");
        return;
    }
    // On the heap, so the elements keep their addresses when pages_ grows; shown_, focused_ and
    // the maps by element hold pointers to them.
    auto copy = std::make_unique<Dialog>(page);
    for (auto& e : copy->elements) {
        if (e.parent.empty()) e.parent = panel_id;
    }
    // The latest page replaces the one built there before.
    std::erase_if(shown_, [&](const auto& s) {
        for (const auto& [panel, p] : pages_) {
            if (panel != panel_id) continue;
            for (const auto& e : p->elements) {
                if (&e == s.first) return true;
            }
        }
        return false;
    });
    std::erase_if(pages_, [&](const auto& p) { return p.first == panel_id; });
    // If the focus was on the old page, it is dropped without a focus-lost action, because the
    // element is already gone. Only its address is compared here.
    if (focused_) {
        bool alive = false;
        for (const Element* e : all_elements()) alive = alive || e == focused_;
        if (!alive) focused_ = nullptr;
    }
    pages_.emplace_back(panel_id, std::move(copy));
    for (const auto& e : pages_.back().second->elements) evaluate(e);
    // Comes last, so that the page's on_open can already find its elements and read what they
    // show.
    if (page.on_open) guarded([&] { page.on_open(*this); });
}

// The nodes are walked as if expanded, so there is nothing to open; only a wrong id or an element
// that is not a tree is reported.
void TestWindow::expand_all(const std::string& tree_id) {
    const Element* e = find(tree_id);
    if (!e || e->kind != Kind::Tree) owner_.fail("no tree \"" + tree_id + "\" to expand");
}

}  // namespace dialogs
