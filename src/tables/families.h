#pragma once
// The eight production table families as data: their tables in processing
// order, each with its file name pattern, layout, memo file, alias and clean-up
// while indexing, and its index files; the files a family's delete also erases;
// the family's message for a failed index rebuild. The family routines walk
// these tables, so a table's facts are written once, here.
#include <array>
#include <string>
#include <vector>

#include "platform/xbase/field.h"

namespace tables {

// The table families, in the fixed order every whole-database operation
// visits them.
enum class Family { RECEPTURA, NALOG, TREBOVANJE, PRODAJA, PRIJEMNICA, IZDATNICA, LISTE, NARU };

inline constexpr std::array<Family, 8> kFamilyOrder = {
    Family::RECEPTURA,  Family::NALOG,     Family::TREBOVANJE, Family::PRODAJA,
    Family::PRIJEMNICA, Family::IZDATNICA, Family::LISTE,      Family::NARU,
};

// How a table is cleaned before its indexes are rebuilt.
enum class Cleanup {
    None,         // not cleaned (the production lists)
    PONISTID,     // records with an empty DAT0_ (list tables)
    PONISTIS,     // records with an empty ROBS_ (item tables)
    PONISTIO,     // the same, for declarations and descriptions
    PONISTIT,     // the same, for the requisition scratch
    EmptyNumber,  // records with an empty BRJ0_ (the special-data tables)
};

// The field a clean-up tests, or "" for Cleanup::None.
std::string cleanup_field(Cleanup c);

// One index file of a table. In name patterns "{MAG}" stands for the working
// object's code.
struct IndexDef {
    std::string file;  // file name pattern, e.g. "CS_{MAG}_B.NTX"
    std::string key;   // key expression as the index header stores it
    bool unique = false;
};

struct TableDef {
    std::string base;                 // file name pattern without extension, e.g. "YS_{MAG}_O"
    std::string layout_routine;       // name of the layout routine, e.g. "RECEPTURA_SPISAK1"
    std::string table_routine;        // name of the table routine, e.g. "RECEPTURA_SPISAK2"
    xbase::Structure (*layout)();     // the layout routine itself
    bool layout_known = true;         // false: used to create a missing table, never to convert one
    bool memo = false;                // a .DBT lies beside the table
    std::string alias;                // alias while indexing; "" when the table is not indexed
    Cleanup cleanup = Cleanup::None;  // clean-up before indexing
    std::vector<IndexDef> indexes;    // its index files, in build order
    bool boxes_by_default = true;     // false: absent switches stay absent (silent unless asked)
};

struct FamilyDef {
    Family id;
    std::string stem;                      // routine prefix, e.g. "RECEPTURA"
    std::vector<TableDef> tables;          // in processing order
    std::vector<std::string> delete_only;  // never-created files the delete also erases
    std::string index_failure;             // text of the failed-rebuild box; "" without indexes
};

// The family's definition.
const FamilyDef& family(Family f);

// A file name from a pattern, with the code put where "{MAG}" stands.
std::string file_name(const std::string& pattern, const std::string& mag);

std::string table_file(const TableDef& t, const std::string& mag);  // base + ".DBF"
std::string memo_file(const TableDef& t, const std::string& mag);   // base + ".DBT"

// Every index file of the family, in the family's order.
std::vector<std::string> index_files(const FamilyDef& f, const std::string& mag);

// Every file the family's delete erases, in the order it erases them: the
// tables, their memo files, the index files, then the never-created files.
std::vector<std::string> family_files(const FamilyDef& f, const std::string& mag);

}  // namespace tables
