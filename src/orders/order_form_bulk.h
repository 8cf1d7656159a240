#pragma once
// The order form's special operations: one value set on all items at once.
#include <string>

namespace orders {

inline constexpr const char* kSpecialTitle = "S V E  S T A V K E  D O K U M E N T A";

// The window "S V E  S T A V K E  D O K U M E N T A" over the first item of the
// work table (the selected area): leaving the discount, excise-percent,
// excise-per-unit or VAT field puts the first item's value on every item and
// recalculates them all (KALKULISI1); leaving the unit field copies the unit
// (KALKULISI2); the currency field writes the order's RSD_ in oSPISAK. The
// work table stands on its first row afterwards.
void POSEBNE_OPERACIJE();

// The help text of a "?" button of the window, by the row's caption ("Rabat u
// % dat naručiocu", "Akciza u % na količinu", "Akciza u RSD po JMR", "PDV
// stopa u %", "JMR Jedinica mere", "Valuta"): lines padded and joined by ";",
// ending with ";". Empty for any other caption.
std::string special_help_text(const std::string& title);

}  // namespace orders
