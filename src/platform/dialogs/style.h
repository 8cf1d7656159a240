#pragma once
// The display values a window takes over from the one that opened it: colours,
// fonts and the mouse pointer, plain values with nothing of the dialog pack
// behind them (for headers that only keep them, such as the session's).
#include <cstdint>
#include <string>

namespace dialogs {

class Window;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};
constexpr Color rgb(int r, int g, int b) {
    return Color{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}
// The colours of the graphics palette the windows name by number: -2 white,
// -1 black, 0 the default background (white), 1 blue, 2 red, 3 pink, 4 green,
// 5 cyan, 6 yellow, 7 neutral grey, 8 dark grey, 9 dark blue, 10 dark red,
// 11 dark pink, 12 dark green, 13 dark cyan, 14 brown, 15 pale grey. Other
// numbers wrap into 0..15.
Color palette(int number);

// A font as the windows name it. The face is the one asked for; installed_face()
// is the face the screen uses (the fallback table of the report fonts).
struct Font {
    std::string face = "Liberation Sans";
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    int codepage = 238;
    std::string installed_face() const;
    friend bool operator==(const Font&, const Font&) = default;
};
// "<size>.<face>[ Bold][ Italic]", e.g. "10.Archivo Narrow".
Font font(const std::string& description);

// Mouse pointer shapes over a window or an element.
enum class Pointer { Default, Arrow, Hand, Cross, IBeam, Wait };

}  // namespace dialogs
