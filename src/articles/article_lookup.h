#pragma once
// Article lookup for the item dialog of a customer order: reading the item's
// article into the xx_ variables (session().xx_*), the article frame with the
// code field, the stock and price panel, the article code list and the long
// description of the item.
//
// Everything here works on the current record of the work table oRADNA, which
// must be open; the routines that read tables select the area that was
// selected at the call again before they return.
#include <string>
#include <utility>

#include "platform/dialogs/dialog.h"

namespace articles {

// Element ids the item dialog may name (focus, scripts).
inline constexpr const char* kCodeFieldId = "oROBS";         // the code field
inline constexpr const char* kNameFieldId = "ooROBN";        // the article name
inline constexpr const char* kCatalogueFieldId = "ooDOBK";   // the catalogue number
inline constexpr const char* kArticleFrameId = "oOkvirArtikla";
inline constexpr const char* kPanelId = "oOkvir2";           // the stock and price panel
inline constexpr const char* kStockFieldId = "xx_ZALI";
inline constexpr const char* kCustomerPriceFieldId = "oCena_zak";

// ---- The article of the item ----

// Reads one article of the working object's article list into the xx_
// variables. Mode 1 declares them with their empty values and gives false;
// mode 0 releases them (false); mode 2 reads: true when the article was found.
// A code that is not in the list shows "U Spisku artikala objekta ..." and
// leaves the variables as they were; a blank code, a missing or busy list give
// false without a box. The general description comes from SP_ROBE_O.DBF.
bool ARTIKAL4_PODACI_O_ARTIKLU(const std::string& code = "00001", int mode = 2);

// Empties the xx_ variables and reads the article of oRADNA's current ROBS_;
// sets IoB to MAG first. The item dialog calls it before building the frames.
void ARTIKAL1_UCITAVANJE_ZALIHA_ARTIKLA();

// The same for recipe and requisition items (no IoB).
void ARTIKAL0_UCITAVANJE_ZALIHA_ARTIKLA_EXTERNO();

// Takes the typed text into the current item: a text beginning with a digit
// is the code (its leading number with five digits); anything else opens the
// article code list first. The found article is copied into oRADNA with the
// prices of the document kind; yROBS and yROBN follow the item. Nothing picked,
// a code that is not found or a hand-off that fails leave the item as it was.
// Always returns the empty text.
std::string ARTIKAL7_AKTIVIRAJ_SIFARNIK_ARTIKALA(const std::string& typed);

// ---- The article frame (rows 0 to 4 of the item dialog) ----

// Appends the frame "Artikal" (name, catalogue number, code, three "?"
// buttons) to the dialog, sets yROBS / yROBN from the item and opens the code
// field (upissifre) only when the item's code is blank. With edit_lock true
// (the dialog opened to be seen) the code field never takes typing.
// Leaving the code field runs IZLAZ_SIFRE_ARTIKLA. Call after
// ARTIKAL1_UCITAVANJE_ZALIHA_ARTIKLA and before ARTIKAL2_PRIKAZ_ZALIHA_ARTIKLA.
void ARTIKAL3_UPIS_SIFRE_ARTIKLA(dialogs::Dialog& GetList, bool edit_lock = false);

// The change-code button of the item dialog ("Šifra;artikla"): opens the code
// field for typing and moves the focus into it.
void OPEN_CODE_FIELD(dialogs::Window& window);

// Focus gained by the code field: nothing to do.
void ULAZ_SIFRE_ARTIKLA();

// Focus lost by the code field: takes the typed yROBS into the item, refuses a
// code that another line of the order carries (the 17-line box "GREŠKA -
// ERROR"; the line gets back the article it had), reloads the xx_ variables,
// redraws the window and locks the code field again, or leaves it open with
// the focus when the item still has no code.
void IZLAZ_SIFRE_ARTIKLA(dialogs::Window& window);

// The help texts of the frame's "?" buttons: "sifra", "naziv", "opis"; any
// other key shows nothing.
void HELP_(const std::string& key);

// ---- The stock and price panel (rows 4.5 to 11.5) ----

// Appends the panel "Zalihe objekta (IoB) MAG_NAZ" with the xx_ values and the
// customer's price (Cena_zak := CENA_ZAK()). Its fields never take typing.
// The dialog's on_open is chained (an on_open set before stays and runs after)
// so that session().oCena_zak names the window while it is open; set on_open
// before calling this, and do not recalculate between the return of read and
// the end of the dialog object.
void ARTIKAL2_PRIKAZ_ZALIHA_ARTIKLA(dialogs::Dialog& GetList);

// Colour pair (foreground, background palette codes) of the stock field:
// (0, 3) when the item has a code and xx_ZALI <= 0, else (2, -2).
std::pair<int, int> ABOJASLOVA();

// ---- Code list and descriptions (toolbar of the item dialog) ----

// "Šifarnik;artikala": the working object's article code list (the article
// program PELMAR.EXE of the program folder; its choice is left in ARTIKAL.CFG
// and not taken here). A missing program shows its box.
void __SIFARNIK_ARTIKALA();

// "Opis;artikla": the long description of the current item in the
// descriptions table Sta_memo (by LINK_), pre-filled from the article's
// general description while empty, edited in the window "OPIS ARTIKLA " +
// code under the record's lock. A busy record gives the network message and
// no window.
void POZOVI_OPIS_ARTIKLA();

}  // namespace articles
