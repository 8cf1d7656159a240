#pragma once
// Whole-table operations between files: create from a structure, copy the
// structure or the records to a new table, and append the records of another
// table by field name.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/field.h"
#include "platform/xbase/workarea.h"

namespace xbase {

// Creates a new empty table (and its memo file when s has memo fields),
// replacing a file of that name whole. Throws Error when s is invalid, the old
// table is open anywhere, or a write fails.
void create_table(const std::string& path, const Structure& s);

// The structure of an area's table restricted to the named fields (in the
// order given; empty: all). Throws Error for an unknown name.
Structure select_fields(const WorkArea& src, const std::vector<std::string>& fields);

// Creates an empty table with src's structure (or the named fields of it).
void copy_structure(const WorkArea& src, const std::string& path, const std::vector<std::string>& fields = {});

// Creates a new table of src's fields (or the named ones) and writes into it the
// records of the scope in the controlling order, skipping hidden ones, with
// their deletion marks and memo texts. Returns the number of records written;
// src is left after the scope. Throws Error (the new file may then be
// incomplete; src is not changed).
std::uint64_t copy_to(WorkArea& src, const std::string& path, const std::vector<std::string>& fields = {},
                      Scope scope = {});

struct TransferResult {
    OpenStatus status = OpenStatus::Ok;  // the source's open, or InUse when dst refused an append
    std::string reason;                   // why not, for messages
    std::uint64_t records = 0;            // records appended
    explicit operator bool() const { return status == OpenStatus::Ok; }
};

// Appends to dst the records of the table at source_path (opened shared,
// read-only) that the scope selects there, in record order. Fields are matched
// by name without regard to case; source fields dst lacks are skipped, dst
// fields the source lacks stay blank. Deletion marks are kept. Values of another
// type or width are converted:
//   C/M -> C/M  the text (cut or padded);   N -> N  the number (Error when it does not fit)
//   C/M -> N    the leading number (as VAL); N -> C/M the number as the source field shows it, trimmed
//   C/M -> D    YYYYMMDD text, else empty;   D -> C/M YYYYMMDD (blank when empty)
//   C/M -> L    T/t/Y/y is true;             L -> C/M "T" or "F"
//   other pairs (N, D, L among themselves) leave the dst field blank.
// Each appended record is whole on disk before the next is begun; dst ends on
// the last appended record (locked, in a shared open). Throws Error on a
// damaged source, a failed write or a number that does not fit.
TransferResult append_from(WorkArea& dst, const std::string& source_path, Scope scope = {});

}  // namespace xbase
