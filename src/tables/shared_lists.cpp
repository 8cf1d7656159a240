#include "tables/shared_lists.h"

#include <cctype>

#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "tables/data_files.h"

namespace tables {

bool belongs_to_warehouse(const std::string& number, const std::string& mag) {
    const std::string n = text::trim(number);
    return mag.size() == 2 && n.size() >= 4 && std::isalpha(static_cast<unsigned char>(n[0])) &&
           n.compare(1, 2, mag) == 0 && n[3] == '-';
}

bool is_shared_table(const TableDef& t) { return t.base.find("{MAG}") == std::string::npos; }

bool is_shared_list_file(const std::string& file) {
    for (const auto& t : family(Family::LISTE).tables)
        if (is_shared_table(t) && text::upper(file) == table_file(t, "")) return true;
    return false;
}

SharedListClear remove_warehouse_records(const std::string& file, const std::string& mag) {
    SharedListClear out;
    if (!data_file_exists(file)) return out;
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult r;
    try {
        auto a = xbase::WorkArea::open_detached(data_path(file), o, r);
        if (!a) {
            out.outcome = r.status == xbase::OpenStatus::InUse ? TableOutcome::Busy : TableOutcome::Failed;
            return out;
        }
        bool mine = false;
        for (a->go_top(); !a->eof(); a->skip()) {
            if (a->deleted()) continue;
            if (belongs_to_warehouse(a->str("BRJ0_"), mag)) {
                a->delete_record();
                mine = true;
            } else {
                out.others_remain = true;
            }
        }
        if (mine) a->pack();
        a->close();
    } catch (const xbase::Error&) {
        out.outcome = TableOutcome::Failed;
    }
    return out;
}

bool delete_warehouse_part(const std::string& file, const std::string& mag) {
    const SharedListClear c = remove_warehouse_records(file, mag);
    if (c.outcome != TableOutcome::Ok) return false;
    if (c.others_remain) return true;
    return erase_data_file(file);
}

std::vector<std::string> tables_in_use(const std::vector<std::string>& files) {
    std::vector<std::string> held;
    for (const auto& f : files) {
        if (!data_file_exists(f)) continue;
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult r;
        try {
            const auto area = xbase::WorkArea::open_detached(data_path(f), o, r);
            if (r.status == xbase::OpenStatus::InUse) held.push_back(f);
            if (area) area->close();
        } catch (const xbase::Error&) {
            // A damaged table is not held by anyone; the operation reports it.
        }
    }
    return held;
}

}  // namespace tables
