// The start hooks: data mode, the client-files check and the table drivers.
#include <gtest/gtest.h>

#include <cstdio>

#include "session/session.h"
#include "startup/start_hooks.h"
#include "startup_fixture.h"

namespace {

using starttest::StartupTest;

// A test writes the client files and markers it needs by itself, so its body shows the state the
// hooks start from. The client-files check is on by default here, because SetUp() takes the ADSNO
// marker away.
class StartHooks : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // Has to follow the base set-up, so that a marker left by it is gone as well. When there
        // is no such file, std::remove only returns an error, which is ignored.
        std::remove((program_dir_ + "/ADSNO").c_str());
    }
    // The names come from client_files(), so the tests follow the hook's own list. The files are
    // empty, which is enough for the check to pass. A name in missing that the list does not have
    // leaves nothing out.
    void write_client_files_but(const std::vector<std::string>& missing) {
        for (const auto& f : startup::client_files())
            if (std::find(missing.begin(), missing.end(), f) == missing.end()) write_program_file(f, "");
    }
};

TEST_F(StartHooks, ServerModeWithEveryClientFileShowsNothing) {
    write_program_file("ADS", "");
    write_client_files_but({});
    EXPECT_TRUE(startup::APPSYS());
    EXPECT_EQ(session::session().APLIKACIJA, "ADS");
    EXPECT_TRUE(boxes().empty());
}

// No ADS marker is written, so the mode is LOC and the check still runs. The call leaves out
// ads.ini and then adsloc32.dll, but the box names adsloc32.dll first: its order does not come
// from the call.
TEST_F(StartHooks, MissingClientFilesEndTheProgramInLocalModeTooListedInOrder) {
    write_client_files_but({"ads.ini", "adsloc32.dll"});
    EXPECT_FALSE(startup::APPSYS());
    EXPECT_EQ(session::session().APLIKACIJA, "LOC");
    ASSERT_EQ(ui_->boxes().size(), 1u);
    const dialogs::Box& b = ui_->boxes()[0];
    EXPECT_EQ(b.title, "ADS SERVER: Nedostaju programi za rad ");
    const std::vector<std::string> expected = {"* Error:                 ",
                                               "Database Engine ADSDBE not loaded!",
                                               "Nepotpun Client Engine i ALS Engine",
                                               "nedostaju fajlovi:",
                                               " ",
                                               program_dir_ + "/adsloc32.dll",
                                               program_dir_ + "/ads.ini",
                                               "",
                                               " "};
    EXPECT_EQ(b.lines, expected);
    // "* Error:" has 8 characters and 17 blanks follow; the count guards padding that is easily
    // lost when the text is edited.
    EXPECT_EQ(b.lines[0].size(), 25u);
}

TEST_F(StartHooks, MarkerAdsnoSwitchesTheCheckOffInBothModes) {
    write_program_file("ADSNO", "");
    EXPECT_TRUE(startup::APPSYS());
    write_program_file("ADS", "");
    EXPECT_TRUE(startup::APPSYS());
    EXPECT_EQ(session::session().APLIKACIJA, "ADS");
    EXPECT_TRUE(boxes().empty());
}

// FOXCDX and DBFNTX are among the drivers but not among the loads, as they are registered without
// a call of the loader: LOC has 4 loads and 6 drivers, ADS 5 and 7.
TEST_F(StartHooks, DriversLoadInTheirOrderAndTheModeGivesTheDefault) {
    struct Case {
        const char* mode;
        std::vector<std::string> loads;
        std::vector<std::string> drivers;
        const char* default_driver;
    };
    const std::vector<Case> cases = {
        {"LOC",
         {"FOXDBE-", "CDXDBE-", "DBFDBE-", "NTXDBE-"},
         {"FOXDBE", "CDXDBE", "FOXCDX", "DBFDBE", "NTXDBE", "DBFNTX"},
         "DBFNTX"},
        {"ADS",
         {"FOXDBE-", "CDXDBE-", "DBFDBE+", "NTXDBE+", "ADSDBE+"},
         {"FOXDBE", "CDXDBE", "FOXCDX", "DBFDBE", "NTXDBE", "DBFNTX", "ADSDBE"},
         "ADSDBE"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> loads;
        // Set anew in each pass, because the lambda refers to that pass's loads. The ADS pass runs
        // after the LOC pass in one process, so its exact list also shows that DBESYS() does not
        // add to the drivers of an earlier call.
        startup::testing::set_driver_loader([&](const std::string& n, bool usable) {
            loads.push_back(n + (usable ? "+" : "-"));
            return true;
        });
        session::session().APLIKACIJA = c.mode;
        EXPECT_TRUE(startup::DBESYS()) << c.mode;
        EXPECT_EQ(loads, c.loads) << c.mode;
        EXPECT_EQ(startup::testing::loaded_drivers(), c.drivers) << c.mode;
        EXPECT_EQ(session::session().default_driver, c.default_driver);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(StartHooks, AFailingDriverIsReportedAndNothingAfterItRuns) {
    std::vector<std::string> tried;
    startup::testing::set_driver_loader([&](const std::string& n, bool) {
        tried.push_back(n);
        return n != "CDXDBE";
    });
    session::session().APLIKACIJA = "LOC";
    EXPECT_FALSE(startup::DBESYS());
    EXPECT_EQ(tried, (std::vector<std::string>{"FOXDBE", "CDXDBE"}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{"STOP|Database Engine CDXDBE not loaded"}));
}

}  // namespace
