// The firm-objects check, the working object and the table names of a kind.
#include <gtest/gtest.h>

#include <cstdio>

#include "database/document_names.h"
#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "session/session.h"
#include "startup/document_kinds.h"
#include "startup/firm_objects_check.h"
#include "startup/working_object.h"
#include "startup_fixture.h"

namespace {

using starttest::ObjectRow;
using starttest::StartupTest;

using Checks = StartupTest;

// Written the way boxes() joins a box: title first, then each line after a "|". So "| |" is a line
// holding one blank, and the closing "|" is an empty last line.
const char* const kRegisterMissing =
    "NEMA PROIZVODNIH OBJEKATA|FIRMA NEMA PROIZVODNE OBJEKTE:| |- MAGACIN REPRO MATERIJALA|- PROIZVODNI POGON|"
    "- MAGACIN GOTOVIH PROIZVODA| |Iz REGISTRA OBJEKATA ove firme|otvoriti-formirati ove objekte|"
    "i ponoviti start ovog programa|";

// The three kinds share this frame and differ only in title and message. The final "|" again
// stands for an empty last line.
std::string kind_box(const std::string& title, const std::string& message) {
    return title + "|S T O P|" + message + "|FORMIRAJ GA IZ REGISTRA OBJEKATA I RESTARTUJ PROGRAM|";
}

// No register is written here, unlike in the other tests, so the check meets a data folder without
// SP_OB.DBF.
TEST_F(Checks, MissingRegisterEndsTheStart) {
    EXPECT_FALSE(startup::_1_GLAVNA_KONTROLA());
    EXPECT_EQ(boxes(), std::vector<std::string>{kRegisterMissing});
}

TEST_F(Checks, OnlyTheFirstMissingKindIsReportedInTheOrderM1PjP1) {
    const std::string m1 = kind_box("MAGACIN REPROMATERIJALA I SIROVINA M1",
                                    "NIJE NAĐEN MAGACIN REPROMATERIJALA (TIP OBJEKTA M1)");
    const std::string pj = kind_box("PROIZVODNI POGON PJ", "NIJE NAĐEN PROIZVODNI POGON (TIP OBJEKTA PJ)");
    const std::string p1 = kind_box("MAGACIN GOTOVIH PROIZVODA P1",
                                    "NIJE NAĐEN MAGACIN GOTOVIH PROIZVODA (TIP OBJEKTA P1)");
    // Each case expects the box of the first kind missing in the order M1, PJ, P1. The third has
    // only an M2 material warehouse and still expects the M1 box, so M2 does not stand in for M1.
    // The last lacks both M1 and P1 and expects M1 alone.
    const struct {
        std::vector<ObjectRow> rows;
        std::string box;
    } cases[] = {
        {{}, m1},
        {{{"01", "GOTOVI", "P1"}, {"11", "REPRO", "M1"}}, pj},
        {{{"01", "GOTOVI", "P1"}, {"12", "AMBALAŽA", "M2"}, {"21", "POGON", "PJ"}}, m1},
        {{{"11", "REPRO", "M1"}, {"21", "POGON", "PJ"}}, p1},
        {{{"21", "POGON", "PJ"}}, m1},
    };
    for (const auto& c : cases) {
        // Drops the boxes of the previous case; the comparison below is with a list of exactly one
        // box.
        fresh_ui();
        write_objects(c.rows);
        EXPECT_FALSE(startup::_1_GLAVNA_KONTROLA());
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
    }
}

TEST_F(Checks, ProductVariantSwitchGetsItsDefaultOnlyWhenEmpty) {
    write_objects(starttest::standard_firm());
    const std::string ini = data_dir_ + "/ventorix.ini";
    for (const auto& [stored, expected] : std::vector<std::pair<std::string, std::string>>{
             {"", "NE"}, {" ", "NE"}, {"DA", "DA"}}) {
        // An empty stored value writes the section without the key, so the first pass covers a
        // missing key, the second a key holding a blank, and the third a real value that must
        // survive.
        testsupport::spit(ini, stored.empty() ? std::string("[RECEPTURA]\r\n") : "[RECEPTURA]\r\nON_varijanta_proizvoda=" + stored + "\r\n");
        EXPECT_TRUE(startup::_1_GLAVNA_KONTROLA());
        EXPECT_EQ(session::session().ON_varijanta_proizvoda, expected);
        // Reads the file again instead of trusting the session: the default has to be written
        // back, not just held in memory.
        EXPECT_EQ(tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", session::session().inif), expected);
    }
    // The session joins the path with a backslash, while the test wrote the file with a slash.
    EXPECT_EQ(session::session().inif, data_dir_ + "\\ventorix.ini");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Checks, ActivationFillsTheWorkingObjectOrLeavesThePlaceholders) {
    write_objects(starttest::standard_firm());
    auto& s = session::session();
    // The standard firm has a single P1 object, so 01 becomes the working object without a
    // scripted answer.
    startup::_2_START_OBJEKTA();
    EXPECT_TRUE(s.object.XRADI);
    EXPECT_EQ(s.object.MAG, "01");
    EXPECT_EQ(s.object.MAG_NAZ, "MAGACIN GOTOVIH PROIZVODA");
    EXPECT_EQ(s.object.OTIP, "P1");

    // Two finished-goods warehouses and nothing remembered: the user chooses.
    std::remove(ventorixo::active_object_file().c_str());
    write_objects({{"01", "GOTOVI A", "P1"}, {"02", "GOTOVI B", "P1"}, {"11", "REPRO", "M1"}});
    // Answer 0 declines the choice and leaves the placeholders checked below; answer 2 further
    // down picks the second finished-goods row, 02. The objects are thus counted from 1.
    ui_->answer_choice(0);
    startup::_2_START_OBJEKTA();
    EXPECT_FALSE(s.object.XRADI);
    EXPECT_EQ(s.object.MAG, "**");
    EXPECT_EQ(s.object.MAG_NAZ, "*");
    EXPECT_EQ(s.object.OBJEKATIME, "*******");
    ui_->answer_choice(2);
    startup::_2_START_OBJEKTA();
    EXPECT_TRUE(s.object.XRADI);
    EXPECT_EQ(s.object.MAG, "02");
    // The choice is remembered: the next activation asks nothing.
    startup::_2_START_OBJEKTA();
    EXPECT_EQ(s.object.MAG, "02");
    // Both scripted answers must be used up by now, and the third activation had none to draw on.
    ui_->expect_done();
}

// A name is the kind's letter, a letter for the table, "_" and the object code. For FAKTURA and
// object 07 that gives FS_07.DBF for the list, FT_07.DBF for the items, FO_07.DBF for the memo and
// FC_07.DBF for the additional table.
TEST_F(Checks, EveryKindGetsItsLetterAndTwelveNames) {
    const std::pair<const char*, char> kinds[] = {
        {"KALKULACIJA", 'K'},         {"NIVELACIJA", 'N'},         {"FAKTURA", 'F'},
        {"FAKTURA USLUGA", 'U'},      {"INTERNI RACUN", 'R'},      {"KNJIGA PAZARA", 'H'},
        {"NARUDZBENICA KUPCA", 'C'},  {"PROIZVODNI NALOG", 'X'},   {"PROIZVODNO TREBOVANJE", 'T'},
        {"PROIZVODNA RECEPTURA", 'Y'}, {"PRODAJA ARTIKALA", 'W'},
    };
    auto& s = session::session();
    for (const auto& [kind, letter] : kinds) {
        ASSERT_TRUE(startup::DOKUMENT_NAZIVI(kind, "07")) << kind;
        const std::string l(1, letter);
        // The order must match want below, entry by entry. List and item indexes carry a suffix
        // (_B, _D, _L), whereas the memo and additional tables have one index named like the table
        // itself.
        const std::vector<std::string> got = {s.docs.Spi_dok,  s.docs.Spi_dokB,  s.docs.Spi_dokD,    s.docs.Sta_dok,
                                              s.docs.Sta_dokB, s.docs.Sta_dokL,  s.docs.Sta_memo,    s.docs.Sta_memoL,
                                              s.docs.Sta_memoDBT, s.docs.Spi_dod, s.docs.Spi_dodU,   s.docs.Spi_dodDBT};
        const std::vector<std::string> want = {l + "S_07.DBF", l + "S_07_B.NTX", l + "S_07_D.NTX", l + "T_07.DBF",
                                               l + "T_07_B.NTX", l + "T_07_L.NTX", l + "O_07.DBF", l + "O_07.NTX",
                                               l + "O_07.DBT",   l + "C_07.DBF",   l + "C_07.NTX", l + "C_07.DBT"};
        EXPECT_EQ(got, want) << kind;
    }
    ASSERT_TRUE(startup::DOKUMENT_NAZIVI("NARUDZBENICA KUPCA", "01"));
    // Spelled out in full as a check on the pattern above: the order's own letter is C, so its
    // additional table starts with CC.
    EXPECT_EQ(s.docs.Spi_dok, "CS_01.DBF");
    EXPECT_EQ(s.docs.Spi_dodDBT, "CC_01.DBT");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Checks, AnUnknownKindIsAProgrammerErrorWithEveryNameEmpty) {
    auto& s = session::session();
    // The match is exact: lower case, a trailing blank or only the last word of PROIZVODNA
    // RECEPTURA is not accepted.
    for (const char* kind : {"narudzbenica kupca", "NARUDZBENICA KUPCA ", "RECEPTURA", ""}) {
        // Fills all twelve names first, so finding them empty afterwards shows that the failing
        // call cleared them and did not merely leave them unset.
        ASSERT_TRUE(startup::DOKUMENT_NAZIVI("NARUDZBENICA KUPCA", "01"));
        fresh_ui();
        EXPECT_FALSE(startup::DOKUMENT_NAZIVI(kind, "01")) << kind;
        EXPECT_EQ(boxes(), std::vector<std::string>{"STOP|PROGRAMER ERROR"});
        for (const std::string* v : {&s.docs.Spi_dok, &s.docs.Spi_dokB, &s.docs.Spi_dokD, &s.docs.Sta_dok,
                                     &s.docs.Sta_dokB, &s.docs.Sta_dokL, &s.docs.Sta_memo, &s.docs.Sta_memoL,
                                     &s.docs.Sta_memoDBT, &s.docs.Spi_dod, &s.docs.Spi_dodU, &s.docs.Spi_dodDBT})
            EXPECT_EQ(*v, "") << kind;
    }
}

}  // namespace
