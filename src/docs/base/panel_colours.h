#pragma once
// The colour numbers of the item panels and list rows of the production
// programs: pairs {foreground, background} of the graphics palette (dialogs::palette)
// (-2 white, -1 black, 0 the window's own background, 1 blue, 2 red, 3 pink,
// 4 green, 5 cyan, 6 yellow, 7 neutral grey, 8 dark grey, 9 dark blue,
// 10 dark red, 11 dark pink, 12 dark green, 13 dark cyan, 14 brown, 15 pale grey).
#include <optional>
#include <utility>

#include "platform/dialogs/dialog.h"

namespace docs {

using ColourPair = std::pair<int, int>;

// The colour of a number; 0 is the window's own (no colour of its own).
std::optional<dialogs::Color> platform_colour(int number);
dialogs::CellColors platform_colours(ColourPair pair);

}  // namespace docs
