#pragma once
// The edit transaction of one order's items: the order form never edits the
// items table itself. D_ODLEPI copies the order's item rows into a private
// work table (alias oRADNA, exclusive, no index, file named by session RADNA in
// the temporary folder); the form and the item routines change only that copy;
// D_ZALEPI writes every work row back into the items table, matched by the
// item identity LINK_ through the items table's LINK_ index, with the list
// record's totals summed from what it stored, as one journaled operation;
// D_SRAVNI completes the order's list record and writes its totals summed from
// the items as stored, as the save does. Each core
// function takes the tables it works on and what it reads of the session; the
// routine named in capitals finds them by alias (oSPISAK, oRADNA) and in the
// session. The selection is left as it was.
#include <functional>
#include <string>

#include "orders/document_context.h"
#include "orders/order_save.h"
#include "platform/xbase/workarea.h"

namespace session {
struct FormState;
}

namespace orders {

// Aliases of the transaction.
inline constexpr const char* kWorkAlias = "oRADNA";
inline constexpr const char* kItemsAlias = "oRACUNI";

// Makes the work copy of the order on which list stands: doc.Sta_dok and
// Sta_dokB name the items table and its number index; the work table's file
// name is stored in form.RADNA. A work table left open by a failed write-back
// is closed first (its rows are dropped). Precondition: the list record is
// locked (the form's lock); what a crash left over the form's tables is
// settled under it first (settle_order_form), its note shown before the copy.
// The work table's handle, its area open as oRADNA: it holds, in number-index
// order, every item row whose BRJ0_ equals the order's number exactly, or one
// new item when there is none (open_new_line), and stands on its first row.
// The caller owns it: it closes with the handle unless handed over (keep()).
// Empty: the items table could not be opened (S_NET("Spisak dokumenata") has
// been shown) or the work table could not be made (an error box); no work
// table is open.
xbase::AreaHandle make_work_copy(xbase::WorkArea& list, const DocumentContext& doc, session::FormState& form);
// D_ODLEPI: make_work_copy of oSPISAK with the session, the work table handed
// over to stay open under its alias; true when made. False when oSPISAK is not
// open (a stale work table is closed all the same).
bool D_ODLEPI();

// Writes the work copy back as one operation (save_order, order_save.h), the
// list record's totals summed from the items as stored; what a crash left of
// an earlier save is settled first. The rows whose reservation was lowered are
// told each in a "KOREKCIJA" box ("KOREKCIJA REZERVACIJE NA IZNOS <n.nn>"), a
// table that made rows be given up by the network message.
// True: every work row is stored; the work table is closed (work is gone).
// False, with the user told and nothing reported as stored that was not:
//  - the items table could not be opened: S_NET("Stavke dokumenata"), or
//    the error box when there is no right to write it or its disk is read-only;
//  - rows whose record (or reservation) was held elsewhere: those rows keep
//    their old content, the others are stored, and the box titled "STOP"
//    gives their number; a failed write stores none of them (its cause's
//    box first, then that box counting them all);
//  - the totals could not be written: the error box says the rows are stored
//    and the next open writes the totals; the work table is closed, as it
//    holds nothing left to store.
// In every other failure the work table stays open, holding every edit, so
// the write-back can be run again. form: the work copy's (its copied rows).
bool write_back(xbase::WorkArea& list, xbase::WorkArea& work, const DocumentContext& doc,
                const session::FormState* form = nullptr);
// D_ZALEPI: write_back of oSPISAK and oRADNA with the session's tables; false
// when either is not open.
bool D_ZALEPI();

// The totals of the order summed over the rows of items that belongs takes
// (every row without it), as the save writes them from the stored rows. Moves
// the record pointer; items is left on its first row.
OrderTotals sum_totals(xbase::WorkArea& items, const DocumentContext& doc,
                       const std::function<bool(const xbase::WorkArea&)>& belongs = {});

// Completes the header of the order on which list stands and writes its four
// totals summed from its live items as stored, by the functions the save uses
// (complete_header, write_stored_totals): the work copy counts once it is
// written back, so a failed write-back leaves totals that agree with the
// items. Precondition: list's record is locked by the caller. The outcome is
// the first failure (a header that could not be written leaves the totals).
ops::Outcome complete_order(xbase::WorkArea& list, const DocumentContext& doc);
// D_SRAVNI: complete_order of oSPISAK with the session, oRADNA left on its
// first row, then every open table committed; a failure is told in its box.
// Nothing when either is not open.
void D_SRAVNI();

}  // namespace orders
