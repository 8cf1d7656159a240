/*
 * Checks how typed text becomes a number or a date, and which text is refused. Both readers return
 * a result that can be empty. For dates a blank entry is not a refusal: it gives an empty
 * year_month_day, while a date that does not exist gives no value.
 */
#include "platform/text/typed.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// A lone comma is a decimal comma, so "1,250" reads as 1.25; with a second comma or a later point,
// commas group thousands, as in "1,250,000" and "1,250.50".
TEST(TypedNumber, ShownFormsAndTheDecimalCommaReadWholeAndNothingElseReads) {
    struct Case {
        const char* typed;
        const char* plain;  // nullptr: not a number
    } const cases[] = {
        {"1,250.50", "1250.5"},   {"1250.50", "1250.5"},     {"1250,50", "1250.5"},  {" -1,234,567.25 ", "-1234567.25"},
        {"1,250,000", "1250000"}, {"+7", "7"},               {".5", "0.5"},          {"5.", "5"},
        {"0007", "7"},            {"-0.00", "0"},            {"1,250", "1.25"},      {"- 3", "-3"},
        {"1.250,50", nullptr},    {"1,25,0", nullptr},       {"1.2.5", nullptr},     {"12a", nullptr},
        {"", nullptr},            {"-", nullptr},            {",", nullptr},         {"1 250", nullptr},
        {"1,2500.5", nullptr},    {"--1", nullptr},
    };
    for (const Case& c : cases) {
        const auto n = text::read_number(c.typed);
        if (!c.plain) {
            EXPECT_FALSE(n) << c.typed;
            continue;
        }
        // Stops here on a refused number, since the next line dereferences n.
        ASSERT_TRUE(n) << c.typed;
        EXPECT_EQ(n->plain(), c.plain) << c.typed;
    }
}

TEST(TypedDate, OnlyDatesThatExistAreRead) {
    EXPECT_EQ(text::read_date("31.12.2026"), 2026y / December / 31d);
    EXPECT_EQ(text::read_date(" 1.2.26 "), 2026y / February / 1d);
    EXPECT_EQ(text::read_date("29.02.2024"), 2024y / February / 29d);
    EXPECT_EQ(text::read_date("  .  .    "), year_month_day{});
    EXPECT_EQ(text::read_date(""), year_month_day{});
    // Without points the digit count decides: eight are day, month and full year, six a two-digit
    // year in the 2000s. Seven ("1032026") are refused below.
    EXPECT_EQ(text::read_date("28022026"), 2026y / February / 28d);
    EXPECT_EQ(text::read_date(" 010326 "), 2026y / March / 1d);
    for (const char* bad : {"31.02.2026", "29.02.2026", "31.04.2026", "00.01.2026", "12.13.2026", "1.1.202", "1-1-2026",
                            "1.1.2026.", "a.1.2026", "123.1.2026", "31022026", "1032026", "2026", "280220261"}) {
        EXPECT_FALSE(text::read_date(bad)) << bad;
    }
}

}  // namespace
