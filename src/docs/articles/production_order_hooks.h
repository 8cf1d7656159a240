#pragma once
// What the shared library's article panels reach in the programs and
// libraries that call them: the production-order program's own stock panel
// and stock loader, and the article library's description editor. Each is a
// callable its program sets once at start; the library never evaluates text.
#include <functional>
#include <string>

#include "platform/dialogs/dialog.h"

namespace docs {

struct ArticleHooks {
    // The production-order program's stock panel: appends its elements to the
    // element list it is given.
    std::function<void(dialogs::Dialog& GetLista)> artikal_prikaz_zaliha_PN;
    // The production-order program's loading of the item's article (its code).
    std::function<void(const std::string& sifraproizvoda)> ucitavanje_zaliha_artikla;
    // The article library's description editor, run with oRADNA selected on
    // the item; its result is not used. Empty: the library's own editor of
    // the general description (edit_general_description).
    std::function<void()> OPIS_ARTIKLA;
};

// The process's hooks.
ArticleHooks& article_hooks();

// The element list handed to the production-order program's stock panel
// last (the session's GetLista); nullptr before.
dialogs::Dialog*& GetLista();

// The general description of the article in the description register
// SP_ROBE_O, in the window "OPIS ARTIKLA " + code under the record's lock (a
// register without the article gets its record). A blank code does nothing; a
// missing register or a busy record gives the network message and no window.
void edit_general_description(const std::string& code);

// The article library's editor as its hook gives it; without a hook the
// general description of oRADNA's current article.
void OPIS_ARTIKLA();

}  // namespace docs
