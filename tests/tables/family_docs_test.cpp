// Each family's documentation page: its text line by line as the pages give
// it (line counts, rules, columns, marks), every line ended by CR LF, the
// layouts in their slots; and the printout written in Windows-1250.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "service_fixture.h"
#include "tables/family_docs.h"
#include "tables/layouts.h"
#include "tables/text_listing.h"

namespace {

using tables::Family;
namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "text after the last CR LF";
    return out;
}

// The character position (1-based) where the needle starts in the line.
std::size_t column(const std::string& line, const std::string& needle) {
    const std::size_t at = line.find(needle);
    return at == std::string::npos ? 0 : text::length(line.substr(0, at)) + 1;
}

struct Expected {
    Family family;
    std::size_t lines, filled;
    std::size_t rule;  // dashes of the heading rule
    std::vector<std::size_t> slots;  // field counts of the filled slots (as the layouts give them now)
    std::vector<std::pair<std::size_t, std::string>> quoted;  // lines the pages quote
};

using FamilyDocs = svctest::ServiceTest;

TEST_F(FamilyDocs, EveryPageHasItsLinesRulesAndSlots) {
    const Expected pages[] = {
        {Family::RECEPTURA, 83, 49, 39, {28, 52, tables::RECEPTURA_DEKLARACIJA_PROIZVODA1().size(), 10},
         {{6, "  P R O I Z V O D N E  R E C E P T U R E"},
          {35, "     postojći DBF fajl)"},
          {82, "  YO_xx.NTX           opis artikla LINK_ (MAT) // ROBS_"}}},
        {Family::NALOG, 90, 54, 39, {23, 52, 42, 10, 52},
         {{41, "               NALOG_INDEKSI()"}, {64, "  STATIC FUNCTION PONISTIDOD()"},
          {89, "  XT_xx_T.NTX         trebovanje   BRJ0_ (MAT)"}}},
        {Family::TREBOVANJE, 77, 45, 40, {23, 52, 10},
         {{55, "  FUNCTION TREBOVANJE_OPIS_ARTIKLA1() --- NE FORMIRA SE"},
          {76, "  TO_xx.NTX     opis artikla LINK_ (MAT) --- NE FORMIRA SE"}}},
        {Family::PRODAJA, 83, 50, 43, {22, 44, 10},
         {{11, "   - NA ARTIKLE-proizvode PRODATE \"NA CRNO\""}, {47, "               PRODAJA_INDEKSI()"},
          {74, "  WS_xx.DBF     dokument-prodatih-proizvoda dnevni-pazar"}}},
        {Family::PRIJEMNICA, 77, 45, 33, {36, 44, 10},
         {{9, "  Obrada Proizvoda i Materijala za proizvode (ZIN-TAK)"},
          {68, "  KS_xx.DBF     dokument-prijemnice"}}},
        {Family::IZDATNICA, 77, 45, 33, {36, 44, 10},
         {{9, "  Obrada Proizvoda i Materijala za proizvode (TAK-ZIN)"},
          {68, "  FS_xx.DBF     dokumenta-izdatnica"}}},
        {Family::LISTE, 54, 30, 30, {21, 21, 23, 52, 23, 52},
         {{15, "  FUNCTION LISTE_DBF_CREATE()    CREATE DATABASE"},
          {52, "  2S_xx.DBF   LISTE ARTIKALA ZA PORUDŽBINU  - SPISAK"}}},
        {Family::NARU, 85, 51, 39, {27, 48, 42, 10},
         {{6, "  N A R U D Ž B E N I C A  O D  K U P C A"},
          {32, "  FUNCTION NARU_INDEKSI()       INDEKSIRANJE"},
          {37, "  FUNCTION NARU_INDEKSI_YESNO() INDEKSIRANJE"},
          {81, "  CC_xx.NTX           deklaracija  UUID_ (PRO)"}}},
    };
    for (const Expected& e : pages) {
        const tables::FamilyDocumentation d = tables::family_documentation(e.family);
        const auto lines = lines_of(d.text);
        const std::string name = tables::family(e.family).stem;
        ASSERT_EQ(lines.size(), e.lines) << name;
        std::size_t filled = 0;
        for (const auto& l : lines) filled += !l.empty();
        EXPECT_EQ(filled, e.filled) << name;
        EXPECT_TRUE(lines[0].empty() && lines[1].empty() && lines.back().empty()) << name;
        EXPECT_EQ(lines[2], "  D R A L  V E N T O R I X  D A T A B A S E") << name;
        EXPECT_EQ(lines[4], "  " + std::string(e.rule, '-')) << name;
        EXPECT_EQ(lines[e.family == Family::PRODAJA ? 12 : 6], lines[4]) << name;
        for (const auto& [n, text] : e.quoted) EXPECT_EQ(lines[n - 1], text) << name << " line " << n;
        for (std::size_t i = 0; i < 6; ++i) {
            if (i < e.slots.size()) {
                EXPECT_EQ(d.layouts[i].size(), e.slots[i]) << name << " slot " << i + 1;
                EXPECT_NE(d.titles[i], "*.*") << name;
            } else {
                EXPECT_TRUE(d.layouts[i].empty()) << name << " slot " << i + 1;
                EXPECT_EQ(d.titles[i], "*.*") << name;
            }
        }
    }
}

TEST_F(FamilyDocs, TheRoutineNotesAndTheListingColumnsStandWhereThePagesSay) {
    const auto receipt = lines_of(tables::family_documentation(Family::PRIJEMNICA).text);
    const auto issue = lines_of(tables::family_documentation(Family::IZDATNICA).text);
    const std::pair<std::size_t, const char*> notes[] = {
        {15, "CREATE DATABASE"}, {21, "UPDATE DATABASE"}, {26, "DELETE DATABASE"}, {32, "INDEKSIRANJE"},
        {37, "INDEKSIRANJE"}};
    for (const auto& [n, note] : notes) {
        EXPECT_EQ(column(receipt[n - 1], note), 39u) << receipt[n - 1];
        EXPECT_EQ(column(issue[n - 1], note), 38u) << issue[n - 1];
    }
    EXPECT_EQ(column(receipt[67], "dokument-prijemnice"), 17u);
    EXPECT_EQ(column(receipt[68], "BRJ0_"), 30u);
    EXPECT_EQ(column(receipt[74], "--- NE FORMIRA SE"), 46u);
    EXPECT_EQ(column(receipt[75], "--- NE FORMIRA SE"), 46u);
    const auto requisition = lines_of(tables::family_documentation(Family::TREBOVANJE).text);
    EXPECT_EQ(column(requisition[74], "--- NE FORMIRA SE"), 42u);
    EXPECT_EQ(column(requisition[75], "--- NE FORMIRA SE"), 42u);
    const auto orders = lines_of(tables::family_documentation(Family::NARU).text);
    EXPECT_EQ(column(orders[71], "dokument-proizvod"), 23u);
    EXPECT_EQ(column(orders[72], "BRJ0_"), 36u);
    const auto lists = lines_of(tables::family_documentation(Family::LISTE).text);
    EXPECT_EQ(column(lists[48], "LISTE ARTIKALA"), 15u);
}

TEST_F(FamilyDocs, ThePrintoutIsTheTextThenEachFilledSlotInWindows1250) {
    ui_->window("").close();
    tables::_NARU_DOC();
    ui_->expect_done();
    std::vector<fs::path> written;
    for (const auto& e : fs::directory_iterator(temp_dir_))
        if (e.path().extension() == ".TXT" || e.path().extension() == ".txt") written.push_back(e.path());
    ASSERT_EQ(written.size(), 1u);
    const std::string bytes = testsupport::slurp(written[0]);
    const tables::FamilyDocumentation d = tables::family_documentation(Family::NARU);
    const std::string text = text::to_cp1250(d.text);
    ASSERT_EQ(bytes.substr(0, 4 + text.size()), "\r\n  " + text);
    EXPECT_NE(bytes.find("N A R U D \x8E B E N I C A"), std::string::npos);  // Ž in Windows-1250
    const auto rest = lines_of(text::from_cp1250(bytes.substr(4 + text.size() + 2)) + "\r\n");
    ASSERT_GE(rest.size(), 5u);
    EXPECT_EQ(rest[0], "  NARUDŽBENICA KUPCA (PRO)");
    EXPECT_EQ(rest[1], "   ");
    EXPECT_EQ(rest[2], "  CS_xx.DBF  dokumenta-proizvodi PRO  = 27");
    EXPECT_EQ(rest[3], "  " + std::string(36, '-'));
    EXPECT_EQ(rest[4], "  BRJ0_          C    12      0       ");
    std::size_t heads = 0, rows = 0;
    for (const auto& l : rest) {
        heads += l == "  NARUDŽBENICA KUPCA (PRO)";
        rows += l == "  " + std::string(36, '-');
    }
    EXPECT_EQ(heads, 4u);
    EXPECT_EQ(rows, 4u + 27 + 48 + 42 + 10);  // one rule under each slot's title and after each field
    EXPECT_EQ(bytes.find("*.*"), std::string::npos);
    EXPECT_NE(bytes.substr(bytes.size() - 5), "\r\n");  // no break after the last line
}

TEST_F(FamilyDocs, EmptySlotsLeaveOnlyTheText) {
    ui_->window("").close();
    const xbase::Structure none;
    tables::STAMPANJE("\r\nT\r\n", "TITLE", none, none, none, none, none, none, "*.*", "*.*", "*.*", "*.*", "*.*",
                      "*.*");
    ui_->expect_done();
    for (const auto& e : fs::directory_iterator(temp_dir_))
        EXPECT_EQ(testsupport::slurp(e.path()), "\r\n  \r\nT\r\n") << e.path();
}

}  // namespace
