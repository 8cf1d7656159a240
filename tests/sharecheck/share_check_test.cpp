// FOLVIST's check against share definitions the tests make: the answer, the
// boxes, the share list line for line and the marker.
#include "sharecheck/share_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "share_fixture.h"

namespace {

using namespace sharetest;
using sharecheck::Arguments;

class ShareCheck : public ShareFolders {
protected:
    // Shares this computer's folder under the computer's own name.
    Arguments args(const std::string& folder, const char* show_ok = "0", const char* show_list = "0") {
        return {sharecheck::COMPUTER_NAME(), folder, show_ok, show_list};
    }
    const std::vector<dialogs::Box>& boxes() const { return ui_.boxes(); }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

const std::string kRule(79, '-');

TEST(ComputerName, CleanedToLettersDigitsAndHyphensInUpperCase) {
    struct Case {
        const char* raw;
        const char* cleaned;
    } cases[] = {{"Pc_01", "PC-01"}, {"", "COMPUTER-NAME"}, {"host.local", "HOST-LOCAL"},
                 {"čvor 1", "-VOR-1"}, {"ab;c|d$(e)", "AB-C-D--E-"}, {"OK9", "OK9"}};
    for (const Case& c : cases) EXPECT_EQ(sharecheck::clean_computer_name(c.raw), c.cleaned) << c.raw;
    EXPECT_EQ(sharecheck::COMPUTER_NAME(), sharecheck::clean_computer_name(sharecheck::COMPUTERNAME()));
    EXPECT_FALSE(sharecheck::COMPUTERNAME().empty());
}

TEST(Arguments, UpToFourArePositionalTheFifthIsIgnored) {
    const Arguments a = sharecheck::arguments_from({"PC", "/srv", "", "1", "extra"});
    EXPECT_EQ(a.cComputer, "PC");
    EXPECT_EQ(a.cDir, "/srv");
    EXPECT_EQ(a.cShowOk, "") << "an empty argument stays empty";
    EXPECT_EQ(a.cShowList, "1");
    const Arguments none = sharecheck::arguments_from({});
    EXPECT_FALSE(none.cComputer || none.cDir || none.cShowOk || none.cShowList);
}

TEST_F(ShareCheck, FoldersMatchWhenTheirCanonicalFormsAreEqual) {
    fs::create_directory_symlink(shared_, root_ + "/link");
    struct Case {
        std::string share, folder;
        bool same;
    } cases[] = {
        {shared_, shared_, true},
        {shared_ + "/", shared_, true},
        {shared_, shared_ + "/", true},
        {shared_, root_ + "/link", true},
        {root_ + "/link/", shared_, true},
        {shared_, root_ + "/work/../shared/.", true},
        {"  " + shared_ + " ", shared_, true},
        {"", "", true},
        {"", "  ", true},
        {"", shared_, false},
        {shared_, "", false},
        {root_ + "/SHARED", shared_, false},
        {readonly_, shared_, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sharecheck::same_folder(c.share, c.folder), c.same) << c.share << " / " << c.folder;
}

TEST(ShareList, HeadRecordsAndFootLineForLine) {
    sharecheck::SHARE_INFO_502 a{"A_SHARE_OF_25_CHARACTERS_", "/srv/a/path/of/forty/characters/exactly/", 3, true, true};
    sharecheck::SHARE_INFO_502 b{"b", "/srv/b", 0, false, false};
    const std::string t = sharecheck::share_list_text("PC-01", "/srv/a", {a, b});
    const std::string expected =
        "L I S T A  S H A R E D  F O L D E R A  U  R A Č U N A R U\r\n"
        "Computername, NetName: PC-01\r\n"
        "Folder EXE aplikacije: /srv/a\r\n" +
        kRule + "\r\n" +
        "SHARE                | LOCAL PATH                     | USAGE    | DESCRIPTOR\r\n" + kRule + "\r\n" +
        "A_SHARE_OF_25_CHARAC | /srv/a/path/of/forty/character | 00000003 | Yes\r\n"
        "b                    | /srv/b                         | 00000000 | No \r\n" +
        kRule + "\r\nKontakt: administrator računarske mreže\r\n \r\n";
    EXPECT_EQ(t, expected);
    EXPECT_EQ(std::string(a.shi502_path).size(), 40u);
    // No shares: the six head lines straight before the foot.
    const std::string empty = sharecheck::share_list_text("PC", "/x", {});
    EXPECT_NE(empty.find(kRule + "\r\n" + kRule + "\r\nKontakt"), std::string::npos);
}

TEST_F(ShareCheck, ASharedFolderWithFullAccessIsSharedAndTheMarkerIsWritten) {
    config("[full]\n   path = " + shared_ + "/\n   read only = no\n[ro]\n   path = " + readonly_ + "\n");
    EXPECT_EQ(sharecheck::MAIN(args(shared_, "1")), "SHARED");
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].kind, dialogs::BoxKind::Info);
    EXPECT_EQ(b[0].title, "DIRECTORY IS SHARED");
    const std::vector<std::string> expected_box = {
        "FOLDER:", shared_, "u računaru " + sharecheck::COMPUTER_NAME(), "DELJEN JE (SHARED) U MREŽI",
        std::string(19, ' '), "PROGRAM MOŽE DA SE NASTAVI", " ", "THE PROGRAM CAN BE CONTINUED", " ",
        "Servisni program: ", os::running_program_file(), " "};
    EXPECT_EQ(b[0].lines, expected_box);
    const std::vector<std::string> expected_list = {
        "L I S T A  S H A R E D  F O L D E R A  U  R A Č U N A R U",
        "Computername, NetName: " + sharecheck::COMPUTER_NAME(),
        "Folder EXE aplikacije: " + shared_,
        kRule,
        "SHARE                | LOCAL PATH                     | USAGE    | DESCRIPTOR",
        kRule,
        text::pad_right("full", 20) + " | " + text::pad_right(text::left(shared_ + "/", 30), 30) + " | 00000000 | No ",
        text::pad_right("ro", 20) + " | " + text::pad_right(text::left(readonly_, 30), 30) + " | 00000000 | No ",
        kRule,
        "Kontakt: administrator računarske mreže",
        " "};
    EXPECT_EQ(list_lines(), expected_list);
    ASSERT_TRUE(marker());
    // dd.mm.yyyy-hh:mm:ss, no line end.
    const std::string stamp = testsupport::slurp(work_ + "/SHARED");
    ASSERT_EQ(stamp.size(), 19u) << stamp;
    EXPECT_EQ(stamp[2], '.');
    EXPECT_EQ(stamp[5], '.');
    EXPECT_EQ(stamp[10], '-');
    EXPECT_EQ(stamp[13], ':');
}

TEST_F(ShareCheck, ReadOnlyMissingOrRestrictedSharesLeaveTheFolderNotShared) {
    struct Case {
        const char* what;
        std::string shares;
    } cases[] = {
        {"read-only", "[ro]\n   path = " + shared_ + "\n"},
        {"another folder", "[other]\n   path = " + readonly_ + "\n   read only = no\n"},
        {"a user list", "[u]\n   path = " + shared_ + "\n   read only = no\n   valid users = joe\n"},
        {"none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config(c.shares);
        testsupport::spit(work_ + "/SHARED", "old");
        const std::size_t before = boxes().size();
        // Flags "0": box A all the same.
        EXPECT_EQ(sharecheck::MAIN(args(shared_)), "NOT SHARED");
        ASSERT_EQ(boxes().size(), before + 1);
        const dialogs::Box& a = boxes().back();
        EXPECT_EQ(a.kind, dialogs::BoxKind::Stop);
        EXPECT_EQ(a.title, "DIRECTORY NOT SHARED");
        ASSERT_EQ(a.lines.size(), 18u);
        EXPECT_EQ(a.lines[3], "NIJE DELJEN (SHARED) U MREŽI");
        EXPECT_EQ(a.lines[6], "DOK SE OVAJ FOLDER NE PODELI ");
        EXPECT_EQ(a.lines[14], " ");
        EXPECT_EQ(a.lines[15], "Servisni program: ");
        EXPECT_FALSE(marker());
    }
    // With no shares the list is its head and foot alone.
    EXPECT_EQ(list_lines().size(), 9u);
}

TEST_F(ShareCheck, UserSharesCountWithFullControlForEveryone) {
    config("");
    user_share("team", shared_, "S-1-1-0:F");
    user_share("look", readonly_, "S-1-1-0:R");
    EXPECT_EQ(sharecheck::MAIN(args(shared_)), "SHARED");
    EXPECT_TRUE(boxes().empty()) << "flags 0: no box when shared";
    const auto l = list_lines();
    ASSERT_EQ(l.size(), 11u);
    for (const char* name : {"team", "look"}) {
        const auto row = std::find_if(l.begin() + 6, l.begin() + 8,
                                      [&](const std::string& r) { return r.starts_with(text::pad_right(name, 20) + " | "); });
        ASSERT_NE(row, l.begin() + 8) << name;
        EXPECT_EQ(row->substr(row->size() - 3), "Yes") << "an access list";
    }
    EXPECT_EQ(sharecheck::MAIN(args(readonly_)), "NOT SHARED");
}

TEST_F(ShareCheck, AFolderThroughALinkOrWithATrailingSeparatorAndAnEmptyFolder) {
    fs::create_directory_symlink(shared_, root_ + "/link");
    config("[full]\n   path = " + root_ + "/link\n   read only = no\n[homes]\n   read only = no\n");
    EXPECT_EQ(sharecheck::MAIN(args(shared_ + "/")), "SHARED");
    EXPECT_EQ(sharecheck::MAIN(args(root_ + "/link/")), "SHARED");
    // An empty folder matches the share without a path.
    EXPECT_EQ(sharecheck::MAIN(args("")), "SHARED");
    EXPECT_EQ(sharecheck::MAIN(args(root_ + "/Shared")), "NOT SHARED") << "letter case counts";
}

TEST_F(ShareCheck, OnlyThisComputersSharesAreListed) {
    config("[full]\n   path = " + shared_ + "\n   read only = no\n");
    struct Case {
        std::string computer;
        int code;
    } cases[] = {{"OTHER-PC", 53}, {"pc; rm -rf /", 123}, {"a|b", 123}, {"$(id)", 123}, {"x(y)", 123},
                 {"..", 123}, {"../etc", 123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.computer);
        const std::size_t before = boxes().size();
        EXPECT_EQ(sharecheck::MAIN({c.computer, shared_, "1", "0"}), "NOT SHARED");
        ASSERT_EQ(boxes().size(), before + 2);
        const dialogs::Box& e = boxes()[before];
        EXPECT_EQ(e.title, "STOP:");
        ASSERT_EQ(e.lines.size(), 2u);
        EXPECT_EQ(e.lines[0], "Error: " + std::to_string(c.code));
        EXPECT_NE(e.lines[1].find("only this computer's shares can be listed"), std::string::npos);
        EXPECT_EQ(boxes()[before + 1].title, "DIRECTORY NOT SHARED");
        EXPECT_EQ(boxes()[before + 1].lines[2], "u računaru " + c.computer);
        const auto l = list_lines();
        ASSERT_EQ(l.size(), 9u) << "no records";
        EXPECT_EQ(l[1], "Computername, NetName: " + c.computer);
    }
    // The computer's own name in other letter case, or an empty name, is this computer.
    EXPECT_EQ(sharecheck::MAIN({text::lower(sharecheck::COMPUTER_NAME()), shared_, "0", "0"}), "SHARED");
    EXPECT_EQ(sharecheck::MAIN({"", shared_, "0", "0"}), "SHARED");
}

TEST_F(ShareCheck, AConfigurationThatIsMissingOrCannotBeRead) {
    // Missing: no shares, no error.
    EXPECT_EQ(sharecheck::MAIN(args(shared_)), "NOT SHARED");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "DIRECTORY NOT SHARED");
    // A folder in the configuration's place cannot be read: box E first.
    fs::create_directory(conf_);
    EXPECT_EQ(sharecheck::MAIN(args(shared_)), "NOT SHARED");
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[1].title, "STOP:");
    EXPECT_EQ(boxes()[1].lines[0], "Error: 5");
    EXPECT_EQ(boxes()[2].title, "DIRECTORY NOT SHARED");
}

TEST_F(ShareCheck, TheCheckOnItsOwnShowsShortBoxesAndLeavesTheMarker) {
    config("[full]\n   path = " + shared_ + "\n   read only = no\n");
    testsupport::spit(work_ + "/SHARED", "kept");
    // Defaults "0": nothing when shared.
    EXPECT_TRUE(sharecheck::__SHARED({sharecheck::COMPUTER_NAME(), shared_, std::nullopt, std::nullopt}));
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(sharecheck::__SHARED({sharecheck::COMPUTER_NAME(), shared_, "1", std::nullopt}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines, (std::vector<std::string>{"FOLDER:", shared_, "DELJEN JE U MREŽI"}));
    EXPECT_FALSE(sharecheck::__SHARED({sharecheck::COMPUTER_NAME(), readonly_, std::nullopt, std::nullopt}));
    ASSERT_EQ(boxes().size(), 2u);
    const dialogs::Box& c = boxes()[1];
    EXPECT_EQ(c.title, "DIRECTORY NOT SHARED");
    ASSERT_EQ(c.lines.size(), 14u);
    EXPECT_EQ(c.lines[2], "NIJE DELJEN U MREŽI");
    EXPECT_EQ(c.lines[13], " ");
    EXPECT_EQ(testsupport::slurp(work_ + "/SHARED"), "kept");
    EXPECT_EQ(list_lines()[2], "Folder EXE aplikacije: " + readonly_);
}

TEST_F(ShareCheck, WithoutArgumentsThisComputerAndTheProgramFolderThenTheList) {
    config("[prog]\n   path = " + program_dir_ + "\n   read only = no\n");
    EXPECT_EQ(sharecheck::MAIN({}), "SHARED");
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u) << "box B, then the list";
    EXPECT_EQ(b[0].title, "DIRECTORY IS SHARED");
    EXPECT_EQ(b[0].lines[1], os::program_folder());
    EXPECT_EQ(b[0].lines[2], "u računaru " + sharecheck::COMPUTER_NAME());
    EXPECT_EQ(b[1].kind, dialogs::BoxKind::TextView);
    EXPECT_EQ(b[1].title, "shared.txt");
    ASSERT_GE(b[1].lines.size(), 7u);
    EXPECT_EQ(b[1].lines[0].substr(0, 9), "L I S T A");
}

}  // namespace
