// The main routine and its restart loop, the server session, the language.
#include <gtest/gtest.h>

#include <filesystem>

#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "maker/ventorixs.h"
#include "platform/os/folders.h"
#include "session/session.h"
#include "startup/language.h"
#include "startup/main_routine.h"
#include "startup/startup_driver.h"
#include "startup_fixture.h"
#include "tables/table_routines.h"

namespace {

using starttest::StartupTest;

// The set-up leaves a firm with its objects and an order list for object 01, so that MAIN() can
// get to the main window without a message. A test then changes one thing, such as the mode, the
// database address or the object's code.
class Main : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        write_objects(starttest::standard_firm());
        // The order list exists and pro keeps the table steps out.
        write_program_file("pro", "");
        // Has to come before NARU_SPISAK2(), because the list's file name carries the object code:
        // CS_01.DBF for 01.
        session::session().object.MAG = "01";
        tables::NARU_SPISAK2(std::nullopt, false);
    }
};

// The window hook leaves YRESTART true in run 1 and false in run 2, so run_program() goes round
// twice and then returns 0. Both entries of seen read F|P2|01: the first two arguments and the
// object are in force again after the restart.
TEST_F(Main, ObjectChangeRestartsTheWholeStartUpInThisProcess) {
    std::vector<std::string> seen;
    int runs = 0;
    startup::testing::set_main_window([&] {
        auto& s = session::session();
        seen.push_back(s.PAR_IZMENA + "|" + s.PAR_TIP + "|" + s.object.MAG);
        // The first window is left through the object button, the second through KRAJ.
        s.YRESTART = ++runs == 1;
    });
    EXPECT_EQ(startup::run_program({"F", "P2", "three", "four"}), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"F|P2|01", "F|P2|01"}));
    EXPECT_EQ(session::session().APLIKACIJA, "LOC");
    EXPECT_EQ(session::session().default_driver, "DBFNTX");
    EXPECT_FALSE(session::session().oSession);
    EXPECT_TRUE(boxes().empty());
}

// Godina_Rada is text in the file and a number in the session. In local mode DB_adresa is the data
// folder itself.
TEST_F(Main, FirmHeaderAndUserComeWithTheSession) {
    write_data_file("FIRMA.INI", "[FIRMA]\r\nP_NAZIV=Metalac DOO\r\nP_MESTO=Kraljevo\r\nGodina_Rada=2024\r\n");
    EXPECT_EQ(startup::MAIN({}), startup::RunEnd::Ended);
    const auto& s = session::session();
    EXPECT_EQ(s.firm.P_NAZIV, "Metalac DOO");
    EXPECT_EQ(s.firm.P_MESTO, "Kraljevo");
    EXPECT_EQ(s.firm.Godina_Rada, 2024);
    EXPECT_FALSE(s.cUser.empty());
    EXPECT_EQ(s.DB_adresa, data_dir_);
}

TEST_F(Main, ServerModeWorksInTheDatabaseFolderAndClosesItsSession) {
    const std::string server = root_ + "/server";
    std::filesystem::create_directories(server);
    // The tables are moved, not copied, so the start can find them only in the folder that
    // db_adresa names.
    std::filesystem::rename(data("SP_OB.DBF"), server + "/SP_OB.DBF");
    std::filesystem::rename(data("CS_01.DBF"), server + "/CS_01.DBF");
    write_program_file("ADS", "");
    write_program_file("VENTORIXS.INI", "[SERVER]\r\nserver_drive=S:\r\ndb_adresa=" + server + "\r\n");
    session::session().APLIKACIJA = "ADS";
    // A second owner of the server session. MAIN() drops the session's pointer at its end, and
    // this one keeps the object alive so that connected() and folder() can still be asked. The
    // window hook takes it because the session is open at that moment.
    std::shared_ptr<ventorixs::ServerSession> during;
    startup::testing::set_main_window([&] { during = session::session().oSession; });
    EXPECT_EQ(startup::MAIN({}), startup::RunEnd::Ended);
    ASSERT_TRUE(during);
    EXPECT_FALSE(during->connected());
    EXPECT_EQ(during->folder(), server);
    EXPECT_FALSE(session::session().oSession);
    EXPECT_EQ(session::session().Server_DRIVE, "S:");
    EXPECT_EQ(session::session().object.MAG, "01");
    EXPECT_EQ(os::data_folder(), server);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Main, AnUnreachableDatabaseIsReportedAndEndsTheStart) {
    write_program_file("ADS", "");
    write_program_file("VENTORIXS.INI", "[SERVER]\r\ndb_adresa=" + root_ + "/nowhere\r\n");
    session::session().APLIKACIJA = "ADS";
    EXPECT_EQ(startup::MAIN({}), startup::RunEnd::Quit);
    ASSERT_EQ(ui_->boxes().size(), 1u);
    EXPECT_EQ(ui_->boxes()[0].title, "ADS | BAZA PODATAKA");
    EXPECT_EQ(ui_->boxes()[0].lines[1], root_ + "/nowhere");
    EXPECT_EQ(main_window_runs_, 0);
}

TEST_F(Main, ATemporaryFolderThatCannotBeMadeIsAnErrorBoxNamingIt) {
    EXPECT_TRUE(startup::temp_folder_ready());
    EXPECT_TRUE(ui_->boxes().empty());
    // A plain file stands where a folder is needed, so making blocker/temp fails whatever rights
    // the user running the test has.
    const std::string blocker = root_ + "/blocker";
    testsupport::spit(blocker, "x");
    const std::string folder = blocker + "/temp";
    ::setenv(os::kTempDirVar, folder.c_str(), 1);
    // The first temp_folder_ready() has already worked with the old folder, so the folders are
    // reset for the changed variable to count.
    os::reset_folders();
    EXPECT_FALSE(startup::temp_folder_ready());
    ASSERT_EQ(ui_->boxes().size(), 1u);
    EXPECT_EQ(ui_->boxes()[0].lines[0], "PRIVREMENI FOLDER SE NE MOŽE NAPRAVITI:");
    EXPECT_EQ(ui_->boxes()[0].lines[1], folder);
    EXPECT_EQ(testsupport::slurp(blocker), "x");
}

TEST_F(Main, AWorkingObjectCodeWithAFolderPartEndsTheStart) {
    // The register names the finished-goods warehouse "/.": its list table would be "CS_/..DBF".
    auto rows = starttest::standard_firm();
    for (auto& r : rows)
        if (r[2] == "P1") r = {"/.", "TUDJI FOLDER", "P1"};
    write_objects(rows);
    // The register and the object setting name the same code, so the refusal cannot come from a
    // disagreement between the two.
    ASSERT_TRUE(ventorixo::OBJEKAT_CFG_UPISI("/.", "TUDJI FOLDER", "P1"));
    EXPECT_EQ(startup::MAIN({}), startup::RunEnd::Quit);
    ASSERT_FALSE(ui_->boxes().empty());
    EXPECT_EQ(ui_->boxes().back().title, "RADNI OBJEKAT");
    EXPECT_EQ(main_window_runs_, 0);
}

// The two routines share a remembered mode and return true only for the call that changes it. The
// start counts as LOC here: LOC and LOC give false, ADS true, a second ADS false, and LOC true
// again.
TEST_F(Main, SwitchOverIsReportedOnceWhenTheModeChanges) {
    EXPECT_FALSE(ventorixs::NAPRAVI_PRELAZ_SA_ADS_NA_LOC());
    EXPECT_FALSE(ventorixs::NAPRAVI_PRELAZ_SA_ADS_NA_LOC());
    EXPECT_TRUE(ventorixs::NAPRAVI_PRELAZ_SA_LOC_NA_ADS());
    EXPECT_FALSE(ventorixs::NAPRAVI_PRELAZ_SA_LOC_NA_ADS());
    EXPECT_TRUE(ventorixs::NAPRAVI_PRELAZ_SA_ADS_NA_LOC());
}

class Language : public StartupTest {
protected:
    std::string file() const { return program_dir_ + "/PELNORDA.INI"; }
    // Reads the file and not the session, so that a test can tell a value that was written from
    // one that is only held in memory.
    std::string stored() const { return tolmir::INI_READ_C("LANGUAGE", "language", file()); }
};

// A missing file, a missing key and an empty value all end as ENG-NO, which is also written back.
// Another value is kept as it stands, and the caption compares it by exact case: eng-yes stays
// eng-yes but is captioned Local.
TEST_F(Language, StartUpReadsTheSettingAndWritesTheDefault) {
    const struct {
        const char* content;  // nullptr: no file
        const char* language;
        const char* caption;
    } cases[] = {
        {nullptr, "ENG-NO", "[ Language Local ]"},
        {"[LANGUAGE]\r\n", "ENG-NO", "[ Language Local ]"},
        {"[LANGUAGE]\r\nlanguage=\r\n", "ENG-NO", "[ Language Local ]"},
        {"[LANGUAGE]\r\nlanguage=ENG-YES\r\n", "ENG-YES", "[ Language English ]"},
        {"[LANGUAGE]\r\nlanguage=eng-yes\r\n", "eng-yes", "[ Language Local ]"},
    };
    for (const auto& c : cases) {
        // LANGUAGE_CHANGE() writes the file in each pass, so it is removed first; otherwise a case
        // without a file would find the one left before it.
        std::remove(file().c_str());
        if (c.content) write_program_file("PELNORDA.INI", c.content);
        startup::LANGUAGE_CHANGE();
        EXPECT_EQ(session::session().language, c.language);
        EXPECT_EQ(session::session().cLang, c.caption);
        EXPECT_EQ(stored(), c.language);
    }
    EXPECT_TRUE(boxes().empty());
}

// Without an argument LANGUAGE_CHANGE() reads the file; with 1 it switches the value the session
// holds, stores it and shows the restart box. From eng-yes the switch goes to ENG-NO, and from
// ENG-NO to ENG-YES.
TEST_F(Language, TheMenuSwitchesTheSessionsValueAndAnnouncesTheRestart) {
    write_program_file("PELNORDA.INI", "[LANGUAGE]\r\nlanguage=eng-yes\r\n");
    startup::LANGUAGE_CHANGE();
    startup::LANGUAGE_CHANGE(1);
    EXPECT_EQ(stored(), "ENG-NO");
    // Another workstation's change since this start is overwritten.
    write_program_file("PELNORDA.INI", "[LANGUAGE]\r\nlanguage=ENG-NO\r\n");
    startup::LANGUAGE_CHANGE(1);
    EXPECT_EQ(stored(), "ENG-YES");
    EXPECT_EQ(session::session().language, "ENG-YES");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"OK|Language activated:|[ Language Local ]|PROGRAM RESTART|",
                                                 "OK|Language activated:|[ Language English ]|PROGRAM RESTART|"}));
}

}  // namespace
