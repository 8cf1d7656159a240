#pragma once
// The header of a document form (the current oSPISAK record): the header
// switch that opens it for editing or closes it after its check, the check with
// the defaults it fills, the automatic link and start dates, today's date on
// request and the colour pair that follows the switch. The calling form keeps
// its variables in a DocumentHeader, which it passes to the routines that read
// them.
#include <array>
#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// The calling form's variables that the header routines read and fill. The
// panel's elements keep a reference to it, so it must outlive the window.
struct DocumentHeader {
    bool Ukljucen_Naslov = true;   // the header's dates and link may be edited
    int godina_rada = 0;           // the working year: the only year AUTOUPIS_DAT0_ writes
    bool veza = true;              // the linked-document row is built
    bool prikaz = false;           // set by NASLOV_DOKUMENTA_DATUM_VALUTE
    int x = 0;                     // base row of the header
    int y = 0;                     // base column of the object fields
    std::string oStatic3 = "oStatic3";                // id of the panel the elements lie in
    dialogs::Pointer oCUR = dialogs::Pointer::Arrow;  // pointer over the labels
    std::string oPrvi;             // id of the document-date field, once built
    std::string oVAL1;             // id of the start-date field, once built
};

enum class HeaderCheck {
    Passed,  // the defaults are filled; the header may close
    NoDate,  // the document date is empty (the number may have become "PONISTENO")
    Busy,    // the record is locked elsewhere; nothing checked or written
};

// The check of the current record under its lock, filling in this order an
// empty number ("PONISTENO"), then stopping at an empty date, then an empty
// link number ("*"), link date and start date (the document date), partner
// ("0000") and object ("00"). No lock is left behind.
HeaderCheck check_header(xbase::WorkArea& list);
// Under the record's lock: an empty document date becomes today, then an empty
// link date the document date, then an empty start date the link date. False
// when the lock is refused (nothing written).
bool fill_header_dates(xbase::WorkArea& list, const xbase::Date& today);
// Today's date into the document date when its year is the working year;
// false, with nothing written, when it is not. A refused lock writes nothing.
bool write_today(xbase::WorkArea& list, const xbase::Date& today, int godina_rada);

// Mode 0 closes the header when its check passes; an empty date shows
// "Datum dokumenta" / "STOP" and a record locked elsewhere the network
// message, and the header stays open. Any other mode opens it. The new state.
bool UKLJUCEN_NASLOV(int mode, DocumentHeader& header);
// The check on oSPISAK; a record locked elsewhere shows the network message
// and fails the check. True when the header may close.
bool PROVERI_NASLOV();
// Fills the empty dates of oSPISAK's record and redraws the window when given.
void KONTROLA_DAT1(dialogs::Window* GetList);
// Today's date into the document date, or the message why not; redraws the
// window and gives the focus to the document-date field.
void AUTOUPIS_DAT0_(dialogs::Window* GetList, const DocumentHeader& header);
// {15, -2} while the header is open, {1, 0} once it is closed.
std::array<int, 2> ABOJA(const DocumentHeader& header);

}  // namespace docs
