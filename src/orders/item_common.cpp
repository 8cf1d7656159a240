#include "orders/item_common.h"

#include <algorithm>
#include <chrono>

#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"

namespace orders {

xbase::Date today() {
    return xbase::Date{os::local_today()};
}

bool empty_date(xbase::Date d) { return !d.ok(); }

std::string trimmed(const xbase::WorkArea& a, const char* field) { return text::trim(a.str(field)); }

std::vector<int> field_map(const xbase::WorkArea& from, const xbase::WorkArea& to,
                           const std::vector<std::string>& skipped) {
    std::vector<int> map;
    for (int i = 0; i < from.field_count(); ++i) {
        const std::string& name = from.structure()[std::size_t(i)].name;
        const bool skip = std::find(skipped.begin(), skipped.end(), name) != skipped.end();
        map.push_back(skip ? -1 : to.field_index(name));
    }
    return map;
}

void copy_row(const xbase::WorkArea& from, xbase::WorkArea& to, const std::vector<int>& map) {
    for (int i = 0; i < from.field_count(); ++i) {
        const int j = map[std::size_t(i)];
        if (j < 0) continue;
        const xbase::FieldDef& a = from.structure()[std::size_t(i)];
        const xbase::FieldDef& b = to.structure()[std::size_t(j)];
        if (a.length == b.length && a.type == b.type && a.decimals == b.decimals) {
            if (to.raw(j) != from.raw(i)) to.put_raw(j, from.raw(i));
        } else {
            to.put(j, from.get(i));
        }
    }
}

std::string padded_help(const std::vector<std::string>& lines, std::size_t width, std::size_t first_width) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t w = i == 0 ? first_width : width;
        out += text::length(lines[i]) >= w ? lines[i] : text::pad_right(lines[i], w);
        out += ';';
    }
    return out;
}

}  // namespace orders
