#pragma once
// The requisition archive: the lines of the requisition scratch are stored
// under the order's number in the requisition items TT_<MAG>.DBF with one
// header in the requisition list TS_<MAG>.DBF; a stored requisition of the
// same number is replaced after the confirmation code and a question; the
// order's status gains "TM".
//
// Both requisition tables are held exclusively with their index files open, so
// the indexes are current when the tables are closed. The new records are
// written before the old ones are removed: a failed write removes what it
// appended and leaves the stored requisition as it was.
#include <optional>
#include <string>

#include "docs/requisitions/requisition_common.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {

// The order's fields the header takes over.
struct ArchiveOrder {
    std::string BRJ0_, BRJ1_, DOBS_, MAGS_, DOBN_;
    xbase::Date DAT0_, DAT1_, VAL1_;
};

// Who requisitions (tip_trebovanja other than 0): from the order's issuer and
// receiver record, blank when it has none.
struct Requisitioner {
    std::string OBJ0_, KOTREBA_, NAZ0_, MES0_, ADR0_;
};

// The order's fields of the header: from the order's record, DOBN_ from the
// order list's record (blank without one).
ArchiveOrder archive_order(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list);

// The tables of the store, in this order: the scratch (shared), the
// requisition items and the requisition list (exclusive, with their indexes).
enum ArchiveTable : std::size_t { kArchiveScratch, kArchiveItems, kArchiveList };
std::vector<xbase::TableSpec> archive_tables(const std::string& mag, const std::string& scratch_file);

// The store. Appends every scratch record to the items (all fields by
// position) and one header to the list, then removes the records of the
// order's number (trimmed comparison) that were there before, and packs.
// Refused (nothing shown) when the scratch is empty; on a failed write both
// tables are left as they were and the outcome is failed with its box's text,
// or, once the journal holds the new requisition whole, failed saying that
// it is archived and the next open finishes it.
// `requisitioner` set selects the second header form. A journal over the
// items and the list (in this order) records each phase before its writes.
// mark, when given, is the order's mark: the store's last write before its
// commit, taken back with it.
ops::Outcome store_requisition(xbase::TableSet& tables, const ArchiveOrder& order,
                               const std::optional<Requisitioner>& requisitioner, ops::Journal* journal = nullptr,
                               OrderMarkStep* mark = nullptr);
// The same over a scratch held apart (the making's).
ops::Outcome store_requisition(xbase::WorkArea& scratch, xbase::WorkArea& items, xbase::WorkArea& list,
                               const ArchiveOrder& order, const std::optional<Requisitioner>& requisitioner,
                               ops::Journal* journal = nullptr, OrderMarkStep* mark = nullptr);
// Whether the requisition items hold a live line of the number (trimmed comparison).
bool requisition_stored(xbase::WorkArea& items, const std::string& number);

// What the archive reads besides the order.
struct ArchiveRun {
    std::string mag;
    std::string scratch_file;     // bare name of the scratch in the data folder
    bool production_order = false;  // the order list is a production-order list
    double tip_trebovanja = 0;      // other than 0: the header names who requisitions
};
// The whole archive of the order: the checks, the question before replacing,
// the store and the order's mark. Whether a requisition of the number is
// stored is found, and the store made, under one exclusive open of the
// requisition tables; the question is asked with them closed, and once the
// user agreed the store, opened again, replaces what is stored then. Done
// when stored; busy, naming it, when a table cannot be opened (the
// requisition tables are "TREBOVANJE" and "ARHIVA TREBOVANJA"); refused
// (nothing shown) when the scratch is empty or the user declined; failed with
// the message of a damaged file. The order's mark ("TM") is the store's last
// write in its journal, so that a crash leaves both or neither; an order
// record held elsewhere is not marked, which a box tells once the tables are
// let go (the requisition is stored all the same).
ops::Outcome archive_requisition(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                                 const ArchiveRun& run);
// The same over the scratch the caller holds (run.scratch_file names it).
ops::Outcome archive_requisition(xbase::WorkArea& scratch, const ops::OrderRef& order,
                                 const std::optional<ops::OrderRef>& order_list, const ArchiveRun& run);

// The status field after the requisition is stored: "TM" added to the codes
// there ("PP" becomes "PP-TM", blank "TM"), the other codes kept.
std::string requisition_status(std::string_view stat);

// Stores the scratch (default XT_<MAG>_T.DBF, kept in Zsta_dok) for the order
// at the selected work area's current record; the order list is open under
// oSPISAK. True when stored; false when the scratch is missing, busy or empty,
// a requisition table is in use (the network message names it), the user
// declined, or a write failed.
bool ARHIVIRAJ_TREBOVANJE_(const std::optional<std::string>& scratch_file = std::nullopt);
// The same, restoring the selected work area.
bool ARHIVIRAJ_TREBOVANJE(const std::optional<std::string>& scratch_file = std::nullopt);

}  // namespace docs
