#pragma once
// Bulk build of an .NTX file: the keys of all records are sorted, then the
// tree is filled bottom up, every page as full as the balance allows, and the
// file is written in large sequential writes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/file_io.h"
#include "platform/xbase/ntx_format.h"

namespace xbase::ntx {

// The keys of a table, in the order the records came (record-number order).
struct KeyTable {
    int key_size = 0;
    std::string keys;                  // key_size bytes per entry, back to back
    std::vector<std::uint32_t> recnos; // record number of each entry

    std::size_t size() const { return recnos.size(); }
    const char* key(std::size_t i) const { return keys.data() + i * std::size_t(key_size); }
};

// Entry indexes sorted by (key bytes, record number). With unique, only the
// first entry of each key is kept.
std::vector<std::uint32_t> sort_entries(const KeyTable& t, bool unique);

// Writes the whole file into f (which must be empty): header h (its root and
// free list are set here), then the pages of the entries in the given order.
// Throws Error when a write fails.
void write_index(File& f, Header& h, const KeyTable& t, const std::vector<std::uint32_t>& order);

}  // namespace xbase::ntx
