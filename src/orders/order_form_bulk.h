#pragma once
// The order form's special operations: one value set on all items at once.
#include <string>

namespace xbase {
class WorkArea;
}
namespace session {
struct ArticlesState;
}

namespace orders {

inline constexpr const char* kSpecialTitle = "S V E  S T A V K E  D O K U M E N T A";

// The window "S V E  S T A V K E  D O K U M E N T A" over the first item of
// work, the work table oRADNA: leaving the discount, excise-percent,
// excise-per-unit or VAT field puts the first item's value on every item and
// recalculates them all (spread_field with the recalculation, as KALKULISI1);
// leaving the unit field copies the unit (as KALKULISI2); the currency field
// writes the order's RSD_ in oSPISAK. Every open table is committed after each
// spread. work stands on its first row afterwards.
void special_operations(xbase::WorkArea& work, session::ArticlesState& articles);
// POSEBNE_OPERACIJE: special_operations on the selected work area with the session.
void POSEBNE_OPERACIJE();

// The help text of a "?" button of the window, by the row's caption ("Rabat u
// % dat naručiocu", "Akciza u % na količinu", "Akciza u RSD po JMR", "PDV
// stopa u %", "JMR Jedinica mere", "Valuta"): lines padded and joined by ";",
// ending with ";". Empty for any other caption.
std::string special_help_text(const std::string& title);

}  // namespace orders
