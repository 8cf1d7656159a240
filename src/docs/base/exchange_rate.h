#pragma once
// The exchange rate by which the library's printouts and archives divide money
// amounts: dinars per euro, the setting devizni_kurs of section RECEPTURA in
// the data folder's VENTORIX.INI; 1 means that amounts are in dinars.
#include <string>

namespace dialogs {
class Window;
}

namespace docs {

// The rate a stored text gives: "," read as the decimal point, the number the
// text starts with; an empty text, one that is no number, 0 and a negative
// rate all give 1 (a negative rate would turn every amount's sign).
double exchange_rate_of(const std::string& stored);

// Reads the setting anew at every call; the rate also goes into the session's
// nDKURS.
double DEVIZNI___KURS();

// Asks whether to set the rate, takes it in a one-field entry and stores it as
// typed (a comma stays a comma). An empty entry or one whose value is 0 or
// less stores nothing. The calling window's fields are shown again afterwards
// (when a window is given).
void DEVIZNI_KURS(dialogs::Window* GetList = nullptr);

// The text the entry proposes: the rate entered last in this process, or,
// before any, the stored setting.
const std::string& entered_rate();

}  // namespace docs
