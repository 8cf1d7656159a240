#pragma once
// The production order made from a customer order, and its deletion. A
// production order takes over the order's number BRJ0_ and identity UUID_: one
// list record in XS_<MAG>, one line per order item in XT_<MAG> (the quantity to
// produce in KOLI_, the ordered one in EXTD_) and the order's issuer/receiver
// record copied into XX_<MAG>. An order has at most one production order,
// decided by the identity alone.
//
// The tables are written with their index files open, so the indexes stay
// current whoever else has the tables open. Every append and every value is
// checked; when one fails, the records appended so far are blanked and marked
// for deletion (the family's clean-up purges them) and nothing of the
// production order is left.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "docs/requisitions/reservation_records.h"
#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"

namespace xbase {
class WorkArea;
}

namespace planning {

// ---- The core ----

// The tables of one making, in the set's order: the production order's list,
// lines and issuer/receiver table (shared, with their index files), the order
// items, the order's special data, the shared reservation list and the order's
// long descriptions CO_<MAG> (shared; only opened: one that cannot be had
// stops the making as the others do, "Opis artikala iz narudžbine").
enum ProductionTable : std::size_t { kPoList, kPoLines, kPoIssuer, kPoItems, kPoSpecial, kPoReservations, kPoDescriptions };
std::vector<xbase::TableSpec> production_order_tables(const std::string& MAG, const std::string& items_file);

// What the work list of the making's build says of an item's product.
struct WorkListFigures {
    double stock = 0;       // RABD_ of the work list
    double free_after = 0;  // INTD_ of the work list
};

// The state of one making: the finished-goods warehouse and the work-list
// figures of each item by its LINK_ (trimmed); an item without figures gets 0.
struct ProductionState {
    std::string MAG;
    std::unordered_map<std::string, WorkListFigures> work_list;
    bool english = false;  // the session's language, for the boxes
};

// One line the production order will have: the item (its record number in the
// items table) with its ordered quantity and the quantity to produce.
struct PlannedLine {
    std::uint32_t item = 0;
    double ordered = 0;
    double produce = 0;
    std::string link;  // the item's LINK_, trimmed
};
struct ProductionPlan {
    std::uint32_t items = 0;         // items of the order
    std::vector<PlannedLine> lines;  // those that are not wholly reserved, in record order
    // Every item of the order is reserved from stock: no production order.
    bool all_reserved() const { return items > 0 && lines.empty(); }
};

// The lines of the order of that identity (items whose trimmed UUID_ is the
// trimmed identity; blanked items carry none): the quantity to produce of each
// from its reservation record (reservations by LINK_, as read by
// docs::read_product_reservations), the wholly reserved ones left out. The
// production order and the ordered-products list both take their lines here.
ProductionPlan plan_production(xbase::WorkArea& items, const std::string& uuid,
                               const std::unordered_map<std::string, docs::ProductReservation>& reservations);

// The number of the production order of that identity, when there is one
// (records marked for deletion do not count; a blank identity has none).
std::optional<std::string> production_order_of(xbase::WorkArea& list, const std::string& uuid);

// What a making or a deletion did (changed: the production order was written
// or removed), and the outcome to show.
struct ProductionResult {
    ops::Outcome outcome;
    bool changed = false;
};

// Before the question: the refusal of an order that has a production order
// ("POSTOJI PROIZVODNI NALOG"), or the box of an order whose every product is
// reserved from stock (done, nothing made); nothing when the making may go on.
std::optional<ops::Outcome> production_order_refusal(xbase::TableSet& tables, const ops::OrderRef& order,
                                                     const ProductionState& state);

// Writes the production order of the order into the set's tables, its lines
// as plan_production gives them from the reservation list read now. The check
// that the order has none and the appends run under the list's numbering lock
// (docs::NumberingLock; held elsewhere: busy). A failed write takes every
// record appended back (blanked and marked for deletion), so nothing of the
// production order is left. When every item is wholly reserved nothing is
// written. The order list is read at the order's record and not moved.
// A journal over the first three tables (in the set's order) is written before
// the first append and removed once the order is whole or taken back.
ProductionResult write_production_order(xbase::TableSet& tables, const ops::OrderRef& order,
                                        const ProductionState& state, ops::Journal* journal = nullptr);

// The quantity an item orders from production: with an accepted reservation
// (FLAG_ true) the ordered quantity less what the record reserves now (KOLI_;
// the KOLP_ stored at the acceptance is not read, since the order form may have
// changed the quantity since), otherwise (no record, or FLAG_ false: the
// build's record, or an item's marks with no acceptance behind them) the
// ordered quantity. The reservation window and the work-list reports show the
// same figure (KOLI_ less PPUD_).
double quantity_to_produce(double ordered, const std::optional<docs::ProductReservation>& reservation);
// True when an accepted reservation of more than 0 leaves nothing to produce.
bool wholly_reserved(double ordered, const std::optional<docs::ProductReservation>& reservation);

// Before the making's open of its tables (as production_order_tables gives
// them): under the production-order list's numbering lock, which the making
// takes around its check and its write, a making or a deletion a crash left
// unfinished is settled, its box shown once the lock is let go; then an index
// file of the production order's tables that a crash left unusable for a
// shared open is built again (the family's rebuild; one that stays unusable
// is named by the open). A deletion's journal, over tables it held alone,
// is settled before any of them is opened. False, with nothing settled,
// while another workstation holds the lock (or the list cannot be opened),
// and false while a journal over the tables stays unsettled, its note shown.
bool settle_production_order_tables(const std::vector<xbase::TableSpec>& specs, const std::string& MAG);

// Opens the making's tables (items_file: the order items), settled first, checks as
// production_order_refusal does, asks the question and writes. The outcome is
// to be shown once it returns (the tables are closed then).
ProductionResult make_production_order(const ops::OrderRef& order, const ProductionState& state,
                                       const std::string& items_file);

// The tables of one deletion, in the same order as the making's first three,
// opened exclusively with their index files (built when missing).
std::vector<xbase::TableSpec> production_order_deletion_tables(const std::string& MAG);

// Removes from the deletion's tables every record of the order's identity and
// packs them (their indexes are rebuilt with them). An order without a
// production order is told so and nothing is packed. A failed mark takes the
// marks back; once all are marked the packs finish the deletion.
// A journal over the three tables records the deletion before its first mark,
// so that the next open finishes it.
ProductionResult delete_production_order(xbase::TableSet& tables, const ops::OrderRef& order,
                                         ops::Journal* journal = nullptr);

// ---- The routines of the order list ----

// "Napravi Proizvodni nalog": the explanation question, then PN1_NAPRAVI__;
// the selected work area is kept.
void PN1_NAPRAVI();
// Builds the order's work list (its failure told by the build: false), opens
// the making's tables (a busy one: the network message naming it, false),
// refuses an order that has a production order, tells an order whose every
// product is reserved from stock (nothing made), asks again, writes it and
// tells the outcome; the order list stands on the order's record afterwards.
// True when the production order was made.
bool PN1_NAPRAVI__();

// "Ukini Proizvodni nalog": the deletion permission, the confirmation code and
// the question, then the exclusive opens (a busy table: the network message,
// false, nothing deleted). An order without a production order is told so and
// nothing is packed. True when deleted.
bool PN1_OBRISI();

}  // namespace planning
