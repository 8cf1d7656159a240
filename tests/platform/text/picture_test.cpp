/*
 * Checks how text::transform writes a number into a picture, and the helpers that make, recognise
 * and measure pictures. The first test runs a table of value, picture and expected text through
 * transform. The second checks field_picture, is_number_picture and picture_width on their own,
 * and once feeds a picture made by field_picture back into transform.
 */
#include "platform/text/picture.h"

#include <gtest/gtest.h>

namespace {

TEST(Picture, NumbersShowInTheirPicture) {
    struct Case {
        double value;
        const char* picture;
        // Compared exactly, so blanks count: the text is as wide as the picture without its @
        // function. "@Z" alone has no digits to take a width from and still gives 13 characters.
        const char* shown;
    } cases[] = {
        // Groups of three, blanks before the first digit, the sign before it.
        {50000, "999,999,999,999.99", "         50,000.00"},
        {1500000, "999,999,999,999.99", "      1,500,000.00"},
        {0, "999,999,999,999.99", "              0.00"},
        {0.5, "999,999,999,999.99", "              0.50"},
        {-1234.5, "999,999,999,999.99", "         -1,234.50"},
        {-0.004, "999,999,999,999.99", "              0.00"},
        {999999999999.99, "999,999,999,999.99", "999,999,999,999.99"},
        {-123, "9,999", " -123"},
        // Rounded half away from zero, also where the binary value lies below the half.
        {1.005, "999,999,999,999.99", "              1.01"},
        {-2.675, "9999999.99", "     -2.68"},
        {12345.5, "99,999,999,999.999", "        12,345.500"},
        {1.2345, "99,999.999", "     1.235"},
        {7900, "999999999999.99", "        7900.00"},
        {38500, "9999999999.99", "     38500.00"},
        {25, "99", "25"},
        {20, "99999", "   20"},
        {2.6, "999", "  3"},
        // Too large: stars, the decimal point kept.
        {1e13, "999,999,999,999.99", "***************.**"},
        {1000, "999", "***"},
        {-100, "999", "***"},
        {99.996, "99.99", "**.**"},
        // Functions.
        {0, "@Z 999.99", "      "},
        {0.001, "@Z 999.99", "      "},
        {5, "@Z 999.99", "  5.00"},
        {5, "@B 999.99", "5.00  "},
        {1234.5, "@E 9,999.99", "1.234,50"},
        {3.14159, "@Z", "         3.14"},
    };
    for (const Case& c : cases) EXPECT_EQ(text::transform(c.value, c.picture), c.shown) << c.value << " " << c.picture;
}

TEST(Picture, FieldsAndPictureKinds) {
    // The width counts the point: 15 with 2 decimals leaves 15 - 1 - 2 = 12 digits before it.
    EXPECT_EQ(text::field_picture(15, 2), "999999999999.99");
    EXPECT_EQ(text::field_picture(5, 0), "99999");
    EXPECT_EQ(text::field_picture(2, 2), "99");  // no room for a point
    EXPECT_EQ(text::transform(2, text::field_picture(15, 3)), "          2.000");

    EXPECT_TRUE(text::is_number_picture("999,999,999,999.99"));
    EXPECT_TRUE(text::is_number_picture("@Z 99,999.999"));
    // A function alone can mark a number picture: "@Z" does, "@!" below does not.
    EXPECT_TRUE(text::is_number_picture("@Z"));
    EXPECT_FALSE(text::is_number_picture("XX"));
    EXPECT_FALSE(text::is_number_picture("!!!"));
    EXPECT_FALSE(text::is_number_picture("@!"));
    EXPECT_FALSE(text::is_number_picture(""));
    EXPECT_FALSE(text::is_number_picture(".,"));
    EXPECT_FALSE(text::is_number_picture("99999"));  // codes of digits take it too
    EXPECT_TRUE(text::is_number_picture("@Z 99999"));

    // The function and the blank after it take no room in the result, so only "999.99" counts.
    EXPECT_EQ(text::picture_width("@Z 999.99"), 6u);
    EXPECT_EQ(text::picture_width("999,999,999,999.99"), 18u);
    EXPECT_EQ(text::picture_width("@!"), 0u);
}

}  // namespace
