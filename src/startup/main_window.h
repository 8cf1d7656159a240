#pragma once
// The program's main window: the title and firm panels, twelve buttons, the
// menu bar with the window's own Help items, the size hot key, and the restart
// that closing it may ask for.
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace startup {

// The window's title after the data mode, and its focus button's id (the
// buttons are b1 to b12 in the order of their rows).
inline constexpr const char* kMainTitle = "NARUDŽBINA KUPCA";
inline constexpr const char* kFocusButton = "b9";
// The logo's picture number; registered (drawn by the program) when the window
// is first built.
inline constexpr int kLogoPicture = 5560;

// Builds the main window and runs it until it closes, then carries out the
// restart it asked for:
//  - a language change (session().XPRESTART): closes every table, empties the
//    temporary folder and replaces the running process by the program's own
//    file with the arguments PAR_IZMENA and PAR_TIP (so only one copy ever
//    runs); returns only when that failed, after an error box;
//  - a change of the working object: returns with session().YRESTART true, and
//    the caller runs the whole start-up again in this process.
// Otherwise returns with both flags false. Preconditions: the start-up has set
// the session (MAG, XRADI, the per-user object files and their variables).
void MAIN_MENI();

// The element list of the main window as MAIN_MENI opens it (menu bar, Help
// items, panels, buttons, hot key; title and on_open set). The Dialog must stay
// where it is while it is shown: its actions refer to it.
void build_main_window(dialogs::Dialog& dialog);

namespace testing {
// Replaces the restart by the program's own file after a language change
// (empty: the real replacement), so flow tests see the arguments without
// starting anything.
void set_program_restart(std::function<void(const std::vector<std::string>& args)> start);
}  // namespace testing

}  // namespace startup
