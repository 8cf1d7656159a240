// Lines joined by CR LF, and numbers written with the decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/decimal.h"
#include "platform/text/lines.h"
#include "support/comma_locale.h"

namespace {

TEST(Lines, JoinedOrEachEndedByCrLf) {
    const std::vector<std::string> none, one{"a"}, two{"a", ""}, three{"prvi", "drugi", "treći"};
    struct Case {
        const std::vector<std::string>& lines;
        const char* joined;
        const char* ended;
    } const cases[] = {
        {none, "", ""},
        {one, "a", "a\r\n"},
        {two, "a\r\n", "a\r\n\r\n"},  // an empty last line still counts
        {three, "prvi\r\ndrugi\r\ntreći", "prvi\r\ndrugi\r\ntreći\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::join_crlf(c.lines), c.joined);
        EXPECT_EQ(text::crlf_lines(c.lines), c.ended);
    }
    const char* const literals[] = {"x", "y"};
    EXPECT_EQ(text::crlf_lines(literals), "x\r\ny\r\n");
    EXPECT_EQ(text::join_crlf({"x", "y"}), "x\r\ny");
    EXPECT_EQ(text::crlf_lines({}), "");
}

TEST(DecimalComma, TheLeadingNumberOfAText) {
    struct Case {
        const char* text;
        double number;
    } const cases[] = {
        {"12,5", 12.5},     {"12.5", 12.5},   {" \t-3,25 kg", -3.25}, {"+7", 7},        {"1e3", 1000},
        {",5", 0.5},        {"5,", 5},        {"1.250,50", 1.25},     {"", 0},          {"   ", 0},
        {"kg 5", 0},        {"--5", 0},       {"+-5", 0},             {"- 5", 0},       {"inf", 0},
        {"nan", 0},         {"1e999", 0},     {"1e", 1},              {"0012,50", 12.5}, {"-0,0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(text::leading_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(DecimalComma, AWholeTextAsOneNumber) {
    struct Case {
        const char* text;
        bool exponent;
        std::optional<double> number;
    } const cases[] = {
        {"1250,5", false, 1250.5},   {" 0.25 ", false, 0.25},   {"+7", false, 7},         {"-7,5", false, -7.5},
        {"1E-3", true, 0.001},       {"1E-3", false, std::nullopt}, {"1.250,50", false, std::nullopt},
        {"12 kg", false, std::nullopt}, {"", false, std::nullopt}, {" ", false, std::nullopt},
        {"+", false, std::nullopt},  {"inf", true, std::nullopt}, {"1e999", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::decimal_number(c.text, c.exponent), c.number) << '"' << c.text << '"' << c.exponent;
}

// Qt sets the C locale from the environment; a locale whose decimal point is
// "," must not change what either reader gives.
TEST(DecimalComma, TheSameInALocaleWithTheDecimalComma) {
    testsupport::NumericLocaleGuard keep;
    ASSERT_TRUE(testsupport::set_comma_locale()) << "the Serbian locale could not be made (Debian's locales)";
    const double point = text::leading_number("12.5"), comma = text::leading_number("12,5");
    const std::optional<double> whole = text::decimal_number("0.25");
    EXPECT_EQ(point, 12.5);
    EXPECT_EQ(comma, 12.5);
    EXPECT_EQ(whole, 0.25);
}

}  // namespace
