#pragma once
// The database service console: the window through which the package's
// service program serves the production database of one finished-goods
// warehouse. The program sets MAG, OBJEKATIME and UNBLOCKING first. Blocked
// (UNBLOCKING false), the whole-database and family buttons and Alt+A to
// Alt+D, Alt+Q and Alt+W do nothing; the top button's prompt opens it. The
// console reads and writes no table itself: each action is a routine of its
// own (database.h, listings.h, family_windows.h, warehouse_prompt.h).
#include "platform/dialogs/dialog.h"

namespace tables {

// The console window's elements (ids "top", "A" to "D", "1" to "8", "files",
// "content", "exit", then the hot keys), as the console reads them.
dialogs::Dialog console_dialog();

// Opens the console and returns when it is closed.
void DBF_PROIZVODNJA_MENI();

}  // namespace tables
