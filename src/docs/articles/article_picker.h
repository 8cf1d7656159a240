#pragma once
// The article code list of the working object as the sibling article program
// PELMAR.EXE of the program folder shows it. The program leaves the picked
// article in the user's ARTIKAL.CFG and leaves the file as it found it when
// nothing is picked.
#include <string>

namespace docs {

inline constexpr const char* kArticleProgram = "PELMAR.EXE";

// Runs the article program on the working object's articles and waits for its
// end. A missing program shows "NEMA PROGRAMA:" with its path and starts
// nothing. True when the program ran.
bool __SIFARNIK_ARTIKALA();

}  // namespace docs
