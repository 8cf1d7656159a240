// The average purchase prices as a sibling program calls them: the object's
// register OS_11 and stock cards OT_11 in the data folder, the routines called
// by name, the results read back from the register.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docs/articles/article_register.h"
#include "docs/articles/average_prices.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/held_table.h"
#include "tables/layouts.h"

namespace {

using xbase::Value;

xbase::Date day(int d) { return xbase::Date{std::chrono::year{2025}, std::chrono::month{3}, std::chrono::day{unsigned(d)}}; }

struct Card {
    const char* code;
    int date;
    double in, out, debit, credit;
    double fak = 0, nab = 0, vpr = 0, mpr = 0;
};

struct Row {
    const char* code;
    const char* name;
    double vpr = 0, mpr = 0, nab = 0, fak = 0, ppup = 20, stock = 0, pro = 0;
};

// The hand-computed object: receipts at two prices, an issue, a return of
// part of it; a stock issued down to zero; a stock issued below zero; an
// article without cards; cards of an article the register lacks.
const std::vector<Card> kCards = {
    // 00001: in 10 @ 100 and 5 @ 130, out 6 (660), 1 returned (-110):
    // stock 15 - 5 = 10, value 1650 - 550 = 1100, average 110.
    {"00001", 1, 10, 0, 1000, 0, 95, 100, 120, 0},
    {"00001", 2, 5, 0, 650, 0, 125, 130, 150, 0},
    {"00001", 3, 0, 6, 0, 660},
    {"00001", 4, 0, -1, 0, -110},
    // 00002: in 4 @ 100, out 4: no stock; last purchase 100, last wholesale 120.
    {"00002", 1, 4, 0, 400, 0, 90, 100, 120, 0},
    {"00002", 5, 0, 4, 0, 400},
    // 00003: in 4, out 6: stock -2; the later card's lower prices are the last ones.
    {"00003", 1, 4, 0, 400, 0, 90, 110, 140, 170},
    {"00003", 2, 0, 6, 0, 600, 80, 95, 130, 160},
    // 00005: the register has no row.
    {"00005", 3, 2, 0, 50, 0, 20, 25, 30, 0},
};

const std::vector<Row> kRows = {
    {"00001", "DASKA", 200, 240, 180, 170},
    {"00002", "LEPAK", 200, 240, 180, 170},
    {"00003", "LAK", 200, 240, 180, 170},
    {"00004", "SRAF", 150, 120, 110, 105, 20, 7},
};

class AveragePricesTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        make_object("11", kRows, kCards);
    }
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }

    std::string data(const std::string& name) const { return os::join(data_dir_, name); }

    void make_object(const std::string& object, const std::vector<Row>& rows, const std::vector<Card>& cards) {
        const std::string list = data("OS_" + object + ".DBF");
        xbase::create_table(list, docs::article_register_layout());
        {
            auto r = xbase::use(list, "mk", {xbase::OpenMode::Exclusive, false, {}});
            ASSERT_TRUE(r);
            for (const Row& row : rows) {
                ASSERT_TRUE(r.area->append_blank());
                r.area->put("ROBS_", row.code);
                r.area->put("ROBN_", row.name);
                r.area->put("GRUP_", "20");
                r.area->put("MERA_", "kg");
                r.area->put("TARI_", "1");
                r.area->put("PPUP_", row.ppup);
                r.area->put("CENA_VPR_", row.vpr);
                r.area->put("CENA_MPR_", row.mpr);
                r.area->put("CENA_NAB_", row.nab);
                r.area->put("CENA_FAK_", row.fak);
                r.area->put("ZALI_", row.stock);
                r.area->put("CENA_PRO_", row.pro);
            }
            r.area->create_index(data("OS_" + object + "_S.NTX"), "ROBS_");
            r.area->create_index(data("OS_" + object + "_N.NTX"), "ROBN_");
            xbase::close_area(*r.area);
        }
        const std::string stock = data(tables::stock_cards_file(object));
        xbase::create_table(stock, tables::stock_card_layout());
        auto r = xbase::use(stock, "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        // Stored newest first, so that only the index gives the date order.
        std::vector<Card> order(cards.rbegin(), cards.rend());
        for (const Card& c : order) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("ROBS_", c.code);
            r.area->put("DAT0_", day(c.date));
            r.area->put("URO_", c.in);
            r.area->put("IRO_", c.out);
            r.area->put("DUG_", c.debit);
            r.area->put("POT_", c.credit);
            r.area->put("CENA_FAK_", c.fak);
            r.area->put("CENA_NAB_", c.nab);
            r.area->put("CENA_VPR_", c.vpr);
            r.area->put("CENA_MPR_", c.mpr);
            r.area->put("GRUP_", "21");
            r.area->put("MERA_", "l");
            r.area->put("TARI_", "2");
            r.area->put("STAT_", "MATERIJAL");
            r.area->put("PPUP_", 10.0);
        }
        r.area->create_index(data(tables::stock_cards_index(object)), tables::kStockCardKey);
        xbase::close_area(*r.area);
    }

    // The register row of a code as stored, read in an area of its own.
    struct Stored {
        bool found = false;
        std::string name, flag, grup, stat;
        double pro = 0, vpr = 0, mpr = 0, nab = 0, fak = 0, stock = 0, osno = 0;
    };
    Stored stored(const std::string& code, const std::string& object = "11") {
        Stored s;
        auto r = xbase::use(data("OS_" + object + ".DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
        EXPECT_TRUE(r);
        if (!r) return s;
        if (r.area->locate([&](xbase::WorkArea& a) { return a.str("ROBS_") == code; })) {
            xbase::WorkArea& a = *r.area;
            s = {true,          a.str("ROBN_"),      a.str("FLAG_"),      a.str("GRUP_"),
                 a.str("STAT_"), a.num("CENA_PRO_"), a.num("CENA_VPR_"), a.num("CENA_MPR_"),
                 a.num("CENA_NAB_"), a.num("CENA_FAK_"), a.num("ZALI_"), a.num("OSNO_AKC_")};
        }
        xbase::close_area(*r.area);
        return s;
    }

    // The caller's tables for the row refresh: the cards under RMFK, the
    // register positioned on the code and selected.
    void open_for_row_refresh(const std::string& code) {
        ASSERT_TRUE(testsupport::hold_table(data("OT_11.DBF"), "RMFK", {xbase::OpenMode::Shared, false, {data("OT_11_S.NTX")}}));
        auto r = xbase::use(data("OS_11.DBF"), "REGK", {xbase::OpenMode::Shared, false, {data("OS_11_S.NTX")}});
        ASSERT_TRUE(r);
        r.area->seek(Value(code), false);
        r.area.keep();
    }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(AveragePricesTest, OneArticleByTheHandComputedTable) {
    struct Case {
        const char* code;
        const char* type;
        double average;             // the result
        std::optional<double> pro;  // CENA_PRO_ afterwards (the row's own when not written)
        std::optional<double> vpr;  // CENA_VPR_ afterwards
    };
    const std::vector<Case> cases = {
        // Receipts, an issue and a return: 1100 / 10.
        {"00001", "P1", 110, 110, 200},  // finished goods: CENA_PRO_ only
        {"00001", "R0", 110, 110, 200},
        {"00001", "M1", 110, 110, 110},  // planned price is the average
        // Zero stock: the type's fallback.
        {"00002", "M1", 100, 100, 100},  // last purchase price
        {"00002", "R1", 120, 120, 200},  // last wholesale price
        {"00002", "R0", 0, 0, 200},      // last retail price, none on the cards
        {"00002", "Z9", 0, 0, 200},      // a type in no list
        // Negative stock: the last card's price wins over an earlier higher one.
        {"00003", "M2", 95, 95, 95},
        {"00003", "R0", 160, 160, 200},
        // No card, a code that only begins a stored one, a blank code.
        {"00004", "M1", 0, 0, 150},
        {"0000", "M1", 0, std::nullopt, std::nullopt},
        {"", "M1", 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.type);
        TearDown();
        SetUp();
        xbase::select(7);
        docs::ArticleHead head;
        EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("11", c.code, c.type, &head), c.average);
        EXPECT_EQ(xbase::selected(), 7);
        EXPECT_EQ(xbase::area("ooREGK"), nullptr);
        EXPECT_EQ(xbase::area("ooRMFK"), nullptr);
        if (c.pro) {
            const Stored s = stored(c.code);
            EXPECT_DOUBLE_EQ(s.pro, *c.pro);
            EXPECT_DOUBLE_EQ(s.vpr, *c.vpr);
        }
    }
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(AveragePricesTest, OneArticleHandsTheRowToTheCallerAndRoundsTheTotals) {
    docs::ArticleHead head;
    docs::__ARTIKAL_PNC("11", "00003", "M1", &head);
    EXPECT_EQ(head.ROBN, "LAK                      ");
    EXPECT_EQ(head.GRUP, "20");
    EXPECT_EQ(head.MERA, "kg ");
    EXPECT_EQ(head.TARI, "1");
    EXPECT_DOUBLE_EQ(head.PPUP, 20);

    // A net quantity that is not quite 0 (0.1 + 0.2 - 0.3 in binary) is no
    // stock for the routine, which falls back to the purchase price; its test
    // form divides by it and its quotient is out of bounds.
    make_object("12", {{"00001", "ZICA"}},
                {{"00001", 1, 0.1, 0, 0.7, 0, 0, 7, 0, 0}, {"00001", 2, 0.2, 0, 1.4, 0}, {"00001", 3, 0, 0.3, 0, 2.09}});
    EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("12", "00001", "M1"), 7);
    EXPECT_DOUBLE_EQ(docs::TEST__ARTIKAL_PNC("12", "00001", "M1"), 0);

    // An average above 999999999 is none.
    make_object("13", {{"00001", "ZLATO"}}, {{"00001", 1, 1, 0, 2e9, 0}});
    EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("13", "00001", "P1"), 0);
    EXPECT_DOUBLE_EQ(stored("00001", "13").pro, 0);
}

TEST_F(AveragePricesTest, OneArticleWithoutItsTablesOrItsRowGivesNothingAndWritesNothing) {
    // A row another user holds: the average comes back, nothing is written.
    {
        auto other = xbase::use(data("OS_11.DBF"), "other", {xbase::OpenMode::Shared, false, {data("OS_11_S.NTX")}});
        ASSERT_TRUE(other);
        ASSERT_TRUE(other.area->seek(Value("00001"), false));
        ASSERT_TRUE(other.area->rlock());
        EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("11", "00001", "M1"), 110);
        xbase::close_area(*other.area);
        EXPECT_DOUBLE_EQ(stored("00001").pro, 0);
    }
    // Cards without a register row: the average, no row written.
    EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("11", "00005", "M1"), 25);
    EXPECT_FALSE(stored("00005").found);
    // A register open exclusively elsewhere.
    {
        auto other = xbase::use(data("OS_11.DBF"), "other", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(other);
        EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("11", "00001", "M1"), 0);
        xbase::close_area(*other.area);
    }
    // Missing files.
    std::remove(data("OT_11_S.NTX").c_str());
    EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("11", "00001", "M1"), 0);
    EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("99", "00001", "M1"), 0);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(AveragePricesTest, RowRefreshWritesStockPricesAndTheStockMark) {
    struct Case {
        const char* code;
        const char* type;
        double result, stock, fak, nab, vpr, mpr;
        const char* flag;
    };
    const std::vector<Case> cases = {
        // Cards: last prices, stock, average; a price no card carries keeps the row's own (MPR 240).
        {"00001", "P1", 110, 10, 125, 130, 150, 240, "x"},
        {"00001", "M1", 110, 10, 125, 130, 110, 240, "x"},
        // No stock: wholesale, then purchase, then invoice price.
        {"00002", "M1", 120, 0, 90, 100, 120, 240, " "},
        // Below zero.
        {"00003", "R1", 130, -2, 80, 95, 130, 160, "o"},
        // No card: prices put in order below the retail price without VAT (120 / 1.2).
        {"00004", "M1", 100, 7, 100, 100, 100, 120, "f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.type);
        TearDown();
        SetUp();
        open_for_row_refresh(c.code);
        double CENA = -1;
        EXPECT_DOUBLE_EQ(docs::VRATI_PROSECNU_CENU_ZALIHA("11", "MAGACIN", c.type, c.code, false, &CENA), c.result);
        EXPECT_DOUBLE_EQ(CENA, c.result);
        EXPECT_EQ(xbase::current().alias(), "REGK");
        xbase::close_all();
        const Stored s = stored(c.code);
        EXPECT_DOUBLE_EQ(s.pro, c.result);
        EXPECT_DOUBLE_EQ(s.stock, c.stock);
        EXPECT_DOUBLE_EQ(s.fak, c.fak);
        EXPECT_DOUBLE_EQ(s.nab, c.nab);
        EXPECT_DOUBLE_EQ(s.vpr, c.vpr);
        EXPECT_DOUBLE_EQ(s.mpr, c.mpr);
        EXPECT_EQ(s.flag, c.flag);
    }
}

TEST_F(AveragePricesTest, RowRefreshStoresStockPriceAndMarkAndLeavesAHeldRowAlone) {
    // 10 received at 1000, 4 issued at 400: ZALI_ 6, CENA_PRO_ 100, "x".
    make_object("12", {{"00001", "A", 0, 0, 0, 0, 20, 0, 0}, {"00002", "B"}},
                {{"00001", 1, 10, 0, 1000, 0}, {"00001", 2, 0, 4, 0, 400}, {"00002", 1, 4, 0, 0, 0, 0, 0, 0, 0},
                 {"00002", 2, 0, 6, 0, 0}});
    ASSERT_TRUE(testsupport::hold_table(data("OT_12.DBF"), "RMFK", {xbase::OpenMode::Shared, false, {data("OT_12_S.NTX")}}));
    auto r = xbase::use(data("OS_12.DBF"), "REGK", {xbase::OpenMode::Shared, false, {data("OS_12_S.NTX")}});
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.area->seek(Value("00001"), false));
    EXPECT_DOUBLE_EQ(docs::VRATI_PROSECNU_CENU_ZALIHA("12", "M", "M1", "00001"), 100);
    // Cards that carry no price and give no average: everything 0 but the stock.
    ASSERT_TRUE(r.area->seek(Value("00002"), false));
    EXPECT_DOUBLE_EQ(docs::VRATI_PROSECNU_CENU_ZALIHA("12", "M", "M1", "00002"), 0);
    xbase::close_all();
    const Stored a = stored("00001", "12");
    EXPECT_DOUBLE_EQ(a.stock, 6);
    EXPECT_EQ(a.flag, "x");
    EXPECT_DOUBLE_EQ(a.vpr, 100);
    const Stored b = stored("00002", "12");
    EXPECT_DOUBLE_EQ(b.stock, -2);
    EXPECT_DOUBLE_EQ(b.pro, 0);
    EXPECT_EQ(b.flag, "o");

    // Without cards the zero-stock argument empties the stock.
    session::reset_session();
    ASSERT_TRUE(testsupport::hold_table(data("OT_11.DBF"), "RMFK", {xbase::OpenMode::Shared, false, {data("OT_11_S.NTX")}}));
    auto reg = xbase::use(data("OS_11.DBF"), "REGK", {xbase::OpenMode::Shared, false, {data("OS_11_S.NTX")}});
    ASSERT_TRUE(reg.area->seek(Value("00004"), false));
    docs::VRATI_PROSECNU_CENU_ZALIHA("11", "M", "M1", "00004", true);
    xbase::close_all();
    EXPECT_DOUBLE_EQ(stored("00004").stock, 0);

    // A row held by another user: nothing written, the stored average returned.
    ASSERT_TRUE(testsupport::hold_table(data("OT_11.DBF"), "RMFK", {xbase::OpenMode::Shared, false, {data("OT_11_S.NTX")}}));
    auto other = xbase::use(data("OS_11.DBF"), "other", {xbase::OpenMode::Shared, false, {data("OS_11_S.NTX")}});
    ASSERT_TRUE(other.area->seek(Value("00001"), false));
    ASSERT_TRUE(other.area->rlock());
    reg = xbase::use(data("OS_11.DBF"), "REGK", {xbase::OpenMode::Shared, false, {data("OS_11_S.NTX")}});
    ASSERT_TRUE(reg.area->seek(Value("00001"), false));
    EXPECT_DOUBLE_EQ(docs::VRATI_PROSECNU_CENU_ZALIHA("11", "M", "M1", "00001"), 0);
    xbase::close_all();
    EXPECT_EQ(stored("00001").flag, " ");
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(AveragePricesTest, WholeObjectAgreesWithTheOneArticleRoutineAndAddsMissingRows) {
    xbase::select(5);
    ASSERT_TRUE(docs::PROSECNECENE("11", "MAGACIN", "M1"));
    EXPECT_EQ(xbase::selected(), 5);
    // The wait box and nothing else.
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].kind, dialogs::BoxKind::Wait);
    EXPECT_FALSE(ui_.wait_open());

    // 00001 and 00003 as the one-article routine has them; 00002's zero stock
    // takes the last wholesale price (the one-article routine the purchase price).
    EXPECT_DOUBLE_EQ(stored("00001").pro, 110);
    EXPECT_DOUBLE_EQ(stored("00003").pro, 130);
    EXPECT_DOUBLE_EQ(stored("00002").pro, 120);
    const Stored one = stored("00001");
    EXPECT_DOUBLE_EQ(one.stock, 10);
    EXPECT_DOUBLE_EQ(one.vpr, 110);
    EXPECT_DOUBLE_EQ(one.mpr, 240);  // no card carries a retail price
    EXPECT_EQ(one.flag, "x");
    EXPECT_EQ(stored("00003").flag, "o");
    EXPECT_EQ(stored("00002").flag, " ");
    // Rows without cards stay as they were.
    const Stored four = stored("00004");
    EXPECT_DOUBLE_EQ(four.stock, 7);
    EXPECT_EQ(four.flag, " ");
    // Cards without a row get one, named so, with the last card's data.
    const Stored five = stored("00005");
    ASSERT_TRUE(five.found);
    EXPECT_EQ(five.name, "* IMA KNJIŽENJA NA RMFK *");
    EXPECT_EQ(five.grup, "21");
    EXPECT_EQ(five.stat, "MATERIJAL ");
    EXPECT_DOUBLE_EQ(five.pro, 25);
    EXPECT_DOUBLE_EQ(five.stock, 2);

    // The added row is in both indexes of the register.
    auto r = xbase::use(data("OS_11.DBF"), "chk", {xbase::OpenMode::Shared, true, {data("OS_11_N.NTX")}});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.area->seek(Value("* IMA"), false));
    xbase::close_area(*r.area);

    // Where the stock gives the average the two routines agree.
    EXPECT_DOUBLE_EQ(docs::__ARTIKAL_PNC("11", "00001", "M1"), stored("00001").pro);
}

TEST_F(AveragePricesTest, WholeObjectGrossAverageAndZeroAverages) {
    // 10 received at 1000, 5 issued at 250: gross 100, net 750 / 5 = 150.
    const std::vector<Card> cards = {{"00001", 1, 10, 0, 1000, 0}, {"00001", 2, 0, 5, 0, 250}, {"00002", 1, 1, 1, 0, 0}};
    make_object("12", {{"00001", "A"}, {"00002", "B", 0, 0, 0, 0, 20, 0, 33}}, cards);
    ASSERT_TRUE(docs::PROSECNECENE("12", "X", "P1", "00000", false, true));
    EXPECT_DOUBLE_EQ(stored("00001", "12").pro, 100);
    // An average of 0 is written too.
    EXPECT_DOUBLE_EQ(stored("00002", "12").pro, 0);
    make_object("12", {{"00001", "A"}}, cards);
    ASSERT_TRUE(docs::PROSECNECENE("12", "X", "P1"));
    EXPECT_DOUBLE_EQ(stored("00001", "12").pro, 150);

    // The figures of one article as the calling program gets them.
    auto c = xbase::use(data("OT_12.DBF"), "RMFK", {xbase::OpenMode::Shared, true, {data("OT_12_S.NTX")}});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c.area->seek(Value("00001"), false));
    const docs::CardFigures f = docs::PROSECNACENA_FULL("12", "P1", "00001", true);
    EXPECT_DOUBLE_EQ(f.average, 100);
    EXPECT_DOUBLE_EQ(f.net, 150);
    EXPECT_DOUBLE_EQ(f.gross, 100);
    EXPECT_EQ(f.cards, 2u);
    EXPECT_DOUBLE_EQ(f.stock, 5);
    EXPECT_DOUBLE_EQ(f.value, 750);
    EXPECT_EQ(c.area->str("ROBS_"), "00002");  // on the first card after the run
}

TEST_F(AveragePricesTest, WholeObjectRefusalsAreItsBoxes) {
    struct Case {
        std::string object, type;
        std::function<void()> before;
        std::string text;
    };
    std::optional<xbase::UseResult> held;
    const std::vector<Case> cases = {
        {"XX", "M1", {}, "Nije zadata šifra objekta firme"},
        {"11", "XX", {}, "Nije zadat tip objekta firme"},
        {"11", "M1", [&] { std::remove(data("OS_11_S.NTX").c_str()); }, "Nema fajla OS_11.DBF ili OS_11_S.NTX"},
        {"11", "M1", [&] { std::remove(data("OT_11.DBF").c_str()); }, "Nema fajla OT_11.DBF ili OT_11_S.NTX"},
        {"11", "M1",
         [&] { held = xbase::use(data("OS_11.DBF"), "held", {xbase::OpenMode::Shared, true, {}}); },
         "REGK artikala za objekat 11"},
        {"11", "M1",
         [&] { held = xbase::use(data("OT_11.DBF"), "held", {xbase::OpenMode::Shared, true, {}}); },
         "RMFK artikala za objekat 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        if (c.before) c.before();
        const std::size_t before = ui_.boxes().size();
        EXPECT_FALSE(docs::PROSECNECENE(c.object, "X", c.type));
        ASSERT_EQ(ui_.boxes().size(), before + 1);
        EXPECT_EQ(ui_.boxes().back().title, "Stop");
        EXPECT_EQ(ui_.boxes().back().lines, std::vector<std::string>{c.text});
        EXPECT_EQ(xbase::area("ooREGK"), nullptr);
        EXPECT_EQ(xbase::area("ooRMFK"), nullptr);
    }
}

TEST_F(AveragePricesTest, PriceCheckByObjectType) {
    struct Case {
        const char* type;
        const char* code;
        std::optional<double> price;
        double pro_after;
    };
    const std::vector<Case> cases = {
        {"R0", "00001", 240, 0},    // a goods shop: the retail price, nothing refreshed
        {"K1", "00001", 200, 0},    // retail consignment is no shop here
        {"P1", "00001", 200, 0},    // finished goods: the wholesale price, not refreshed
        {"M1", "00001", 110, 110},  // refreshed from the cards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        docs::PriceCheckVariables v{"11", "MAGACIN", c.type, c.code, std::nullopt};
        EXPECT_EQ(docs::PROSECNE_NABAVNE_CENE_TEST(v), c.price);
        EXPECT_EQ(v.CENA_VPR, c.price);
        EXPECT_DOUBLE_EQ(stored(c.code).pro, c.pro_after);
        EXPECT_EQ(xbase::area("RMFK"), nullptr);
        EXPECT_EQ(xbase::area("REGK"), nullptr);
    }
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(AveragePricesTest, PriceCheckFailures) {
    // A code that differs in length is not found.
    docs::PriceCheckVariables v{"11", "MAGACIN", "M1", "0001", std::nullopt};
    EXPECT_EQ(docs::PROSECNE_NABAVNE_CENE_TEST(v), std::nullopt);
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "STOP");
    EXPECT_EQ(ui_.boxes()[0].lines[0], "Nema u spisku artikala materijala sa šifrom 0001");
    EXPECT_FALSE(v.CENA_VPR);

    // Busy tables: the network message naming the list.
    v.aSifra = "00001";
    {
        auto held = xbase::use(data("OT_11.DBF"), "held", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(held);
        EXPECT_EQ(docs::PROSECNE_NABAVNE_CENE_TEST(v), std::nullopt);
        xbase::close_area(*held.area);
    }
    {
        auto held = xbase::use(data("OS_11.DBF"), "held", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(held);
        EXPECT_EQ(docs::PROSECNE_NABAVNE_CENE_TEST(v), std::nullopt);
        xbase::close_area(*held.area);
    }
    ASSERT_EQ(ui_.boxes().size(), 3u);
    const auto mentions = [](const dialogs::Box& b, const std::string& t) {
        return std::any_of(b.lines.begin(), b.lines.end(),
                           [&](const std::string& l) { return l.find(t) != std::string::npos; });
    };
    EXPECT_TRUE(mentions(ui_.boxes()[1], "Spisak RMFK - materijala iz objekta 11"));
    EXPECT_TRUE(mentions(ui_.boxes()[2], "Spisak REGK - materijala iz objekta 11"));
    EXPECT_EQ(xbase::area("RMFK"), nullptr);

    // Missing files: nothing, and no box.
    std::remove(data("OT_11_S.NTX").c_str());
    EXPECT_EQ(docs::PROSECNE_NABAVNE_CENE_TEST(v), std::nullopt);
    v.IoB = "99";
    EXPECT_EQ(docs::PROSECNE_NABAVNE_CENE_TEST(v), std::nullopt);
    EXPECT_EQ(ui_.boxes().size(), 3u);
}

}  // namespace

namespace {

// The demo firm's three warehouses, written by the demo generator.
class DemoWarehousesTest : public testsupport::FoldersTest {
protected:
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(DemoWarehousesTest, WholeStockAgreesWithTheOneArticleRoutineForEveryArticle) {
    const os::RunResult run = os::run(MORVEL_DEMO_PATH, {program_dir_, data_dir_}, true);
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_EQ(run.exit_status, 0);
    struct Stock {
        std::string code, flag;
        double pro, stock;
    };
    for (const auto& [object, type] : {std::pair{"01", "P1"}, std::pair{"11", "M1"}, std::pair{"12", "M2"}}) {
        SCOPED_TRACE(object);
        std::vector<Stock> rows;
        {
            auto r = xbase::use(os::join(data_dir_, std::string("OS_") + object + ".DBF"), "chk",
                                {xbase::OpenMode::Shared, true, {}});
            ASSERT_TRUE(r);
            for (r.area->go_top(); !r.area->eof(); r.area->skip())
                rows.push_back({r.area->str("ROBS_"), r.area->str("FLAG_"), r.area->num("CENA_PRO_"),
                                r.area->num("ZALI_")});
            xbase::close_area(*r.area);
        }
        ASSERT_GE(rows.size(), 3u);
        int empty = 0;
        for (const Stock& s : rows) {
            SCOPED_TRACE(s.code);
            const double one = docs::__ARTIKAL_PNC(object, s.code, type);
            EXPECT_GT(one, 0);
            EXPECT_NEAR(one, s.pro, 0.005);
            EXPECT_EQ(s.flag, s.stock > 0 ? "x" : " ");
            if (s.stock == 0) ++empty;
        }
        EXPECT_EQ(empty, 1);
        // One article of each warehouse had part of its issue returned.
        auto c = xbase::use(os::join(data_dir_, std::string("OT_") + object + ".DBF"), "chk",
                            {xbase::OpenMode::Shared, true, {}});
        ASSERT_TRUE(c);
        EXPECT_EQ(c.area->count(xbase::Scope::all().where([](xbase::WorkArea& a) { return a.num("IRO_") < 0; })), 1u);
        xbase::close_area(*c.area);
    }
    EXPECT_TRUE(ui_.boxes().empty());
}

}  // namespace
