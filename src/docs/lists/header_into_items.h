#pragma once
// Carrying the document's header into its items before the write-back of the
// item edit transaction: which header fields each item takes depends on the
// document kind; the header's total ZBIR_ becomes the sum of the items'
// VRED_VPR_.
#include <string>

namespace xbase {
class WorkArea;
}

namespace docs {

class ItemVariables;

// What the kinds carry. For "PROIZVODNO TREBOVANJE" the product fields, KLON_,
// DOBO_ and VAL1_ are carried only while tip_trebovanja (section TREBOVANJE of
// GDE_SAM()'s VENTORIX.INI) is 0.
struct HeaderCarry {
    std::string kind;                    // REFERAT
    bool requisition_of_product = true;  // tip_trebovanja == 0
};

// The header as it was carried.
struct HeaderCarryResult {
    double total = 0;           // sum of VRED_VPR_ over every item
    bool total_stored = false;  // false: the list record was locked elsewhere
    std::string KLON, BCOD, UUID;
};

// Writes the header fields of the kind into every record of the items table,
// whatever its order or filter, without record locks (the caller's exclusive
// work table), then stores the total in the list record under its record lock
// (one attempt). A list record that this area holds locked already (the
// calling form's lock) is written under that lock, which stays held; a lock
// taken here is released. Commits every work area; leaves the items on their
// first record. A list without one of the header fields reads it as empty.
HeaderCarryResult carry_header_into_items(xbase::WorkArea& list, xbase::WorkArea& items, const HeaderCarry& carry);

// The library's routine over the aliases of the list and the items. Does
// nothing for REFERAT "PRODAJA ARTIKALA". A refused list lock shows
// S_NET("spisak dokumenata"). When the caller passes its item variables, KLON,
// BCOD and UUID take the header's values. Returns with the list selected; an
// alias that is not open is reported in an error box and nothing is done.
void D_SRAVNI(const std::string& cList, const std::string& cItems, ItemVariables* caller = nullptr);

}  // namespace docs
