#pragma once
// The customer-order list operations the list window's buttons, keys and menus
// start: numbering and adding an order, deleting one or all, duplicating,
// finding by number or date, storno, the period pick list and the
// recapitulation texts.
//
// Common contract: the list table is open under the alias oSPISAK (number index
// as order 1, date index as order 2) and is the selected work area, positioned
// on the order the user chose; each routine leaves the work area selected at
// the call selected again. The table names come from the session (Spi_dok,
// Sta_dok, Sta_memo, Spi_dod and their indexes), the number form from slova and
// MAG.
#include <optional>
#include <string>

#include "platform/dialogs/dialog.h"

namespace orders {

// ---- Numbering and adding ----

// The proposed sequence number (1..9999) for a new order of the selected work
// area (the list): the first number from the record count + 1 upwards that no
// order carries (cancelled orders included); 0 when none of four digits is
// left. The number order is controlling afterwards; the current record is kept.
int NOVI_BROJ();

// The number of sequence n: slova + MAG + "-" + n in four digits.
std::string document_number(int n);

// The add ("Dodaj;Add", Insert): asks for the number with the proposal, then,
// holding the list table's numbering lock across the check and the append
// only (every box comes after it is released),
// refuses an existing number ("Postoji dokument ...", the list then stands on
// that order) or appends the list record and its special-data record and
// leaves the list on the new order. False only when the user cancelled (the
// list stays where it stood).
bool SPISAK_DODAJ_DOKUMENT();

// The worker of the add for a caller that chose the number and identity: the
// add's one core (add_order: the numbering lock, the number's check, both
// records), told as SPISAK_DODAJ_DOKUMENT tells it. True when the order was
// added; oSPISAK stands on the new record then. It shows a box, so a caller
// holding the numbering lock uses append_new_order instead.
bool SPISAK_DODAJ_DOKUMENT_(const std::string& number, const std::string& uuid);

// ---- Deleting ----

// Deletes the order on which the list stands ("Briši;Delete"): the guards in
// this order: deletion permission, confirmation code, then in mode 1 the
// question. Then every table of the session is closed and the four order tables
// are opened exclusively; the order's rows (by UUID_; an order without identity
// only its own list record) and every row without a number are removed, the
// tables packed and their indexes built anew. True when deleted; RE_START1 is
// then set and the caller must close and reopen the list window. The first two
// arguments are ignored (taken from the current record). A refused guard
// changes nothing and closes nothing; a busy table shows the network message
// naming the tables ("1".."4"), deletes nothing, and the list is opened again
// on the order it stood on (selected), so its window goes on as it was.
bool SPISAK_BRISI_DOKUMENT(const std::string& uuid = {}, const std::string& number = {}, int mode = 1);

// Empties the four order tables (Alt+Del), with the same guards, closing,
// failure and reopening rules; true when emptied (RE_START1 set).
bool SPISAK_BRISI_SVA_DOKUMENTA(int mode = 1);

// ---- Duplicating ----

// Copies the order on which the list stands into a new order ("Dupliraj;Copy"):
// asks for the number (proposal from NOVI_BROJ), refuses an existing one, asks
// for confirmation, then copies the list record, the special data, the items
// (each a new LINK_) and the descriptions (each tied to its item's new LINK_)
// of the source's UUID_ under a new identity and number slova + MAG + "-" + n.
// True when copied (the list stands on the copy); false when cancelled,
// refused or a table could not be opened (network message; nothing written).
bool SPISAK_DUPLIRANJE_DOKUMENTA();

// ---- Finding ----

// F2: asks for a number, makes the number order controlling and moves to the
// order (0 or a cancel: the first order by number; not found: an error box and
// the list stays on its record).
void SPISAK_BROJ_TRAZI();
// F3: the same by date, with the date order controlling afterwards.
void SPISAK_DATUM_TRAZI();

// ---- Storno ----

// Storno of the current customer-order item row (the order form's work table):
// negates its quantity and amounts (not the excise inputs INTD_ and EXTD_);
// a second call undoes it. True when the new quantity is below 0.
// Precondition: the row is locked or its table held exclusively.
bool STORNOS();

// Storno of the whole order on which the list stands: locks the list record
// and every item first; when a lock fails nothing changes and the network
// message shows. Otherwise every item is negated by STORNOS and the total ZBIR_
// changes sign; the closing box tells whether the storno is now applied
// ("izvršen") or lifted ("ukinut"). True when the storno was carried out.
bool STORNOD();

// ---- Period pick list ----

// The period pick window over a second opening of the list table (or of the
// given file, whose object code then heads the title): the documents whose
// DAT0_ lies in the period (label "Svi datumi", "Danas", "Juče", "Ovog meseca",
// "Prošlog meseca", "Ovog tromesečja", "Prošlog tromesečja", "Ove godine",
// "Prošle godine", or a free period "dd.mm.yyyy-dd.mm.yyyy" whose bounds the
// caller left in DATUM1 and DATUM2). The picked number moves the caller's work
// area to that order; nothing picked puts it back on its record. The number
// picked (as stored, 12 characters), empty when none; nothing when the table
// cannot be opened (network message, the caller's area untouched).
// list: the caller's window, refreshed at the end (may be null).
std::optional<std::string> SPISAK_FILTER_LISTA(const std::string& period, const std::string& file = {},
                                               const std::string& object_code = {},
                                               dialogs::Window* list = nullptr);
// The form the list window's period menu calls.
std::string SPISAK_FILTER_LISTA(const std::string& period, dialogs::Window& list);

// The pick window's help text.
void SELEKCIJA_UPUTSTVO();

// ---- Recapitulation ----

// The recapitulation text of the current item of the area oRADNA for the order
// at the current record of oSPISAK, with every money amount divided by the
// session's kurs; lines end with CR LF (UTF-8; the file writers convert).
std::string REKAPITULACIJA();
// Appends a line break and the text to the file (created when missing), in
// the printouts' code page.
void STAMPAJ_U_FAJL(const std::string& file, const std::string& text);
// The recapitulation of every item of the order on which the list stands, in
// the text viewer; the list stands on its first row afterwards.
void REKAPITULACIJA_SVA_DOKUMENTA();
// The recapitulation of the current oRADNA item (the order form's button).
void REKAPITULACIJA_POJEDINACNA();

}  // namespace orders
