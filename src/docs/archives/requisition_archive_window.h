#pragma once
// The window of the requisitions stored for the working object (TS_<MAG>.DBF)
// over the archive window: preview and print of the report of the marked
// requisition, its deletion with its lines, searches by number and date, the
// help text.
#include <optional>
#include <string>
#include <vector>

#include "docs/archives/archive_deletion.h"
#include "docs/archives/archive_window.h"
#include "ops/outcome.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// The archive window of the working object's requisitions (the rate divides
// the amount column when it is above 1).
ArchiveWindow requisition_archive(const std::string& mag, double kurs);

// The help text's lines (an empty one for a line break alone).
const std::vector<std::string>& requisition_archive_help();

// The requisition archive as an archive book: TS_<mag>.DBF and TT_<mag>.DBF
// with their indexes.
ArchiveBook requisition_book(const std::string& mag);

// Removes the requisition through the archives' journaled deletion
// (delete_archived): the lines of its number (compared as stored) from
// TT_<mag>.DBF and its list record from TS_<mag>.DBF, both held exclusively
// with their indexes from before the first change, which the packs keep
// true. Busy (nothing changed) when either table is in use; refused, with
// its box, when the list record no longer holds the number; failed, with
// every change taken back, when a write fails before the packs.
ops::Outcome delete_requisition(const std::string& mag, const ArchiveRecord& record);

// The number the search looks for: "X" + mag + "-" + the answer's number in four digits.
std::string searched_number(const std::string& mag, const std::string& answer);
// Moves the list to the first record in its order whose trimmed number is a
// letter, mag, "-" and the four digits of the searched number; false (the list
// where it was) when there is none.
bool find_number(xbase::WorkArea& list, const std::string& mag, const std::string& searched);
// The date typed as a date field takes it ("dd.mm.yyyy", or digits alone:
// ddmmyyyy); nothing when it is not a calendar date.
std::optional<xbase::Date> parse_date(const std::string& text);
// Moves the list to the first record of the date in its order; false (the list where it was) when none.
bool find_date(xbase::WorkArea& list, const xbase::Date& date);

// The archive window for the working object. False when the list cannot be opened.
bool ARHIVA_TREBOVANJA();
// The buttons' routines (the list selected under xSPISAK on the marked row).
void HELP1();
bool OBRISI1(const ArchiveRecord& record, const std::function<void()>& close_list);
bool BROJ1();
bool DATUM1();

}  // namespace docs
