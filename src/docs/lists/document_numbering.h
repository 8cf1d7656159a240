#pragma once
// Numbering and adding documents of a document program's list: the proposal
// of the next free number (NOVI_BROJ, by the number index), the next free key
// by a plain scan (NOVI___BROJ) and the add of a new, almost empty list record
// under a number the user confirms (SPISAK_DODAJ). The calling program holds
// its list open under oSPISAK and has set slova, MAG, MAG_NAZ and REFERAT.
#include <string>

#include "platform/xbase/workarea.h"

namespace docs {

// The partner name that marks a cancelled document.
inline constexpr const char* kCancelledPartner = "== PONISTENO ==";
// Document numbers run from 1 to this.
inline constexpr int kLastDocumentNumber = 9999;

// What the numbering reads of the caller's session.
struct NumberingState {
    std::string slova;    // kind letter
    std::string MAG;      // working object's code
    std::string MAG_NAZ;  // and its name
    std::string REFERAT;  // document kind of the calling program
    static NumberingState from_session();
};

// slova + MAG + "-" + the number in four digits ("X01-0007").
std::string document_key(const NumberingState& s, int number);

// The first number above the list's record count (deleted records counted)
// whose key the controlling index does not hold; a cancelled document's number
// counts as taken, since the add refuses it. 0 when no number up to 9999 is
// left. Requires the list's controlling index to be the number index; leaves
// the record position as it was.
int propose_number(xbase::WorkArea& list, const NumberingState& s);

// The key of the first number above the record count that no record carries
// (trimmed keys compared exactly, cancelled documents included), found by a
// sequential search; the empty text when no number up to 9999 is left. Needs
// no index; leaves the record position as it was.
std::string next_free_key(xbase::WorkArea& list, const NumberingState& s);

enum class AddOutcome {
    Added,        // the list stands on the new record
    Taken,        // the key is in the list; the list stands on that document
    Busy,         // the numbering lock or the append was refused; nothing written
};

// Appends the list record of a new document under number (1..9999) with the
// key, ZNAK_, the object fields and OPST_ as the kind wants them, in the
// list's number order. The check and the append run under the numbering lock;
// no box is shown.
AddOutcome add_document(xbase::WorkArea& list, const NumberingState& s, int number);

// The proposal on the selected work area (see propose_number); the selected
// area stays selected.
int NOVI_BROJ();
// The next free key of the selected work area (see next_free_key); restores
// the selected area and its record.
std::string NOVI___BROJ();
// Asks the number of a new document (proposal from NOVI_BROJ on the selected
// area) and adds it to oSPISAK: "Postoji dokument <key>" / "STOP" when it is
// taken, "ZAUZETO..." when the list is busy, "Novi dokument <key>" / "OTVOREN"
// when added. Entering 0 ends at once, silently, with oSPISAK selected; any
// other way the caller's area is selected again and the type-ahead dropped.
void SPISAK_DODAJ();

}  // namespace docs
