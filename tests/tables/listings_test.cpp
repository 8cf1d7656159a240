// The warehouse-code prompt against the objects register, the production
// database's file list, the file and content listings, the check that every
// file exists, and the text listing's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "service_fixture.h"
#include "session/session.h"
#include "tables/database.h"
#include "tables/file_list.h"
#include "tables/listings.h"
#include "tables/text_listing.h"
#include "tables/warehouse_prompt.h"

namespace {

namespace fs = std::filesystem;
using tables::WarehouseCheck;

class Prompt : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        session::Session& s = session::session();
        s.object.MAG = "**";
        s.object.MAG_NAZ = "Stari naziv";
        s.object.OBJEKATIME = "** Stari naziv";
    }
};

TEST_F(Prompt, TheEntryIsCheckedAgainstTheRegister) {
    write_register({{"01", "Magacin gotovih proizvoda", "P1"}, {"05", "Magacin materijala", "M1"}, {"1a", "Greška", "P1"}});
    const struct {
        const char* entry;
        WarehouseCheck want;
    } cases[] = {
        {"01", WarehouseCheck::Accepted},  {"05", WarehouseCheck::NotFinishedGoods},
        {"07", WarehouseCheck::NotFound},  {"1", WarehouseCheck::NotFound},  // "01" only as stored
        {"**", WarehouseCheck::NotFound},  {"ab", WarehouseCheck::NotFound},
        {"1a", WarehouseCheck::Accepted},  // the console's operations refuse it
    };
    for (const auto& c : cases) EXPECT_EQ(tables::check_warehouse_code(c.entry).result, c.want) << c.entry;
    const auto ok = tables::check_warehouse_code("01");
    EXPECT_EQ(ok.code, "01");
    EXPECT_EQ(ok.name, "Magacin gotovih proizvoda");
    fs::remove(data("SP_OB.DBF"));
    EXPECT_EQ(tables::check_warehouse_code("01").result, WarehouseCheck::NoRegister);
}

TEST_F(Prompt, TheProposalIsTheCodesNumericValueInTwoDigits) {
    for (const auto& [mag, want] : std::vector<std::pair<std::string, std::string>>{
             {"01", "01"}, {"1", "01"}, {"**", "00"}, {"", "00"}, {"7x", "07"}, {"123", "00"}})
        EXPECT_EQ(tables::warehouse_proposal(mag), want) << mag;
}

TEST_F(Prompt, ARefusedEntryLeavesTheSessionAndABlankOneOnlyWritesTheProposal) {
    write_register({{"01", "Magacin gotovih proizvoda", "P1"}, {"05", "Magacin materijala", "M1"}});
    const struct {
        const char* entry;
        const char* box;
    } cases[] = {
        {"**", "STOP|U REGISTRU OBJEKATA FIRME NE POSTOJI OBJEKAT  **"},
        {"1", "STOP|U REGISTRU OBJEKATA FIRME NE POSTOJI OBJEKAT  1"},
        {"ab", "STOP|U REGISTRU OBJEKATA FIRME NE POSTOJI OBJEKAT  ab"},
        {"07", "STOP|U REGISTRU OBJEKATA FIRME NE POSTOJI OBJEKAT  07"},
        {"05", "STOP|OBJEKAT  05  NIJE MAGACIN GOTOVIH PROIZVODA"},
    };
    for (const auto& c : cases) {
        ui_->answer_text(c.entry);
        tables::SIFRA_MAGACINA_GOTOVIH_PROIZVODA();
        EXPECT_EQ(boxes().back(), c.box);
        const auto& s = session::session();
        EXPECT_FALSE(s.UNBLOCKING) << c.entry;
        EXPECT_EQ(s.object.MAG, "**") << c.entry;
        EXPECT_EQ(s.object.OBJEKATIME, "** Stari naziv") << c.entry;
    }
    ui_->answer_text("");
    tables::SIFRA_MAGACINA_GOTOVIH_PROIZVODA();
    EXPECT_EQ(session::session().object.MAG, "00");
    EXPECT_FALSE(session::session().UNBLOCKING);
    ui_->expect_done();
}

TEST_F(Prompt, WithoutTheRegisterTheEntryIsTakenAsATwoDigitCode) {
    const auto& s = session::session();
    for (const auto& [entry, mag] : std::vector<std::pair<std::string, std::string>>{{"1", "01"}, {"7x", "07"}, {"ab", "00"}}) {
        ui_->answer_text(entry);
        tables::SIFRA_MAGACINA_GOTOVIH_PROIZVODA();
        EXPECT_TRUE(s.UNBLOCKING) << entry;
        EXPECT_EQ(s.object.MAG, mag);
        EXPECT_EQ(s.object.MAG_NAZ, "Stari naziv");
        EXPECT_EQ(s.object.OBJEKATIME, mag + " Stari naziv");
    }
    ui_->expect_done();
    for (const auto& b : ui_->boxes()) EXPECT_EQ(b.kind, dialogs::BoxKind::Prompt) << b.title;
}

TEST_F(Prompt, AnAcceptedCodeBecomesTheSessionsWarehouse) {
    write_register({{"01", "Magacin gotovih proizvoda", "P1"}});
    ui_->answer_text("01");
    tables::SIFRA_MAGACINA_GOTOVIH_PROIZVODA();
    const auto& s = session::session();
    EXPECT_TRUE(s.UNBLOCKING);
    EXPECT_EQ(s.object.MAG, "01");
    EXPECT_EQ(s.object.MAG_NAZ, "Magacin gotovih proizvoda");
    EXPECT_EQ(s.object.OBJEKATIME, "01 Magacin gotovih proizvoda");
}

TEST_F(Prompt, AFinishedGoodsCodeOfTheRegisterThatIsNotTwoDigitsIsTakenAndItsFilesRefused) {
    write_register({{"1a", "Stari magacin", "P1"}});
    ui_->answer_text("1a");
    tables::SIFRA_MAGACINA_GOTOVIH_PROIZVODA();
    const auto& s = session::session();
    EXPECT_TRUE(s.UNBLOCKING);
    EXPECT_EQ(s.object.OBJEKATIME, "1a Stari magacin");
    for (const auto& b : ui_->boxes()) EXPECT_EQ(b.kind, dialogs::BoxKind::Prompt) << b.title;
    EXPECT_FALSE(tables::DATABASE_PROIZVODNJA_IFFILE(true));
    EXPECT_EQ(boxes().back(), "STOP|ŠIFRA MAGACINA NIJE ISPRAVNA: 1a|Šifra magacina gotovih proizvoda ima dve cifre.");
}

using Listings = svctest::ServiceTest;

TEST_F(Listings, TheFileListHoldsSixtyTwoFilesInItsOrder) {
    const auto files = tables::DATABASE_FILES("01");
    const auto content = tables::DATABASE_CONTENT("01");
    ASSERT_EQ(files.size(), 62u);
    ASSERT_EQ(content.size(), 62u);
    EXPECT_EQ(files[6], "FS_01.DBF");
    EXPECT_EQ(files[32], "XT_01_T.DBF");
    EXPECT_EQ(content[6], "FS_01.DBF      - IZDATNICE BROJEVI");
    EXPECT_EQ(content[48], "WT_01.DBF        IZVEŠTAJI O DNEVNOM PAZARU STAVKE PRO");
    EXPECT_EQ(content[28], "XX_01.NTX      - INDEX PO BROJU  BRJ0_");
    EXPECT_EQ(content[58], "CC_01.NTX      - INDEX PO JEDINSTVENOM GUID: UUID_");
    EXPECT_EQ(tables::DATABASE_FILES("07")[0], files[0]);
    EXPECT_EQ(tables::DATABASE_CONTENT("07")[1], content[1]);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(content[i].rfind(files[i], 0), 0u) << i;
        // Every description starts in column 18, after "- " (two blanks in entry 49).
        EXPECT_EQ(content[i].substr(15, 2), i == 48 ? "  " : "- ") << content[i];
        EXPECT_NE(content[i][17], ' ') << content[i];
    }
}

TEST_F(Listings, TheFileListNamesWhatTheFamiliesCreate) {
    tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
    std::set<std::string> created;
    for (const auto& e : fs::directory_iterator(data_dir_)) created.insert(e.path().filename().string());
    std::set<std::string> listed;
    for (const auto& f : tables::DATABASE_FILES("01")) listed.insert(f);
    EXPECT_EQ(created, listed);
}

TEST_F(Listings, TheFileListingShowsSizesDatesAndTotals) {
    write_data_file("FS_01.DBF", std::string(999, 'x'));
    write_data_file("FT_01.DBF", std::string(1999999, 'x'));
    write_data_file("CS_01.DBF", "");
    const auto lines = tables::files_listing("01", "01 Magacin", "/data", "27.12.2026");
    ASSERT_EQ(lines.size(), 6u + 62u + 4u);
    EXPECT_EQ(lines[0], "P R O D U C T I O N  -  D A T A B A S E  -  F I L E S");
    EXPECT_EQ(lines[3], "za objekat: 01 Magacin");
    EXPECT_EQ(lines[6], "1    0T_POR.DBF      --- NO FILE ---   27.12.2026");
    const std::string today = tables::today_text();
    EXPECT_EQ(lines[6 + 6], "7    FS_01.DBF              0.001 MB   " + today);
    EXPECT_EQ(lines[6 + 9], "10   FT_01.DBF              1.999 MB   " + today);
    EXPECT_EQ(lines[6 + 50], "51   CS_01.DBF              0.001 MB   " + today);
    EXPECT_EQ(lines[69], "Svega KB =         2001");
    EXPECT_EQ(lines[70], "Svega MB =        2.001");
    EXPECT_EQ(lines[71], "END");
    const auto none = tables::files_listing("02", "02", "/data", "27.12.2026");
    EXPECT_EQ(none[69], "Svega KB =            0");
    EXPECT_EQ(none[70], "Svega MB =        0.000");
}

TEST_F(Listings, TheContentListingCountsTheKindsOfFile) {
    const auto lines = tables::content_listing("03", "03 Magacin", "27.12.2026");
    ASSERT_EQ(lines.size(), 38u + 62u + 6u);
    EXPECT_EQ(lines[9], "Ako 03 nije magacin gotovih proizvoda operacije su blokirane");
    EXPECT_EQ(lines[12], "Baza podataka formira se za zadati magacin gotovih proizvoda 03");
    EXPECT_EQ(lines[38], "1    0T_POR.DBF     - LISTA ZA PORUČENO     TAK-ZIN");
    EXPECT_EQ(lines[38 + 61], "62   CO_03.NTX      - INDEX PO JEDINSTVENOM GUID: LINK_");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{"Svega     = 62", "Svega DBF = 27", "Svega DBT = 6", "Svega NTX = 29", "END"}));
}

TEST_F(Listings, TheCheckCountsAndListsTheMissingFiles) {
    tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
    EXPECT_TRUE(tables::DATABASE_PROIZVODNJA_IFFILE()) << "right after the console's own create";
    // The file listing sees every file the check sees.
    const auto listed = tables::files_listing("01", "01", "/data", "27.12.2026");
    for (std::size_t i = 6; i < 6 + 62; ++i) EXPECT_EQ(listed[i].find("NO FILE"), std::string::npos) << listed[i];
    EXPECT_TRUE(ui_->boxes().empty());
    EXPECT_TRUE(tables::DATABASE_PROIZVODNJA_IFFILE(true));
    EXPECT_EQ(boxes().back(), "OK|FAJLOVI BAZE PODATAKA ZA OBJEKAT 01 POSTOJE");
    for (const char* f : {"FS_01.DBF", "KT_01_B.NTX", "XO_01.DBT", "CT_01_L.NTX", "0T_POR.DBF"}) fs::remove(data(f));
    EXPECT_EQ(tables::missing_files("01"),
              (std::vector<std::string>{"0T_POR.DBF", "FS_01.DBF", "KT_01_B.NTX", "XO_01.DBT", "CT_01_L.NTX"}));
    ui_->window("").close();
    EXPECT_FALSE(tables::DATABASE_PROIZVODNJA_IFFILE(true, true));
    ui_->expect_done();
    EXPECT_EQ(boxes().back(), "STOP|FAJLOVI BAZE PODATAKA ZA OBJEKAT 01|NEDOSTAJE FAJLOVA 5");
    const auto list = tables::missing_listing(tables::missing_files("01"), "01 M");
    EXPECT_EQ(list[7], "1    0T_POR.DBF");
    EXPECT_EQ(list[11], "5    CT_01_L.NTX");
    EXPECT_EQ(std::vector<std::string>(list.end() - 3, list.end()), (std::vector<std::string>{" ", "END", " "}));
}

TEST_F(Listings, TheDeclarationsMemoFileIsMissedAsTheListingShowsItAndTheUpdateMakesIt) {
    tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
    fs::remove(data("YS_01_O.DBT"));
    EXPECT_EQ(tables::missing_files("01"), std::vector<std::string>{"YS_01_O.DBT"});
    EXPECT_EQ(tables::files_listing("01", "01", "/data", "27.12.2026")[6 + 40], "41   YS_01_O.DBT     --- NO FILE ---   27.12.2026");
    tables::DATABAZE_PROIZVODNJA_UPDATE(std::nullopt, false, false);
    EXPECT_TRUE(tables::missing_files("01").empty());
}

TEST_F(Listings, ATextListingBeginsWithALineBreakAndIsWrittenInWindows1250) {
    tables::TextListing l(6);
    l.line("NEDOSTAJUĆI FAJLOVI:");
    l.line("a\r\nb");
    const std::string path = l.close();
    EXPECT_EQ(testsupport::slurp(path), "\r\n      NEDOSTAJU\xC6I FAJLOVI:\r\n      a\r\nb");
}

}  // namespace
