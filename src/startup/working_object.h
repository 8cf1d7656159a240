#pragma once
// Activation of the working object through the object library.
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace startup {

// Declares MAG, XRADI and the working-object variables with their placeholders,
// then asks the object library to activate an object of kind aOTIP and copies
// what it returns; XRADI is true only when the library says so and MAG is not
// "**".
void _2_START_OBJEKTA();

// Does nothing (the main window calls it after opening and after a change of
// working object).
void PROVERISTART(const std::string& ignored = {});

// Id of the button __BUTTONS_OBJEKTA2 adds.
inline constexpr const char* kObjectButtonId = "OBJEKAT";

// Sets RESTART false and appends the push button "~OBJEKAT" at the row,
// column 0, width / 2 wide and height high. With OBJEKTI_IZMENA it lets the
// user change the working object (ADS__OBJEKAT "T", "T", XTIP := PAR_TIP,
// _2_START_OBJEKTA, PROVERISTART); otherwise it only shows the firm's objects
// (ADS__OBJEKAT "F", "F"). Either way the window is refreshed and the focus
// goes back to the button. No caller in the program.
void __BUTTONS_OBJEKTA2(dialogs::Dialog& GetList, double row, double width, double height);

// The button's focus handlers: the font "8.Helv Bold" when it gains the focus
// (GOT), "8.Helv" when it loses it (LOS), set on the button of that id in the
// dialog list; then the window is refreshed. Nothing for an id the list lacks.
void GOT(dialogs::Dialog& GetList, dialogs::Window& window, const std::string& button);
void LOS(dialogs::Dialog& GetList, dialogs::Window& window, const std::string& button);

// The lines of the diagnostic box of the working object and the document kind.
std::vector<std::string> test_objekta_lines();
// Diagnostic (no caller): those lines in a box titled "TEST FUNKCIJA - OZNAKE
// OBJEKTA I REFERATA" with one button "    OK    ".
void __TEST_OBJEKTA();

}  // namespace startup
