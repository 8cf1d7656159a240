#pragma once
// Session variables of the working objects: the user's material warehouse and production plant, the object pickers and the main window's display set.
// Session inherits this struct, so its members are reached as session().NAME.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/style.h"

namespace session {

// A window that routines may hand on (as the owner of a started program): it
// names the window only while that window is open, and nothing once it has
// closed, so a closed window is never handed on.
class WindowRef {
public:
    WindowRef() = default;
    // The window while it is open; nullptr before it opened and after it closed.
    dialogs::Window* get() const {
        const auto slot = slot_.lock();
        return slot ? *slot : nullptr;
    }

private:
    friend class OpenWindow;
    std::weak_ptr<dialogs::Window*> slot_;  // expires when the OpenWindow ends
};

// Held by the routine that runs a window, around its dialogs::read: bind() it
// once the window exists (in the dialog's on_open); every WindowRef taken from
// it stops naming the window when the holder goes out of scope.
class OpenWindow {
public:
    OpenWindow() : slot_(std::make_shared<dialogs::Window*>(nullptr)) {}
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

    void bind(dialogs::Window& window) { *slot_ = &window; }
    WindowRef ref() const {
        WindowRef r;
        r.slot_ = slot_;
        return r;
    }

private:
    std::shared_ptr<dialogs::Window*> slot_;  // the window, shared with the refs
};

struct ObjectsState {
    // The user's working material warehouse: code ("00" none; empty when its
    // file is missing), name (trimmed, up to 25 characters) and object kind.
    std::string SIF_MAGMAT, NAZ_MAGMAT, TIP_MAGMAT;
    // The user's working production plant, likewise.
    std::string SIF_MAGPRO, NAZ_MAGPRO, TIP_MAGPRO;
    // Full paths of the user's two per-user object files of the working object
    // (objects::material_warehouse_file(), objects::production_plant_file());
    // start-up sets them once MAG is fixed.
    std::string OBJEKATEXTERNICFG, OBJEKATEXTERNIPRO;
    // The firm's objects as the object library lists them: {code, name, kind}.
    std::vector<std::array<std::string, 3>> aSP_OB;

    // ---- Declared by the main window each time it is built. ----
    // Owner window of the program the material article list starts; the order
    // list names its own window here while it is open.
    WindowRef oGlavni;
    // The program's main window while it is open (the fallback owner).
    WindowRef main_window;
    // True: when the main window has closed, run the whole start-up again in
    // this process (the caller's restart loop reads it).
    bool YRESTART = false;
    // Enables the menu bar's "Opcije", "Firma" and "Podaci"; nothing sets it false.
    bool lenable = true;
    // Program name of the menu bar's about item.
    std::string cProgramName = "NARUDŽBENICA";
    // Which help items the menu bar offers; unset is "not declared as a logical".
    std::optional<bool> GEN_HELP, PRG_HELP, WEB_HELP;
    // True in server mode; enables one of the menu bar's two server items.
    bool lads = false;

    // The main window's display set, taken over by the windows opened from it
    // that define none of their own (fonts of1..of3, colours co0..co7, the
    // pointer oCUR). Set when the main window is built.
    dialogs::Font of1, of2, of3;
    dialogs::Color co0, co1, co2, co3, co4, co5, co7;
    dialogs::Pointer oCUR = dialogs::Pointer::Arrow;
};

}  // namespace session
