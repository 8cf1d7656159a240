#pragma once
// The item variables: one per carried field of an item record, named after
// the field without its trailing underscore (STAT_ travels as "_STAT"). An
// item moves between the items table, the work table and the callers' item
// editors through them. The caller owns its set and hands it to both
// routines; the routines select nothing, move nothing, lock and commit
// nothing.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace docs {

struct ItemField {
    const char* field;     // the item record's field
    const char* variable;  // the variable that carries it
    char type;             // 'C', 'N' or 'D' in the items layout
};

inline constexpr std::size_t kItemVariableCount = 38;

// The carried fields in the order both routines handle them.
const std::array<ItemField, kItemVariableCount>& item_fields();

// A caller's 38 item variables. Each starts as the empty value of its field's
// type (text "", number 0, the empty date).
class ItemVariables {
public:
    ItemVariables();

    // The variable of that name ("BRJ0", "_STAT"); throws std::out_of_range
    // for a name that is not one of the 38 ("STAT" among them).
    xbase::Value& operator[](std::string_view variable);
    const xbase::Value& operator[](std::string_view variable) const;

    std::string text(std::string_view variable) const { return (*this)[variable].text(); }
    double number(std::string_view variable) const { return (*this)[variable].number(); }
    xbase::Date date(std::string_view variable) const { return (*this)[variable].date(); }

    // By position in the order of item_fields().
    xbase::Value& at(std::size_t position) { return values_.at(position); }
    const std::array<xbase::Value, kItemVariableCount>& values() const { return values_; }

private:
    std::array<xbase::Value, kItemVariableCount> values_;  // one per carried field, in order
};

// Every variable := its field of the current record of the area.
// Precondition: the table has the 38 fields (Error otherwise).
void fill_variables_from_item(const xbase::WorkArea& item, ItemVariables& vars);
// Every carried field of the current record := its variable; the other fields
// of the record keep their values. Precondition: the record is writable by
// this station (locked, just appended, or the table open exclusively).
void fill_item_from_variables(xbase::WorkArea& item, const ItemVariables& vars);

// The library's routines on the selected work area.
void NAPUNI_VARIJABLE_IZ_STAVKE(ItemVariables& vars);
void NAPUNI_STAVKU_IZ_VARIJABLI(const ItemVariables& vars);

}  // namespace docs
