#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "tables/cleanup.h"
#include "tables/conversion_files.h"
#include "tables/database.h"
#include "tables/families.h"
#include "tables/layouts.h"
#include "tables/family_routines.h"
#include "tables_fixture.h"

namespace {

namespace fs = std::filesystem;
using tables::Family;
using xbase::Date;

// Every file of the data folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = testsupport::slurp(e.path());
    return out;
}

std::set<std::string> names(const std::map<std::string, std::string>& m) {
    std::set<std::string> out;
    for (const auto& [k, v] : m) out.insert(k);
    return out;
}

class Database : public tabtest::TablesTest {
protected:
    // Appends records to a table of the data folder: each map is field -> value.
    void append(const std::string& file, const std::vector<std::map<std::string, xbase::Value>>& rows,
                const std::vector<bool>& deleted = {}) {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(data(file), "FILL", o);
        ASSERT_TRUE(r) << r.reason;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_TRUE(r.area->append_blank());
            for (const auto& [k, v] : rows[i]) r.area->put(k, v);
            if (i < deleted.size() && deleted[i]) r.area->delete_record();
        }
        xbase::close_area(*r.area);
    }

    std::vector<std::string> column(const std::string& file, const std::string& field) {
        std::vector<std::string> out;
        xbase::UseResult r;
        auto a = xbase::WorkArea::open_detached(data(file), {}, r);
        EXPECT_TRUE(a) << r.reason;
        if (!a) return out;
        for (a->go_top(); !a->eof(); a->skip()) out.push_back(a->str(field));
        return out;
    }
};

TEST_F(Database, CreateFromNothingMakesEveryFileInItsLayout) {
    tables::DATABAZE_PROIZVODNJA_CREATE();

    std::set<std::string> want;
    std::vector<std::string> announced;
    for (Family f : tables::kFamilyOrder) {
        const auto& def = tables::family(f);
        for (const auto& t : def.tables) {
            const std::string file = tables::table_file(t, "01");
            want.insert(file);
            if (t.boxes_by_default) announced.push_back("PORUKA|Create: " + file);
            if (t.memo) want.insert(tables::memo_file(t, "01"));
            xbase::UseResult r;
            auto a = xbase::WorkArea::open_detached(data(file), {}, r);
            ASSERT_TRUE(a) << file << ": " << r.reason;
            EXPECT_TRUE(tables::same_layout(a->structure(), t.layout())) << file;
            EXPECT_EQ(a->reccount(), 0u) << file;
        }
        for (const auto& n : tables::index_files(def, "01")) want.insert(n);
    }
    EXPECT_EQ(names(snapshot(data_dir_)), want);
    EXPECT_EQ(boxes(), announced);
    // The declarations' memo fields are not known; their memo file is made all the same.
    EXPECT_FALSE(tables::has_memo_field(tables::RECEPTURA_DEKLARACIJA_PROIZVODA1()));
    EXPECT_TRUE(has("YS_01_O.DBT"));
    EXPECT_EQ(want.size(), 62u);
}

TEST_F(Database, AnIndependentReaderOpensEveryTable) {
    tables::DATABAZE_PROIZVODNJA_CREATE({}, false, false);
    append("CC_01.DBF", {{{"BRJ0_", "C01-0001"}, {"NOTE_", "napomena čćž"}, {"UUID_", "U1"}}});
    append("CS_01.DBF", {{{"BRJ0_", "C01-0001"}, {"DAT0_", Date{std::chrono::year{2024} / 3 / 5}}, {"KURS_", 117.25}}});

    const char* script = R"(
import sys, dbfread
for path in sys.argv[1:]:
    t = dbfread.DBF(path, encoding='cp1250')
    fields = ','.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields)
    print(path.rsplit('/', 1)[1], len(list(t)), fields)
    for r in t:
        if 'NOTE_' in r: print('NOTE', r['NOTE_'])
        if 'KURS_' in r: print('KURS', r['KURS_'], r['DAT0_'])
)";
    std::vector<std::string> files;
    std::map<std::string, std::string> expected;
    for (Family f : tables::kFamilyOrder) {
        for (const auto& t : tables::family(f).tables) {
            const std::string file = tables::table_file(t, "01");
            files.push_back(data(file));
            std::string fields;
            for (const auto& d : t.layout())
                fields += (fields.empty() ? "" : ",") + d.name + ":" + d.type + ":" + std::to_string(d.length) + ":" +
                          std::to_string(d.decimals);
            expected[file] = fields;
        }
    }
    const auto r = tabtest::run_python(script, files);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const auto& [file, fields] : expected) {
        const std::string count = (file == "CC_01.DBF" || file == "CS_01.DBF") ? " 1 " : " 0 ";
        EXPECT_NE(r.output.find(file + count + fields + "\n"), std::string::npos) << file << "\n" << r.output;
    }
    EXPECT_NE(r.output.find("NOTE napomena čćž"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("KURS 117.25 2024-03-05"), std::string::npos) << r.output;
}

TEST_F(Database, CreateOverACompleteDatabaseTouchesNothing) {
    tables::DATABAZE_PROIZVODNJA_CREATE({}, false, false);
    append("CS_01.DBF", {{{"BRJ0_", "C01-0001"}, {"DAT0_", Date{std::chrono::year{2024} / 1 / 2}}}});
    const auto before = snapshot(data_dir_);
    const auto times = [&] {
        std::map<std::string, fs::file_time_type> m;
        for (const auto& e : fs::directory_iterator(data_dir_)) m[e.path().filename().string()] = e.last_write_time();
        return m;
    }();

    tables::DATABAZE_PROIZVODNJA_CREATE();

    EXPECT_EQ(snapshot(data_dir_), before);
    for (const auto& e : fs::directory_iterator(data_dir_))
        EXPECT_EQ(e.last_write_time(), times.at(e.path().filename().string())) << e.path();
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Database, CreateWithOneIndexMissingRebuildsThatFamilyOnly) {
    tables::DATABAZE_PROIZVODNJA_CREATE({}, false, false);
    append("CT_01.DBF", {{{"BRJ0_", "C01-0002"}, {"ROBS_", "00001"}, {"LINK_", "B"}},
                         {{"BRJ0_", "C01-0001"}, {"ROBS_", "     "}, {"LINK_", "A"}},
                         {{"BRJ0_", "C01-0001"}, {"ROBS_", "00000"}, {"LINK_", "C"}}});
    append("XT_01.DBF", {{{"BRJ0_", "X"}, {"ROBS_", "     "}}});
    fs::remove(data("CT_01_L.NTX"));
    EXPECT_TRUE(tables::NARU_INDEKSI_YESNO());
    EXPECT_FALSE(tables::NALOG_INDEKSI_YESNO());
    const std::string other = testsupport::slurp(data("XT_01_B.NTX"));

    tables::DATABAZE_PROIZVODNJA_CREATE();

    EXPECT_FALSE(tables::NARU_INDEKSI_YESNO());
    // The customer orders were cleaned (the blank article went) and indexed.
    EXPECT_EQ(column("CT_01.DBF", "LINK_")[0].substr(0, 1), "B");
    EXPECT_EQ(column("CT_01.DBF", "ROBS_"), (std::vector<std::string>{"00001", "00000"}));
    EXPECT_EQ(tabtest::index_order(data("CT_01_B.NTX"), data("CT_01.DBF")),
              tabtest::sorted_order(data("CT_01.DBF"), "BRJ0_"));
    EXPECT_EQ(tabtest::index_order(data("CT_01_L.NTX"), data("CT_01.DBF")),
              tabtest::sorted_order(data("CT_01.DBF"), "LINK_"));
    // The production orders were left alone.
    EXPECT_EQ(column("XT_01.DBF", "ROBS_").size(), 1u);
    EXPECT_EQ(testsupport::slurp(data("XT_01_B.NTX")), other);

    // An index cut short (a build killed midway by an older program) needs rebuilding as much.
    testsupport::spit(data("CT_01_L.NTX"), testsupport::slurp(data("CT_01_L.NTX")).substr(0, 1500));
    EXPECT_TRUE(tables::NARU_INDEKSI_YESNO());
    tables::DATABAZE_PROIZVODNJA_CREATE();
    EXPECT_FALSE(tables::NARU_INDEKSI_YESNO());
    EXPECT_EQ(tabtest::index_order(data("CT_01_L.NTX"), data("CT_01.DBF")),
              tabtest::sorted_order(data("CT_01.DBF"), "LINK_"));
}

TEST_F(Database, IndexRebuildCleansEachTableOnItsOwnField) {
    tables::NARU_DBF_CREATE({}, false, false);
    const Date d{std::chrono::year{2024} / 2 / 1};
    append("CS_01.DBF",
           {{{"BRJ0_", "C01-0003"}, {"DAT0_", d}},
            {{"BRJ0_", "C01-0001"}},                       // no date: goes
            {{"BRJ0_", "            "}, {"DAT0_", d}},     // date but no number: stays
            {{"BRJ0_", "C01-0002"}, {"DAT0_", d}}},        // marked earlier: goes
           {false, false, false, true});
    append("CC_01.DBF", {{{"BRJ0_", "C01-0001"}, {"UUID_", "U2"}}, {{"UUID_", "U1"}}});
    append("CO_01.DBF", {{{"ROBS_", "00007"}, {"LINK_", "L1"}, {"OPIS_", "opis"}}, {{"LINK_", "L2"}}});

    EXPECT_TRUE(tables::NARU_INDEKSI());

    EXPECT_EQ(column("CS_01.DBF", "BRJ0_"), (std::vector<std::string>{"C01-0003    ", "            "}));
    EXPECT_EQ(column("CC_01.DBF", "UUID_")[0].substr(0, 2), "U2");
    EXPECT_EQ(column("CC_01.DBF", "UUID_").size(), 1u);
    EXPECT_EQ(column("CO_01.DBF", "OPIS_"), (std::vector<std::string>{"opis"}));
    for (const auto& [ntx, dbf, key] : {std::tuple{"CS_01_B.NTX", "CS_01.DBF", "BRJ0_"},
                                        std::tuple{"CS_01_D.NTX", "CS_01.DBF", "DAT0_"},
                                        std::tuple{"CC_01.NTX", "CC_01.DBF", "UUID_"},
                                        std::tuple{"CO_01.NTX", "CO_01.DBF", "LINK_"}})
        EXPECT_EQ(tabtest::index_order(data(ntx), data(dbf)), tabtest::sorted_order(data(dbf), key)) << ntx;
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Database, CleanUpWorksOnTheGivenTableNotOnTheSelectedOne) {
    const xbase::Structure layout{{"BRJ0_", 'C', 12, 0}, {"ROBS_", 'C', 5, 0}};
    for (const char* file : {"ITEMS.DBF", "OTHER.DBF"}) {
        xbase::create_table(data(file), layout);
        append(file, {{{"BRJ0_", "1"}, {"ROBS_", "00001"}}, {{"BRJ0_", "2"}}, {{"BRJ0_", "3"}}});
    }
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult items = xbase::use(data("ITEMS.DBF"), "ITEMS", exclusive);
    xbase::UseResult other = xbase::use(data("OTHER.DBF"), "OTHER", exclusive);
    ASSERT_TRUE(items && other);
    const int selected = xbase::selected();  // the table opened last

    tables::remove_records_with_empty(*items.area, "ROBS_", {"3"});

    EXPECT_EQ(xbase::selected(), selected);
    items.area.close();
    other.area.close();
    EXPECT_EQ(column("ITEMS.DBF", "BRJ0_"), (std::vector<std::string>{"1           ", "3           "}));
    EXPECT_EQ(column("OTHER.DBF", "BRJ0_").size(), 3u);
}

TEST_F(Database, ATableInUseIsPassedOverWithoutAMessage) {
    tables::NARU_DBF_CREATE({}, false, false);
    append("CS_01.DBF", {{{"BRJ0_", "C01-0001"}}});
    auto held = xbase::use(data("CS_01.DBF"), "HELD");
    ASSERT_TRUE(held);
    EXPECT_TRUE(tables::NARU_INDEKSI());
    xbase::close_area(*held.area);
    EXPECT_EQ(column("CS_01.DBF", "BRJ0_").size(), 1u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Database, AFailedRebuildShowsTheFamilysBoxAndStops) {
    tables::NARU_DBF_CREATE({}, false, false);
    fs::remove(data("CT_01.DBF"));
    fs::remove(data("CC_01.NTX"));
    ui_->wait_open("indexing");

    EXPECT_FALSE(tables::NARU_INDEKSI());

    EXPECT_EQ(boxes(), (std::vector<std::string>{"INDEKSIRANJE NO|NEUSPELO INDEKSIRANJE NARUDŽBENICE"}));
    EXPECT_FALSE(ui_->wait_open());
    EXPECT_FALSE(has("CC_01.NTX"));  // the tables after the failing one are not indexed

    // The whole-database rebuild goes on with the next family.
    fs::remove(data("CS_01_B.NTX"));
    tables::DATABAZE_PROIZVODNJA_NTX();
    EXPECT_TRUE(has("CS_01_B.NTX"));
}

TEST_F(Database, ASiblingTableWithoutTheKeyFieldFailsItsFamily) {
    // A declarations table of another shape, without ROBS_.
    xbase::Table::create(data("YS_01_O.DBF"), {{"NAZ_", 'C', 10, 0}, {"TXT_", 'M', 10, 0}});
    tables::RECEPTURA_DBF_CREATE({}, false, false);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"INDEKSIRANJE NO|NEUSPELO INDEKSIRANJE RECEPTURE"}));
    EXPECT_FALSE(has("YO_01.NTX"));
}

TEST_F(Database, DeleteErasesExactlyTheFamilysFiles) {
    for (Family f : tables::kFamilyOrder) {
        tables::DATABAZE_PROIZVODNJA_CREATE({}, false, false);
        for (const char* n : {"TO_01.DBF", "TO_01.DBT", "FO_01.NTX", "OTHER.DBF"}) testsupport::spit(data(n), "x");
        const auto before = names(snapshot(data_dir_));
        tables::family_delete(f);
        const auto after = names(snapshot(data_dir_));
        std::set<std::string> gone;
        for (const auto& n : before)
            if (!after.count(n)) gone.insert(n);
        std::set<std::string> want;
        for (const auto& n : tables::family_files(tables::family(f), "01"))
            if (before.count(n)) want.insert(n);
        EXPECT_EQ(gone, want) << tables::family(f).stem;
        EXPECT_FALSE(want.empty());
        EXPECT_TRUE(after.count("OTHER.DBF"));
    }
    tables::DATABAZE_PROIZVODNJA_DELETE();
    EXPECT_EQ(names(snapshot(data_dir_)), (std::set<std::string>{"OTHER.DBF"}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Database, CustomerOrdersRecreatedEmptyWithTheirBoxes) {
    tables::NARU_DBF_CREATE({}, false, false);
    append("CS_01.DBF", {{{"BRJ0_", "C01-0001"}, {"DAT0_", Date{std::chrono::year{2024} / 1 / 1}}}});
    tables::NARU_DBF_UPDATE({}, true, true);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"PORUKA|Create: CS_01.DBF", "PORUKA|Create: CT_01.DBF", "PORUKA|Create: CC_01.DBF",
                                                 "PORUKA|Create: CO_01.DBF"}));
    EXPECT_TRUE(column("CS_01.DBF", "BRJ0_").empty());
    EXPECT_FALSE(tables::NARU_INDEKSI_YESNO());
    EXPECT_TRUE(tabtest::index_order(data("CS_01_B.NTX"), data("CS_01.DBF")).empty());
}

TEST_F(Database, EmptyingLeavesEveryTableEmptyAndOnlyOtherWarehousesRecordsInTheSharedLists) {
    tables::DATABAZE_PROIZVODNJA_CREATE({}, false, false);
    append("0T_REZ.DBF", {{{"BRJ0_", "C02-0001"}, {"MAGS_", "02"}}, {{"BRJ0_", "C01-0005"}, {"MAGS_", "01"}}});
    append("XT_01_T.DBF", {{{"BRJ0_", "X"}, {"ROBS_", "00001"}}});
    tables::DATABAZE_PROIZVODNJA_EMPTYNG();
    EXPECT_EQ(column("0T_REZ.DBF", "BRJ0_"), (std::vector<std::string>{"C02-0001    "}));
    EXPECT_TRUE(column("XT_01_T.DBF", "BRJ0_").empty());
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
