#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tables/families.h"
#include "tables/layouts.h"

namespace {

using tables::Cleanup;
using tables::Family;

TEST(Families, FixedOrderAndStems) {
    std::vector<std::string> stems;
    for (Family f : tables::kFamilyOrder) stems.push_back(tables::family(f).stem);
    EXPECT_EQ(stems, (std::vector<std::string>{"RECEPTURA", "NALOG", "TREBOVANJE", "PRODAJA", "PRIJEMNICA",
                                               "IZDATNICA", "LISTE", "NARU"}));
}

TEST(Families, TablesInProcessingOrderWithTheirRoutines) {
    struct Case {
        Family family;
        std::vector<std::string> files;
        std::vector<std::string> routines;
    };
    const Case cases[] = {
        {Family::RECEPTURA,
         {"YS_01.DBF", "YT_01.DBF", "YS_01_O.DBF", "YO_01.DBF"},
         {"RECEPTURA_SPISAK2", "RECEPTURA_STAVKE2", "RECEPTURA_DEKLARACIJA_PROIZVODA2", "RECEPTURA_OPIS_ARTIKLA2"}},
        {Family::NALOG,
         {"XS_01.DBF", "XT_01.DBF", "XX_01.DBF", "XO_01.DBF", "XT_01_T.DBF"},
         {"NALOG_SPISAK2", "NALOG_STAVKE2", "NALOG_IZDAJE_PRIMA2", "NALOG_OPIS_ARTIKLA2", "NALOG_TREBOVANJE2"}},
        {Family::TREBOVANJE, {"TS_01.DBF", "TT_01.DBF"}, {"TREBOVANJE_SPISAK2", "TREBOVANJE_STAVKE2"}},
        {Family::PRODAJA, {"WS_01.DBF", "WT_01.DBF"}, {"PRODAJA_SPISAK2", "PRODAJA_STAVKE2"}},
        {Family::PRIJEMNICA, {"KS_01.DBF", "KT_01.DBF"}, {"PRIJEMNICA_SPISAK2", "PRIJEMNICA_STAVKE2"}},
        {Family::IZDATNICA, {"FS_01.DBF", "FT_01.DBF"}, {"IZDATNICA_SPISAK2", "IZDATNICA_STAVKE2"}},
        {Family::LISTE,
         {"0T_REZ.DBF", "0T_POR.DBF", "1S_01.DBF", "1T_01.DBF", "2S_01.DBF", "2T_01.DBF"},
         {"REZERVACIJE2", "PORUDZBINE2", "LISTA_REZERVACIJA_SPISAK2", "LISTA_REZERVACIJA_STAVKE2",
          "LISTA_PORUDZBINA_SPISAK2", "LISTA_PORUDZBINA_STAVKE2"}},
        {Family::NARU,
         {"CS_01.DBF", "CT_01.DBF", "CC_01.DBF", "CO_01.DBF"},
         {"NARU_SPISAK2", "NARU_STAVKE2", "NARU_IZDAJE_PRIMA2", "NARU_OPIS_ARTIKLA2"}},
    };
    for (const auto& c : cases) {
        const auto& def = tables::family(c.family);
        SCOPED_TRACE(def.stem);
        std::vector<std::string> files, routines;
        for (const auto& t : def.tables) {
            files.push_back(tables::table_file(t, "01"));
            routines.push_back(t.table_routine);
            // The layout routine carries the table routine's name with 1 for 2.
            EXPECT_EQ(t.layout_routine.substr(0, t.layout_routine.size() - 1),
                      t.table_routine.substr(0, t.table_routine.size() - 1));
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(routines, c.routines);
    }
}

TEST(Families, EveryIndexFileWithItsKey) {
    struct Case {
        const char* table;
        const char* index;
        const char* key;
    };
    const Case cases[] = {
        {"YS_01.DBF", "YS_01_B.NTX", "BRJ0_"},   {"YS_01.DBF", "YS_01_D.NTX", "DAT0_"},
        {"YT_01.DBF", "YT_01_B.NTX", "BRJ0_"},   {"YS_01_O.DBF", "YS_01_O.NTX", "ROBS_"},
        {"YO_01.DBF", "YO_01.NTX", "LINK_"},     {"XS_01.DBF", "XS_01_B.NTX", "BRJ0_"},
        {"XS_01.DBF", "XS_01_D.NTX", "DAT0_"},   {"XT_01.DBF", "XT_01_B.NTX", "BRJ0_"},
        {"XX_01.DBF", "XX_01.NTX", "BRJ0_"},     {"XO_01.DBF", "XO_01.NTX", "LINK_"},
        {"XT_01_T.DBF", "XT_01_T.NTX", "BRJ0_"}, {"TS_01.DBF", "TS_01_B.NTX", "BRJ0_"},
        {"TS_01.DBF", "TS_01_D.NTX", "DAT0_"},   {"TT_01.DBF", "TT_01_B.NTX", "BRJ0_"},
        {"WS_01.DBF", "WS_01_B.NTX", "BRJ0_"},   {"WS_01.DBF", "WS_01_D.NTX", "DAT0_"},
        {"WT_01.DBF", "WT_01_B.NTX", "BRJ0_"},   {"KS_01.DBF", "KS_01_B.NTX", "BRJ0_"},
        {"KS_01.DBF", "KS_01_D.NTX", "DAT0_"},   {"KT_01.DBF", "KT_01_B.NTX", "BRJ0_"},
        {"FS_01.DBF", "FS_01_B.NTX", "BRJ0_"},   {"FS_01.DBF", "FS_01_D.NTX", "DAT0_"},
        {"FT_01.DBF", "FT_01_B.NTX", "BRJ0_"},   {"CS_01.DBF", "CS_01_B.NTX", "BRJ0_"},
        {"CS_01.DBF", "CS_01_D.NTX", "DAT0_"},   {"CT_01.DBF", "CT_01_B.NTX", "BRJ0_"},
        {"CT_01.DBF", "CT_01_L.NTX", "LINK_"},   {"CC_01.DBF", "CC_01.NTX", "UUID_"},
        {"CO_01.DBF", "CO_01.NTX", "LINK_"},
    };
    std::vector<std::string> seen;
    for (Family f : tables::kFamilyOrder) {
        for (const auto& t : tables::family(f).tables) {
            for (const auto& i : t.indexes) {
                seen.push_back(tables::table_file(t, "01") + " " + tables::file_name(i.file, "01") + " " + i.key);
                EXPECT_FALSE(i.unique) << i.file;
                // The key must be a field of the table it indexes.
                EXPECT_NE(xbase::find_field(t.layout(), i.key), nullptr) << i.file;
            }
        }
    }
    std::vector<std::string> want;
    for (const auto& c : cases) want.push_back(std::string(c.table) + " " + c.index + " " + c.key);
    EXPECT_EQ(seen, want);
}

TEST(Families, AliasAndCleanUpWhileIndexing) {
    struct Case {
        const char* table;
        const char* alias;
        Cleanup cleanup;
    };
    const Case cases[] = {
        {"YS_07.DBF", "SPISAK", Cleanup::PONISTID}, {"YT_07.DBF", "STAVKE", Cleanup::PONISTIS},
        {"YS_07_O.DBF", "YY", Cleanup::PONISTIO},   {"YO_07.DBF", "YO", Cleanup::PONISTIO},
        {"XS_07.DBF", "SPISAK", Cleanup::PONISTID}, {"XT_07.DBF", "STAVKE", Cleanup::PONISTIS},
        {"XX_07.DBF", "YY", Cleanup::EmptyNumber},  {"XO_07.DBF", "YO", Cleanup::PONISTIO},
        {"XT_07_T.DBF", "STAVKE", Cleanup::PONISTIT}, {"TS_07.DBF", "SPISAK", Cleanup::PONISTID},
        {"TT_07.DBF", "STAVKE", Cleanup::PONISTIS}, {"WS_07.DBF", "SPISAK", Cleanup::PONISTID},
        {"WT_07.DBF", "STAVKE", Cleanup::PONISTIS}, {"KS_07.DBF", "SPISAK", Cleanup::PONISTID},
        {"KT_07.DBF", "STAVKE", Cleanup::PONISTIS}, {"FS_07.DBF", "SPISAK", Cleanup::PONISTID},
        {"FT_07.DBF", "STAVKE", Cleanup::PONISTIS}, {"0T_REZ.DBF", "", Cleanup::None},
        {"0T_POR.DBF", "", Cleanup::None},          {"1S_07.DBF", "", Cleanup::None},
        {"1T_07.DBF", "", Cleanup::None},           {"2S_07.DBF", "", Cleanup::None},
        {"2T_07.DBF", "", Cleanup::None},           {"CS_07.DBF", "SPISAK", Cleanup::PONISTID},
        {"CT_07.DBF", "STAVKE", Cleanup::PONISTIS}, {"CC_07.DBF", "YY", Cleanup::EmptyNumber},
        {"CO_07.DBF", "YO", Cleanup::PONISTIO},
    };
    std::size_t n = 0;
    for (Family f : tables::kFamilyOrder) {
        for (const auto& t : tables::family(f).tables) {
            ASSERT_LT(n, std::size(cases));
            const auto& c = cases[n++];
            EXPECT_EQ(tables::table_file(t, "07"), c.table);
            EXPECT_EQ(t.alias, c.alias) << c.table;
            EXPECT_EQ(t.cleanup, c.cleanup) << c.table;
            const std::string field = tables::cleanup_field(t.cleanup);
            if (!field.empty()) {
                EXPECT_NE(xbase::find_field(t.layout(), field), nullptr) << c.table;
            }
        }
    }
    EXPECT_EQ(n, std::size(cases));
}

TEST(Families, MemoFilesAndIncompleteLayouts) {
    std::set<std::string> memo, unknown, quiet;
    for (Family f : tables::kFamilyOrder) {
        for (const auto& t : tables::family(f).tables) {
            const std::string file = tables::table_file(t, "01");
            if (t.memo) memo.insert(file);
            if (!t.layout_known) unknown.insert(file);
            if (!t.boxes_by_default) quiet.insert(file);
            // A fully known layout has memo fields exactly when the table has a memo file.
            if (t.layout_known) {
                EXPECT_EQ(tables::has_memo_field(t.layout()), t.memo) << file;
            }
        }
    }
    EXPECT_EQ(memo, (std::set<std::string>{"YS_01_O.DBF", "YO_01.DBF", "XX_01.DBF", "XO_01.DBF", "CC_01.DBF",
                                           "CO_01.DBF"}));
    EXPECT_EQ(unknown, (std::set<std::string>{"YS_01_O.DBF", "WS_01.DBF", "WT_01.DBF"}));
    EXPECT_EQ(quiet, (std::set<std::string>{"XT_01_T.DBF"}));
}

// The files the families create for one warehouse are exactly the 62 of the
// database's file list; the delete erases them plus the never-created
// description tables of four families.
TEST(Families, FilesOfOneWarehouse) {
    const std::set<std::string> database = {
        "0T_POR.DBF",  "0T_REZ.DBF",  "1S_01.DBF",   "1T_01.DBF",   "2S_01.DBF",   "2T_01.DBF",   "FS_01.DBF",
        "FS_01_B.NTX", "FS_01_D.NTX", "FT_01.DBF",   "FT_01_B.NTX", "KS_01.DBF",   "KS_01_B.NTX", "KS_01_D.NTX",
        "KT_01.DBF",   "KT_01_B.NTX", "TS_01.DBF",   "TS_01_B.NTX", "TS_01_D.NTX", "TT_01.DBF",   "TT_01_B.NTX",
        "XS_01.DBF",   "XS_01_B.NTX", "XS_01_D.NTX", "XT_01.DBF",   "XT_01_B.NTX", "XX_01.DBF",   "XX_01.DBT",
        "XX_01.NTX",   "XO_01.DBF",   "XO_01.DBT",   "XO_01.NTX",   "XT_01_T.DBF", "XT_01_T.NTX", "YS_01.DBF",
        "YS_01_B.NTX", "YS_01_D.NTX", "YT_01.DBF",   "YT_01_B.NTX", "YS_01_O.DBF", "YS_01_O.DBT", "YS_01_O.NTX",
        "YO_01.DBF",   "YO_01.DBT",   "YO_01.NTX",   "WS_01.DBF",   "WS_01_B.NTX", "WS_01_D.NTX", "WT_01.DBF",
        "WT_01_B.NTX", "CS_01.DBF",   "CS_01_B.NTX", "CS_01_D.NTX", "CT_01.DBF",   "CT_01_B.NTX", "CT_01_L.NTX",
        "CC_01.DBF",   "CC_01.DBT",   "CC_01.NTX",   "CO_01.DBF",   "CO_01.DBT",   "CO_01.NTX",
    };
    ASSERT_EQ(database.size(), 62u);

    std::set<std::string> created, erased_only;
    std::size_t erased = 0;
    for (Family f : tables::kFamilyOrder) {
        const auto& def = tables::family(f);
        const auto files = tables::family_files(def, "01");
        erased += files.size();
        for (const auto& t : def.tables) {
            created.insert(tables::table_file(t, "01"));
            if (t.memo) created.insert(tables::memo_file(t, "01"));
        }
        for (const auto& n : tables::index_files(def, "01")) created.insert(n);
        for (const auto& n : files)
            if (!database.count(n)) erased_only.insert(n);
    }
    EXPECT_EQ(created, database);
    EXPECT_EQ(erased, 62u + 12u);
    EXPECT_EQ(erased_only, (std::set<std::string>{"TO_01.DBF", "TO_01.DBT", "TO_01.NTX", "WO_01.DBF", "WO_01.DBT",
                                                  "WO_01.NTX", "KO_01.DBF", "KO_01.DBT", "KO_01.NTX", "FO_01.DBF",
                                                  "FO_01.DBT", "FO_01.NTX"}));
}

TEST(Families, DeleteListOfTheCustomerOrders) {
    EXPECT_EQ(tables::family_files(tables::family(Family::NARU), "12"),
              (std::vector<std::string>{"CS_12.DBF", "CT_12.DBF", "CC_12.DBF", "CO_12.DBF", "CC_12.DBT", "CO_12.DBT",
                                        "CS_12_B.NTX", "CS_12_D.NTX", "CT_12_B.NTX", "CT_12_L.NTX", "CC_12.NTX",
                                        "CO_12.NTX"}));
}

TEST(Families, CodeGoesWhereThePatternSaysAndSharedListsHaveNone) {
    EXPECT_EQ(tables::file_name("XT_{MAG}_T.DBF", "05"), "XT_05_T.DBF");
    EXPECT_EQ(tables::file_name("0T_REZ.DBF", "05"), "0T_REZ.DBF");
    EXPECT_EQ(tables::table_file(tables::family(Family::LISTE).tables[0], "99"), "0T_REZ.DBF");
}

TEST(Families, FailedIndexingTexts) {
    std::vector<std::string> texts;
    for (Family f : tables::kFamilyOrder) texts.push_back(tables::family(f).index_failure);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "NEUSPELO INDEKSIRANJE RECEPTURE", "NEUSPELO INDEKSIRANJE NALOGA",
                         "NEUSPELO INDEKSIRANJE TREBOVANJA", "NEUSPELO INDEKSIRANJE MALOPRODAJE",
                         "NEUSPELO INDEKSIRANJE PRIJEMNICE", "NEUSPELO INDEKSIRANJE IZDATNICE", "",
                         "NEUSPELO INDEKSIRANJE NARUDŽBENICE"}));
}

}  // namespace
