#pragma once
// Which of the two panels an item form of the production programs shows in
// one place, the article's stock (false) or its description (true): one
// switch for the installation, the text file DBF/okvir3.cfg of the program
// folder, copied into the session's xOkvir2. And the colours of the stock
// field and of a production document's list row.
#include <string>

#include "docs/base/panel_colours.h"

namespace docs {

inline constexpr const char* kSwitchCreated = ".F. = Prikaz Stanja na zalihama";
inline constexpr const char* kSwitchOff = ".F. = Prikaz Stanje na zalihama artikla u stavci dokumenta Referata";
inline constexpr const char* kSwitchOn = ".T. = Prikaz Stanje na zalihama artikla u stavci dokumenta Referata";

// The switch file (resolved without regard to case).
std::string stock_panel_switch_path();

// Mode 0 reads the switch (false when the file holds ".F." anywhere), mode 1
// sets it to the flag; any other mode only creates a missing file (false). A
// missing file is first written in its false state. Sets xOkvir2 and cTxt and
// returns xOkvir2. A file that cannot be read or written reads as empty, that
// is true.
bool XOKVIR2(int mode = 0, bool flag = false);

// The calling program's picture for its switch button: the second for false.
std::string OZALIHE(bool flag, const std::string& B__dokument_zalihe1, const std::string& B__dokument_zalihe2);

// The stock field's colours: {7, 3} when the item has an article code and the
// stock is 0 or less, else {2, -2}.
ColourPair stock_colours(const std::string& item_code, double stock);
// The same for oRADNA's current ROBS_ and xx_ZALI.
ColourPair ABOJASLOVA();

// A list row's colours by document kind and the row's STAT_ (compared
// exactly: one "X" and nothing else).
ColourPair row_colours(const std::string& kind, const std::string& stat);
// The same for REFERAT and the STAT_ of the selected area's current record.
ColourPair ABOJAX();

}  // namespace docs
