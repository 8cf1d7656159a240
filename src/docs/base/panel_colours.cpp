#include "docs/base/panel_colours.h"

namespace docs {

std::optional<dialogs::Color> platform_colour(int number) {
    // 0 and numbers outside the palette leave the window's own colour.
    if (number == 0 || number < -2 || number > 15) return std::nullopt;
    return dialogs::palette(number);
}

dialogs::CellColors platform_colours(ColourPair pair) {
    return {platform_colour(pair.first), platform_colour(pair.second)};
}

}  // namespace docs
