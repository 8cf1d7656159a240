#pragma once
// Names and rules of a structure conversion that do not touch a table: the
// side copy the conversion leaves behind, the files of a conversion under way,
// and the comparison that decides whether a table needs converting.
#include <string>

#include "platform/xbase/field.h"

namespace tables {

// The side copy of a table, in the table's folder: the base name in upper
// case, cut to 9 characters when it has 10 or more, then "_.DBF".
// "d/cs_01.dbf" gives "d/CS_01_.DBF"; "XT_01_T.DBF" gives "XT_01_T_.DBF".
std::string side_file_name(const std::string& table_path);

// The files of a conversion under way beside "X.DBF": the new table "X_$.DBF"
// with its memo "X_$.DBT", and the commit mark "X_$.CNV". Once the mark exists
// the new pair is complete and replaces the old one; before that the old pair
// is untouched.
struct ConversionFiles {
    std::string new_table;  // the table in the new layout
    std::string new_memo;   // its memo file (present only when it has memo fields)
    std::string mark;       // written after the new pair is verified, removed last
};
ConversionFiles conversion_files(const std::string& table_path);

// The memo file beside a table: "X.DBF" -> "X.DBT" (the case of the extension
// follows the table's).
std::string memo_beside(const std::string& table_path);

// True when both have the same fields in the same order, each with the same
// name (letter case aside), type, length and decimals.
bool same_layout(const xbase::Structure& a, const xbase::Structure& b);

}  // namespace tables
