#pragma once
// The header fields of a document program's form: number and date, linked
// document, start date and working object, appended to the caller's element
// list inside its header panel and bound to the current oSPISAK record. The
// calling program builds and runs the window; editability follows its header
// switch at every check. Each builder restores the selected work area.
#include "docs/lists/header_checks.h"
#include "platform/dialogs/dialog.h"

namespace docs {

// Caption, number (never editable) and document date at rows x and x+20; the
// date field's id goes into header.oPrvi, and leaving it either gives the
// focus back (empty date) or runs KONTROLA_DAT1.
void NASLOV_DOKUMENTA_BROJ_DOKUMENTA(dialogs::Dialog& GetList, DocumentHeader& header);
// Link number and date at row x+40, only while header.veza.
void NASLOV_DOKUMENTA_VEZA_DOKUMENTA(dialogs::Dialog& GetList, DocumentHeader& header);
// Appends nothing.
void NASLOV_DOKUMENTA_PRETHODNI_PDV(dialogs::Dialog& GetList, DocumentHeader& header);
// Start date at row x+60, column 170; its tooltip ends with the number of the
// selected work area's current record at build time. Sets header.prikaz.
void NASLOV_DOKUMENTA_DATUM_VALUTE(dialogs::Dialog& GetList, DocumentHeader& header);
// Object code and name (never editable) at row x+60 from column y.
void NASLOV_DOKUMENTA_SIFRA_OBJEKTA(dialogs::Dialog& GetList, DocumentHeader& header);
// A new calendar picture (resource 3355) for the date fields' pop-up buttons.
dialogs::Picture BMP__DATUM();

}  // namespace docs
