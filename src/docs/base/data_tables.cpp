#include "docs/base/data_tables.h"

#include <algorithm>
#include <set>

#include "ops/journal.h"
#include "tables/data_files.h"

namespace docs {

xbase::TableSpec data_table(const std::string& name, const std::string& alias, xbase::OpenMode mode,
                            const std::vector<IndexFile>& indexes, const std::string& caption) {
    xbase::TableSpec t;
    t.path = tables::data_path(name);
    t.alias = alias;
    t.mode = mode;
    for (const IndexFile& ix : indexes) t.indexes.push_back({tables::data_path(ix.file), ix.key});
    t.name = caption;
    return t;
}

xbase::SetResult open_settled(const std::vector<xbase::TableSpec>& specs, std::size_t journaled,
                              const ops::Finishers& finishers) {
    const std::vector<xbase::TableSpec> settled(specs.begin(), specs.begin() + std::ptrdiff_t(journaled));
    std::set<std::string> told;
    for (;;) {
        xbase::SetResult r = xbase::open_set(specs);
        if (!r) return r;
        std::vector<xbase::WorkArea*> open;
        for (std::size_t i = 0; i < journaled; ++i) open.push_back(&r.set[i]);
        // Each round settles a journal at least, or tells one it cannot settle:
        // told once, it stays without another round.
        const std::vector<std::string> notes = ops::repair_journals_through(settled, open, finishers);
        if (std::all_of(notes.begin(), notes.end(), [&](const std::string& n) { return told.count(n) > 0; })) return r;
        told.insert(notes.begin(), notes.end());
        r.set.close();
        ops::show_repair_notes(notes);
    }
}

}  // namespace docs
