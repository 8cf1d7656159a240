#include "platform/dialogs/workarea_source.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/text.h"
#include "platform/xbase/workarea.h"

namespace dialogs {
namespace {

std::string display(const xbase::Value& v) {
    switch (v.kind()) {
        case xbase::Value::Kind::Text: return text::trim_right(v.text());
        case xbase::Value::Kind::Number: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", v.number());
            return buf;
        }
        case xbase::Value::Kind::Date: {
            const Date d = v.date();
            if (!d.ok()) return "  .  .    ";
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
            return buf;
        }
        case xbase::Value::Kind::Logical: return v.logical() ? "T" : "F";
    }
    return {};
}

}  // namespace

WorkAreaSource::WorkAreaSource(std::string alias) : alias_(std::move(alias)) { refresh(); }

xbase::WorkArea* WorkAreaSource::area() const { return xbase::area(alias_); }

int WorkAreaSource::current_row() const {
    xbase::WorkArea* a = area();
    if (!a || a->eof()) return -1;
    const auto it = std::find(records_.begin(), records_.end(), a->recno());
    return it == records_.end() ? -1 : int(it - records_.begin());
}

void WorkAreaSource::go_to_row(int row) {
    xbase::WorkArea* a = area();
    if (a && row >= 0 && row < int(records_.size())) a->go_to(records_[std::size_t(row)]);
}

void WorkAreaSource::refresh() {
    records_.clear();
    xbase::WorkArea* a = area();
    if (!a) return;
    const bool was_eof = a->eof();
    const std::uint32_t saved = a->recno();
    for (a->go_top(); !a->eof(); a->skip(1)) records_.push_back(a->recno());
    if (was_eof) {
        a->go_bottom();
        a->skip(1);
    } else {
        a->go_to(saved);
    }
}

std::uint32_t WorkAreaSource::record_of(int row) const {
    return row >= 0 && row < int(records_.size()) ? records_[std::size_t(row)] : 0;
}

Column field_column(std::shared_ptr<WorkAreaSource> source, const std::string& field, std::string heading,
                    int width) {
    Column c;
    c.heading = std::move(heading);
    c.width = width;
    c.text = [source, field](int row) -> std::string {
        xbase::WorkArea* a = source->area();
        const std::uint32_t rec = source->record_of(row);
        if (!a || !rec) return {};
        const bool was_eof = a->eof();
        const std::uint32_t saved = a->recno();
        a->go_to(rec);
        const std::string out = display(a->get(field));
        if (was_eof) {
            a->go_bottom();
            a->skip(1);
        } else if (saved != rec) {
            a->go_to(saved);
        }
        return out;
    };
    return c;
}

}  // namespace dialogs
