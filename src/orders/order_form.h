#pragma once
// The customer-order form: the full-screen window over the work copy of one
// order's items (alias oRADNA), its items grid, its two toolbars and the
// closing that completes the order's header, sums its totals and writes the
// work copy back to the items table.
#include <string>

namespace dialogs {
class Window;
}

namespace orders {

// Title of the form: APLIKACIJA + " | NARUDŽBENICA " + the trimmed number +
// " od " + the date as dd.mm.yyyy, from the current record of oSPISAK.
std::string order_form_title();

// The order form of the order on which oSPISAK stands (the list window's
// "ARTIKLI;ARTICLES" button). Precondition: oSPISAK is open and positioned on
// the order, and its record is locked by the caller for as long as the form
// runs (the list window's DOKUMENT_OBRAZAC_TABELA takes and releases it).
// Makes the work copy (D_ODLEPI; when the items table is busy the network
// message has been shown and no window opens), runs the window, and on every
// way out completes the header and totals (D_SRAVNI) and writes the work copy
// back (D_ZALEPI). A failed write-back is reported ("Dokument ... arhiviran sa
// greškom.") and the user may go back into the form with every edit kept;
// declining leaves the work table open with the edits, and the next work copy
// closes it first. Success shows "Dokument arhiviran". Always true. The area
// selected at the call is selected again.
bool _DOKUMENT_OBRAZAC_TABELA();

}  // namespace orders
