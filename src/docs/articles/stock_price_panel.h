#pragma once
// The stock and price panel of a requisition or recipe item: a read-only frame
// that shows the current article as the user's working material warehouse
// keeps it (the xx_ variables of the article reader), in the place of the
// description panel; the switch xOkvir2 decides which of the two is seen.
#include "platform/dialogs/dialog.h"

namespace docs {

// Element ids: the frame, and each field "GET_" + its variable's name.
inline constexpr const char* kStockFrameId = "oOkvir2";
inline constexpr const char* kStockFieldId = "GET_xx_ZALI";

// Points the item's article side at the user's material warehouse (IoB,
// IoB_name, oRADNA's OPST_, the user's OBJEKATEXTERNI.CFG) and appends the
// frame and its twenty labels and fields to the caller's element list. The
// frame is hidden while xOkvir2 is true, evaluated whenever the window
// refreshes; its caption and the fields show the variables' values at that
// moment. Preconditions: oRADNA is open on the item (a missing one is left
// alone), SIF_MAGMAT and NAZ_MAGMAT are set.
void ARTIKAL_PRIKAZ_ZALIHA_PT(dialogs::Dialog& GetList);

}  // namespace docs
