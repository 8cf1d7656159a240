#pragma once
// Small helpers the document list operations share: dates in the session's
// "dd.mm.yyyy" form, document numbers, and opening a document table of the
// session by its bare name.
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// The system date.
xbase::Date today_date();
// "dd.mm.yyyy"; the empty date gives "  .  .    ".
std::string dmy(const xbase::Date& d);
// A date typed as "dd.mm.yyyy" (also "d.m.yyyy"); the empty date for a blank
// text or the empty form; nothing for anything that is no date.
std::optional<xbase::Date> parse_dmy(const std::string& text);

// slova + MAG + "-" + the sequence in four digits ("C01-0005").
std::string document_number(int sequence);

// Opens a table the session names by its bare file name (taken in the data
// folder) in a new work area, with the index files in order, and selects it.
xbase::UseResult open_document_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                                     const std::vector<std::string>& indexes = {});

}  // namespace docs
