#pragma once
// Duplicating the document under the cursor of a document program's list
// (production orders, requisitions, recipes): its list record, its items and,
// for a production order, its issuer-and-receiver record, under a new number
// the user confirms, with today's date and new identities.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ops/journal.h"
#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "ops/undo.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace session {
struct Session;
}

namespace docs {

// A record's values in file order, and the copied records of one table.
using Row = std::vector<xbase::Value>;
struct Rows {
    xbase::WorkArea* area = nullptr;
    std::vector<Row> rows;
};
// Sets a field of a copied row (a field the table lacks is left out).
void set_field(Row& row, const xbase::WorkArea& a, const char* field, xbase::Value v);
// Appends the rows to their table, the appends recorded in undo first; false
// when an append is refused (a failed write throws xbase::Error).
bool append_rows(const Rows& rows, ops::UndoList& undo);
// Takes back what undo recorded. An index whose write failed refuses further
// use, which would stop the undo at its first move: the tables are taken back
// without their indexes (a deletion changes no key), and kept, which stays
// open for its caller, gets its own again. False when a step could not be
// taken back.
bool take_back(ops::UndoList& undo, const std::vector<xbase::WorkArea*>& closing, xbase::WorkArea& kept);
// The network message for a table of the set that could not be opened
// whole (a damaged table or index, named by the error): the copies have
// always named it as a busy one; failed with the message for another error.
ops::Outcome unopened(const std::vector<xbase::TableSpec>& specs, const xbase::Error& e, const std::string& failed_text,
                      const std::string& title);
// The list as a journal's table (no index: a journal's repair only marks).
xbase::TableSpec journal_list_table(const xbase::WorkArea& list, const std::string& name);
// The tables a copy appends to besides the list, in the set's order: the
// items and, for "PROIZVODNI NALOG", the address table, shared, with their
// index files.
enum DocumentCopyTable : std::size_t { kDocCopyItems, kDocCopyAddress };
std::vector<xbase::TableSpec> document_copy_tables(const session::Session& s);

struct CopyState {
    std::string key;   // the copy's number
    std::string uuid;  // the copy's identity
    xbase::Date today;
    std::function<std::string()> new_link;  // makes each item's new identity
};

// Copies every row of the document's number (trimmed BRJ0_ compared exactly,
// deleted rows left out) of its list, the items and, when the set has it, the
// address table, with the copy's fields set, and appends them in the order
// address, items, list. Under the list's numbering lock, which settles the
// list's journals, what a stop left over the other tables is settled through
// the set's areas (the notes shown once the lock is let go), the rows are
// read and the number is checked again (refused with "Postoji Dokument sa
// brojem <key>"); busy ("Spisak dokumenata") when the lock or an append is
// refused; failed with the message on a failed write; in all three nothing is
// left appended and the list stands on the document. Done with the closing
// box, the list on the copy's (last) list record. The journal (over the set's
// tables and journal_list_table, in that order) is written before the first
// append and removed once the copy is whole or taken back.
ops::Outcome copy_document(xbase::TableSet& tables, const ops::OrderRef& document, const CopyState& state,
                           ops::Journal* journal = nullptr);

// The duplicate of the selected list's current document, asked for with
// "Dupliranje" (proposal: the last four digits of NOVI___BROJ), refused with
// "Postoji Dokument sa brojem <key>" when the number is taken, confirmed with
// "Dupliranje dokumenta", told with "Duplirano". An empty answer or a no ends
// it with nothing changed; an answer that gives no number from 1 to 9999 is
// asked again. Opens the items table (oRACUNI) and, for "PROIZVODNI NALOG",
// the address table (oDODATAK) itself and closes them; the caller's area is
// selected again on return.
void DUPLIRANJE_DOKUMENTA();

}  // namespace docs
