#pragma once
// Starting the package's sibling programs from the windows of this program.
#include <string>

#include "platform/dialogs/dialog.h"
#include "session/objects_state.h"

namespace objects {

// The owner to hand a started program: the window while it is open, otherwise
// the program's main window (nullptr when neither is open).
dialogs::Window* owner_or_main(const session::WindowRef& owner);

// Runs the program of that name from the program folder with the argument and
// waits for its end. When its file is missing, shows the error box
// "NEMA PROGRAMA:" over the program's full path, under the title, starts
// nothing and gives false.
bool start_sibling(const std::string& file, const std::string& argument, const std::string& title,
                   dialogs::Window* owner);

}  // namespace objects
