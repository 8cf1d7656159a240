#pragma once
// The return note of the trade programs: a goods document turned into a return
// note (every quantity and amount of its items negative, type "PO") or back
// into an ordinary document. The signs are set, not flipped, so the same
// answer twice gives the same document.
#include <optional>
#include <string>
#include <vector>

namespace xbase {
class WorkArea;
}

namespace docs {

enum class ReturnChoice {
    ReturnNote = 1,  // "Povratnica"
    Document = 2,    // "Dokument"
};

// How a conversion ended.
enum class ReturnStatus {
    Done,
    ItemsBusy,  // the items table could not be locked as a whole: nothing changed
    ListBusy,   // the list record could not be locked: nothing changed
    Failed,     // a write failed: every record as it was (or the next open takes it back)
    Pending,    // a journal over the tables stays unsettled (its note in repaired): nothing changed
};

struct ReturnNoteResult {
    ReturnStatus status = ReturnStatus::Done;
    double total = 0;                   // the list's ZBIR_ afterwards
    std::vector<std::string> failures;  // values that could not be stored (box texts, lines by ";")
    std::string error;                  // Failed: the failed write's text
    std::vector<std::string> repaired;  // the notes of what a stop left, settled under the locks
};

// Converts the document on which the list stands. The items table is locked as
// a whole, then the list record (one attempt each); nothing is changed unless
// both are held; under them what a stop left over the two tables is settled
// (settle_storno: its notes in repaired, for the caller to show, the locks
// let go by then). Every item of the number (sought in the items' controlling
// order) gets FLAG_ "<" and the fourteen signed fields negative, or FLAG_ " "
// and the fields positive, with a 700 Hz tone each; the list record gets OPST_
// "PO", or "R0" for kind "KALKULACIJA" and "03" for any other, and ZBIR_ of
// the same sign. Both locks are released before it returns. No box. The
// items and the list record are rewritten under one journal (the storno's
// rewrite_document): a failed write leaves the document as it was, and what
// a crash leaves is taken back by the next conversion or storno.
ReturnNoteResult convert_return_note(xbase::WorkArea& list, xbase::WorkArea& items, ReturnChoice choice,
                                     const std::string& kind);

// The text of the closing box for the kind, the display name, the document
// number and the new total.
std::string return_note_report(const std::string& kind, const std::string& display_name, const std::string& number,
                               double total);

// A kind's display name: lower case with the first letter of every word in
// capitals ("NARUDZBENICA KUPCA" gives "Narudzbenica Kupca").
std::string capitalized_words(const std::string& name);

// How many times POVRACAJ asks for the list record before it gives up, and
// what it then tells.
inline constexpr int kReturnNoteListTries = 3;
inline constexpr const char* kReturnNoteGivenUp = "Dokument je zauzet na mreži i nije promenjen";

// The library's routine on the document of the selected work area (the list
// oSPISAK), whose items the caller holds open under oRACUNI: asks which of the
// two the document is to become, converts it, reports "FORMIRAN DOKUMENT".
// A busy items table shows S_NET("ZAUZETO..."); a busy list record
// S_NET("PONOVI...") and another try, up to kReturnNoteListTries tries, then
// it gives up with nothing changed and says so. The selected work area is selected again.
void POVRACAJ();

}  // namespace docs
