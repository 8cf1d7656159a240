#pragma once
// Small helpers that the order form, its work table and the item routines share.
#include <optional>
#include <string>
#include <vector>

#include "articles/article_prices.h"
#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace orders {

// Today's date.
xbase::Date today();
// A date as dd.mm.yyyy; the empty date as blanks.
std::string show_date(xbase::Date d);
// True for the empty date.
bool empty_date(xbase::Date d);
// A text field of the area's current record without blanks around it.
std::string trimmed(const xbase::WorkArea& a, const char* field);

// The prices of the article read last (articles::last_article_prices).
using articles::ArticlePrices;
using articles::last_article_prices;

}  // namespace orders

#include "platform/dialogs/dialog.h"

namespace orders {

// The field's value as an entry shows it: texts as stored, numbers with the
// field's decimals, dates as dd.mm.yyyy; empty past the end of the table.
std::string field_text(const char* alias, const char* field);
// Stores typed text into the field of the area's current record (numbers by
// their leading number, dates dd.mm.yyyy). Nothing past the end of the table.
void store_field_text(const char* alias, const char* field, const std::string& typed);
// The entry mask of a field: a numeric field's takes no more digits than it holds.
std::string field_mask(const char* alias, const char* field);
// The entry as wide as the field, a number aligned right and masked by the
// field's digits; a date field and an entry that has a width or mask already
// keep theirs.
dialogs::Element& shaped_as_field(dialogs::Element& e, const char* alias, const char* field);
// An entry bound to a field of the current record of the area.
dialogs::Element field_entry(dialogs::Place p, const char* alias, const char* field);
// A field shown and never entered.
dialogs::Element field_display(dialogs::Place p, const char* alias, const char* field);

// Lines padded to width characters and each followed by ";", the form of the
// read-only boxes' help texts.
std::string padded_help(const std::vector<std::string>& lines, std::size_t width, std::size_t first_width);

}  // namespace orders
