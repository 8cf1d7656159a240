/*
 * Settings values are round-tripped through INI files, and folder and temporary-name lookups are
 * compared with the folders the fixture prepares. The first test passes a file name to every call,
 * while the second leaves it out and so reaches the file in the program folder. Values are written
 * first and then read back, or the file's raw text is compared.
 */
#include <gtest/gtest.h>

#include "maker/tolmir.h"
#include "support/folders_fixture.h"

namespace {

class TolmirSettings : public testsupport::FoldersTest {};

TEST_F(TolmirSettings, TypeLettersReadAndWriteTheirOwnTypes) {
    const std::string file = tolmir::GDE_SAM() + "\\VENTORIX.INI";
    // Nothing is written yet, so each letter gives its own empty value: "" for C, 0 for N, false
    // for L.
    EXPECT_EQ(std::get<std::string>(tolmir::INI_READ("C", "RECEPTURA", "od_sifre_proizvoda", file)), "");
    EXPECT_EQ(std::get<double>(tolmir::INI_READ("N", "FAKTURA", "stampaj_opis_artikla", file)), 0);
    EXPECT_EQ(std::get<bool>(tolmir::INI_READ("L", "PARNOK.EXE", "ne_prikazuj_cene", file)), false);

    ASSERT_TRUE(tolmir::INI_WRITE("C", "RECEPTURA", "od_sifre_proizvoda", std::string("00100"), file));
    ASSERT_TRUE(tolmir::INI_WRITE("N", "FAKTURA", "stampaj_opis_artikla", 1.0, file));
    ASSERT_TRUE(tolmir::INI_WRITE("L", "PARNOK.EXE", "ne_prikazuj_cene", true, file));
    EXPECT_EQ(tolmir::INI_READ_C("RECEPTURA", "od_sifre_proizvoda", file), "00100");
    EXPECT_EQ(tolmir::INI_READ_N("FAKTURA", "stampaj_opis_artikla", file), 1);
    EXPECT_TRUE(tolmir::INI_READ_L("PARNOK.EXE", "ne_prikazuj_cene", file));
    // The file landed in the data folder despite the Windows separator.
    EXPECT_NE(testsupport::slurp(data_dir_ + "/VENTORIX.INI").find("[PARNOK.EXE]"), std::string::npos);
}

TEST_F(TolmirSettings, CallsWithoutAFileUseTheProgramFolderSettingsFile) {
    ASSERT_TRUE(tolmir::INI_WRITE("L", "FastReport", "FastReport", true));
    ASSERT_TRUE(tolmir::INI_WRITE("C", "FastReport", "stampa_txt_fajla", std::string("FR3")));
    EXPECT_TRUE(tolmir::INI_READ_L("FastReport", "FastReport"));
    EXPECT_EQ(tolmir::default_settings_file(), program_dir_ + "/VENTORIX.INI");
    // Exact bytes matter: both writes share one section header, keys keep write order, true
    // becomes .T. and lines end in CRLF.
    EXPECT_EQ(testsupport::slurp(program_dir_ + "/VENTORIX.INI"),
              "[FastReport]\r\nFastReport=.T.\r\nstampa_txt_fajla=FR3\r\n");
}

TEST_F(TolmirSettings, FoldersAndTemporaryNames) {
    EXPECT_EQ(tolmir::GDE_EXE(), program_dir_);
    EXPECT_EQ(tolmir::GDE_SAM(), data_dir_);
    const std::string t = tolmir::GDETMP();
    EXPECT_EQ(t.substr(0, temp_dir_.size()), temp_dir_);
    EXPECT_EQ(t.substr(t.size() - 4), ".TMP");
    // The same argument must still give a new name on each call.
    EXPECT_NE(tolmir::GDE_TMP("O"), tolmir::GDE_TMP("O"));
}

}  // namespace
