#pragma once
// Storing the order form's edits as one operation: the work copy's rows into
// the items table, the reservations the new quantities no longer need given
// back in the shared reserved-articles list, and the list record's totals
// summed from the items as stored, under one operation journal (ops::Journal)
// beside the tables. A crash before the rows are all written leaves the items
// and the reservations as they were once the next open has settled the
// journal; after that the totals are summed and written by whoever settles it.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ops/journal.h"
#include "ops/outcome.h"
#include "orders/document_context.h"
#include "platform/xbase/table_set.h"

namespace orders {

// The four totals of an order's list record.
struct OrderTotals {
    double ZBIR_ = 0, DKUP_ = 0, PDV1_ = 0, PDV2_ = 0;
};
// Whether the kind and the object type sum totals at all ("NARUDZBENICA
// KUPCA" in an object of type P1..P5); otherwise the four are 0.
bool sums_totals(const DocumentContext& doc);
// Adds the current record of an items or work table to the totals:
// ZBIR_ += VRED_VPR_, DKUP_ += VRED_MPR_, PDV1_ += b + R2(b × PPUP_ / 100)
// with b = VRED_MPR_ − RABD_ + VRED_FAK_ + VRED_NAB_, PDV2_ += VRED_FBR_.
void add_to_totals(OrderTotals& totals, const xbase::WorkArea& row);

// What one save did.
struct SaveReport {
    // Done (every row stored, or those given up counted below); busy (the
    // items table could not be opened); failed (a write failed: nothing of
    // the rows, the reservations or the totals is stored, or, with
    // totals_left, the rows are and the totals follow at the next open).
    ops::Outcome outcome = ops::Outcome::done();
    int given_up = 0;                        // work rows not stored
    std::vector<std::string> busy;           // tables that made rows be given up, by name
    std::vector<double> corrections;         // each lowered reservation, in work order
    bool totals_left = false;
    // What the save's repair settled first, to be shown once its tables are closed.
    std::vector<std::string> notes;
};

// Stores the work copy of the order on which list stands. Preconditions:
// list's record is locked by the caller; doc names the items table and its
// two indexes (by number, by LINK_); MAG is the finished-goods warehouse.
//  - What a crash left over the form's tables is settled first under that
//    lock, through the save's own areas (settle_order_form; the notes go
//    into the report).
//  - The header's blank fields are completed (complete_header).
//  - Each work row is matched by its LINK_ (a row without one gets a new one)
//    with a live row of the items table: written over (its BRJ0_ and LINK_ as
//    stored) or appended. A row whose record is locked elsewhere is given up
//    and keeps its old content. A row marked as deleted, and one the work copy
//    took from the items table (its LINK_ among copied) whose stored row is
//    gone, is a deleted line whose removal from the work table failed: it is
//    not stored.
//  - A row whose ordered quantity is below its reserved one (the stored row's
//    or the work row's PPUD_) gets PPUD_ lowered to the ordered quantity (not
//    below 0; TARI_ "R" cleared with nothing left) and its product record in
//    0T_REZ.DBF KOLI_ lowered alike, KOLP_ 0, FLAG_ false with nothing left,
//    read and written under the list's numbering lock. When the list or the
//    record is held elsewhere, the row is given up.
//  - The totals are summed from the live items of the number as stored after
//    the writes, so that a row given up counts as it is stored.
// Every write goes under one journal; a failed write takes the rows and the
// reservations back (the journal stays when that fails too).
SaveReport save_order(xbase::WorkArea& list, xbase::WorkArea& work, const DocumentContext& doc,
                      const std::set<std::string>* copied = nullptr);

// The tables an item deletion of the form writes: the items (by number, by
// LINK_) and the descriptions (by LINK_), shared, in this order.
std::vector<xbase::TableSpec> item_tables(const DocumentContext& doc);
// Those and the list (its file), for the repair before a save or a work copy.
std::vector<xbase::TableSpec> order_form_tables(const std::string& list_path, const DocumentContext& doc);
// The steps of the form's journals that only this program can finish (the
// totals of a save, the blanking of deleted item rows), for ops::repair_journals.
ops::Finishers order_form_finishers();
// Settles what a crash left of a save or a deletion of the form on these
// tables (ops::repair_before: a note is shown when it did). The order list's
// open calls it before it opens the list, so that no record lock of its own
// stands in the way.
void repair_order_form(const std::string& list_path, const DocumentContext& doc);
// The same under the form's lock of the order's list record: list is lent to
// the repair with its locks (its record and index order put back after it),
// and so are items and descriptions when the caller has them open; the other
// tables are opened by the repair. Returns the notes, for the caller to show
// once it holds no lock but the form's own; pending, when given, tells
// whether a journal over the tables stays (nothing may then be written
// over them). Throws xbase::Error.
std::vector<std::string> settle_order_form(xbase::WorkArea& list, const DocumentContext& doc,
                                           xbase::WorkArea* items = nullptr, xbase::WorkArea* descriptions = nullptr,
                                           bool* pending = nullptr);

// Writes the four totals of the order on which list stands, summed from its
// live items as stored, as the save writes them after its write-back (zeros
// where the kind sums none). Precondition: the record is locked. Busy when the
// items table cannot be opened; failed when a write fails.
ops::Outcome write_stored_totals(xbase::WorkArea& list, const DocumentContext& doc);

// A record number an operation journal holds as text; none unless it is all
// digits and not 0 (the journal is damaged then).
std::optional<std::uint32_t> record_number(const std::string& s);

// Completes the blank fields of the list's current record: BRJ0_ "PONISTENO",
// DAT0_ today, BRJ1_ "*", DAT1_ and VAL1_ the DAT0_, DOBS_ "0000", MAGS_ "00".
// Precondition: the record is locked.
// committed: flushed to the disk at once; else only written, for the save's
// commit of the totals to flush with them.
void complete_header(xbase::WorkArea& list, bool committed = true);

}  // namespace orders
