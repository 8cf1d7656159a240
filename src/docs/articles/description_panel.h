#pragma once
// The article description panel of the production programs' item forms: the
// current article's general description (xx_OPIS) in a frame at the place of
// the stock panel; the switch xOkvir2 decides which of the two is seen.
#include <string>

#include "platform/dialogs/dialog.h"

namespace docs {

inline constexpr const char* kDescriptionFrameId = "oOkvir3";
inline constexpr const char* kDescriptionTextId = "xx_OPIS";
inline constexpr const char* kDescriptionHelpId = "oOkvir3_help";

// Appends the stock panel of the document kind (REFERAT) and then the
// description panel. Production orders get the production-order program's
// panel (article_hooks().artikal_prikaz_zaliha_PN, handed the list through
// GetLista); requisitions and recipes ARTIKAL_PRIKAZ_ZALIHA_PT; any other kind
// the box "== GREŠKA U PROGRAMU ==" and no stock panel.
void PRIKAZ_ZALIHA_ARTIKLA(dialogs::Dialog& GetList);

// Appends the five elements of the description panel; the frame is shown
// while xOkvir2 is true, evaluated at every refresh, and the text is xx_OPIS
// as it is then.
void ARTIKAL_PRIKAZ_OPISA(dialogs::Dialog& GetList);

// The article library's description editor (OPIS_ARTIKLA) with oRADNA
// selected; the selected area is given back afterwards.
void POZOVI_OPIS_ARTIKLA();

namespace description_panel {
// The help of topic "opis" in the read-only text box titled "OPIS"; any other
// topic shows nothing.
void HELP_(const std::string& topic);
// The help text of topic "opis" (lines joined by CR LF).
std::string help_text();
}  // namespace description_panel

}  // namespace docs
