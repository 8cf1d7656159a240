#include "docs/base/exchange_rate.h"

#include <optional>

#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/dialog.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kTitle = "DEVIZNI KURS";
constexpr const char* kQuestion =
    "Zadati devizni KURS = 1 znači da se radi u RSD;"
    "zadati devizni KURS > 1 znači da se radi u EUR...;"
    "pa će u izveštajima biti prikazivani novčani iznosi;"
    "po tom zadatom deviznom kursu = RSD : KURS";

// The number a stored or typed text gives, a comma taken as the decimal point.
double number_of(std::string t) {
    for (char& c : t)
        if (c == ',') c = '.';
    return text_number(t);
}

// The rate as the user typed it last (the session's kurs of the entry).
std::optional<std::string>& kurs() {
    static std::optional<std::string> value;
    return value;
}

}  // namespace

double exchange_rate_of(const std::string& stored) {
    const double rate = number_of(stored.empty() ? std::string("1") : stored);
    return rate > 0 ? rate : 1;
}

double DEVIZNI___KURS() {
    double& rate = session::session().nDKURS;
    rate = exchange_rate_of(read_text(keys::devizni_kurs));
    return rate;
}

const std::string& entered_rate() {
    if (!kurs()) kurs() = read_text(keys::devizni_kurs);
    return *kurs();
}

void DEVIZNI_KURS(dialogs::Window* GetList) {
    const std::string proposed = entered_rate();
    if (!tolmir::C__NEDA(kQuestion, kTitle)) return;
    const std::string typed = text::trim(tolmirx::EZADAJ(text::pad_left(proposed, 15), kTitle, "Dinara za EUR"));
    kurs() = typed;
    // The entry takes the comma as reading does, so "0,5" is the rate 0.5.
    if (typed.empty() || number_of(typed) <= 0) return;
    session::session().inif = tolmir::GDE_SAM() + "\\" + "ventorix.ini";
    write_setting(keys::devizni_kurs, typed);
    if (GetList) GetList->refresh();
}

}  // namespace docs
