/*
 * Checks how the program logo is chosen, stored and located. POSTAVI_LOGO_AF writes two flags to
 * the program folder's VENTORIX.INI, then reports in a message box whether the picture was found,
 * and stored_logo_option turns the flags back into an option text. For the agency logo the
 * picture's folder comes from the user's SERVER.DBF, with fallbacks when that table is absent or
 * unreadable. A scripted Ui records the boxes so that no real dialog opens.
 */
#include "settings/logo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "maker/tolmir.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/ini.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"

namespace {

using dialogs::BoxKind;

class LogoTest : public testsupport::FoldersTest {
protected:
    std::optional<std::string> logo_key(const std::string& k) const {
        return os::ini_get(program_dir_ + "/VENTORIX.INI", "LOGO", k);
    }
    // The user's SERVER.DBF naming a folder.
    void server_table(const std::string& folder) {
        const std::string dir = data_dir_ + "/" + tolmir::USER_NAME();
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/SERVER.DBF";
        xbase::Table::create(path, {{"NAZIV_", 'C', 20, 0}, {"DB_ADRESA_", 'C', 120, 0}});
        // The table is opened exclusively for filling, so it has to be closed again below before
        // the code under test reads it.
        auto r = xbase::use(path, "SRV", {xbase::OpenMode::Exclusive, false, {}});
        // A failed assertion here leaves only this helper; the calling test carries on and fails
        // at its own checks.
        ASSERT_TRUE(r) << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        // The blanks around the folder make the reader trim the field, otherwise the path would
        // not match the folder on disk.
        r.area->put("DB_ADRESA_", "  " + folder + "  ");
        xbase::close_area(*r.area);
    }
    void picture(const std::string& folder) {
        std::filesystem::create_directories(folder);
        // A bare GIF signature is enough, since the tests only depend on the file being found.
        testsupport::spit(folder + "/LOGO_user.gif", "GIF89a");
    }
    // Messages passed to this callback become test failures. ui_ must stay declared before
    // scoped_, which refers to it: members are destroyed in reverse order, so the scope ends while
    // the Ui still exists.
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(LogoTest, StoredOptionFollowsTheKeysAndTheAgencyWins) {
    EXPECT_EQ(settings::stored_logo_option(), "1");
    // With both flags set the result is "3", so the agency flag is decisive and the firm flag
    // counts only without it.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {".F.", ".F.", "1"}, {".T.", ".F.", "2"}, {".F.", ".T.", "3"}, {".T.", ".T.", "3"}};
    for (const auto& [firm, agency, option] : cases) {
        write_program_file("VENTORIX.INI",
                           std::string("[LOGO]\r\nlogo_firme=") + firm + "\r\nlogo_agencije=" + agency + "\r\n");
        EXPECT_EQ(settings::stored_logo_option(), option) << firm << agency;
    }
}

TEST_F(LogoTest, DefaultLogoClearsBothKeysAndAsksForARestart) {
    write_program_file("VENTORIX.INI", "[LOGO]\r\nlogo_firme=.T.\r\nlogo_agencije=.T.\r\n");
    settings::POSTAVI_LOGO_AF(1);
    EXPECT_EQ(logo_key("logo_firme"), ".F.");
    EXPECT_EQ(logo_key("logo_agencije"), ".F.");
    EXPECT_EQ(settings::stored_logo_option(), "1");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].kind, BoxKind::Info);
    EXPECT_EQ(ui_.boxes()[0].title, "PROMENA LOGO SLIKE PROGRAMA");
    EXPECT_EQ(ui_.boxes()[0].lines, (std::vector<std::string>{"Prikazivaće se default logo programa",
                                                              "Restartuj program za aktivaciju prikaza", ""}));
}

TEST_F(LogoTest, FirmLogoIsStoredAndItsPictureLookedForInTheProgramFolder) {
    // The first call runs without a picture: the flags are stored all the same, and only the box
    // turns into an error naming the path that was tried.
    settings::POSTAVI_LOGO_AF(2);
    EXPECT_EQ(logo_key("logo_firme"), ".T.");
    EXPECT_EQ(logo_key("logo_agencije"), ".F.");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].kind, BoxKind::Error);
    EXPECT_EQ(ui_.boxes()[0].title, "STOP::NEMA LOGO SLIKE PROGRAMA");
    EXPECT_EQ(ui_.boxes()[0].lines, (std::vector<std::string>{"Nije nađen logo firme korisnika programa:",
                                                              program_dir_ + "/LOGO_user.gif", ""}));

    picture(program_dir_);
    settings::POSTAVI_LOGO_AF(2);
    // Boxes accumulate over the test, so the second call's box is at index 1.
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_EQ(ui_.boxes()[1].kind, BoxKind::Info);
    EXPECT_EQ(ui_.boxes()[1].title, "OK::PROMENA LOGO SLIKE PROGRAMA");
    EXPECT_EQ(ui_.boxes()[1].lines, (std::vector<std::string>{"Prikazivaće se logo firme korisnika programa",
                                                              "Restartuj program za aktivaciju prikaza.", ""}));
    EXPECT_EQ(settings::stored_logo_option(), "2");
}

TEST_F(LogoTest, AgencyLogoIsLookedForInTheClientsFolderWithoutTouchingTheDatabaseAddress) {
    const std::string client = root_ + "/client";
    picture(client);
    server_table(client);
    // A decoy address: if the lookup used or overwrote the session's value, the checks below would
    // notice.
    session::session().DB_adresa = "/somewhere/else";
    settings::POSTAVI_LOGO_AF(3);
    EXPECT_EQ(logo_key("logo_firme"), ".F.");
    EXPECT_EQ(logo_key("logo_agencije"), ".T.");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    // The picture exists only in the client's folder, so an Info box proves that the address from
    // SERVER.DBF was used.
    EXPECT_EQ(ui_.boxes()[0].kind, BoxKind::Info);
    EXPECT_EQ(session::session().DB_adresa, "/somewhere/else");
    EXPECT_EQ(settings::stored_logo_option(), "3");
}

TEST_F(LogoTest, AgencyLogoWithoutServerTableLooksInTheProgramFolder) {
    settings::POSTAVI_LOGO_AF(3);
    EXPECT_EQ(logo_key("logo_agencije"), ".T.");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    // The second line of the box holds the full path that was tried, which reveals the folder
    // chosen.
    EXPECT_EQ(ui_.boxes()[0].lines[1], program_dir_ + "/LOGO_user.gif");
    EXPECT_EQ(session::session().DB_adresa, "");
}

TEST_F(LogoTest, UnreadableServerTableFallsBackToTheSessionsDatabaseAddress) {
    const std::string dir = data_dir_ + "/" + tolmir::USER_NAME();
    std::filesystem::create_directories(dir);
    // The file exists but can't be opened as a table, a different path from having no SERVER.DBF
    // at all.
    testsupport::spit(dir + "/SERVER.DBF", "not a table");
    session::session().DB_adresa = root_ + "/db";
    EXPECT_EQ(settings::client_database_folder(), root_ + "/db");
    session::session().DB_adresa = "";
    // With the session's address blank too, the program folder is the last resort.
    EXPECT_EQ(settings::client_database_folder(), program_dir_);
}

TEST_F(LogoTest, OtherChoiceNumbersDoNothing) {
    for (int choice : {0, 4, -1}) settings::POSTAVI_LOGO_AF(choice);
    EXPECT_TRUE(ui_.boxes().empty());
    // An unknown number must return before any key is written; even flags set to .F. would have
    // created the file.
    EXPECT_FALSE(std::filesystem::exists(program_dir_ + "/VENTORIX.INI"));
}

}  // namespace
