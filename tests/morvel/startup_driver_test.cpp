// The start-up driver through the scripted Ui: the database question both ways,
// the marker pro, the one-shot structure update, no working object, the start
// arguments.
#include <gtest/gtest.h>

#include "database/update_flag.h"
#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "startup/offer_tables.h"
#include "startup/startup_driver.h"
#include "startup_fixture.h"
#include "support/other_process.h"
#include "support/pending_journal.h"
#include "tables/database.h"
#include "tables/families.h"
#include "tables/layouts.h"
#include "support/held_table.h"

namespace {

using starttest::StartupTest;

// Every test here starts with the complete standard firm, so the register check passes and object
// 01 is taken without a question unless the test writes other objects.
class Driver : public StartupTest {
protected:
    // The base has to run first: write_objects needs the data folder it sets up.
    void SetUp() override {
        StartupTest::SetUp();
        write_objects(starttest::standard_firm());
    }
    // 0 means the update is due and 1 that it is done. The number is written as a double but read
    // back by flag() as text, so 1 comes back as "1".
    void set_flag(int value) {
        tolmir::INI_WRITE("N", "DBFUPDATE", "_dbfupdate_", double(value), database::update_flag_file());
    }
    std::string flag() const { return tolmir::INI_READ_C("DBFUPDATE", "_dbfupdate_", database::update_flag_file()); }
    // Every production and offer file of object 01 that the start creates.
    std::vector<std::string> database_files() const {
        std::vector<std::string> files;
        // Production names are derived from the table definitions, so a table added to a family is
        // checked here without further work; the offer tables are listed by hand. A memo file is
        // expected only where the layout has a memo field.
        for (tables::Family f : tables::kFamilyOrder) {
            const auto& def = tables::family(f);
            for (const auto& t : def.tables) {
                files.push_back(tables::table_file(t, "01"));
                if (tables::has_memo_field(t.layout())) files.push_back(tables::memo_file(t, "01"));
            }
            for (const auto& i : tables::index_files(def, "01")) files.push_back(i);
        }
        for (const char* f : {"CSP_01.DBF", "CSP_01_B.NTX", "CSP_01_D.NTX", "CTP_01.DBF", "CTP_01_B.NTX",
                              "CTP_01_L.NTX", "COP_01.DBF", "COP_01.DBT", "COP_01.NTX", "CCP_01.DBF", "CCP_01.DBT",
                              "CCP_01.NTX"})
            files.push_back(f);
        return files;
    }
    // Creates the whole database of 01 without boxes (the update done).
    void create_database() {
        // Set by hand because the tables are created before any start has chosen an object, and
        // the two calls below are not given its code.
        session::session().object.MAG = "01";
        tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false);
        startup::_5_DATABAZA_PONUDA();
        // Marks the update as done, so a start that follows converts nothing unless the test sets
        // the flag back to 0. The fresh Ui then drops whatever boxes the creation showed.
        set_flag(1);
        fresh_ui();
    }
    // Replaces the order list by one of an older, shorter layout with one order.
    void old_order_list() {
        // The layout has just three fields, which is how the tests tell the outcome: a size of 3
        // afterwards means the table was not converted.
        xbase::create_table(data("CS_01.DBF"), {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"DOBN_", 'C', 40, 0}});
        starttest::append_record(data("CS_01.DBF"), {{"BRJ0_", "C01-0001"}, {"DOBN_", "KUPAC"}});
        const xbase::SelectionGuard keep;
        xbase::UseOptions o;
        // Exclusive opening works here because append_record has already closed its own area. The
        // date is put separately, since append_record writes each value as text.
        o.mode = xbase::OpenMode::Exclusive;
        const xbase::UseResult r = xbase::use(data("CS_01.DBF"), "OLD", o);
        ASSERT_TRUE(r);
        r.area->go_top();
        r.area->put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}}));
        // The table has to be released, or the start under test would find it still open.
        xbase::close_area(*r.area);
    }
    xbase::Structure structure_of(const std::string& name) {
        xbase::UseOptions o;
        o.read_only = true;
        const xbase::UseResult r = xbase::use(data(name), "LOOK", o);
        // EXPECT and not ASSERT, because ASSERT can only return from a void function. After a
        // failed open the caller gets an empty structure, which matches no expected layout.
        EXPECT_TRUE(r);
        if (!r) return {};
        xbase::Structure s = r.area->structure();
        xbase::close_area(*r.area);
        return s;
    }
    // Leaves out wait boxes only, so prompts still count here, unlike in boxes().
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& b : ui_->boxes())
            if (b.kind != dialogs::BoxKind::Wait) t.push_back(b.title);
        return t;
    }
};

// The seventh line joins code and name of the register row of the working object: 01 and MAGACIN
// GOTOVIH PROIZVODA.
const std::vector<std::string> kQuestion = {"Startovali ste Program - Referat:",
                                            " ",
                                            "NARUDZBENICA KUPCA",
                                            " ",
                                            "koji će raditi sa Objektom firme:",
                                            " ",
                                            "01 MAGACIN GOTOVIH PROIZVODA",
                                            " ",
                                            "Ne postoji formirana Baza podataka",
                                            "za ovaj Program i za ovaj Objekat.",
                                            " ",
                                            "Ako vaša firma ne radi sa ovim objektom",
                                            "ne treba formirati bazu podataka objekta",
                                            "jer bespotrebno uvećavate broj podataka.",
                                            " ",
                                            " ",
                                            " ",
                                            "F O R M I R A J  B A Z U  P O D A T A K A"};

TEST_F(Driver, MissingOrderTablesAskAndYesCreatesEveryTableAndIndex) {
    // With the flag at done, the tables can only come from the creation the user agrees to, not
    // from the update.
    set_flag(1);
    ui_->answer_yes();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    ui_->expect_done();
    // Stops the test before the first box is taken by reference from a list that might be empty.
    ASSERT_GE(ui_->boxes().size(), 2u);
    const dialogs::Box& q = ui_->boxes()[0];
    EXPECT_EQ(q.kind, dialogs::BoxKind::Question);
    EXPECT_EQ(q.title, "FORMIRANJE BAZE PODATAKA PROGRAMA");
    EXPECT_EQ(q.lines, kQuestion);
    EXPECT_EQ(boxes()[1], "STOP|CONTINUE");
    for (const auto& f : database_files()) EXPECT_TRUE(has_data(f)) << f;
    // The refused start and the first start under the marker pro leave this without a value, so
    // true here comes from the agreed creation.
    EXPECT_EQ(session::session().DATABAZA_OK, std::optional<bool>(true));
    EXPECT_EQ(main_window_runs_, 1);
    EXPECT_EQ(flag(), "1");

    // The next start finds the database: no question, nothing created.
    fresh_ui();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    // No answer is scripted for this second start, and an empty list shows that neither the
    // question nor a creation message came up.
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(main_window_runs_, 2);
}

TEST_F(Driver, AnswerNoEndsTheStartBeforeTheUpdateFlagIsRead) {
    ui_->answer_no();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Refused);
    // Exactly two boxes, the question and the STOP, so nothing else was shown after the refusal.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1], "STOP|QUIT");
    EXPECT_FALSE(has_data("CS_01.DBF"));
    EXPECT_FALSE(has_data("YS_01.DBF"));
    EXPECT_FALSE(has_data("SEVRANT1.INI"));
    EXPECT_FALSE(session::session().DATABAZA_OK.has_value());
    EXPECT_EQ(main_window_runs_, 0);
}

TEST_F(Driver, MarkerProSkipsTheTableStepsUnlessTheUserAgreedToCreate) {
    // The marker is an empty file; its presence alone counts. The first start finds the order list
    // and keeps the marker. The second misses the list, asks, and on yes removes the marker and
    // builds everything.
    write_program_file("pro", "");
    session::session().object.MAG = "01";
    // Creates the order list alone, so the start has no reason to ask and the other tables stay
    // visibly absent.
    tables::NARU_SPISAK2(std::nullopt, false);
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(has_data("YS_01.DBF"));
    EXPECT_FALSE(has_data("CSP_01.DBF"));
    EXPECT_FALSE(session::session().DATABAZA_OK.has_value());
    EXPECT_TRUE(has_program("pro"));
    // The skipped start leaves the update due.
    EXPECT_EQ(flag(), "");

    std::remove(data("CS_01.DBF").c_str());
    // Keeps the update out of the second start, so the files checked below are the work of the
    // agreed creation.
    set_flag(1);
    ui_->answer_yes();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    EXPECT_FALSE(has_program("pro"));
    for (const auto& f : database_files()) EXPECT_TRUE(has_data(f)) << f;
}

TEST_F(Driver, DueUpdateConvertsTheTablesFirstAndIsThenDone) {
    create_database();
    // Comes after create_database, which would otherwise leave a list in the current layout with
    // nothing to convert.
    old_order_list();
    set_flag(0);
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    ASSERT_FALSE(ui_->boxes().empty());
    const dialogs::Box& first = ui_->boxes()[0];
    // This box must be the very first, so the user is told before any other step shows a message.
    EXPECT_EQ(first.title, "ZAMENA DATABAZE | test_morvel");
    EXPECT_EQ(first.lines, (std::vector<std::string>{"Startovani program ima staru verziju baze podataka",
                                                     "koja će sada biti zamenjena novom verzijom da bi se",
                                                     "mogao nastaviti dalji rad programa.", " ",
                                                     "Kliknite na OK i sačekajte poruku za kraj operacije"}));
    EXPECT_EQ(structure_of("CS_01.DBF"), tables::NARU_SPISAK1());
    // The one order of the old list has to survive the change of layout; a table merely created
    // anew would hold 0 records.
    EXPECT_EQ(starttest::record_count(data("CS_01.DBF")), 1);
    EXPECT_EQ(flag(), "1");
    EXPECT_EQ(tolmir::INI_READ_C("DBFUPDATE", "_prog_", database::update_flag_file()),
              std::string("test_morvel ") + MORVEL_VERSION);
    // Only the length is checked, as the date itself depends on the day of the run.
    EXPECT_EQ(tolmir::INI_READ_C("DBFUPDATE", "_date_", database::update_flag_file()).size(), 10u);

    // Done: the next start converts nothing and shows no box.
    old_order_list();
    fresh_ui();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    EXPECT_TRUE(boxes().empty());
    // Still three fields: the flag now stands at 1, so the old layout put back above is left as it
    // is.
    EXPECT_EQ(structure_of("CS_01.DBF").size(), 3u);
}

// A journal left over the order list that the start cannot settle (a step
// only another part of the program finishes): the due update converts
// nothing, tells the note and that it is not done, and stays due.
TEST_F(Driver, ADueUpdateStopsBeforeItConvertsWhileAJournalStaysUnsettled) {
    create_database();
    old_order_list();
    set_flag(0);
    // Left last, when the order list it names is already in its old layout and the flag is due.
    testsupport::leave_pending_journal({data("CS_01.DBF")});
    testsupport::check_fenced(data_dir_, {"CS_01"}, *ui_, [&] {
        // The start still reaches its normal end. The callback hands back whether the flag came
        // out as done, which would mean the update had gone past the journal.
        EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
        return flag() == "1";
    });
    EXPECT_EQ(structure_of("CS_01.DBF").size(), 3u);
    // Compares the last box, so the message that the update is not done must be the final word of
    // this start.
    EXPECT_EQ(ui_->boxes().back().lines, std::vector<std::string>{"ZAMENA DATABAZE NIJE ZAVRŠENA"});
}

// The flag stays at 1 from create_database. The start then recreates the removed YT_01.DBF with
// one message, while the order list keeps its three old fields and its record: an outdated layout
// alone is no reason to touch a table.
TEST_F(Driver, UpdateNotDueCreatesOnlyWhatIsMissing) {
    create_database();
    old_order_list();
    std::remove(data("YT_01.DBF").c_str());
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    EXPECT_EQ(boxes(), std::vector<std::string>{"PORUKA|Create: YT_01.DBF"});
    EXPECT_EQ(structure_of("CS_01.DBF").size(), 3u);
    EXPECT_EQ(starttest::record_count(data("CS_01.DBF")), 1);
}

TEST_F(Driver, FailedUpdateEndsTheProgramAndLeavesTheFlagDue) {
    create_database();
    old_order_list();
    set_flag(0);
    {
        starttest::TableHolder other(data("CS_01.DBF"));
        // Without this check a helper that failed to get the table would let the update succeed,
        // and the failure below would point to the wrong place.
        ASSERT_TRUE(other.holding());
        // The start ends the process, so gtest runs it in a child. Session changes made there are
        // lost to this test, but files on disk are shared, which is why only the flag and the
        // table are checked afterwards.
        EXPECT_EXIT(startup::GLAVNI_MENI({}), ::testing::ExitedWithCode(0), "");
    }
    // Checked outside the block, after the holder has ended; before that, the order list could not
    // be opened for the two checks below.
    EXPECT_EQ(flag(), "0");
    EXPECT_EQ(structure_of("CS_01.DBF").size(), 3u);
    EXPECT_EQ(starttest::record_count(data("CS_01.DBF")), 1);
}

// Unlike an order list held exclusively, which ends the program, a table held in this way is
// passed over: the start goes on to the main window, names the table in its last box and keeps the
// flag at 0.
TEST_F(Driver, AnUpdatePassingOverATableAnotherUserHasOpenNamesItAndStaysDue) {
    create_database();
    set_flag(0);
    // Another workstation's order form has the items open: its layout can be
    // compared, but its indexes cannot be built anew.
    testsupport::OtherProcess other([this] { return testsupport::hold_table(data("CT_01.DBF"), "HELD"); });
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    EXPECT_EQ(boxes().back(), "ZAMENA DATABAZE | test_morvel|ZAMENA DATABAZE NIJE ZAVRŠENA| |"
                              "Tabele koje drugi korisnik drži otvorenim:|CT_01.DBF| |"
                              "Ponovite operaciju kada svi korisnici izađu iz programa.");
    EXPECT_EQ(flag(), "0") << "the next start updates again";
    // Releases the table before the second start, which then has to finish the work and set the
    // flag to 1.
    other.end();

    fresh_ui();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    // NIJE is the word that marks the unfinished update in the message above, so no box of this
    // start may contain it.
    for (const std::string& b : boxes()) EXPECT_EQ(b.find("NIJE"), std::string::npos) << b;
    EXPECT_EQ(flag(), "1");
}

// The same call runs twice, and only the held table differs. While CSP_01.DBF is open elsewhere
// the last box names it; once the inner block has ended the helper, the last box reports success.
TEST_F(Driver, TheOfferTablesCheckNamesATableItPassedOverInsteadOfReportingSuccess) {
    create_database();
    {
        testsupport::OtherProcess other([this] { return testsupport::hold_table(data("CSP_01.DBF"), "HELD"); });
        ASSERT_TRUE(other.holding());
        // The check asks before it runs, so each of the two calls needs its own yes.
        ui_->answer_yes();
        startup::DBF_STRUCTURE_PONUDA_UPDATE();
        ui_->expect_done();
        EXPECT_EQ(boxes().back(), "SERVISNA OPERACIJA ZA ADMINISTRATORA|KONTROLA NIJE IZVRŠENA ZA SVE TABELE| |"
                                  "Tabele koje drugi korisnik drži otvorenim:|CSP_01.DBF| |"
                                  "Ponovite operaciju kada svi korisnici izađu iz programa.");
    }
    fresh_ui();
    ui_->answer_yes();
    startup::DBF_STRUCTURE_PONUDA_UPDATE();
    EXPECT_EQ(boxes().back(), "OK|Kontrola izvršena");
}

TEST_F(Driver, NoWorkingObjectAsksNothingAndBuildsNoTable) {
    write_objects({{"01", "GOTOVI A", "P1"}, {"02", "GOTOVI B", "P1"}, {"11", "REPRO", "M1"}, {"21", "POGON", "PJ"}});
    // Two P1 objects force the choice, and 0 declines it. The start still reaches the main window,
    // but without a working object.
    ui_->answer_choice(0);
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    ui_->expect_done();
    for (const auto& b : ui_->boxes()) EXPECT_NE(b.kind, dialogs::BoxKind::Question);
    EXPECT_EQ(session::session().object.MAG, "**");
    EXPECT_FALSE(session::session().object.XRADI);
    // The name that would result if the placeholder "**" were used as an object code.
    EXPECT_FALSE(has_data("CS_**.DBF"));
    EXPECT_FALSE(has_data("YS_01.DBF"));
    EXPECT_FALSE(session::session().DATABAZA_OK.has_value());
    EXPECT_EQ(main_window_runs_, 1);
}

TEST_F(Driver, RefusedFirmObjectsEndTheStartBeforeTheObjectIsChosen) {
    write_objects({{"01", "GOTOVI", "P1"}, {"11", "REPRO", "M1"}});
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Refused);
    EXPECT_EQ(titles(), std::vector<std::string>{"PROIZVODNI POGON PJ"});
    // Not even the placeholder "**" is there, which a declined choice leaves behind; so the start
    // ended before the activation of an object.
    EXPECT_EQ(session::session().object.MAG, "");
    EXPECT_EQ(main_window_runs_, 0);
}

TEST_F(Driver, StartArgumentsAndTheirDefaults) {
    create_database();
    const struct {
        std::vector<std::string> args;
        std::string izmena, tip;
        bool may_change;
    } cases[] = {
        {{}, "T", "  ", true},
        {{"F"}, "F", "  ", false},
        {{"TX", "P2", "x", "y"}, "TX", "P2", true},
        {{"", "P1"}, "", "P1", false},
    };
    auto& s = session::session();
    for (const auto& c : cases) {
        EXPECT_EQ(startup::GLAVNI_MENI(c.args), startup::StartEnd::Closed);
        EXPECT_EQ(s.PAR_IZMENA, c.izmena);
        EXPECT_EQ(s.PAR_TIP, c.tip);
        // Both fields receive the second argument, or its default of two blanks.
        EXPECT_EQ(s.XTIP, c.tip);
        EXPECT_EQ(s.OBJEKTI_IZMENA, c.may_change);
        EXPECT_EQ(s.REFERAT, "NARUDZBENICA KUPCA");
        EXPECT_EQ(s.naziv_dokumenta, "Narudzbenica Kupca");
        EXPECT_EQ(s.slova, "C");
        EXPECT_EQ(s.KORISNIK, std::optional<int>(0));
        EXPECT_EQ(s.Sta_memoU, "*");
        // Eleven placeholders, set anew by each start and so not growing over the four cases.
        EXPECT_EQ(s.aDBspisak, std::vector<std::string>(11, "*"));
    }
    // The Ui is not renewed between the cases, so this covers all four starts.
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
