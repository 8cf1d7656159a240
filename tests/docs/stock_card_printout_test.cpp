// The stock-card printout: movement lines of the period with running stock and
// value, totals on every page, the closing text and its note, the page breaks.
#include "docs/articles/stock_card_printout.h"

#include <gtest/gtest.h>

#include "code_list_fixture.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/text_printer.h"
#include "platform/text/codepage.h"

namespace {

using codelisttest::Card;
using codelisttest::ymd;

class StockCardTest : public codelisttest::CodeListTest {
protected:
    // The card of 00003 for February 2024, as lines (a page break is a line "\f").
    std::vector<std::string> print(const std::string& type) {
        // The register must stand on the article first, since the article's data are taken from
        // its current record.
        xbase::WorkArea& reg = open_register_on("00003");
        const docs::StockCardArticle a = docs::stock_card_article(reg);
        auto r = xbase::use(data("OT_05.DBF"), "ARHIVA", {xbase::OpenMode::Shared, false, {data("OT_05_S.NTX")}});
        EXPECT_TRUE(r);
        const docs::StockCardHeading h{"STOLARIJA",   "05", "MAGACIN", "M1", type, ymd(2024, 2, 1), ymd(2024, 2, 29),
                                       ymd(2024, 3, 9)};
        const std::string file = os::join(temp_dir_, "card.txt");
        {
            // The printer lives in its own block, so the file is closed and complete before it is
            // read back below.
            dialogs::TextPrinter p(file, dialogs::font("10.Courier New"));
            docs::write_stock_card(*r.area, a, h, p, totals_);
            EXPECT_TRUE(p.close());
        }
        xbase::close_area(*r.area);
        std::vector<std::string> lines;
        std::string cur;
        // The printout is written in Windows-1250; converting it lets the lines compare with the
        // literals of this source.
        const std::string text = text::from_cp1250(testsupport::slurp(file));
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A page break does not end the line being gathered, so text standing before a "\f"
            // without its CR LF would run into the next line.
            if (text[i] == '\f') {
                lines.push_back("\f");
            } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                lines.push_back(cur);
                cur.clear();
                ++i;
            } else {
                cur += text[i];
            }
        }
        // Text left over here means that the last line was not ended by CR LF.
        EXPECT_TRUE(cur.empty());
        return lines;
    }
    // Filled by the latest print() call, so a test must check it before it prints again.
    docs::StockCardTotals totals_;
};

TEST_F(StockCardTest, PeriodMovementsRunningValuesTotalsAndNote) {
    // The cards of 1 and 29 February lie on the period's bounds and are printed; those of 10
    // January and 5 March lie outside it, and 00007 is another article. Three movements remain.
    make_cards({{"00003", ymd(2024, 1, 10), "PR", "PR-0", 5, 0, 500, 0, 100, 0},
                {"00003", ymd(2024, 2, 1), "PR", "PR-1", 10, 0, 1000, 0, 100, 0},
                {"00003", ymd(2024, 2, 15), "IZ", "IZ-1", 0, 4, 0, 400, 100, 0},
                {"00003", ymd(2024, 2, 29), "PR", "PR-2", 2, 0, 220, 0, 110, 0},
                {"00003", ymd(2024, 3, 5), "IZ", "IZ-2", 0, 1, 0, 100, 100, 0},
                {"00007", ymd(2024, 2, 2), "PR", "PR-3", 9, 0, 90, 0, 10, 0}});
    const std::vector<std::string> l = print("M1");
    ASSERT_EQ(l.size(), 1u + 18 + 3 + 3 + 12);
    // The date at the right is the heading's last one, 9 March, not the end of the period.
    EXPECT_EQ(l[0], "     STOLARIJA" + std::string(16, ' ') + std::string(15, ' ') + "Strana   1" +
                        std::string(18, ' ') + "09.03.2024");
    EXPECT_EQ(l[2], "     OBJEKAT : 05 MAGACIN M1");
    EXPECT_EQ(l[3], "     RMFK    : ROBNO MATERIJALNO FINANSIJSKA KARTICA Period: 01.02.2024-29.02.2024");
    EXPECT_EQ(l[5], "     Artikal vrsta  : M          MATERIJAL");
    EXPECT_EQ(l[7], "     Artikal šifra  : 00003");
    EXPECT_EQ(l[15], "      ULAZ PO NABAVNOJ CENI - IZLAZ PO PROSEČNOJ NABAVNOJ CENI - CENA ZALIHA JE PROSEČNA NABAVNA CENA");
    EXPECT_EQ(l[17], "      NALOG     DATUM     VD DOKUMENT BR.        ULAZ       IZLAZ       ZALIHE        CENA"
                     "        DUGUJE     POTRAZUJE         SALDO");
    // The stock starts from zero within the period: the 5 pieces of January are not brought
    // forward, so the first balance is 10.000 and not 15.000.
    EXPECT_EQ(l[19], "      N2       01.02.2024 PR PR-1              10.000       0.000       10.000      100.00"
                     "       1000.00          0.00       1000.00");
    EXPECT_EQ(l[19].size(), 132u);
    EXPECT_TRUE(l[21].starts_with("      N4       29.02.2024 PR PR-2         "));
    // In 10 + 2 = 12, out 4, stock 8; debit 1000 + 220 = 1220, credit 400, balance 820.
    EXPECT_EQ(l[23], "                                               12.000       4.000        8.000"
                     "                   1220.00        400.00        820.00");
    EXPECT_EQ(l[24], "     " + std::string(37, ' ') + std::string(11, '-') + " " + std::string(11, '-') + " " +
                         std::string(12, '-') + " " + std::string(11, '-') + " " + std::string(13, '-') + " " +
                         std::string(13, '-') + " " + std::string(13, '-'));
    // The average is the balance over the stock, 820 / 8 = 102.50, while the last movement in the
    // period, PR-2, has the price 110.00. The two differ, and that brings the note below.
    EXPECT_EQ(l[25], "     PROSEČNA CENA.....................       102.50");
    EXPECT_EQ(l[26], "     CENA ZADNJE PROMENE...............       110.00");
    EXPECT_EQ(l[27], "     ZALIHE............................            8.000 KOM");
    EXPECT_EQ(l[28], "     VREDNOST ZALIHA...................           820.00");
    EXPECT_EQ(l[30], "     NAPOMENA:");
    EXPECT_EQ(l[31], "     Prosečna cena nije jednaka ceni zadnje promene, što ukazuje na nedozvoljen izlaz po ceni");
    EXPECT_EQ(l[33], "     ZA RAČUNOVODSTVO");
    EXPECT_EQ(l[35], "     " + std::string(26, '_'));
    // The average is also handed back to the caller in the totals, not only printed.
    EXPECT_DOUBLE_EQ(totals_.XPROS_CENA, 102.5);

    // A shop prices by CENA_MPR_ (0 here): the first note; an unknown type keeps 0.
    const std::vector<std::string> shop = print("R0");
    EXPECT_EQ(shop[15], "      ULAZ PO MALOPRODAJNOJ CENI - IZLAZ PO MALOPRODAJNOJ CENI");
    EXPECT_NE(shop[31].find("propuštene nivelacije"), std::string::npos);
    EXPECT_EQ(print("77")[15], "      VELEPRODAJNA CENA");
}

TEST_F(StockCardTest, NoMovementInThePeriodGivesOnePageOfZeros) {
    make_cards({{"00003", ymd(2024, 1, 10), "PR", "PR-0", 5, 0, 500, 0, 100, 0}});
    const std::vector<std::string> l = print("M1");
    // The January card is left out and no balance is carried in, so the totals follow the heading
    // directly. Without the note the closing text has 9 lines instead of 12.
    ASSERT_EQ(l.size(), 1u + 18 + 3 + 9);  // no note: both prices are 0.00
    // With no stock to divide by, the average price is given as 0.00.
    EXPECT_EQ(l[22], "     PROSEČNA CENA.....................         0.00");
    EXPECT_EQ(l[27], "     ZA RAČUNOVODSTVO");
}

TEST_F(StockCardTest, PagesHoldFortySevenMovementsAndTheClosingTextMovesOn) {
    // Makes n receipts of one piece at price 1, with days running from 1 to 28 February and then
    // starting again, so that each falls in the period. The optional extra card is dated in April,
    // after the period.
    const auto cards_in_period = [](int n, bool later) {
        std::vector<Card> c;
        for (int i = 0; i < n; ++i) c.push_back({"00003", ymd(2024, 2, 1 + unsigned(i % 28)), "PR", "X", 1, 0, 1, 0, 1, 0});
        if (later) c.push_back({"00003", ymd(2024, 4, 1), "IZ", "Y", 0, 1, 0, 1, 1, 0});
        return c;
    };
    // Counts whole lines equal to s; print() gives each page break as a line of its own, so this
    // counts the breaks.
    const auto count = [](const std::vector<std::string>& l, const std::string& s) {
        int n = 0;
        for (const std::string& x : l) n += x == s;
        return n;
    };
    // Counts the pages that carry a heading, which can be fewer than the pages printed.
    const auto page_headers = [](const std::vector<std::string>& l) {
        int n = 0;
        for (const std::string& x : l) n += x.find("Strana ") != std::string::npos;
        return n;
    };
    // 47: the first page ends with its totals; the last totals go on a page of their own.
    make_cards(cards_in_period(47, false));
    std::vector<std::string> l = print("M1");
    // One break but one heading: the second page, which holds the last totals, has none.
    EXPECT_EQ(count(l, "\f"), 1);
    EXPECT_EQ(page_headers(l), 1);
    // 19 heading lines, 47 movements and 3 lines of totals fill indexes 0 to 68, so the break
    // stands at 69.
    EXPECT_EQ(l[1 + 18 + 47 + 3], "\f");
    // A later card of the article brings the second page its headings.
    make_cards(cards_in_period(47, true));
    l = print("M1");
    // The April card is not in the period, yet its presence after the 47th movement is enough to
    // start the second page with a heading.
    EXPECT_EQ(page_headers(l), 2);
    EXPECT_NE(l[1 + 18 + 47 + 3 + 1].find("Strana   2"), std::string::npos);
    // 31 movements on the last page push the closing text to a new page; 30 do not.
    make_cards(cards_in_period(31, false));
    // The average and the last price are both 1 here, so no note lengthens the closing text. With
    // 30 movements the page takes 19 + 30 + 3 + 9 = 61 lines; one more movement moves the closing
    // text on.
    EXPECT_EQ(count(print("M1"), "\f"), 1);
    make_cards(cards_in_period(30, false));
    EXPECT_EQ(count(print("M1"), "\f"), 0);
}

TEST_F(StockCardTest, RoutineReportsAnArticleWithoutCardsAndShowsTheCard) {
    // Only 00007 has a card, so the same table serves both the refusal for 00003 and the printout
    // that follows.
    make_cards({{"00007", ymd(2024, 2, 2), "PR", "PR-3", 9, 0, 90, 0, 10, 0}});
    dialogs::TestUi ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped{ui};
    auto& ctx = session::session().code_list;
    // The routine takes the card table, its index and the object type from the session, so these
    // must be set before the first call.
    ctx.TT_DBF = "OT_05.DBF";
    ctx.TT_DBF_S = "OT_05_S.NTX";
    ctx.objekat_tip = "M1";
    xbase::WorkArea& reg = open_register_on("00003");
    // An article without cards is refused with a box before any period answer is set up, and the
    // register is the selected area again afterwards.
    EXPECT_FALSE(docs::SIFARNIK___ARTIKALA_EXTERNO_RMFK("pregled", "M1"));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, "STOP pregled");
    EXPECT_EQ(ui.boxes()[0].lines.back(), "nema otvorenu RMF KARTICU");
    EXPECT_EQ(xbase::current().alias(), "SIFARNIK1");

    // Moving the register's record is what changes the article, as the calls themselves do not
    // name one.
    reg.locate([](xbase::WorkArea& a) { return a.str("ROBS_") == "00007"; });
    // A cancelled period also returns false; only the call that shows the card returns true.
    ui.cancel_period();
    EXPECT_FALSE(docs::SIFARNIK___ARTIKALA_EXTERNO_RMFK("pregled", "M1"));
    ui.answer_period(ymd(2024, 2, 1), ymd(2024, 2, 29));
    EXPECT_TRUE(docs::SIFARNIK___ARTIKALA_EXTERNO_RMFK("pregled", "M1"));
    ui.expect_done();
    EXPECT_EQ(ui.boxes().back().kind, dialogs::BoxKind::TextView);
    // The card table must not stay open under its alias, and the caller must find the register
    // selected as before.
    EXPECT_EQ(xbase::area("ARHIVA"), nullptr);
    EXPECT_EQ(xbase::current().alias(), "SIFARNIK1");
}

}  // namespace
