#pragma once
// A list of materials to reserve (1S_/1T_<MAG>) put on reserve in the shared
// reserved-articles list 0T_REZ.DBF, taken off it, and checked.
//
// A list's records there are the material records of its header's number:
// the number names the working object (MAG) whose list it is, and a record
// whose warehouse is a material-warehouse code other than MAG is a material's;
// a customer order's product records, which carry the same number and date in
// MAG's warehouse, are never among them. Every record of the list is reached,
// whatever materials its lines hold now. A reservation writes one record per
// warehouse and article of the lines, the quantities of its lines summed,
// under the header's number, date and identity, in place of the list's
// records that were there (materials no longer among the lines are so taken
// off reserve). The header's FLAG_ is "x" while the list is on reserve, " "
// when not. A reservation and a cancellation are each one journaled step
// (ops::Journal): the shared list and the header's FLAG_ are changed whole or
// not at all, and a run a stopped program left is settled by the next check,
// reservation or cancellation.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// A line to put on reserve, its warehouse as a two-digit code.
struct ReservedLine {
    std::string warehouse;  // OPST_
    std::string article;    // ROBS_ as stored
    double quantity = 0;    // KOLI_
    std::string unit;       // MERA_
    double price = 0;       // CENA_VPR_
};

// The lines of a lines table whose BRJ0_ equals the number as stored (every
// line when number is empty). Lines without a material-warehouse code, of the
// finished-goods warehouse mag, or without an article are left out.
std::vector<ReservedLine> reservation_lines(xbase::WorkArea& lines, const std::string& number, const std::string& mag);
// One line per warehouse and article in the order first met, the quantities
// summed, the unit and price of the last line.
std::vector<ReservedLine> merged_lines(const std::vector<ReservedLine>& lines);

// The header fields a reservation is written under.
struct ListHeader {
    std::string BRJ0_;
    xbase::Date DAT0_;
    std::string UUID_;
};
ListHeader list_header(const ops::OrderRef& list);

// Whether the record at the area's current record is one of the list's, the
// list being MAG's.
bool is_list_record(const xbase::WorkArea& reserved, const ListHeader& header, const std::string& mag);
// Whether the shared list holds a record of the list (one pass, stops at the first).
bool has_list_records(xbase::WorkArea& reserved, const ListHeader& header, const std::string& mag);

// Replaces the list's records in 0T_REZ.DBF (held exclusively) by one record
// per merged line, none taking the list off reserve, and sets the header's
// FLAG_ ("x", or " " with none) on its record, which the caller holds locked:
// journaled, the list's records first marked by this run in UUID_, the new
// ones appended, the flag written, then the old ones marked deleted and
// packed. A failed write before the flag is taken back whole and throws; one
// after it throws and leaves the rest to the next open (left_to_finish then
// says so). Returns the records written (or removed).
std::size_t store_reservation(xbase::WorkArea& reserved, const ops::OrderRef& list,
                              const std::vector<ReservedLine>& merged, const std::string& mag,
                              bool* left_to_finish = nullptr);
// Settles a reservation or cancellation over the list's table that a stopped
// program left, under the header's record lock (nothing while another
// workstation holds it), the note shown once the lock is let go.
void repair_reservation(const ops::OrderRef& list);

// The check against the shared list (opened shared for one pass): reserved
// or not, the header's FLAG_ set to match under its record lock (a refused
// lock leaves it); busy when the shared list cannot be opened (FLAG_ left);
// refused, its note shown and nothing written, while a journal over the
// list's tables stays unsettled (the reservation and the cancellation stop there).
struct Checked {
    ops::Outcome outcome = ops::Outcome::done();
    bool reserved = false;
};
Checked check_reservation(const ops::OrderRef& list, const std::string& mag);

// The reservation of the lines for the list: the check and its box, the
// question, then the header's record lock and the shared list held
// exclusively while the list's records are replaced (store_reservation);
// FLAG_ "x" after. Refused (nothing shown) when the user declines; no line
// to write leaves the shared list as it is.
ops::Outcome reserve_list(const ops::OrderRef& list, const std::vector<ReservedLine>& lines, const std::string& mag);
// The cancellation: the check and its box (refused when not reserved), the
// question, then the list's records removed under the header's lock; FLAG_ " ".
ops::Outcome cancel_reservation(const ops::OrderRef& list, const std::string& mag);

// The list at the selected work area's current record, lines from 1T_<MAG>.DBF.
bool OT_RESERVED_INSERT();
// The lines of the table (a full path or a bare name in the data folder).
bool OT_RESERVED_INSERT_(const std::string& lines_table);
bool OT_RESERVED_DELETE();
bool OT_RESERVED_CONTROL();

}  // namespace docs
