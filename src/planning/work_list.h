#pragma once
// The work list of an order's products: a per-user table (the layout of the
// order items) with one record per item of the order on which the order list
// stands, whose six amount columns carry the item's product figures:
//   KOLI_ ordered, RABD_ stock of the working object's warehouse, RUCD_ reserved
//   for other items, PPZD_ free (RABD_ - RUCD_), PPUD_ reserved for this item,
//   INTD_ free after this item's reservation, EXTD_ missing (KOLI_ - PPUD_).
// While it is built, every item gets its product record in the shared
// reserved-articles list (docs/reservation_records.h) and that record's
// descriptive fields are refreshed; its quantities belong to the reservations.
//
// Rules the figures keep:
//  - stock and reservations are those of the working object's warehouse only;
//  - the reservation for an item is never below 0, above the free quantity or
//    above the ordered quantity (a stored one that is, is corrected in the list
//    and told in a "KOREKCIJA" box);
//  - two items of one article share the free quantity: an item counts what the
//    items before it in this build hold for it, not what their records said.
// The list becomes the user's work list only when the build has completed; a
// failed build leaves no work list behind. One busy reservation record does not
// fail the build.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xbase {
class WorkArea;
}

namespace planning {

// Alias under which the work list is open while it is built and read.
inline constexpr const char* kWorkListAlias = "CSTAVKE";

// The work list's file name for the whole session: TMP("ListP1", "DBF").
std::string work_list_file();

// Runs fn with the work list open exclusively as CSTAVKE on its first row, and
// closes it after; false after the network message when it cannot be opened.
bool with_work_list(const std::function<void()>& fn);

// ---- The core ----

// The tables of one build, open: the work list (exclusive, holding the copied
// items of one order), the working object's article list, the order's special
// data and the shared reserved-articles list (shared).
struct WorkListTables {
    xbase::WorkArea& list;
    xbase::WorkArea& articles;
    xbase::WorkArea& special;
    xbase::WorkArea& reservations;
};

struct WorkListState {
    std::string MAG;       // the working object's warehouse
    std::string user;      // the user name written as the issuing person
    std::string datetime;  // "dd.mm.yyyy hh:mm:ss" for reservation records made now
};

struct WorkListOutcome {
    // False when a reservation record could not be locked or appended; the
    // figures are computed all the same.
    bool refreshed = true;
    // The items (trimmed article code, a blank, trimmed name) whose record could
    // not be locked or appended, each named once, in list order.
    std::vector<std::string> busy_items;
    // The corrected reservation of each item whose stored one did not fit, in list order.
    std::vector<double> corrections;
};

// Fills the figures of every work-list record and refreshes (or appends) the
// items' reservation records. The article list and the reserved-articles list
// are each read once; the cost is linear in items + articles + reservations.
// Locks are taken record by record and released before the next item.
// Throws xbase::Error on a damaged table or a failed write.
WorkListOutcome fill_work_list(const WorkListTables& tables, const WorkListState& state);

// ---- The routines of the order list ----

// Builds the work list of the order on which the selected work area (the
// order list) stands. True when the list is built, also when an item's
// reservation record is locked elsewhere or cannot be appended: the list then
// holds that item's figures all the same (the record's current quantity, or 0
// without a record) and the network message names the items once, after every
// table is closed. False after the network message when a table cannot be
// opened, or after the error box when the list cannot be written. The selected
// work area is kept.
bool RADNA_LISTA_PROIZVODA__();

// The entry: with 1 it asks first and tells the outcome afterwards. No value
// when the user declines; otherwise the build's result.
std::optional<bool> RADNA_LISTA_PROIZVODA(std::optional<int> n = std::nullopt);

// True when the work list exists, can be opened exclusively, holds records and
// its first record's UUID_ is the selected order's; false after an error box
// (n == 1: the no-list text; otherwise the empty-list text) or the network
// message. Sets planning_state().RADNA_LISTA_PROIZVODA to the list's file name
// in every case. The list is left closed and the selected work area kept.
bool POSTOJI_RADNA_LISTA_PROIZVODA(std::optional<int> n = std::nullopt);

}  // namespace planning
