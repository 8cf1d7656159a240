#pragma once
// Small routines of the start-up module.
#include <string>

#include "platform/dialogs/dialog.h"
#include "maker/tolmir.h"

namespace startup {

// Stores the window's size in aHV and shows width and height, one per line,
// titled "Size".
void VELICINA_PROZORA(const dialogs::Window& window);

// The access-code prompt, its answer handed back.
bool ZADAJ_SIFRU1();

// True when the file exists (bare names in the table folder); otherwise the
// error box with the name, titled "Nema fajla".
bool XFILE(const std::string& file);

// Opens the table in a new work area under the alias, exclusively for mode 1,
// shared otherwise; "Nema fajla" for a missing file, the network message for a
// busy one (false). The new area stays selected.
bool XUSE(const std::string& file, const std::string& alias, int mode = 0);

// The about box of the program for the firm (P_NAZIV, Godina_Rada).
void HELP_PROGRAMA();

// The top-left position of a window 310 x 370 on the desktop (GORELEVOPOS with
// the desktop's current size and the corner 0, 0), stored in aPos.
tolmir::Pos GORE();

// The help window on the program package's topic (kHelpTopic); the argument
// is not used.
inline constexpr const char* kHelpTopic = "MORVEL";
void HELP_TEXT(const std::string& ignored = {});

}  // namespace startup
