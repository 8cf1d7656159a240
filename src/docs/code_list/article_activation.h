#pragma once
// Taking an article into the current item of the work table oRADNA from the
// text typed into its code field: a number is the code; any other text opens
// an article code list and takes back, through ARTIKAL.CFG, the code picked
// there (the article program's list for orders and production orders, the
// material warehouse's own code list for requisitions and recipes). The found article is copied into the item and priced by the rule of
// the document kind (REFERAT). The main program and the shared library each
// have their build (see ArticleBuild); the shared library exports its build
// and the price rules under the names below for the package's other programs.
#include <string>

#include "docs/articles/article_record.h"

namespace docs {

// The activation on the item (the work table oRADNA; nullptr or at its end:
// nothing written). Leaves yROBS and yROBN holding the item's code and name. Nothing picked (the hand-off file
// unchanged, or not written), a code the list lacks, and a kind the build does
// not know (its "Programer" note) leave an order's item as it was; a
// requisition or recipe item whose code is not found is cleared. The selected
// area is restored. Returns the empty text.
std::string activate_article(const std::string& typed, ArticleBuild build, xbase::WorkArea* item);

// The six price rules on the item, from the xx_ variables; each acts only for
// its own document kind and otherwise leaves the item alone (as it does a
// missing item or one at its end). The build decides whether rule PN knows
// customer orders. KC and KP write nothing.
void price_rule_KC();
void price_rule_FU(xbase::WorkArea* item);
void price_rule_KP();
void price_rule_FK(xbase::WorkArea* item);
void price_rule_IR(xbase::WorkArea* item);
void price_rule_PN(ArticleBuild build, xbase::WorkArea* item);
// All six in the order KC, FU, KP, FK, IR, PN.
void apply_price_rules(ArticleBuild build, xbase::WorkArea* item);

// Shared-library exports, on the current line of oRADNA.
std::string AKTIVIRAJ_SIFARNIK_ARTIKALA(const std::string& typed);
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_KC();
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_FU();
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_KP();
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_FK();
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_IR();
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_PN();
// Opens the article code list (nothing for "KNJIGA PAZARA"); the argument is
// not used.
void POZOVI_REGISTAR_ARTIKALA(const std::string& unused = {});

}  // namespace docs
