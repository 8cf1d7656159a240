#pragma once
// Reading one article of an object's article list (OS_ + object + .DBF) into
// the session's xx_ variables, and the average purchase price of an article
// from the object's stock cards. The main program and the shared library each
// have their reader; they differ only in the document kinds they know.
#include <string>

#include "docs/articles/average_prices.h"

namespace docs {

// Whose reader runs: the main program's (ARTIKAL4_PODACI_O_ARTIKLU, which
// knows customer orders and production orders) or the shared library's
// (PODACI_O_ARTIKLU, production orders only).
enum class ArticleBuild { Program, SharedLibrary };

// Puts the xx_ variables to their empty values and marks them declared.
void declare_article_variables();
// Releases them (empty values, not declared).
void release_article_variables();

// The reader. Mode 1 declares, mode 0 releases (both false); any other mode
// reads the code: true when found and the variables filled. The object is
// chosen by REFERAT (material warehouse SIF_MAGMAT for requisitions and
// recipes, with the item's OPST_ (when there is an item, not at its end) and
// the user's OBJEKATEXTERNI.CFG set to it;
// MAG otherwise). Boxes: "MAG nije definisan" and "Programer" titled with the
// routine's name; "U Spisku artikala objekta ..." titled "STOP " + code for a
// code the list lacks. A missing or busy list, a damaged index and a blank
// code give false without a box and change nothing. For purchase-priced
// object types the fresh average price goes into xx_CENA_PRO and, when above
// 0, into CENA_PRO_ and CENA_VPR_ of the article (under its record lock; a
// refused lock skips the write). The selected area is restored.
bool read_article(const std::string& code, int mode, ArticleBuild build, xbase::WorkArea* item);

// The shared library's reader, for the item of oRADNA.
bool PODACI_O_ARTIKLU(const std::string& code = "00001", int mode = 2);

// The shared library's loader for the sibling programs: empties the xx_
// variables and reads the article of oRADNA's current ROBS_ through
// PODACI_O_ARTIKLU.
void UCITAVANJE_ZALIHA_ARTIKLA_EXTERNO();

// The typed article code as five digits: the leading number of the text
// with leading zeros ("12A" gives "00012"); more digits than five stay.
// Precondition: the text begins with a digit.
std::string normalize_article_code(const std::string& typed);

}  // namespace docs
