// The goods-issue and goods-received note printouts and the internal invoice
// printout: their texts line for line, and the routines as the archives and
// the sibling programs call them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "docs/requisitions/internal_invoice_print.h"
#include "docs/requisitions/note_printouts.h"
#include "maker/tolmirx_text_file.h"
#include "platform/os/process.h"
#include "platform/report/presenter.h"
#include "platform/report/text_report.h"
#include "platform/text/codepage.h"
#include "platform/xbase/table_ops.h"
#include "requisition_fixture.h"
#include "support/folders_fixture.h"
#include "support/qt_script_ui.h"
#include "tables/layouts.h"

namespace {

using reqtest::day;
using Lines = std::vector<std::string>;

// Shared by the note and the invoice samples, so both headers are tested with the same texts. The
// second text is longer than its place in the header: the expected lines keep 42 characters of it
// ("...za oprem") and the warehouse name follows at once, with no blank between. Shortening it
// here would leave that cut untested.
docs::FirmLines firm() {
    return {"Stolarija d.o.o.", "Proizvodnja namestaja i stolarije za opremanje enterijera", "Glavna 1", "Novi Sad",
            "021/123-456", "160-0000000012345-67", "100200300"};
}

// Builds the one note that both layouts print, so a difference between the two expected texts
// comes from the layout alone. The rate is not set here, which is why both expect "Devizni kurs =
// 1".
docs::NotePrint sample_note() {
    docs::NotePrint p;
    // The trailing blanks are deliberate, as values read from fixed-width table fields have them.
    // The title line expects the note number without them ("Br. I11-0007 07.05.2024"), while the
    // second line of the header and the order number keep theirs.
    p.head = {"I11-0007    ", day(2024, 5, 7), "C01-0007              ", "11", "MATERIJAL ZA PROIZVODNJU ",
              "21  ", "Pogon Jug za obradu drveta i metala     "};
    p.firm = firm();
    // After the VAT percent and the quantity come three prices and then their three values: 1250.5
    // x 1000 = 1,250,500, x 1100 = 1,375,550 and x 1300 = 1,625,650. The goods-issue note prints
    // the first and second pair, the goods-received note the second and third, so a mixed-up pair
    // shows as a wrong number.
    docs::NotePrintLine a{"M0001", "Lim 2mm", "kg", "A", 20.0, 1250.5, 1000, 1100, 1300, 1250500, 1375550, 1625650};
    // A quantity and a price too wide for their pictures, a fractional VAT
    // percent and a negative value.
    docs::NotePrintLine b{"M0002", "Vijak M6 pocinkovani sa navrtkom", "kom", "B", 7.5, 100000, 12345678, 2.25, 3, 0.5,
                          -3.5, 4};
    // The values of the second line are not its quantity times its prices. The totals can
    // therefore come out right only when the stored values are added up: 1,250,500 + 0.50 =
    // 1,250,500.50 and 1,375,550 - 3.50 = 1,375,546.50.
    p.lines = {a, b};
    return p;
}

TEST(NoteText, GoodsIssueNoteLineForLine) {
    // In the second article line the name is cut to 25 characters and 7.5 % is rounded to 8%. The
    // quantity 100000 would need 11 places in a column of 10, and 12,345,678.00 needs 13 in a
    // column of 12, so both print as asterisks with the decimal point kept, and the columns after
    // them stay in place.
    EXPECT_EQ(docs::note_text(docs::NoteFamily::Issue, sample_note()), (Lines{
        " ",
        "I11-0007    ",
        "FIRMA     :Stolarija d.o.o.                          IZ MAGACINA MATERIJALA: 11",
        "          :Proizvodnja namestaja i stolarije za opremMATERIJAL ZA PROIZVODNJU ",
        "ADRESA    :Glavna 1                                  ------------------------------",
        "MESTO     :Novi Sad                                  ZA PROIZVODNI POGON   : 21  ",
        "TELEFONI  :021/123-456                               Pogon Jug za obradu drvet",
        "RACUN     :160-0000000012345-67                      ------------------------------",
        "PIB       :100200300                                 ",
        " ",
        "IZDATNICA MATERIJALA Br. I11-0007 07.05.2024",
        " ",
        "  Formirana automatski po PROIZVODNOM NALOGU i TREBOVANJU MATERIJALA Broj C01-0007              ",
        "----- ------------------------- --- - --- ---------- ------------ -------------- ------------ --------------",
        "SIFRA NAZIV ROBE - ARTIKLA      JMR T PDV   KOLICINA         CENA       VREDNOST         CENA       VREDNOST",
        "                                       %                  NABAVNA        NABAVNA     PROSEČNA       PROSEČNA",
        "----- ------------------------- --- - --- ---------- ------------ -------------- ------------ --------------",
        "M0001 Lim 2mm                   kg  A 20%  1,250.500     1,000.00   1,250,500.00     1,100.00   1,375,550.00",
        "M0002 Vijak M6 pocinkovani sa n kom B  8% ******.*** *********.**           0.50         2.25          -3.50",
        "----- ------------------------- --- - --- ---------- ------------ -------------- ------------ --------------",
        "      Devizni kurs = 1                                              1,250,500.50                1,375,546.50",
        " ",
        "IZDAO:                                                                                               PRIMIO:",
        " ",
        "_________________________________                                          _________________________________",
        "VENTORIX™",
    }));
}

TEST(NoteText, GoodsReceivedNoteDiffersWhereItsLayoutSays) {
    // Apart from the headings, two things differ from the goods-issue text. The lines around the
    // title are truly empty instead of holding one blank, and two check lines repeat the totals
    // after the table: 1,375,550 - 3.50 = 1,375,546.50 and 1,625,650 + 4 = 1,625,654.00.
    EXPECT_EQ(docs::note_text(docs::NoteFamily::Received, sample_note()), (Lines{
        " ",
        "I11-0007    ",
        "FIRMA     :Stolarija d.o.o.                          U MAGACIN GOTOVIH PROIZVODA: 11",
        "          :Proizvodnja namestaja i stolarije za opremMATERIJAL ZA PROIZVODNJU ",
        "ADRESA    :Glavna 1                                  ------------------------------",
        "MESTO     :Novi Sad                                  IZ PROIZVODNOG POGONA FIRME: 21  ",
        "TELEFONI  :021/123-456                               Pogon Jug za obradu drvet",
        "RACUN     :160-0000000012345-67                      ------------------------------",
        "PIB       :100200300                                 ",
        "",
        "PRIJEMNICA PROIZVODA Br. I11-0007 07.05.2024",
        "",
        "Formirana automatski po PROIZVODNOM NALOGU Br. C01-0007              ",
        "----- ------------------------- --- - --- ---------- ------------ -------------- ------------ --------------",
        "SIFRA NAZIV ROBE - ARTIKLA      JMR T PDV   KOLIČINA         CENA       VREDNOST         CENA       VREDNOST",
        "                                       %                  PLANSKA        PLANSKA     PRODAJNA       PRODAJNA",
        "----- ------------------------- --- - --- ---------- ------------ -------------- ------------ --------------",
        "M0001 Lim 2mm                   kg  A 20%  1,250.500     1,100.00   1,375,550.00     1,300.00   1,625,650.00",
        "M0002 Vijak M6 pocinkovani sa n kom B  8% ******.***         2.25          -3.50         3.00           4.00",
        "----- ------------------------- --- - --- ---------- ------------ -------------- ------------ --------------",
        "      Devizni kurs = 1                                              1,375,546.50                1,625,654.00",
        " ",
        "      KONTROLA: 1. Planska vrednost            1,375,546.50",
        "                2. Vrednost po cenovniku       1,625,654.00",
        " ",
        "IZDAO:                                                                                               PRIMIO:",
        " ",
        "_________________________________                                          _________________________________",
        "VENTORIX™",
    }));
}

TEST(NoteText, TheRateAndANoteWithoutLines) {
    for (auto family : {docs::NoteFamily::Issue, docs::NoteFamily::Received}) {
        // With no articles the table still has its four heading lines at indexes 0 to 3, the
        // closing rule at 4, the totals at 5 and a blank line at 6. The size is asserted first
        // because the checks below index up to 6.
        const Lines t = docs::note_table(family, {}, 117.5);
        ASSERT_GE(t.size(), 7u);
        // The width adds up to the full line: 26 characters of label and rate, 50 blanks and
        // "0.00" end at column 80, where the first value column ends, and 24 blanks and "0.00" end
        // at column 108.
        EXPECT_EQ(t[5], "      Devizni kurs = 117.5" + std::string(50, ' ') + "0.00" + std::string(24, ' ') + "0.00");
        EXPECT_EQ(t[6], " ");
        // Measured in characters and not in bytes, since headings such as PROSEČNA hold letters
        // that take more than one byte in UTF-8. The blank line at index 6 is left out, as it is
        // not padded.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(text::length(t[i]), 108u) << t[i];
    }
    EXPECT_EQ(docs::note_table(docs::NoteFamily::Issue, {}, 1).size(), 7u);
    EXPECT_EQ(docs::note_table(docs::NoteFamily::Received, {}, 1).size(), 10u) << "the two check lines follow";
    for (const std::string& l : docs::note_footer()) EXPECT_LE(text::length(l), 108u);
}

// Each item is consistent in itself, so the expected sheet can be checked by hand. For the first,
// 1.5 x 1000 = 1500, plus a difference of 300 is 1800, 18 % of that is 324, together 2124, and
// 2124 / 1.5 = 1416. For the second, 1001 + 99 = 1100, 20 % is 220, together 1320, and 1320 / 4 =
// 330.
docs::InvoicePrint sample_invoice() {
    docs::InvoicePrint p;
    p.head = {"R01-0005    ", day(2024, 5, 8), "01", "Magacin gotovih proizvoda", "31  ",
              "Prodavnica Centar                       "};
    p.firm = firm();
    p.lines = {{"P0001", "Sto hrastov", "kom", "A", 18, 1.5, 1000, 1500, 300, 324, 1416, 2124},
               {"P0002", "Stolica", "kom", "A", 20, 4, 250.25, 1001, 99, 220, 330, 1320}};
    p.order_number = "X01-0005    ";
    p.f_i = "Izradio: Petar";
    // A fixed moment keeps the text the same on every run; the routines over the books take theirs
    // from elsewhere, and there only the length is checked.
    p.moment = "27.12.2026 - 10:00:00";
    return p;
}

TEST(InvoiceText, InternalInvoiceLineForLine) {
    // The sections are written here without their left margin, which is added below. The check
    // block must agree with the totals row: 2501.00 + 399.00 = 2900.00, and with the VAT of 544.00
    // it gives 3444.00.
    const Lines sections = {
        " ",
        "R01-0005    ",
        "FIRMA     :Stolarija d.o.o.                          IZ MAGACINA GOTOVIH PROIZVODA: 01",
        "          :Proizvodnja namestaja i stolarije za opremMagacin gotovih proizvoda",
        "ADRESA    :Glavna 1                                  ------------------------------",
        "MESTO     :Novi Sad                                  ZA PRODAVNICU SVOJIH PROIZVODA: 31  ",
        "TELEFONI  :021/123-456                               Prodavnica Centar        ",
        "RACUN     :160-0000000012345-67                      ------------------------------",
        "PIB       :100200300                                 ",
        " ",
        "  INTERNI RAČUN PROIZVODA Br. R01-0005 08.05.2024",
        " ",
        "  Formiran automatski po PROIZVODNOM NALOGU Br. X01-0005    ",
        "----------------------------------------------------------------------------------------------------------------------------------",
        "ŠIFRA NAZIV PROIZVODA           JMR T PDV   KOLIČINA PLC          PLC               RAZLIKA      PDV       CENA + PDV     VREDNOST",
        "                                       %             CENA NABAVNA VRED.NABAVNA       U CENI  UKALKULISAN     PRODAJNA     PRODAJNA",
        "----------------------------------------------------------------------------------------------------------------------------------",
        "  1              2               3  4  5       6          7             8            9           10           11            12    ",
        "----------------------------------------------------------------------------------------------------------------------------------",
        "P0001 Sto hrastov               kom A 18%      1.500      1000.00      1500.00       300.00       324.00      1416.00      2124.00",
        "P0002 Stolica                   kom A 20%      4.000       250.25      1001.00        99.00       220.00       330.00      1320.00",
        "----------------------------------------------------------------------------------------------------------------------------------",
        "                                                                       2501.00       399.00       544.00                   3444.00",
        "----------------------------------------------------------------------------------------------------------------------------------",
        "KONTROLA po internom računu:",
        " ",
        "01 Magacin gotovih proizvoda",
        " ",
        "          1. Planska vrednost u magacinu gotovih proizvoda.....2501.00",
        " ",
        "31   Prodavnica Centar                       ",
        " ",
        "          1. Nabavna vrednost proizvoda........................2501.00",
        "             Razlika u ceni ukalkulisana.......................399.00",
        "          2. Prodajna vrednost.................................2900.00",
        "             PDV ukalkulisani..................................544.00",
        "          3. Prodajna vrednost sa PDV..........................3444.00",
        " ",
        "FORMIRAO:                                                   OVERAVA:",
        "_________________________________               ____________________",
        "Izradio: Petar",
        "27.12.2026 - 10:00:00",
    };
    // The invoice text brings its own margin: one blank before each section line and before the
    // closing printer code, but none before the opening one. It differs in this from the note
    // text, which gets its margin only when the file is written.
    Lines expected{"\x0F"};
    for (const std::string& l : sections) expected.push_back(" " + l);
    expected.push_back(" \x12");
    EXPECT_EQ(docs::invoice_text(sample_invoice()), expected);
    for (const std::string& l : sections) {
        // Only the dashed rules and the article rows are held to the full width of 130. The
        // header, the check block and the signature lines end where their text ends.
        if (l.starts_with("---") || l.starts_with("P000")) {
            EXPECT_EQ(text::length(l), 130u) << l;
        }
    }
    // The invoice number is the letter R, the warehouse code and the part of the order number from
    // the dash on, without the trailing blanks. That part is copied as text and not read as a
    // number, so letters in it survive and leading zeros stay.
    EXPECT_EQ(docs::internal_invoice_number("01", "X01-0005    "), "R01-0005");
    EXPECT_EQ(docs::internal_invoice_number("01", "X01-AB12"), "R01-AB12") << "the characters as they are";
}

TEST(InvoiceText, AnInvoiceWithoutItemsHasZeroTotals) {
    auto p = sample_invoice();
    p.lines.clear();
    const Lines t = docs::invoice_table(p.lines, "01 Magacin", "31 Prodavnica");
    // Six heading lines, then a rule, the totals and another rule, then the fourteen lines of the
    // check block. This puts the totals at index 7 and the first amount of the check block at
    // index 13.
    ASSERT_EQ(t.size(), 6u + 3u + 14u);
    // The gap of blanks before the last zero is the selling price column, which has no total. The
    // row is 66 + 12 + 13 + 13 + 14 + 12 = 130 characters, as wide as the rules.
    EXPECT_EQ(t[7], std::string(66, ' ') + "        0.00         0.00         0.00              " + "        0.00");
    EXPECT_EQ(t[13], "          1. Planska vrednost u magacinu gotovih proizvoda.....0.00");
}

// ---- The routines over the books ----

class RecordingPresenter : public report::Presenter {
public:
    // Nothing is shown on a screen or sent to a printer; the call is only noted down as mode 1.
    // The text is not kept, just the name of its file, so a test has to read that file while the
    // data folder still exists.
    void preview(const report::Document& d) override { shown.push_back({d.source_file, 1, d.request.font_name, d.request.font_size}); }
    // Noted as mode 2, and reported as printed, so the caller goes on as after a successful print.
    report::PrintResult print(const report::Document& d) override {
        shown.push_back({d.source_file, 2, d.request.font_name, d.request.font_size});
        return report::PrintResult::printed;
    }
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }
    struct Shown {
        std::string file;
        int mode;
        std::string font;
        double size;
    };
    std::vector<Shown> shown;
    std::vector<std::string> messages;
};

// The lines of a report text file, the leading empty line included.
Lines printed(const std::string& file) {
    // The text is turned from code page 1250 into the encoding of the expected strings before it
    // is split, so that letters such as Č compare equal.
    const auto content = text::from_cp1250(testsupport::slurp(file));
    Lines out;
    std::size_t at = 0;
    for (std::size_t next; (next = content.find("\r\n", at)) != std::string::npos; at = next + 2)
        out.push_back(content.substr(at, next - at));
    // What follows the last line break is a line too, even when it is empty. A file of
    // "\r\nA\r\nB" gives "", "A" and "B", so index 0 is the leading empty line and the text itself
    // starts at index 1. A file without breaks gives one line.
    out.push_back(content.substr(at));
    return out;
}

// Data for the note routines: a goods-issue book for warehouse 11 and a goods-received book for
// warehouse 01, each with a note made from order C01-0007. Tests start with no table open and open
// the caller's table themselves.
class NotePrintouts : public reqtest::RequisitionTest {
protected:
    void SetUp() override {
        // The base class has to go first, as the lines below write into the session and the tables
        // it prepares.
        RequisitionTest::SetUp();
        auto& s = session::session();
        s.object.MAG = "01";
        tables::PRIJEMNICA_DBF_CREATE({}, false);
        xbase::close_all();
        s.firm.P_NAZIV = "Stolarija d.o.o.";
        note("FS_11.DBF", "I11-0007", "C01-0007");
        note_line("FT_11.DBF", "I11-0007", "M0001", 2, 1000, 235);
        // A line of another note stands between the two lines of I11-0007, and the second of those
        // has a blank before its number. Both must still be printed, so the routine may not stop
        // at the first foreign line and has to compare numbers without the outer blanks.
        note_line("FT_11.DBF", "I11-0008", "M0009", 9, 9, 9);
        note_line("FT_11.DBF", " I11-0007", "M0002", 5, 10, 50);
        note("KS_01.DBF", "K01-0007", "C01-0007");
        note_line("KT_01.DBF", "K01-0007", "P0001", 4, 1000, 235);
        // The variables are reached by reference and outlive a test, so they are cleared both here
        // and in TearDown. Otherwise the rate of 117.5 or a mode left by one test would carry over
        // to the next.
        docs::note_print_variables() = {};
        // Boxes raised while the data was prepared lie before this mark, and shown() leaves them
        // out. Tests with several cases set the mark anew for each one.
        first_box_ = ui_->boxes().size();
    }
    void TearDown() override {
        docs::note_print_variables() = {};
        RequisitionTest::TearDown();
    }
    static void note(const std::string& file, const std::string& number, const std::string& order) {
        // The warehouse code is taken from the file name: characters 3 and 4 of "FS_11.DBF" give
        // "11", those of "KS_01.DBF" give "01".
        put(file, {{"BRJ0_", number}, {"DAT0_", day(2024, 5, 9)}, {"BRJ1_", order}, {"MAGS_", file.substr(3, 2)},
                   {"MAGN_", "MATERIJAL ZA PROIZVODNJU"}, {"DOBS_", "21"}, {"DOBN_", "Pogon Jug"}});
    }
    // A line whose prices and values are the same in all three pairs.
    static void note_line(const std::string& file, const std::string& number, const std::string& article,
                          double quantity, double price, double value) {
        // The value is passed apart from the quantity and the price and need not be their product,
        // as with 2, 1000 and 235. A printout that worked the value out itself would show another
        // number.
        put(file, {{"BRJ0_", number}, {"ROBS_", article}, {"ROBN_", "Artikal " + article}, {"MERA_", "kg"},
                   {"TARI_", "A"}, {"PPUP_", 20.0}, {"KOLI_", quantity}, {"CENA_NAB_", price}, {"CENA_VPR_", price},
                   {"CENA_MPR_", price}, {"VRED_NAB_", value}, {"VRED_VPR_", value}, {"VRED_MPR_", value}});
    }
    // The caller's table open and selected on a record.
    static xbase::WorkArea& stand_on(const std::string& file, std::uint32_t recno = 1) {
        // Opened under the alias CALLER, by which the tests find it again after opening another
        // table. keep() lets the area stay open when the local result goes out of scope, so the
        // returned reference holds until the tables are closed.
        auto r = xbase::use(tables::data_path(file), "CALLER", {});
        EXPECT_TRUE(r) << r.reason;
        r.area->go_to(recno);
        return r.area.keep();
    }
    // The printed table lines (the margin blank left on).
    static Lines article_lines(const Lines& t) {
        Lines out;
        for (const auto& l : t)
            if (l.starts_with(" M0") || l.starts_with(" P0")) out.push_back(l);
        return out;
    }
    // Declared before the object that installs it, because members are destroyed in reverse order:
    // the presenter is taken out of use first and only then destroyed.
    RecordingPresenter presenter_;
    report::ScopedPresenter scoped_presenter_{presenter_};
};

TEST_F(NotePrintouts, FromTheArchiveRecordInTheRateOfTheSettings) {
    // The settings hold the rate with a decimal comma, and it has to arrive as 117.5. The prices
    // and values are then divided by it: 1000 / 117.5 = 8.51, 235 / 117.5 = 2.00, 10 / 117.5 =
    // 0.09 and 50 / 117.5 = 0.43.
    write_data_file("VENTORIX.INI", "[RECEPTURA]\r\ndevizni_kurs=117,5\r\n");
    struct Case {
        void (*entry)(const std::optional<std::string>&, const std::string&);
        const char* list;
        const char* source;
        const char* info;
        Lines articles;
    };
    const Case cases[] = {
        {docs::IZDATNICU_STAMPAJ, "FS_11.DBF", "ARHIVA IZDATNICA", "Izdatnica za magacin materijala:  11",
         {" M0001 Artikal M0001             kg  A 20%      2.000         8.51           2.00         8.51           2.00",
          " M0002 Artikal M0002             kg  A 20%      5.000         0.09           0.43         0.09           0.43"}},
        {docs::PRIJEMNICU_STAMPAJ, "KS_01.DBF", "ARHIVA PRIJEMNICA", "Prijemnica za magacin proizvoda:  01",
         {" P0001 Artikal P0001             kg  A 20%      4.000         8.51           2.00         8.51           2.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The previous case leaves its CALLER area open, so the tables are closed before the alias
        // is used again.
        xbase::close_all();
        presenter_.shown.clear();
        first_box_ = ui_->boxes().size();
        xbase::WorkArea& caller = stand_on(c.list);
        // No mode at all means the preview, just as an unknown one does. The three calls run one
        // after the other on the same record, which also shows that a call leaves the caller's
        // table fit for the next.
        c.entry(std::nullopt, c.source);
        c.entry("STAMPA", c.source);
        c.entry("stampa", c.source);
        EXPECT_EQ(shown(), Lines(3, std::string("info PORUKA: [") + c.info + "]"));
        ASSERT_EQ(presenter_.shown.size(), 3u);
        EXPECT_EQ(presenter_.shown[0].mode, 1);
        EXPECT_EQ(presenter_.shown[1].mode, 2);
        EXPECT_EQ(presenter_.shown[2].mode, 1) << "only STAMPA exactly prints";
        EXPECT_EQ(presenter_.shown[0].font, "Consolas");
        EXPECT_EQ(presenter_.shown[0].size, 8);
        // The routine opens tables of its own, so it has to select the caller's area again and
        // leave it on the record it stood on.
        EXPECT_EQ(xbase::selected(), caller.number());
        EXPECT_EQ(caller.recno(), 1u);
        EXPECT_DOUBLE_EQ(docs::note_print_variables().kurs, 117.5);

        const Lines t = printed(presenter_.shown[0].file);
        ASSERT_GT(t.size(), 20u);
        EXPECT_EQ(t[0], "") << "the file begins with a line break";
        // Starts at 1, since the empty line before the first break has no margin.
        for (std::size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i].substr(0, 1), " ") << "the margin, line " << i;
        EXPECT_EQ(article_lines(t), c.articles) << "quantities stay, money is divided; other notes' lines are left out";
        EXPECT_NE(std::find_if(t.begin(), t.end(), [](const std::string& l) {
                      // Seven blanks: one for the margin and the six that the totals line itself
                      // begins with.
                      return l.starts_with("       Devizni kurs = 117.5 ");
                  }),
                  t.end());
    }
}

TEST_F(NotePrintouts, FromAProductionOrderOneGoodsIssueNotePerWarehouseInCodeOrder) {
    // The requisition names the warehouses 12, 11, 1 (as "1 ", read as 01),
    // a code that is none and none at all; 12 has no note yet.
    for (const char* w : {"12", "11", "1 ", "/x", "  ", "11"})
        put("TT_01.DBF", {{"BRJ0_", "C01-0007    "}, {"OPST_", w}, {"ROBS_", "M0001"}});
    // A line of another order, which must add nothing to the list of this one.
    put("TT_01.DBF", {{"BRJ0_", "C01-0099    "}, {"OPST_", "12"}});
    xbase::WorkArea& caller = stand_on("CS_01.DBF");
    docs::IZDATNICU_STAMPAJ("PREGLED", "PROIZVODNI NALOG");
    // Text of the box for a warehouse without a goods-issue book. The code appears three times
    // just as it was read, blanks included, so two blanks give a message with a gap.
    const auto missing = [](const std::string& code) {
        return "error Magacin " + code + "  - nema knjige izdatnica materijala: [OTVORI IZDATNICE MATERIJALA ZA MAGACIN MATERIJALA " +
               code + "] [STARTUJ PROGRAM ZA IZDATNICE MATERIJALA MAGACINA  " + code + "]";
    };
    // A warehouse that fails does not end the run: the three without a book come first, and 11 is
    // still printed after them. For 12 the book is there but the note is not, and the number it
    // should have, I12-0007, is put together from the warehouse code and the number of the order.
    EXPECT_EQ(shown(), (Lines{
                           "info PORUKA: [Izdatnica za magacin materijala:    ]",
                           missing("  "),
                           "info PORUKA: [Izdatnica za magacin materijala:  /x]",
                           missing("/x"),
                           "info PORUKA: [Izdatnica za magacin materijala:  01]",
                           missing("01"),
                           "info PORUKA: [Izdatnica za magacin materijala:  11]",
                           "info PORUKA: [Izdatnica za magacin materijala:  12]",
                           "error MAGACIN 12: [* Formiraj izdatnicu broj I12-0007] []",
                       }));
    ASSERT_EQ(presenter_.shown.size(), 1u) << "the note of 11 alone exists";
    // Index 0 is the empty line before the first break and index 1 the blank line of the header,
    // so the note number stands at 2, with the margin before it.
    EXPECT_EQ(printed(presenter_.shown[0].file)[2], " I11-0007    ");
    EXPECT_EQ(xbase::selected(), caller.number());
}

// The box for a table that another user holds; only the name in the second bracket changes.
std::string net(const std::string& table) {
    return "error MREŽA: [Tabela ili fajl je u upotrebi na mreži.] [" + table +
           "] [Pokušajte ponovo kada ga drugi korisnik oslobodi.]";
}

TEST_F(NotePrintouts, WhatStopsANote) {
    using Entry = void (*)(const std::optional<std::string>&, const std::string&);
    // Each case describes one obstacle, the call made against it and the boxes expected. An empty
    // list of boxes means that the call must end without a word.
    struct Case {
        const char* what;
        const char* caller;  // the table the caller stands on
        std::uint32_t recno;
        std::function<void()> arrange;  // with the caller standing
        Entry entry;
        const char* source;
        Lines boxes;
    };
    // Lives outside the helper so that the exclusive opening lasts through the call being tested;
    // a local result would be closed before the routine ever ran.
    std::optional<xbase::UseResult> held;
    const auto hold = [&](const char* file) {
        return [&held, file] {
            xbase::UseOptions ex;
            ex.mode = xbase::OpenMode::Exclusive;
            held.emplace(xbase::use(tables::data_path(file), "HELD", ex));
            ASSERT_TRUE(*held);
            // The caller's area is selected again after the other table was opened, since the
            // routine starts from the selected area and the test compares the selection at the
            // end.
            xbase::select(xbase::area("CALLER")->number());
        };
    };
    // Returns an action and does not delete at once: the file goes only when its case is run. It
    // is not put back, so the cases that need KT_01, KS_01 or TT_01 have to stand before the ones
    // that remove them.
    const auto remove = [](const char* file) { return [file] { std::filesystem::remove(tables::data_path(file)); }; };
    // The tables removed by the last cases are not needed by the ones before.
    const std::vector<Case> cases = {
        {"the list held elsewhere", "CS_01.DBF", 1, hold("KS_01.DBF"), docs::PRIJEMNICU_STAMPAJ, "PROIZVODNI NALOG",
         {"info PORUKA: [Prijemnica za magacin proizvoda:  01]", net("PRIJEMNICE SPISAK")}},
        {"the lines held elsewhere", "FS_11.DBF", 1, hold("FT_11.DBF"), docs::IZDATNICU_STAMPAJ, "ARHIVA IZDATNICA",
         {"info PORUKA: [Izdatnica za magacin materijala:  11]", net("IZDATNICE STAVKE")}},
        {"a note without lines", "FS_11.DBF", 2, [] {}, docs::IZDATNICU_STAMPAJ, "ARHIVA IZDATNICA",
         {"info PORUKA: [Izdatnica za magacin materijala:  11]", "error MAGACIN 11: [Formiraj izdatnicu broj I11-0010] []"}},
        {"an order without requisition lines", "CS_01.DBF", 1, [] {}, docs::IZDATNICU_STAMPAJ, "PROIZVODNI NALOG",
         {"error STOP: [Trebovanje broj C01-0007    ] [nije ispravno formirano.  ] [Štampa Izdatnice nemoguća.] []"}},
        {"an order whose requisition lines are held", "CS_01.DBF", 1, hold("TT_01.DBF"), docs::IZDATNICU_STAMPAJ,
         "PROIZVODNI NALOG", {net("TREBOVANJE MATERIJALA")}},
        {"a source in lower case", "FS_11.DBF", 1, [] {}, docs::IZDATNICU_STAMPAJ, "arhiva izdatnica", {}},
        {"no source", "FS_11.DBF", 1, [] {}, docs::PRIJEMNICU_STAMPAJ, "", {}},
        {"no book of lines", "KS_01.DBF", 1, remove("KT_01.DBF"), docs::PRIJEMNICU_STAMPAJ, "ARHIVA PRIJEMNICA",
         {"info PORUKA: [Prijemnica za magacin proizvoda:  01]",
          "error OSTEĆENJE PODATAKA: [OŠTEĆENI PODACI U PRIJEMNICAMA PROIZVODA MAGACINA 01] [TREBA STARTOVATI PROGRAM ZA "
          "PRIJEMNICE PROIZVODA. ] [TREBA IZVRŠITI OPERACIJU REKONSTRUKCIJA PODATAKA  ]"}},
        {"a goods-received note from an order without a book", "CS_01.DBF", 1, remove("KS_01.DBF"),
         docs::PRIJEMNICU_STAMPAJ, "PROIZVODNI NALOG",
         {"info PORUKA: [Prijemnica za magacin proizvoda:  01]",
          "error Magacin 01  - nema knjige prijemnica proizvoda: [OTVORI PRIJEMNICE PROIZVODA ZA MAGACIN PROIZVODA 01] "
          "[STARTUJ PROGRAM ZA PRIJEMNICE PROIZVODA MAGACINA 01]"}},
        {"an order without a requisition book", "CS_01.DBF", 1, remove("TT_01.DBF"), docs::IZDATNICU_STAMPAJ,
         "PROIZVODNI NALOG", {"error GREŠKA: [Nema Trebovanja materijala broj C01-0007    ]"}},
    };
    // Becomes record 2 of FS_11, the one used by the case of a note without lines. It has to be
    // there before the loop, and no line may ever be added for I11-0010.
    note("FS_11.DBF", "I11-0010", "C01-0010");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables and the exclusive hold of the previous case are given up before the next
        // caller's table is opened, so that one obstacle does not show up in the case after it.
        xbase::close_all();
        held.reset();
        presenter_.shown.clear();
        first_box_ = ui_->boxes().size();
        xbase::WorkArea& caller = stand_on(c.caller, c.recno);
        c.arrange();
        c.entry("PREGLED", c.source);
        EXPECT_EQ(shown(), c.boxes);
        // No case may reach the preview, and each must leave the caller's table selected and on
        // its record, just as after a successful print.
        EXPECT_TRUE(presenter_.shown.empty());
        EXPECT_EQ(xbase::selected(), caller.number());
        EXPECT_EQ(caller.recno(), c.recno);
    }
}

TEST_F(NotePrintouts, OneNoteFromTheCallersVariablesAndTheSectionsByName) {
    auto& v = docs::note_print_variables();
    // This routine takes no arguments: mode, warehouse, note number, the two files and the rate
    // all come from the variables, which therefore have to be filled before the call. The blanks
    // around the number are there to be ignored.
    v = {"STAMPA", "11", " I11-0007 ", "FS_11.DBF", "FT_11.DBF", 1};
    EXPECT_TRUE(docs::IZDATNICU_STAMPAJ2());
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].mode, 2);
    v.IBROJ = "K01-0001";
    v.IMAG = "01";
    // No note K01-0001 was put into any book, so the result is false and the box names the
    // warehouse and the number from the variables.
    EXPECT_FALSE(docs::PRIJEMNICU_STAMPAJ2());
    EXPECT_EQ(shown(), (Lines{"error MAGACIN 01: [* Formiraj prijemnicu broj K01-0001] []"}));

    // The sections as a sibling program writes them into its own output.
    EXPECT_TRUE(docs::IZDATNICA_NASLOV().empty()) << "no list open";
    {
        auto list = xbase::use(tables::data_path("FS_11.DBF"), "ISPISAK", {});
        auto items = xbase::use(tables::data_path("FT_11.DBF"), "ISTAVKE", {});
        ASSERT_TRUE(list && items);
        v.kurs = 2;
        const Lines head = docs::IZDATNICA_NASLOV();
        ASSERT_EQ(head.size(), 13u);
        EXPECT_EQ(head[10], "IZDATNICA MATERIJALA Br. I11-0007 09.05.2024");
        // The same open record gives either header, since the title depends on the section called
        // and not on the kind of note. It also shows that the goods-issue header left the list
        // open.
        EXPECT_EQ(docs::PRIJEMNICA_NASLOV()[10], "PRIJEMNICA PROIZVODA Br. I11-0007 09.05.2024");
        const Lines table = docs::IZDATNICA_TABELA();
        // Unlike the whole printout, the section does not pick out the lines of one note. The
        // three records of FT_11 are all printed, the one of I11-0008 too, between four heading
        // lines and three closing ones. The goods-received table below has six closing lines
        // because of its check block.
        ASSERT_EQ(table.size(), 4u + 3u + 3u) << "every record of ISTAVKE";
        EXPECT_TRUE(table[8].starts_with("      Devizni kurs = 2 ")) << table[8];
        EXPECT_EQ(docs::PRIJEMNICA_TABELA().size(), 4u + 3u + 6u);
        EXPECT_EQ(docs::IZDATNICA_KRAJ(), docs::PRIJEMNICA_KRAJ());
    }
}

// ---- The internal invoice ----

class InternalInvoice : public NotePrintouts {
protected:
    void SetUp() override {
        NotePrintouts::SetUp();
        // The invoice books are made here from the goods-issue layouts, so their fields have the
        // same names as those of a goods-issue note.
        xbase::create_table(tables::data_path("RS_01.DBF"), tables::IZDATNICA_SPISAK1());
        xbase::create_table(tables::data_path("RT_01.DBF"), tables::IZDATNICA_STAVKE1());
        // Another invoice whose number begins with the one looked for comes first.
        invoice("R01-0005A");
        // Second in the list, after R01-0005A. A search that accepts the beginning of a number
        // would stop at the first record and print the wrong invoice.
        invoice("R01-0005");
        item("R01-0005", "P0001", 1.5, 1000, 1500, 300, 324, 2124);
        item("R01-0005A", "P0009", 9, 9, 9, 9, 9, 9);
        item("R01-0005", "P0002", 4, 250.25, 1001, 99, 220, 1320);
        put("XS_01.DBF", {{"BRJ0_", "X01-0005"}, {"MAGS_", "01"}});
        // Cleared and then given only the signature text, so that all else an invoice needs has to
        // be found by the routine itself.
        docs::internal_invoice_variables() = {};
        docs::internal_invoice_variables().f_i = "Izradio: Petar";
        first_box_ = ui_->boxes().size();
    }
    void TearDown() override {
        docs::internal_invoice_variables() = {};
        NotePrintouts::TearDown();
    }
    static void invoice(const std::string& number) {
        put("RS_01.DBF", {{"BRJ0_", number}, {"DAT0_", day(2024, 5, 8)}, {"MAGS_", "01"}, {"MAGN_", "Gotovi"},
                          {"DOBS_", "31"}, {"DOBN_", "Prodavnica Centar"}});
    }
    static void item(const std::string& number, const std::string& product, double quantity, double price,
                     double value, double difference, double vat, double selling) {
        // The amounts are stored as given and never worked out here. P0002 has a VAT of 220, which
        // is 20 % of 1100, beside a percent of 18, so the totals have to come from the stored
        // amounts.
        put("RT_01.DBF", {{"BRJ0_", number}, {"ROBS_", product}, {"ROBN_", "Proizvod " + product}, {"MERA_", "kom"},
                          {"TARI_", "A"}, {"PPUP_", 18.0}, {"KOLI_", quantity}, {"CENA_NAB_", price},
                          {"VRED_NAB_", value}, {"RUCD_", difference}, {"PPOD_", vat}, {"VRED_MPR_", selling}});
    }
};

TEST_F(InternalInvoice, TheDialogComesBackUntilTheUserLeavesIt) {
    xbase::WorkArea& caller = stand_on("XS_01.DBF");
    // The answers are queued before the call because the dialog runs inside it: 2 is the preview,
    // 3 the print and 4 the exit. Without the last one the loop would ask for an answer that is
    // not there.
    ui_->answer_choice(2).answer_choice(3).answer_choice(4);
    docs::IRACUN_STAMPAJ();
    // Checks that the queued answers were all used up, so the loop did not end early.
    ui_->expect_done();
    // One tone for the whole call, although the dialog appears three times.
    EXPECT_EQ(ui_->tones(), (std::vector<dialogs::TestUi::Tone>{{500, 111}}));
    ASSERT_EQ(presenter_.shown.size(), 2u) << "the preview, then the print";
    // The invoice is written once, before the dialog, and both choices hand on that same file.
    EXPECT_EQ(presenter_.shown[0].file, presenter_.shown[1].file);
    const Lines t = printed(presenter_.shown[0].file);
    ASSERT_GT(t.size(), 30u);
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[1], "\x0F");
    EXPECT_EQ(t[3], " R01-0005    ") << "the exact number; R01-0005A is another invoice";
    // The empty line and the opening printer code shift the sections by two, so the thirteenth of
    // them stands at index 14. Its own two blanks follow the one of the margin.
    EXPECT_EQ(t[14], "   Formiran automatski po PROIZVODNOM NALOGU Br. X01-0005    ");
    Lines items;
    for (const auto& l : t)
        if (l.starts_with(" P0")) items.push_back(l.substr(0, 12));
    EXPECT_EQ(items, (Lines{" P0001 Proiz", " P0002 Proiz"}));
    EXPECT_NE(std::find(t.begin(), t.end(), "           3. Prodajna vrednost sa PDV..........................3444.00"), t.end());
    // The signature text, the moment and the closing printer code are the last three lines. The
    // moment is skipped here, as it changes from run to run.
    EXPECT_EQ(t[t.size() - 3], " Izradio: Petar");
    EXPECT_EQ(t.back(), " \x12");
    EXPECT_EQ(xbase::selected(), caller.number());
    const auto choices = boxes_of(dialogs::BoxKind::Alert);
    // Three boxes for three answers: the dialog came back after the preview and after the print.
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].title, "Interni račun za nalog X01-0005    ");
}

TEST_F(InternalInvoice, NoDialogWhenTheInvoiceCannotBeWritten) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Lines boxes;
        std::vector<dialogs::TestUi::Tone> tones;
    };
    // The cases build on each other. The order added by the first stays the last record, so the
    // later ones also stand on X01-0006, which has no invoice. That they report a missing file
    // instead shows that the books are checked before the number is looked up. In the last case
    // both books are gone, and the list is reported first.
    const std::vector<Case> cases = {
        {"an order whose invoice is not in the book", [] { put("XS_01.DBF", {{"BRJ0_", "X01-0006"}}); },
         {"error Stop: [INTERNI RAČUN GOTOVIH PROIZVODA R01-0006] [FORMIRAN PO PROIZVODNOM NALOGU X01-0006] [NE POSTOJI U "
          "KNJIZI INTERNIH RAČUNA PROIZVODA]"},
         {{2000, 111}}},
        {"no items", [] { std::filesystem::remove(tables::data_path("RT_01.DBF")); },
         {"error OSTEĆENJE PODATAKA: [OŠTEĆENI PODACI U INTERNIM RAČUNIMA PROIZVODA MAGACINA 01] [TREBA STARTOVATI PROGRAM "
          "ZA INTERNE RAČUNE PROIZVODA.] [TREBA IZVRŠITI OPERACIJU Rekonstrukcija ® PODATAKA]"},
         {}},
        {"no book", [] { std::filesystem::remove(tables::data_path("RS_01.DBF")); },
         {"error NEMA KNJIGE INTERNIH RAČUNA PROIZVODA: [OTVORI INTERNI RAČUN PROIZVODA ZA MAGACIN PROIZVODA 01] [STARTUJ "
          "PROGRAM ZA INTERNI RAČUN PROIZVODA MAGACINA 01]"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xbase::close_all();
        first_box_ = ui_->boxes().size();
        // The tones add up over the cases, so each compares only those that came after this count.
        const std::size_t tones_before = ui_->tones().size();
        c.arrange();
        xbase::WorkArea& list = stand_on("XS_01.DBF");
        // Moves to X01-0006, which the first case appended behind the order of the fixture.
        list.go_bottom();
        docs::IRACUN_STAMPAJ();
        EXPECT_EQ(shown(), c.boxes);
        EXPECT_EQ(std::vector<dialogs::TestUi::Tone>(ui_->tones().begin() + std::ptrdiff_t(tones_before), ui_->tones().end()), c.tones);
        EXPECT_TRUE(presenter_.shown.empty());
    }
}

TEST_F(InternalInvoice, ItemsHeldElsewhere) {
    stand_on("XS_01.DBF");
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    auto held = xbase::use(tables::data_path("RT_01.DBF"), "HELD", ex);
    ASSERT_TRUE(held);
    // Opening the items table exclusively moved the selection, and the routine needs the order's
    // table selected.
    xbase::select(xbase::area("CALLER")->number());
    // An empty string instead of a file name tells the caller that nothing was written, after the
    // box has already given the reason.
    EXPECT_EQ(docs::STAMPA_DOKUMENTA4(), "");
    EXPECT_EQ(shown(), (Lines{"error Mreža: [Interni računi proizvoda nedostupni]"}));
}

TEST_F(InternalInvoice, TheSectionsByName) {
    auto& v = docs::internal_invoice_variables();
    v.BRJ0 = "X01-0005    ";
    v.IBRJ0 = "R01-0005";
    auto list = xbase::use(tables::data_path("RS_01.DBF"), "ISPISAK", {});
    ASSERT_TRUE(list);
    // Record 2 is R01-0005; the first record is R01-0005A. The header prints the record the list
    // stands on, so the caller has to position it.
    list.area->go_to(2);
    // From here on the section closes the table, so the local result gives up its hold on the
    // area. The items below are handed over in the same way.
    list.area.keep();
    auto items = xbase::use(tables::data_path("RT_01.DBF"), "ISTAVKE", {});
    ASSERT_TRUE(items);
    items.area.keep();
    const Lines head = docs::IRACUN_NASLOV();
    ASSERT_EQ(head.size(), 13u);
    EXPECT_EQ(head[12], "  Formiran automatski po PROIZVODNOM NALOGU Br. X01-0005    ");
    EXPECT_EQ(xbase::area("ISPISAK"), nullptr) << "the header closes the list";
    // The header leaves the warehouse text in the variables, and the table prints it in its check
    // block. The header therefore has to be called before the table.
    EXPECT_EQ(v.wmag, "01 Gotovi                   ");
    const Lines table = docs::IRACUN_TABELA();
    EXPECT_EQ(xbase::area("ISTAVKE"), nullptr);
    // Two of the three items in the book belong to the invoice named in the variables, so this
    // section does filter by number, unlike the note tables. Its check block starts at index 6 + 2
    // + 3 = 11, which puts the warehouse text at 13.
    EXPECT_EQ(table.size(), 6u + 2u + 3u + 14u);
    // The totals stay in the variables after the call: 1500 + 1001 = 2501 and 2124 + 1320 = 3444.
    EXPECT_DOUBLE_EQ(v.PLC, 2501);
    EXPECT_DOUBLE_EQ(v.MPC, 3444);
    EXPECT_EQ(table[13], "01 Gotovi                   ");
    const Lines foot = docs::IRACUN_KRAJ();
    ASSERT_EQ(foot.size(), 4u);
    EXPECT_EQ(foot[2], "Izradio: Petar");
    // The moment comes from the running program, so only its form can be tested: ten characters of
    // date, three of separator and eight of time.
    EXPECT_EQ(text::length(foot[3]), 21u) << foot[3];
}

}  // namespace

// ---- The pages of the preview ----

// The text written as the printout writes it and laid out as the preview lays
// it out, then read back from the PDF.
struct PdfPage {
    report::Outcome outcome;
    std::string text;  // pdftotext -layout
};
PdfPage as_pdf(const Lines& lines, std::size_t margin, double size, const std::string& folder, const std::string& name) {
    const std::string file = folder + "/" + name + ".TXT";
    {
        // The inner block ends the writing before the file is laid out; the result of close() is
        // checked so that a failed write is not taken for a fault of the layout.
        tolmirx::ReportFile out(file, margin);
        for (const std::string& l : lines) out.line(l);
        EXPECT_TRUE(out.close());
    }
    report::TextReport r;
    r.text_file = file;
    r.font_name = "Consolas";
    r.font_size = size;
    PdfPage p;
    p.outcome = report::save_text_report_pdf(r, folder + "/" + name + ".PDF");
    // The dash sends the extracted text to standard output, where it is captured. The -layout
    // option keeps the columns of a printed line side by side, so a failed search can be read from
    // the message.
    p.text = os::capture(os::find_tool("pdftotext"), {"-layout", folder + "/" + name + ".PDF", "-"}).output;
    return p;
}

class PrintoutPages : public testsupport::FoldersTest {};

TEST_F(PrintoutPages, NoLineOfANoteOrOfTheInvoiceIsCut) {
    struct Case {
        const char* name;
        Lines lines;
        // The notes get their margin of one blank from the file writer. The invoice text has its
        // margin in it already, so a 1 here would move it a second column to the right.
        std::size_t margin;
        double size;  // as handed to the report engine
        // Texts from the right-hand end of the sheet, which are the first to be lost when a line
        // does not fit.
        Lines rightmost;
    };
    const Case cases[] = {
        {"issue", docs::note_text(docs::NoteFamily::Issue, sample_note()), 1, 8, {"PRIMIO:", "PROSEČNA", "1,375,546.50"}},
        {"received", docs::note_text(docs::NoteFamily::Received, sample_note()), 1, 8,
         {"PRIMIO:", "PRODAJNA", "1,625,654.00"}},
        // The preview and print dialog lays the invoice out in Consolas 10.
        {"invoice", docs::invoice_text(sample_invoice()), 0, 10, {"OVERAVA:", "VREDNOST", "3444.00", "12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PdfPage p = as_pdf(c.lines, c.margin, c.size, temp_dir_, c.name);
        EXPECT_EQ(p.outcome.status, report::Status::written);
        // Searching the text alone would not be enough: a line too long for the page could go on
        // in the next one, and its end would still be found.
        EXPECT_TRUE(p.outcome.continued_lines.empty()) << "a line went on to the next line";
        EXPECT_EQ(p.outcome.pages, 1);
        // The size used may be lower than the one asked for, so the test sets a limit below which
        // the sheet counts as too small.
        EXPECT_GE(p.outcome.font_size, 5.0);
        for (const std::string& r : c.rightmost) EXPECT_NE(p.text.find(r), std::string::npos) << r << "\n" << p.text;
        EXPECT_EQ(p.text.find('\x0F'), std::string::npos) << "the printer codes do not print";
    }
}

// The dialog loop played on both Uis: the text viewer, then the exit.
class InternalInvoiceBothUis : public InternalInvoice, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The tables are prepared with the plain Ui in both runs; only the dialog itself is played
        // on the other one.
        InternalInvoice::SetUp();
        if (!GetParam()) return;
        // The order matters: the installed Ui is withdrawn before the object it refers to is
        // replaced, and the new one is installed once it exists. Swapping the first two steps
        // would leave a reference to a destroyed Ui.
        scoped_.reset();
        ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        // The new Ui keeps its own list of boxes, so the mark taken on the old one no longer
        // applies.
        first_box_ = ui_->boxes().size();
    }
};

TEST_P(InternalInvoiceBothUis, TheTextViewerAndTheExit) {
    stand_on("XS_01.DBF");
    // The first choice opens the text viewer inside the dialog and the fourth leaves, so two boxes
    // are expected, the second after the viewer was closed.
    ui_->answer_choice(1).answer_choice(4);
    docs::IRACUN_STAMPAJ();
    ui_->expect_done();
    const auto choices = boxes_of(dialogs::BoxKind::Alert);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1].title, "Interni račun za nalog X01-0005    ");
    EXPECT_TRUE(presenter_.shown.empty()) << "the viewer shows the text itself";
    EXPECT_EQ(ui_->tones(), (std::vector<dialogs::TestUi::Tone>{{500, 111}}));
}

// false plays the test on the plain Ui and true on the Qt one; the names replace the bare index in
// the test report.
INSTANTIATE_TEST_SUITE_P(Uis, InternalInvoiceBothUis, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Qt" : "Test"; });
