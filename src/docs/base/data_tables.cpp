#include "docs/base/data_tables.h"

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

namespace {

// The open refused while a journal over the tables stays unsettled.
xbase::SetResult unsettled(const std::vector<xbase::TableSpec>& specs) {
    xbase::SetResult r;
    r.status = xbase::OpenStatus::InUse;
    r.failed = 0;
    r.name = specs.empty() ? std::string() : specs.front().name;
    return r;
}

}  // namespace

xbase::SetResult open_settled(const std::vector<xbase::TableSpec>& specs, std::size_t journaled,
                              const ops::Finishers& finishers) {
    const std::vector<xbase::TableSpec> settled(specs.begin(), specs.begin() + std::ptrdiff_t(journaled));
    std::set<std::string> told;
    for (;;) {
        xbase::SetResult r = xbase::open_set(specs);
        if (!r) return r;
        std::vector<xbase::WorkArea*> open;
        for (std::size_t i = 0; i < journaled; ++i) open.push_back(&r.set[i]);
        // Each round settles a journal, or tells one it could not settle (a
        // full disk, a table another holds): told once, it stays for a later open.
        std::vector<std::string> notes;
        bool pending = false;
        for (std::string& n : ops::repair_journals_through(settled, open, finishers, &pending))
            if (told.insert(n).second) notes.push_back(std::move(n));
        if (notes.empty() && !pending) return r;
        r.set.close();
        ops::show_repair_notes(notes);
        // Told and still there: nothing is written over it.
        if (notes.empty()) return unsettled(specs);
    }
}

}  // namespace docs
