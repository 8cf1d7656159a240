/*
 * Turns colour numbers into RGB values through a fixed table, one at a time or as the two halves
 * of a pair; a number outside the table gives no colour, not a substitute one.
 */
#include "docs/panel_colours.h"

namespace docs {

// Knows -2, -1 and 1 to 15. Zero has no case, so it gives nullopt just as 16 does.
std::optional<dialogs::Color> platform_colour(int number) {
    using dialogs::rgb;
    switch (number) {
        case -2: return rgb(255, 255, 255);
        case -1: return rgb(0, 0, 0);
        case 1: return rgb(0, 0, 255);
        case 2: return rgb(255, 0, 0);
        case 3: return rgb(255, 0, 255);
        case 4: return rgb(0, 255, 0);
        case 5: return rgb(0, 255, 255);
        case 6: return rgb(255, 255, 0);
        case 7: return rgb(128, 128, 128);
        case 8: return rgb(64, 64, 64);
        case 9: return rgb(0, 0, 128);
        case 10: return rgb(128, 0, 0);
        case 11: return rgb(128, 0, 128);
        case 12: return rgb(0, 128, 0);
        case 13: return rgb(0, 128, 128);
        case 14: return rgb(128, 128, 0);
        case 15: return rgb(192, 192, 192);
        default: return std::nullopt;
    }
}

dialogs::CellColors platform_colours(ColourPair pair) {
    return {platform_colour(pair.first), platform_colour(pair.second)};
}

}  // namespace docs
