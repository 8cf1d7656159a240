// The two product-status reports of an order's work list, their hand-off and
// the word wrap of the text printouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "planning/product_reports.h"
#include "planning/work_list.h"
#include "planning_fixture.h"
#include "platform/report/presenter.h"
#include "platform/text/codepage.h"
#include "platform/text/picture.h"
#include "printouts/text_report.h"
#include "support/file_size_limit.h"

namespace {

using namespace plantest;

// Checks the offer report and the stock report as lists of text lines, then the path from a menu
// entry through the written text file to the presenter. SetUp fills the tables, stands on order
// 0001 and builds the work list from them. The line tests read that list through over_list with a
// fixed context, while the menu tests let the reports open it themselves. Both sides need it
// exclusively, so neither may leave it open. The expected figures follow from the three products
// set up here, so changing one quantity moves several assertions.
class ProductReportsTest : public PlanningTest {
protected:
    // Order 0001: three products; stock 10/3/0, 4 of the first reserved by
    // another order, 2 of the second for this one.
    void SetUp() override {
        PlanningTest::SetUp();
        article("00101", 10);
        article("00102", 3);
        article("00103", 0);
        order("0001", "order-0001");
        items("0001", "order-0001",
              {{"00101", 5, 0, 0, 1234.5, "a"}, {"00102", 5, 2, 0, 10, "b"}, {"00103", 1234.5, 0, 0, 1, "c"}});
        // The identity decides whose reservation it is: "other" matches no item's LINK_ and counts
        // against the free stock (10 - 4 = 6), while "b" on the next line is the LINK_ of the
        // second item and counts as this order's own.
        reservation("01", "00101", "other", 4);
        reservation("01", "00102", "b", 2, "C01-0001");
        session::session().object.MAG_NAZ = "Magacin gotovih proizvoda";
        // The build works on the order the list stands on, so the order list must be open and
        // positioned before it, and the orders, items and reservations already written.
        stand_on("0001");
        ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
        // Boxes shown while the list was built are left out of what the tests later count.
        first_box_ = ui_->boxes().size();
    }
    // Runs fn over the work list open as the reports open it.
    template <class F>
    void over_list(F fn) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(planning::work_list_file(), planning::kWorkListAlias, o);
        // A failed open leaves this helper but not the calling test; the caller goes on with its
        // vectors as they were.
        ASSERT_TRUE(r) << r.reason;
        fn(*r.area);
        xbase::close_area(*r.area);
    }
    static planning::ReportContext context(bool english) {
        planning::ReportContext c;
        c.english = english;
        c.MAG = "01";
        // The trailing blanks are deliberate input: the expected heading ends right after
        // "proizvoda", so the report has to trim the name.
        c.MAG_NAZ = "Magacin gotovih proizvoda   ";
        c.today = "07.05.2024";
        // Differs from the stamp in its seconds, which shows that the offer report's title line is
        // built from this value: it ends in 10:11:12, not 10:11:00.
        c.time = "10:11:12";
        c.user = "marko";
        c.stamp = "07.05.2024 10:11:00";
        return c;
    }
    // Compares whole lines, trailing blanks included, and gives the first match at or after from.
    // Tests take the heading's position as a base and address the lines of a block by their offset
    // from it.
    static std::size_t find(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0) {
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i] == line) return i;
        }
        // ASSERT macros return nothing and cannot stand in a function with a result, so a miss is
        // recorded as a non-fatal failure.
        ADD_FAILURE() << "no line \"" << line << "\"";
        return lines.size();
    }
};

TEST_F(ProductReportsTest, OfferReportHasABlockOfFiguresPerProductBetweenTheOrdererAndTheApprovalForm) {
    std::vector<std::string> sr, en;
    over_list([&](xbase::WorkArea& list) {
        sr = planning::offer_report_lines(list, planning::OrdererData{}, context(false));
        en = planning::offer_report_lines(list, planning::OrdererData{}, context(true));
    });
    // 163 lines: 9 of heading (0 to 8), 27 on the orderer (from 9), 28 for each of the three
    // products, and 43 of approval form. The form is addressed from the end below, so its offsets
    // hold however many products come before it.
    ASSERT_EQ(sr.size(), 9u + 27u + 3 * 28u + 43u);
    ASSERT_EQ(en.size(), sr.size());
    EXPECT_EQ(sr[2], "IZVEŠTAJ O STANJU PROIZVODA ZA PONUDU PREMA NARUDŽBINI C01-0001/07.05.2024 10:11:12");
    EXPECT_EQ(sr[5], "PREMA NARUDŽBENICI BROJ C01-0001  07.05.2024");
    EXPECT_EQ(en[5], "ACCORDING TO ORDER NUMBER C01-0001 07.05.2024");
    EXPECT_EQ(sr[6], "Stanje naručenih proizvoda u magacinu 01 Magacin gotovih proizvoda");
    // Without special data: 100 blanks, blank dates, "PLANNING" in English.
    EXPECT_EQ(sr[9], "1. NARUČILAC      " + std::string(100, ' '));
    EXPECT_EQ(sr[19], "10. Datum Dokumenta koji je primljen od naručioca  :   .  .    ");

    // The first product's block.
    const std::size_t b = find(sr, "[1]");
    EXPECT_EQ(sr[b + 2], "Šifra proizvoda : 00101");
    EXPECT_EQ(sr[b + 3], "Naziv proizvoda : PROIZVOD jedinica mere (kom)");
    EXPECT_EQ(sr[b + 4], "Varijanta       : V1    Varijanta jedan");
    EXPECT_EQ(sr[b + 7], "Proizvod nema tekstualni opis - The product has no text description.");
    EXPECT_EQ(sr[b + 10], planning::value_row("Narudžbina C01-0001", 5));
    EXPECT_EQ(sr[b + 12], planning::value_row("stanje na dan 07.05.2024", 10));  // stock
    EXPECT_EQ(sr[b + 14], planning::value_row("stanje na dan 07.05.2024", 4));   // reserved by others
    EXPECT_EQ(sr[b + 16], planning::value_row("stanje na dan 07.05.2024", 6));   // free
    // Still 5 although 6 are free: the order has reserved none of this product, and free stock
    // alone does not lower the quantity to produce.
    EXPECT_EQ(sr[b + 22], planning::value_row("Narudžbina C01-0001", 5));        // to produce
    EXPECT_EQ(sr[b + 24], planning::value_row("Narudžbina C01-0001", 1234.5));   // planned price
    EXPECT_EQ(find(sr, "[2]"), b + 28);
    EXPECT_EQ(find(sr, "[3]"), b + 56);

    // The approval form ends the file.
    EXPECT_EQ(sr[sr.size() - 43 + 11], std::string(50, ' ') + "  " + text::pad_right("Primio:", 30));
    // Offset 11 of the form is the signature line. Its left column is blank in Serbian and reads
    // PLANNING in English when no special data were read.
    EXPECT_EQ(en[en.size() - 43 + 11], text::pad_right("PLANNING", 50) + "  " + text::pad_right("Received it:", 30));
    EXPECT_EQ(sr[sr.size() - 43 + 13], text::pad_right("UserName: marko", 50) + "  " + text::pad_right("Datum i Vreme:", 30));
    EXPECT_EQ(sr[sr.size() - 43 + 38], "10. Odbreno ili Odbijeno                            ");
    EXPECT_EQ(sr.back(), " ");

    // With special data naming a responsible person.
    planning::OrdererData who;
    // Marks the special data as present; the default OrdererData used above stands for an order
    // without them.
    who.read = true;
    who.KOPRAVI_ = "ODGOVORNO LICE ";
    std::vector<std::string> named;
    over_list([&](xbase::WorkArea& list) { named = planning::offer_report_lines(list, who, context(true)); });
    EXPECT_EQ(named[named.size() - 43 + 11].substr(0, 18), "RESPONSIBLE PERSON");
}

TEST_F(ProductReportsTest, ValueRowsAreDotPaddedToNinetyTwoCharacters) {
    const std::string row = planning::value_row("Narudžbina C01-0001", 1234.5);
    EXPECT_EQ(text::length(row), 92u);
    // 5 blanks, then the 19-character label filled with dots to 67, then the amount filled with
    // dots on its left to 20: 5 + 67 + 20 = 92. The length is counted in characters, as the ž
    // takes more than one byte.
    EXPECT_EQ(row, "     Narudžbina C01-0001" + std::string(67 - 19, '.') + std::string(12, '.') + "1,234.50");
    EXPECT_EQ(text::right(planning::value_row("x", 2.345), 4), "2.35") << "rounded to two decimals";
}

TEST_F(ProductReportsTest, AvailableAndMissingReportFiltersFourListsAndNumbersTheMissingOnFromTheReserved) {
    std::vector<std::string> sr;
    over_list([&](xbase::WorkArea& list) { sr = planning::stock_report_lines(list, planning::OrdererData{}, context(false)); });
    const std::string rule(137, '-');
    // Builds a row as printed: number padded to 4, code, name padded to 25, unit, then a blank and
    // a 12-character amount per value. The lists differ in which amounts they pass.
    auto row = [](int n, const std::string& code, std::vector<double> values) {
        std::string r = text::pad_right(std::to_string(n), 4) + " " + code + " " + text::pad_right("PROIZVOD", 25) + " kom";
        for (double v : values) r += " " + text::transform(v, "9,999,999.99");
        return r;
    };
    const std::size_t p1 = find(sr, "[P1]  L I S T A  N A R U Č E N I  P R O I Z V O D I");
    EXPECT_EQ(sr[p1 + 2], rule);
    EXPECT_EQ(sr[p1 + 3], "Rbr  ŠIFRA NAZIV ARTIKLA             JMR     NARUČENO");
    EXPECT_EQ(sr[p1 + 5], row(1, "00101", {5}));
    EXPECT_EQ(sr[p1 + 7], row(3, "00103", {1234.5}));
    // Available: only the first two have free stock.
    const std::size_t p4 = find(sr, "[P4]  L I S T A  R A S P O L O Ž I V I  P R O I Z V O D I");
    // The amounts are free, reserved by others and stock: 10 - 4 = 6 here and 3 - 0 = 3 in the
    // next row. Rows start one line lower than in the other lists checked here.
    EXPECT_EQ(sr[p4 + 6], row(1, "00101", {6, 4, 10}));
    EXPECT_EQ(sr[p4 + 7], row(2, "00102", {3, 0, 3}));
    // The blank line right after two rows shows that 00103, with no stock, was left out.
    EXPECT_EQ(sr[p4 + 8], " ");
    // To reserve: the second; missing: all three, numbered on from it.
    const std::size_t p5 = find(sr, "[P5]  L I S T A  P R O I Z V O D I  Z A  R E Z E R V I S A N J E");
    EXPECT_EQ(sr[p5 + 5], row(1, "00102", {2}));
    const std::size_t p7 = find(sr, "[P7]  L I S T A  N E D O S T A J U Ć I  P R O I Z V O D I");
    EXPECT_EQ(sr[p7 + 3], "Rbr  ŠIFRA NAZIV ARTIKLA             JMR     NEDOSTAJE");
    // Numbering goes on from the one row of [P5], so the first missing product is 2. Missing is
    // the ordered quantity less this order's reservation: 5 - 0, then 5 - 2 = 3, then 1234.5 - 0.
    EXPECT_EQ(sr[p7 + 5], row(2, "00101", {5}));
    EXPECT_EQ(sr[p7 + 6], row(3, "00102", {3}));
    EXPECT_EQ(sr[p7 + 7], row(4, "00103", {1234.5}));
    EXPECT_EQ(sr[p7 + 9], "Napomena:");
    EXPECT_EQ(sr.back(), " ");
    EXPECT_EQ(sr[sr.size() - 5], std::string(50, ' ') + "  " + text::pad_right("Primio:", 30));

    std::vector<std::string> en;
    over_list([&](xbase::WorkArea& list) { en = planning::stock_report_lines(list, planning::OrdererData{}, context(true)); });
    EXPECT_EQ(en[1], "P R O D U C T S - O P E R A T I O N A L  L I S T  O F  P R O D U C T S  C01-0001  07.05.2024");
    const std::size_t e7 = find(en, "[P7]  L I S T  M I S S I N G  P R O D U C T S");
    EXPECT_EQ(en[e7 + 3], "Rbr  CODE  ARTICLE NAME              UOM IT IS MISSING");
    EXPECT_EQ(en[en.size() - 5].substr(0, 8), "PLANNING");
}

TEST_F(ProductReportsTest, TheMenuEntriesWriteTheFileAndHandItOffWithTheOrdersValues) {
    // The hand-off needs the template in place to reach a preview.
    report_template();
    ui_->answer_yes();
    EXPECT_EQ(planning::PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI(), std::nullopt);
    ui_->expect_done();
    ASSERT_EQ(presenter_.previews.size(), 1u);
    const printouts::ReportHandoff& h = printouts::report_handoff();
    EXPECT_EQ(h.cBROJ_DOK, "C01-0001");
    EXPECT_EQ(h.cBROJ_UID, "order-0001");
    EXPECT_EQ(h.cBROJ_TIT, " 2. PROIZVODI ZA PONUDU PO NARUDŽBINI - C01-0001");
    EXPECT_EQ(h.cBROJ_FR3, tolmir::GDE_EXE() + "\\REPORT\\NARUDZBENICA1.FR3");
    EXPECT_EQ(xbase::area(planning::kWorkListAlias), nullptr) << "the list is closed again";

    ui_->answer_yes();
    EXPECT_EQ(planning::PROIZVODI_PREMA_NARUDZBINI(), std::nullopt);
    EXPECT_EQ(presenter_.previews.size(), 2u);
    EXPECT_EQ(printouts::report_handoff().cBROJ_TIT, " 1. PROIZVODI ZA PONUDU PO NARUDŽBINI - C01-0001");

    // A declined question opens nothing; a list of another order is refused.
    ui_->answer_no();
    // A declined question gives the same empty result as a finished report, so the unchanged
    // preview count is what tells them apart.
    EXPECT_EQ(planning::PROIZVODI_PREMA_NARUDZBINI(), std::nullopt);
    EXPECT_EQ(presenter_.previews.size(), 2u);
    order("0002", "order-0002");
    // The list still belongs to order 0001. Reopening the order list on 0002 under the same alias
    // makes the two disagree, which gives false instead of an empty result.
    xbase::close_area("oSPISAK");
    stand_on("0002");
    ui_->answer_yes();
    EXPECT_EQ(planning::PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI(), std::optional<bool>(false));
    EXPECT_EQ(boxes().back().title, "*** ERROR ***");
    EXPECT_EQ(presenter_.previews.size(), 2u);
    ui_->expect_done();
}

// A report whose text file cannot be written whole (the disk full under it)
// is not handed off: the box names the file.
TEST_F(ProductReportsTest, AReportWhoseFileCannotBeWrittenIsNotHandedOff) {
    report_template();
    for (auto report : {&planning::PROIZVODI_PREMA_NARUDZBINI, &planning::PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI}) {
        presenter_.files.clear();
        // The first, unlimited run measures the report file and the largest other file written
        // with it, so that the limit below can be set between the two.
        const auto before = testsupport::folder_state(temp_dir_);
        ui_->answer_yes();
        EXPECT_EQ(report(), std::nullopt);
        ASSERT_EQ(presenter_.files.size(), 1u);
        const std::uintmax_t size = std::filesystem::file_size(presenter_.files[0]);
        const std::uintmax_t others = testsupport::largest_written_since(temp_dir_, before, presenter_.files[0]);
        // Without a gap between the sizes no limit could stop the report file and still let the
        // others through.
        ASSERT_LT(others, size);

        presenter_.files.clear();
        first_box_ = ui_->boxes().size();
        ui_->answer_yes();
        {
            // Halfway between: with others at 2000 bytes and the report at 10000 the limit is
            // 6000. The inner block confines it to this one run.
            testsupport::FileSizeLimit cap(others + (size - others) / 2);
            ASSERT_TRUE(cap.active());
            (void)report();
        }
        ui_->expect_done();
        EXPECT_TRUE(presenter_.files.empty()) << "nothing handed to the report engine";
        const auto errors = boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        ASSERT_FALSE(errors[0].lines.empty());
        expect_bare_name(errors[0].lines[0]);
    }
}

// Records what each text report was laid out for.
class RequestRecorder : public report::Presenter {
public:
    // Both ways of output go into one list in order of arrival, so the last entry tells how a
    // hand-off ended and what layout it asked for.
    void preview(const report::Document& d) override { shown.push_back({"preview", d.title, d.request}); }
    report::PrintResult print(const report::Document& d) override {
        shown.push_back({"print", d.title, d.request});
        return report::PrintResult::printed;
    }
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }
    struct Shown {
        std::string how, title;
        report::LayoutRequest request;
    };
    std::vector<Shown> shown;
    std::vector<std::string> messages;
};

TEST_F(ProductReportsTest, TheHandOffTakesThePrintoutsFontSizeAndMode) {
    report_template();
    RequestRecorder recorder;
    // Declared after the recorder, so it is destroyed first and never refers to a recorder that is
    // gone.
    report::ScopedPresenter scoped(recorder);
    const std::string file = tolmirx::CTXT();
    testsupport::spit(file, "\r\n  RED");
    struct Case {
        int mode;
        const char* font;
        double size;
        const char* how;
    };
    // Mode 2 prints, 0 and 1 preview. Font and size vary separately from the mode, so a value
    // fixed by mode would show.
    const Case cases[] = {{1, "Consolas", 7, "preview"}, {2, "Consolas", 7, "print"},
                          {2, "Lucida Console", 7, "print"}, {0, "Consolas", 10, "preview"}};
    for (const Case& c : cases) {
        // Number and identity come padded and must be trimmed. The title's leading blank is
        // dropped in the document shown but kept in cBROJ_TIT, as the checks after the loop
        // require.
        printouts::hand_off(file, " C01-0007  ", " uid-7 ", " NARUDŽBENICA DOBIJENA OD KUPCA - ", c.mode, c.font, c.size);
        ASSERT_FALSE(recorder.shown.empty());
        const RequestRecorder::Shown& s = recorder.shown.back();
        EXPECT_EQ(s.how, c.how) << c.mode;
        EXPECT_EQ(s.request.font_name, c.font);
        EXPECT_EQ(s.request.font_size, c.size);
        EXPECT_EQ(s.request.orientation, QPageLayout::Portrait);
        EXPECT_EQ(s.title, "NARUDŽBENICA DOBIJENA OD KUPCA - C01-0007");
    }
    // One output per hand-off: none was lost, doubled or turned into a message.
    EXPECT_EQ(recorder.shown.size(), std::size(cases));
    EXPECT_TRUE(recorder.messages.empty());
    const printouts::ReportHandoff& h = printouts::report_handoff();
    EXPECT_EQ(h.cBROJ_DOK, "C01-0007");
    EXPECT_EQ(h.cBROJ_UID, "uid-7");
    EXPECT_EQ(h.cBROJ_TIT, " NARUDŽBENICA DOBIJENA OD KUPCA - C01-0007");
    EXPECT_EQ(h.cBROJ_FR3, tolmir::GDE_EXE() + "\\REPORT\\NARUDZBENICA1.FR3");
}

TEST(TextPrintouts, LongTextsAreWrappedBeforeTheLastBlankOfEachPiece) {
    struct Case {
        const char* what;
        std::string text;
        int width;
        std::string separators;
        std::string wrapped;
    };
    // With " bbbbb" this makes 121 characters, one over the default width. The first 120 end
    // inside the b's, so the break falls back to the blank after the a's.
    const std::string a115(115, 'a');
    // Wrapping starts only when the whole text is longer than the width; a shorter one comes back
    // untouched, without a final CR LF. For "aaaa bbbb cccc" at 9, the first piece "aaaa bbbb" is
    // cut at its last blank and leaves "aaaa"; the remaining "bbbb cccc" is exactly 9 and stays
    // whole.
    const std::vector<Case> cases = {
        {"a text no longer than the width stays as it is", "kratko|tekst", 20, "\r\n", "kratko|tekst"},
        {"short lines within the width keep their breaks, blanks and bars", " prvi|\r\n\r\n drugi", 20, "\r\n",
         " prvi|\r\n\r\n drugi"},
        {"a longer text loses leading blanks and empty lines", " prvi|\r\n\r\n drugi", 10, "\r\n",
         "prvi\r\ndrugi\r\n"},
        {"a bar is a blank and the piece ends before its last blank", "jedan dva tri|cetiri", 10, "\r\n",
         "jedan\r\ndva tri\r\ncetiri\r\n"},
        {"a word that ends right at the width moves on", "aaaa bbbb cccc", 9, "\r\n", "aaaa\r\nbbbb cccc\r\n"},
        {"every separator character breaks, the result ends lines with CR LF", "jedan;;dva;tri cetiri pet", 10, ";",
         "jedan\r\ndva\r\ntri\r\ncetiri pet\r\n"},
        {"a word longer than the width is cut at the width", "aaaa bbbb\r\ncccccccccccccc", 8, "\r\n",
         "aaaa\r\nbbbb\r\ncccccccc\r\ncccccc\r\n"},
        {"a long word after a short one", "a bbbbbbbbbbbb", 5, "\r\n", "a\r\nbbbbb\r\nbbbbb\r\nbb\r\n"},
        {"a repeated passage is kept every time", "abc def abc def abc def", 8, "\r\n",
         "abc\r\ndef\r\nabc\r\ndef\r\nabc def\r\n"},
        {"widths count characters", "šđčćž šđčćž", 6, "\r\n", "šđčćž\r\nšđčćž\r\n"},
        {"120 characters stay as they are", std::string(120, 'x'), 120, "\r\n", std::string(120, 'x')},
        {"121 characters are wrapped and end with CR LF", a115 + " bbbbb", 120, "\r\n", a115 + "\r\nbbbbb\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printouts::NAPRAVI_REDOVE1(c.text, c.width, c.separators), c.wrapped) << c.what;
    }
    // Called with no text at all, it gives this fixed string rather than an empty one.
    EXPECT_EQ(printouts::NAPRAVI_REDOVE1(), "NO TEXT");
    EXPECT_EQ(printouts::NAPRAVI_REDOVE1(a115 + " bbbbb"), a115 + "\r\nbbbbb\r\n") << "width 120 and CR LF by default";
}

}  // namespace
