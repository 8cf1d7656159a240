#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, WidthsCountCharactersNotBytes) {
    EXPECT_EQ(text::length("ČAŠA"), 4u);
    EXPECT_EQ(text::pad_right("Đak", 5), "Đak  ");
    EXPECT_EQ(text::pad_left("Đak", 5), "  Đak");
    EXPECT_EQ(text::pad_center("ab", 5, '-'), "-ab--");
    EXPECT_EQ(text::pad_right("ŠŠŠŠŠŠ", 3), "ŠŠŠ");
    EXPECT_EQ(text::left("čćđšž", 2), "čć");
    EXPECT_EQ(text::right("čćđšž", 2), "šž");
    EXPECT_EQ(text::mid("čćđšž", 1, 3), "ćđš");
    EXPECT_EQ(text::mid("abc", 5, 1), "");
    EXPECT_EQ(text::mid("abc", 1), "bc");
}

TEST(Text, UpperAndLowerCaseKnowSerbianLetters) {
    EXPECT_EQ(text::upper("čćđšž abc ÷"), "ČĆĐŠŽ ABC ÷");
    EXPECT_EQ(text::lower("ČĆĐŠŽ ABC ×"), "čćđšž abc ×");
    EXPECT_EQ(text::upper("ß"), "ß");  // no one-letter upper case
    EXPECT_TRUE(text::iequals("Narudžbenica", "NARUDŽBENICA"));
}

TEST(Text, Trim) {
    EXPECT_EQ(text::trim("  a b \r\n"), "a b");
    EXPECT_EQ(text::trim_right("  a "), "  a");
    EXPECT_EQ(text::trim_left("  a "), "a ");
    EXPECT_TRUE(text::is_blank(" \t"));
    EXPECT_FALSE(text::is_blank(" x"));
}

}  // namespace
