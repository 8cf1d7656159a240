// The key-tone switch file and the tones of each kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "docs/base/key_tones.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "support/folders_fixture.h"

namespace {

using ::testing::ElementsAre;
using Tone = dialogs::TestUi::Tone;

// Checks the key-tone switch, kept both in a small text file and in the shared key_tones() state,
// and the tones played under it. XTON reads or sets the switch, TONOVI plays a kind's sequence
// only while the state is on, and OTONOVI picks a button picture. Since the state is global, SetUp
// clears it before each test and makes the DBF folder where the switch file goes. The scripted Ui
// records tones instead of sounding them, and frequencies() reduces that record to the pitches.
class KeyTonesTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        docs::key_tones() = {};
        std::filesystem::create_directories(os::join(program_dir_, "DBF"));
    }
    std::string switch_file() { return os::join(os::join(program_dir_, "DBF"), "tonovi.cfg"); }
    std::vector<int> frequencies() {
        std::vector<int> f;
        for (const Tone& t : ui_.tones()) f.push_back(t.frequency);
        return f;
    }
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(KeyTonesTest, AMissingFileIsCreatedOffAndTheSwitchIsWritten) {
    EXPECT_EQ(docs::tone_switch_file(), switch_file());
    EXPECT_FALSE(docs::XTON());
    EXPECT_EQ(testsupport::slurp(switch_file()), text::to_cp1250(docs::kTonesOffText));
    // The text is stored in cp1250, one byte per character, so the size also shows that no UTF-8
    // was written; the text for on is one byte shorter.
    EXPECT_EQ(testsupport::slurp(switch_file()).size(), 65u);
    EXPECT_TRUE(ui_.tones().empty()) << "reading sounds nothing";

    EXPECT_TRUE(docs::XTON(1, true));
    EXPECT_EQ(testsupport::slurp(switch_file()).size(), 64u);
    EXPECT_EQ(docs::key_tones().xTonovi, true);
    EXPECT_TRUE(docs::XTON(0));
    // Mode 1 without a value sets the switch off, so this call writes and does not merely read.
    EXPECT_FALSE(docs::XTON(1));
    EXPECT_EQ(testsupport::slurp(switch_file()), text::to_cp1250(docs::kTonesOffText));
    // Two settings give two tones, 2000 for on and then 100 for off; the reads between them add
    // none.
    EXPECT_THAT(frequencies(), ElementsAre(2000, 100));
    EXPECT_EQ(ui_.tones()[0].milliseconds, docs::tones::kLength);
    // The result is the off state left by the call before, not the true passed in.
    EXPECT_FALSE(docs::XTON(7, true)) << "another mode changes nothing";
}

// The mark counts wherever it stands in the text. An empty file means on, unlike a missing one,
// which is created as off.
TEST_F(KeyTonesTest, OnlyAnUpperCaseFalseMarkTurnsTheTonesOff) {
    struct Case {
        const char* text;
        bool on;
    } cases[] = {
        {".F.", false},
        {"  stari zapis .F. i još teksta  ", false},
        {".f. = isključen", true},
        {"", true},
        {".T.", true},
    };
    for (const Case& c : cases) {
        testsupport::spit(switch_file(), c.text);
        EXPECT_EQ(docs::XTON(), c.on) << "'" << c.text << "'";
        EXPECT_EQ(testsupport::slurp(switch_file()), c.text) << "reading leaves the file";
    }
}

// With no folder the file can't be created, so the value lives only in key_tones(); the folder is
// not made anew.
TEST_F(KeyTonesTest, WithoutItsFolderTheSwitchStillTakesTheValue) {
    std::filesystem::remove_all(os::join(program_dir_, "DBF"));
    EXPECT_FALSE(docs::XTON());
    EXPECT_TRUE(docs::XTON(1, true));
    EXPECT_EQ(docs::key_tones().xTonovi, true);
    EXPECT_FALSE(std::filesystem::exists(switch_file()));
}

TEST_F(KeyTonesTest, EachKindPlaysItsSequenceWhenTheTonesAreOn) {
    docs::TONOVI(1);
    EXPECT_TRUE(ui_.tones().empty()) << "never declared: nothing";
    // The first call settles an undeclared switch as off, in memory.
    EXPECT_EQ(docs::key_tones().xTonovi, false);

    docs::key_tones().xTonovi = true;
    struct Case {
        int kind;
        std::vector<int> tones;
    } cases[] = {{1, {1800}}, {2, {500, 1000}}, {3, {500, 1000, 2400}}, {4, {}}, {0, {}}};
    docs::TONOVI();
    EXPECT_THAT(frequencies(), ElementsAre(1800)) << "no kind is kind 1";
    for (const Case& c : cases) {
        // The Ui's record keeps growing, so each case compares only the tones added after this
        // count.
        const std::size_t before = ui_.tones().size();
        docs::TONOVI(c.kind);
        const std::vector<int> all = frequencies();
        EXPECT_EQ(std::vector<int>(all.begin() + std::ptrdiff_t(before), all.end()), c.tones) << c.kind;
    }
    EXPECT_EQ(docs::key_tones().t0, 100);
    EXPECT_EQ(docs::key_tones().t4, 2400);

    docs::key_tones().xTonovi = false;
    const std::size_t before = ui_.tones().size();
    for (int kind = 0; kind <= 4; ++kind) docs::TONOVI(kind);
    EXPECT_EQ(ui_.tones().size(), before);
}

TEST_F(KeyTonesTest, TheButtonPictureFollowsTheAskedState) {
    docs::key_tones().B__dokument_tonon.resource = 4101;
    docs::key_tones().B__dokument_tonof.resource = 4102;
    // The switch stays off throughout, which shows that the picture depends on the argument and
    // that asking for one does not turn the tones on.
    docs::key_tones().xTonovi = false;
    EXPECT_EQ(docs::OTONOVI(true).resource, 4101);
    EXPECT_EQ(docs::OTONOVI(false).resource, 4102);
    EXPECT_EQ(docs::key_tones().xTonovi, false);
}

}  // namespace
