/*
 * Checks how numbers are read from text, which warehouse kinds belong to each object choice, and
 * in which file and section a setting lands. The first two tests call plain functions; the
 * settings tests need the fixture's folders, because the data and the program folder each hold a
 * VENTORIX.INI. Settings are written through their keys, then looked up in the raw files and read
 * back by typed readers.
 */
#include "docs/base/settings_keys.h"

#include <gtest/gtest.h>

#include "platform/os/files.h"
#include "support/folders_fixture.h"

namespace {

// Reading stops at the first character that cannot continue the number: "1.234.56" gives 1.234 and
// "1e5" gives 1. Leading blanks and tabs are skipped, but a plus sign, or a blank after the minus,
// gives 0.
TEST(TextNumber, TakesTheNumberAtTheStartOfTheText) {
    struct Case {
        const char* text;
        double number;
    };
    const Case cases[] = {
        {"117.35", 117.35}, {"  117.35", 117.35}, {"42abc", 42}, {"-2", -2}, {"1.234.56", 1.234},
        {"", 0},           {"abc", 0},           {"-", 0},      {".", 0},   {".5", 0.5},
        {"-.5", -0.5},     {"7.", 7},            {"+5", 0},     {"1e5", 1}, {"00042", 42},
        {"\t3", 3},        {"123456", 123456},   {"- 4", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(docs::text_number(c.text), c.number) << "'" << c.text << "'";
    }
}

TEST(MaterialWarehouseKinds, FollowsTheObjectChoiceTable) {
    const std::string all = "R0,P6,U1,M1,M2,M3,M4,M5,M6,M7,M8,P1,P2,P3,P4,P5";
    EXPECT_EQ(docs::material_warehouse_kinds(0), "M1,M2,M3,M4,M5,M6,M7");
    EXPECT_EQ(docs::material_warehouse_kinds(1), "P1,P2,P3,P4,P5");
    EXPECT_EQ(docs::material_warehouse_kinds(2), "R0,P6");
    EXPECT_EQ(docs::material_warehouse_kinds(3), "U1");
    // 1.5 lies between two choices and still gets the whole list, so the choice is not rounded.
    for (double other : {4.0, 5.0, -1.0, 1.5}) EXPECT_EQ(docs::material_warehouse_kinds(other), all) << other;
}

class SettingsKeysTest : public testsupport::FoldersTest {};

TEST_F(SettingsKeysTest, EachKeyGoesToItsOwnFileAndTheDefaultFileIsTheProgramFoldersOne) {
    ASSERT_TRUE(docs::write_setting(docs::keys::ne_prikazuj_cene, true));
    ASSERT_TRUE(docs::write_setting(docs::keys::logo_firme, true));
    ASSERT_TRUE(docs::write_setting(docs::keys::stampa_txt_fajla, std::string("FR3")));
    const std::string data = os::read_file(data_dir_ + "/VENTORIX.INI").value_or("");
    const std::string program = os::read_file(program_dir_ + "/VENTORIX.INI").value_or("");
    EXPECT_NE(data.find("[PARNOK.EXE]"), std::string::npos);
    EXPECT_EQ(data.find("LOGO"), std::string::npos);
    EXPECT_EQ(data.find("FastReport"), std::string::npos);
    // Only the key is matched here; the logical value is checked by reading it back.
    EXPECT_NE(program.find("[LOGO]\r\nlogo_firme="), std::string::npos);
    EXPECT_NE(program.find("[FastReport]\r\nstampa_txt_fajla=FR3"), std::string::npos);
    EXPECT_TRUE(docs::read_logical(docs::keys::logo_firme));
    EXPECT_EQ(docs::read_text(docs::keys::stampa_txt_fajla), "FR3");
}

TEST_F(SettingsKeysTest, MissingKeysReadAsTheEmptyValueOfTheirType) {
    EXPECT_EQ(docs::read_text(docs::keys::devizni_kurs), "");
    EXPECT_EQ(docs::read_number(docs::keys::tip_trebovanja), 0);
    EXPECT_EQ(docs::read_number(docs::keys::lista_objekata_materijala), 0);
    EXPECT_FALSE(docs::read_logical(docs::keys::logo_agencije));
}

}  // namespace
