#pragma once
// Where the production tables lie: a bare file name is taken in the data
// folder (matched without regard to case when the exact name is missing). The
// names come from settings files and tables, so a name with a folder part or
// ".." is refused: each routine here throws xbase::Error naming it. A path
// data_path gave (the data folder and a bare name) is accepted again.
#include <string>

namespace tables {

// The path of a table, memo or index file.
std::string data_path(const std::string& name);

// Whether the file exists (the name resolved as data_path does).
bool data_file_exists(const std::string& name);

// Erases the file; a missing file or one that cannot be erased stays as it is
// (a refused name erases nothing and throws as data_path does). True when no
// file of that name is left.
bool erase_data_file(const std::string& name);

}  // namespace tables
