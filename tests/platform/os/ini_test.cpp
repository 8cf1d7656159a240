#include "platform/os/ini.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/files.h"
#include "support/folders_fixture.h"

namespace {

using testsupport::slurp;

class Ini : public testsupport::FoldersTest {};

TEST_F(Ini, WriteKeepsForeignLinesSectionsAndComments) {
    const std::string original =
        "; settings of the package\r\n"
        "[FAKTURA]\r\n"
        "stampaj_opis_artikla=1\r\n"
        "Other = keep me \r\n"
        "\r\n"
        "[Sibling]\r\n"
        "; a comment of another program\r\n"
        "x=\xC8" "a\x9A" "a\r\n";  // "Čaša" in Windows-1250
    const std::string path = write_data_file("VENTORIX.INI", original);

    ASSERT_TRUE(os::ini_write_number(path, "faktura", "STAMPAJ_OPIS_ARTIKLA", 0));
    EXPECT_EQ(slurp(path),
              "; settings of the package\r\n"
              "[FAKTURA]\r\n"
              "stampaj_opis_artikla=0\r\n"
              "Other = keep me \r\n"
              "\r\n"
              "[Sibling]\r\n"
              "; a comment of another program\r\n"
              "x=\xC8" "a\x9A" "a\r\n");

    ASSERT_TRUE(os::ini_write_text(path, "FAKTURA", "nov", "Đ"));
    ASSERT_TRUE(os::ini_write_logical(path, "NOVA", "k", true));
    EXPECT_EQ(slurp(path),
              "; settings of the package\r\n"
              "[FAKTURA]\r\n"
              "stampaj_opis_artikla=0\r\n"
              "Other = keep me \r\n"
              "nov=\xD0\r\n"
              "\r\n"
              "[Sibling]\r\n"
              "; a comment of another program\r\n"
              "x=\xC8" "a\x9A" "a\r\n"
              "\r\n"
              "[NOVA]\r\n"
              "k=.T.\r\n");

    EXPECT_EQ(os::ini_read_text(path, "sibling", "X"), "Čaša");
    EXPECT_EQ(os::ini_read_text(path, "FAKTURA", "other"), "keep me");
    EXPECT_TRUE(os::ini_read_logical(path, "nova", "K"));
}

TEST_F(Ini, MissingKeysSectionsAndFilesGiveTheEmptyValueOfTheType) {
    const std::string path = write_data_file("A.INI", "[S]\nn=12.5\nl=.T.\nc=text\n");
    EXPECT_DOUBLE_EQ(os::ini_read_number(path, "S", "n"), 12.5);
    EXPECT_EQ(os::ini_read_number(path, "S", "missing"), 0);
    EXPECT_EQ(os::ini_read_text(path, "T", "c"), "");
    EXPECT_FALSE(os::ini_read_logical(path, "S", "c"));
    EXPECT_EQ(os::ini_read_text(data_dir_ + "/NONE.INI", "S", "c"), "");
    // A file that does not exist yet is created by a write, with Windows line ends.
    const std::string fresh = data_dir_ + "/SEVRANT1.INI";
    ASSERT_TRUE(os::ini_write_number(fresh, "DBFUPDATE", "_dbfupdate_", 1));
    EXPECT_EQ(slurp(fresh), "[DBFUPDATE]\r\n_dbfupdate_=1\r\n");
}

TEST_F(Ini, LinuxLineEndsAndAMissingFinalLineEndAreKept) {
    const std::string path = write_data_file("B.INI", "[S]\na=1");
    ASSERT_TRUE(os::ini_write_text(path, "S", "b", "2"));
    EXPECT_EQ(slurp(path), "[S]\na=1\nb=2\n");
}

TEST_F(Ini, FileIsFoundWithoutRegardToCase) {
    write_data_file("ventorix.ini", "[LOGO]\nlogo_firme=.T.\n");
    const std::string asked = data_dir_ + "/VENTORIX.INI";
    EXPECT_TRUE(os::ini_read_logical(asked, "LOGO", "logo_firme"));
    ASSERT_TRUE(os::ini_write_logical(asked, "LOGO", "logo_firme", false));
    // The write went to the file that exists, not to a second file.
    EXPECT_FALSE(std::filesystem::exists(asked));
    EXPECT_EQ(slurp(data_dir_ + "/ventorix.ini"), "[LOGO]\nlogo_firme=.F.\n");
}

TEST_F(Ini, InterruptedWriteLeavesTheOldFileIntact) {
    const std::string before = "[S]\r\nkey=old\r\n";
    const std::string path = write_data_file("C.INI", before);
    os::testing::fail_writes_after(5);
    EXPECT_FALSE(os::ini_write_text(path, "S", "key", "new value"));
    os::testing::fail_writes_after(std::nullopt);
    EXPECT_EQ(slurp(path), before);
    // No side file is left behind.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data_dir_)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(os::ini_write_text(path, "S", "key", "new"));
    EXPECT_EQ(os::ini_read_text(path, "S", "key"), "new");
}

TEST_F(Ini, EntriesThatWouldChangeTheFilesLinesAreRefusedAndNothingIsWritten) {
    const std::string original = "[SERVER]\r\ndb_adresa=/data\r\n\r\n[OBJEKAT]\r\nSIFRA=01\r\n";
    const std::string path = write_data_file("VENTORIX.INI", original);
    struct Case {
        std::string section, key, value;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"OBJEKAT", "NAZIV", "x\r\n[SERVER]\r\ndb_adresa=/elsewhere"},
        // Other programs read a value only up to a NUL byte.
        {"OBJEKAT", "SIFRA", "01\0db_adresa=/elsewhere"s},
        {"OBJEKAT", "SIFRA\0x"s, "01"},
        {"OBJ\0EKAT"s, "SIFRA", "01"},
        {"OBJEKAT", "SIFRA", "01\ndb_adresa=/elsewhere"},
        {"OBJEKAT", "SIFRA", "01\r"},
        {"OBJEKAT", "NAZIV\r\n[SERVER]\r\ndb_adresa", "/elsewhere"},
        {"OBJEKAT", "db_adresa=/elsewhere\r\nx", "1"},
        {"OBJEKAT", "x=y", "1"},
        {"OBJEKAT", "[SERVER]", "1"},
        {"OBJEKAT", ";comment", "1"},
        {"OBJEKAT", "", "1"},
        {"SERVER]\r\ndb_adresa=/elsewhere\r\n[X", "k", "1"},
        {"SERVER]x", "k", "1"},
        {"A[B", "k", "1"},
        {"", "k", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
        std::string why;
        EXPECT_FALSE(os::ini_set(path, c.section, c.key, c.value, &why));
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_FALSE(os::ini_write_text(path, c.section, c.key, c.value));
        EXPECT_EQ(slurp(path), original);
        EXPECT_EQ(os::ini_read_text(path, "SERVER", "db_adresa"), "/data");
    }
    // A new file is not made for a refused entry either.
    const std::string fresh = data_dir_ + "/NEW.INI";
    EXPECT_FALSE(os::ini_write_text(fresh, "S", "k", "a\r\nb"));
    EXPECT_FALSE(std::filesystem::exists(fresh));

    // What only looks like structure inside a value stays a value.
    ASSERT_TRUE(os::ini_write_text(path, "OBJEKAT", "NAZIV", "a=b [c] ;d"));
    EXPECT_EQ(os::ini_read_text(path, "OBJEKAT", "NAZIV"), "a=b [c] ;d");
    EXPECT_EQ(os::ini_read_text(path, "SERVER", "db_adresa"), "/data");
}

TEST(IniText, NumberAndLogicalForms) {
    EXPECT_EQ(os::ini_number_text(1), "1");
    EXPECT_EQ(os::ini_number_text(-3), "-3");
    EXPECT_EQ(os::ini_number_text(117.25), "117.25");
    for (const char* t : {".T.", "t", "TRUE", "DA", "1", " .t. "}) EXPECT_TRUE(os::ini_logical_from_text(t)) << t;
    for (const char* t : {".F.", "", "0", "NE", "x"}) EXPECT_FALSE(os::ini_logical_from_text(t)) << t;
}

}  // namespace
