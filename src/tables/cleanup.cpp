#include "tables/cleanup.h"

#include <memory>

#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "tables/database.h"

namespace tables {
namespace {

bool is_empty(const xbase::Value& v) {
    switch (v.kind()) {
        case xbase::Value::Kind::Text: return text::is_blank(v.text());
        case xbase::Value::Kind::Date: return !v.date().ok();
        case xbase::Value::Kind::Number: return v.number() == 0;
        case xbase::Value::Kind::Logical: return !v.logical();
    }
    return false;
}

}  // namespace

void remove_records_with_empty(xbase::WorkArea& a, const std::string& field, const std::set<std::string>& kept) {
    const int index = a.field_index(field);
    if (index < 0) throw xbase::Error(a.path(), "no field " + field + " to clean the table on");
    const int number = kept.empty() ? -1 : a.field_index("BRJ0_");
    bool marked = false;  // a record marked now or earlier
    a.eval([&](xbase::WorkArea& w) {
        if (w.deleted()) {
            marked = true;
            return;
        }
        if (!is_empty(w.get(index))) return;
        if (number >= 0 && kept.count(text::trim(w.get(number).text()))) return;
        w.delete_record();
        marked = true;
    });
    // With nothing marked the file already holds just the unmarked records in
    // their order (while marked records are hidden, the walk cannot tell).
    if (marked || xbase::deleted_hidden()) a.pack();
    xbase::commit_all();
}

std::set<std::string> numbers_with_items(const std::string& path) {
    std::set<std::string> out;
    // A table held for the whole run is read through that open.
    xbase::WorkArea* a = held_table(path);
    std::unique_ptr<xbase::WorkArea> own;
    if (!a) {
        xbase::UseOptions o;
        o.read_only = true;
        xbase::UseResult r;
        own = xbase::WorkArea::open_detached(path, o, r);
        if (!own) return out;
        a = own.get();
    }
    const int number = a->field_index("BRJ0_"), article = a->field_index("ROBS_");
    if (number < 0 || article < 0) return out;
    for (a->go_top(); !a->eof(); a->skip())
        if (!a->deleted() && !text::is_blank(a->get(article).text())) out.insert(text::trim(a->get(number).text()));
    return out;
}

namespace {

// The routines' edge: the table their caller opened and selected.
xbase::WorkArea& selected_table() { return xbase::current(); }

}  // namespace

void PONISTID() { remove_records_with_empty(selected_table(), "DAT0_"); }
void PONISTID(const std::set<std::string>& numbers_with_items) {
    remove_records_with_empty(selected_table(), "DAT0_", numbers_with_items);
}
void PONISTIS() { remove_records_with_empty(selected_table(), "ROBS_"); }
void PONISTIO() { PONISTIS(); }
void PONISTIT() { PONISTIS(); }

}  // namespace tables
