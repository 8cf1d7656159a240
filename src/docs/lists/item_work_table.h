#pragma once
// The item edit transaction of the sibling document programs: D_ODLEPI copies
// the items of the document on which the list stands into the caller's work
// table, the caller edits there, D_ZALEPI writes the rows back. Every row
// remembers in DRAL_ the record of the items table it came from (0 for a row
// added in the work table), so the write-back goes straight to that record.
//
// The caller holds three tables open under fixed aliases before the first call:
// oSPISAK, the document list, positioned on the document; oRACUNI, the items,
// shared, whose controlling order is the number BRJ0_; oRADNA, its work table
// of the items layout, open exclusively, without an order.
#include <cstdint>

namespace xbase {
class WorkArea;
}

namespace docs {

// Empties the work table and fills it with the document's items, in the items'
// number order (through the item variables), each row's DRAL_ set to its
// item's record number and its LINK_ to the item's LINK_ (where both tables
// have one; it is the item's identity the write-back checks). A document
// without items gets five blank rows instead: the header's number, date,
// linked date and due date, article code blank, mark "=", quantity 1, DRAL_ 0,
// and the work table stands on its first row. Takes no locks. Gives the number
// of rows copied from items (0 for the blank rows).
std::uint32_t copy_items_out(xbase::WorkArea& list, xbase::WorkArea& items, xbase::WorkArea& work);

// Writes every row of the work table back, top to bottom. A row with DRAL_ > 0
// overwrites the 38 carried fields of that item under its record lock, after
// checking that the record is still the item the row was copied from (not
// deleted, the same LINK_); a row with DRAL_ 0, a quantity and an article is
// appended, and its DRAL_ then names the new item, so a second write-back of
// the same work table updates it instead of appending it again. Other new rows
// are dropped. A refused lock, a record that is no longer the item, or a
// refused append leaves that item as it was and makes the result false; the
// other rows are still written. Everything is committed at the end. No box.
bool write_items_back(xbase::WorkArea& items, xbase::WorkArea& work);

// The library's routines on the caller's aliases. Both return with oSPISAK
// selected. A missing alias is reported in an error box (and D_ZALEPI gives
// false) without touching any table.
void D_ODLEPI();
bool D_ZALEPI();

}  // namespace docs
