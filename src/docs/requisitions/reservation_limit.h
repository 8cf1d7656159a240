#pragma once
// A product reservation never exceeds what its order item still asks: when an
// item's ordered quantity falls below what the shared reserved-articles list
// 0T_REZ.DBF holds for it, the reservation is lowered to the ordered quantity
// (never below 0), and the freed stock is everyone's again. Whoever changes an
// item's quantity (the order form's save) finds the records here and lowers
// them under the list's numbering lock (docs::NumberingLock), as acceptances
// write the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {
class WorkArea;
}

namespace docs {

// An order item as it is about to be stored: its identity and ordered quantity.
struct ItemAsk {
    std::string link;  // LINK_
    double ordered = 0;  // KOLI_
};

// The product record of an item that reserves more than the item asks.
struct ReservationCut {
    std::string link;          // the item's LINK_
    std::uint32_t record = 0;  // its product record in the list
    double reserved = 0;       // KOLI_ as the list holds it
    double lowered = 0;        // what KOLI_ becomes
};

// The cuts the items need, in the order of items, read from the list in one
// pass (product records of the finished-goods warehouse, deleted ones left
// out). The caller holds the list's numbering lock until the cuts are written.
std::vector<ReservationCut> reservations_above(xbase::WorkArea& list, std::string_view finished_goods,
                                               const std::vector<ItemAsk>& items);

// The list's fields a cut writes: KOLI_, KOLP_ and FLAG_.
const std::vector<std::string>& cut_fields();

// Writes the cut into the list's current record (its product record, locked):
// KOLI_ lowered, KOLP_ 0 (what is ordered is reserved) and, when nothing is
// left reserved, FLAG_ false.
void lower_reservation(xbase::WorkArea& list, const ReservationCut& cut);

// The box that tells a reservation was corrected to the quantity
// ("KOREKCIJA REZERVACIJE NA IZNOS <n.nn>").
void tell_reservation_corrected(double quantity);

}  // namespace docs
