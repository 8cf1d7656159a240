#pragma once
// Long descriptions: the item's own description in the document kind's
// descriptions table (Sta_memo, one record per item by LINK_) and the general
// description of an article in the firm's register SP_ROBE_O.DBF (with
// SP_ROBE_O.DBT and SP_ROBE_O.NTX, by article code).
#include <optional>
#include <string>

#include "docs/articles/general_descriptions.h"

namespace articles {

inline constexpr const char* kDescriptionWindowPrefix = "OPIS ARTIKLA ";
// Line length of the description window (its width 67 less 5).
inline constexpr std::size_t kDescriptionLineLength = 62;

// The general description register (kept in the shared library).
using docs::OPIS_ARTIKLA_CITANJE;
using docs::OPIS_ARTIKLA_PISANJE;
using docs::OPIS_GENERALNI;
using docs::read_general_description;


// The edit window over the current record of the open area "Sta_memo": takes
// the record's lock for as long as the window is open (refused: the network
// message and no window), keeps the typed text however the window ends,
// commits, unlocks.
void OPIS_EDIT_SAVE();



// The general description of the current record's article (ROBS_, ROBN_)
// edited through the user's text file GDE_EXE/<user>__.txt. A failed read
// opens no editor, and the register is written only when the text changed.
void OPIS_ARTIKLA();
// OPIS_ARTIKLA for the current item of oRADNA.
void VI_OPIS_ARTIKLA();

// The text editor over a file (edited in place): a window titled by the
// caption and the subtitle, saved when left with "OK".
void EEDITOR1(const std::string& file, int width, int height, const std::string& place, const std::string& caption,
              const std::string& subtitle);

}  // namespace articles
