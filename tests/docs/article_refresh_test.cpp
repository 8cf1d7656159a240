// The code list's price and stock refresh: every register card brought up to
// date from its stock cards, counted and reported; a No, a busy card table and
// a card locked elsewhere change what the routine says they change.
#include "docs/articles/article_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "code_list_fixture.h"
#include "maker/tolmir.h"
#include "support/held_table.h"
#include "support/write_fault_sweep.h"

namespace {

using codelisttest::ymd;

class RefreshTest : public codelisttest::CodeListTest {
protected:
    void SetUp() override {
        CodeListTest::SetUp();
        auto& c = session::session().code_list;
        c.objekat_sifra = "05";
        c.objekat_naziv = "MAGACIN";
        c.objekat_tip = "M1";
        c.TT_DBF = "OT_05.DBF";
        c.TT_DBF_S = "OT_05_S.NTX";
        // 00003: in 10 at 100, out 4, in 2 at 130: stock 8, value 1000 - 400 + 260 = 860, average 107.50.
        // 00007: in 1, out 1: stock 0. 00001 and 00015 have no card.
        make_cards({{"00003", ymd(2024, 2, 1), "PR", "P-1", 10, 0, 1000, 0, 100, 120},
                    {"00003", ymd(2024, 2, 9), "IZ", "I-1", 0, 4, 0, 400, 100, 120},
                    {"00003", ymd(2024, 2, 20), "PR", "P-2", 2, 0, 260, 0, 130, 150},
                    {"00007", ymd(2024, 3, 1), "PR", "P-3", 1, 0, 50, 0, 50, 60},
                    {"00007", ymd(2024, 3, 2), "IZ", "I-2", 0, 1, 0, 50, 50, 60}});
        std::remove(data("OT_05_S.NTX").c_str());  // the refresh builds it
    }
    // FLAG_, ZALI_ and CENA_PRO_ of a code.
    std::string state(const std::string& code) {
        xbase::WorkArea& reg = *xbase::area("SIFARNIK1");
        const std::uint32_t at = reg.recno();
        reg.go_top();
        reg.locate([&](xbase::WorkArea& a) { return a.str("ROBS_") == code; });
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.3f %.2f", reg.str("FLAG_").c_str(), reg.num("ZALI_"), reg.num("CENA_PRO_"));
        reg.go_to(at);
        return buf;
    }
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(RefreshTest, EveryCardIsRefreshedCountedAndReported) {
    xbase::WorkArea& reg = open_register_on("00007");
    const std::uint32_t before = reg.recno();
    ui_.answer_yes();
    docs::UREDI_RACUNE(false, "05 |  MAGACIN M1");
    ui_.expect_done();
    EXPECT_EQ(state("00003"), "x 8.000 107.50");
    EXPECT_EQ(state("00007"), "  0.000 50.00");   // no average: the last price without VAT
    EXPECT_EQ(state("00001"), "f 0.000 2.00");    // no card: keeps its stock, price from CENA_VPR_
    EXPECT_EQ(state("00015").substr(0, 8), "f -1.000");
    EXPECT_EQ(reg.recno(), before);
    EXPECT_EQ(xbase::current().alias(), "SIFARNIK1");
    EXPECT_EQ(xbase::area("RMFK"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(data("OT_05_S.NTX")));

    const auto& question = ui_.boxes()[0];
    EXPECT_EQ(question.title, "Uređenje i Ažuriranje cena i zaliha");
    EXPECT_EQ(question.lines.front(), "Spisak artikala objekta: 05 |  MAGACIN M1");
    EXPECT_EQ(question.lines.size(), 9u);
    const auto& report = ui_.boxes().back();
    EXPECT_EQ(report.title, "Uređeno");
    const std::vector<std::string> expected = {
        "Cene i zalihe prenete su iz robnog knjigovodstva objekta 05",
        "iz Robno Materijalno Finansijskih Kartica artikala (RMFK)",
        "u spisak artikala u Registar Kartice artikala (REGK)",
        std::string(60, '_'),
        "Ukupno u spisku-šifarniku artikala ima    REGKartica = 4",
        "Ukupno REGKartica ima svoju odgovarajuću  RMFKarticu = 2",
        "Ukupno REGKartica nema svoju odgovarajuću RMFKarticu = 2",
        "",
    };
    EXPECT_EQ(report.lines, expected);
    EXPECT_EQ(ui_.progress_steps(), 4);
}

TEST_F(RefreshTest, NoBusyCardsAndALockedCardChangeWhatTheySay) {
    xbase::WorkArea& reg = open_register_on("00003");
    ui_.answer_no();
    docs::UREDI_RACUNE(false, "X");
    EXPECT_EQ(state("00003"), "x 12.500 0.00");  // as the fixture wrote it
    EXPECT_EQ(ui_.boxes().size(), 1u);

    {
        // Another program has the cards open: no exclusive open.
        ASSERT_TRUE(testsupport::hold_table(data("OT_05.DBF"), "OTHER"));
        xbase::select("SIFARNIK1");
        ui_.answer_yes();
        docs::UREDI_RACUNE(false, "X");
        const auto errors = ui_.boxes_of(dialogs::BoxKind::Error);
        ASSERT_FALSE(errors.empty());
        const auto& net = errors.back().lines;
        EXPECT_NE(std::find(net.begin(), net.end(), "Računi - RMFK kartice"), net.end());
        EXPECT_EQ(state("00003"), "x 12.500 0.00");
        xbase::close_area("OTHER");
    }

    // A card another user holds keeps its values and counts by its old mark.
    xbase::UseResult other = xbase::use(data("OS_05.DBF"), "OTHER");
    ASSERT_TRUE(other);
    other.area->locate([](xbase::WorkArea& a) { return a.str("ROBS_") == "00001"; });
    ASSERT_TRUE(other.area->rlock());
    xbase::select("SIFARNIK1");
    reg.go_top();
    ui_.answer_yes();
    docs::UREDI_RACUNE();
    EXPECT_EQ(ui_.boxes_of(dialogs::BoxKind::Question).back().lines.front(), "Spisak artikala objekta: *");
    EXPECT_EQ(state("00001"), "f 0.000 0.00");  // untouched
    EXPECT_EQ(ui_.boxes().back().lines[6], "Ukupno REGKartica nema svoju odgovarajuću RMFKarticu = 2");
    ui_.expect_done();
}

// The core on its own, over a register and cards it is given, each of its
// writes made to fail in turn: every row refreshed or none, and the register
// where it stood.
TEST_F(RefreshTest, TheCoreRefreshesEveryRowOrNoneWhicheverWriteFails) {
    {
        // The cards' code index, as the routine builds it.
        auto c = xbase::use(data("OT_05.DBF"), "MK", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(c);
        c.area->create_index(data("OT_05_S.NTX"), "ROBS_+DTOS(DAT0_)");
        xbase::close_area(*c.area);
    }
    const auto core = [&] {
        xbase::SelectionGuard keep;
        auto reg = xbase::use(data("OS_05.DBF"), "REG", {xbase::OpenMode::Shared, false, {data("OS_05_S.NTX")}});
        auto cards = xbase::use(data("OT_05.DBF"), "CARDS", {xbase::OpenMode::Shared, false, {data("OT_05_S.NTX")}});
        EXPECT_TRUE(reg && cards);
        reg.area->go_to(2);
        const ops::Outcome done = docs::refresh_register(*reg.area, *cards.area, session::session().code_list);
        EXPECT_EQ(reg.area->recno(), 2u);
        if (done.ok()) {
            EXPECT_EQ(done.title(), "Uređeno");
        }
        xbase::close_area(*cards.area);
        xbase::close_area(*reg.area);
        return done.ok();
    };
    const auto rows_now = [&] {
        std::string out;
        for (const char* code : {"00001", "00003", "00007", "00015"}) out += state(code) + "\n";
        return out;
    };
    const auto state_of_register = [&] {
        xbase::SelectionGuard keep;
        open_register_on("00001");
        const std::string out = rows_now();
        xbase::close_area("SIFARNIK1");
        return out;
    };
    const std::vector<std::string> prefixes = {"OS_05"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    EXPECT_GT(testsupport::sweep_write_faults({"refresh", reset, state_of_register, core}), 3);
    ui_.expect_done();
}

}  // namespace
