#pragma once
// Clean-up before indexing. Each routine works on the table of the selected
// work area, which the caller opened exclusively with no index: it marks as
// deleted every record whose tested field is empty (a date without a date, a
// text of blanks only; "00000" is not empty), packs the table (so records
// marked earlier go too, the others keeping their order) and commits every
// work area. The area stays selected and open.
// Nothing is checked here: a missing field, a table that is not exclusive or a
// failed write throws xbase::Error, which the caller's index routine traps.
#include <set>
#include <string>

namespace xbase {
class WorkArea;
}

namespace tables {

// List tables: records with an empty DAT0_.
void PONISTID();
// The same, keeping a list record that still has items: one whose trimmed
// BRJ0_ is among the numbers (those of the family's items with an article).
void PONISTID(const std::set<std::string>& numbers_with_items);
// Item tables: records with an empty ROBS_.
void PONISTIS();
// Product declarations and long descriptions: as PONISTIS.
void PONISTIO();
// The requisition scratch: as PONISTIS.
void PONISTIT();

// The same clean-up of the given area on any field (the special-data tables
// use BRJ0_); a record whose trimmed BRJ0_ is among the kept numbers stays.
void remove_records_with_empty(xbase::WorkArea& area, const std::string& field, const std::set<std::string>& kept = {});

// The trimmed numbers of the table's records that carry an article (ROBS_ not
// blank, not marked deleted): the documents that still have items. Empty when
// the table is missing or has no such fields.
std::set<std::string> numbers_with_items(const std::string& path);

}  // namespace tables
