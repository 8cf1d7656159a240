// The main window through the scripted Ui: captions, enabled states, keys, the
// choice of the working material warehouse and production plant, the Help
// items and the restarts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "platform/dialogs/keys.h"
#include "platform/os/files.h"

namespace {

using dialogs::BoxKind;
using ::testing::ElementsAre;

using mwtest::kTitle;

class MainWindow : public mwtest::MainWindowTest {};

// The script is laid down first; MAIN_MENI then plays it, and expect_done proves that no step was
// left over. Esc has to close the window just as KRAJ does in the other tests.
TEST_F(MainWindow, ShowsItsPanelsAndButtonsAndEndsWithKraj) {
    ui_.window(kTitle)
        .expect_focus("b9")
        .expect_caption("firm", "Probna firma d.o.o.")
        .expect_caption("object", "01 MAGACIN GOTOVIH PROIZVODA P1")
        .expect_caption("b1", "ARHIVA NARUDŽBINA OD KUPACA")
        .expect_caption("b2", "Gotovi proizvodi;u magacinu 01")
        .expect_caption("b3", "Materijal-sirovine;u magacinu 03")
        .expect_caption("b4", "Uključi Radni;Proizvodni pogon;10")
        .expect_caption("b5", "Uključi Radni;Magacin materijala;03")
        .expect_caption("b6", "Registar;kupaca")
        .expect_caption("b7", "Registar;dobavljača")
        .expect_caption("b8", "Kupci CRM")
        .expect_caption("b9", "Dobavljači")
        .expect_caption("b10", "~OBJEKAT")
        .expect_caption("b11", "HELP")
        .expect_caption("b12", "KRAJ")
        .inspect([](dialogs::TestWindow& w) {
            EXPECT_EQ(w.find("b10")->tooltip, "Spisak objekata firme i Promena objekta firme");
            EXPECT_EQ(w.find("b10")->key, 327759);
            EXPECT_EQ(w.find("b11")->key, 65648);
            EXPECT_EQ(w.find("b12")->key, 27);
            EXPECT_EQ(w.find("b4")->bg, dialogs::rgb(150, 51, 85));
            EXPECT_EQ(w.find("b6")->bg, dialogs::rgb(199, 60, 99));
            EXPECT_EQ(w.find("b1")->bg, dialogs::rgb(100, 30, 50));
            EXPECT_EQ(w.find("firm")->fg, dialogs::rgb(100, 30, 50));
            EXPECT_EQ(w.find("b4")->font->size, 11);
            EXPECT_EQ(w.find("b1")->font->size, 12);
            EXPECT_EQ(w.find("b1")->font->face, "Archivo Narrow");
        })
        .key(dialogs::kEsc);
    startup::MAIN_MENI();
    ui_.expect_done();
    EXPECT_TRUE(ui_.boxes().empty()) << "both working objects are chosen: no box";
    // The two flags tell the ways of leaving apart: the object button sets YRESTART, the language
    // item sets XPRESTART, and a plain end must set neither.
    EXPECT_FALSE(S().YRESTART);
    EXPECT_FALSE(S().XPRESTART);
    EXPECT_TRUE(restarts_.empty());
    EXPECT_EQ(S().main_window.get(), nullptr) << "the closed window is no owner any more";
}

TEST_F(MainWindow, WithoutAWorkingObjectOnlyTheObjectHelpAndEndStayUsable) {
    // Overrides the fixture's true before the window is built; everything else about the firm
    // stays as usual, so the disabled buttons come from this flag alone.
    S().object.XRADI = false;
    // Kept as a reference, so that both loops and the final press add their steps to the same
    // script, in this order.
    auto& w = ui_.window(kTitle);
    for (const char* b : {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9"}) w.expect_enabled(b, false);
    for (const char* b : {"b10", "b11", "b12"}) w.expect_enabled(b, true);
    w.press("KRAJ");
    startup::MAIN_MENI();
    ui_.expect_done();
}

TEST_F(MainWindow, AMissingChoiceIsReportedAtOpeningAndTheSizeKeyShowsTheWindow) {
    // The code 00 stands for no chosen plant. SIF_MAG_PRO must run again after the write, because
    // SetUp already called it while the file still held 10.
    objects::write_object_file(S().OBJEKATEXTERNIPRO, "00");
    objects::SIF_MAG_PRO();
    ui_.window(kTitle).key('.').expect_focus("b9").key(dialogs::function_key(1)).press("KRAJ");
    startup::MAIN_MENI();
    ui_.expect_done();
    // The boxes come in the order of the script: one at opening, one for the '.' key, one for
    // function key 1. The focus check between the keys shows that '.' leaves b9 focused. ASSERT
    // stops the test here, since the lines below index the list.
    ASSERT_EQ(ui_.boxes().size(), 3u);
    EXPECT_EQ(ui_.boxes()[0].title, "RADNI OBJEKTI PROGRAMA");
    EXPECT_EQ(ui_.boxes()[1].title, "Size");
    EXPECT_EQ(ui_.boxes()[2].title, "Knjiga programa") << "the manual is missing here";
}

TEST_F(MainWindow, TheMaterialWarehouseButtonChoosesAndShowsTheNewCode) {
    // The expectations after the press hold only once the list has closed. Two captions must
    // follow one choice: b5 names the warehouse to switch and b3 the materials in it, so both go
    // from 03 to 05.
    ui_.window(kTitle).press("b5").expect_caption("b5", "Uključi Radni;Magacin materijala;05")
        .expect_caption("b3", "Materijal-sirovine;u magacinu 05")
        .press("b12");
    // The list opens from inside the main window's run, so its script is queued under its own
    // title before MAIN_MENI starts.
    ui_.window("LISTA EXTERNIH OBJEKATA")
        .inspect([](dialogs::TestWindow& w) {
            EXPECT_EQ(w.find("oBrowse")->source->row_count(), 2);
            EXPECT_EQ(w.current_row("oBrowse"), 0) << "on the stored warehouse 03";
        })
        .choose_row("oBrowse", 1);
    startup::MAIN_MENI();
    ui_.expect_done();
    // The choice must reach both places: the file gets the whole padded line, the session gets the
    // code and the name without its padding.
    EXPECT_EQ(testsupport::slurp(S().OBJEKATEXTERNICFG), "05 MAGACIN SIROVINA          M2");
    EXPECT_EQ(S().SIF_MAGMAT, "05");
    EXPECT_EQ(S().NAZ_MAGMAT, "MAGACIN SIROVINA");
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_EQ(ui_.boxes()[0].title, "Aktiviranje Radnog magacina materijala");
    EXPECT_EQ(ui_.boxes()[0].lines.size(), 10u);
    EXPECT_EQ(ui_.boxes()[0].lines[1], "RADNI MAGACIN MATERIJALA - ILI SIROVINA ZA PROIZVODNJU");
    // Box lines are compared exactly, with the trailing space.
    EXPECT_EQ(ui_.boxes()[0].lines[4], "taj magacin postaje radni magacin materijala programa ");
    EXPECT_EQ(ui_.boxes()[1].title, "Externi objekat u radu");
}

TEST_F(MainWindow, ThePlantButtonLeftWithoutAChoiceKeepsThePlant) {
    ui_.window(kTitle).press("b4").expect_caption("b4", "Uključi Radni;Proizvodni pogon;10").press("b12");
    // Esc leaves the list without a choice. The file must keep its line for plant 10 to the last
    // character, and the second box says that nothing was changed.
    ui_.window("LISTA EXTERNIH OBJEKATA").key(dialogs::kEsc);
    startup::MAIN_MENI();
    ui_.expect_done();
    EXPECT_EQ(testsupport::slurp(S().OBJEKATEXTERNIPRO), "10 POGON 1                   PJ");
    EXPECT_EQ(ui_.boxes()[0].title, "Aktiviranje Radnog proizvodnog pogona");
    EXPECT_EQ(ui_.boxes()[0].lines[2], "Ovaj program može da šalje materijal samo u jedan od  ");
    EXPECT_EQ(ui_.boxes()[1].lines[0], "Nije promenjen externi objekat PJ");
}

TEST_F(MainWindow, AnAbsentSiblingProgramGivesItsBoxAndTheWindowGoesOn) {
    // The second press and KRAJ can be played only if the window survives the box of the missing
    // program before them.
    ui_.window(kTitle).press("b6").press("b2").press("KRAJ");
    startup::MAIN_MENI();
    ui_.expect_done();
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_THAT(ui_.boxes()[0].lines, ElementsAre("NEMA PROGRAMA:", program_dir_ + "/BOLMERA.EXE"));
    EXPECT_EQ(ui_.boxes()[1].title, "Spisak artikala");
    EXPECT_THAT(ui_.boxes()[1].lines, ElementsAre("NEMA PROGRAMA:", program_dir_ + "/PELMAR.EXE"));
}

TEST_F(MainWindow, ObjectButtonRunsTheStartUpAgainInThisProcess) {
    // This flag picks the tooltip of b10: with false it offers only a choice of object, while the
    // first test, which leaves the flag alone, sees the text about changing it.
    S().OBJEKTI_IZMENA = false;
    ui_.window(kTitle)
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(w.find("b10")->tooltip, "Spisak objekata firme i izbor objekta"); })
        .key(dialogs::alt_key('O'));
    startup::MAIN_MENI();
    ui_.expect_done();
    EXPECT_TRUE(S().YRESTART);
    EXPECT_EQ(ui_.boxes().back().title, "OBJEKTI FIRME");
    EXPECT_TRUE(restarts_.empty());
}

TEST_F(MainWindow, LanguageItemRestartsAsANewProcessWithTheTwoArguments) {
    // The item is found by its caption, which is the cLang text that the fixture set.
    ui_.window(kTitle).press("[ Language Local ]");
    startup::MAIN_MENI();
    ui_.expect_done();
    EXPECT_TRUE(S().XPRESTART);
    EXPECT_FALSE(S().YRESTART);
    ASSERT_EQ(restarts_.size(), 1u);
    // The second argument is two spaces, and it must arrive as such, neither trimmed nor dropped.
    EXPECT_EQ(restarts_[0], (std::vector<std::string>{"T", "  "}));
}

TEST_F(MainWindow, HelpItemsFollowTheMenuBarsOwnAndTheProMarker) {
    // Builds a new dialog at each call, so a later call shows what the session and the program
    // folder hold by then.
    const auto help_items = [] {
        dialogs::Dialog d;
        startup::build_main_window(d);
        std::vector<std::string> items;
        for (const auto& e : d.elements) {
            if (e.parent != "oMenu_HELP") continue;
            items.push_back(e.kind == dialogs::Kind::MenuSeparator ? "-" : e.caption());
        }
        return items;
    };
    EXPECT_THAT(help_items(), ElementsAre(" Knjiga programa", "-", " O programu", " Podaci o autoru", "-",
                                          " Podešavanje programa", "-", "[ Language Local ]", "-", "Nova Databaza"));
    // Written between two calls of help_items: the marker file changes the last caption, and cLang
    // the one at index 7, counted from 0 with the separators.
    write_program_file("pro", "");
    S().cLang = "[ Language English ]";
    EXPECT_EQ(help_items().back(), "Nova Databaza pro");
    EXPECT_EQ(help_items()[7], "[ Language English ]");
}

}  // namespace
