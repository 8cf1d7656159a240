// The production-order printout of the demo order: its three sections line for
// line in English and Serbian, with and without prices; the entry from the
// customer order with the table names switched and put back on every path.
#include <gtest/gtest.h>

#include "printout_fixture.h"
#include "printouts/production_order_printout.h"
#include "support/held_table.h"
#include "support/other_process.h"

namespace {

using printtest::PrintoutTest;

std::string col(const std::string& s, std::size_t n) { return text::pad_right(s, n); }
// The right edges of the columns follow from the dashes: the planned value ends at 95 and the
// selling value at 123, which is also the full length of the line.
const std::string kRule =
    "----- ---------------------------------------- --- - --- ---------- ------------ -------------- ------------ "
    "--------------";

// Gives the demo order a production order with the same number and identity: its header in
// XS_01.DBF, its items in XT_01.DBF and its special data in XX_01.DBF.
class ProductionOrderPrintout : public PrintoutTest {
protected:
    void SetUp() override {
        PrintoutTest::SetUp();
        demo_order();
        with_table("XS_01.DBF", [](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("BRJ0_", "C01-0001");
            a.put("DAT0_", plantest::day(2025, 3, 3));
            a.put("MAGS_", "01");
            a.put("MAGN_", "Magacin gotovih proizvoda");
            a.put("DOBS_", "0001");
            a.put("DOBN_", "Prvi kupac d.o.o.");
            // The identity by which the printout is asked for; the number alone does not find the
            // production order when the identity is another one.
            a.put("UUID_", "order-0001");
        }, {"XS_01_B.NTX", "XS_01_D.NTX"});
        with_table("XT_01.DBF", [](xbase::WorkArea& a) {
            struct L {
                const char *number, *code, *name, *variant;
                double EXTD_, PPUP_, KOLI_, CENA_VPR_, VRED_VPR_, CENA_MPR_, VRED_MPR_;
            };
            // EXTD_ is printed as the ordered quantity and KOLI_ as the produced one, and the
            // values go by KOLI_: 12.5 x 100 = 1250 and 12.5 x 150 = 1875. The third item belongs
            // to another order and must stay out of the lines and of the totals.
            for (const L& l : {L{"C01-0001", "00101", "STOLICA", "V1", 4, 20, 12.5, 100, 1250, 150, 1875},
                               L{"C01-0001", "00102", "STO", "", 1, 8, 1, 250.5, 250.5, 300, 300},
                               L{"C01-0002", "00103", "ORMAN", "", 1, 20, 1, 9, 9, 9, 9}}) {
                ASSERT_TRUE(a.append_blank());
                a.put("BRJ0_", l.number);
                a.put("ROBS_", l.code);
                a.put("ROBN_", l.name);
                a.put("DOBO_", l.variant);
                a.put("MERA_", "kom");
                a.put("EXTD_", l.EXTD_);
                a.put("PPUP_", l.PPUP_);
                a.put("KOLI_", l.KOLI_);
                a.put("CENA_VPR_", l.CENA_VPR_);
                a.put("VRED_VPR_", l.VRED_VPR_);
                a.put("CENA_MPR_", l.CENA_MPR_);
                a.put("VRED_MPR_", l.VRED_MPR_);
            }
        }, {"XT_01_B.NTX"});
        with_table("XX_01.DBF", [](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("BRJ0_", " C01-0001");  // found with its blanks removed
            a.put("KOTREBA_", "KUPAC");
            a.put("OBJ0_", "0001");
            a.put("NAZ0_", "Prvi kupac d.o.o.");
            // Printed as the requested delivery date; the "Date" line above it stays empty because
            // nothing is stored for it.
            a.put("DTI0_", plantest::day(2025, 1, 15));
            a.put("KOUZIMA_", "MAGACIN");
            // Fills the printed width of 40 exactly, so a column narrower than that would show.
            a.put("NAZ3_", std::string(40, 'S'));
            a.put("KOPRAVI_", "PLANIRANJE");
            a.put("OBJ1_", "01");
            a.put("NAZ1_", "Planer");
            a.put("LIC1_", "Pera");
            a.put("KOPRIMA_", "PROIZVODNJA");
            a.put("OBJ2_", "0003");
            a.put("NAZ2_", "Pogon 1");
            a.put("MES2_", "Novi Sad");
            a.put("ADR2_", "Industrijska 2");
            a.put("NOTE_", "Hitno");
        });
        // Set after the base setup; it becomes the second line of the firm's block.
        session::session().firm.P_LICE = "Odgovorno lice";
    }

    // The lines of the printout of the demo order from the order list, margin
    // and the file's first empty line removed.
    std::vector<std::string> printed() {
        // The printout starts from the customer-order list, so the list has to stand on the order
        // before the call.
        stand_on("0001");
        const auto& s = session::session();
        EXPECT_TRUE(printouts::STAMPA_TXT_DOKUMENTA_NALOGA("order-0001", "C01-0001"));
        // The printout works on the tables of the production order. Once it returns, the session
        // must name the customer order's tables again and the list must be the selected area, or
        // the list would go on over the wrong data. s is a reference, so it shows the state after
        // the call.
        EXPECT_EQ(s.docs.Spi_dok, "CS_01.DBF");
        EXPECT_EQ(s.docs.Sta_dokB, "CT_01_B.NTX");
        EXPECT_EQ(xbase::area(xbase::selected()), xbase::area("oSPISAK"));
        xbase::close_all();
        // Without a preview back() would have nothing to refer to; the empty result makes the
        // caller's comparison fail instead.
        if (shown_.previews.empty()) return {};
        std::vector<std::string> lines = file_lines(shown_.previews.back().source_file);
        EXPECT_EQ(lines.front(), "");
        lines.erase(lines.begin());
        // Lines that a text's own line breaks start carry no margin.
        for (std::string& l : lines) {
            // The two margin characters are removed only where both are blanks. A line that held
            // just the margin and a blank becomes " ".
            if (l.compare(0, 2, "  ") == 0) l.erase(0, 2);
        }
        return lines;
    }
};

// The 57 expected lines; the other tests pick single ones by their index in this list. The
// right-hand block of the header starts at column 50, after 11 places of label, 38 of text and one
// blank. The totals are 1250 + 250.5 = 1,500.50 and 1875 + 300 = 2,175.00.
std::vector<std::string> english_with_prices() {
    const std::string firm_blank(38, ' ');
    const std::string dashes(73, '-');
    const std::string b40(40, ' ');
    return {
        "COMPANY   :" + col("Probna firma d.o.o.", 38) + " ORDER IS GIVEN FOR OBJECT: 01  UUID: " + col("order-0001", 36),
        "          :" + col("Odgovorno lice", 38) + " " + col("Magacin gotovih proizvoda", 25),
        "ADDRESS   :" + col("Fabrička 5", 38) + " " + dashes,
        "CITY      :" + firm_blank + " PRODUCTION IS FOR ORDERER: 0001 ",
        "PHONE     :" + firm_blank + " " + col("Prvi kupac d.o.o.", 25),
        "ACCOUNT   :" + firm_blank + " " + dashes,
        "VAT       :" + firm_blank + " PRODUCTION PLANT: 0003 Pogon 1",
        std::string(50, ' ') + "Novi Sad Industrijska 2",
        " ",
        " ",
        "P R O D U C T I O N  O R D E R  No. C01-0001 03.03.2025",
        " ",
        "This Document is a production order proposal based on the purchase order from the orderer and current stock "
        "status.",
        "The Order is accompanied by a List of Reserved Products in Stock and a List of Missing Ordered Products to be "
        "Produced.",
        "The Production Planning Service must review, correct and finalize it for sending to the production plant.",
        " ",
        kRule,
        "CODE  PRODUCT NAME OR           VP     ORDERED UOM T VAT   PRODUCED     PLANNED        PLANNED      SELLING      "
        "  SELLING ",
        "PRO   PRODUCT DESCRIPTION             QUANTITY        %    QUANTITY     PRICE            VALUE      PRICE        "
        "    VALUE ",
        kRule,
        "  1                     2                       3  4  5       6           7              8            9         "
        "    10     ",
        kRule,
        "00101 STOLICA                   V1        4.00 kom   20%      12.50       100.00       1,250.00       150.00     "
        "  1,875.00",
        "00102 STO                                 1.00 kom    8%       1.00       250.50         250.50       300.00     "
        "    300.00",
        kRule,
        std::string(77, ' ') + "          1,500.50" + std::string(10, ' ') + "          2,175.00",
        kRule,
        " ",
        "S P E C I A L  D A T A:",
        "  ",
        "ORDERER : " + col("KUPAC", 40) + "PLACE OF DELIVERY: " + col("MAGACIN", 40),
        "Code    : " + col("0001", 40) + "Code    : " + b40,
        "Name    : " + col("Prvi kupac d.o.o.", 40) + "Nama    : " + std::string(40, 'S'),
        "City    : " + b40 + "City    : " + b40,
        "Address : " + b40 + "Address : " + b40,
        "Person  : " + b40 + "Person  : " + b40,
        "Phone   : " + b40 + "Phone   : " + b40,
        "Document: " + b40,
        "Number  : " + b40,
        "Date    :   .  .    ",
        "Requested delivery date : 15.01.2025",
        " ",
        "ORDER ISSUED BY: " + col("PLANIRANJE", 33) + "ORDER RECEIVED: " + col("PROIZVODNJA", 40),
        "Code    : " + col("01", 40) + "Code    : " + col("0003", 40),
        "Name    : " + col("Planer", 40) + "Name    : " + col("Pogon 1", 40),
        "City    : " + b40 + "City    : " + col("Novi Sad", 40),
        "Address : " + b40 + "Address : " + col("Industrijska 2", 40),
        "Person  : " + col("Pera", 40) + "Person  : " + b40,
        "Phone   : " + b40 + "Phone   : " + b40,
        " ",
        "Hitno",
        " ",
        "DOCUMENT ISSUED BY:                                             DOCUMENT RECEIVED:",
        "_________________________________                   ______________________________",
        col("Planer", 40) + std::string(12, ' ') + col("Pogon 1", 40),
        col("Pera", 40) + std::string(12, ' ') + b40,
        " ",
    };
}

TEST_F(ProductionOrderPrintout, TheEnglishPrintoutWithPricesIsWrittenLineForLine) {
    // Any test that leaves the language as it was set up gets the Serbian texts.
    session::session().language = "ENG-YES";
    EXPECT_EQ(printed(), english_with_prices());
    ASSERT_EQ(shown_.previews.size(), 1u);
    const report::Document& d = shown_.previews.back();
    EXPECT_EQ(d.title, "PRODUCTION ORDER FOR PRODUCTION - C01-0001");
    EXPECT_EQ(d.request.font_name, "Lucida Console");
    EXPECT_DOUBLE_EQ(d.request.font_size, 7);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ProductionOrderPrintout, WithoutPricesTheMoneyColumnsAndTotalsAreZero) {
    // Written before printing, because the setting decides what goes into the file.
    ASSERT_TRUE(docs::write_setting(docs::keys::ne_prikazuj_cene, true));
    session::session().language = "ENG-YES";
    const auto lines = printed();
    // The prices are replaced by 0.00 and no line is left out, so the indexes are the same as with
    // prices. Quantities and tax rates stay.
    ASSERT_EQ(lines.size(), english_with_prices().size());
    EXPECT_EQ(lines[22], "00101 STOLICA                   V1        4.00 kom   20%      12.50         0.00           0.00  "
                         "       0.00           0.00");
    EXPECT_EQ(lines[23], "00102 STO                                 1.00 kom    8%       1.00         0.00           0.00  "
                         "       0.00           0.00");
    // Each total takes 18 places after its blanks, so the zeros end at 95 and 123, under the right
    // edges of the two value columns.
    EXPECT_EQ(lines[25], std::string(77, ' ') + "              0.00" + std::string(10, ' ') + "              0.00");
}

TEST_F(ProductionOrderPrintout, TheSerbianTextsStandInTheSamePlaces) {
    const auto lines = printed();
    ASSERT_EQ(lines.size(), english_with_prices().size());
    EXPECT_EQ(lines[0], "FIRMA     :" + col("Probna firma d.o.o.", 38) + " NALOG DAT ZA OBJEKAT: 01       UUID: " +
                            col("order-0001", 36));
    // The English text before the identity is longer and has fewer blanks after it, so the
    // identity starts at the same place in both languages.
    EXPECT_EQ(lines[0].find("order-0001"), 87u) << "the identity starts in column 88";
    EXPECT_EQ(lines[5].substr(0, 11), "RACUN     :");
    EXPECT_EQ(lines[6], "PIB       :" + std::string(38, ' ') + " PROIZVODNI POGON: 0003 Pogon 1");
    EXPECT_EQ(lines[10], "P R O I Z V O D N I  N A L O G  Br. C01-0001 03.03.2025");
    EXPECT_EQ(lines[17], "ŠIFRA NAZIV PROIZVODA ILI       VP    NARUČENA JMR T PDV PROIZVESTI  PLC PLANSKA      PLANSKA   PPC "
                         "PRODAJNA       PRODAJNA");
    EXPECT_EQ(lines[28], "P O S E B N I  P O D A C I:");
    EXPECT_EQ(lines[30], "NARUČIOC: " + col("KUPAC", 40) + "MESTO ISPORUKE: " + col("MAGACIN", 40));
    EXPECT_EQ(lines[40], "Traženi datum isporuke : 15.01.2025");
    EXPECT_EQ(lines[42], "NALOG IZDAO: " + col("PLANIRANJE", 37) + "NALOG PRIMIO: " + col("PROIZVODNJA", 40));
    // "NALOG IZDAO: " takes 13 places and its text 37, the English label 17 and its text 33; both
    // come to 50, so the right-hand block does not move with the language.
    EXPECT_EQ(lines[42].find("NALOG PRIMIO"), 50u);
    EXPECT_EQ(lines[52], "IZDAO:                                                                     PRIMIO:");
}

TEST_F(ProductionOrderPrintout, OnlyWinPrintsAndAnyOtherModePreviews) {
    xbase::UseOptions o;
    o.indexes = {tables::data_path("XS_01_B.NTX")};
    auto list = xbase::use(tables::data_path("XS_01.DBF"), "XLIST", o);
    ASSERT_TRUE(list);
    auto& s = session::session();
    // This test calls the printout directly and not through the customer order, so it names the
    // items table and its index itself.
    s.docs.Sta_dok = "XT_01.DBF";
    s.docs.Sta_dokB = "XT_01_B.NTX";
    // Only the exact "WIN" prints. Small letters, an unknown word and an empty mode all end in a
    // preview: four previews and one print.
    for (const char* mode : {"PREGLED", "pregled", "DOS", "", "WIN"}) {
        SCOPED_TRACE(mode);
        // The printout takes its order from the selected area's current row, so the list is
        // selected again and put on its first row before each call.
        xbase::select(list.area->number());
        list.area->go_top();
        EXPECT_TRUE(printouts::STAMPA_TXT_DOKUMENTA(mode));
    }
    EXPECT_EQ(shown_.previews.size(), 4u);
    EXPECT_EQ(shown_.prints.size(), 1u);
}

TEST_F(ProductionOrderPrintout, LongNotesReachTheSectionWrapped) {
    with_table("XX_01.DBF", [](xbase::WorkArea& a) {
        a.go_top();
        // The row exists already and the table may be shared, so it is locked before it is
        // changed; the rows added elsewhere in this fixture are new ones.
        ASSERT_TRUE(a.rlock());
        // 201 characters with a single blank, which is the one place where the text can be broken
        // without splitting a word.
        a.put("NOTE_", std::string(100, 'a') + " " + std::string(100, 'b'));
    });
    const auto lines = printed();
    ASSERT_GT(lines.size(), 54u);
    EXPECT_EQ(lines[49], " ");
    // The note starts at the index where "Hitno" stands in the short printout. It takes two lines
    // and an empty one after them, so the section that follows moves down by two.
    EXPECT_EQ(lines[50], std::string(100, 'a'));
    EXPECT_EQ(lines[51], std::string(100, 'b'));
    EXPECT_EQ(lines[52], "") << "the wrapped note ends with a line break";
    EXPECT_EQ(lines[53], " ");
}

TEST_F(ProductionOrderPrintout, WithoutAProductionOrderTheBoxNamesTheOrderAndTheNamesAreTheOrdersAgain) {
    stand_on("0001");
    // An identity without a production order and an empty identity are told apart: the first gives
    // the "NEMA NALOGA" box with the order's number, the second a box with the single line "uuid".
    EXPECT_FALSE(printouts::STAMPA_TXT_DOKUMENTA_NALOGA("no-such-order", "C01-0001"));
    EXPECT_FALSE(printouts::STAMPA_TXT_DOKUMENTA_NALOGA("", "C01-0001"));
    const auto& s = session::session();
    EXPECT_EQ(s.docs.Spi_dok, "CS_01.DBF");
    EXPECT_EQ(s.docs.Spi_dokB, "CS_01_B.NTX");
    EXPECT_EQ(s.docs.Spi_dokD, "CS_01_D.NTX");
    EXPECT_EQ(s.docs.Sta_dok, "CT_01.DBF");
    EXPECT_EQ(s.docs.Sta_dokB, "CT_01_B.NTX");
    // The area opened for the production order's list must not stay open after a refusal.
    EXPECT_EQ(xbase::area("SPI_DOK"), nullptr);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, "NEMA NALOGA");
    EXPECT_EQ(boxes()[0].lines, (std::vector<std::string>{"Ne postoji Proizvodni nalog", "za Narudžbenicu broj C01-0001", ""}));
    EXPECT_EQ(boxes()[1].lines, std::vector<std::string>{"uuid"});
    EXPECT_TRUE(shown_.previews.empty());
}

// A table that cannot be read: the message, and no empty printout handed over.
TEST_F(ProductionOrderPrintout, ABusySpecialDataOrItemsTableGivesItsMessageAndNoPrintout) {
    for (const char* table : {"XX_01.DBF", "XT_01.DBF"}) {
        SCOPED_TRACE(table);
        first_box_ = ui_->boxes().size();
        const std::string path = tables::data_path(table);
        // Held by a second process for this pass only, so the other table of the loop can be read
        // while this one is busy.
        testsupport::OtherProcess other([path] {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            return testsupport::hold_table(path, "HELD", o);
        });
        // Opened anew in each pass, since close_all at the end of the one before has closed the
        // list.
        stand_on("0001");
        EXPECT_FALSE(printouts::STAMPA_TXT_DOKUMENTA_NALOGA("order-0001", "C01-0001"));
        xbase::close_all();
        ASSERT_EQ(boxes().size(), 1u);
        std::string said;
        const auto shown = boxes();
        for (const std::string& l : shown[0].lines) said += l + ";";
        // The two tables are told in different ways: the special data by file name, the items in
        // words.
        EXPECT_NE(said.find(std::string(table) == "XX_01.DBF" ? "Oštećeni podaci XX_01.DBF" : "Stavke dokumenta"),
                  std::string::npos)
            << said;
        // The table names are put back on this way out too, although the printout broke off while
        // the production order's were in use.
        EXPECT_EQ(session::session().docs.Sta_dok, "CT_01.DBF");
    }
    EXPECT_TRUE(shown_.previews.empty());
}

}  // namespace
