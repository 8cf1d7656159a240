#pragma once
// The work list of an order's products: a per-user table (the layout of the
// order items) with one record per item of the order on which the order list
// stands, whose six amount columns carry the item's product figures:
//   KOLI_ ordered, RABD_ stock of the working object's warehouse, RUCD_ reserved
//   for other items, PPZD_ free (RABD_ - RUCD_), PPUD_ reserved for this item,
//   INTD_ free after this item's reservation, EXTD_ missing (KOLI_ - PPUD_).
// While it is built, every item gets its product record in the shared
// reserved-articles list (docs/requisitions/reservation_records.h) and that record's
// descriptive fields are refreshed; its quantities belong to the reservations.
//
// Rules the figures keep:
//  - stock and reservations are those of the working object's warehouse only;
//  - the reservation for an item is what its product record in the shared
//    list holds (the item's own figure is only its last acceptance's), never
//    below 0, above the free quantity or above the ordered quantity: one that
//    is, is corrected in the list and in the record (under the check lock,
//    the record locked; KOLI_, KOLP_ and, at 0, FLAG_) and told in a
//    "KOREKCIJA" box;
//  - two items of one article share the free quantity: an item counts what the
//    items before it in this build hold for it, not what their records said.
// The list becomes the user's work list only when the build has completed; a
// failed build leaves no work list behind. One busy reservation record does not
// fail the build; a correction its record could not take names its item as busy.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docs/base/numbering_lock.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"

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
// The whole fill runs under the shared list's check lock (docs::NumberingLock
// on it, as acceptances take it), so a missing record is appended once; when
// that lock stays held elsewhere no record is appended (the items count as
// busy). Record locks are taken record by record and released before the next item.
// held: that lock, taken already by the caller (through another open of the
// shared list), in place of the fill's own.
// Throws xbase::Error on a damaged table or a failed write.
WorkListOutcome fill_work_list(const WorkListTables& tables, const WorkListState& state,
                               const docs::NumberingLock* held = nullptr);

// ---- The build as one operation ----

// The tables of a build over the list file `list` (the order's copied items),
// in this order, each named as the network message names it: the list
// (exclusive), the article list, the descriptions (opened only, as the
// documents have it), the special data and the shared reserved-articles list.
enum WorkListTable : std::size_t { kWorkList, kArticleList, kDescriptions, kSpecialData, kReservationList };
std::vector<xbase::TableSpec> work_list_tables(const std::string& list, const std::string& MAG);

// fill_work_list over the set, then every table written and the set closed:
// done, with what the user is to be told in report; failed with the engine's
// message when a table is damaged or a write fails (report is then left as it
// was).
ops::Outcome fill_work_list(xbase::TableSet& tables, const WorkListState& st, WorkListOutcome& report,
                            const docs::NumberingLock* held = nullptr);

struct WorkListRun {
    std::string items;  // the order items' table, a bare name of the data folder (Sta_dok)
    std::string list;   // the work list's file (work_list_file())
    std::string side;   // where the list is built before it takes the list's place
    WorkListState state;
};

// The build for an order, under the shared list's check lock from before it
// reads the items (an acceptance a crash left half stored is settled under it
// first, its note shown once the lock is let go): its items (those whose
// UUID_ is the order's, in file order) copied to the side file, the set opened
// over it and filled, and the
// side file put in the list's place. The list of an earlier build goes first,
// and a build that does not complete leaves none: busy names the first table
// that could not be opened, failed carries the message of a damaged table or
// a failed write. Reservation records appended or refreshed before a failure
// stay (the next build finds them). The selected work area is kept.
ops::Outcome build_work_list(const ops::OrderRef& order, const WorkListRun& run, WorkListOutcome& report);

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
