#pragma once
// The customer-order form: the full-screen window over the work copy of one
// order's items (alias oRADNA), its items grid, its two toolbars and the
// closing that completes the order's header, sums its totals and writes the
// work copy back to the items table.
#include <string>

#include "orders/document_context.h"

namespace xbase {
class WorkArea;
}
namespace session {
struct ArticlesState;
struct FormState;
}

namespace orders {

// Title of the form: application + " | NARUDŽBENICA " + the trimmed number +
// " od " + the date as dd.mm.yyyy, from the current record of list.
std::string order_form_title(const xbase::WorkArea& list, const std::string& application);

// The order form of the order on which list stands, titled title, over the
// work copy of its items (make_work_copy; when the items table is busy the
// network message has been shown and no window opens). On every way out every
// open table is committed and the work copy is written back with the header
// completed and the totals summed from the stored items (write_back). A failed
// write-back is reported ("Dokument ... arhiviran sa greškom.") and the user
// may go back into the form with every edit kept; declining hands the work
// table over, open with the edits, and the next work copy closes it first. On
// any other way out (an error thrown) the work table is closed. Success shows
// "Dokument arhiviran". The window's commands work on the work table
// with doc, form (the grid's redraw in oBrowse1) and articles (the prices of
// the special operations); the item dialog and the recapitulation, which read
// the selected area, have the work table selected for them.
// Precondition: list's record is locked by the caller for as long as the form
// runs.
void order_form(xbase::WorkArea& list, const std::string& title, const DocumentContext& doc, session::FormState& form,
                session::ArticlesState& articles);

// The order form of the order on which oSPISAK stands (the list window's
// "ARTIKLI;ARTICLES" button): order_form with the session (date format set to
// "dd.mm.yyyy" first). Precondition: oSPISAK is open and positioned on the
// order, and its record is locked by the caller for as long as the form runs
// (the list window's DOKUMENT_OBRAZAC_TABELA takes and releases it). Always
// true. The area selected at the call is selected again.
bool _DOKUMENT_OBRAZAC_TABELA();

}  // namespace orders
