/*
 * Checks which field definitions and whole layouts may be stored, and how a field is looked up by
 * name. check_field and check_structure return a value when they refuse, so an empty result means
 * the definition is good.
 */
#include "platform/xbase/field.h"

#include <gtest/gtest.h>

namespace {

TEST(Structure, FieldsThatCanAndCannotBeStored) {
    struct Case {
        xbase::FieldDef f;
        bool ok;
    };
    // Width 5 with 4 decimals leaves room for the point but for no digit before it, so that N
    // field is refused.
    const Case cases[] = {
        {{"BRJ0_", 'C', 12, 0}, true},     {{"KOLI_", 'N', 15, 3}, true},
        {{"DAT0_", 'D', 8, 0}, true},      {{"STORNO_", 'L', 1, 0}, true},
        {{"OPIS_", 'M', 10, 0}, true},     {{"", 'C', 1, 0}, false},
        {{"NAME_TOO_LONG", 'C', 1, 0}, false}, {{"_X", 'C', 1, 0}, false},
        {{"C", 'C', 0, 0}, false},         {{"C", 'C', 255, 0}, false},
        {{"N", 'N', 5, 4}, false},         {{"N", 'N', 21, 0}, false},
        {{"D", 'D', 10, 0}, false},        {{"X", 'Q', 1, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(!xbase::check_field(c.f).has_value(), c.ok) << c.f.name << c.f.type;
}

TEST(Structure, DuplicatesAndLookup) {
    // Names that differ only in case count as duplicates.
    const xbase::Structure s{{"BRJ0_", 'C', 12, 0}, {"brj0_", 'N', 5, 0}};
    EXPECT_TRUE(xbase::check_structure(s).has_value());
    EXPECT_TRUE(xbase::check_structure({}).has_value());
    const xbase::Structure ok{{"BRJ0_", 'C', 12, 0}, {"KOLI_", 'N', 15, 3}};
    EXPECT_FALSE(xbase::check_structure(ok).has_value());
    ASSERT_NE(xbase::find_field(ok, "koli_"), nullptr);
    EXPECT_EQ(xbase::find_field(ok, "koli_")->decimals, 3);
    EXPECT_EQ(xbase::find_field(ok, "NONE"), nullptr);
}

}  // namespace
