#pragma once
// Where the production tables lie: a bare file name is taken in the data
// folder (matched without regard to case when the exact name is missing); a
// name with a folder part is used as it is.
#include <string>

namespace tables {

// The path of a table, memo or index file.
std::string data_path(const std::string& name);

// Whether the file exists (the name resolved as data_path does).
bool data_file_exists(const std::string& name);

// Erases the file; a missing file or one that cannot be erased stays as it is.
void erase_data_file(const std::string& name);

}  // namespace tables
