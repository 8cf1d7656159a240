#include "ops/order_ref.h"

#include "platform/xbase/error.h"

namespace ops {

std::optional<OrderRef> OrderRef::at(xbase::WorkArea& list) {
    if (list.eof()) return std::nullopt;
    OrderRef r;
    r.list = &list;
    r.recno = list.recno();
    r.BRJ0_ = list.str("BRJ0_");
    if (list.field_index("UUID_") >= 0) r.UUID_ = list.str("UUID_");
    if (list.field_index("DAT0_") >= 0) r.DAT0_ = list.date("DAT0_");
    return r;
}

std::optional<OrderRef> OrderRef::selected() {
    xbase::WorkArea* list = xbase::area(xbase::selected());
    if (!list) return std::nullopt;
    return at(*list);
}

bool OrderRef::has(std::string_view field) const { return list && list->field_index(field) >= 0; }

xbase::Value OrderRef::get(std::string_view field) const {
    if (!list) throw xbase::Error({}, "no list for the order reference");
    const int index = list->field_index(field);
    if (index < 0) throw xbase::Error(list->path(), "no field " + std::string(field));
    if (!list->eof() && list->recno() == recno) return list->get(index);
    if (recno == 0 || recno > list->reccount()) throw xbase::Error(list->path(), "the order's record is gone");
    std::string record(std::size_t(list->table().record_length()), ' ');
    list->table().read_record(recno, record.data());
    return list->field_in(record, index);
}

}  // namespace ops
