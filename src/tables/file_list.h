#pragma once
// The production database of one finished-goods warehouse as a fixed list of
// 62 files (27 tables, 6 memo files, 29 index files) in a fixed order, and the
// same list with a short description of each file. The listings, the check
// that every file exists and the deletion of every file take their names from
// here. Names are bare (no folder).
#include <string>
#include <vector>

namespace tables {

// Whether the text is a warehouse code that names files: two digits.
bool is_warehouse_code(const std::string& code);

// The 62 file names for the code, inserted as given (no check).
std::vector<std::string> DATABASE_FILES(const std::string& code);
// The 62 description entries for the code; entry k begins with name k.
std::vector<std::string> DATABASE_CONTENT(const std::string& code);

}  // namespace tables
