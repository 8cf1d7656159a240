// The text printout of a stored requisition: its two layouts, the currency,
// the modes and what stops it.
#include <gtest/gtest.h>

#include "docs/requisitions/requisition_printout.h"
#include "platform/report/presenter.h"
#include "platform/text/codepage.h"
#include "requisition_fixture.h"
#include "support/folders_fixture.h"

namespace {

using reqtest::day;
using reqtest::kNumber;

// Stands in for the real preview and printer. It keeps the path of each document's source file,
// not its text, so a test reads the written file back afterwards through printed(). Paths stay in
// call order, and nothing clears them within a test.
class RecordingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override { previews.push_back(d.source_file); }
    // Reports success each time, so the routine under test takes the path of a completed print.
    report::PrintResult print(const report::Document& d) override {
        prints.push_back(d.source_file);
        return report::PrintResult::printed;
    }
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }
    std::vector<std::string> previews, prints, messages;
};

// Builds one requisition line in memory. The value is passed in rather than computed, so a caller
// must keep it equal to quantity times price, as in 3 x 10 = 30, if the printed columns are to
// agree.
docs::RequisitionLine mat(const std::string& product, const std::string& variant, const std::string& warehouse,
                          const std::string& material, double quantity, double price, double value) {
    docs::RequisitionLine l;
    l.BRJ0_ = kNumber;
    l.SIFRA_ = product;
    l.DOBO_ = variant;
    l.NAZIV_ = "Sto " + product;
    l.JMERE_ = "KOM";
    // Above a thousand on purpose: the product heading must show the thousands separator, as
    // "1,250.000 KOM".
    l.KOLIC_ = 1250;
    l.OPST_ = warehouse;
    l.ROBS_ = material;
    l.ROBN_ = "Materijal " + material;
    l.MERA_ = "kg";
    l.KOLI_ = quantity;
    l.CENA_VPR_ = price;
    l.VRED_VPR_ = value;
    // Half of the selling-side value, so that a total taken from the wrong column shows up: a line
    // of 30 would add 15.
    l.VRED_NAB_ = value / 2;
    return l;
}

// The order of the lines matters. The two P0001 lines are not adjacent and warehouse 12 comes
// before 11, so neither layout can pass by printing lines as they arrive. The values 30, 10 and
// 7.5 give 47.50 in both layouts.
docs::RequisitionPrint sample() {
    docs::RequisitionPrint p;
    p.head = {kNumber, day(2024, 5, 7), "01", "Magacin gotovih proizvoda", "PJ001", "Pogon Jug"};
    p.firm = {"Stolarija d.o.o.", "Proizvodnja namestaja", "Glavna 1", "Novi Sad", "021/123", "160-1", "100200300"};
    p.lines = {mat("P0001", "A", "12", "M0002", 3, 10, 30), mat("P0002", "", "11", "M0001", 2, 5, 10),
               mat("P0001", "B", "11", "M0001", 1.5, 5, 7.5)};
    // Only warehouse 11 has a name. For 12 the lookup gives an empty string, and its heading then
    // ends in the space after the code.
    p.object_name = [](const std::string& code) { return code == "11" ? std::string("Magacin limova") : std::string(); };
    return p;
}

// Drops the lines before first, so a test can compare the body without the head. first must not
// exceed the size of the list.
std::vector<std::string> lines_from(std::size_t first, const std::vector<std::string>& all) {
    return {all.begin() + std::ptrdiff_t(first), all.end()};
}

TEST(RequisitionText, TheHeadIsTheSameInBothLayouts) {
    const auto p = sample();
    for (auto layout : {docs::RequisitionLayout::Products, docs::RequisitionLayout::Warehouses}) {
        const auto t = docs::requisition_text(p, layout);
        // Guards the range ending at 13 and the access to t[14] below, which would otherwise read
        // past the end.
        ASSERT_GE(t.size(), 15u);
        const std::vector<std::string> head(t.begin(), t.begin() + 13);
        EXPECT_EQ(head, (std::vector<std::string>{
                            "FIRMA     :Stolarija d.o.o.                       TREBOVANJE IZ OBJEKTA: 01",
                            "          :Proizvodnja namestaja                  Magacin gotovih proizvoda",
                            "ADRESA    :Glavna 1                               --------------------------",
                            "MESTO     :Novi Sad                               ZA PROIZVODNI POGON : PJ001",
                            "TELEFONI  :021/123                                Pogon Jug                ",
                            "RACUN     :160-1                                  --------------------------",
                            "PIB       :100200300                              PROIZVODNI NALOG C01-0007",
                            " ",
                            "",
                            "",
                            "TREBOVANJE MATERIJALA Br. C01-0007 07.05.2024",
                            "",
                            "Formirano automatski po PROIZVODNOM NALOGU Br. C01-0007    ",
                        }));
        EXPECT_EQ(t[14], "Devizni kurs = 1") << "written also for the home currency";
    }
    auto empty = p;
    empty.lines.clear();
    const auto t = docs::requisition_text(empty, docs::RequisitionLayout::Products);
    EXPECT_EQ(t[12], "Formirano automatski po PROIZVODNOM NALOGU Br.             ");
    // With no lines there is no product block: the closing rule and a zero total follow the rate
    // line directly.
    EXPECT_EQ(t[15], std::string(65, ' ') + std::string(18, '-'));
    EXPECT_EQ(t[16], std::string(45, ' ') + "ZBIR ZA TREBOVANJE:               0.00");
}

// With variants off, A and B of P0001 share one block: 30.00 + 7.50 = 37.50, and with 10.00 for
// P0002 the requisition comes to 47.50. Inside a block the materials keep the order of the lines,
// so M0002 stands before M0001.
TEST(RequisitionText, ProductsAreToldApartByVariantOnlyWhenVariantsAreOn) {
    auto p = sample();
    const std::string rule = "  " + std::string(81, '-');
    // 65 blanks and 18 dashes end at column 83, the same right edge as the full rule of 2 + 81, so
    // the dashes sit under the value column.
    const std::string dashes = std::string(65, ' ') + std::string(18, '-');
    const std::string heading = "  ŠIFRA NAZIV MATERIJALA                KOLIČINA JMR  CENA PROS.           VREDNOST";
    p.variants = false;
    EXPECT_EQ(lines_from(13, docs::requisition_text(p, docs::RequisitionLayout::Products)),
              (std::vector<std::string>{
                  "Specifikacija materijala po svakom pojedinačnom proizvodu",
                  "Devizni kurs = 1",
                  rule,
                  "  MATERIJAL ZA PROIZVOD: P0001 Sto P0001  (1,250.000 KOM )",
                  rule,
                  heading,
                  rule,
                  "  M0002 Materijal M0002                    3.000 kg        10.00              30.00",
                  "  M0001 Materijal M0001                    1.500 kg         5.00               7.50",
                  dashes,
                  std::string(45, ' ') + "ZBIR ZA PROIZVOD:                37.50",
                  dashes,
                  rule,
                  "  MATERIJAL ZA PROIZVOD: P0002 Sto P0002  (1,250.000 KOM )",
                  rule,
                  heading,
                  rule,
                  "  M0001 Materijal M0001                    2.000 kg         5.00              10.00",
                  dashes,
                  std::string(45, ' ') + "ZBIR ZA PROIZVOD:                10.00",
                  dashes,
                  dashes,
                  std::string(45, ' ') + "ZBIR ZA TREBOVANJE:              47.50",
                  dashes,
                  "  FORMIRAO:                          IZDAO:                                 PRIMIO:",
                  " ",
              }));
    // Material rows must fill the 83 columns of the rule. The prefix "  M0" picks them out, since
    // the product headings begin with "  MA".
    for (const auto& l : docs::requisition_text(p, docs::RequisitionLayout::Products))
        if (l.starts_with("  M0")) {
            EXPECT_EQ(text::length(l), 83u) << l;
        }

    // Now each product and variant pair has its own block, ordered by product and then variant: A,
    // B, P0002. Order of first appearance would give A, P0002, B. An empty variant still prints
    // the word, which leaves two spaces before the name.
    p.variants = true;
    std::vector<std::string> headings;
    for (const auto& l : docs::requisition_text(p, docs::RequisitionLayout::Products))
        if (l.starts_with("  MATERIJAL ZA PROIZVOD")) headings.push_back(l);
    EXPECT_EQ(headings, (std::vector<std::string>{
                            "  MATERIJAL ZA PROIZVOD: P0001 Varijanta A Sto P0001  (1,250.000 KOM )",
                            "  MATERIJAL ZA PROIZVOD: P0001 Varijanta B Sto P0001  (1,250.000 KOM )",
                            "  MATERIJAL ZA PROIZVOD: P0002 Varijanta  Sto P0002  (1,250.000 KOM )",
                        }));
}

// Materials are added up across products within a warehouse: M0001 is 2 + 1.5 = 3.500 kg and 10 +
// 7.50 = 17.50. Warehouse 11 is printed first although a line of 12 leads the sample. The headings
// here are spelled without diacritics, unlike those of the product layout, and the comparison is
// exact.
TEST(RequisitionText, WarehousesTotalEachMaterialOnceWithTheSameRequisitionTotal) {
    const auto p = sample();
    const std::string rule = "  " + std::string(81, '-');
    const std::string dashes = std::string(65, ' ') + std::string(18, '-');
    const std::string heading = "  SIFRA NAZIV MATERIJALA                KOLICINA JMR  CENA PROS.           VREDNOST";
    EXPECT_EQ(lines_from(13, docs::requisition_text(p, docs::RequisitionLayout::Warehouses)),
              (std::vector<std::string>{
                  "ZBIRNA SPECIFIKACIJA REPROMATERIJALA PO MAGACINU MATERIJALA:",
                  "Devizni kurs = 1",
                  " ",
                  "  MAGACIN MATERIJALA: 11 Magacin limova",
                  rule,
                  heading,
                  rule,
                  "  M0001 Materijal M0001                    3.500 kg         5.00              17.50",
                  dashes,
                  std::string(45, ' ') + "ZBIR ZA MAGACIN:                 17.50",
                  dashes,
                  " ",
                  "  MAGACIN MATERIJALA: 12 ",
                  rule,
                  heading,
                  rule,
                  "  M0002 Materijal M0002                    3.000 kg        10.00              30.00",
                  dashes,
                  std::string(45, ' ') + "ZBIR ZA MAGACIN:                 30.00",
                  dashes,
                  dashes,
                  std::string(45, ' ') + "ZBIR ZA TREBOVANJE:              47.50",
                  dashes,
                  " ",
                  "  FORMIRAO:                          IZDAO:                                 PRIMIO:",
                  " ",
              }));
}

// A missing layout name means Products, but an empty one is refused, and names are case-sensitive.
TEST(RequisitionText, LayoutNamesAndAmountsInTheCurrency) {
    EXPECT_EQ(docs::requisition_layout(std::nullopt), docs::RequisitionLayout::Products);
    EXPECT_EQ(docs::requisition_layout("PROIZVODI"), docs::RequisitionLayout::Products);
    EXPECT_EQ(docs::requisition_layout("MAGACINI"), docs::RequisitionLayout::Warehouses);
    EXPECT_FALSE(docs::requisition_layout("magacini"));
    EXPECT_FALSE(docs::requisition_layout(""));

    struct Case {
        double amount, rate, shown;
    };
    // Amounts are divided and rounded to two decimals: 1000 / 117.5 = 8.5106 becomes 8.51. Rates
    // of 1, 0.5 and -2 leave the amount alone, so 1000 at 0.5 stays 1000 and does not become 2000.
    for (const Case& c : {Case{1000, 117.5, 8.51}, Case{235, 117.5, 2.00}, Case{1000, 1, 1000}, Case{1000, 0.5, 1000},
                          Case{1000, -2, 1000}})
        EXPECT_DOUBLE_EQ(docs::in_currency(c.amount, c.rate), c.shown) << c.amount << " / " << c.rate;
    EXPECT_EQ(docs::general_number(117.5), "117.5");
    EXPECT_EQ(docs::general_number(1), "1");
    EXPECT_EQ(docs::session_date(day(2024, 12, 31)), "31.12.2024");
}

// Adds a stored requisition to the base fixture: one list record and its two lines, whose values
// 1000 and 235 make up the ZBIR_ of 1235. A third line belongs to another number.
class RequisitionPrintout : public reqtest::RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        auto& s = session::session();
        s.firm.P_NAZIV = "Stolarija d.o.o.";
        put("TS_01.DBF", {{"BRJ0_", kNumber}, {"DAT0_", day(2024, 5, 7)}, {"MAGS_", "01"}, {"MAGN_", "Gotovi"},
                          {"DOBS_", "PJ001"}, {"DOBN_", "Pogon Jug"}, {"ZBIR_", 1235.0}});
        // The stored value is deliberately not 2 x 1000, so the test can tell whether the value is
        // printed as stored or recomputed from the price.
        line("P0001", "M0001", 2, 1000, 1000);
        line("P0001", "M0002", 5, 47, 235);
        // Would be noticed if it slipped in: at a rate of 117.5 its value of 1 rounds to 0.01 and
        // the total would read 10.52 instead of 10.51.
        line("P0009", "M0001", 1, 1, 1, "C01-0008    ");
    }
    // The number must be padded to twelve characters, as it is stored.
    void line(const std::string& product, const std::string& material, double quantity, double price, double value,
              const std::string& number = kNumber) {
        put("TT_01.DBF", {{"BRJ0_", number}, {"SIFRA_", product}, {"NAZIV_", "Sto"}, {"JMERE_", "KOM"},
                          {"KOLIC_", 4.0}, {"OPST_", "11"}, {"ROBS_", material}, {"ROBN_", "Materijal " + material},
                          {"MERA_", "kg"}, {"KOLI_", quantity}, {"CENA_VPR_", price}, {"VRED_VPR_", value}});
    }
    // The caller's list open and selected on its first record.
    static void stand_on(const std::string& file) {
        auto r = xbase::use(tables::data_path(file), "CALLER", {});
        // A failed assertion leaves only this helper, and the test itself goes on.
        ASSERT_TRUE(r) << r.reason;
        r.area->go_top();
        r.area.keep();
    }
    // Decodes the file from code page 1250 and splits it at each CR LF. Whatever follows the last
    // break is kept too, so a file ending in a break yields a final empty string. The leading
    // break of the report makes indexes one higher than in requisition_text: the rate is t[15]
    // here and t[14] there.
    std::vector<std::string> printed(const std::string& file) const {
        const auto content = text::from_cp1250(testsupport::slurp(file));
        std::vector<std::string> out;
        std::size_t at = 0;
        for (std::size_t next; (next = content.find("\r\n", at)) != std::string::npos; at = next + 2)
            out.push_back(content.substr(at, next - at));
        out.push_back(content.substr(at));
        return out;
    }
    // Must be declared before scoped_presenter_, which takes a reference to it. Members are
    // destroyed in reverse, so the recorder outlives its registration.
    RecordingPresenter presenter_;
    report::ScopedPresenter scoped_presenter_{presenter_};
};

// An empty action previews just as PREGLED does, and only STAMPA prints.
TEST_F(RequisitionPrintout, TheModeFollowsTheActionAndTheRateDividesOnlyMoney) {
    write_data_file("VENTORIX.INI", "[RECEPTURA]\r\ndevizni_kurs=117.5\r\n");
    stand_on("TS_01.DBF");
    EXPECT_TRUE(docs::TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN("PREGLED", std::nullopt, "ARHIVA TREBOVANJA"));
    EXPECT_TRUE(docs::TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN("", "MAGACINI", "PROIZVODNI NALOG"));
    EXPECT_TRUE(docs::TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN("STAMPA", "PROIZVODI", "PROIZVODNI NALOG"));
    ASSERT_EQ(presenter_.previews.size(), 2u);
    ASSERT_EQ(presenter_.prints.size(), 1u);
    ASSERT_NE(xbase::area("CALLER"), nullptr);
    // The routine opens tables of its own, so it has to give the caller's selection back.
    EXPECT_EQ(xbase::selected(), xbase::area("CALLER")->number());

    const auto t = printed(presenter_.previews[0]);
    ASSERT_GT(t.size(), 20u);
    EXPECT_EQ(t[0], "") << "the report file begins with a line break";
    EXPECT_EQ(t[15], "Devizni kurs = 117.5");
    // Price and value are each divided on their own: 1000 / 117.5 gives 8.51 in both columns,
    // while the quantity stays 2.000. Recomputing the value would show 17.02.
    EXPECT_EQ(t[21], "  M0001 Materijal M0001                    2.000 kg         8.51               8.51");
    EXPECT_EQ(t[22], "  M0002 Materijal M0002                    5.000 kg         0.40               2.00");
    EXPECT_NE(std::find(t.begin(), t.end(), std::string(45, ' ') + "ZBIR ZA TREBOVANJE:              10.51"), t.end())
        << "the lines of another number are not printed";
}

// Each refusal must return false, show one box and leave no preview. The first two calls fail on
// their arguments: the third argument is case-sensitive, and OSTALO is no layout.
TEST_F(RequisitionPrintout, WhatStopsThePrintout) {
    stand_on("TS_01.DBF");
    EXPECT_FALSE(docs::TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN("PREGLED", std::nullopt, "proizvodni nalog"));
    EXPECT_FALSE(docs::TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN("PREGLED", "OSTALO", "ARHIVA TREBOVANJA"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"stop STOP: [GREŠKA]", "stop STOP: [GREŠKA]"}));
    // Frees the alias CALLER, which the next parts open again.
    xbase::close_all();

    // The order C01-0008 has lines but no list record.
    put("CS_01.DBF", {{"BRJ0_", "C01-0008    "}, {"MAGS_", "01"}});
    {
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "CALLER", {});
        ASSERT_TRUE(r);
        // The set-up already stored C01-0007, so the order just appended is the last record;
        // stand_on would select the first.
        r.area->go_bottom();
        r.area.keep();
    }
    // Moves the starting point of shown(), so only boxes from the next call are counted.
    first_box_ = ui_->boxes().size();
    EXPECT_FALSE(docs::TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN("PREGLED", std::nullopt, "PROIZVODNI NALOG"));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(shown()[0].find("PODACI OŠTEĆENI: [NEMA TREBOVANJA C01-0008    ]"), std::string::npos) << shown()[0];
    xbase::close_all();

    // A list held exclusively elsewhere.
    stand_on("TS_01.DBF");
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    auto held = xbase::use(tables::data_path("TT_01.DBF"), "HELD", ex);
    ASSERT_TRUE(held);
    // The call must start from the caller's list, not from the table just opened as HELD.
    xbase::select(xbase::area("CALLER")->number());
    first_box_ = ui_->boxes().size();
    EXPECT_FALSE(docs::TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN("PREGLED", std::nullopt, "PROIZVODNI NALOG"));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(shown()[0].find("TREBOVANJE"), std::string::npos) << shown()[0];
    xbase::close_area(*held.area);
    // Covers all the calls above, because the recorder is never emptied during the test.
    EXPECT_TRUE(presenter_.previews.empty());
}

// Unknown codes are handled differently: a product gives a placeholder of dashes, an object gives
// an empty string.
TEST_F(RequisitionPrintout, ObjectAndProductNames) {
    EXPECT_EQ(docs::NAZIVP("NEMA1"), "------------------------- ---");
    EXPECT_EQ(docs::NAZIVO("99"), "");
}

}  // namespace
