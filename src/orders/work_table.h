#pragma once
// The edit transaction of one order's items: the order form never edits the
// items table itself. D_ODLEPI copies the order's item rows into a private
// work table (alias oRADNA, exclusive, no index, file named by session RADNA in
// the temporary folder); the form and the item routines change only that copy;
// D_SRAVNI completes the order's list record and sums its totals from the copy;
// D_ZALEPI writes every work row back into the items table, matched by the
// item identity LINK_ through the items table's LINK_ index. Each core
// function takes the tables it works on and what it reads of the session; the
// routine named in capitals finds them by alias (oSPISAK, oRADNA) and in the
// session. The selection is left as it was.
#include <functional>
#include <string>

#include "orders/document_context.h"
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
// is closed first (its rows are dropped).
// The work table's handle, its area open as oRADNA: it holds, in number-index
// order, every item row whose BRJ0_ equals the order's number exactly, or one
// new item when there is none (open_new_line), and stands on its first row.
// The caller owns it: it closes with the handle unless handed over (keep()).
// Empty: the items table could not be opened (S_NET("Spisak dokumenata") has
// been shown) or the work table could not be made (an error box); no work
// table is open.
xbase::AreaHandle make_work_copy(const xbase::WorkArea& list, const DocumentContext& doc, session::FormState& form);
// D_ODLEPI: make_work_copy of oSPISAK with the session, the work table handed
// over to stay open under its alias; true when made. False when oSPISAK is not
// open (a stale work table is closed all the same).
bool D_ODLEPI();

// Writes the work copy back: doc.Sta_dok, Sta_dokB and Sta_dokL name the
// items table and its two indexes.
// A work row without an item identity gets a new LINK_ first. Each work row is
// sought by its LINK_ on the LINK_ index: found, the row is locked, overwritten
// with all 48 fields and unlocked; not found, a row is appended and written.
// True: every work row is stored; the work table is closed (work is gone).
// False, with the user told and nothing reported as stored that was not:
//  - the items table could not be opened: S_NET("Stavke dokumenata");
//  - rows whose lock was refused or whose append or write failed: those rows
//    keep their old content in the items table, the others are stored, and the
//    box titled "STOP" gives their number.
// In both failure cases the work table stays open, holding every edit, so the
// write-back can be run again.
bool write_back(xbase::WorkArea& work, const DocumentContext& doc);
// D_ZALEPI: write_back of oRADNA with the session's tables; false when oRADNA
// is not open.
bool D_ZALEPI();

// The four totals of an order's list record.
struct OrderTotals {
    double ZBIR_ = 0, DKUP_ = 0, PDV1_ = 0, PDV2_ = 0;
};
// The totals of the order summed over the rows of items that belongs takes
// (every row without it), as complete_order writes them (see there). Moves
// the record pointer; items is left on its first row.
OrderTotals sum_totals(xbase::WorkArea& items, const DocumentContext& doc,
                       const std::function<bool(const xbase::WorkArea&)>& belongs = {});

// Completes the header of the order on which list stands and writes its four
// totals summed over work. Precondition: list's record is locked by the
// caller. Empty BRJ0_ gets "PONISTENO", empty DAT0_ today's date, empty BRJ1_
// "*", empty DAT1_ and VAL1_ the DAT0_, empty DOBS_ "0000", empty MAGS_ "00".
// For the kind (doc.REFERAT) "NARUDZBENICA KUPCA" and an object type
// (doc.OTIP) among P1..P5: ZBIR_ = sum of VRED_VPR_, DKUP_ = sum of VRED_MPR_,
// PDV1_ = sum of b + R2(b × PPUP_ / 100) with b = VRED_MPR_ − RABD_ +
// VRED_FAK_ + VRED_NAB_, PDV2_ = sum of VRED_FBR_; otherwise all four are 0.
// Both tables are committed to disk; work is left on its first row.
void complete_order(xbase::WorkArea& list, xbase::WorkArea& work, const DocumentContext& doc);
// D_SRAVNI: complete_order of oSPISAK and oRADNA with the session, then every
// open table committed; nothing when either is not open.
void D_SRAVNI();

}  // namespace orders
