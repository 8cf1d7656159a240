// The article code list of an object: opening on the hand-off article, the
// columns by setting and object type, take-over and leaving, the column-set
// toggle, the searches, the selection list, the register card and the help.
#include "docs/code_list/article_code_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "code_list_fixture.h"
#include "docs/articles/article_card.h"
#include "docs/articles/article_handoff.h"
#include "docs/code_list/article_searches.h"
#include "docs/code_list/article_selection.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/dialogs/keys.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace {

using codelisttest::CodeListTest;

// Drives the code list of object 05 by script and compares what the user would see with what stays
// behind in the hand-off file, the session and the work areas. A test writes the hand-off text and
// the column setting, queues the windows with their keys, calls open() and then reads the results.
// The search tests below leave the list window out and call the search functions on an open
// register. The expected rows rest on the fixture's four articles: by name DASKA HRAST, Daska
// bukva, LEPAK, VIJAK M6, with the codes 00003, 00015, 00007, 00001.
class CodeListWindowTest : public CodeListTest {
protected:
    // ASSERT leaves this helper alone: when writing fails the test is marked as failed but its
    // body goes on.
    void set_columns(double v) { ASSERT_TRUE(docs::write_setting(docs::keys::sifarnik_artikala_externi, v)); }
    // The file holds code page 1250 bytes, converted here so that it can be compared with the
    // literals. Trailing blanks are kept, as the line has a fixed width.
    std::string handoff() const { return text::from_cp1250(testsupport::slurp(docs::artikal_cfg_path())); }
    // Three outcomes are told apart: true when an article was taken over, false when the list was
    // left, and no value when the list's files could not be opened.
    std::optional<bool> open() { return docs::SIFARNIK_ARTIKALA_EXTERNO("05", "MAGACIN MATERIJALA", "M1"); }
    static const dialogs::Element& list(dialogs::Window& w) { return *w.dialog().find("oBrowse"); }
    // Each heading ends with a bar, the last one too, so a missing or added column changes the
    // text. Semicolons inside a heading stay as they are.
    static std::string headings(dialogs::Window& w) {
        std::string h;
        for (const dialogs::Column& c : list(w).columns) h += c.heading + "|";
        return h;
    }

    // Declared before scoped_, which refers to it: members are built in this order and destroyed
    // in reverse.
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

constexpr const char* kTitle = "05 |  MAGACIN MATERIJALA M1 | Artikli=4";

TEST_F(CodeListWindowTest, OpensOnTheLowestCodeWhenTheHandedCodeIsMissingAndTakesTheRowOver) {
    set_columns(1);
    ASSERT_TRUE(docs::ARTIKAL_CFG_UPISI("00099"));
    int current = -1;
    std::string columns;
    ui_.window(kTitle)
        .check_window([&](dialogs::Window& w) {
            current = list(w).source->current_row();
            columns = headings(w);
        })
        .expect_caption("imespiska", "05 |  MAGACIN MATERIJALA M1")
        .choose_row("oBrowse", 1);
    EXPECT_EQ(open(), std::optional<bool>(true));
    ui_.expect_done();
    // 00099 is not among the codes, so the list falls back to the lowest one, 00001, while still
    // being shown by name; that puts the cursor on the last row.
    EXPECT_EQ(current, 3);  // VIJAK M6, 00001: last by name
    EXPECT_EQ(columns, "NAZIV ARTIKLA|ŠIFRA|Prosečna;nab.Cena|Količina;zaliha|Jed;mer|");
    // Row 1 by name is "Daska bukva" (capitals sort first).
    EXPECT_EQ(handoff(), "00015 8600015                  ");
    EXPECT_TRUE(session::session().izlaz);
    // The list opens the register under this alias; after leaving, the area must be gone, or the
    // next opening would meet it still in use.
    EXPECT_EQ(xbase::area("SIFARNIK1"), nullptr);
}

// Letters are looked up among the names: LEP finds LEPAK on row 2, while ZZZ and the empty text
// stay on row 0. Digits are looked up among the codes: 00007 is LEPAK again, and 0000, which is no
// article's code, ends on 00001, row 3 by name.
TEST_F(CodeListWindowTest, HandOffTextStartsTheListOnTheFirstNameBeginningWithIt) {
    struct Case {
        const char* handoff;
        int row;
    } cases[] = {{"LEP", 2}, {"ZZZ", 0}, {"", 0}, {"0000", 3}, {"00007", 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(docs::ARTIKAL_CFG_UPISI(c.handoff));
        int current = -1;
        ui_.window(kTitle).check_window([&](dialogs::Window& w) { current = list(w).source->current_row(); }).key(
            dialogs::kEsc);
        EXPECT_EQ(open(), std::optional<bool>(false)) << c.handoff;
        EXPECT_EQ(current, c.row) << c.handoff;
        // Trimmed because the file pads what was handed over to its fixed width.
        EXPECT_EQ(text::trim(handoff()), c.handoff) << "leaving writes nothing";
    }
    ui_.expect_done();
}

// Three windows are queued because a full stop closes the list and opens it again. The setting
// runs 2, 0, 1: the first two windows show the catalogue columns, the third the price columns, and
// 1 is what remains stored.
TEST_F(CodeListWindowTest, FullStopTogglesTheColumnSetAndReopensOnTheHandOffArticle) {
    set_columns(2);
    ASSERT_TRUE(docs::ARTIKAL_CFG_UPISI("00007", "X"));
    std::string first, second;
    int current = -1;
    ui_.window(kTitle).check_window([&](dialogs::Window& w) { first = headings(w); }).key('.');
    ui_.window(kTitle)
        .check_window([&](dialogs::Window& w) {
            second = headings(w);
            current = list(w).source->current_row();
        })
        .go_to_row("oBrowse", 0)
        .key('.');
    ui_.window(kTitle).check_window([&](dialogs::Window& w) { first += "/" + headings(w); }).press("Izlaz;Esc");
    EXPECT_EQ(open(), std::optional<bool>(false));
    ui_.expect_done();
    EXPECT_EQ(first, "NAZIV ARTIKLA|ŠIFRA|KATALOŠKI BROJ|VEZA (LINK)|BARCOD|/"
                     "NAZIV ARTIKLA|ŠIFRA|Prosečna;nab.Cena|Količina;zaliha|Jed;mer|");
    EXPECT_EQ(second, "NAZIV ARTIKLA|ŠIFRA|KATALOŠKI BROJ|VEZA (LINK)|BARCOD|");  // 2 became 0
    // Read in the second window, before the script moves to row 0: the list opened on 00007, which
    // is row 2 by name.
    EXPECT_EQ(current, 2);
    EXPECT_EQ(docs::read_number(docs::keys::sifarnik_artikala_externi), 1);
    // Neither the toggling nor the move to row 0 nor leaving touched the file; the second field,
    // X, is still there as well.
    EXPECT_EQ(handoff(), "00007 X                        ");
}

// Two different failures: an object that is not in the register of objects gives false, a list
// whose index file is missing gives no value. Each adds one message, and neither opens a window.
TEST_F(CodeListWindowTest, MissingListOrIndexIsReportedAndOpensNoWindow) {
    xbase::select(3);
    EXPECT_EQ(docs::SIFARNIK_ARTIKALA_EXTERNO(), std::optional<bool>(false));
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "STOP");
    EXPECT_EQ(ui_.boxes()[0].lines, (std::vector<std::string>{"Ne postoji registar-spisak artikala za objekat 00",
                                                              "jer ne postoji objekat 00 u registru objekata"}));
    // Only the name index is removed; the table itself stays, which shows that a missing index
    // alone is enough to refuse the list.
    std::remove(data("OS_05_N.NTX").c_str());
    EXPECT_EQ(open(), std::nullopt);
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_EQ(ui_.boxes()[1].lines, (std::vector<std::string>{"Ne postoji spisak artikala", "objekta 05"}));
    // The caller had selected area 3, and both failed calls must leave it selected.
    EXPECT_EQ(xbase::selected(), 3);
    EXPECT_TRUE(ui_.windows().empty());
}

// The type decides the caption and the field separately: PJ, K4 and P3 read the same field
// CENA_VPR_ under three captions, while P6 and 00 read CENA_MPR_.
TEST_F(CodeListWindowTest, PriceColumnFollowsTheObjectType) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"PJ", "Prosečna;nab.Cena CENA_VPR_"}, {"P6", "MaloProdaj;na Cena CENA_MPR_"},
        {"K4", "VeleProdaj;na Cena CENA_VPR_"}, {"P3", "Planska;Cena CENA_VPR_"},
        {"00", "MaloProdaj;na Cena CENA_MPR_"}};
    for (const auto& [type, expected] : cases) {
        const docs::PriceColumn p = docs::price_column(type);
        EXPECT_EQ(std::string(p.caption) + " " + p.field, expected) << type;
    }
    EXPECT_EQ(docs::code_colors(" ").fg, dialogs::palette(1));
    // A mark gives colour 10 whichever of the three letters it is; a blank keeps colour 1.
    for (const char* mark : {"f", "x", "o"}) EXPECT_EQ(docs::code_colors(mark).fg, dialogs::palette(10)) << mark;
}

TEST_F(CodeListWindowTest, TakeOverPastTheEndWritesBlanks) {
    xbase::WorkArea& reg = open_register_on("00003");
    reg.go_bottom();
    // One step beyond the last record reaches the end of file, where the fields read as blanks.
    reg.skip(1);
    docs::PREUZMI_NAZIV(0);
    // With 0 nothing is written, so the file must not even exist yet; with 1 the blank record is
    // written like any other.
    EXPECT_FALSE(os::file_exists(docs::artikal_cfg_path()));
    docs::PREUZMI_NAZIV(1);
    // The line's full width: 5 for the code, 1 blank between, 25 for the bar code.
    EXPECT_EQ(handoff(), std::string(31, ' '));
}

// Runs the searches directly on the open register, standing on 00003, with the object's code put
// into the session where the list would otherwise have set it. Order 1 is by name and order 2 by
// code, and both the record and the order are part of a search's result.
class SearchTest : public CodeListWindowTest {
protected:
    void SetUp() override {
        CodeListWindowTest::SetUp();
        session::session().code_list.objekat_sifra = "05";
        reg_ = &open_register_on("00003");
    }
    // The end of file gets a word of its own, since the code field read there is blank and would
    // say little in a failure message.
    std::string code() const { return reg_->eof() ? "eof" : reg_->str("ROBS_"); }
    xbase::WorkArea* reg_ = nullptr;
};

// A code is sought with its leading zeros and lands on the next higher one when it is missing: 8
// becomes 00008 and stops at 00015. Text that is no number lands on the lowest code. A name that
// nothing reaches leaves the register at the end of file.
TEST_F(SearchTest, NameAndCodeSeekTheirOrders) {
    struct Case {
        void (*search)();
        const char* typed;
        const char* code;
        int order;
    } cases[] = {
        {docs::NADJI_SIFRU, "7", "00007", 2},   {docs::NADJI_SIFRU, "abc", "00001", 2},
        {docs::NADJI_SIFRU, "8", "00015", 2},   {docs::NADJI_NAZIV, "LEP", "00007", 1},
        {docs::NADJI_NAZIV, "D", "00003", 1},   {docs::NADJI_NAZIV, "ZZZ", "eof", 1},
    };
    // The cases run on the same register, each from where the previous one stopped, so the
    // expected order shows that a search sets its own.
    for (const Case& c : cases) {
        ui_.answer_text(c.typed);
        c.search();
        EXPECT_EQ(code(), c.code) << c.typed;
        EXPECT_EQ(reg_->order(), c.order) << c.typed;
    }
    EXPECT_EQ(docs::search_code("12"), "00012");
    // A cancelled entry moves nothing.
    reg_->set_order(2);
    // Code order and its first record differ from what a name search would leave, so an unchanged
    // position can be recognised.
    reg_->go_top();
    ui_.cancel_text();
    docs::NADJI_NAZIV();
    EXPECT_EQ(code(), "00001");
    EXPECT_EQ(reg_->order(), 2);
    ui_.expect_done();
}

TEST_F(SearchTest, BarcodeAndCatalogueWalkTheNameOrder) {
    reg_->set_order(2);
    // All bar codes begin with 860, so the answer depends on the walk alone: by name DASKA HRAST
    // comes first, by code it would be 00001.
    ui_.answer_text("860");
    docs::NADJI_BARCOD();
    EXPECT_EQ(code(), "00003");  // first by name whose barcode starts so
    EXPECT_EQ(reg_->order(), 1);
    ui_.answer_text("L-");
    docs::NADJI_KATALOG();
    EXPECT_EQ(code(), "00007");
    ui_.answer_text("   ");
    docs::NADJI_BARCOD();
    EXPECT_EQ(code(), "00003");  // an empty text matches the first article
    EXPECT_TRUE(ui_.boxes_of(dialogs::BoxKind::Error).empty());

    // Two steps from the top by name reach LEPAK, 00007. Changing the order afterwards keeps the
    // record, so the failed search below starts on it in code order.
    reg_->go_top();
    reg_->skip(2);
    reg_->set_order(2);
    // The blanks around the typed text are dropped before the search, as the message with the bare
    // 999 shows.
    ui_.answer_text(" 999 ");
    docs::NADJI_BARCOD();
    EXPECT_EQ(code(), "00007");  // back where it stood, now by name
    EXPECT_EQ(reg_->order(), 1);
    const auto errors = ui_.boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "BarCod");
    EXPECT_EQ(errors[0].lines, std::vector<std::string>{"Nije nadjen 999"});
    ui_.answer_text("X");
    docs::NADJI_KATALOG();
    EXPECT_EQ(ui_.boxes_of(dialogs::BoxKind::Error).back().title, "Kataloški broj");
    ui_.expect_done();
}

// The typed text is trimmed before matching. The matches go into a work table of their own, closed
// again at the end, and the register is the current area once more, now on the article taken.
TEST_F(SearchTest, WordSearchListsCaseSensitiveMatchesAndPlacesTheCaller) {
    int rows = -1;
    ui_.answer_text(" ask ");
    ui_.window("IZDVOJENI ARTIKLI (05)")
        .check_window([&](dialogs::Window& w) { rows = w.dialog().find("oList")->source->row_count(); })
        .expect_caption("POSEBNA SELEKCIJA IZ SPISKA 05", "POSEBNA SELEKCIJA IZ SPISKA 05")
        .press("Preuzmi;ENTER");
    docs::NADJI_REC();
    ui_.expect_done();
    EXPECT_EQ(rows, 1);  // "Daska bukva" only: "DASKA" has no "ask"
    EXPECT_EQ(code(), "00015");
    EXPECT_EQ(xbase::current().alias(), "SIFARNIK1");
    EXPECT_EQ(xbase::area("QLISTA"), nullptr);
}

// Both lists start from the article the register stands on: 00003 gives the supplier 0001 and the
// link DRVO. Leaving the first list must keep that article, or the second would look for another
// link.
TEST_F(SearchTest, SupplierAndLinkListsGoBackWhenLeft) {
    int rows = -1;
    ui_.window("IZDVOJENI ARTIKLI (05)")
        .check_window([&](dialogs::Window& w) { rows = w.dialog().find("oList")->source->row_count(); })
        .press("Izlaz");
    docs::NADJI_DOBAVLJACA();
    EXPECT_EQ(rows, 2);  // the two articles of supplier 0001
    EXPECT_EQ(code(), "00003");
    ui_.window("IZDVOJENI ARTIKLI (05)")
        .check_window([&](dialogs::Window& w) { rows = w.dialog().find("oList")->source->row_count(); })
        .press("Preuzmi;ENTER");
    docs::NADJI_VEZE();
    // The rows come in record order, so the first row, which is the one taken, is 00003 and not a
    // result of sorting by name.
    EXPECT_EQ(rows, 2);  // DRVO: DASKA HRAST and Daska bukva, record order
    EXPECT_EQ(code(), "00003");
    ui_.expect_done();
}

TEST_F(SearchTest, SelectionListModesAndItsFailure) {
    EXPECT_EQ(std::string(docs::selection_mode("DEONAZIVA").description), "Artikli čiji naziv sadrži reč = ");
    EXPECT_EQ(docs::selection_mode("NEŠTO").field, nullptr);
    // An empty text matches nothing, blanks at its end must be found like other characters, and
    // capitals differ from small letters.
    EXPECT_FALSE(docs::selection_matches("LEPAK   ", ""));
    EXPECT_TRUE(docs::selection_matches("LEPAK   ", "K "));  // trailing blanks count
    EXPECT_FALSE(docs::selection_matches("LEPAK", "lep"));

    // An unknown mode lists everything; an empty list takes the blank code.
    int rows = -1;
    ui_.window("IZDVOJENI ARTIKLI (05)")
        .check_window([&](dialogs::Window& w) { rows = w.dialog().find("oList")->source->row_count(); })
        .press("Izlaz");
    // The results have to be kept apart: an empty text means the list was left, five blanks mean
    // an article was taken from an empty list, and no value means the table could not be opened.
    EXPECT_EQ(docs::SELEKCIJA_SPISAK("x", "SVE", "OS_05.DBF", "05"), std::optional<std::string>(""));
    EXPECT_EQ(rows, 4);
    ui_.window("IZDVOJENI ARTIKLI (05)").press("Preuzmi;ENTER");
    EXPECT_EQ(docs::SELEKCIJA_SPISAK("nema", "DEONAZIVA", "OS_05.DBF", "05"), std::optional<std::string>("     "));
    // Taking the blank code must not move the register either.
    EXPECT_EQ(code(), "00003");

    EXPECT_EQ(docs::SELEKCIJA_SPISAK("A", "DEONAZIVA", "OS_77.DBF", "77"), std::nullopt);
    const std::vector<std::string>& net = ui_.boxes().back().lines;
    EXPECT_NE(std::find(net.begin(), net.end(), "Filter Spiska artikala OS_77.DBF"), net.end());
    EXPECT_EQ(xbase::current().alias(), "SIFARNIK1");
    ui_.expect_done();
}

// Builds the description table, changes the register's record and compares the whole card, so an
// added, lost or moved line fails as a wrong value does.
TEST_F(CodeListWindowTest, RegisterCardShowsTheArticleLineForLine) {
    xbase::create_table(data("SP_ROBE_O.DBF"), {{"ROBS_", 'C', 5, 0}, {"OPIS_", 'M', 10, 0}});
    {
        auto r = xbase::use(data("SP_ROBE_O.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("ROBS_", "00003");
        r.area->put("OPIS_", "Hrastova daska\r\nsuva");
        // The index is made after the record is in and the area closed afterwards, so the card can
        // open table and index by itself.
        r.area->create_index(data("SP_ROBE_O.NTX"), "ROBS_");
        xbase::close_area(*r.area);
    }
    xbase::WorkArea& reg = open_register_on("00003");
    ASSERT_TRUE(reg.rlock());
    // Fifty characters, 42 of one letter and 8 of another: the card breaks the long name after 42,
    // and the change of letter shows the exact place.
    reg.put("NAME_", std::string(42, 'A') + "BBBBBBBB");
    reg.put("OSNO_AKC_", 0.0);
    reg.unlock();
    session::session().IoB_tip = "M1";
    const std::string card = docs::REGK_PREGLED___("00003");
    const std::vector<std::string> lines = tolmir::lines_by_semicolon(card);
    // Dots fill the widths: a price caption takes 25 places and its amount 13, so Cena Fakturna,
    // 13 long, gets 12 dots, and 0.00 gets 9 more. The two stock lines are 28 wide in all: 6 + 18
    // + 4 for ZALIHE.
    const std::vector<std::string> expected = {
        "Šifra: 00003 DASKA HRAST               KOM",
        std::string(44, '_'),
        "Vrsta artikla (Materijal)",
        "Grupa          20",
        "Kataloški broj D-3",
        "BarCod         8600003",
        "Dobavljač      0001",
        "DRVOPROMET DOO",
        "Veza (Link)    DRVO           ",
        "Tarifa          ",
        "PDV stopa %    0.00",
        "Datum izmene     .  .    ",
        "Broj dana      0",
        " ",
        "ZALIHE" + std::string(18, '.') + "12.5",
        "Min.zalihe" + std::string(17, '.') + "0",
        "Cena Fakturna" + std::string(12, '.') + std::string(9, '.') + "0.00",
        "Cena Nabavna" + std::string(13, '.') + std::string(9, '.') + "0.00",
        "Cena Prosečna (zalihe)" + std::string(3, '.') + std::string(7, '.') + "100.00",
        "Cena Prodajna (cenovnik)" + std::string(1, '.') + std::string(7, '.') + "120.00",
        "Cena Devizna" + std::string(13, '.') + std::string(9, '.') + "0.00",
        "Cena Prosečna" + std::string(12, '.') + std::string(9, '.') + "0.00",
        std::string(44, '_'),
        "Dugački naziv:",
        std::string(42, 'A'),
        "BBBBBBBB",
        "",
        "",
        "",
        "Opis : ",
        "Hrastova daska",
        "suva",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(session::session().vrstaartikla, "Materijal");
    EXPECT_EQ(xbase::current().alias(), "SIFARNIK1");

    // The planned-price group shows its first two prices as 0.
    const std::string planned = docs::register_card_text(reg, "P3", "", "");
    // The semicolons on both sides make this a whole line: 37 dots and a 0 fill the 38 places of a
    // price line, without a caption.
    EXPECT_NE(planned.find(";" + std::string(37, '.') + "0;"), std::string::npos);
    EXPECT_NE(planned.find("Opis : ;Nema opisa artikla"), std::string::npos);
    // A type outside the known groups falls back to the general price captions.
    EXPECT_NE(docs::register_card_text(reg, "77", "", "").find("Cena 1 FAK fakturna"), std::string::npos);

    // Showing the card waits for an answer, so the choice must be queued before the call.
    ui_.answer_choice(1);
    docs::REGK___PREGLED("00003");
    EXPECT_EQ(ui_.boxes().back().title, "REGISTAR KARTICA ARTIKLA");
}

// With three decimals carried a quantity shows just those it needs: 12.5 keeps one, 0.125 all
// three, 7 none. With none carried, 100 still gets one. Of the kinds, a blank reads as unmarked,
// and an unknown letter is put in front of that word.
TEST(ArticleCardValues, QuantityDecimalsAndKindWords) {
    struct Case {
        double q;
        int carried;
        const char* text;
    } cases[] = {{12.5, 3, "12.5"}, {3.12, 3, "3.12"}, {0.125, 3, "0.125"},
                 {7, 3, "7"},       {0, 3, "0"},       {100, 0, "100.0"}};
    for (const Case& c : cases) EXPECT_EQ(docs::KOLICINA___DECIMALI(c.q, c.carried).text(), c.text) << c.q;
    EXPECT_EQ(docs::article_kind_word("P"), "Proizvod");
    EXPECT_EQ(docs::article_kind_word(" "), "Neoznačeno");
    EXPECT_EQ(docs::article_kind_word("X"), "X Neoznačeno");
}

TEST_F(CodeListWindowTest, HelpTextsOfTheListAndTheSelection) {
    const std::vector<std::string> list = tolmir::lines_by_semicolon(docs::code_list_help_text("D:", "OS_05.DBF", "OT_05.DBF"));
    // The count is asserted first because the fixed positions 15 to 17 are read next.
    ASSERT_EQ(list.size(), 18u);
    EXPECT_EQ(list[15], "D:\\OS_05.DBF");
    EXPECT_EQ(list[16], "D:\\OT_05.DBF");
    EXPECT_EQ(list[17], " ");
    const std::string selection = docs::selection_help_text();
    EXPECT_EQ(tolmir::lines_by_cr(selection).size(), 19u);
    EXPECT_TRUE(selection.ends_with("šifru ili oznaku zavezu."));

    // The list's help takes its box title from the session, where an open list would have put it;
    // the selection's title is fixed.
    session::session().code_list.imespiska = "05 |  X M1";
    docs::VIDI_HELP();
    docs::SELEKCIJA_UPUTSTVO();
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_EQ(ui_.boxes()[0].title, "05 |  X M1");
    EXPECT_EQ(ui_.boxes()[1].title, "POSEBNA SELEKCIJA");
}

}  // namespace
