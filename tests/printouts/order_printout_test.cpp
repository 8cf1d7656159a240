// The customer-order printout of the demo order, line for line: the header,
// the items table in the list's currency with the descriptions, the footer;
// its failures; the descriptions' preparation; its PDF read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "ops/order_ref.h"
#include "platform/report/render.h"
#include "platform/report/text_report.h"
#include "printout_fixture.h"
#include "support/file_size_limit.h"
#include "maker/tolmirx.h"
#include "printouts/order_printout.h"
#include "printouts/text_report.h"
#include "support/held_table.h"
#include "support/other_process.h"
#include "platform/report/pdf_tools.h"

namespace {

using printtest::PrintoutTest;

std::string col(const std::string& s, std::size_t n) { return text::pad_right(s, n); }
// The header sets three blocks of 35 characters side by side, with one blank between them; this is
// an empty one.
const std::string kBlank35(35, ' ');
// The dashes give the offsets and widths of the columns: the price column starts at 53 and is 13
// wide, the value column at 91 and is 15 wide. The rule is 120 long, so a table line with its
// margin of two is 122.
const std::string kRule =
    "----- ----- ------------------------- --- ---------- ------------- ----------- ----------- --------------- "
    "-------------";

// The 26 lines before the table, indexes 0 to 25, so the table starts at index 26. The labels on
// the left belong to the firm's block alone: the orderer's address "Glavna 1" falls on the MESTO
// row and its city on the TELEFONI row. "Heder red 2" has no margin because a line break inside
// the stored note starts it.
std::vector<std::string> header_lines() {
    return {
        "",
        "   ",
        "  Narudzbenica Kupca",
        "  FIRMA     :" + col("Probna firma d.o.o.", 35) + " " + col("NARUČILAC 0001", 35) + " " +
            col("MESTO ISPORUKE 0002", 35),
        "  " + std::string("          :") + kBlank35 + " " + col("Prvi kupac d.o.o.", 35) + " " + col("Skladište Novi Sad", 35),
        "  ADRESA    :" + col("Fabrička 5", 35) + " " + kBlank35 + " " + kBlank35,
        "  MESTO     :" + kBlank35 + " " + col("Glavna 1", 35) + " " + kBlank35,
        "  TELEFONI  :" + kBlank35 + " " + col("Beograd", 35) + " " + kBlank35,
        "  RAČUN     :" + kBlank35 + " " + kBlank35 + " " + kBlank35,
        "  PIB       :" + kBlank35 + " " + kBlank35 + " " + kBlank35,
        "  MBR       :" + kBlank35 + " " + col("PIB: 101010101", 35) + " " + kBlank35,
        "  eMAIL     :" + kBlank35 + " " + col("MBR:", 35) + " " + kBlank35,
        "   ",
        "   ",
        "   ",
        "   ",
        "  NARUDŽBENICA KUPCA BROJ C01-0001",
        "  DATUM FORMIRANJA: 07.05.2024  STATUS NARUDŽBENICE: ZATVORENO PLAĆENO",
        "   ",
        "   ",
        "  NARUDŽBENICA FORMIRANA PO DOKUMENTU: PON-17       DATUM 02.05.2024 ZAHTEVANI ROK ISPORUKE DO 01.06.2024",
        "  ISPORUKA IZ PRODAJNOG OBJEKTA: 01 Magacin gotovih proizvoda",
        "   ",
        "  HEDER TEKST:",
        "  Heder red 1",
        "Heder red 2",
    };
}

// Worked from the stored amounts. STOLICA: 4000 less 200 discount plus 760 tax is 4,560.00, and
// divided by 4 pieces 1,140.00. STO: 3750 + 150 + 375 + 427.5 is 4,702.50, and divided by 1.5 it
// is 3,135.00.
std::vector<std::string> table_lines(bool descriptions) {
    std::vector<std::string> out = {
        "  Kurs = 1",
        "  " + kRule,
        "  ŠIFRA VP    N A Z I V  I  O P I S     JMR   KOLIČINA UPC UGOVORENA       RABAT         PDV       UGOVORENA "
        "    UGOVORENA",
        "                                                       PRODAJNA CENA           %           %   PRODAJNA VRED "
        "PRODAJNA CENA",
        "                                                                                                -RAB+AKC+PDV  "
        "-RAB+AKC+PDV",
        "  " + kRule,
        "  00101 V1    STOLICA                   kom      4.000      1,000.00        5.00          20        4,560.00    "
        "  1,140.00",
    };
    // The description lines stand between their item and the next rule and push what follows down
    // by two. With them the second item is at index 36 of the file, without them at 34.
    if (descriptions) {
        out.push_back("  " + std::string(12, ' ') + col("Hrastovo drvo", 57));
        out.push_back("  " + std::string(12, ' ') + col("lakirano", 57));
    }
    // The second item has no description, so its rule follows at once in both forms. The total
    // line starts with the number of items, and under the two percentage columns it shows amounts:
    // 200.00 of discount and 760 + 427.5 = 1,187.50 of tax.
    for (const std::string& l :
         {"  " + kRule,
          std::string("  00102       STO                       kom      1.500      2,500.00        0.00          10        "
                      "4,702.50      3,135.00"),
          "  " + kRule,
          std::string("  2           SVEGA                                                       200.00    1,187.50        "
                      "9,262.50         RSD"),
          "  " + kRule})
        out.push_back(l);
    return out;
}

// The demo order gives no footer text, so an empty line with its margin follows that heading. The
// left signature block is padded to 80 so that the right one starts in the same column on each
// line.
std::vector<std::string> footer_lines() {
    const std::string b25(25, ' ');
    return {
        "  FOOTER TEKST:",
        "  ",
        "   ",
        "  B E L E Š K E  U Z  N A R U D Ž B E N I C U:",
        "  Dogovoreno telefonom",
        "   ",
        "   ",
        "  " + col("NARUDŽBENICU PRIMIO I OBRADIO:", 80) + "NARUDŽBENICA ARHIVIRANA KOD:           .",
        "  " + col("PLANIRANJE", 80) + col("PROIZVODNJA", 15),
        "  " + col("Planer", 80) + col("Pogon 1", 40),
        "  " + col("", 80) + b25,
        "  " + col("", 80) + b25,
        "  " + col("", 80) + b25,
        "  " + col("", 80) + b25,
    };
}

// The setting for descriptions changes the table alone; header and footer are the same with and
// without them.
std::vector<std::string> whole(bool descriptions) {
    std::vector<std::string> all = header_lines();
    for (const auto& part : {table_lines(descriptions), footer_lines()}) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class OrderPrintout : public PrintoutTest {
protected:
    void SetUp() override {
        PrintoutTest::SetUp();
        demo_order();
    }
    // Closing the tables first lets a test print more than once: each call starts from a fresh
    // list standing on order 0001, whatever the call before left open.
    void print(int mode) {
        xbase::close_all();
        stand_on("0001");
        printouts::_PREGLEDSTAMPA_TXT_DOKUMENTA(mode);
    }
};

TEST_F(OrderPrintout, TheDemoOrderIsWrittenLineForLineWithAndWithoutDescriptions) {
    for (const bool with : {true, false}) {
        SCOPED_TRACE(with ? "descriptions" : "no descriptions");
        // The value 1 turns the descriptions on and 2 turns them off.
        descriptions_setting(with ? 1 : 2);
        // The presenter keeps documents through the whole test, so the first pass's preview is
        // dropped before the second is counted.
        shown_.previews.clear();
        print(1);
        // The second pass writes the setting before print() closes anything, so the tables are
        // closed here already.
        xbase::close_all();
        ASSERT_EQ(shown_.previews.size(), 1u);
        const report::Document& d = shown_.previews.back();
        EXPECT_EQ(file_lines(d.source_file), whole(with));
        EXPECT_EQ(d.title, "NARUDŽBENICA DOBIJENA OD KUPCA - C01-0001");
        EXPECT_EQ(d.request.font_name, "Consolas");
        EXPECT_DOUBLE_EQ(d.request.font_size, 7);
        EXPECT_TRUE(d.layout.continued_lines.empty()) << "no line is cut";
        EXPECT_TRUE(boxes().empty());
    }
    // The title handed on starts with a blank, which the title of the document does not have.
    EXPECT_EQ(printouts::report_handoff().cBROJ_TIT, " NARUDŽBENICA DOBIJENA OD KUPCA - C01-0001");
    EXPECT_EQ(printouts::report_handoff().cBROJ_DOK, "C01-0001");
    EXPECT_EQ(printouts::report_handoff().cBROJ_UID, "order-0001");
}

TEST_F(OrderPrintout, MoneyIsDividedByTheViewRateAndRoundedWhilePercentagesAndQuantitiesStay) {
    // With this rate 1000 becomes 8.51, 4560 becomes 38.81 and 1140 becomes 9.70, while the
    // quantity 4.000, the discount 5.00 and the tax 20 are printed as stored.
    session::session().kurs = 117.5;
    print(1);
    ASSERT_EQ(shown_.previews.size(), 1u);
    const auto lines = file_lines(shown_.previews.back().source_file);
    ASSERT_GT(lines.size(), 40u);
    EXPECT_EQ(lines[26], "  Kurs = 117.5");
    EXPECT_EQ(lines[32], "  00101 V1    STOLICA                   kom      4.000          8.51        5.00          20           "
                         "38.81          9.70");
    // Index 34 is the second item because the setting for descriptions is not written in this test
    // and none are printed; with the two description lines it would be 36.
    EXPECT_EQ(lines[34], "  00102       STO                       kom      1.500         21.28        0.00          10           "
                         "40.02         26.68");
    // Summed as stored, divided once: 9262.50 / 117.5.
    EXPECT_EQ(lines[36], "  2           SVEGA                                                         1.70       10.11           "
                         "78.83         RSD");
}

TEST_F(OrderPrintout, ModeTwoPrintsAndAnyOtherModePreviews) {
    print(2);
    EXPECT_EQ(shown_.prints.size(), 1u);
    EXPECT_TRUE(shown_.previews.empty());
    // No preview was kept up to here, so the single one counted next comes from mode 0.
    print(0);
    EXPECT_EQ(shown_.previews.size(), 1u);
}

TEST_F(OrderPrintout, AMissingTemplateIsToldAndNothingIsShown) {
    // The file is there because the fixture's SetUp calls report_template(); removing it after
    // that leaves the tables whole and the template as the one thing lacking.
    std::filesystem::remove(program_dir_ + "/REPORT/NARUDZBENICA1.FR3");
    print(1);
    EXPECT_TRUE(shown_.previews.empty());
    // The message may come through the presenter or as a box of the Ui. The sum accepts either way
    // but not both, and not silence.
    EXPECT_EQ(shown_.messages.size() + boxes().size(), 1u) << "one message names the template";
}

TEST_F(OrderPrintout, AnAmountTooWideForItsColumnShowsStars) {
    // 123,456,789.00 takes 14 characters: one too many for the price column of 13, and one fewer
    // than the value column of 15. The item carries no UUID_, so the printout has to find it
    // without one.
    money_items("C01-0003", {{"00109", "", "VELIKO", 1, 123456789, 0, 0, 0, 123456789, 0, 0, 0, "big"}});
    with_table("CS_01.DBF", [](xbase::WorkArea& a) {
        ASSERT_TRUE(a.append_blank());
        a.put("BRJ0_", "C01-0003");
        a.put("UUID_", "order-0003");
    }, {"CS_01_B.NTX", "CS_01_D.NTX"});
    stand_on("0003");
    printouts::_PREGLEDSTAMPA_TXT_DOKUMENTA(1);
    ASSERT_EQ(shown_.previews.size(), 1u);
    const auto lines = file_lines(shown_.previews.back().source_file);
    // Without a second header line the item is the 31st line of the file.
    ASSERT_GT(lines.size(), 31u);
    // The 2 is the margin and 53 the offset of the price column in kRule; the value column below
    // is reached in the same way with 91.
    const std::string price = text::mid(lines[31], 2 + 53, 13);
    EXPECT_NE(price.find('*'), std::string::npos) << price;
    // A number cut to fit would look like a smaller price, so no digit may be left in the column.
    EXPECT_EQ(price.find_first_of("0123456789"), std::string::npos) << price;
    EXPECT_EQ(text::mid(lines[31], 2 + 91, 15), " 123,456,789.00") << "the value still fits";
    EXPECT_EQ(text::length(lines[31]), 122u) << "the line keeps its width";
}

// What stops the printout before anything is written.
TEST_F(OrderPrintout, AMissingFileOrAnOrderWithoutItemsStopsWithItsBoxAndNoFile) {
    // One way to stop the printout: arrange prepares the data, number picks the order, lines and
    // title are what the box has to show. An empty title means that the title is not compared.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* number;
        std::vector<std::string> lines;
        const char* title;
    };
    // The cases share one data folder and nothing in the loop puts a removed file back. The last
    // case therefore runs with CO_01.DBF gone too, and its box still names CC_01.DBF alone;
    // another order of the cases would change what they test.
    const std::vector<Case> cases = {
        {"no items",
         [] {
             with_table("CS_01.DBF", [](xbase::WorkArea& a) {
                 ASSERT_TRUE(a.append_blank());
                 a.put("BRJ0_", "C01-0004");
                 a.put("UUID_", "order-0004");
             }, {"CS_01_B.NTX", "CS_01_D.NTX"});
         },
         "0004", {"DOKUMENT C01-0004 NEMA PODATAKA O ARTIKLIMA"}, ""},
        {"descriptions file", [] { std::filesystem::remove(tables::data_path("CO_01.DBF")); }, "0001", {"CO_01.DBF"},
         "Nema fajla"},
        {"special data file", [] { std::filesystem::remove(tables::data_path("CC_01.DBF")); }, "0001", {"CC_01.DBF"},
         "Nema fajla"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // boxes() counts from first_box_, so moving it to the present end leaves just the boxes of
        // this case in view.
        first_box_ = ui_->boxes().size();
        c.arrange();
        stand_on(c.number);
        // The name is taken before the call so that the test can check afterwards that no file was
        // made under it.
        const std::string file = tolmirx::CTXT();
        EXPECT_FALSE(printouts::PRAVI_TXT_FILE_DOKUMENTA(file));
        xbase::close_all();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, dialogs::BoxKind::Error);
        EXPECT_EQ(boxes()[0].lines, c.lines);
        if (*c.title) {
            EXPECT_EQ(boxes()[0].title, c.title);
        }
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_TRUE(shown_.previews.empty());
}

TEST_F(OrderPrintout, ABusyItemsOrSpecialDataTableGivesTheNetworkMessageAndNoPreview) {
    for (const char* table : {"CT_01.DBF", "CC_01.DBF"}) {
        SCOPED_TRACE(table);
        first_box_ = ui_->boxes().size();
        const std::string path = tables::data_path(table);
        // A second process holds the table exclusively, as another workstation could. The holder
        // is destroyed at the end of the pass, so the next pass has its own table busy and not
        // this one as well.
        testsupport::OtherProcess other([path] {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            return testsupport::hold_table(path, "HELD", o);
        });
        print(1);
        xbase::close_all();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, dialogs::BoxKind::Error) << "the network message";
        std::string said;
        // Kept under a name so that the lines outlive the loop even when boxes() returns a
        // temporary.
        const auto shown = boxes();
        for (const std::string& l : shown[0].lines) said += l + ";";
        EXPECT_NE(said.find(table), std::string::npos) << said;
    }
    EXPECT_TRUE(shown_.previews.empty());
}

TEST_F(OrderPrintout, AnOrderWithoutSpecialDataPrintsItsHeadingsAndBlankParties) {
    with_table("CS_01.DBF", [](xbase::WorkArea& a) {
        ASSERT_TRUE(a.append_blank());
        a.put("BRJ0_", "C01-0005");
        a.put("UUID_", "order-0005");
        // The status goes by the first letter, and C has no text of its own, so the header shows
        // "BEZ STATUSA".
        a.put("ZNAK_", "COPY");
    }, {"CS_01_B.NTX", "CS_01_D.NTX"});
    // No row is added to CC_01.DBF for this order. Unlike a missing CC_01.DBF, a missing row does
    // not stop the printout: the headings stay, without the codes that follow them in the demo
    // order.
    money_items("C01-0005", {{"00101", "", "STOLICA", 1, 10, 0, 0, 0, 10, 0, 0, 0, "x"}});
    stand_on("0005");
    printouts::_PREGLEDSTAMPA_TXT_DOKUMENTA(1);
    ASSERT_EQ(shown_.previews.size(), 1u);
    const auto lines = file_lines(shown_.previews.back().source_file);
    ASSERT_GT(lines.size(), 25u);
    EXPECT_EQ(lines[3], "  FIRMA     :" + col("Probna firma d.o.o.", 35) + " " + col("NARUČILAC", 35) + " " +
                            col("MESTO ISPORUKE", 35));
    // An empty date keeps its dots and its ten places, so what follows it on the line does not
    // move.
    const std::string no_date = "  .  .    ";
    EXPECT_EQ(lines[17], "  DATUM FORMIRANJA: " + no_date + "  STATUS NARUDŽBENICE: BEZ STATUSA");
    EXPECT_EQ(lines[20], "  NARUDŽBENICA FORMIRANA PO DOKUMENTU: " + std::string(12, ' ') + " DATUM " + no_date +
                             " ZAHTEVANI ROK ISPORUKE DO " + no_date);
    // The heading of the header text is printed without a text too, and one empty line stands for
    // the text.
    EXPECT_EQ(lines[24], "  ");
}

TEST(OrderStatus, EachLetterHasItsTextAndAnyOtherHasNone) {
    // Just the first character counts: "R - U RADU" and "P" are both found by their letter. It is
    // compared as it stands, so a small "r" or a blank before the "R" gives "BEZ STATUSA", as does
    // an empty field.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"R - U RADU", "U RADU"}, {"P", "POSLATA PONUDA"}, {"Y", "PRIHVAĆENA PONUDA"}, {"N", "ODBIJENA PONUDA"},
        {"K", "POSLATA PROFAKTURA"}, {"F", "POSLATA FAKTURA"}, {"O", "POSLATA OTPREMNICA"},
        {"Z - ZATVORENO PLAĆENO", "ZATVORENO PLAĆENO"}, {"X", "ZATVORENO NEPLAĆENO"}, {"COPY", "BEZ STATUSA"},
        {"", "BEZ STATUSA"}, {" R", "BEZ STATUSA"}, {"r", "BEZ STATUSA"}};
    for (const auto& [znak, status] : cases) EXPECT_EQ(printouts::status_text(znak), status) << znak;
}

class Descriptions : public PrintoutTest {
protected:
    // Opens the descriptions with their index, by which the link is looked up, and returns the
    // prepared lines of that link. A failed open is reported with EXPECT_TRUE because a gtest
    // ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> prepared(const std::string& link) {
        xbase::UseOptions o;
        o.indexes = {tables::data_path("CO_01.NTX")};
        auto r = xbase::use(tables::data_path("CO_01.DBF"), "Sta_memo", o);
        EXPECT_TRUE(r) << r.reason;
        return printouts::_OPIS_ARTIKLA_PRIPREMI_ZA_STAMPU(*r.area, link);
    }
};

TEST_F(Descriptions, TheTextIsCutAtItsLineEndsTrimmedAndFoundByTheItemsLink) {
    // Three things at once: blanks around a line go, the empty line in the middle is dropped, and
    // the last line counts although no line end follows it.
    description("a", "  prvi red \r\n\r\n   drugi red\r\ntreći");
    // The two bytes before the LF belong to the line break, so they must not show up at the end of
    // "jedan".
    description("soft", "jedan\xC5\xA4\ndva");
    description("blank", "     ");
    // Two records under one link: the first one written is used and the second is not added to it.
    description("twice", "prvi zapis");
    description("twice", "drugi zapis");
    // An empty link is looked up like any other, so it finds this record and not an empty result.
    description("", "bez veze");
    description("ab", "duži ključ");
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a", {"prvi red", "drugi red", "treći"}},
        {"a  ", {"prvi red", "drugi red", "treći"}},
        {"soft", {"jedan", "dva"}},
        {"blank", {}},
        {"twice", {"prvi zapis"}},
        {"", {"bez veze"}},
        {"ab", {"duži ključ"}},
        {"none", {}},
    };
    for (const auto& [link, lines] : cases) EXPECT_EQ(prepared(link), lines) << "'" << link << "'";
}

TEST_F(Descriptions, APrintedLineIsIndentedByTwelveAndCutOrPaddedToFiftySeven) {
    // Of the 80 characters 57 are printed and the other 23 are dropped, not carried over to
    // another line: two source lines give exactly two printed ones.
    description("long", std::string(80, 'x') + "\r\nkratko");
    xbase::UseOptions o;
    o.indexes = {tables::data_path("CO_01.NTX")};
    auto r = xbase::use(tables::data_path("CO_01.DBF"), "Sta_memo", o);
    ASSERT_TRUE(r);
    EXPECT_EQ(printouts::_OPIS_ARTIKLA_STAMPA(*r.area, "long"),
              (std::vector<std::string>{std::string(12, ' ') + std::string(57, 'x'),
                                        std::string(12, ' ') + col("kratko", 57)}));
}

// Adds the general register of product descriptions, kept by product code and separate from the
// descriptions that belong to the items of an order.
class GeneralDescription : public PrintoutTest {
protected:
    void SetUp() override {
        PrintoutTest::SetUp();
        xbase::create_table(tables::data_path("SP_ROBE_O.DBF"), {{"ROBS_", 'C', 5, 0}, {"OPIS_", 'M', 10, 0}});
        with_table("SP_ROBE_O.DBF", [](xbase::WorkArea& a) {
            // The codes are written in descending order, so a lookup cannot rely on the order of
            // the records. The blanks and the line end in the second text are there to show that
            // this reading does not trim.
            for (const auto& [code, text] : {std::pair{"00102", "Bukov sto"}, std::pair{"00101", "  Hrastov sto\r\n"}}) {
                ASSERT_TRUE(a.append_blank());
                a.put("ROBS_", code);
                a.put("OPIS_", text);
            }
            // Built after the rows are in, so the index holds both codes.
            a.create_index(tables::data_path("SP_ROBE_O.NTX"), "ROBS_");
        });
    }
    // Opens the register anew to count its records, which shows whether a lookup of an unknown
    // code has written one.
    static std::uint32_t register_count() {
        std::uint32_t n = 0;
        with_table("SP_ROBE_O.DBF", [&](xbase::WorkArea& a) { n = a.reccount(); });
        return n;
    }
};

TEST_F(GeneralDescription, TheTextIsReadAsStoredAndAMissingCodeOrFileGivesAnEmptyTextWithoutABox) {
    // Stands for the table a caller is working in. Reading a description opens another table, and
    // the caller's area has to be the selected one again afterwards, whether the code is found or
    // not.
    xbase::UseResult caller = xbase::use(tables::data_path("CO_01.DBF"), "CALLER", {});
    ASSERT_TRUE(caller);
    const int selected = xbase::selected();
    EXPECT_EQ(printouts::OPIS_ARTIKLA_CITANJE("00101"), "  Hrastov sto\r\n");
    EXPECT_EQ(printouts::OPIS_ARTIKLA_CITANJE("00102"), "Bukov sto");
    EXPECT_EQ(printouts::OPIS_ARTIKLA_CITANJE("00999"), "");
    EXPECT_EQ(xbase::selected(), selected);
    EXPECT_EQ(register_count(), 2u) << "a code the register lacks is not added";
    // The table, its memo file and its index are taken away one at a time. Lacking any of the
    // three gives an empty text and no box, unlike a register that is there but held.
    for (const char* file : {"SP_ROBE_O.DBF", "SP_ROBE_O.DBT", "SP_ROBE_O.NTX"}) {
        SCOPED_TRACE(file);
        const std::string path = tables::data_path(file);
        std::filesystem::rename(path, path + ".away");
        EXPECT_EQ(printouts::OPIS_ARTIKLA_CITANJE("00101"), "");
        // Put back before the next pass, so that one file alone is missing at a time.
        std::filesystem::rename(path + ".away", path);
    }
    EXPECT_EQ(xbase::selected(), selected);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GeneralDescription, AHeldRegisterGivesTheNetworkMessageAndAnEmptyText) {
    const std::string path = tables::data_path("SP_ROBE_O.DBF");
    testsupport::OtherProcess other([path] {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        return testsupport::hold_table(path, "HELD", o);
    });
    // Without this the test could go on with a register nobody holds and fail for a reason that
    // has nothing to do with the message.
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(printouts::OPIS_ARTIKLA_CITANJE("00101"), "");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "MREŽA");
    ASSERT_GE(boxes()[0].lines.size(), 2u);
    // The second line of the box names the table in words, not by its file name.
    EXPECT_EQ(boxes()[0].lines[1], "Registar opisa artikala");
}

TEST_F(Descriptions, TheCheckPrintoutShowsTheSourceTextAndThePreparedLines) {
    description("chk", "  prvi red \r\n\r\ndrugi red");
    const std::vector<std::string> lines = prepared("chk");
    // The source text goes in untouched and the prepared lines beside it, so the box lets the two
    // be compared. The number after "Array tekst" is the count of prepared lines.
    printouts::STAMPAJ("  prvi red \r\n\r\ndrugi red", lines);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, dialogs::BoxKind::TextView);
    // The shown text is split at LF alone, so the CR stays at the end of a line; the last line has
    // none because nothing follows it.
    EXPECT_EQ(boxes()[0].lines,
              (std::vector<std::string>{"\r", "Izvorni tekst iz memo polja:\r", "  prvi red \r", "\r", "drugi red\r",
                                        "--------------------------\r", "Array tekst 2\r", " \r", "prvi red\r",
                                        "drugi red"}));
    // Empty input still shows both headings, with a count of 0 and one blank line where the
    // prepared lines would stand.
    printouts::STAMPAJ("", {});
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].lines, (std::vector<std::string>{"\r", "Izvorni tekst iz memo polja:\r", "\r",
                                                          "--------------------------\r", "Array tekst 0\r", " "}));
}

// A check printout whose file the disk does not take names the file by its
// bare name, not by the temporary folder it lies in.
TEST_F(Descriptions, ACheckPrintoutNotWrittenNamesItsFileByItsBareName) {
    {
        // While the limit is on the disk takes too little of the check file, so writing it fails.
        // The block ends the limit before the results are looked at.
        testsupport::FileSizeLimit cap(1);
        ASSERT_TRUE(cap.active());
        printouts::STAMPAJ("prvi red", {"prvi red"});
    }
    const std::vector<dialogs::Box> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "STOP");
    const std::string line = shown[0].lines.at(0);
    // rfind with start 0 looks at the very beginning of the line only, so this asks that the
    // message starts with these words.
    EXPECT_EQ(line.rfind("Nije upisan fajl ", 0), 0u) << line;
    EXPECT_GT(line.size(), std::string("Nije upisan fajl ").size()) << line;
    EXPECT_EQ(line.find('/'), std::string::npos) << line;
}

TEST_F(OrderPrintout, ThePdfOfThePrintoutReadsBackAsTheText) {
    descriptions_setting(1);
    print(1);
    ASSERT_EQ(shown_.previews.size(), 1u);
    const report::Document& d = shown_.previews.back();
    const std::string pdf = temp_dir_ + "/order.pdf";
    ASSERT_TRUE(report::write_pdf(d.layout, pdf, d.title));
    const auto pages = reporttest::pdf_pages(pdf, 0);
    ASSERT_TRUE(pages);
    std::string all;
    for (const auto& page : *pages) {
        // The pages are joined into one text with a line end after each line, so the checks do not
        // depend on where a page breaks.
        for (const auto& l : page) all += l + "\n";
    }
    for (const char* expected : {"NARUDŽBENICA KUPCA BROJ C01-0001", "STATUS NARUDŽBENICE: ZATVORENO PLAĆENO",
                                 "Hrastovo drvo", "9,262.50", "NARUDŽBENICA ARHIVIRANA KOD:"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    // The widest lines are not cut: the last column and the last blocks are there whole.
    const std::size_t first = all.find("-RAB+AKC+PDV");
    ASSERT_NE(first, std::string::npos);
    // This heading stands twice on one table line, the second time in the last column. Finding the
    // second before the line's end shows that the line is neither cut nor wrapped; if it were
    // absent, find would return npos and the check would fail.
    EXPECT_LT(all.find("-RAB+AKC+PDV", first + 1), all.find('\n', first));
    EXPECT_NE(all.find("MESTO ISPORUKE 0002"), std::string::npos);
}

}  // namespace
