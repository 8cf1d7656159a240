/*
 * Pins key codes as plain numbers, from key to code and from code to name and parts, and checks
 * how a caption string is cut into lines and a shortcut letter.
 */
#include "platform/dialogs/keys.h"

#include <gtest/gtest.h>

namespace {

TEST(Keys, CodesOfTheWindows) {
    EXPECT_EQ(dialogs::function_key(1), 65648);
    // 327759 is 327680 + 79: 79 is 'O', and the rest holds the alt and special marks that
    // decode_key finds below.
    EXPECT_EQ(dialogs::alt_key('O'), 327759);
    EXPECT_EQ(dialogs::key_name(65648), "F1");
    EXPECT_EQ(dialogs::key_name(327759), "Alt+O");
    EXPECT_EQ(dialogs::key_name(27), "Esc");
    // Bare 46 is a character, though Windows numbers its Delete key 46 too.
    EXPECT_EQ(dialogs::key_name(46), ".");
    EXPECT_EQ(dialogs::key_name(dialogs::alt_key(dialogs::vk::Delete)), "Alt+Del");
    EXPECT_EQ(dialogs::ctrl_key(dialogs::vk::F1 + 1), 589937);
    EXPECT_EQ(dialogs::key_name(589937), "Ctrl+F2");
    EXPECT_TRUE(dialogs::decode_key(589937).ctrl);
    EXPECT_FALSE(dialogs::decode_key(589937).alt);
    const dialogs::KeyCode k = dialogs::decode_key(327759);
    EXPECT_TRUE(k.alt);
    EXPECT_TRUE(k.special);
    EXPECT_EQ(k.code, 'O');
}

TEST(Keys, CaptionsSplitLinesAndMarkTheAccelerator) {
    const dialogs::Caption c = dialogs::parse_caption("~Narudžbenice;~Orders");
    // Both lines carry a tilde; both are taken out, but the first one gives the accelerator.
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0], "Narudžbenice");
    EXPECT_EQ(c.lines[1], "Orders");
    ASSERT_TRUE(c.accelerator);
    EXPECT_EQ(*c.accelerator, U'N');
    EXPECT_EQ(c.accel_line, 0);
    EXPECT_EQ(c.accel_pos, 0);

    const dialogs::Caption s = dialogs::parse_caption("Ob~ječke");
    EXPECT_EQ(s.lines[0], "Obječke");
    EXPECT_EQ(*s.accelerator, U'J');
    EXPECT_EQ(s.accel_pos, 2);

    const dialogs::Caption u = dialogs::parse_caption("Ša~č");
    // The letter is put in upper case beyond ASCII too: č gives Č.
    EXPECT_EQ(*u.accelerator, U'Č');
    EXPECT_FALSE(dialogs::parse_caption("Plain").accelerator);
}

}  // namespace
