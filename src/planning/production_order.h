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
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xbase {
class WorkArea;
}

namespace planning {

// ---- The core ----

// The open tables of one making: the production order's list, lines and
// issuer/receiver table (shared, with their index files), the order items and
// the order's special data (shared). The order is the current record of order.
struct ProductionOrderTables {
    xbase::WorkArea& list;
    xbase::WorkArea& lines;
    xbase::WorkArea& issuer;
    xbase::WorkArea& items;
    xbase::WorkArea& special;
};

// The number of the production order of that identity, when there is one
// (records marked for deletion do not count; a blank identity has none).
std::optional<std::string> production_order_of(xbase::WorkArea& list, const std::string& uuid);

struct WriteOutcome {
    bool written = false;
    std::string error;  // why not, when not written
    std::uint32_t lines = 0;
    bool issuer = false;  // an issuer/receiver record was written
};

// Writes the production order of the order record into the tables. Every
// record it appends is removed again when a later step fails.
WriteOutcome write_production_order(const ProductionOrderTables& t, xbase::WorkArea& order);

// The quantity a line of an item orders from production: the item's missing
// quantity EXTD_, or the ordered quantity when that is exactly 0.
double quantity_to_produce(double ordered, double missing);

// Removes from the three production-order tables (open exclusively) every
// record whose UUID_ is the identity, packs them and keeps their open indexes
// current. Returns the records removed per table.
struct DeleteCounts {
    std::uint64_t list = 0, lines = 0, issuer = 0;
};
DeleteCounts delete_production_order(xbase::WorkArea& list, xbase::WorkArea& lines, xbase::WorkArea& issuer,
                                     const std::string& uuid);

// ---- The routines of the order list ----

// "Napravi Proizvodni nalog": the explanation question, then PN1_NAPRAVI__;
// the selected work area is kept.
void PN1_NAPRAVI();
// Opens the six tables (a busy one: the network message naming it, false),
// refuses an order that has a production order, asks again, writes it and
// tells the outcome; the order list stands on the order's record afterwards.
std::optional<bool> PN1_NAPRAVI__();

// "Ukini Proizvodni nalog": the deletion permission, the confirmation code and
// the question, then the exclusive opens (a busy table: the network message,
// false, nothing deleted). An order without a production order is told so and
// nothing is packed. True when deleted.
bool PN1_OBRISI();

}  // namespace planning
