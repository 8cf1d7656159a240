// The start-up module's routines that nothing calls: the diagnostics, the spare
// object button with its focus handlers, the test entry of the database start,
// the window position and the help opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <filesystem>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/ventorixo.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "startup/database_start.h"
#include "startup/start_hooks.h"
#include "startup/window_utilities.h"
#include "startup/working_object.h"
#include "startup_fixture.h"
#include "support/when_modal.h"

namespace {

using starttest::StartupTest;
using SmallRoutines = StartupTest;

// Returns the live session by reference, so the tests both prepare and check the state that the
// routines work on.
session::Session& S() { return session::session(); }

// Only the first line of server.net is shown, without the blanks around it and converted to UTF-8.
// Without the file the name is empty and the box still appears. klijent_DRIVE is left unset here,
// so its line ends after the equals sign.
TEST_F(SmallRoutines, ServerDiagnosticShowsTheServerNameAndTheSessionsAddresses) {
    struct Case {
        const char* file;  // content of server.net; nullptr: no file
        const char* shown;
    };
    const Case cases[] = {
        {"SRV-MORAVA\r\nsecond line\r\n", "SRV-MORAVA"},
        {"  SERVER\xC8  ", "SERVERČ"},  // Windows-1250, blanks around
        {nullptr, ""},
    };
    S().Server_DRIVE = "S:";
    S().DB_adresa = "/srv/baza";
    for (const Case& c : cases) {
        // The case without a file comes after two that wrote one, so each pass starts by removing
        // it.
        std::remove((program_dir_ + "/server.net").c_str());
        if (c.file) write_program_file("server.net", c.file);
        fresh_ui();
        startup::TEST1();
        EXPECT_EQ(boxes(), std::vector<std::string>{std::string("TEST | server.net|") +
                                                    "Iz fajla server.net upisani naziv je: " + c.shown +
                                                    "|formirana PUBLIC server_DRIVE  = S:"
                                                    "|formirana PUBLIC klijent_DRIVE = "
                                                    "|Iz __DB_PUT() adresa database je|/srv/baza"})
            << (c.file ? c.file : "no file");
    }
}

// OBJEKTI_IZMENA decides both the tooltip and the effect of the button. When it is false the list
// is only shown and MAG stays 01; when it is true the chosen object replaces the working one. In
// both cases the focus is back on the button afterwards.
TEST_F(SmallRoutines, ObjectButtonShowsOrChangesTheWorkingObjectByTheStartArgument) {
    write_objects({{"01", "GOTOVI A", "P1"}, {"02", "GOTOVI B", "P1"}, {"11", "REPRO", "M1"}});
    ventorixo::OBJEKAT_CFG_UPISI("01", "GOTOVI A", "P1");
    startup::_2_START_OBJEKTA();
    ASSERT_EQ(S().object.MAG, "01");

    // Only shown: the working object stays.
    S().OBJEKTI_IZMENA = false;
    // Set to true so that the check below proves that building the button clears it.
    S().RESTART = true;
    dialogs::Dialog d;
    d.title = "Objekti";
    // Called with 2, 40 and 3, the button stands on row 2 at column 0, 20 wide and 3 high. The
    // width is half of the 40 given.
    startup::__BUTTONS_OBJEKTA2(d, 2, 40, 3);
    EXPECT_FALSE(S().RESTART);
    ASSERT_EQ(d.elements.size(), 1u);
    const dialogs::Element& b = d.elements[0];
    EXPECT_EQ(b.kind, dialogs::Kind::PushButton);
    EXPECT_EQ(b.caption(), "~OBJEKAT");
    EXPECT_EQ(b.place.row, 2);
    EXPECT_EQ(b.place.col, 0);
    EXPECT_EQ(b.place.width, 20);
    EXPECT_EQ(b.place.height, 3);
    EXPECT_EQ(b.tooltip, "Spisak objekata firme i izbor objekta");
    ui_->window("Objekti").press(startup::kObjectButtonId).expect_focus(startup::kObjectButtonId).close();
    dialogs::read(d);
    ui_->expect_done();
    // The title has 13 characters; what follows in the box depends on the list and is not
    // compared.
    EXPECT_EQ(boxes().back().substr(0, 13), "OBJEKTI FIRME");
    EXPECT_EQ(S().object.MAG, "01");

    // May change: the chosen object becomes the working one.
    S().OBJEKTI_IZMENA = true;
    // PAR_TIP holds the kind and XTIP starts empty, so the P1 found in XTIP at the end must have
    // been set by the button's action.
    S().PAR_TIP = "P1";
    S().XTIP = "";
    dialogs::Dialog d2;
    d2.title = "Objekti";
    startup::__BUTTONS_OBJEKTA2(d2, 0, 10, 2);
    EXPECT_EQ(d2.elements[0].tooltip, "Spisak objekata firme i Promena objekta firme");
    ui_->window("Objekti").press(startup::kObjectButtonId).expect_focus(startup::kObjectButtonId).close();
    // Picks the second entry, GOTOVI B, which turns MAG from 01 into 02 and sets XRADI.
    ui_->answer_choice(2);
    dialogs::read(d2);
    ui_->expect_done();
    EXPECT_EQ(S().object.MAG, "02");
    EXPECT_EQ(S().object.MAG_NAZ, "GOTOVI B");
    EXPECT_TRUE(S().object.XRADI);
    EXPECT_EQ(S().XTIP, "P1");
}

// The handlers change the font in the dialog's own element, found by its id, so the test reads it
// back through d.find(). GOT() sets the bold font and LOS() the plain one. The button "kraj" has
// no font of its own and must still have none after both.
TEST_F(SmallRoutines, FocusHandlersSetTheButtonsFontAndLeaveOtherElementsAlone) {
    S().OBJEKTI_IZMENA = false;
    dialogs::Dialog d;
    d.title = "Objekti";
    d.add(dialogs::push_button(dialogs::grid(0, 30, 10, 2), "Kraj", {})).with_id("kraj");
    startup::__BUTTONS_OBJEKTA2(d, 0, 40, 2);
    ui_->window("Objekti")
        .inspect([&d](dialogs::TestWindow& w) {
            startup::GOT(d, w, startup::kObjectButtonId);
            EXPECT_EQ(d.find(startup::kObjectButtonId)->font, dialogs::font("8.Helv Bold"));
            EXPECT_TRUE(d.find(startup::kObjectButtonId)->font->bold);
            startup::LOS(d, w, startup::kObjectButtonId);
            EXPECT_EQ(d.find(startup::kObjectButtonId)->font, dialogs::font("8.Helv"));
            EXPECT_FALSE(d.find(startup::kObjectButtonId)->font->bold);
            EXPECT_FALSE(d.find("kraj")->font.has_value());
        })
        .close();
    dialogs::read(d);
    ui_->expect_done();
}

// On the Qt Ui, the spare object button is bold while it holds the focus.
TEST_F(SmallRoutines, TheObjectButtonShowsItsFocusFontOnTheScreen) {
    S().OBJEKTI_IZMENA = false;
    dialogs::Dialog d;
    d.title = "Objekti";
    d.add(dialogs::push_button(dialogs::grid(0, 30, 10, 2), "Kraj", [](dialogs::Window& w) { w.close(); }))
        .with_id("kraj");
    startup::__BUTTONS_OBJEKTA2(d, 0, 40, 2);
    // The focus starts on the other button, so the first reading of the font is plain. The first
    // Tab then brings the focus to the object button and the second takes it away, which gives
    // false, true, false.
    d.initial_focus = "kraj";
    dialogs::QtUi qt;
    std::vector<bool> bold;  // the button's font after each key
    // Registered before qt.read(d), because read() returns only when the window is closed, and
    // this callback is what closes it.
    testsupport::when_modal("Objekti", [&](QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* button = w->findChild<QPushButton*>(QString::fromLatin1(startup::kObjectButtonId));
        ASSERT_NE(button, nullptr);
        bold.push_back(button->font().bold());
        // The key goes to the widget that has the focus, as a real key would, so the Tab order of
        // the dialog itself is used.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), button);
        bold.push_back(button->font().bold());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        bold.push_back(button->font().bold());
        w->close();
    });
    qt.read(d);
    EXPECT_EQ(bold, (std::vector<bool>{false, true, false}));
}

// Each line is a label filled with dots to 19 characters, two blanks and the value: MAG takes 16
// dots, naziv_dokumenta 4. Fields not set here are expected as the session holds them after the
// call, so the list does not depend on the defaults of the object's kind.
TEST_F(SmallRoutines, ObjectDiagnosticListsTheObjectAndTheKindOneValuePerLine) {
    write_objects(starttest::standard_firm());
    ventorixo::OBJEKAT_CFG_UPISI("01", "MAGACIN GOTOVIH PROIZVODA", "P1");
    startup::_2_START_OBJEKTA();
    S().REFERAT = "NARUDZBENICA KUPCA";
    S().slova = "C";
    S().naziv_dokumenta = "Narudzbenica Kupca";
    S().XREF = S().naziv_dokumenta;
    S().docs.Spi_dok = "CS_01.DBF";
    S().docs.Sta_dok = "CT_01.DBF";
    S().object.MAG_NAZ = "GOTOVI; DRUGI";  // a ";" in a value keeps its line
    ui_->answer_choice(1);
    startup::__TEST_OBJEKTA();
    ui_->expect_done();
    ASSERT_EQ(ui_->boxes().size(), 1u);
    const dialogs::Box& b = ui_->boxes()[0];
    EXPECT_EQ(b.kind, dialogs::BoxKind::Alert);
    EXPECT_EQ(b.title, "TEST FUNKCIJA - OZNAKE OBJEKTA I REFERATA");
    const std::vector<std::string> want = {
        "O Z N A K E  O B J E K T A",
        "OBJEKAT.CFG........  " + ventorixo::AKTIVNI_OBJEKAT(),
        "SERVER.DBF.........  ",
        "SP_OB.DBF..........  SP_OB.DBF",
        "MAG................  01",
        "XRADI..............  .T.",
        "OTIP...............  P1",
        "MAG_NAZ............  GOTOVI; DRUGI",
        "OPSTINA............  " + S().object.OPSTINA,
        "ZNAK...............  " + S().object.ZNAK,
        "KONTO..............  " + S().object.KONTO,
        "PRG_TIP............  " + S().object.PRG_TIP,
        "TIP_NAZ............  " + S().object.TIP_NAZ,
        "PRG_CEN............  " + S().object.PRG_CEN,
        "OBJEKATIME.........  " + S().object.OBJEKATIME,
        " ",
        "O Z N A K E  R E F E R A T A",
        "REFERAT............  NARUDZBENICA KUPCA",
        "XTIP...............  " + S().XTIP,
        "XREF...............  Narudzbenica Kupca",
        "naziv_dokumenta....  Narudzbenica Kupca",
        "slova..............  C",
        "Spisak artikala....  OS_01.DBF",
        "Kartice artikala...  OT_01.DBF",
        "Spisak dokumenata..  CS_01.DBF",
        "Stavke dokumenata..  CT_01.DBF",
    };
    EXPECT_EQ(b.lines, want);
    // The expected OBJEKAT.CFG line is built from the same call that the routine's output is
    // compared with, so this line rules out that both merely show "*".
    EXPECT_NE(ventorixo::AKTIVNI_OBJEKAT(), "*");
}

// TEST_DATABAZA() ends the program, so it runs in a child process of EXPECT_EXIT. What the child
// changes in memory is lost to the test; it reports through its exit code and the text on stderr,
// while the tables it makes stay in the folder.
TEST_F(SmallRoutines, DatabaseTestEntryCreatesObject96sTablesRestoresTheAreaAndEnds) {
    write_objects(starttest::standard_firm());
    const std::string expected_note = "FAKTURA 96 " + tolmir::GDE_SAM();
    EXPECT_EXIT(
        {
            xbase::select(5);
            tolmir::at_quit([this, expected_note] {
                const auto shown = boxes();
                const bool note = !shown.empty() && shown[0] == "STOP|" + expected_note;
                std::fprintf(stderr, "note %s, area %d, kind %s\n", note ? "right" : "wrong", xbase::selected(),
                             S().REFERAT.c_str());
            });
            startup::TEST_DATABAZA();
        },
        ::testing::ExitedWithCode(0), "note right, area 5, kind FAKTURA");
    // The child created the production tables of object 96 in the shared folder.
    EXPECT_TRUE(has_data("CS_96.DBF"));
    // Tables appear for object 96 only; the firm's object 01 gets none.
    EXPECT_FALSE(has_data("CS_01.DBF"));
}

TEST_F(SmallRoutines, WindowPositionIsTheDesktopsTopLeftCorner) {
    for (const dialogs::PixelSize desktop : {dialogs::PixelSize{1920, 1080}, dialogs::PixelSize{800, 600}}) {
        ui_->set_desktop_size(desktop);
        // A position other than zero, so that the final 0, 0 must come from GORE(), which both
        // returns it and stores it in the session. Two desktop sizes show that the size plays no
        // part.
        S().aPos = {7, 7};
        EXPECT_EQ(startup::GORE(), (tolmir::Pos{0, 0}));
        EXPECT_EQ(S().aPos, (std::pair<int, int>{0, 0}));
    }
    EXPECT_TRUE(boxes().empty());
}

// The topic is kHelpTopic both for a text and for no argument at all. While its file is there a
// text view opens; once it is removed the same call ends in an error box.
TEST_F(SmallRoutines, HelpTextOpensThePackagesTopicWhateverItIsGiven) {
    std::filesystem::create_directories(program_dir_ + "/HELP");
    write_program_file(std::string("HELP/") + startup::kHelpTopic + ".TXT", "Pomoc za program\r\n");
    startup::HELP_TEXT("bilo sta");
    EXPECT_EQ(tolmirx::help_topic(), startup::kHelpTopic);
    ASSERT_EQ(ui_->boxes().size(), 1u);
    EXPECT_EQ(ui_->boxes()[0].kind, dialogs::BoxKind::TextView);
    EXPECT_EQ(ui_->boxes()[0].subtitle, startup::kHelpTopic);
    std::remove((program_dir_ + "/HELP/" + startup::kHelpTopic + ".TXT").c_str());
    startup::HELP_TEXT();
    ASSERT_EQ(ui_->boxes().size(), 2u);
    EXPECT_EQ(ui_->boxes()[1].kind, dialogs::BoxKind::Error);
    EXPECT_EQ(ui_->boxes()[1].lines.at(0), "Nema help teksta:");
}

}  // namespace
