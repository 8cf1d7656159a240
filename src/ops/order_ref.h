#pragma once
// The order (or other list record) an operation works on, as the list's
// routine hands it over: the list table, the record, the document number, the
// identity and the date. The routine under the system's name builds it from
// its current record in one line; the core takes it instead of reading the
// list's current record, so it does not care where the list stands later.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace ops {

struct OrderRef {
    xbase::WorkArea* list = nullptr;  // the list table; stays open while the operation runs
    std::uint32_t recno = 0;          // the record in it
    std::string BRJ0_;                // the document number as stored
    std::string UUID_;                // the identity (blank when the list has none)
    xbase::Date DAT0_;                // the document date (blank when the list has none)

    // The list's current record; nothing at the end of the table.
    static std::optional<OrderRef> at(xbase::WorkArea& list);
    // The selected area's current record: for the routines under the system's
    // names only. Nothing when no table is open there or it stands at its end.
    static std::optional<OrderRef> selected();

    // Whether the list has the field, and its value in the record (with the
    // changes not yet written when the list still stands on it), read without
    // moving the list. Throws xbase::Error for an unknown field.
    bool has(std::string_view field) const;
    xbase::Value get(std::string_view field) const;
    std::string str(std::string_view field) const { return get(field).text(); }
    xbase::Date date(std::string_view field) const { return get(field).date(); }
};

}  // namespace ops
