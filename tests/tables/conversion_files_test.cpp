#include <gtest/gtest.h>

#include "tables/conversion_files.h"
#include "tables/layouts.h"

namespace {

TEST(ConversionFiles, SideFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"CS_01.DBF", "CS_01_.DBF"},
        {"/data/cs_01.dbf", "/data/CS_01_.DBF"},
        {"XT_01_T.DBF", "XT_01_T_.DBF"},
        {"d\\0T_REZ.DBF", "d\\0T_REZ_.DBF"},
        {"ABCDEFGHI.DBF", "ABCDEFGHI_.DBF"},    // nine characters stay
        {"ABCDEFGHIJ.DBF", "ABCDEFGHI_.DBF"},   // ten are cut to nine
        {"ABCDEFGHIJKL.DBF", "ABCDEFGHI_.DBF"},
    };
    for (const auto& [table, side] : cases) EXPECT_EQ(tables::side_file_name(table), side) << table;
}

TEST(ConversionFiles, FilesOfAConversionLieBesideTheTable) {
    const auto f = tables::conversion_files("/data/CC_01.DBF");
    EXPECT_EQ(f.new_table, "/data/CC_01_$.DBF");
    EXPECT_EQ(f.new_memo, "/data/CC_01_$.DBT");
    EXPECT_EQ(f.mark, "/data/CC_01_$.CNV");
    EXPECT_EQ(tables::memo_beside("/data/CC_01.DBF"), "/data/CC_01.DBT");
    EXPECT_EQ(tables::memo_beside("/data/cc_01.dbf"), "/data/cc_01.dbt");
}

TEST(ConversionFiles, LayoutsCompareOnNameTypeLengthAndDecimals) {
    const xbase::Structure base = tables::NARU_SPISAK1();
    EXPECT_TRUE(tables::same_layout(base, tables::NARU_SPISAK1()));
    auto lower = base;
    lower[0].name = "brj0_";
    EXPECT_TRUE(tables::same_layout(base, lower));

    auto changed = [&](auto edit) {
        auto s = base;
        edit(s);
        return tables::same_layout(base, s);
    };
    EXPECT_FALSE(changed([](auto& s) { s[5].length = 5; }));          // DOBS_ C4 -> C5
    EXPECT_FALSE(changed([](auto& s) { s[14].decimals = 3; }));       // DKUR_ 15.2 -> 15.3
    EXPECT_FALSE(changed([](auto& s) { s[20].type = 'C'; }));         // CEK_ L -> C
    EXPECT_FALSE(changed([](auto& s) { s[21].name = "MARK1_"; }));
    EXPECT_FALSE(changed([](auto& s) { std::swap(s[1], s[2]); }));    // same fields, other order
    EXPECT_FALSE(changed([](auto& s) { s.pop_back(); }));
}

}  // namespace
