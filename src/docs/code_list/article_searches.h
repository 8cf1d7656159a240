#pragma once
// The searches of the article code list, on the selected work area (the
// register SIFARNIK1: order 1 by name, order 2 by code). Each leaves the
// register on what it found; none restores the controlling order.
#include <optional>
#include <string>

namespace xbase {
class WorkArea;
}

namespace docs {

// The code a code search seeks: the entry's number as five digits (00000 for
// anything that is no number).
std::string search_code(const std::string& entry);

// Soft seek in order 1 (name) or 2 (code).
void seek_in_order(xbase::WorkArea& reg, int order, const std::string& key);
// Walks order 1 from its first record to the first whose field starts with
// the text; false (back on the record it stood on) when none does.
bool walk_to_prefix(xbase::WorkArea& reg, const char* field, const std::string& prefix);

void NADJI_NAZIV();
void NADJI_SIFRU();
void NADJI_REC();
void NADJI_BARCOD();
void NADJI_KATALOG();
void NADJI_DOBAVLJACA();
void NADJI_VEZE();
void STANJE_ZALIHA_();

}  // namespace docs
