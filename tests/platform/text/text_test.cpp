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

// Lines kept in a width break between words; only a word wider than the line is cut.
TEST(Text, WrapBreaksBetweenWordsAndCutsOnlyAWordWiderThanTheLine) {
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* line;
        std::size_t width;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", 5, {""}},
        {"kratko", 10, {"kratko"}},
        {"jedan dva tri", 9, {"jedan dva", "tri"}},
        {"jedan dva tri", 5, {"jedan", "dva", "tri"}},       // the blank right after the width goes
        {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},  // a long word is cut
        {"čćž šđ čćžš", 6, {"čćž šđ", "čćžš"}},               // characters, not bytes
        {" uvod", 3, {" uv", "od"}},                          // a leading blank is no break
    };
    for (const Case& c : cases) EXPECT_EQ(text::wrap(c.line, c.width), c.pieces) << c.line << " / " << c.width;
}

}  // namespace
