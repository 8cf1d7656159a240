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

#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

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

enum class StoreResult { Stored, Empty, WriteFailed };

// The core. Appends every scratch record to `items` (all fields by position)
// and one header to `list`, then removes the records of the order's number
// (trimmed comparison) that were there before, and packs. Preconditions:
// both exclusive; the scratch holds the requisition. On a failed write the
// appended records are removed again and WriteFailed comes back (the tables
// as before). `requisitioner` set selects the second header form.
StoreResult store_requisition(const ArchiveOrder& order, xbase::WorkArea& scratch, xbase::WorkArea& items,
                              xbase::WorkArea& list, const std::optional<Requisitioner>& requisitioner);

// The status field after the requisition is stored: "TM" added to the codes
// there ("PP" becomes "PP-TM", blank "TM"), the other codes kept.
std::string requisition_status(std::string_view stat);

// Stores the scratch (default XT_<MAG>_T.DBF, kept in Zsta_dok) for the order
// at the selected work area's current record; the order list is open under
// oSPISAK. True when stored; false when the scratch is missing, busy or empty,
// a requisition table is in use, the user declined, or a write failed.
bool ARHIVIRAJ_TREBOVANJE_(const std::optional<std::string>& scratch_file = std::nullopt);
// The same, restoring the selected work area.
bool ARHIVIRAJ_TREBOVANJE(const std::optional<std::string>& scratch_file = std::nullopt);

}  // namespace docs
