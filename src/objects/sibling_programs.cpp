/*
 * Starts other programs of the package and settles which window is their owner, falling back to
 * the main window.
 */
#include "objects/sibling_programs.h"

#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "session/session.h"

namespace objects {

dialogs::Window* owner_or_main(const session::WindowRef& owner) {
    if (dialogs::Window* w = owner.get()) return w;
    return session::session().main_window.get();
}

bool start_sibling(const std::string& file, const std::string& argument, const std::string& title,
                   dialogs::Window* owner) {
    // Checked beforehand so that the user sees the full path that was expected; the start itself
    // is then not tried.
    if (os::find_program(file).empty()) {
        tolmir::C__GRESKA("NEMA PROGRAMA:;" + os::join(tolmir::GDE_EXE(), file), title);
        return false;
    }
    return tolmir::START_EXE_PROGRAMA(file, argument, title, owner, false);
}

}  // namespace objects
