// The recapitulation text of an order item, line for line, its value
// formats, and the recapitulation of all items of an order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "docs/base/list_ops_common.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"
#include "orders/recapitulation.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"

namespace lotest {
namespace {

// Both pictures come out 18 characters wide. Money is divided by the rate, rounded to two decimals
// and grouped by thousands: 1000 at 117.5 is 8.5106, printed as 8.51. The largest case,
// 999,999,999,999.99, fills the width with no blank left.
TEST(ListOpsRecapFormats, MoneyAndQuantityPictures) {
    struct Case {
        double value, kurs;
        const char* money;
    };
    const Case cases[] = {
        {1234567.5, 1, "      1,234,567.50"}, {1000, 117.5, "              8.51"}, {0.5, 1, "              0.50"},
        {-3.25, 1, "             -3.25"},   {-1234.5, 1, "         -1,234.50"}, {0, 1, "              0.00"},
        {999999999999.99, 1, "999,999,999,999.99"},
    };
    for (const Case& c : cases) EXPECT_EQ(orders::recap_money(c.value, c.kurs), c.money) << c.value;
    // A quantity is rounded to two decimals but printed with three, so 1.237 gives 1.240 and not
    // 1.237.
    EXPECT_EQ(orders::recap_quantity(1.237), "             1.240");
    EXPECT_EQ(orders::recap_quantity(12345.5), "        12,345.500");
}

// Order C01-0001 has two items whose agreed prices fall on different sides of the planned and
// selling prices. An item of C01-0002 sits beside them, so a text that took in too much would come
// out longer.
class ListOpsRecapTest : public ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        put('S', {{"BRJ0_", "C01-0001"}, {"DAT0_", day(2024, 5, 7)}, {"DOBS_", "0001"}, {"DOBN_", "Kupac doo"},
                  {"UUID_", "u1"}});
        // Agreed 1000 is below the planned 1100 but above the selling 900, so this item gets the
        // first warning only.
        put('T', item("L1", 1000, 1100, 900));
        put('T', item("L2", 800, 1100, 900));  // below both prices
        put('T', {{"BRJ0_", "C01-0002"}, {"ROBS_", "00077"}, {"UUID_", "u2"}, {"LINK_", "L3"}});
        open_list();
        list().go_top();
    }
    static Fields item(const char* link, double agreed, double planned, double selling) {
        return {{"BRJ0_", "C01-0001"}, {"ROBS_", "00010"}, {"ROBN_", "Proizvod A"}, {"MERA_", "kom"},
                {"KOLI_", 1.237},     {"CENA_FBR_", agreed}, {"CENA_VPR_", planned}, {"CENA_MPR_", selling},
                {"VRED_FBR_", 1234567.5}, {"RABD_", 0.5}, {"VRED_FAK_", 10.0}, {"VRED_NAB_", 20.0},
                {"PPOD_", -3.25},     {"DKUR_", 1234600.75}, {"CENA_DEV_", 998.01}, {"UUID_", "u1"},
                {"LINK_", link}};
    }
    // The lines of the first item's text, before the print-date line.
    static std::vector<std::string> expected_first() {
        const std::string rule = "  " + std::string(74, '_');
        return {rule,
                " ",
                "  REKAPITULACIJA PO NARUDŽBENICI C01-0001    ",
                " ",
                "  KUPAC             : 0001 Kupac doo" + std::string(31, ' '),
                "  ARTIKAL           : 00010 Proizvod A" + std::string(15, ' '),
                "  Jedinica mere     : kom",
                "  PLC Cena planska  :           1,100.00",
                "  PPC Cena prodajna :             900.00",
                rule,
                " ",
                "  1. Količina                                           :              1.240",
                "  2. UGOVORENA CENA                                     :           1,000.00",
                "  3. Ugovorena Prodajna Vrednost Proizvoda              :       1,234,567.50",
                "  4. Rabat dat naručiocu                                :               0.50",
                "  5. Osnovica za Akcizu 5=3-4                           :       1,234,567.00",
                "  6. Taksa/Akciza u RSD po jedinici mere - za količinu  :              10.00",
                "  7. Akciza u % na količinu - obračunata na osnovicu 5  :              20.00",
                "  8. PDV obračunat na osnovicu: 5+6 ili 5+7             :              -3.25",
                "  9. PLAĆA KUPAC-NARUČILAC 3 - 4 + 6 ili 3 - 4 + 7      :       1,234,600.75",
                " 10. CENA KOJU FINALNO Plaća kupac-naručilac            :             998.01",
                " ",
                " 11. ZAHTEVANI DATUM ISPORUKE PROIZVODA                 :   .  .    ",
                " 12. DATUM PRIJEMA NARUDŽBINE                           : 07.05.2024",
                "  ",
                "  GREŠKA: UGOVORENA CENA JE MANJA OD PROIZVOĐAČKE PLANSKE CENE",
                "  ======= OVO NIJE DOZVOLJENO - POVEĆAJTE UGOVORENU CENU",
                "  "};
    }
    // The date must be today's, while the time can't be known beforehand and is matched by its
    // shape only. The text then closes with a line of two blanks.
    static void expect_print_date(const std::string& line, const std::string& last) {
        EXPECT_TRUE(std::regex_match(line, std::regex("  Datum štampe: " + docs::dmy(docs::today_date()) +
                                                      "  vreme: [0-2][0-9]:[0-5][0-9]")))
            << line;
        EXPECT_EQ(last, "  ");
    }
};

// The flag is only ever cleared here, so the caller must set it to true first. A closing CR LF
// adds no empty element, a leading one does, and an empty text gives no lines at all.
std::vector<std::string> split_crlf(const std::string& t, bool* all_end_crlf) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < t.size()) {
        const std::size_t e = t.find("\r\n", at);
        if (e == std::string::npos) {
            *all_end_crlf = false;
            // A tail without CR LF is still returned, so a failing comparison can show it.
            out.push_back(t.substr(at));
            break;
        }
        out.push_back(t.substr(at, e - at));
        at = e + 2;
    }
    return out;
}

TEST_F(ListOpsRecapTest, TheTextOfOneItemLineForLine) {
    // The recapitulation takes its item from the current record of the area named oRADNA, so
    // moving that area chooses the item. The list stays selected during the call and must still be
    // selected after it.
    auto work = xbase::use(tables::data_path("CT_01.DBF"), "oRADNA", {});
    ASSERT_TRUE(work);
    work.area->go_to(1);
    xbase::select("oSPISAK");
    bool crlf = true;
    const auto lines = split_crlf(orders::REKAPITULACIJA(), &crlf);
    EXPECT_TRUE(crlf) << "every line ends with CR LF";
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    const auto want = expected_first();
    // The two extra lines are the print date and the closing blank line.
    ASSERT_EQ(lines.size(), want.size() + 2);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "line " << i + 1;
    expect_print_date(lines[want.size()], lines[want.size() + 1]);
    // The colons must line up: label, colon and blank take 22 characters here and 58 in the
    // numbered lines below. The width is counted in characters because letters such as č take two
    // bytes in UTF-8.
    for (std::size_t i : {4, 5, 6, 7, 8}) EXPECT_EQ(text::length(lines[i].substr(0, lines[i].find(':') + 2)), 22u);
    for (std::size_t i = 11; i < 24; ++i)
        if (lines[i] != " ") {
            EXPECT_EQ(text::length(lines[i].substr(0, lines[i].find(" : ") + 3)), 58u) << i;
        }

    // Below both prices: both warnings, the planned-price pair first; a
    // foreign-currency view divides every amount but the quantity.
    work.area->go_to(2);
    // At this rate the agreed price 800 prints as 800 / 117.5 = 6.81, while the quantity line
    // stays equal to the first item's.
    session::session().kurs = 117.5;
    const auto second = split_crlf(orders::REKAPITULACIJA(), &crlf);
    EXPECT_EQ(second[11], want[11]);
    EXPECT_EQ(second[12], "  2. UGOVORENA CENA                                     :               6.81");
    EXPECT_EQ(second[25], "  GREŠKA: UGOVORENA CENA JE MANJA OD PROIZVOĐAČKE PLANSKE CENE");
    EXPECT_EQ(second[28], "  GREŠKA: UGOVORENA CENA JE MANJA OD PROIZVOĐAČKE PRODAJNE CENE");
    EXPECT_EQ(second[29], "  ======= OVO SMANJUJE PLANIRANU ZARADU - POVEĆAJTE UGOVORENU CENU");
    EXPECT_EQ(second[30], "  ");
}

TEST_F(ListOpsRecapTest, AllItemsOfTheOrderInOneFileEachAfterAnEmptyLine) {
    list().skip(0);
    orders::REKAPITULACIJA_SVA_DOKUMENTA();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].kind, dialogs::BoxKind::TextView);
    EXPECT_EQ(b[0].title, "REKAPITILACIJA PO NARUDŽBENICI C01-0001    ");
    EXPECT_EQ(b[0].subtitle, "REKAPITULACIJA");
    // The call must close the tables it worked with and leave the list selected on the same
    // record.
    EXPECT_FALSE(xbase::area("oRACUNI"));
    EXPECT_FALSE(xbase::area("oRADNA"));
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    EXPECT_EQ(list().recno(), 1u);

    // The file itself, in the printouts' code page.
    const std::string file = [] {
        std::string newest;
        for (const auto& e : std::filesystem::directory_iterator(os::temp_folder()))
            if (e.path().extension() == ".TXT") newest = e.path().string();
        return newest;
    }();
    ASSERT_FALSE(file.empty());
    const std::string bytes = testsupport::slurp(file);
    // The heading contains Ž, so a file written in UTF-8 would hold its two-byte form. In code
    // page 1250 it is a single byte.
    EXPECT_EQ(bytes.find("Ž"), std::string::npos) << "not UTF-8";
    bool crlf = true;
    const auto lines = split_crlf(text::from_cp1250(bytes), &crlf);
    EXPECT_TRUE(crlf);
    const auto want = expected_first();
    // The second item has one more warning of three lines, hence 28 + 2 = 30 and 28 + 5 = 33. With
    // an empty line before each item the file has 65 lines, which leaves no room for the item of
    // C01-0002.
    const std::size_t first_len = want.size() + 2, second_len = want.size() + 5;
    ASSERT_EQ(lines.size(), 1 + first_len + 1 + second_len);
    EXPECT_EQ(lines[0], "");
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[1 + i], want[i]) << i;
    EXPECT_EQ(lines[1 + first_len], "");
    EXPECT_EQ(lines[2 + first_len], want[0]);
}

TEST_F(ListOpsRecapTest, AnOrderWithoutItemsShowsAnEmptyText) {
    list().skip(0);
    xbase::close_all();
    put('S', {{"BRJ0_", "C01-0009"}, {"UUID_", "u9"}});
    open_list();
    // The call starts from the new order at the bottom, so finding record 1 afterwards shows that
    // it moved the list.
    list().go_bottom();
    orders::REKAPITULACIJA_SVA_DOKUMENTA();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].kind, dialogs::BoxKind::TextView);
    EXPECT_TRUE(b[0].lines.empty());
    EXPECT_EQ(list().recno(), 1u) << "the list goes to its first row";
}

TEST_F(ListOpsRecapTest, RowsEmptiedByDeletionsBelongToNoOrder) {
    // Two rows emptied by deletions: identity and number blank.
    put('T', {{"ROBS_", ""}});
    // These rows would match any search by a blank identity or a blank number. Both halves of the
    // test depend on them.
    put('T', {{"KOLI_", 0.0}});
    list().skip(0);
    xbase::close_all();
    put('S', {{"BRJ0_", "C01-0005"}});  // an old order without identity
    put('T', {{"BRJ0_", "C01-0005"}, {"ROBS_", "00020"}, {"ROBN_", "Proizvod B"}});
    open_list();
    const auto text_lines = [this] {
        const auto b = boxes();
        EXPECT_EQ(b.size(), 1u);
        return b.empty() ? std::vector<std::string>{} : b.back().lines;
    };

    // At the end of the list there is no order: nothing to show.
    list().go_bottom();
    // Past the last record the fields read as blank, which equals the keys of the emptied rows.
    // The text must be empty all the same.
    list().skip(1);
    ASSERT_TRUE(list().eof());
    orders::REKAPITULACIJA_SVA_DOKUMENTA();
    EXPECT_TRUE(text_lines().empty());

    // The order without identity shows its own item only.
    first_box_ = ui_->boxes().size();
    list().go_bottom();
    orders::REKAPITULACIJA_SVA_DOKUMENTA();
    const auto lines = text_lines();
    std::size_t items = 0;
    // Searching backwards from position 0 tests for a prefix. Each item's text has one such line,
    // so the sum is the number of items; matching by the blank identity would also bring in the
    // emptied rows.
    for (const auto& l : lines) items += l.rfind("  ARTIKAL           : ", 0) == 0;
    EXPECT_EQ(items, 1u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("  ARTIKAL           : 00020 Proizvod B", 0) == 0; }));
}

}  // namespace
}  // namespace lotest
