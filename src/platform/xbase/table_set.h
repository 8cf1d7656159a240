#pragma once
// The tables one operation works on, opened together: every one of them or
// none. The first table that cannot be opened is named, and the tables opened
// before it are closed again before the caller shows anything. The set owns
// its work areas: it closes them when it goes out of scope and selects again
// the area the caller had selected.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/workarea.h"

namespace xbase {

// An index file of a table in a set.
struct IndexSpec {
    std::string path;
    // Built over the table when the file is missing or damaged and the
    // table is opened exclusive; empty: never built (the open throws Error).
    // An index a dead writer left half changed is rebuilt or repaired as
    // the work area's open does.
    std::string key;
};

// One table of a set.
struct TableSpec {
    std::string path;
    std::string alias;
    OpenMode mode = OpenMode::Shared;
    std::vector<IndexSpec> indexes;  // in this order; the first controls
    std::string name;                // the table in messages; empty: the file's name
};

// The open tables of a set, in the order of their specs. Movable, not copyable.
class [[nodiscard]] TableSet {
public:
    TableSet() = default;
    TableSet(TableSet&& other) noexcept;
    TableSet& operator=(TableSet&& other) noexcept;
    TableSet(const TableSet&) = delete;
    TableSet& operator=(const TableSet&) = delete;
    // Closes the tables as close() does, dropping a failed write (the error
    // being unwound, if any, is the one that matters).
    ~TableSet();

    std::size_t size() const { return areas_.size(); }
    bool empty() const { return areas_.empty(); }
    // The table opened for the i-th TableSpec. Throws Error past the end or once the set is closed.
    WorkArea& operator[](std::size_t i) const;

    // Writes pending changes and closes every table now (the last opened
    // first), then selects the caller's area again. Throws Error on a failed
    // write; every table is closed all the same. Nothing happens when empty.
    void close();

private:
    friend struct SetOpener;
    void release() noexcept;  // the destructor's close

    std::vector<AreaHandle> areas_;  // in the order of the specs
    std::optional<int> restore_;     // the area selected before the set was opened
};

// What opening a set gave.
struct SetResult {
    OpenStatus status = OpenStatus::Ok;
    std::optional<std::size_t> failed;  // the index of the TableSpec that could not be opened
    std::string name;                   // its name for messages
    std::string path;                   // its file
    std::string reason;                 // why, for messages
    TableSet set;                       // every table when status is Ok, else empty
    // Not on a temporary: its tables would close at the end of the statement.
    explicit operator bool() const& { return status == OpenStatus::Ok; }
    explicit operator bool() && = delete;
};

// Opens the tables in the order given, each in a new work area under its
// alias with its index files (the first controls), on its first record. A
// busy, missing or forbidden table ends it: the tables opened before are
// closed again and the result names the one that failed. A damaged table or
// index throws Error, again with nothing left open. The caller's selected area
// is selected again when open_set returns.
SetResult open_set(const std::vector<TableSpec>& specs);

// The name a table is called by in messages.
std::string table_name(const TableSpec& wanted);

}  // namespace xbase
