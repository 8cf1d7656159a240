#pragma once
// The user interface the dialog pack talks to. One Ui is active per process:
// the Qt Ui in the programs, a scripted test Ui in flow tests. Windows, message
// boxes, questions, prompts, period dialogs, wait boxes, progress bars and the
// text viewer all go through it, so a whole flow can run without a display.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace dialogs {

enum class BoxKind {
    Info,      // message with one confirming button
    Error,
    Stop,      // stop note of an impossible state
    ReadOnly,  // text to read
    Question,  // yes / no
    Alert,     // a text with buttons of the caller's
    Wait,      // wait box (stays open)
    Progress,  // progress bar (stays open)
    TextView,  // text viewer of a file
    Prompt,    // one-field entry
    Code,      // confirmation-code prompt (what is typed is never shown or kept)
    Period,    // period dialog
};
const char* box_kind_name(BoxKind k);

struct Box {
    BoxKind kind = BoxKind::Info;
    std::string title;
    std::vector<std::string> lines;
    std::string subtitle;      // the text viewer's second title
    std::optional<Font> font;  // when the caller asks for one
    // A question whose yes deletes something: No is its default button. Any
    // other question proposes Yes, the answer that does what was asked for.
    bool deletion = false;
};

// The language of the standard buttons (yes, no, OK, cancel, close) and of the
// Ui's own captions.
enum class Language { Serbian, English };
void set_language(Language language);
Language language();
// The text of a standard button in the Ui's language.
enum class Standard { Yes, No, Ok, Cancel, Close };
std::string standard_text(Standard button);

struct Prompt {
    std::string title;
    std::string label;    // "|" or ";" breaks it into lines
    std::string initial;  // the field's initial content
    int width = 0;        // characters; 0: the initial content's length
    std::string mask;
    bool masked = false;  // echo nothing readable (codes)
    std::optional<Font> font;  // of the entry field; empty: a fixed-pitch default
};

struct Period {
    Date first, last;
};

struct TextView {
    std::string title;
    std::string subtitle;
    std::string text;  // UTF-8, lines split by "\n"
    std::optional<Font> font;
};

class Ui {
public:
    virtual ~Ui() = default;

    // Shows the dialog modally; returns when the window has closed. Windows nest.
    virtual void read(Dialog& dialog) = 0;

    // Info, Error, Stop and ReadOnly boxes; return when closed.
    virtual void message(const Box& box) = 0;
    // True for yes.
    virtual bool ask_yes_no(const Box& box) = 0;
    // The 1-based number of the chosen button, 0 when the box was closed without one.
    virtual int ask_choice(const Box& box, const std::vector<std::string>& buttons) = 0;
    // A pop-up menu of the entries under the element that holds the focus (an
    // empty entry is a separator line; the box's title is not shown). The
    // 1-based number of the chosen entry among the named ones, 0 when the menu
    // was left; default_entry (1-based among the named, 0 none) is the proposed
    // one. Without a menu of its own a Ui asks it as a choice of buttons.
    virtual int ask_menu(const Box& box, const std::vector<std::string>& entries, int default_entry);
    // The text entered; nothing when the user cancelled.
    virtual std::optional<std::string> ask_text(const Prompt& prompt) = 0;
    // The chosen period; nothing when the user cancelled.
    virtual std::optional<Period> ask_period(const std::string& title, const Period& proposal) = 0;
    // Read-only viewer; returns when closed.
    virtual void show_text(const TextView& view) = 0;

    // Wait box: open (or change its text), close. Closing when none is open does nothing.
    virtual void wait_open(const std::string& text) = 0;
    virtual void wait_close() = 0;
    // Progress bar of total steps; step advances by one, with an optional text.
    virtual void progress_open(const std::string& title, int total) = 0;
    virtual void progress_step(const std::string& text) = 0;
    virtual void progress_close() = 0;

    // Disables (and enables again) the open windows while the program waits for
    // another process.
    virtual void set_windows_enabled(bool enabled) = 0;

    // The size of the desktop windows open on (the primary screen).
    virtual PixelSize desktop_size() const = 0;

    // Drops the keys pressed but not handled yet (type-ahead), as after an
    // operation whose own windows took the keyboard. No effect without windows.
    virtual void drop_typeahead() {}
    // A tone of that pitch (Hz) and length (ms), where the platform can sound
    // one: the Qt Ui rings the desktop's bell (no pitch or length on this
    // platform), the test Ui records the tone.
    virtual void beep(int /*frequency*/, int /*milliseconds*/) {}
};

// The active Ui. Until one is set, the Qt Ui (which needs a QApplication).
Ui& ui();
// Makes the Ui active (nullptr: back to the Qt Ui). The caller keeps ownership
// and keeps it alive while it is active.
void set_ui(Ui* ui);

// Makes the Ui active for the life of the guard, then restores the former one.
class ScopedUi {
public:
    explicit ScopedUi(Ui& u);
    ~ScopedUi();
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    Ui* previous_;  // the Ui active before
};

// The process's Qt Ui.
Ui& qt_ui();

}  // namespace dialogs
