#pragma once
// What the settings window and its pages share: the window's values that
// PARAMETRI sets, the right panel a page is built into, and the common page
// layout (a frame over the whole panel with the node's caption, the help box,
// the option controls below the help text).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace settings {

// The values PARAMETRI sets anew at every call.
struct Parameters {
    dialogs::Font ofont;   // 11-point Archivo Narrow, code page 238: tree, help boxes, option controls
    std::string wintitle;  // "KONFIGURACIJA PROGRAMA " + the document kind
    std::string DRAL;      // caption of the window's top frame
};
void PARAMETRI();
const Parameters& parameters();

// The panel a page is built into: an element of a running window. Valid while
// the window is open.
struct Panel {
    dialogs::Window& window;
    std::string id;
};

// Id of the page frame, the parent of every further element of a page.
inline constexpr const char* kPageFrame = "oPanel";
// Width and height of the right panel in text-grid columns and rows.
inline constexpr int HOR = 62;
inline constexpr int VER = 22;

// Dark red: the help text of a setting chosen at the start of the business year
// and kept through it.
inline constexpr dialogs::Color kFixedForTheYear = dialogs::rgb(128, 0, 0);

// A help text: every line followed by CR LF.
std::string help_text(const std::vector<std::string>& lines);

// The page frame alone: captioned, at the panel's origin, as large as the panel is now.
dialogs::Dialog page_frame(const std::string& caption, const Panel& panel);

// A page started the common way: PARAMETRI called, the frame captioned and as
// large as the panel is now, the help box with the text (dark red when red).
dialogs::Dialog page_start(const std::string& caption, const Panel& panel, const std::string& help, bool red);

// A page's option buttons: one group, bound to `selected` (0-based, -1 for
// none), laid over the rows from first_row to last_row at column 2. Picking an
// option sets `selected` and then calls on_pick with its index; the protected
// option can never be picked: a click on it changes neither the selection nor
// anything else.
dialogs::Element option_buttons(std::vector<std::string> captions, double first_row, double last_row,
                                std::shared_ptr<int> selected, std::function<void(int)> on_pick,
                                std::optional<int> protected_option = std::nullopt, double width = HOR - 6);

// Hands the page to the dialog pack: built inside the panel, served by the
// window's own loop; returns at once.
void page_read(const Panel& panel, const dialogs::Dialog& page);

}  // namespace settings
