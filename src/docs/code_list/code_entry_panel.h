#pragma once
// The article code panel of the production programs' item windows: the item's
// article code (typed only while the item has none), its name and catalogue
// number, the description and code-list buttons and two help buttons. Leaving
// the code field looks the article up and fills the work item oRADNA.
#include <string>

#include "platform/dialogs/dialog.h"

namespace docs {

inline constexpr const char* kArticlePanelId = "oOkvirArtikla";
inline constexpr const char* kCodeId = "oROBS";
inline constexpr const char* kNameId = "ooROBN";
inline constexpr const char* kCatalogueId = "ooDOBK";
inline constexpr const char* kDescriptionButtonId = "oOpis";
inline constexpr const char* kCodeListButtonId = "oSifarnik";
inline constexpr const char* kCodeHelpId = "oHelpSifra";
inline constexpr const char* kNameHelpId = "oHelpNaziv";

// Appends the panel's ten elements to the caller's element list and sets
// yROBS, yROBN from oRADNA's current item and upissifre (true while the item
// has no code). Precondition: oRADNA is open on the item.
void UPIS_SIFRE_ARTIKLA(dialogs::Dialog& GetList);

// The code field got the focus: a tone of 80 Hz.
void ULAZ_SIFRE_ARTIKLA();

// The code field was left with yROBS typed: the article is looked up by the
// document kind's road (production orders also run the program's
// ucitavanje_zaliha_artikla hook with the item's code), the window is shown
// anew, and the field is opened again with the focus when the item still has
// no code. A requisition or recipe item whose typed text is no number keeps no
// code until the code list gives one.
void IZLAZ_SIFRE_ARTIKLA(dialogs::Window& GetList);

namespace code_panel {
// The panel's help texts: "sifra", "naziv", "opis" in the read-only text box;
// any other topic shows nothing.
void HELP_(const std::string& topic);
}  // namespace code_panel

}  // namespace docs
