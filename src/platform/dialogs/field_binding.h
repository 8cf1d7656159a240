#pragma once
// Entries bound to a field of a work area's current record, found by the
// area's alias each time they are read or left (the window outlives changes
// of which record is current). Texts are stored as typed, numbers by their
// leading number, dates as dd.mm.yyyy.
#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/xbase/value.h"

namespace dialogs {

// A date as dd.mm.yyyy; the empty date as blanks.
std::string show_date(xbase::Date d);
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
Element& shaped_as_field(Element& e, const char* alias, const char* field);
// An entry bound to a field of the current record of the area.
Element field_entry(Place p, const char* alias, const char* field);
// A field shown and never entered.
Element field_display(Place p, const char* alias, const char* field);

}  // namespace dialogs
