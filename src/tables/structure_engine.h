#pragma once
// The structure engine: creates a table in a layout, or converts an existing
// table to it keeping every record and memo text.
//
// A conversion never loses records. It copies the table to its side file
// (kept afterwards), builds the new table and memo beside it ("X_$.DBF"),
// appends the records by field name, checks the count, writes a commit mark and
// only then moves the new pair over the old one and removes the table's stale
// index files. A crash before the mark leaves the old pair whole (the next
// call removes the half-built files); a crash after it is finished by the next
// open of the table (the mark is the engine's commit mark, file_switch.h), which
// completes the moves. Either way the table is whole. A failed conversion
// removes its side copy too, so that nothing is left to fill a full disk.
#include <functional>
#include <optional>
#include <string>

#include "platform/xbase/field.h"

namespace tables {

// How a create-or-convert ended.
enum class TableOutcome {
    Ok,      // the table has the layout now
    Busy,    // another user or program holds the table (open refused)
    Failed,  // the table is damaged or could not be written
};

// Creates or converts one table (see DBF_CREATE_UPDATE) and tells why it failed.
// Absent switches count as false. The selected work area is selected again.
TableOutcome create_or_convert(const std::string& file, const xbase::Structure& layout,
                               std::optional<bool> messages, std::optional<bool> recreate);

// Empty file name: stop note "GREŠKA PROGRAMERA", false. Recreation on or no
// file: creates the table empty (replacing a file), announces it with the
// message switch, true. Else compares the table's layout with the wanted one
// field by field (name, type, length, decimals): equal, true; different,
// converts it (STRUCTURE_UPDATE) and reports the result with the message
// switch. The driver is always the dBase/NTX one.
bool DBF_CREATE_UPDATE(const std::string& file, const xbase::Structure& layout,
                       const std::string& driver = "DBFNTX", std::optional<bool> messages = std::nullopt,
                       std::optional<bool> recreate = std::nullopt);

// Converts the table to the layout keeping its records (as described above).
// False when the table cannot be had exclusively or any step fails; the table
// is then as it was.
bool STRUCTURE_UPDATE(const std::string& file, const xbase::Structure& layout,
                      const std::string& driver = "DBFNTX");

// Settles what an interrupted conversion of the table left: finishes it when
// its commit mark is there, else removes the half-built files. Does nothing
// while another program holds the table. True when nothing is left over.
bool finish_interrupted_conversion(const std::string& file);

namespace testing {
// The steps of a conversion, in order; the hook is called after each.
enum class ConversionStep {
    Opened,           // the table is held exclusively
    SideCopyWritten,  // the side file holds every record
    NewTableBuilt,    // the new pair holds every record, count checked
    Marked,           // the commit mark is on disk
    MemoMoved,        // the new memo file is in place
    TableMoved,       // the new table is in place
    IndexesRemoved,   // the stale index files are gone
    Done,             // the mark is removed
};
// Called after each step (empty: none). Tests end the process there.
void set_conversion_hook(std::function<void(ConversionStep)> hook);
}  // namespace testing

}  // namespace tables
