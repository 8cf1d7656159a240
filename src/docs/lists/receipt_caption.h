#pragma once
// Whether a goods-received note with its price calculation, or a price
// levelling, is for trade goods or for the firm's own products: the one-letter
// DOBO_ of the current list record ("P" products, " " goods).
#include <string>
#include <vector>

#include "platform/xbase/workarea.h"

namespace docs {

// "Proizvodi" when DOBO_ is exactly "P", otherwise "Roba -".
std::string caption_of(const xbase::WorkArea& list);
// Turns DOBO_ over ("P" to " ", anything else to "P") under the record's lock;
// false, with nothing changed, when the lock is refused.
bool switch_goods_or_products(xbase::WorkArea& list);
// The explanation's title and lines for the kind.
struct CaptionHelp {
    std::string title;
    std::vector<std::string> lines;
};
CaptionHelp caption_help(const std::string& kind);

std::string PR_CAPTION_PROCITAJ();
// Switches the current document and tells the user what it is now; a record
// locked elsewhere is left as it is, silently.
void PR_CAPTION_PROMENI();
void PR_CAPTION_UPUTSTVO();

}  // namespace docs
