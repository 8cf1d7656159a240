#pragma once
// The due date of an item line given as a number of days, for the item
// editors of the sibling programs (invoices, service invoices, production
// orders, costing sheets). It works on the current line of the work table
// oRADNA and the current document of oSPISAK.
#include <functional>
#include <string>

namespace dialogs {
class Window;
}

namespace docs {

// Sounds first through `tone` (the calling program's tone routine; empty for
// none). For REFERAT "FAKTURA", "FAKTURA USLUGA" and "PROIZVODNI NALOG" it asks
// the number of days ("Dani"), copies the document's DAT0_ and DAT1_ into the
// line and sets the line's VAL1_ to its DAT0_ plus the days; "KALKULACIJA"
// counts from the line's DAT1_ instead. The days are the whole part of the
// answer's leading number (0 when it has none). A start date that is empty
// leaves VAL1_ empty rather than counting from no date. A blank answer changes
// nothing and returns with the focus where it was; otherwise, and for every
// other kind, the type-ahead is dropped and the focus goes to `focus_id` of
// `window`.
void VALUTA_DANI(dialogs::Window& window, const std::string& focus_id, const std::function<void()>& tone = {});

// The whole days of a typed answer: its leading number with an optional sign,
// the fraction dropped; 0 when the text does not begin with one.
int days_of_answer(const std::string& answer);

}  // namespace docs
