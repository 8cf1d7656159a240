#pragma once
// The link of an invoice to the receipt a fiscal cash register printed: a
// small window in which the user types the receipt's number and date into the
// link fields BRJ1_ and DAT1_ of the document's list record.
namespace xbase {
class WorkArea;
}

namespace docs {

inline constexpr const char* kFiscalLinkTitle = "VEZA SA FISKALNOM KASOM";

// Locks the list's current record (one attempt) and runs the window over it:
// the entries write straight into the record, the receipt number no longer
// than the list's BRJ1_; Esc closes. While the window is open the session
// shows dates as "dd.mm.yyyy"; its own setting is back afterwards. The record
// stays locked by the list's work area when it returns (its changes written):
// the calling program releases it. False, with nothing shown, when the lock
// is refused.
bool fiscal_link_window(xbase::WorkArea& list);

// The library's routine on the selected work area (the caller's document
// list, positioned on the document). A refused lock shows S_NET("") and
// changes nothing.
void DOPUNARACUNA();

}  // namespace docs
