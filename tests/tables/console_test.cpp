// The database service console and the family windows as the service program
// opens them, on both Uis (the test Ui, and the Qt Ui driven by real keys and
// clicks): blocked, the operations and their hot keys are dead; the top
// button's box and prompt open it at once; a family window explains, cancels
// and shows its documentation page in the memo window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "maker/tolmir.h"
#include "platform/dialogs/keys.h"
#include "service_fixture.h"
#include "session/session.h"
#include "tables/console.h"
#include "tables/database.h"
#include "tables/family_windows.h"

namespace {

using dialogs::alt_key;

// The title by which a script finds the console's window, so it must match the caption exactly.
const char* const kConsole = "DATABAZA PROIZVODNJE";
// Ids of the twelve buttons that are dead while the console is blocked. The four others (top,
// files, content, exit) work in both states and are therefore left out.
const char* const kOperations[] = {"A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8"};

// The parameter picks the Ui: false keeps the test Ui, true switches to the Qt Ui. Each TEST_P
// below therefore runs twice with the same script and the same expectations.
class Console : public svctest::ServiceTest, public ::testing::WithParamInterface<bool> {
protected:
    // The Ui is chosen here, before a test body asks ui_ for a window, so the whole script goes to
    // the Ui that will play it. Every test starts blocked with no store chosen; those that need an
    // open console set MAG and UNBLOCKING themselves.
    void SetUp() override {
        ServiceTest::SetUp();
        if (GetParam()) use_qt_ui();
        session::Session& s = session::session();
        s.object.MAG = "**";
        s.object.OBJEKATIME = "** (objekat nije izabran)";
        s.UNBLOCKING = false;
        // Two stores for the two outcomes of the top button's prompt: 01 is accepted, while 05 is
        // in the register but refused as the wrong kind of store.
        write_register({{"01", "Magacin gotovih proizvoda", "P1"}, {"05", "Magacin materijala", "M1"}});
    }
};

// The calls on w and the answers only write the script; it is played when the menu routine is
// called further down. Steps must therefore stand in the order the user would make them, all
// before that call.
TEST_P(Console, BlockedItsOperationsAndTheirKeysAreDeadUntilTheTopButtonOpensIt) {
    auto& w = ui_->window(kConsole);
    w.expect_focus("exit").expect_caption("top", "** (objekat nije izabran)");
    for (const char* id : kOperations) w.expect_enabled(id, false);
    for (const char* id : {"top", "files", "content", "exit"}) w.expect_enabled(id, true);
    // These keys get no answers because nothing may open. If one of them ran its operation, its
    // box would break the count of two boxes checked below.
    for (char k : {'A', 'B', 'C', 'D', 'Q', 'W'}) w.key(alt_key(k));
    w.press("top");
    ui_->answer_text("01");
    w.expect_caption("top", "01 Magacin gotovih proizvoda");
    for (const char* id : kOperations) w.expect_enabled(id, true);
    w.key(dialogs::kEsc);
    // Still the state before the console has run, since the steps above are only scripted so far.
    const auto before = snapshot();

    tables::DBF_PROIZVODNJA_MENI();
    ui_->expect_done();
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(ui_->boxes().size(), 2u);  // the top button's box, then its prompt
    const dialogs::Box& box = ui_->boxes()[0];
    // The box comes before the prompt, so its title and its ninth line still show the old ** and
    // not the chosen 01.
    EXPECT_EQ(box.title, "D A T A B A Z A  P R O I Z V O D N J E  Z A  O B J E K A T  **");
    // Stops the test here if the box is shorter, as the checks below read up to index 10.
    ASSERT_EQ(box.lines.size(), 11u);
    EXPECT_EQ(box.lines[0], "DATABAZA PROIZVODNJE ZA OBJEKAT: MAGACIN GOTOVIH PROIZVODA");
    EXPECT_EQ(box.lines[2], "        16. Proizvodi: zalihe u magacinu (PLC Planska Cena)");
    EXPECT_EQ(box.lines[8], std::string(21, ' ') + "** (objekat nije izabran)");
    EXPECT_EQ(box.lines[10], "Sadržaj ove baze podataka dat je pod naslovima [Files] i [Content]");
    EXPECT_EQ(ui_->boxes()[1].kind, dialogs::BoxKind::Prompt);
    const auto& s = session::session();
    EXPECT_TRUE(s.UNBLOCKING);
    EXPECT_EQ(s.object.MAG, "01");
    EXPECT_EQ(s.object.MAG_NAZ, "Magacin gotovih proizvoda");
}

// Covers both ways a code is refused: ab is not in the register at all, 05 is there but is no
// store of finished goods. After both, the caption and the dead buttons must be as at the start.
TEST_P(Console, ARefusedCodeLeavesTheConsoleBlocked) {
    auto& w = ui_->window(kConsole);
    w.press("top");
    ui_->answer_text("ab");  // looked up like any code
    w.press("top");
    ui_->answer_text("05");
    w.expect_caption("top", "** (objekat nije izabran)");
    for (const char* id : kOperations) w.expect_enabled(id, false);
    w.press("exit");
    tables::DBF_PROIZVODNJA_MENI();
    ui_->expect_done();
    // The fixture's boxes_of gives each box as text, title and line joined by a bar, whereas the
    // one of ui_ gives the boxes themselves.
    const auto stops = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0], "STOP|U REGISTRU OBJEKATA FIRME NE POSTOJI OBJEKAT  ab");
    EXPECT_EQ(stops[1], "STOP|OBJEKAT  05  NIJE MAGACIN GOTOVIH PROIZVODA");
    EXPECT_FALSE(session::session().UNBLOCKING);
}

TEST_P(Console, OpenItsButtonsAndHotKeysRunTheirOperationsBehindTheirBoxes) {
    session::Session& s = session::session();
    s.object.MAG = "01";
    s.UNBLOCKING = true;
    // Makes the files first, so that the create confirmed in the script has nothing left to make
    // and the snapshot taken next can be compared with the one at the end.
    tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
    const auto before = snapshot();
    auto& w = ui_->window(kConsole);
    w.press("A");        // explanation A: No
    ui_->answer_no();
    w.key(alt_key('A'));  // "CREATE NO MESSAGE", then A again: Yes
    ui_->answer_yes();
    w.key(alt_key('C'));  // "EMPTYING NO MESSAGE", then the code and its own box: No
    // The right code only leads on to the operation's own question; the No given there is what
    // keeps the tables from being emptied.
    ui_->answer_code(tolmir::kConfirmationWord).answer_no();
    w.key(alt_key('D'));  // "INDEXING NO MESSAGE", then box D: No
    ui_->answer_no();
    w.key(alt_key('Y'));  // every file there: one box
    w.press("exit");
    tables::DBF_PROIZVODNJA_MENI();
    ui_->expect_done();
    EXPECT_EQ(snapshot(), before);  // the create found everything there; the rest was declined
    std::vector<std::string> titles;
    for (const auto& b : ui_->boxes())
        if (b.kind == dialogs::BoxKind::Question || b.kind == dialogs::BoxKind::Info) titles.push_back(b.title);
    // By step: A gives its question and OK; Alt+A an untitled notice and the question, with no
    // closing box after Yes; Alt+C a notice, question and OK; Alt+D the same; Alt+Y one OK. That
    // is 2 + 2 + 3 + 3 + 1 = 11 titles. The code box of Alt+C is missing because only Question and
    // Info boxes are collected.
    EXPECT_EQ(titles, (std::vector<std::string>{"A. FULL DATABASE CREATE", "OK", "", "A. FULL DATABASE CREATE", "",
                                                "FULL DATABASE EMPTYING", "OK", "", "D. FULL DATABASE INDEXING", "OK",
                                                "OK"}));
    EXPECT_EQ(boxes().back(), "OK|FAJLOVI BAZE PODATAKA ZA OBJEKAT 01 POSTOJE");
    const auto info = boxes_of(dialogs::BoxKind::Info);
    for (const char* t : {"|CREATE NO MESSAGE", "|EMPTYING NO MESSAGE", "|INDEXING NO MESSAGE"})
        EXPECT_NE(std::find(info.begin(), info.end(), t), info.end()) << t;
}

TEST_P(Console, AFamilyWindowExplainsCancelsAndShowsItsDocumentationPage) {
    session::Session& s = session::session();
    s.object.MAG = "01";
    s.UNBLOCKING = true;
    // Each round scripts and runs the console afresh for one family.
    for (const auto& [button, title, word] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"1", "DATABAZA RECEPTURA", "RECEPTURA"}, {"5", "DATABAZA PRIJEMNICA", "PRIJEMNICA"}}) {
        ui_->window(kConsole).press(button).press("exit");
        auto& f = ui_->window(title);
        // The caption is padded to 27 characters, 14 of them the fixed part: RECEPTURA (9) gets 4
        // spaces, PRIJEMNICA (10) gets 3. The subtraction is unsigned, so a word longer than 13
        // would wrap round to a huge count.
        f.expect_focus("exit").expect_caption("3", "3. DELETE DBF " + word + std::string(27 - 14 - word.size(), ' '));
        f.press("1");
        ui_->answer_no();
        f.press("0");
        // The documentation window has an empty title, hence the empty name. It must be closed
        // before the Esc that follows can reach the family window.
        ui_->window("").check_window([](dialogs::Window& m) { EXPECT_TRUE(m.shown("memo")); }).close();
        f.key(dialogs::kEsc);
        // Boxes pile up over the rounds: the first starts at 0, the second at 2. The documentation
        // page adds none, so each round adds just the question and the cancel notice.
        const std::size_t seen = ui_->boxes().size();
        tables::DBF_PROIZVODNJA_MENI();
        ui_->expect_done();
        ASSERT_EQ(ui_->boxes().size(), seen + 2) << title;
        const dialogs::Box& question = ui_->boxes()[seen];
        EXPECT_EQ(question.title, "CREATE DATABASE");
        EXPECT_EQ(question.lines.front(), "CREATE baze podataka na startu aplikacije:");
        EXPECT_EQ(question.lines.back(), "(više korisnika na mreži radi sa programom)");
        EXPECT_EQ(boxes().back(), "OK|OPERATION CANCELED");
    }
    EXPECT_FALSE(has("YS_01.DBF"));
}

// Update and Index destroy nothing: they ask only their explanation box; the
// deletion alone asks the permission and the confirmation code first.
TEST_P(Console, AFamilyWindowAsksTheCodeForItsDeletionOnly) {
    session::Session& s = session::session();
    s.object.MAG = "01";
    s.UNBLOCKING = true;
    // Gives the indexing confirmed below real tables to work on, so that it can end as done.
    full_database_with_shared_records();
    ui_->window(kConsole).press("8").press("exit");
    auto& f = ui_->window("DATABAZA NARUDŽBENICA");
    f.press("2");
    ui_->answer_no();
    f.press("4");
    ui_->answer_yes();
    f.press("3");
    ui_->cancel_code();
    f.key(dialogs::kEsc);
    tables::DBF_PROIZVODNJA_MENI();
    ui_->expect_done();
    std::vector<std::string> seen;
    // Flattens the boxes to short marks so that one comparison checks both their kinds and their
    // order. Other kinds are passed over, and a box without lines leaves nothing after the bar.
    for (const auto& b : ui_->boxes()) {
        if (b.kind == dialogs::BoxKind::Code) seen.push_back("code");
        if (b.kind == dialogs::BoxKind::Question) seen.push_back("? " + b.title);
        if (b.kind == dialogs::BoxKind::Info) seen.push_back(b.title + "|" + (b.lines.empty() ? "" : b.lines[0]));
    }
    // The code comes before any question for the deletion: cancelling it leads straight to the
    // cancel notice, with no "? " entry between.
    EXPECT_EQ(seen, (std::vector<std::string>{"? UPDATE DATABASE", "OK|OPERATION CANCELED", "? DATABASE INDEXING",
                                              "OK|OPERATION IS DONE", "code", "OK|OPERATION CANCELED"}));
}

using EveryElement = svctest::ServiceTest;

// This suite has no Ui parameter, so its tests run once each. Every destructive step is declined
// at its question, and the order of the recorded titles shows which routine each button or key
// reached.
TEST_F(EveryElement, EachButtonAndHotKeyOfTheOpenConsoleReachesItsRoutine) {
    session::Session& s = session::session();
    s.object.MAG = "01";
    s.UNBLOCKING = true;
    auto& w = ui_->window(kConsole);
    w.press("B");
    ui_->answer_no();
    w.press("C");
    ui_->answer_code(tolmir::kConfirmationWord).answer_no();
    w.press("D");
    ui_->answer_no();
    w.key(alt_key('B'));
    ui_->answer_no();
    w.key(alt_key('Q'));
    ui_->answer_code(tolmir::kConfirmationWord).answer_no();
    w.key(alt_key('W'));
    ui_->answer_code(tolmir::kConfirmationWord).answer_no();
    w.key(dialogs::function_key(1));
    w.press("files");
    ui_->window("").close();
    w.press("content");
    ui_->window("").close();
    // Families 1 and 5 are left out here because the family window test above opens them.
    const std::pair<const char*, const char*> families[] = {
        {"2", "DATABAZA NALOG"},      {"3", "DATABAZA TREBOVANJE"}, {"4", "DATABAZA MALOPRODAJA"},
        {"6", "DATABAZA IZDATNICA"},  {"7", "DATABAZA LISTE"},      {"8", "DATABAZA NARUDŽBENICA"}};
    for (const auto& [button, title] : families) {
        w.press(button);
        ui_->window(title).press("exit");
    }
    w.press("exit");
    tables::DBF_PROIZVODNJA_MENI();
    ui_->expect_done();
    std::vector<std::string> questions;
    for (const auto& b : ui_->boxes_of(dialogs::BoxKind::Question)) questions.push_back(b.title);
    EXPECT_EQ(questions,
              (std::vector<std::string>{"B. FULL DATABASE UPDATE", "C. FULL DATABASE DELETE", "D. FULL DATABASE INDEXING",
                                        "B. FULL DATABASE UPDATE", "FULL DATABASE EMPTYING",
                                        "B R I S A N J E  F A J L O V A  B A Z E  P O D A T A K A  P R O I Z V O D N J E"}));
    // One code each for C, Alt+Q and Alt+W; B and D ask only their question.
    EXPECT_EQ(ui_->boxes_of(dialogs::BoxKind::Code).size(), 3u);
    const auto info = boxes_of(dialogs::BoxKind::Info);
    EXPECT_NE(std::find(info.begin(), info.end(), "|UPDATE NO MESSAGE"), info.end());
    EXPECT_TRUE(snapshot().count("SP_OB.DBF") == 0 && !has("CS_01.DBF"));
}

// Opens the family window directly, without the console. The caption has 20 characters and 7
// spaces, the same width of 27 as in the other families.
TEST_F(EveryElement, TheProductionListsWindowsFourthButtonOnlySaysThereAreNoIndexes) {
    session::session().object.MAG = "01";
    ui_->window("DATABAZA LISTE")
        .expect_caption("4", "4. INDEKSI DBF LISTE" + std::string(7, ' '))
        .press("4")
        .key(dialogs::kEsc);
    tables::C___LISTE();
    ui_->expect_done();
    EXPECT_EQ(boxes(), (std::vector<std::string>{"OK|LISTE nemaju indekse i NTX fajlove"}));
}

// Calls the family's routines without a window, so each answer must be queued before its call.
TEST_F(EveryElement, AFamilyDeletionAsksPermissionCodeAndQuestionAndEveryOperationEndsWithTheClosingBox) {
    session::session().object.MAG = "01";
    ui_->answer_yes();
    EXPECT_TRUE(tables::_PRIJEMNICA_DBF_CREATE());
    EXPECT_EQ(boxes().back(), "OK|OPERATION IS DONE");
    EXPECT_TRUE(has("KS_01.DBF") && has("KT_01_B.NTX"));
    ui_->answer_yes();
    EXPECT_TRUE(tables::_PRIJEMNICA_INDEKSI());
    EXPECT_EQ(boxes().back(), "OK|OPERATION IS DONE");
    // A failed rebuild shows its own box, then the closing box all the same.
    std::filesystem::remove(data("KT_01.DBF"));
    ui_->answer_yes();
    const std::size_t before_rebuild = boxes().size();
    // True here does not mean that the indexes were rebuilt: with the table gone, the routine
    // still returns true, and only the box before the last tells of the failure.
    EXPECT_TRUE(tables::_PRIJEMNICA_INDEKSI());
    // Also keeps the index size() - 2 below within range and on a box of this call.
    ASSERT_GE(boxes().size(), before_rebuild + 2);
    EXPECT_EQ(boxes()[boxes().size() - 2], "INDEKSIRANJE NO|NEUSPELO INDEKSIRANJE PRIJEMNICE");
    EXPECT_EQ(boxes().back(), "OK|OPERATION IS DONE");
    ui_->answer_code(tolmir::kConfirmationWord).answer_yes();
    EXPECT_TRUE(tables::_PRIJEMNICA_DBF_DELETE());
    EXPECT_EQ(boxes().back(), "OK|OPERATION IS DONE");
    EXPECT_FALSE(has("KS_01.DBF"));
    ui_->expect_done();
    // Counted over the whole test, so it also shows that neither the create nor the two index runs
    // asked for a code.
    const auto codes = ui_->boxes_of(dialogs::BoxKind::Code).size();
    EXPECT_EQ(codes, 1u);  // the deletion's
}

// Without this line the TEST_P bodies would have no parameter to run with. The last argument names
// the runs, so a failure shows which Ui it came from.
INSTANTIATE_TEST_SUITE_P(BothUis, Console, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
