#include "docs/base/data_tables.h"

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

}  // namespace docs
