#pragma once
// The small routines a document program binds to the keys and buttons of its
// list window. They work on the current record of the selected list table
// (oSPISAK): open the document in the program's own form, refuse a cancelled
// one, mark a row, show the linked document, tell whether a document has
// items, and set the look of the browses.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/workarea.h"

namespace docs {

// The cancellation mark of a list record's STAT_ (code 237 of code page 1250).
inline constexpr const char* kCancelledStatus = "í";

// A form routine of a calling program; it gets the document number (sifra).
using FormRoutine = std::function<void(const std::string& sifra)>;

// The calling program makes its form routine known under its name
// ("OBRAZAC_PN", "OBRAZAC_PT", "OBRAZAC_PR"); an empty routine removes it.
void register_form_routine(const std::string& name, FormRoutine routine);
// The name of the form routine of a document kind; empty for a kind without one.
std::string form_routine_name(const std::string& kind);

// True when STAT_ of the current record is exactly the cancellation mark (a
// wider field holding the mark and blanks is not).
bool is_cancelled(const xbase::WorkArea& list);

enum class FormOutcome {
    Ran,        // the form ran with the record locked; the lock is released again
    Cancelled,  // the document is cancelled (already told by _STAT_)
    Busy,       // the record is locked elsewhere
    NoForm,     // the kind has no form routine
};
// Opens the current document in the kind's form routine, holding the record's
// lock while it runs. Shows nothing itself but the cancellation box.
FormOutcome open_in_form(xbase::WorkArea& list, const std::string& kind);

// The mark of the current record turned over ("+ " or two blanks); false when
// the record could not be locked (nothing changes).
bool toggle_mark(xbase::WorkArea& list);

// The lines of the linked-document box of the current record.
std::vector<std::string> link_lines(const xbase::WorkArea& list);

// True when the items table oRACUNI holds an item with the number; otherwise
// "Dokument nema podataka" / "STOP" and false. Restores the selected area.
bool IMA_STA_(const std::string& number);
// False after the tone and the box "DOKUMENT JE PONIŠTEN" when the current
// record is cancelled; true otherwise.
bool _STAT_();
// Opens the current document in its form; refreshes the browse on every path.
void SPISAK_OBRADI(const std::function<void()>& refresh_browse, int unused = 0);
// Toggles the mark of the current record (a lock refused changes nothing).
void SPISAK_OZNAKA();
// Shows the partner, number, date and due date of the linked document.
void SPISAK_VIDI_VEZU();
// 0 releases aBrowPres; any other mode sets the default browse presentation.
void PODESI_BROWSER(int mode = 0);

// The presentation pairs (code, value) that PODESI_BROWSER sets.
const std::vector<std::pair<int, int>>& browse_presentation();

}  // namespace docs
