// The menu bar in both data modes, with and without the full-screen item and
// the help switches, and the starters of its sibling programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dialogs/test_ui.h"
#include "session/session.h"
#include "startup/menu_bar.h"
#include "support/folders_fixture.h"

namespace {

using ::testing::ElementsAre;

session::Session& S() { return session::session(); }

class MenuBar : public testsupport::FoldersTest {
protected:
    // "parent/caption" of every entry, "-" for separators, "!" before a disabled one.
    std::vector<std::string> entries(const dialogs::Dialog& d, const std::string& parent) {
        std::vector<std::string> out;
        for (const auto& e : d.elements) {
            if (e.parent != parent) continue;
            // The enabled property is optional, and an entry without one counts as enabled. Where
            // it is present it is called, so the answer is that of the moment and not of the time
            // the menu was built.
            const bool on = !e.enabled.has_value() || e.enabled();
            out.push_back((on ? "" : "!") + (e.kind == dialogs::Kind::MenuSeparator ? std::string("-") : e.caption()));
        }
        return out;
    }
    // Declared before active_, which refers to it: members are built in this order and destroyed
    // in reverse. A complaint of the scripted Ui becomes a test failure.
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi active_{ui_};
};

TEST_F(MenuBar, LocalModeWithTheMainWindowsSwitches) {
    S().PRG_HELP = true;
    dialogs::Dialog d;
    startup::MENIBAR(d, true, 1);
    EXPECT_THAT(entries(d, "oMenuBar"), ElementsAre("LOC", "Opcije", "Firma", "Podaci", "Help", "Kraj"));
    // The entry of the mode already in use is the disabled one; server mode below turns the pair
    // round.
    EXPECT_THAT(entries(d, "oMenu_ADS"), ElementsAre("! Rad sa ADS serverom", " Rad bez ADS servera", "-", " Kraj"));
    EXPECT_THAT(entries(d, "oMenu_CFG"),
                ElementsAre(" Gde se arhiviraju podaci", " Čime se pregledaju podaci", " Čime se štampaju podaci",
                            " Instalacija PDF printera", "-", " Full Screen On|Off"));
    EXPECT_THAT(entries(d, "oMenu_FIRMA"), ElementsAre(" Lokacija Baze podataka programa"));
    EXPECT_THAT(entries(d, "oMenu_PODACI"),
                ElementsAre(" Rekonstrukcija ® podataka", "-", " Održavanje baze podataka programa",
                            " Arhiviranje baze podataka programa", "-", " PDV stope sa kojima program radi"));
    EXPECT_THAT(entries(d, "oMenu_HELP"), ElementsAre(" Knjiga programa", "-", " O programu", " Podaci o autoru"));
    EXPECT_EQ(S().GEN_HELP, false) << "an undeclared switch becomes false";
    // Kraj stands on the bar as a submenu but carries an action of its own, which a later test
    // presses directly.
    EXPECT_EQ(d.find("oMenu_KRAJ")->kind, dialogs::Kind::Submenu);
    EXPECT_TRUE(static_cast<bool>(d.find("oMenu_KRAJ")->action));
}

TEST_F(MenuBar, ServerModeAllHelpAndNoFullScreen) {
    S().APLIKACIJA = "ADS";
    S().GEN_HELP = S().PRG_HELP = S().WEB_HELP = true;
    dialogs::Dialog d;
    // With the default arguments the last separator and the full-screen item are absent.
    startup::MENIBAR(d);
    EXPECT_EQ(entries(d, "oMenuBar").front(), "ADS");
    EXPECT_THAT(entries(d, "oMenu_ADS"), ElementsAre(" Rad sa ADS serverom", "! Rad bez ADS servera", "-", " Kraj"));
    EXPECT_EQ(entries(d, "oMenu_CFG").back(), " Instalacija PDF printera");
    EXPECT_THAT(entries(d, "oMenu_HELP"), ElementsAre(" Generalni help", " Knjiga programa", " Internet help", "-",
                                                      " O programu", " Podaci o autoru"));
    // lenable false disables three whole submenus.
    S().lenable = false;
    EXPECT_THAT(entries(d, "oMenuBar"), ElementsAre("ADS", "!Opcije", "!Firma", "!Podaci", "Help", "Kraj"));
}

TEST_F(MenuBar, KrajEntriesCloseTheWindowAndTheStartersReportMissingPrograms) {
    dialogs::Dialog d;
    d.title = "W";
    startup::MENIBAR(d, false, 0);
    // Two scripts under one title serve the two reads in turn. The first presses both starters,
    // whose boxes must leave the window open, and closes it by the Kraj item; the second closes it
    // by the Kraj entry on the bar.
    ui_.window("W").press(" PDV stope sa kojima program radi").press(" Instalacija PDF printera").press(" Kraj");
    ui_.window("W").press("oMenu_KRAJ");
    dialogs::read(d);
    dialogs::read(d);
    ui_.expect_done();
    ASSERT_EQ(ui_.boxes().size(), 2u);
    // The two starters report a missing program under different titles, though each names the full
    // path.
    EXPECT_EQ(ui_.boxes()[0].title, "Nema programa:");
    EXPECT_THAT(ui_.boxes()[0].lines, ElementsAre(program_dir_ + "/TAKSELO.EXE"));
    EXPECT_EQ(ui_.boxes()[1].title, "Nije nađen fajl");
    EXPECT_THAT(ui_.boxes()[1].lines, ElementsAre(program_dir_ + "/LISTOVAR.EXE"));
}

TEST_F(MenuBar, FirmChangeIsRefusedOutsideStandAloneWorkAndWithoutItsProgram) {
    // With F the call is refused with its own box. With T it gets further and stops at the missing
    // program. Both return false, so only the box tells the cases apart.
    S().PAR_IZMENA = "F";
    EXPECT_FALSE(startup::POZOVI_SPISAKFIRMI(true));
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "Promena firme i poslovne godine");
    EXPECT_THAT(ui_.boxes()[0].lines, ElementsAre("Promena firme i poslovne godine moguća je",
                                                  "samo kod samostalnog rada ovog programa."));
    S().PAR_IZMENA = "T";
    EXPECT_FALSE(startup::POZOVI_SPISAKFIRMI());
    // Boxes pile up over the test, so the newest one is read from the end.
    EXPECT_EQ(ui_.boxes().back().title, "Nema programa");
    EXPECT_THAT(ui_.boxes().back().lines, ElementsAre("Spisak firmi i poslovnih godina"));
}

}  // namespace
