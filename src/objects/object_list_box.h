#pragma once
// The object list box "DRUGI RADNI OBJEKAT": a pick of one of the firm's objects
// of the allowed kinds, stored in a per-user object file, the box naming the
// chosen object's kind, and the article list of a material warehouse that an
// object file names. No caller in this program: entry points for the package's
// other programs. Every routine restores the selected work area.
#include <optional>
#include <string>

#include "objects/object_kinds.h"

namespace dialogs {
class ArraySource;
}

namespace objects {

// GDE_EXE() + "/" + user + "/OBJEKATEXTERNI.CFG", the list box's default file.
std::string default_list_box_file();

// Runs the list window; after a choice loads the stored object into the plant
// variables (SIF_MAGPRO...) when ".PRO" occurs in the file name, else into the
// material warehouse variables, and shows the box "Dodatni Radni Objekat".
// True when an object was taken.
bool EXTERNI_OBJEKAT_LISTBOX(const std::string& kinds = kComponentKinds,
                             const std::optional<std::string>& object_file = std::nullopt,
                             const std::string& caption = "IZABERI DRUGI RADNI OBJEKAT");

// The list window over SP_OB.DBF in the order of SP_OB_S.NTX. A taken row is
// written into the object file as its full line: true. Leaving without taking
// one (also "Preuzmi" on an empty list) writes nothing: false. A failed write
// gives an error box and false. The first argument is accepted and not used.
bool EXTERNI_OBJEKAT_LISTBOX_SPISAK(const std::string& own_kind, const std::string& kinds, const std::string& caption,
                                    const std::string& object_file);

// With the material warehouse an object file names made the active object,
// runs the article program on it and makes MAG active again: true. Nothing
// (after the box "Magacin materijala isključen") when the file names no
// material warehouse (empty code, or a kind not beginning with "M").
std::optional<bool> EXTERNI_OBJEKAT_LISTBOX_SPISAKARTIKALA(const std::string& object_file);

// Routines of the list box's own module (not the library's routine of the same
// name in another module).
namespace list_box {

// The kind's text; shows the box "Dodatni Radni Objekat" unless quiet.
std::string OPIS_IZABRANOG_OBJEKTA(const std::string& kind, const std::string& code, const std::string& name,
                                   bool quiet = false);
// The 1-based position of the list's selected row; 0 when none is selected.
int KOJI_RED(const dialogs::ArraySource& list);
// The help box of the list window.
void HELP_TOB(const std::string& code, const std::string& name, const std::string& caption, const std::string& text);

}  // namespace list_box

}  // namespace objects
