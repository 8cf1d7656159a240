#pragma once
// Builders of a document form's header panel: rows of labels and entry fields
// appended to the form's element list, bound straight to the fields of the
// current oSPISAK record, and the checks that run when the user leaves them.
// The host holds the list record's lock while its window runs; nothing here
// locks, opens (except the registers the checks read) or moves oSPISAK.
#include <string>

#include "platform/dialogs/dialog.h"

namespace orders {

// What a host form declares for the header builders. The builders keep a
// reference to it in the elements, so it must outlive the window.
struct HeaderForm {
    std::string oStatic3 = "oStatic3";  // id of the panel every element lies in
    std::string oPrvi;                  // set to the id of the document-date field
    dialogs::Pointer oCUR = dialogs::Pointer::Arrow;  // over the labels
    dialogs::Pointer aCUR = dialogs::Pointer::Hand;   // over the deadline's label
    bool veza = true;             // the link fields are built
    bool Ukljucen_Naslov = true;  // header fields take input (read at every check)
    std::string duzina_DOBS = "XXXX";  // partner picture: "XXXX" customer, "XX" object
};

// Heading, number (display only) and document date at rows x and x+20.
void NASLOV_DOKUMENTA_BROJ_DOKUMENTA(dialogs::Dialog& GetList, int x, HeaderForm& form);
// Link number and date at row x+40, only while form.veza.
void NASLOV_DOKUMENTA_VEZA_DOKUMENTA(dialogs::Dialog& GetList, int x, HeaderForm& form);
// The header has no previous-VAT field: appends nothing.
void NASLOV_DOKUMENTA_PRETHODNI_PDV(dialogs::Dialog& GetList, int x, HeaderForm& form);
// Delivery deadline at row x+60; its tooltip names the document number of the
// selected work area's current record at build time.
void NASLOV_DOKUMENTA_DATUM_VALUTE(dialogs::Dialog& GetList, int x, HeaderForm& form);
// The calendar picture (resource 3355).
dialogs::Picture BMP__DATUM();
// Fills the empty dates of the current list record: DAT0_ today, DAT1_ from
// DAT0_, VAL1_ from DAT1_; then redraws the window when one is given and
// drops the type-ahead.
void KONTROLA_DAT1(dialogs::Window* GetList = nullptr);

// Title, partner code and partner name at rows x, x+20, x+40 from column y.
void NASLOV_DOKUMENTA_SIFRA_PARTNERA1(dialogs::Dialog& GetList, int x, int y, HeaderForm& form);
// Object code and name at row x+60 (display only).
void NASLOV_DOKUMENTA_SIFRA_OBJEKTA1(dialogs::Dialog& GetList, int x, int y, HeaderForm& form);
// Title of the partner block for the session's document kind.
std::string NASLOV_NASLOVA();
// The register check the picture selects ("XXXX" customer, "XX" object).
void KONTROLA_DOBSIFRE(const std::string& picture);
// An empty partner code becomes zeros.
void SIFRA_00000();
// With "XX", blanks a partner object the objects library refuses as a plant;
// always drops the type-ahead.
void KONTROLA_IOB_TOB(const std::string& picture);
// Register checks of the current list record. A busy register gives the
// network-busy message and leaves the record as it was.
void KONTROLA_DOBS_KUP();
void KONTROLA_DOBS_KUP_ISPORUKA();
void KONTROLA_DOBS_DOB();
void KONTROLA_OBJS();

}  // namespace orders
