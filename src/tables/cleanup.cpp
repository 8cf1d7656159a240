#include "tables/cleanup.h"

#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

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

void remove_records_with_empty(const std::string& field) {
    xbase::WorkArea& a = xbase::current();
    const int index = a.field_index(field);
    if (index < 0) throw xbase::Error(a.path(), "no field " + field + " to clean the table on");
    a.eval([index](xbase::WorkArea& w) {
        if (!w.deleted() && is_empty(w.get(index))) w.delete_record();
    });
    a.pack();
    xbase::commit_all();
}

void PONISTID() { remove_records_with_empty("DAT0_"); }
void PONISTIS() { remove_records_with_empty("ROBS_"); }
void PONISTIO() { PONISTIS(); }
void PONISTIT() { PONISTIS(); }

}  // namespace tables
