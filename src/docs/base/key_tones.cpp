/*
 * Keeps the tone switch in two places, a small text file and the in-memory xTonovi, and plays
 * short tone sequences when it is on. XTON moves the state between the two, and TONOVI consults
 * only the memory copy, so a changed file has no effect until XTON runs in mode 0.
 */
#include "docs/base/key_tones.h"

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace docs {
namespace {

void sound(int frequency) { dialogs::ui().beep(frequency, tones::kLength); }

// Writes the state's text, replacing the file; false when it cannot.
bool write_switch(bool on) {
    // The text is converted to code page 1250 because it contains Serbian letters; the ".F." or
    // ".T." mark is plain ASCII.
    return os::write_file_atomic(os::resolve_path(tone_switch_file()),
                                 text::to_cp1250(on ? kTonesOnText : kTonesOffText));
}

}  // namespace

KeyTones& key_tones() {
    static KeyTones t;
    return t;
}

std::string tone_switch_file() { return os::join(os::join(tolmir::GDE_EXE(), "DBF"), "tonovi.cfg"); }

std::vector<int> tone_sequence(int kind) {
    const auto& t = tones::kKeyTones;
    switch (kind) {
    case 1: return {t[3]};
    case 2: return {t[1], t[2]};
    case 3: return {t[1], t[2], t[4]};
    default: return {};
    }
}

bool XTON(int nMode, bool lValue) {
    KeyTones& k = key_tones();
    if (nMode == 0) {
        const std::optional<std::string> found = os::find_file(tone_switch_file());
        if (!found) {
            write_switch(false);
            k.xTonovi = false;  // a missing file is the off state, written or not
            return false;
        }
        const std::optional<std::string> content = os::read_file(*found);
        // Anything readable without ".F." switches the tones on, even an empty file.
        k.xTonovi = content && text::trim(*content).find(".F.") == std::string::npos;
        return *k.xTonovi;
    }
    if (nMode == 1) {
        // Sounds without consulting xTonovi, so switching off is audible too.
        sound(lValue ? tones::kSwitchedOn : tones::kSwitchedOff);
        write_switch(lValue);
        k.xTonovi = lValue;
        return lValue;
    }
    return k.xTonovi.value_or(false);
}

dialogs::Picture OTONOVI(bool lOn) { return lOn ? key_tones().B__dokument_tonon : key_tones().B__dokument_tonof; }

void TONOVI(int nKind) {
    KeyTones& k = key_tones();
    // Must come before the dereference below, since an empty optional has no value to read.
    if (!k.xTonovi) k.xTonovi = false;
    if (!*k.xTonovi) return;
    const auto& t = tones::kKeyTones;
    k.t0 = t[0];
    k.t1 = t[1];
    k.t2 = t[2];
    k.t3 = t[3];
    k.t4 = t[4];
    for (int frequency : tone_sequence(nKind)) sound(frequency);
}

}  // namespace docs
