#pragma once
// Small helpers that the order form, its work table and the item routines share.
#include <string>
#include <vector>

#include "articles/article_prices.h"
#include "platform/dialogs/field_binding.h"
#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace orders {

// Today's date.
xbase::Date today();
// True for the empty date.
bool empty_date(xbase::Date d);
// A text field of the area's current record without blanks around it.
std::string trimmed(const xbase::WorkArea& a, const char* field);

// The prices of the article read last (articles::last_article_prices).
using articles::ArticlePrices;
using articles::last_article_prices;

// Entries bound to a field of a work area (the dialog pack's field binding).
using dialogs::field_display;
using dialogs::field_entry;
using dialogs::field_mask;
using dialogs::field_text;
using dialogs::shaped_as_field;
using dialogs::show_date;
using dialogs::store_field_text;

// Field positions of the target for each field of the source, by name; -1
// for the fields the target lacks and for those named in skipped.
std::vector<int> field_map(const xbase::WorkArea& from, const xbase::WorkArea& to,
                           const std::vector<std::string>& skipped = {});
// Copies the current record of from into the current record of to, field by
// field as the map says (stored bytes where both fields have one shape); a
// field that already holds the value is not written.
void copy_row(const xbase::WorkArea& from, xbase::WorkArea& to, const std::vector<int>& map);

// Lines padded to width characters and each followed by ";", the form of the
// read-only boxes' help texts.
std::string padded_help(const std::vector<std::string>& lines, std::size_t width, std::size_t first_width);

}  // namespace orders
