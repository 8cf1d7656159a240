/*
 * Keeps the active Ui and the language in function-local statics, so both are ready at first use,
 * even during static initialisation. ui() reads the pointer on each call, while set_ui() and
 * ScopedUi write that same pointer; null selects the Qt Ui.
 */
#include "platform/dialogs/ui.h"

namespace dialogs {
namespace {

Ui*& active() {
    static Ui* u = nullptr;
    return u;
}

}  // namespace

const char* box_kind_name(BoxKind k) {
    switch (k) {
        case BoxKind::Info: return "info";
        case BoxKind::Error: return "error";
        case BoxKind::Stop: return "stop";
        case BoxKind::ReadOnly: return "read-only";
        case BoxKind::Question: return "question";
        case BoxKind::Alert: return "alert";
        case BoxKind::Wait: return "wait";
        case BoxKind::Progress: return "progress";
        case BoxKind::TextView: return "text view";
        case BoxKind::Prompt: return "prompt";
        case BoxKind::Code: return "code prompt";
        case BoxKind::Period: return "period";
    }
    return "box";
}

namespace {

Language& current_language() {
    static Language l = Language::Serbian;
    return l;
}

}  // namespace

void set_language(Language l) { current_language() = l; }
Language language() { return current_language(); }

std::string standard_text(Standard button) {
    const bool en = language() == Language::English;
    switch (button) {
        case Standard::Yes: return en ? "Yes" : "Da";
        case Standard::No: return en ? "No" : "Ne";
        case Standard::Ok: return en ? "OK" : "U redu";
        case Standard::Cancel: return en ? "Cancel" : "Odustani";
        case Standard::Close: return en ? "Close" : "Zatvori";
    }
    return {};
}

// Dropping the separators makes the button number the number among the named entries: {"Open", "",
// "Delete"} asks with two buttons, and Delete answers 2. The proposed entry is not passed on.
int Ui::ask_menu(const Box& box, const std::vector<std::string>& entries, int) {
    std::vector<std::string> named;
    for (const auto& e : entries) {
        if (!e.empty()) named.push_back(e);
    }
    return ask_choice(box, named);
}

Ui& ui() { return active() ? *active() : qt_ui(); }

void set_ui(Ui* u) { active() = u; }

// Guards nest when they end in reverse order; a set_ui() made meanwhile is undone at the end.
ScopedUi::ScopedUi(Ui& u) : previous_(active()) { active() = &u; }
ScopedUi::~ScopedUi() { active() = previous_; }

}  // namespace dialogs
