#include "platform/os/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <vector>

#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "support/folders_fixture.h"
#include "support/other_process.h"

namespace {

class Files : public testsupport::FoldersTest {};

constexpr const char* kClaimMarker = ".in-use";

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Files, LookupFallsBackToACaseInsensitiveMatchInTheSameFolder) {
    write_data_file("cs_01.dbf", "x");
    EXPECT_EQ(os::find_file(data_dir_ + "/CS_01.DBF"), data_dir_ + "/cs_01.dbf");
    EXPECT_EQ(os::find_file(data_dir_ + "/cs_01.dbf"), data_dir_ + "/cs_01.dbf");
    // Windows separators are accepted.
    EXPECT_EQ(os::find_file(data_dir_ + "\\CS_01.DBF"), data_dir_ + "/cs_01.dbf");
    EXPECT_FALSE(os::find_file(data_dir_ + "/CS_02.DBF"));
    // Only the last component is matched loosely.
    EXPECT_FALSE(os::find_file(root_ + "/DATA/cs_01.dbf"));
    EXPECT_EQ(os::resolve_path(data_dir_ + "/NEW.DBF"), data_dir_ + "/NEW.DBF");
}

TEST_F(Files, FoldersComeFromTheEnvironmentWithoutTrailingSeparator) {
    EXPECT_EQ(os::program_folder(), program_dir_);
    EXPECT_EQ(os::data_folder(), data_dir_);
    EXPECT_EQ(os::temp_folder(), temp_dir_);
    EXPECT_EQ(os::join(os::data_folder(), "X.INI"), data_dir_ + "/X.INI");
}

TEST_F(Files, TemporaryFolderIsEmptiedAndNamesAreNew) {
    const std::string a = os::temp_file_name("O", ".TMP");
    const std::string b = os::temp_file_name("O", ".TMP");
    EXPECT_NE(a, b);
    EXPECT_EQ(std::filesystem::path(a).parent_path(), temp_dir_);
    EXPECT_EQ(std::filesystem::path(a).extension(), ".TMP");
    testsupport::spit(a, "1");
    std::filesystem::create_directories(temp_dir_ + "/sub");
    testsupport::spit(temp_dir_ + "/sub/f", "2");
    os::empty_temp_folder();
    EXPECT_TRUE(std::filesystem::exists(temp_dir_));
    EXPECT_EQ(names_in(temp_dir_), std::vector<std::string>{kClaimMarker}) << "only the claims' marker stays";
}

TEST_F(Files, AnotherRunningProgramKeepsItsTemporaryFilesUntilItEnds) {
    testsupport::spit(temp_dir_ + "/KILLED.DBF", "left by a killed run");
    // Another run of the program by the same user: its start clears what the
    // killed run left, then it works in the folder.
    auto other = std::make_unique<testsupport::OtherProcess>([this] {
        os::claim_temp_folder();
        if (std::filesystem::exists(temp_dir_ + "/KILLED.DBF")) return false;
        testsupport::spit(temp_dir_ + "/RADNA.DBF", "the other run's work table");
        return true;
    });
    ASSERT_TRUE(other->holding()) << "the start empties the folder";
    // This run's start and exit leave the other's work table alone...
    os::claim_temp_folder();
    EXPECT_TRUE(std::filesystem::exists(temp_dir_ + "/RADNA.DBF"));
    os::empty_temp_folder();
    EXPECT_TRUE(std::filesystem::exists(temp_dir_ + "/RADNA.DBF"));
    // ...until it has ended.
    other.reset();
    os::empty_temp_folder();
    EXPECT_EQ(names_in(temp_dir_), std::vector<std::string>{kClaimMarker});
}

TEST(BareNames, OnlyBareNamesPassTheNameCheck) {
    for (const char* good : {"CS_01.DBF", "sp_ob.dbf", "Čaša i šolja.DBF", "NAME WITH SPACES", "A", ".hidden", "a..b"})
        EXPECT_FALSE(os::bare_name_fault(good)) << good;
    for (const char* bad : {"..\\..\\etc\\passwd", "../../etc/passwd", "sub\\T.DBF", "sub/T.DBF", "/etc/x", "C:T.DBF",
                            "..", ".", " .. ", "", "   ", "T\n.DBF", "T\r.DBF", "T\t"}) {
        const auto fault = os::bare_name_fault(bad);
        ASSERT_TRUE(fault) << bad;
        EXPECT_FALSE(fault->empty());
    }
}

TEST_F(Files, SmallFilesAreReadUpToTheirLimitAndRefusedBeyondIt) {
    const std::string path = data_dir_ + "/ANSWER.TXT";
    struct Case {
        std::size_t size;
        bool read;
    };
    for (const Case& c : {Case{0, true}, Case{63, true}, Case{64, true}, Case{65, false}, Case{100000, false}}) {
        SCOPED_TRACE(c.size);
        testsupport::spit(path, std::string(c.size, 'a'));
        const auto got = os::read_small_file(path, 64);
        ASSERT_EQ(got.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(*got, std::string(c.size, 'a'));
        }
    }
    EXPECT_FALSE(os::read_small_file(data_dir_ + "/NONE.TXT", 64));
    // Found without regard to case, as other files of the program folder.
    testsupport::spit(path, "12");
    EXPECT_EQ(os::read_small_file(data_dir_ + "/answer.txt", 64), "12");

    for (const std::string& s :
         {std::string("abc\x01"), std::string("a\0b", 3), std::string("\t"), std::string("x\x7F"), std::string("a\r\n")})
        EXPECT_TRUE(os::has_control_char(s)) << s.size();
    for (const std::string& s : {std::string(), std::string("ŠEĆER 03 [x]"), std::string("\x80\xFF")})
        EXPECT_FALSE(os::has_control_char(s)) << s;
}

// The user name decides the temporary folder's name when no folder is set.
class UserTempFolder : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        if (const char* u = std::getenv("USER")) user_ = u;
        ::unsetenv(os::kTempDirVar);
        ::setenv("TMPDIR", root_.c_str(), 1);
    }
    void TearDown() override {
        if (user_) ::setenv("USER", user_->c_str(), 1); else ::unsetenv("USER");
        ::unsetenv("TMPDIR");
        FoldersTest::TearDown();
    }
    void as_user(const std::string& name) {
        ::setenv("USER", name.c_str(), 1);
        os::reset_folders();
    }
    std::optional<std::string> user_;
};

TEST_F(UserTempFolder, ALongUserNameGetsAFolderOfItsOwn) {
    const std::string long_a = std::string(300, 'a') + "Ž";
    const std::string long_b = std::string(300, 'a') + "Š";
    as_user(long_a);
    ASSERT_FALSE(os::temp_folder_fault());
    const std::string a = os::temp_folder();
    const std::string name = std::filesystem::path(a).filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.rfind("morvel-aaaa", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(a));
    as_user(long_b);
    ASSERT_FALSE(os::temp_folder_fault());
    EXPECT_NE(os::temp_folder(), a);
    // Short names stay as they are; cut names are whole characters.
    as_user("Marko Ćirić");
    EXPECT_EQ(os::temp_folder(), root_ + "/morvel-Marko Ćirić");
    // 182 ASCII letters, then two-byte letters: the cut would fall inside one.
    const std::string cut = os::safe_file_component(std::string(182, 'x') + "ĆĆĆĆĆĆĆĆĆĆĆĆ");
    EXPECT_LE(cut.size(), os::kMaxSafeComponent);
    EXPECT_EQ(cut.substr(0, cut.find('~')), std::string(182, 'x'));
    EXPECT_EQ(os::safe_file_component(std::string(182, 'x') + "ĆĆĆĆĆĆĆĆĆĆĆĆ"), cut);
}

TEST_F(UserTempFolder, AFolderThatCannotBeMadeIsReported) {
    // A file where the parent folder should be.
    const std::string blocker = root_ + "/blocker";
    testsupport::spit(blocker, "x");
    ::setenv("TMPDIR", blocker.c_str(), 1);
    as_user("ana");
    const auto fault = os::temp_folder_fault();
    ASSERT_TRUE(fault);
    EXPECT_FALSE(fault->empty());
    EXPECT_EQ(testsupport::slurp(blocker), "x");
}

TEST_F(Files, MarkerFilesAreFoundByPresenceInTheProgramFolder) {
    EXPECT_FALSE(os::marker_exists("ADS"));
    write_program_file("ads", "");
    EXPECT_TRUE(os::marker_exists("ADS"));
    write_data_file("pro", "");
    EXPECT_FALSE(os::marker_exists("pro"));  // the data folder does not count
}

TEST(System, NamesAndIdentities) {
    EXPECT_FALSE(os::user_name().empty());
    EXPECT_EQ(os::user_name(), std::string(os::user_name()));
    EXPECT_FALSE(os::computer_name().empty());
    const std::string u = os::new_uuid();
    ASSERT_EQ(u.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(u[i], '-');
    EXPECT_EQ(u[14], '4');
    EXPECT_NE(u, os::new_uuid());
    EXPECT_EQ(os::safe_file_component("../a/b\\c"), ".._a_b_c");
    EXPECT_EQ(os::safe_file_component(".."), "_");
    EXPECT_EQ(os::safe_file_component(" "), "_");
    EXPECT_EQ(os::safe_file_component("Marko Ćirić"), "Marko Ćirić");
}

}  // namespace
