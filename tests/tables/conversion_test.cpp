#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/dialogs/test_ui.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "tables/conversion_files.h"
#include "tables/families.h"
#include "tables/family_routines.h"
#include "tables/layouts.h"
#include "tables/structure_engine.h"
#include "tables/table_routines.h"
#include "tables_fixture.h"

namespace {

namespace fs = std::filesystem;
using tables::testing::ConversionStep;
using xbase::Structure;

// The special data as an older program laid them out: no TEFE_, an OLD_ field
// since dropped, NAZ0_ narrower, OBJ0_ numeric.
Structure old_special_data() {
    Structure s = tables::NARU_IZDAJE_PRIMA1();
    s.pop_back();
    s.push_back({"OLD_", 'C', 10, 0});
    for (auto& f : s) {
        if (f.name == "NAZ0_") f.length = 20;
        if (f.name == "OBJ0_") f = {"OBJ0_", 'N', 4, 0};
    }
    return s;
}

struct Row {
    const char* number;
    const char* name;
    int code;
    const char* note;
    bool deleted;
};
const Row kRows[] = {
    {"C01-0001", "Kupac Đorđević d.o.o", 12, "prva napomena\r\nšto ide u dva reda", false},
    {"C01-0002", "Drugi kupac", 7, "", true},
    {"C01-0003", "Treći", 1234, "treća", false},
};

class Conversion : public tabtest::TablesTest {
protected:
    void make_old_table() {
        xbase::Table::create(data("CC_01.DBF"), old_special_data());
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(data("CC_01.DBF"), "OLD", o);
        ASSERT_TRUE(r) << r.reason;
        for (const auto& row : kRows) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", row.number);
            r.area->put("NAZ0_", row.name);
            r.area->put("OBJ0_", row.code);
            r.area->put("NOTE_", row.note);
            r.area->put("OLD_", "gone");
            if (row.deleted) r.area->delete_record();
        }
        xbase::close_area(*r.area);
        testsupport::spit(data("CC_01.NTX"), "stale");
    }

    // The table holds every row in the old or in the new layout; which one.
    enum class Found { Old, New, Broken };
    Found check_table(const std::string& file) {
        xbase::UseResult r;
        auto a = xbase::WorkArea::open_detached(data(file), {}, r);
        if (!a) {
            ADD_FAILURE() << r.reason;
            return Found::Broken;
        }
        const bool is_new = tables::same_layout(a->structure(), tables::NARU_IZDAJE_PRIMA1());
        const bool is_old = tables::same_layout(a->structure(), old_special_data());
        EXPECT_TRUE(is_new || is_old);
        EXPECT_EQ(a->reccount(), std::size(kRows));
        for (std::uint32_t n = 1; n <= a->reccount() && n <= std::size(kRows); ++n) {
            const Row& row = kRows[n - 1];
            a->go_to(n);
            EXPECT_EQ(a->str("BRJ0_").substr(0, 8), row.number);
            EXPECT_EQ(a->str("NAZ0_").substr(0, std::string(row.name).size()), row.name);
            EXPECT_EQ(a->str("NOTE_"), row.note);
            EXPECT_EQ(a->deleted(), row.deleted);
            if (is_new) {
                EXPECT_EQ(a->str("OBJ0_"), std::to_string(row.code) + std::string(4 - std::to_string(row.code).size(), ' '));
                EXPECT_FALSE(a->logical("TEFE_"));
            } else {
                EXPECT_EQ(a->num("OBJ0_"), row.code);
            }
        }
        return is_new ? Found::New : Found::Old;
    }

    void expect_no_leftovers() {
        for (const char* n : {"CC_01_$.DBF", "CC_01_$.DBT", "CC_01_$.CNV"}) EXPECT_FALSE(has(n)) << n;
    }
};

TEST_F(Conversion, KeepsEveryRecordAndMemoThroughAChangedLayout) {
    make_old_table();

    EXPECT_TRUE(tables::NARU_IZDAJE_PRIMA2());

    EXPECT_EQ(boxes(), (std::vector<std::string>{"OK|Promenjena struktura za: CC_01.DBF"}));
    EXPECT_EQ(check_table("CC_01.DBF"), Found::New);
    // The side copy keeps the old table whole; the stale index is gone.
    EXPECT_EQ(check_table("CC_01_.DBF"), Found::Old);
    EXPECT_FALSE(has("CC_01.NTX"));
    expect_no_leftovers();

    // Converted once, the table is left alone the next time.
    const std::string bytes = testsupport::slurp(data("CC_01.DBF"));
    EXPECT_TRUE(tables::NARU_IZDAJE_PRIMA2());
    EXPECT_EQ(testsupport::slurp(data("CC_01.DBF")), bytes);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Conversion, KilledAtEachStepLeavesTheOldOrTheNewTableWhole) {
    const ConversionStep steps[] = {
        ConversionStep::Opened,      ConversionStep::SideCopyWritten, ConversionStep::NewTableBuilt,
        ConversionStep::Marked,      ConversionStep::MemoMoved,       ConversionStep::TableMoved,
        ConversionStep::IndexesRemoved, ConversionStep::Done,
    };
    for (const ConversionStep step : steps) {
        SCOPED_TRACE(int(step));
        for (const auto& e : fs::directory_iterator(data_dir_)) fs::remove(e.path());
        make_old_table();

        const int status = tabtest::run_child([&] {
            tables::testing::set_conversion_hook([step](ConversionStep s) {
                if (s == step) ::_exit(3);
            });
            tables::STRUCTURE_UPDATE("CC_01.DBF", tables::NARU_IZDAJE_PRIMA1());
        });
        ASSERT_EQ(status, 3);

        EXPECT_TRUE(tables::finish_interrupted_conversion("CC_01.DBF"));
        const Found found = check_table("CC_01.DBF");
        EXPECT_EQ(found, step < ConversionStep::Marked ? Found::Old : Found::New);
        expect_no_leftovers();
        if (found == Found::New) {
            EXPECT_FALSE(has("CC_01.NTX"));
        }
        // The table routine then finds it settled and converts what is left.
        EXPECT_TRUE(tables::NARU_IZDAJE_PRIMA2({}, false));
        EXPECT_EQ(check_table("CC_01.DBF"), Found::New);
    }
}

TEST_F(Conversion, APlainOpenAfterAKillBetweenTheMovesShowsTheRightMemos) {
    // Texts rewritten longer move to new blocks, so the old memo file and the
    // converted one place them differently: a table paired with the other
    // table's memo file would show wrong texts.
    const std::string long_note(700, 'd');
    for (const ConversionStep step : {ConversionStep::MemoMoved, ConversionStep::TableMoved}) {
        SCOPED_TRACE(int(step));
        for (const auto& e : fs::directory_iterator(data_dir_)) fs::remove(e.path());
        make_old_table();
        {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            auto r = xbase::use(data("CC_01.DBF"), "OLD", o);
            ASSERT_TRUE(r) << r.reason;
            r.area->go_to(1);
            r.area->put("NOTE_", long_note);
            xbase::close_area(*r.area);
        }
        const int status = tabtest::run_child([&] {
            tables::testing::set_conversion_hook([step](ConversionStep s) {
                if (s == step) ::_exit(3);
            });
            tables::STRUCTURE_UPDATE("CC_01.DBF", tables::NARU_IZDAJE_PRIMA1());
        });
        ASSERT_EQ(status, 3);

        xbase::UseResult r;
        auto a = xbase::WorkArea::open_detached(data("CC_01.DBF"), {}, r);
        ASSERT_TRUE(a) << r.reason;
        EXPECT_TRUE(tables::same_layout(a->structure(), tables::NARU_IZDAJE_PRIMA1()));
        const std::string notes[] = {long_note, kRows[1].note, kRows[2].note};
        for (std::uint32_t n = 1; n <= 3; ++n) {
            a->go_to(n);
            EXPECT_EQ(a->str("NOTE_"), notes[n - 1]) << n;
        }
        a->close();
        expect_no_leftovers();
        EXPECT_FALSE(has("CC_01.NTX"));
    }
}

TEST_F(Conversion, AFailedWriteLeavesTheTableAsItWas) {
    make_old_table();
    const std::string before = testsupport::slurp(data("CC_01.DBF"));
    xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
        return path.find("CC_01_$") != std::string::npos;
    });
    const bool ok = tables::DBF_CREATE_UPDATE("CC_01.DBF", tables::NARU_IZDAJE_PRIMA1(), "DBFNTX", true);
    xbase::testing::set_write_fault({});

    EXPECT_FALSE(ok);
    // The injected fault is a full disk, and the box says so.
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "STOP|Neuspela promena strukture za: CC_01.DBF|Na disku nema dovoljno mesta."}));
    EXPECT_EQ(testsupport::slurp(data("CC_01.DBF")), before);
    EXPECT_EQ(check_table("CC_01.DBF"), Found::Old);
    expect_no_leftovers();
    // Nor is the side copy left to fill a full disk.
    EXPECT_FALSE(has("CC_01_.DBF"));
    EXPECT_FALSE(has("CC_01_.DBT"));
}

TEST_F(Conversion, ATableInUseIsNotConverted) {
    make_old_table();
    auto held = xbase::use(data("CC_01.DBF"), "HELD");
    ASSERT_TRUE(held);
    EXPECT_FALSE(tables::STRUCTURE_UPDATE("CC_01.DBF", tables::NARU_IZDAJE_PRIMA1()));
    EXPECT_EQ(tables::create_or_convert("CC_01.DBF", tables::NARU_IZDAJE_PRIMA1(), false, false),
              tables::TableOutcome::Busy);
    xbase::close_area(*held.area);
    EXPECT_EQ(check_table("CC_01.DBF"), Found::Old);
    expect_no_leftovers();
}

TEST_F(Conversion, SiblingLaidTablesKeepTheirFields) {
    const Structure sibling = {{"ROBS_", 'C', 5, 0}, {"OPIS1_", 'M', 10, 0}, {"SASTAV_", 'C', 60, 0},
                               {"UUID_", 'C', 36, 0}};
    xbase::Table::create(data("YS_01_O.DBF"), sibling);
    {
        auto r = xbase::use(data("YS_01_O.DBF"), "DECL");
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("ROBS_", "00001");
        r.area->put("OPIS1_", "deklaracija");
        xbase::close_area(*r.area);
    }
    tables::RECEPTURA_DBF_UPDATE({}, false, false);
    {
        xbase::UseResult r;
        auto a = xbase::WorkArea::open_detached(data("YS_01_O.DBF"), {}, r);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->structure(), sibling);
        ASSERT_EQ(a->reccount(), 1u);
        a->go_to(1);
        EXPECT_EQ(a->str("OPIS1_"), "deklaracija");
    }
    // Recreation empties it in its own structure.
    tables::RECEPTURA_DBF_UPDATE({}, false, true);
    xbase::UseResult r;
    auto a = xbase::WorkArea::open_detached(data("YS_01_O.DBF"), {}, r);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->structure(), sibling);
    EXPECT_EQ(a->reccount(), 0u);
}

TEST_F(Conversion, EmptyFileNameIsTheProgrammersFault) {
    EXPECT_FALSE(tables::DBF_CREATE_UPDATE("", tables::NARU_SPISAK1()));
    ASSERT_EQ(ui_->boxes().size(), 1u);
    EXPECT_EQ(ui_->boxes()[0].lines, (std::vector<std::string>{"GREŠKA PROGRAMERA"}));
}

// A Ui that also writes every box to stderr, so a test can read what a process
// that ended showed.
class PrintingUi : public dialogs::TestUi {
public:
    void message(const dialogs::Box& b) override {
        std::string s = b.title;
        for (const auto& l : b.lines) s += "|" + l;
        std::fprintf(stderr, "BOX %s\n", s.c_str());
        dialogs::TestUi::message(b);
    }
};

using ConversionDeathTest = Conversion;

TEST_F(ConversionDeathTest, ADamagedTableEndsTheProgramWithItsBox) {
    testsupport::spit(data("CS_01.DBF"), "this is no table");
    EXPECT_EXIT(
        {
            PrintingUi p;
            dialogs::ScopedUi s(p);
            tables::NARU_SPISAK2();
        },
        ::testing::ExitedWithCode(0), "BOX STOP\\|OŠTEĆEN JE FAJL CS_01.DBF\\|RESTARTUJ PROGRAM");
}

TEST_F(ConversionDeathTest, ATableHeldElsewhereEndsTheProgramWithTheNetworkMessage) {
    tables::NARU_SPISAK2({}, false);
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    auto held = xbase::use(data("CS_01.DBF"), "HELD", o);
    ASSERT_TRUE(held);
    EXPECT_EXIT(
        {
            PrintingUi p;
            dialogs::ScopedUi s(p);
            tables::NARU_SPISAK2();
        },
        ::testing::ExitedWithCode(0), "Neuspela kontrola strukture za: CS_01.DBF(.|\n)*BOX MREŽA[^\n]*\\|CS_01.DBF\\|");
}

}  // namespace
