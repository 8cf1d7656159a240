#pragma once
// The shared library's database routines for the requisition and the goods
// received and issued tables of the working object.
#include <optional>
#include <string>

namespace database {

// An empty requisition-items table under the name (default "XT_" + MAG +
// "_T.DBF"), replacing a file of that name, without messages. A table that
// cannot be created shows "OŠTEĆEN JE FAJL <file>;RESTARTUJ PROGRAM" and ends
// the program. The selected work area is kept.
void DBF2___TREBOVANJE(const std::optional<std::string>& file = std::nullopt);

// Rebuilds the requisition tables' indexes of MAG (TS_ and TT_); a table in use
// is passed over; a failure shows "NEUSPELO INDEKSIRANJE TREBOVANJA".
void DB_TREBOVANJE_INDEKSI();

// "F": the goods-issued family's indexes; "K": the goods-received family's;
// anything else: nothing.
void DB_REFERATI_INDEKSI(const std::string& letter);

}  // namespace database
