#pragma once
// Activation of the working object through the object library.
#include <string>

namespace startup {

// Declares MAG, XRADI and the working-object variables with their placeholders,
// then asks the object library to activate an object of kind aOTIP and copies
// what it returns; XRADI is true only when the library says so and MAG is not
// "**".
void _2_START_OBJEKTA();

// Does nothing (the main window calls it after opening and after a change of
// working object).
void PROVERISTART(const std::string& ignored = {});

}  // namespace startup
