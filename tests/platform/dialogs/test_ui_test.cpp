// The scripted test Ui: flows through nested windows and boxes run headless,
// every box is recorded, and a script that does not match the flow fails with
// a clear message instead of hanging.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "main_window_sample.h"
#include "platform/dialogs/test_ui.h"

namespace {

using namespace dialogs;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A window whose button opens a second window whose button asks a question.
struct NestedFlow {
    std::vector<std::string> log;
    Dialog second, first;

    // The actions capture this, so a flow must stay where it was built: a copy's buttons would go
    // on writing to the log of the first object and opening its second window.
    NestedFlow() {
        second.title = "Stavke dokumenata";
        second.add(push_button(grid(1, 1, 20, 3), "~Briši;Delete", [this](Window&) {
            // The action asks through the active Ui, so the test must have made one active before
            // the window is read. On a refusal nothing is logged and no message follows. Either
            // way the window stays open and has to be closed by its own step.
            if (ui().ask_yes_no({BoxKind::Question, "Brisanje", {"Brisati stavku?", "Delete the item?"}, "", {}})) {
                log.push_back("deleted");
                ui().message({BoxKind::Info, "Brisanje", {"Stavka je obrisana."}, "", {}});
            }
        })).with_id("delete");
        second.add(push_button(grid(5, 1, 20, 3), "Kraj", [](Window& w) { w.close(); }));

        first.title = "Spisak dokumenata";
        first.add(push_button(grid(1, 1, 20, 3), "Stavke", [this](Window&) {
            // This returns when the second window has closed, which puts "items closed" after
            // whatever that window logged.
            read(second);
            log.push_back("items closed");
        }));
        first.add(push_button(grid(5, 1, 20, 3), "Kraj", [](Window& w) { w.close(); })).with_id("end");
    }
};

class Scripted : public ::testing::Test {
protected:
    // A mismatch is reported to the running test at once through this function. The tests that
    // expect a failure build a TestUi without it and read the collected failures() instead.
    TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    // Declared after ui_, which it refers to, so it is built later and destroyed earlier.
    ScopedUi active_{ui_};
};

TEST_F(Scripted, NestedWindowsAndAQuestionRunHeadlessAndTheBoxesAreRecorded) {
    NestedFlow f;
    // The whole script is laid down before the flow starts, with the windows in the order in which
    // they open. Pressing "Stavke" runs the second window's script from inside this step, and the
    // focus check and "Kraj" follow when that window has closed. An element is named by its id or
    // by its caption, the latter without the tilde.
    ui_.window("Spisak dokumenata").press("Stavke").expect_focus("Stavke").press("Kraj");
    ui_.window("Stavke dokumenata").press("Briši;Delete").expect_focus("delete").close();
    // One answer is enough for two boxes: the question takes it, while the message that follows
    // needs no step in the script and is simply recorded.
    ui_.answer_yes();
    read(f.first);
    ui_.expect_done();

    EXPECT_THAT(f.log, ElementsAre("deleted", "items closed"));
    EXPECT_THAT(ui_.windows(), ElementsAre("Spisak dokumenata", "Stavke dokumenata"));
    // The assertion stops the test here if the count differs, before the boxes are indexed.
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_EQ(ui_.boxes()[0].kind, BoxKind::Question);
    EXPECT_EQ(ui_.boxes()[0].title, "Brisanje");
    EXPECT_THAT(ui_.boxes()[0].lines, ElementsAre("Brisati stavku?", "Delete the item?"));
    EXPECT_EQ(ui_.boxes()[1].kind, BoxKind::Info);
    EXPECT_THAT(ui_.boxes()[1].lines, ElementsAre("Stavka je obrisana."));
}

// Each case runs the same flow against a script that departs from it in one way, and the read must
// still come back. The message is matched as a part of the first failure, so further failures that
// follow from it do not disturb the case.
TEST(ScriptFailures, AMismatchedScriptFailsWithAClearMessageAndNeverHangs) {
    struct Case {
        const char* name;
        std::function<void(TestUi&)> script;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a window that never comes",
         [](TestUi& t) {
             t.window("Spisak dokumenata").press("Stavke").press("Kraj");
             t.window("Stavke dokumenata").press("Kraj");
             t.window("Artikli").close();
         },
         "the flow never reached window \"Artikli\""},
        {"a question the script does not expect",
         [](TestUi& t) {
             t.window("Spisak dokumenata").press("Stavke").press("Kraj");
             // Pressing "delete" raises the question at once, in the middle of this window's
             // steps. The press of "Kraj" still waiting does not count as an answer, hence the
             // message that the script has no more steps.
             t.window("Stavke dokumenata").press("delete").press("Kraj");
         },
         "unexpected question \"Brisanje\" (Brisati stavku? | Delete the item?): the script has no more steps"},
        {"another window than the script expects",
         [](TestUi& t) {
             t.window("Spisak dokumenata").press("Stavke").press("Kraj");
             t.window("Narudžbenica").close();
         },
         "unexpected window \"Stavke dokumenata\": the script expects window \"Narudžbenica\""},
        {"a window left open",
         [](TestUi& t) {
             t.window("Spisak dokumenata").press("Stavke").press("Kraj");
             // The window is announced but given no steps, so nothing in the script closes it once
             // it is open.
             t.window("Stavke dokumenata");
         },
         "the script left window \"Stavke dokumenata\" open"},
        {"an element the window lacks",
         [](TestUi& t) { t.window("Spisak dokumenata").press("Štampa").press("Kraj"); },
         "cannot press \"Štampa\": window \"Spisak dokumenata\" has no such element"},
        {"a step after the window closed",
         [](TestUi& t) { t.window("Spisak dokumenata").press("end").press("Stavke"); },
         "window \"Spisak dokumenata\" closed before the script's step: press \"Stavke\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flow and the Ui are built anew for each case, so neither the log nor failures of an
        // earlier case carry over.
        NestedFlow f;
        TestUi t;
        ScopedUi active(t);
        c.script(t);
        read(f.first);
        t.expect_done();
        ASSERT_FALSE(t.failures().empty());
        EXPECT_THAT(t.failures().front(), HasSubstr(c.message));
    }
}

// Conditions and captions behave differently when the state changes under an open window: whether
// a button is enabled is worked out from the state as it is now, while a caption keeps its text
// until a refresh.
TEST_F(Scripted, MainWindowButtonsFollowTheirConditionsKeysAndRefresh) {
    sample::MainState s;
    s.XRADI = false;
    Dialog d = sample::main_window(s);
    ui_.window("LOC | NARUDŽBINA KUPCA")
        .expect_enabled("ARHIVA NARUDŽBINA OD KUPACA", false)
        .expect_enabled("b10", true)
        .expect_enabled(" Rad sa ADS serverom", false)
        .expect_enabled(" Rad bez ADS servera", true)
        .expect_caption("b5", "Uključi Radni;Magacin materijala;00")
        .expect_focus("b9")
        .inspect([&](TestWindow&) {
            // Changed from inside the script, while the window is open. The next step already
            // finds b1 enabled, but b5 still shows 00; the press of b1 refreshes the window, and
            // from then on b5 shows 07.
            s.XRADI = true;
            s.SIF_MAGMAT = "07";
        })
        .expect_enabled("b1", true)
        .expect_caption("b5", "Uključi Radni;Magacin materijala;00")  // shown until the refresh
        .press("b1")                                                   // its action refreshes
        .expect_caption("b5", "Uključi Radni;Magacin materijala;07")
        .expect_caption("Materijal-sirovine;u magacinu 07", "Materijal-sirovine;u magacinu 07")
        .key(alt_key('O'))
        .key(function_key(1))
        .key('.')
        .expect_focus("b9")
        .press(" O programu")
        .key(kEsc);
    read(d);
    ui_.expect_done();
    // Alt+O, F1, the period and Esc account for "b10", "b11", "size" and "b12", and the two
    // presses by name for "b1" and "about". Esc comes last because it ends the window.
    EXPECT_THAT(s.pressed, ElementsAre("b1", "b10", "b11", "size", "about", "b12"));
}

// Typing goes through the mask first: of "12a345" the letter is dropped, 1234 fills the four
// places and the 5 finds no room. The valid check then judges the result, and the bound variable
// and the action follow only if it is accepted.
TEST_F(Scripted, FieldsTakeTypedTextThroughTheirMaskAndChecks) {
    std::string number = "    ";
    bool storno = false;
    int choice = 1;
    Date date{};
    int lost_focus = 0;
    Dialog d;
    d.title = "Broj dokumenta";
    d.add(entry(grid(1, 1, 0, 0), number))
        .with_id("broj")
        .with_mask("9999")
        .with_valid([](const std::string& v) { return v != "0000"; })
        .with_action([&](Window&) { ++lost_focus; });
    d.add(check_box(grid(2, 1, 10, 1), "Storno", storno)).with_id("storno");
    d.add(radio_group(grid(3, 1, 10, 3), {"Danas", "Juče"}, choice)).with_id("period");
    d.add(date_field(grid(6, 1, 0, 0), date)).with_id("datum");
    d.add(push_button(grid(8, 1, 10, 2), "OK", [](Window& w) { w.close(); }));

    ui_.window("Broj dokumenta")
        .type("broj", "12a345")
        .expect_value("broj", "1234")
        .check("storno", true)
        .choose("period", 2)
        .set_date("datum", Date{std::chrono::year(2025), std::chrono::month(3), std::chrono::day(31)})
        .expect_value("datum", "31.03.2025")
        .press("OK");
    read(d);
    EXPECT_EQ(number, "1234");
    EXPECT_TRUE(storno);
    EXPECT_EQ(choice, 2);
    // One accepted entry runs the action once, although the script goes on to four more elements
    // after it.
    EXPECT_EQ(lost_focus, 1);
    EXPECT_EQ(date, (Date{std::chrono::year(2025), std::chrono::month(3), std::chrono::day(31)}));

    // The refusal is expected here, so it goes to a second Ui that collects failures instead of
    // failing the test. The dialog is read again with the same bound variables.
    TestUi t;
    ScopedUi active(t);
    t.window("Broj dokumenta").type("broj", "0000").press("OK");
    read(d);
    // The list must hold this entry alone, so the press of OK after the refused text went through
    // without a further complaint. The variable keeps 1234 from the first reading.
    EXPECT_THAT(t.failures(), ElementsAre("the field \"broj\" refused \"0000\""));
    EXPECT_EQ(number, "1234");
}

TEST_F(Scripted, TreeSelectionBuildsPagesIntoAPanelThatTheScriptReaches) {
    bool restart = false;
    // Declared outside the page because the radio group writes to it: the page is replaced by the
    // next selection, and the choice of 2 has to outlast it.
    int pick = 1;
    Dialog d;
    d.title = "KONFIGURACIJA PROGRAMA NARUDZBENICA KUPCA";
    d.add(group_box(grid(4, 1, 28, 22), "Konfiguracija")).with_id("oPanel1");
    d.add(group_box(grid(4, 30, 62, 22), "operacije")).with_id("oPanel2");
    d.add(tree(grid(1, 1, 26, 20), {{"Dokument", "", {{"Prikaz cena", "12", {}}, {"Devizni kurs", "11", {}}}}},
               [&](Window& w, const TreeNode& n) {
                   Dialog page;
                   const PixelSize s = w.element_size("oPanel2");
                   page.add(group_box(pixels(0, 0, s.width, s.height), n.caption)).with_id("oPanel");
                   if (n.caption == "Prikaz cena") {
                       // Added for the one caption, so whether "cene" can be found tells which of
                       // the two pages is in the panel.
                       page.add(radio_group(grid(10, 2, 30, 2), {"Prikazuj cene", "Ne prikazuj cene"}, pick))
                           .inside("oPanel")
                           .with_id("cene");
                   }
                   w.read_into("oPanel2", page);
                   // Evaluated anew for each selection: node 12 sets it to false and node 11,
                   // chosen last, to true.
                   restart = n.number == "11";
               }))
        .with_id("oTree")
        .inside("oPanel1");
    d.add(push_button(grid(27, 1, 14, 3), "OK", [](Window& w) { w.close(); }));
    // Runs before the script's first step, which already expects the focus on the tree.
    d.on_open = [](Window& w) {
        w.expand_all("oTree");
        w.focus("oTree");
    };
    ui_.window("KONFIGURACIJA PROGRAMA NARUDZBENICA KUPCA")
        .expect_focus("oTree")
        .select_node("oTree", "Prikaz cena")
        .expect_caption("oPanel", "Prikaz cena")
        .choose("cene", 2)
        .select_node("oTree", "Devizni kurs")
        .expect_caption("oPanel", "Devizni kurs")
        .inspect([](TestWindow& w) { EXPECT_EQ(w.find("cene"), nullptr) << "the later page replaced it"; })
        .press("OK");
    read(d);
    EXPECT_EQ(pick, 2);
    EXPECT_TRUE(restart);
}

TEST_F(Scripted, PromptsCodesPeriodsAndChoicesTakeTheScriptsAnswers) {
    // The answers are taken in the order in which the questions come, and each has to be of the
    // kind that is asked for. A cancelled text comes back as nullopt, which keeps it apart from an
    // empty entry.
    ui_.answer_text("0042").cancel_text().answer_code("tajna").answer_choice(2).answer_period(
        Date{std::chrono::year(2025), std::chrono::month(1), std::chrono::day(1)},
        Date{std::chrono::year(2025), std::chrono::month(1), std::chrono::day(31)});
    EXPECT_EQ(ui().ask_text({"Broj dokumenta", "Upisati broj", "0001", 4, "9999", false, {}}), "0042");
    EXPECT_EQ(ui().ask_text({"Broj", "", "    ", 4, "", false, {}}), std::nullopt);
    // The flag set to true makes this a question for a code: it takes its answer from answer_code
    // and is recorded under BoxKind::Code.
    EXPECT_EQ(ui().ask_text({"Šifra", "Upišite šifru", "", 20, "", true, {}}), "tajna");
    EXPECT_EQ(ui().ask_choice({BoxKind::Alert, "Veza", {"Izbor"}, "", {}}, {"Povratnica", "Dokument", "Izlaz"}), 2);
    const auto p = ui().ask_period("Period pregleda", {});
    ASSERT_TRUE(p);
    EXPECT_EQ(unsigned(p->last.day()), 31u);
    ui_.expect_done();
    const auto codes = ui_.boxes_of(BoxKind::Code);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_THAT(codes[0].lines, ElementsAre("Upišite šifru")) << "the code typed is never recorded";
    // The lines of the other boxes are searched as well, so the code cannot turn up in a record
    // under another kind.
    for (const auto& b : ui_.boxes()) {
        for (const auto& l : b.lines) EXPECT_EQ(l.find("tajna"), std::string::npos);
    }
}

TEST_F(Scripted, BrowseRowsAreChosenByTheScript) {
    std::vector<std::string> names{"Prvi", "Drugi", "Treći"};
    auto src = std::make_shared<ArraySource>([&] { return int(names.size()); });
    std::string chosen;
    Dialog d;
    d.title = "Lista";
    d.add(browse(grid(1, 1, 30, 8), src, {{"Naziv", 20, "", [&](int r) { return names[std::size_t(r)]; }, {}, {}, Align::Left}}))
        .with_id("list")
        .with_action([&](Window& w) {
            // The source already stands on the chosen row when the action runs, so the row is read
            // from it and not passed in.
            chosen = names[std::size_t(src->current_row())];
            w.close();
        });
    // go_to_row moves the current row without running the action, which would have closed the
    // window at row 1. The browse's value is that row's number, counted from 0. choose_row moves
    // to row 2 and runs the action, so the third name is taken and the window closes without a
    // step of its own.
    ui_.window("Lista").go_to_row("list", 1).expect_value("list", "1").choose_row("list", 2);
    read(d);
    EXPECT_EQ(chosen, "Treći");
}

}  // namespace
