#pragma once
// A table of the data folder as an entry of a table set, for every document
// family's operations.
#include <string>
#include <vector>

#include "ops/journal.h"
#include "platform/xbase/table_set.h"

namespace docs {

// An index file of a table and its key; a missing or unusable file is built
// when the table is opened.
struct IndexFile {
    std::string file;  // bare name in the data folder
    std::string key;
};

// A table of the data folder (bare name) in a table set, with its index files
// in order (bare names; built when missing and the table is exclusive) and the
// name the network message gives it.
xbase::TableSpec data_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                            const std::vector<IndexFile>& indexes = {}, const std::string& caption = {});

// Opens the set exclusively for an operation and settles, under that open,
// what a crash left over its first `journaled` tables; the repair's notes are
// shown with the set let go (a box under the open would keep every other
// workstation out), then it is opened again; a journal it cannot settle is
// told once, and the open is then refused as busy (nothing may write over
// it). The journals' own steps are the finishers'. The open's result as
// open_set gives it.
xbase::SetResult open_settled(const std::vector<xbase::TableSpec>& specs, std::size_t journaled,
                              const ops::Finishers& finishers = {});

}  // namespace docs
