#pragma once
// The settings window: a tree of setting topics on the left, and on the right
// the page of the topic chosen last, whose choices are written at once. The
// window reads and writes no setting itself.
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "settings/page.h"

namespace settings {

// Ids of the window's elements.
inline constexpr const char* kTree = "oTree";
inline constexpr const char* kTreeFrame = "oPanel1";
inline constexpr const char* kRightPanel = "oPanel2";
inline constexpr const char* kWebButton = "web";

// Runs the window modally. The result is the restart flag: the fixed result of
// the page shown last (false when none was shown); true asks the order list to
// close and open itself again.
bool CFG_NARUDZBENICA();

// The topic tree, in the order of creation.
std::vector<dialogs::TreeNode> settings_tree();

// Builds the page of the node caption into the panel and returns the page's
// result; a caption of no node builds nothing and gives false.
bool MENI(const std::string& caption, const Panel& panel);

// Expands the whole tree and gives it the focus.
void RASPAKUJ(dialogs::Window& window);

// Routines of the window's module kept for the package's other programs:
// RESTART and APPEARANCE make the main window start the program anew as it
// closes (RESTART tells so first), CRTICA deletes the marker file "___" of the
// program folder, and CFG_ shows the placeholder page of a topic without one.
void RESTART();
void APPEARANCE();
void CRTICA();
void CFG_(const std::string& caption, dialogs::Window& window);

}  // namespace settings
