#pragma once
// The production lists every finished-goods warehouse shares (0T_REZ.DBF,
// 0T_POR.DBF), and the tables another program holds. A record of a shared
// list belongs to a warehouse when its BRJ0_ is a kind letter, the warehouse's
// two-digit code and "-" (an order item's product record and a list's material
// record alike). A per-warehouse delete or empty removes only that warehouse's
// records and removes or recreates the file only when no other warehouse has
// records in it.
#include <string>
#include <vector>

#include "tables/families.h"
#include "tables/structure_engine.h"

namespace tables {

// Whether the document number belongs to the warehouse.
bool belongs_to_warehouse(const std::string& number, const std::string& mag);

// Whether the table is one file for every warehouse (its name carries no code).
bool is_shared_table(const TableDef& t);
// Whether the bare file name is one of the shared lists.
bool is_shared_list_file(const std::string& file);

struct SharedListClear {
    TableOutcome outcome = TableOutcome::Ok;
    bool others_remain = false;  // records of other warehouses are left in it
};

// Removes the warehouse's records from the shared list (held exclusively,
// packed). A missing file is Ok with nothing left. Busy: nothing changed.
SharedListClear remove_warehouse_records(const std::string& file, const std::string& mag);

// Deletes the warehouse's part of a shared list: its records, and the file
// itself when nothing of another warehouse is left. False when the table was
// busy, damaged or could not be erased (the file is then as it was, or holds
// only other warehouses' records).
bool delete_warehouse_part(const std::string& file, const std::string& mag);

// The tables among the files (bare names in the data folder) that another
// program or work area holds, so that they cannot be had exclusively now.
// Missing files are not named.
std::vector<std::string> tables_in_use(const std::vector<std::string>& files);

}  // namespace tables
