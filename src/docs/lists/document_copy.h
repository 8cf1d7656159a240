#pragma once
// Duplicating the document under the cursor of a document program's list
// (production orders, requisitions, recipes): its list record, its items and,
// for a production order, its issuer-and-receiver record, under a new number
// the user confirms, with today's date and new identities.
#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// A record's values in file order, and the copied records of one table.
using Row = std::vector<xbase::Value>;
struct Rows {
    xbase::WorkArea* area = nullptr;
    std::vector<Row> rows;
};
// Sets a field of a copied row (a field the table lacks is left out).
void set_field(Row& row, const xbase::WorkArea& a, const char* field, xbase::Value v);
// Appends the rows of every table in order; on a refused append takes back
// (marks deleted) what it appended and returns false.
bool append_all(std::vector<Rows>& tables);

struct CopyState {
    std::string source;  // the source document's number, trimmed
    std::string key;     // the copy's number
    std::string uuid;    // the copy's identity
    xbase::Date today;
    std::function<std::string()> new_link;  // makes each item's new identity
};

enum class CopyOutcome {
    Copied,  // the list stands on the copy's (last) list record
    Taken,   // another station took the key meanwhile; nothing appended
    Busy,    // the numbering lock or an append was refused; nothing left appended
};

// Copies every row of the source number (trimmed BRJ0_ compared exactly,
// deleted rows left out) of the list, the items and, when given, the address
// table, with the copy's fields set, and appends them in the order address,
// items, list. The existence check is made again, under the numbering lock,
// right before the appends.
CopyOutcome copy_document(xbase::WorkArea& list, xbase::WorkArea& items, xbase::WorkArea* address,
                          const CopyState& state);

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
