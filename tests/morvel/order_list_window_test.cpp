// The order list window through the scripted Ui: opening, closing and
// reopening, the header panel with the currency view, the mark, the menus and
// the toolbars, with the texts the window shows.
#include <gtest/gtest.h>

#include "order_list_fixture.h"
#include "orders/order_browse.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "platform/xbase/ntx.h"
#include "support/folders_fixture.h"

#include <filesystem>

namespace oltest {
namespace {

using dialogs::BoxKind;
using dialogs::TestWindow;

// Scripts what a user would do in the list window and then runs orders::SPISAK against that
// script, so the checks placed inside inspect() run only while the window is open. A window's
// steps and the answers to its questions have to be queued before SPISAK is called, and
// expect_done() afterwards confirms that the script was used up. Message boxes are not scripted:
// they collect in the Ui and are read through boxes() once SPISAK has returned. Results are
// checked in the drawn cells, in the session's rate and in the stored fields, with one table test
// calling the money formatter directly.
constexpr int kF8 = dialogs::function_key(8);

// Rows count from 0 as in the browse, while columns count from 1 to match the numbers in the
// headings, so cell(w, 0, 9) reads columns[8]. Column 0 would wrap round to a huge index and make
// at() throw.
std::string cell(TestWindow& w, int row, int column) {
    const dialogs::Element* b = w.find("oBrowse");
    // Without a browse the caller gets a text that no cell holds, so the comparison fails with a
    // readable value and no null pointer is followed.
    return b ? b->columns.at(std::size_t(column - 1)).text(row) : std::string("(no browse)");
}

// ---------------------------------------------------------------- opening

TEST_F(OrderListTest, OpensOnTheFirstOrderByNumberWithTitleHeadingsAndRate) {
    // The records lie in the file as 0003, 0001, 0002, so under number order row 0 is record 2,
    // row 1 is record 3 and row 2 is record 1. Rows and record numbers must not be mixed up in the
    // checks.
    add_three();
    ui_->window(kTitle3)
        .expect_caption("hdr_title", "SPISAK NARUDŽBENICA - LIST OF PURCHASE ORDERS")
        .expect_caption("hdr_firm", "Probna firma d.o.o.")
        .expect_caption("hdr_rate", "Devizni Kurs = 1")
        .expect_focus("oBrowse")
        .inspect([](TestWindow& w) {
            const dialogs::Element* b = w.find("oBrowse");
            ASSERT_TRUE(b);
            // ASSERT leaves only this lambda, not the whole test. It has to stand before the loops
            // below, which index the columns up to 16 without a check of their own.
            ASSERT_EQ(b->columns.size(), 16u);
            // The semicolons and the runs of blanks belong to the expected heading and are
            // compared exactly, so a change in padding alone fails here.
            const std::vector<std::string> headings = {
                "[1];Broj;dokumenta",
                "[2];Datum;dokumenta",
                "[O];;",
                "[4]  ;Kupac;šifra",
                "[5];Kupac;naziv",
                "[6] izvedeno-derived; iz ove narudžbenice; from purchase order",
                "[7] Status          ;    ove narudžbenice;    this purchase order",
                "[8];Val;uta",
                "[9];Vrednost za kupca;Ugovorena",
                "[10];Vrednost za kupca;po cenovniku",
                "[11];Vrednost zaliha;po Cenovniku",
                "[12];Vrednost zaliha;Planska",
                "[13]    ;Veza sa;dokumentom",
                "[14]  ;Datum;veze",
                "[15];Rok;isporuke",
                "UUID"};
            for (std::size_t i = 0; i < headings.size(); ++i) EXPECT_EQ(b->columns[i].heading, headings[i]) << i;
            // Number order: 0001, 0002, 0003; the list stands on the first.
            EXPECT_EQ(w.current_row("oBrowse"), 0);
            // The current work area must stand on the same order as the browse's first row. The
            // eight characters of the number come back filled up with four blanks to twelve.
            EXPECT_EQ(xbase::current().str("BRJ0_"), "C01-0001    ");
            EXPECT_EQ(cell(w, 0, 1), "C01-0001    ");
            EXPECT_EQ(cell(w, 1, 1), "C01-0002    ");
            EXPECT_EQ(cell(w, 2, 1), "C01-0003    ");
            // Order 0001 was added with 7 May 2024, and the cell shows day, month, year with
            // leading zeros.
            EXPECT_EQ(cell(w, 0, 2), "07.05.2024");
            EXPECT_EQ(cell(w, 1, 3), "\u2713 ");  // the check mark
            EXPECT_EQ(cell(w, 0, 8), "RSD");  // empty currency
            EXPECT_EQ(cell(w, 2, 8), "EUR");
            // At rate 1 the amount is shown undivided. The text is right-aligned in 18 characters:
            // six blanks and the twelve of 1,500,000.00.
            EXPECT_EQ(cell(w, 0, 9), "      1,500,000.00");
            // The nine characters of the identity are followed by blanks up to 36, the length a
            // generated identity has.
            EXPECT_EQ(cell(w, 2, 16), "uuid-0003                           ");
            // Blue rows in columns 1, 2 and 4 to 12; the others keep the browse's colours.
            for (int c = 1; c <= 16; ++c) {
                const auto& col = b->columns[std::size_t(c - 1)];
                // For c = 2 this is true, for c = 3 and c = 13 it is false, which makes eleven
                // blue columns out of sixteen.
                const bool blue = c != 3 && c <= 12;
                // A column may have no colour function at all, and calling an empty one would
                // throw. Such a column gets default CellColors, and the next line tests fg for a
                // value before reading it.
                const auto colors = col.colors ? col.colors(0) : dialogs::CellColors{};
                EXPECT_EQ(colors.fg.has_value() && *colors.fg == dialogs::palette(1), blue) << c;
            }
        })
        .press("bExit");
    // This call plays the steps queued above. The empty ListOperations leaves the operations
    // unset, and the window must open and close normally without them.
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();
    EXPECT_FALSE(xbase::area(orders::kListAlias)) << "every table is closed afterwards";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(OrderListTest, AnEmptyListOpensWithTheCountZeroAndNoRows) {
    ui_->window("LOC | NARUDŽBENICE  ( 0 )")
        .inspect([](TestWindow& w) {
            // An empty list has no row to stand on, so the current row is -1 and not 0. Code that
            // uses the current row as an index has to allow for that.
            EXPECT_EQ(browse_source(w)->row_count(), 0);
            EXPECT_EQ(w.current_row("oBrowse"), -1);
        })
        .key(dialogs::kEsc);
    // Opening an empty list counts as success, and leaving with Esc returns true just as the Exit
    // button does.
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();
}

TEST_F(OrderListTest, AListHeldByAnotherProgramShowsTheNetworkMessageAndTheStopBox) {
    // Exclusive mode keeps the list from being opened a second time, even from within the same
    // process, so one work area under another alias can play the other program.
    xbase::UseOptions excl;
    excl.mode = xbase::OpenMode::Exclusive;
    auto other = xbase::use(list_file(), "OTHER", excl);
    ASSERT_TRUE(other);
    EXPECT_FALSE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();
    // No window was scripted and none may have been opened: the failure must be noticed before the
    // list window appears.
    EXPECT_TRUE(ui_->windows().empty());
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].title, "MREŽA");
    // The table's description is searched for in all lines of the box, so the test does not depend
    // on which line carries it or on the words around it.
    bool names_it = false;
    for (const auto& l : b[0].lines) names_it = names_it || l.find("Spisak dokumenata") != std::string::npos;
    EXPECT_TRUE(names_it);
    EXPECT_EQ(b[1].kind, BoxKind::Stop);
    EXPECT_EQ(b[1].title, "STOP");
    EXPECT_EQ(b[1].lines, std::vector<std::string>{"Baza podataka referata oštećena"});
    // The failed opening may clean up only what it opened itself; an area that was already in use
    // under another alias has to survive it. The fixture's TearDown closes it later.
    EXPECT_TRUE(xbase::area("OTHER")) << "nothing is closed";
}

// An index file a stop left missing or unusable is built again before the
// list opens; one that cannot be built now (another program holds the list) is
// named in a message about the index, never in the network message.
TEST_F(OrderListTest, AMissingOrUnusableIndexIsBuiltAgainOrNamedAsAnIndex) {
    add_three();
    struct Case {
        const char* what;
        const char* index;
        bool removed;      // else written over with what no index holds
        bool held;  // another program has the list open
    };
    // The cases share one set of files. The first three end with their index built again, so the
    // case that follows starts with only its own damage.
    const Case cases[] = {
        {"date index missing", "CS_01_D.NTX", true, false},
        {"number index unusable", "CS_01_B.NTX", false, false},
        {"item-identity index unusable", "CT_01_L.NTX", false, false},
        {"number index unusable, list held", "CS_01_B.NTX", false, true},
    };
    for (const Case& c : cases) {
        // Moves the starting point of boxes() to this pass. Without it the boxes of earlier cases
        // would be counted again and the size checks below would fail.
        first_box_ = ui_->boxes().size();
        const std::string path = tables::data_path(c.index);
        if (c.removed)
            std::filesystem::remove(path);
        else
            testsupport::spit(path, "not an index");
        xbase::UseResult held;
        std::unique_ptr<xbase::WorkArea> other;
        // Only the table is opened here, with default options and without its indexes. That is
        // enough to keep the damaged index from being rebuilt while this area stays open.
        if (c.held) other = xbase::WorkArea::open_detached(tables::data_path("CS_01.DBF"), {}, held);
        // A window is scripted only where the list is expected to open. In the held case a
        // scripted window would never be used, and expect_done() would report it.
        if (!c.held) ui_->window(kTitle3).press("bExit");
        EXPECT_EQ(orders::SPISAK(orders::ListOperations{}), !c.held) << c.what;
        ui_->expect_done();
        // The other program's hold ends before the results are checked, so an ASSERT that returns
        // early below does not leave the file open.
        if (other) other->close();
        const auto b = boxes();
        if (!c.held) {
            EXPECT_TRUE(b.empty()) << c.what;
            // An empty box list alone would not prove a repair, so the index file itself is
            // checked after the list has closed.
            EXPECT_TRUE(xbase::NtxIndex::usable(path)) << c.what << ": built again";
            continue;
        }
        ASSERT_EQ(b.size(), 2u) << c.what;
        EXPECT_EQ(b[0].title, "INDEKSIRANJE NO");
        ASSERT_FALSE(b[0].lines.empty());
        // The file name is fixed because the only held case damages CS_01_B.NTX. A held case with
        // another index would need its own name here.
        EXPECT_EQ(b[0].lines[0], "NEUSPELO INDEKSIRANJE CS_01_B.NTX") << c.what;
        EXPECT_EQ(b[1].lines, std::vector<std::string>{"Baza podataka referata oštećena"});
        for (const auto& box : b) EXPECT_NE(box.title, "MREŽA") << c.what;
    }
}

// Buttons and menu items whose operation is unset stay visible with their captions but are
// disabled, while eMail, Full, Exit and the on-request items work without one. Pressing eMail must
// show no box and must leave the focus on the browse.
TEST_F(OrderListTest, UnbuiltOperationsAreShownDisabledWithTheirCaptions) {
    ui_->window("LOC | NARUDŽBENICE  ( 0 )")
        .expect_caption("bDodaj", "Dodaj;Add")
        .expect_enabled("bDodaj", false)
        .expect_caption("bArtikli", "ARTIKLI;ARTICLES")
        .expect_enabled("bArtikli", false)
        .expect_enabled("bRekapitulacija", false)
        .expect_enabled("bPeriod", false)
        .expect_enabled("bEmail", true)
        .expect_enabled("bFull", true)
        .expect_enabled("bExit", true)
        .expect_enabled("ooMenu33", false)
        .expect_enabled("ooMenu2.4", false)   // Formiraj Trebovanje Materijala
        .expect_enabled("ooMenu2.11", true)   // an on-request item
        .inspect([](TestWindow& w) {
            // The tooltip carries both languages in one text, parted by a carriage return and line
            // feed, and is compared as a whole.
            EXPECT_EQ(w.find("bDokument")->tooltip,
                      "Upis obaveznih podataka u selektovani dokument za povezivanje sa kupcem,rokovima isporuke i "
                      "proizvodnjom kao i broj i datum dokumenta\r\nEntering mandatory data into the selected "
                      "document for linking to the customer,delivery and production deadlines as well as the "
                      "document number and date");
            EXPECT_EQ(w.find("bHelp")->tooltip, "[F1] Uputstvo za rad");
        })
        .press("eMail")
        .expect_focus("oBrowse")
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();
    EXPECT_TRUE(boxes().empty());
}

// ---------------------------------------------------------------- currency view

const std::vector<std::string> kRateQuestion = {
    "Ako je ovde postavljen: Devizni kurs = 1",   "to znači da će pregled i štampa dokumenta",
    "prikazivati cene i vrednosti u RSD - din.",  "( Ovaj prikaz se uključuje dugmetom DIN )",
    " ",                                          "Ako je ovde postavljen: Devizni kurs > 1",
    "to znači da je taj kurs upisan u dokument",  "i po tom kursu će biti u pregledu i štampi",
    "prikazane cene i vrednosti u dokumentu.",    "( Ovaj prikaz se uključuje dugmetom DEV )", ""};
// This message follows a yes to the DEV question even when the order has no rate and the view ends
// at 1, so it does not tell which rate is in force.
const std::string kDevMessage = "Pregled i štampa dokumenta biće sa deviznim cenama i vrednostima";
const std::string kDinMessage = "Pregled i štampa dokumenta biće sa dinarskim cenama i vrednostima";

TEST_F(OrderListTest, TheCurrencySwitchGoesBothWaysWithItsQuestionsAndMessages) {
    add_three();
    // The window script is kept by reference so that its steps can be mixed with the answers.
    // Everything up to the SPISAK call only queues; nothing is shown yet.
    auto& w = ui_->window(kTitle3);
    // DEV on 0003 (rate 117.5): every row is divided by that one rate.
    w.go_to_row("oBrowse", 2).press("DEV");
    // Answers are handed out in the order the questions come up, one for each of the six. Leaving
    // one out or adding one shifts all later answers to the wrong question.
    ui_->answer_yes();
    w.expect_caption("hdr_rate", "Devizni Kurs = 117.5").inspect([](TestWindow& tw) {
        EXPECT_EQ(cell(tw, 2, 9), "              2.00");  // 235 / 117.5
        EXPECT_EQ(cell(tw, 0, 9), "         12,765.96");  // 1,500,000 / 117.5
        // The rate lives in the session and not in the window, so it is shared state. 117.5 has an
        // exact binary form, which is why a plain equality check holds.
        EXPECT_EQ(session::session().kurs, 117.5);
    });
    // Moving to another order keeps the rate; "1" answered no changes nothing.
    w.go_to_row("oBrowse", 1).key('1');
    ui_->answer_no();
    w.expect_caption("hdr_rate", "Devizni Kurs = 117.5");
    // "2" on 0002 (rate 3): 10 shows 3.33, 20 shows 6.67.
    w.key('2');
    ui_->answer_yes();
    w.expect_caption("hdr_rate", "Devizni Kurs = 3").inspect([](TestWindow& tw) {
        EXPECT_EQ(cell(tw, 1, 9), "              3.33");
        // Column 10 shows PDV1_, which the fixture stores as twice the agreed amount: 10 * 2 = 20,
        // and 20 / 3 = 6.67.
        EXPECT_EQ(cell(tw, 1, 10), "              6.67");
    });
    // DEV on an order without a rate falls back to 1 with the DEV message.
    w.go_to_row("oBrowse", 0).press("DEV");
    ui_->answer_yes();
    // Order 0001 is stored with rate 0. Dividing by that would be meaningless, so the view must
    // take 1 instead and show the plain amounts.
    w.expect_caption("hdr_rate", "Devizni Kurs = 1");
    // DIN back to dinars.
    w.go_to_row("oBrowse", 2).key('2');
    // The rate is 1 at this point, so it is first raised to the 117.5 of order 0003; otherwise
    // pressing DIN would have nothing to change and the check for 235.00 would prove little.
    ui_->answer_yes();
    w.press("DIN");
    ui_->answer_yes();
    w.expect_caption("hdr_rate", "Devizni Kurs = 1")
        .inspect([](TestWindow& tw) { EXPECT_EQ(cell(tw, 2, 9), "            235.00"); })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();

    const auto b = boxes();
    std::vector<std::string> messages;
    for (const auto& box : b) {
        // Questions and messages arrive mixed in one list. The questions must all carry the same
        // title and text whichever way the switch goes, and the messages are gathered to compare
        // their order.
        if (box.kind == BoxKind::Question) {
            EXPECT_EQ(box.title, "DEVIZNI ILI DINARSKI PRIKAZ DOKUMENTA");
            EXPECT_EQ(box.lines, kRateQuestion);
        } else {
            ASSERT_EQ(box.lines.size(), 1u);
            messages.push_back(box.lines[0]);
        }
    }
    // Yes was answered on 0003, 0002, 0001 and 0003 again for DEV, then once for DIN, which gives
    // four messages of the first kind and one of the second.
    EXPECT_EQ(messages, (std::vector<std::string>{kDevMessage, kDevMessage, kDevMessage, kDevMessage, kDinMessage}));
    EXPECT_EQ(b.size(), 11u);  // six questions, five messages (none after the no)
}

TEST_F(OrderListTest, TheMoneyPictureRoundsToCentsAndGroupsThousands) {
    // The text is always 18 characters wide in these cases, and 999,999,999,999.99 fills it
    // exactly. 1e13 would need 21 characters, so the digits give way to asterisks. 1.005 is stored
    // as a double slightly below that value, so simple rounding of amount * 100 could give 1.00;
    // the expected 1.01 demands a correction for it.
    struct Case {
        double amount, rate;
        const char* shown;
    } cases[] = {
        {1500000, 1, "      1,500,000.00"}, {10, 3, "              3.33"},  {20, 3, "              6.67"},
        {235, 117.5, "              2.00"}, {0, 1, "              0.00"},  {1.005, 1, "              1.01"},
        {-1234.5, 1, "         -1,234.50"}, {999999999999.99, 1, "999,999,999,999.99"},
        {1e13, 1, "***************.**"},
    };
    for (const auto& c : cases) EXPECT_EQ(orders::list_money_text(c.amount, c.rate), c.shown) << c.amount << "/" << c.rate;
}

// ---------------------------------------------------------------- mark

TEST_F(OrderListTest, F8TogglesTheMarkAndALockedOrderStaysAsItIsWithoutAMessage) {
    // The cursor starts on 0001, which is unmarked. Three presses of F8 leave it marked, and that
    // is the state the lock must then preserve.
    add_three();
    ui_->window(kTitle3)
        .key(kF8)
        .inspect([](TestWindow& tw) { EXPECT_EQ(cell(tw, 0, 3), "\u2713 "); })
        .expect_focus("oBrowse")
        .key(kF8)
        .inspect([](TestWindow& tw) { EXPECT_EQ(cell(tw, 0, 3), "  "); })
        .key(kF8)
        .go_to_row("oBrowse", 1)
        .inspect([](TestWindow&) {
            // Another workstation holds 0001 (record 2) locked.
            xbase::SelectionGuard keep;
            // A second shared area on the same file stands in for the other workstation. The guard
            // above gives the selection back when the lambda ends, so the window's next steps work
            // on the list's own area.
            auto other = xbase::use(list_file(), "OTHER", {});
            ASSERT_TRUE(other);
            // This is a record number, not a row: 0001 was added second, and the browse shows it
            // in row 0.
            other.area->go_to(2);
            ASSERT_TRUE(other.area.keep().rlock());  // held for the steps that follow
        })
        .go_to_row("oBrowse", 0)
        .key(kF8)
        .inspect([](TestWindow& tw) { EXPECT_EQ(cell(tw, 0, 3), "\u2713 "); })
        .go_to_row("oBrowse", 1)  // 0002, marked from the start
        .key(kF8)
        .inspect([](TestWindow& tw) { EXPECT_EQ(cell(tw, 1, 3), "  "); })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();
    EXPECT_TRUE(boxes().empty());
    // The stored fields are read again from the file. Record 2 keeps the mark it had before the
    // lock, and record 3, which nobody locked, has lost its mark.
    EXPECT_EQ(field(2, "FLAG_"), "a");
    EXPECT_EQ(field(3, "FLAG_"), " ");
}

// ---------------------------------------------------------------- menus

TEST_F(OrderListTest, OnlyTheProductsMenuFollowsTheLanguage) {
    // Each case pairs an element id with the caption expected under that language. Under ENG-YES
    // the entries of ooMenu1 change, while menus 2, 3, 7 and 33 keep the same words.
    struct Case {
        const char* language;
        std::vector<std::pair<std::string, std::string>> captions;
    } cases[] = {
        {"",
         {{"ooMenu1", "1. PROIZVODI"},
          {"ooMenu1.2", "N A R U Č E N I  P R O I Z V O D I"},
          {"ooMenu1.4", "Proizvodi prema Narudžbini"},
          {"ooMenu1.6", " "},
          {"ooMenu1.24", "Vidi Proizvodni nalog"},
          {"ooMenu2", "2. MATERIJAL"},
          {"ooMenu2.2", "P O T R E B A N  M A T E R I J A L"},
          {"ooMenu7", "7. BAZA PODATAKA"},
          {"ooMenu33", "Opcije"}}},
        {"ENG-YES",
         {{"ooMenu1", "1. PRODUCTS"},
          {"ooMenu1.2", "O R D E R E D  P R O D U C T S"},
          {"ooMenu1.4", "Products according to Order"},
          {"ooMenu1.6", " "},
          {"ooMenu1.8", "R E S E R V A T I O N  O F  P R O D U C T S"},
          {"ooMenu1.24", "See Production Order"},
          {"ooMenu2", "2. MATERIJAL"},
          {"ooMenu3.1", "* Napravi Ponudu iz Narudžbenice"},
          {"ooMenu7", "7. BAZA PODATAKA"},
          {"ooMenu33", "Opcije"}}},
    };
    for (const auto& c : cases) {
        // The language is set before SPISAK is called, and the list is opened anew for each case.
        // The fixture resets the session afterwards, so the setting does not reach other tests.
        session::session().language = c.language;
        auto& w = ui_->window("LOC | NARUDŽBENICE  ( 0 )");
        for (const auto& [id, caption] : c.captions) w.expect_caption(id, caption);
        // An entry whose caption is a single blank serves as a gap in the menu and must not be
        // selectable.
        w.expect_enabled("ooMenu1.6", false)
            .inspect([](TestWindow& tw) {
                // Unlike the captions, the tooltips hold both languages at once and must be the
                // same in both passes.
                EXPECT_EQ(tw.find("ooMenu1")->tooltip,
                          "1. PROIZVODI POTREBNI ZA NARUDŽBINU OD KUPCA\r\n1. PRODUCTS REQUIRED TO ORDER FROM CUSTOMER");
                EXPECT_EQ(tw.find("ooMenu1.4")->tooltip, "Proizvodi prema narudžbini\r\nProducts as per the Order");
            })
            .press("Exit");
        EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
        ui_->expect_done();
    }
}

TEST_F(OrderListTest, OnRequestItemsShowTheirBoxAndChangeNothing) {
    add_three();
    struct Case {
        const char* id;
        const char* caption;
    } cases[] = {
        {"ooMenu3.1", "* Napravi Ponudu iz Narudžbenice"},
        {"ooMenu3.3", "* Poništi Ponudu iz Narudžbenice"},
        {"ooMenu4.11", "* Vidi Listu pakovanja"},
        {"ooMenu2.12", "* Poništi rezervaciju za materijal"},
        {"ooMenu5.7", "* Vidi Fakturu-Račun"},
        {"ooMenu6.7", "* Registar kupaca i Računi kupaca"},
    };
    // The cursor is put on the second row so that the check after the last box can tell an unmoved
    // cursor from one that fell back to the first row.
    auto& w = ui_->window(kTitle3).go_to_row("oBrowse", 1);
    for (const auto& c : cases) w.expect_caption(c.id, c.caption).press(c.id);
    w.inspect([](TestWindow& tw) { EXPECT_EQ(tw.current_row("oBrowse"), 1); }).press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();

    const auto b = boxes();
    // One press gives one box, so box i belongs to case i. The equal counts also keep cases[i]
    // within its array.
    ASSERT_EQ(b.size(), std::size(cases));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const std::string caption = cases[i].caption;
        EXPECT_EQ(b[i].title, "POSEBNA OPERACIJA");
        EXPECT_EQ(b[i].lines, (std::vector<std::string>{"Operacija:", caption,
                                                        std::string(text::length(caption), '-'), "",
                                                        "Isporučuje se prema zahtevu korisnika",
                                                        "odnosno prema datom projektu korisnika", ""}));
    }
    // Fixed numbers back up the check above, which uses text::length itself. This caption has 32
    // characters but 33 bytes in UTF-8 because of the "ž", so a rule measured in bytes would be
    // one dash too long.
    EXPECT_EQ(b[0].lines[2].size(), 32u);
    EXPECT_EQ(b[1].lines[2].size(), 32u);  // "š" and "ž" count as one each
    EXPECT_EQ(b[2].lines[2].size(), 22u);
}

TEST_F(OrderListTest, InstructionAndInformationBoxesNameTheOrderAsStored) {
    add_three();
    // The boxes are checked by position, so the order of the presses matters: b[0] to b[2] come
    // from ooMenu1, b[3] to b[5] from ooMenu2 and b[6] from ooMenu7.1.
    ui_->window(kTitle3)
        .press("ooMenu1.8")
        .press("ooMenu1.15")
        .press("ooMenu1.20")
        .press("ooMenu2.9")
        .press("ooMenu2.16")
        .press("ooMenu2.23")
        .press("ooMenu7.1")
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[0].title, "REZERVISANJE PROIZVODA");
    // The order number appears with its four trailing blanks, in the Serbian and in the English
    // part alike. Trimming it would break both lines.
    EXPECT_EQ(b[0].lines, (std::vector<std::string>{"REZERVISANJE PROIZVODA",
                                                    "REZERVIŠI PROIZVODE NA ZALIHAMA ZA NARUDŽBINU C01-0001    ",
                                                    "",
                                                    "Ovom operacijom formiraju se dve liste:",
                                                    "   LISTA REZERVISANIH PROIZVODA (NA ZALIHAMA)",
                                                    "   LISTA PORUČENIH PROIZVODA (OD PROIZVODNJE)",
                                                    "   nedostajuće količine koje treba proizvesti",
                                                    "",
                                                    "PRODUCT RESERVATION",
                                                    "RESERVE PRODUCTS IN STOCK FOR ORDER C01-0001    ",
                                                    "",
                                                    "This operation creates two lists:",
                                                    "   LIST OF RESERVED PRODUCTS (IN STOCK)",
                                                    "   LIST OF ORDERED PRODUCTS (FROM PRODUCTION)",
                                                    "   missing quantities to be produced", ""}));
    // The font is optional, so it must be known to be present before it is read below.
    ASSERT_TRUE(b[0].font.has_value());
    EXPECT_EQ(b[0].font->face, "Verdana");
    EXPECT_EQ(b[1].title, "PORUČIVANJE PROIZVODA");
    // at() throws when a box has too few lines, which fails the test cleanly even though the size
    // is checked only afterwards.
    EXPECT_EQ(b[1].lines.at(1), "PORUČI PROIZVODE OD PROIZVODNJE ZA NARUDŽBINU C01-0001    ");
    EXPECT_EQ(b[1].lines.at(5), "    [ Napravi rezervaciju dostupnih proizvoda ]");
    EXPECT_EQ(b[1].lines.size(), 14u);
    EXPECT_EQ(b[2].title, "PROIZVODNI NALOG");
    EXPECT_EQ(b[2].lines.at(8), "PRODUCTION ORDER OF PRODUCTION FOR ORDER C01-0001    ");
    EXPECT_EQ(b[2].lines.at(12), "can be corrected according to LIST OF ORDERED PRODUCTS");
    EXPECT_EQ(b[3].title, "REZERVISANJE MATERIJALA");
    EXPECT_EQ(b[3].lines, std::vector<std::string>{"REZERVIŠI MATERIJAL ZA NARUDŽBINU C01-0001    "});
    EXPECT_EQ(b[4].title, "PORUČIVANJE MATERIJALA");
    EXPECT_EQ(b[4].lines, std::vector<std::string>{"PORUČI MATERIJAL ZA NARUDŽBINU C01-0001    "});
    EXPECT_EQ(b[5].title, "PROIZVODNO POGONSKO KNJIGOVODSTVO");
    EXPECT_EQ(b[5].lines, std::vector<std::string>{"PROGRAMI ZA FORMIRANJE PROIZVODNE DOKUMENTACIJE"});
    EXPECT_EQ(b[6].title, "[ Databaza proizvodnje ]");
    ASSERT_EQ(b[6].lines.size(), 13u);
    EXPECT_EQ(b[6].lines[0], "Upravljanje bazom podataka programskog paketa KESTRAVA");
    EXPECT_EQ(b[6].lines[3], "            Help -> [ Databaza proizvodnje ]");
    EXPECT_EQ(b[6].lines[6], " ");
    EXPECT_EQ(b[6].lines[7], "Management of database of the program package KESTRAVA");
    EXPECT_EQ(b[6].lines[10], "            Help -> [ Production Database ]");
}

TEST_F(OrderListTest, OnAnEmptyListTheBoxesShowTwelveBlanksForTheNumber) {
    // These two menu items stay usable without any order. The material item is pressed first here,
    // so b[0] is its box and b[1] the one for the products.
    ui_->window("LOC | NARUDŽBENICE  ( 0 )").press("ooMenu2.9").press("ooMenu1.8").press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::ListOperations{}));
    ui_->expect_done();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    // Thirteen blanks follow the last word: one that parts it from the number and twelve for the
    // number itself, the same width that "C01-0001" takes with its padding.
    EXPECT_EQ(b[0].lines, std::vector<std::string>{"REZERVIŠI MATERIJAL ZA NARUDŽBINU             "});
    EXPECT_EQ(b[1].lines.at(1), "REZERVIŠI PROIZVODE NA ZALIHAMA ZA NARUDŽBINU             ");
}

}  // namespace
}  // namespace oltest
