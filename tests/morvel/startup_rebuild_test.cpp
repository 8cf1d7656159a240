// The data menu's rebuild and the maintenance window, with a table held by
// another process.
#include <gtest/gtest.h>

#include "platform/xbase/workarea.h"

#include "database/maintenance.h"
#include "platform/os/files.h"
#include "session/session.h"
#include "startup/data_menu.h"
#include "startup/offer_tables.h"
#include "startup_fixture.h"
#include "tables/database.h"

namespace {

using starttest::StartupTest;

// Gives each test a full set of tables for object 01 with something for a rebuild to do: a record
// without a key in YT_01, CT_01 and CSP_01, and one index file of YT_01 missing. A rebuilt table
// therefore shows 0 records, and one passed over still shows 1.
class Rebuild : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        auto& s = session::session();
        // The object code goes into the table names, so it is set before the tables are created.
        s.object.MAG = "01";
        s.naziv_dokumenta = "Narudzbenica Kupca";
        s.REFERAT = "NARUDZBENICA KUPCA";
        tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false);
        startup::_5_DATABAZA_PONUDA();
        // Drops the boxes shown while the tables were made, so that the counts and positions in
        // the tests start from zero.
        fresh_ui();
        // One keyless record in each of three tables.
        starttest::append_record(data("YT_01.DBF"), {{"BRJ0_", "Y01-0001"}});
        starttest::append_record(data("CT_01.DBF"), {{"BRJ0_", "C01-0001"}});
        starttest::append_record(data("CSP_01.DBF"), {{"DOBN_", "BEZ BROJA"}});
        std::remove(data("YT_01_B.NTX").c_str());
    }
};

TEST_F(Rebuild, TablesHeldElsewhereArePassedOverAndNamed) {
    std::vector<std::string> held;
    {
        // The holder lives only in this block. The record counts after it open CT_01.DBF again,
        // which has to wait until the other process has let the table go.
        starttest::TableHolder other(data("CT_01.DBF"));
        ASSERT_TRUE(other.holding());
        held = startup::REKONSTRUKCIJA_PODATAKA();
    }
    EXPECT_EQ(held, std::vector<std::string>{"CT_01.DBF"});
    // The others are cleaned and indexed, the held one keeps its record.
    EXPECT_EQ(starttest::record_count(data("YT_01.DBF")), 0);
    EXPECT_TRUE(has_data("YT_01_B.NTX"));
    EXPECT_EQ(starttest::record_count(data("CSP_01.DBF")), 0);
    EXPECT_EQ(starttest::record_count(data("CT_01.DBF")), 1);
    // No message, only the wait box.
    EXPECT_TRUE(boxes().empty());
    ASSERT_FALSE(ui_->boxes().empty());
    EXPECT_EQ(ui_->boxes()[0].kind, dialogs::BoxKind::Wait);
    EXPECT_EQ(ui_->boxes()[0].lines, std::vector<std::string>{"REKONSTRUKCIJA BAZE PODSATAKA"});
    EXPECT_FALSE(ui_->wait_open());
}

TEST_F(Rebuild, MaintenanceWindowReportsTheRebuildTrulyAndDeletesNothing) {
    // Held through a pointer so that the script can let the table go between the two presses,
    // while the window stays open.
    auto other = std::make_unique<starttest::TableHolder>(data("CT_01.DBF"));
    ASSERT_TRUE(other->holding());
    ui_->window("Održavanje podataka")
        .press("Rekonstrukcija ® podataka")
        .inspect([&](dialogs::TestWindow&) { other.reset(); })
        .press("Rekonstrukcija ® podataka")
        .close();
    // One yes for each press. The four boxes are question, list of held tables, question,
    // completion, so the second answer belongs to boxes()[2], and boxes()[3] may report success
    // only because the table was free by then.
    ui_->answer_yes().answer_yes();
    startup::ODRZAVANJE_PODATAKA();
    ui_->expect_done();
    ASSERT_EQ(boxes().size(), 4u);
    EXPECT_EQ(boxes()[0], "Rekonstrukcija podataka ®|Rekonstrukcija podataka referata|Narudzbenica Kupca|?|");
    EXPECT_EQ(boxes()[1],
              "Rekonstrukcija podataka ®|Tabele koje drugi korisnik drži otvorenim nisu rekonstruisane:| |CT_01.DBF|");
    EXPECT_EQ(boxes()[3], "PORUKA|PODACI REKONSTRUISANI");
    EXPECT_EQ(starttest::record_count(data("CT_01.DBF")), 0);
}

// The maintenance window's deletions on both Uis (the test Ui, and the Qt Ui
// driven by real key and mouse events).
class MaintenanceDeletion : public Rebuild, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Has to be set before the base set-up, which calls fresh_ui() and so makes the Ui that
        // this flag selects.
        on_qt_ = GetParam();
        Rebuild::SetUp();
    }
};

TEST_P(MaintenanceDeletion, DeletionButtonsDeleteAfterTheirQuestionsAndReportOnlyWhatHappened) {
    {
        xbase::UseOptions o;
        // Both indexes are opened with the table, so that the orders appended below get their keys
        // in them.
        o.indexes = {data("CS_01_B.NTX"), data("CS_01_D.NTX")};
        auto r = xbase::use(data("CS_01.DBF"), "FIXTURE", o);
        ASSERT_TRUE(r);
        const std::pair<const char*, xbase::Date> orders[] = {
            {"C01-0001", xbase::Date{std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{10}}},
            {"C01-0002", xbase::Date{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}}},
        };
        for (const auto& [number, date] : orders) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", xbase::Value(number));
            r.area->put("DAT0_", xbase::Value(date));
            r.area->put("UUID_", xbase::Value(std::string(number) + "-uuid"));
        }
        // The deletion needs the table for itself, so the fixture's own area is closed before the
        // window runs.
        xbase::close_area(*r.area);
    }
    ui_->window("Održavanje podataka")
        .press("Brisanje dokumenata za period")
        .check_window([this](dialogs::Window&) { EXPECT_EQ(starttest::record_count(data("CS_01.DBF")), 1); })
        .press("Brisanje svih dokumenata")
        .expect_enabled("brisanje", true)
        .close();
    // The answers are queued before the window opens and are used in the order of the prompts. The
    // period deletion takes a yes, the code, the period and a second yes; the deletion of
    // everything takes a yes and the code. January 2024 covers only C01-0001 of 10.01., so one
    // order is left for the second deletion.
    ui_->answer_yes().answer_code("Brisanje").answer_period({std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{1}},
                                                            {std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{31}});
    ui_->answer_yes();
    ui_->answer_yes().answer_code("Brisanje");
    database::ODRZAVANJE();
    ui_->expect_done();
    const std::vector<std::string> expected = {
        "Brisanje perioda|Nepovratno brisanje dokumenata|koji pripadaju zadatom periodu|",
        "Brisanje perioda|Brišu se dokumenti iz perioda:|01.01.2024-31.01.2024|",
        "PORUKA|DOKUMENTI ZA PERIOD OBRISANI",
        "Brisanje dokumenata|Brisanje svih dokumenata|Narudzbenica Kupca|",
        "PORUKA|DOKUMENTI OBRISANI",
    };
    EXPECT_EQ(boxes(), expected);
    std::vector<std::string> waits;
    for (const dialogs::Box& b : ui_->boxes_of(dialogs::BoxKind::Wait))
        if (!b.lines.empty()) waits.push_back(b.lines[0]);
    EXPECT_EQ(waits, (std::vector<std::string>{"Brisanje perioda u toku", "Brisanje podataka u toku"}));
    EXPECT_EQ(starttest::record_count(data("CS_01.DBF")), 0);
}

INSTANTIATE_TEST_SUITE_P(BothUis, MaintenanceDeletion, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

TEST_F(Rebuild, ADeletionRefusedByABusyTableReportsNoDeletion) {
    starttest::append_record(data("CS_01.DBF"), {{"BRJ0_", "C01-0001"}});
    {
        starttest::TableHolder other(data("CS_01.DBF"));
        ASSERT_TRUE(other.holding());
        ui_->window("Održavanje podataka").press("Brisanje svih dokumenata").close();
        ui_->answer_yes().answer_code("Brisanje");
        database::ODRZAVANJE();
        ui_->expect_done();
    }
    // Both completion messages of the deletions contain OBRISANI, so the search for that word in
    // each box covers either of them.
    for (const std::string& b : boxes()) EXPECT_EQ(b.find("OBRISANI"), std::string::npos) << b;
    EXPECT_EQ(starttest::record_count(data("CS_01.DBF")), 1);
}

TEST_F(Rebuild, AWrongCodeEndsTheDeletionAndTheButtonStaysUsable) {
    ui_->window("Održavanje podataka").press("Brisanje svih dokumenata").expect_enabled("brisanje", true).close();
    ui_->answer_yes().answer_code("pogrešno");
    database::ODRZAVANJE();
    ui_->expect_done();
    // The code prompt is not counted in boxes(): the two entries are the first question and the
    // refusal of the code.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1], "Šifra za potvrdu|Netačna šifra");
}

// The first call finds no file and the second finds one that is plain text, which no loader could
// take as a library. The second box is compared only by its beginning, since rfind with position 0
// matches nowhere else.
TEST_F(Rebuild, ArchiveLibraryIsLookedForButNeverLoaded) {
    startup::ARHIVIRANJE_PODATAKA();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Nema fajla|VENTORIX21.DLL"});
    write_program_file("VENTORIX21.DLL", "not a library");
    fresh_ui();
    startup::ARHIVIRANJE_PODATAKA();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("Arhiva i prenos podataka|VENTORIX21.DLL|", 0), 0u);
}

}  // namespace
