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
// The sixteen colours of the classic platform palette by number (0 black,
// 1 blue, ... 7 light grey, 15 white); numbers outside 0..15 wrap.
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
