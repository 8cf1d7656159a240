#pragma once
// The working objects picker "Lista radnih objekata": one of the firm's objects
// of the given kinds, its code, name and kind handed back, and on request made
// the object library's active object. Used by the order's special data and by
// the library's material-warehouse chooser.
#include <optional>
#include <string>

#include "objects/external_choice.h"

namespace objects {

// The program's build takes the base library's browse colours; the library's
// build, exported to the package's other programs, keeps the dialog pack's
// current browse look.
enum class PickerBuild { Program, Library };

// Copies the register's objects whose OZNAK_ occurs in the kinds (default: all
// 31 kinds; an empty text selects nothing) into a temporary table and lets the
// user pick one. The choice; nothing when the register is missing or busy (after
// its box) and when the user left without a choice.
std::optional<ObjectChoice> __LISTA_BROWSER_OBJEKATA(const std::optional<std::string>& LISTA_OBJEKATA = std::nullopt,
                                                     bool activate = false, PickerBuild build = PickerBuild::Program);

// The window over the table file (fields SIFRA_, NAZIV1_, OZNAK_; the alias
// SIFARNIK must be free). {SIFRA_ as stored, NAZIV1_ trimmed, OZNAK_ as stored}
// of the chosen row, made the active object with activate; kNoChoice without a
// choice, also for a choice on an empty list.
ObjectChoice LISTA_RADNIH_OBJEKATA(const std::string& table, bool activate = false,
                                   PickerBuild build = PickerBuild::Program);

}  // namespace objects
