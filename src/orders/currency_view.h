#pragma once
// The currency view of the order list: the rate session().kurs by which the
// list, the order printout and the item recapitulation divide their amounts,
// and its switch between the current order's rate and 1 (dinars).
#include <string>

namespace dialogs {
class Window;
}

namespace orders {

// The rate to divide by: 1 for a rate of 0 or below, otherwise the rate.
double DEVIZNIKURS(double rate);

// The rate as the window shows it: the plain number ("1", "117.5").
std::string list_rate_text(double rate);

// Asks whether to switch; on yes sets kurs from the KURS_ of the order the list
// (the selected work area) stands on for "DEV", else to 1, refreshes the window
// with its browse and tells which view follows. On no nothing changes and keys
// typed ahead are dropped. Does not move the focus.
void PROMENI_KURS_CENA_I_IZNOSA(const std::string& mode, dialogs::Window& window);

}  // namespace orders
