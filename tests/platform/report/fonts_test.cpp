/*
 * Checks how a font spec splits into size, face and bold flag, and which substitute a face name
 * maps to.
 */
#include "platform/report/fonts.h"

#include <gtest/gtest.h>

namespace {

TEST(Fonts, SpecsAsTheWindowsWriteThem) {
    const report::FontSpec a = report::parse_font("10.Archivo Narrow");
    EXPECT_EQ(a.size, 10);
    EXPECT_EQ(a.face, "Archivo Narrow");
    EXPECT_FALSE(a.bold);
    // The trailing word Bold leaves the face name and sets the flag instead.
    const report::FontSpec b = report::parse_font("14.Verdana Bold");
    EXPECT_EQ(b.size, 14);
    EXPECT_EQ(b.face, "Verdana");
    EXPECT_TRUE(b.bold);
    // Without a leading number the whole text is the face, and the size is 10.
    const report::FontSpec c = report::parse_font("Consolas");
    EXPECT_EQ(c.size, 10);
    EXPECT_EQ(c.face, "Consolas");
}

TEST(Fonts, FacesDebianLacksFallBackByTheTable) {
    EXPECT_EQ(report::fallback_face("Consolas"), "DejaVu Sans Mono");
    EXPECT_EQ(report::fallback_face("lucida console"), "DejaVu Sans Mono");
    EXPECT_EQ(report::fallback_face("Archivo Narrow"), "Liberation Sans Narrow");
    EXPECT_EQ(report::fallback_face("Arial Narrow"), "Liberation Sans Narrow");
    EXPECT_EQ(report::fallback_face("Verdana"), "DejaVu Sans");
    EXPECT_EQ(report::fallback_face("Courier"), "Liberation Mono");
    // A face that needs no substitute comes back under its own name.
    EXPECT_EQ(report::fallback_face("DejaVu Serif"), "DejaVu Serif");
    EXPECT_TRUE(report::is_monospace_face("Consolas"));
    EXPECT_FALSE(report::is_monospace_face("Verdana"));
}

}  // namespace
