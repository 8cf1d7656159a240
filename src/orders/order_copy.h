#pragma once
// The copy of a customer order under a new number: its list record, its
// special data, its items and their descriptions, with a new identity for the
// order and for each item, today's date and the mark "COPY". The copy goes
// into the tables whole or not at all: a failed write takes every record
// appended back, and a journal beside the tables lets the next open take back
// a copy a crash left half written.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"

namespace session {
struct Session;
}

namespace orders {

// The tables a copy appends to besides the list, in the set's order: the
// items, the descriptions and the special data of the session's document
// kind, shared, with their index files.
enum OrderCopyTable : std::size_t { kCopyItems, kCopyMemos, kCopySpecial, kCopyList };
std::vector<xbase::TableSpec> order_copy_tables(const session::Session& s);
// The journal's tables: the set's, then the list (kCopyList) as it is open.
std::vector<xbase::TableSpec> order_copy_journal_tables(const std::vector<xbase::TableSpec>& set,
                                                        const xbase::WorkArea& list);

// What the copy is given besides the order.
struct OrderCopy {
    std::string number;                     // the copy's number, as stored
    std::string uuid;                       // the copy's identity
    xbase::Date today;                      // its date and its items'
    std::function<std::string()> new_link;  // makes each item's new identity
};

// Copies the order's rows (by its identity; an order without one gives only
// its list record; emptied rows are never copied) into the set's tables and
// the order's list. Under the list's numbering lock what a writer that died
// left over these tables is settled first, through the set's areas and the
// list (the note shown once the lock went), the order's rows are read, and
// the number is checked again (refused with "Postoji Dokument sa brojem <number>" when another
// workstation took it meanwhile), then the special data, the items, the
// descriptions and last the list record are appended. Done with the closing
// box, the list standing on the copy; busy ("Spisak dokumenata") when the
// lock or an append is refused; failed with the message on a failed write.
// In every case but done nothing of the copy is left. The journal (over
// order_copy_journal_tables, when given) is written before the first append
// and removed once the copy is whole or taken back.
ops::Outcome copy_order(xbase::TableSet& tables, const ops::OrderRef& order, const OrderCopy& copy,
                        ops::Journal* journal = nullptr);

}  // namespace orders
