#pragma once
// Key codes and caption mark-up of the dialog pack.
// A special key is 65536 plus its Windows virtual-key code (F1 is 65648);
// Alt adds 262144 (Alt+O is 327759) and Ctrl 524288 (Ctrl+F2 is 589937); a
// character key is its character code (Esc 27, "." 46).
#include <optional>
#include <string>
#include <vector>

namespace dialogs {

inline constexpr int kSpecialKey = 65536;
inline constexpr int kAltModifier = 262144;
inline constexpr int kCtrlModifier = 524288;

// Windows virtual-key codes the windows use.
namespace vk {
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Escape = 0x1B;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int F1 = 0x70;  // F2..F12 follow
}  // namespace vk

constexpr int special_key(int virtual_key) { return kSpecialKey + virtual_key; }
constexpr int alt_key(int virtual_key) { return kAltModifier + kSpecialKey + virtual_key; }
constexpr int ctrl_key(int virtual_key) { return kCtrlModifier + kSpecialKey + virtual_key; }
constexpr int function_key(int n) { return special_key(vk::F1 + n - 1); }

inline constexpr int kEsc = 27;

// A decoded key code.
struct KeyCode {
    bool ctrl = false;
    bool alt = false;
    bool special = false;   // a virtual key rather than a character
    int code = 0;           // virtual-key code, or the character code
};

KeyCode decode_key(int key);

// A readable name of a key code ("Alt+O", "F1", "Esc", "."), for help lines and
// tooltips.
std::string key_name(int key);

// A caption: ";" separates lines, "~" marks the next letter as underlined and
// as the accelerator.
struct Caption {
    std::vector<std::string> lines;       // the lines without "~"
    std::optional<char32_t> accelerator;  // the marked letter, upper case
    int accel_line = -1;                  // line and character position of the marked letter
    int accel_pos = -1;
};

Caption parse_caption(const std::string& caption);

// The caption's lines without the marks, joined by the separator.
std::string caption_text(const std::string& caption, const std::string& separator = "\n");

// True when the key code is the one of Esc (27, or the Escape virtual key).
bool is_escape(int key);

}  // namespace dialogs
