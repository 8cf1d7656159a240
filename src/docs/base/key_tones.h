#pragma once
// Key tones of the sibling document programs: a short tone when the user
// enters a value field, switched on or off for the whole installation by the
// program folder's DBF/tonovi.cfg (only whether its text holds ".F." counts)
// and held during a run in xTonovi. The fixed tones of the shared document
// routines are all in the table below; every tone goes through the active Ui
// (the desktop's bell on the Qt Ui, which has no pitch).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace docs {

namespace tones {
// The run time's default length of a tone given by its frequency alone.
inline constexpr int kLength = 111;  // ms, two ticks of 1/18 s
// TONOVI's five frequencies t0 to t4.
inline constexpr std::array<int, 5> kKeyTones = {100, 500, 1000, 1800, 2400};
// XTON switching the tones off and on.
inline constexpr int kSwitchedOff = 100;
inline constexpr int kSwitchedOn = 2000;
// Every item of a document cancelled.
inline constexpr int kAllItemsCancelled = 1200;
// One item of a return note rewritten.
inline constexpr int kReturnNoteItem = 700;
// A cancelled document refused by the list.
inline constexpr int kCancelledDocument = 1200;
// A list row marked or unmarked.
inline constexpr int kRowMark = 100;
// The internal invoice of a production order not found, and found.
inline constexpr int kInvoiceMissing = 2000;
inline constexpr int kInvoiceFound = 500;
}  // namespace tones

// The calling program's variables of the tones.
struct KeyTones {
    // The switch; nothing while the calling program has not declared it.
    std::optional<bool> xTonovi;
    // TONOVI's frequencies, set on every call that plays.
    int t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    // The calling program's pictures of its tone switch button (on, off).
    dialogs::Picture B__dokument_tonon, B__dokument_tonof;
};
KeyTones& key_tones();

// The switch file: the program folder's DBF/tonovi.cfg.
std::string tone_switch_file();
// The texts written into it.
inline constexpr const char* kTonesOffText = ".F. = tonski signal kod ulaza u polje za upis vrednosti isključen";
inline constexpr const char* kTonesOnText = ".T. = tonski signal kod ulaza u polje za upis vrednosti uključen";

// The frequencies a kind plays, in order: 1 one tone of 1800 Hz; 2 500 then
// 1000; 3 500, 1000 and 2400; any other kind none.
std::vector<int> tone_sequence(int kind);

// Mode 0 reads the switch from its file, creating a missing file in the off
// state (a file that is still missing or unreadable counts as off); mode 1
// writes lValue into the file (sounding 100 Hz for off, 2000 Hz for on) and
// sets xTonovi to it even when the file cannot be written. Any other mode
// changes nothing. Returns xTonovi (false while undeclared).
bool XTON(int nMode = 0, bool lValue = false);
// The calling program's picture for the state.
dialogs::Picture OTONOVI(bool lOn);
// Plays the kind's tones when xTonovi is true; an undeclared xTonovi is
// declared false and plays nothing.
void TONOVI(int nKind = 1);

}  // namespace docs
