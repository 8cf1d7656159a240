#pragma once
// Two operations on the order the list stands on (the current record of the
// selected work area): completing the items' description rows from the
// recipes and the article register, and a trial of the requisition making
// that reports the scratch's lines. No menu calls them.
#include <cstddef>
#include <string>
#include <vector>

#include "ops/outcome.h"
#include "platform/xbase/table_set.h"

namespace session {
struct Session;
}

namespace orders {

// The completion's tables, shared, in the set's order: the recipes YS_<MAG>,
// the description rows CO_<MAG>, the article register's texts SP_ROBE_O and
// the session's items, each named in the network message as the program
// names it.
enum CompletionTable : std::size_t { kCompletionRecipes, kCompletionRows, kCompletionRegister, kCompletionItems };
std::vector<xbase::TableSpec> completion_tables(const session::Session& s);

// DOPUNI_PODATKE_PROIZVODA's work for the order number (as stored) over the
// set: refused with "Dokument broj <number> nema stavke artikala" when the
// order has no items; failed with the engine's text when a write fails, every
// row then as it was; otherwise done, without a box.
ops::Outcome complete_product_data(xbase::TableSet& tables, const std::string& number);

// For each item of the order: its description row in CO_<MAG> (found by the
// order's and the item's identity, appended when missing) gets the item's
// identities, article code and the order number, the variant mark and
// description of the recipe whose product and variant match the item's
// (blank without one), and, while its text is empty, the article's text from
// SP_ROBE_O.DBF. A row another user holds is skipped. False after the
// network message when a table cannot be opened, or after the box when the
// order has no items. The selected work area is restored.
bool DOPUNI_PODATKE_PROIZVODA();

// Makes and stores the requisition of the order (with its question and
// boxes), then shows the scratch's line count and the sum of their planned
// values and the lines in a browse. False when no requisition was made or the
// scratch is missing or cannot be opened.
bool TEST_TREBOVANJE_NAPRAVI();

}  // namespace orders
