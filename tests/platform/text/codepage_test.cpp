#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Codepage, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    const std::string utf8 = text::from_cp1250(all);
    const text::EncodeResult back = text::to_cp1250_checked(utf8);
    EXPECT_EQ(back.bytes, all);
    EXPECT_EQ(back.replaced, 0u);
}

TEST(Codepage, SerbianLettersMapToTheirCodePoints) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0xC8, "Č"}, {0xC6, "Ć"}, {0xD0, "Đ"}, {0x8A, "Š"}, {0x8E, "Ž"},
        {0xE8, "č"}, {0xE6, "ć"}, {0xF0, "đ"}, {0x9A, "š"}, {0x9E, "ž"},
        {0x80, "€"}, {0x84, "„"}, {0x93, "“"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::from_cp1250(std::string(1, char(c.byte))), c.utf8) << int(c.byte);
        EXPECT_EQ(text::to_cp1250(c.utf8), std::string(1, char(c.byte))) << c.utf8;
    }
}

TEST(Codepage, UnassignedBytesAreTotalAndDistinct) {
    for (unsigned char b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        EXPECT_EQ(text::cp1250_to_codepoint(b), char32_t(b));
        EXPECT_EQ(text::codepoint_to_cp1250(char32_t(b)), int(b));
    }
}

TEST(Codepage, CharactersWithoutAFormAreReplacedAndCounted) {
    // Cyrillic, a CJK character, an emoji and a malformed byte.
    const text::EncodeResult r = text::to_cp1250_checked("a\u0416b\u4E2D\U0001F600\xFF" "c");
    EXPECT_EQ(r.bytes, "a?b???c");
    EXPECT_EQ(r.replaced, 4u);
    // A truncated sequence at the end of the text.
    EXPECT_EQ(text::to_cp1250_checked("x\xC4").bytes, "x?");
}

}  // namespace
