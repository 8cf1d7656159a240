#pragma once
// The offer (PONUDA) of a customer order: its list record, items, item
// descriptions and special data copied into the working object's offer
// tables under the order's number and identity, and deleted again. An order
// has at most one offer. Both run on the order the caller's order list
// (oSPISAK) stands on; nothing in the program calls them yet.
//
// The copy is checked and written under the offer list's numbering lock, so
// two workstations cannot make one offer twice, and a failed write takes every
// appended record back. The deletion takes the four offer tables exclusively,
// marks the offer's records (and the records the re-index removes anyway)
// before it packs any table, and a failed mark recalls them all. Both write
// under an operation journal, so that a crash leaves the offer whole or
// absent once the offer tables are next settled.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/offer_names.h"
#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"

namespace orders {

// What making an offer reads besides the order.
struct OfferRun {
    database::DocumentNames order;  // the customer-order tables (the session's names)
    database::OfferNames offer;     // the offer tables of the same object
    xbase::Date today;              // the offer's date
};

// The live record of the offer list whose number, trimmed, equals the
// trimmed number exactly (letter case included), in record order; nothing
// when there is none. Leaves the list at its end or on that record.
std::optional<std::uint32_t> offer_of_number(xbase::WorkArea& offers, const std::string& number);

// The four offer tables (list, items, descriptions, special data) with their
// index files, in the mode given.
std::vector<xbase::TableSpec> offer_tables(const database::OfferNames& names, xbase::OpenMode mode);
// Settles what a making or a deletion of an offer left when its program
// stopped (the making taken back, the deletion finished) under an exclusive
// open of the offer's tables, the note box shown once they are let go, and
// builds again an index file a stop left unusable; nothing when another
// program holds a table. Both run it before they look for the offer; the
// making looks under the offer list's numbering lock, which settles what is
// left over that list, and the deletion settles again under its own
// exclusive open.
void settle_offer_tables(const database::OfferNames& names);

// The seven tables of the copy, in this order: the order's items,
// descriptions and special data, then the offer list, items, descriptions and
// special data, all shared with their index files.
enum OfferCopyTable : std::size_t {
    kFromItems,
    kFromDescriptions,
    kFromSpecialData,
    kToList,
    kToItems,
    kToDescriptions,
    kToSpecialData,
};
std::vector<xbase::TableSpec> offer_copy_tables(const OfferRun& run);

// The copy into the opened set, under the offer list's numbering lock: the
// number checked again (refused with the "PONUDA JE VEĆ FORMIRANA" text and
// title when another workstation made the offer meanwhile), then the order's
// record and every live record of its number in the three other tables
// appended by field name: BRJ0_ the trimmed number everywhere, DAT0_ today in
// the list and the items, DOBO_ "PO" in the list, the special data's three
// notes empty. A failed write takes back every appended record and gives
// failed; busy when the lock cannot be had. The list is not moved. The
// journal (over the four offer tables of the set, when given) is written
// before the first append and removed once the offer is whole or taken back.
ops::Outcome store_offer(xbase::TableSet& tables, const ops::OrderRef& order, const xbase::Date& today,
                         ops::Journal* journal = nullptr);

// The whole making: an order without a number or an identity is refused; the
// existence test on the offer list (busy "SPISAK PONUDA"), the box of an offer
// made already, the question, then the copy behind the wait box. Done with
// the closing message when made; refused without a message when a box has
// told already or the user declined.
ops::Outcome make_offer(const ops::OrderRef& order, const OfferRun& run);

// The deletion of the offer of the order's number: an order without a number
// or an identity is refused; the existence test (busy "SPISAK PONUDA"), the
// box when there is no offer, then the deletion permission, the confirmation
// code and the question. Then close_tables runs (the program's open tables),
// the four offer tables are opened exclusively (busy "Stavka: " and the
// digits 1 to 4 of each that could not be opened, none touched), the records
// of the offer found are removed (its own identity; with a blank identity
// only its records of that number) together with the records the re-index
// removes (blank number in the list and the items, blank identity in the
// descriptions and the special data), and every table is packed and indexed
// anew. Done with the closing message. The offer tables are settled first;
// the journal commits before the first mark, so that the next open finishes a
// deletion a crash stopped.
ops::Outcome delete_offer(const std::string& number, const std::string& identity, const database::OfferNames& names,
                          const std::function<void()>& close_tables);

// The routines under the system's names: the order at the selected work
// area's current record (the order list under oSPISAK), the session's names,
// MAG and today; the outcome shown. PONUDU_OBRISI_IZ_NARUDZBENICE sets
// RE_START1 first and, past its question, leaves every table of the program
// closed, so that the order list opens itself anew.
bool PONUDU_NAPRAVI_IZ_NARUDZBENICE();
bool PONUDU_OBRISI_IZ_NARUDZBENICE();

}  // namespace orders
