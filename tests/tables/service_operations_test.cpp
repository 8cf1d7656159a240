// The console's whole-database operations behind their boxes: the questions in
// their order, nothing changed on No or while a table is held elsewhere, the
// other warehouses' records of the shared lists kept by every emptying and
// deleting road, and the completion box only for a whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "maker/tolmir.h"
#include "platform/os/ini.h"
#include "platform/xbase/workarea.h"
#include "service_fixture.h"
#include "session/session.h"
#include "tables/database.h"
#include "tables/family_routines.h"
#include "tables/family_windows.h"
#include "tables/listings.h"
#include "tables/service_boxes.h"
#include "tables/shared_lists.h"

namespace {

using svctest::ServiceTest;
using tables::boxes::Explanation;

class Operations : public ServiceTest {};

TEST_F(Operations, NoToAnExplanationCancelsAndChangesNothing) {
    full_database_with_shared_records();
    const auto before = snapshot();
    const struct {
        const char* title;
        bool (*run)();
        bool code;  // asks the permission and the code first
    } cases[] = {
        {"A. FULL DATABASE CREATE", [] { return tables::DATABAZE_PROIZVODNJA_CREATE_HELP(); }, false},
        {"B. FULL DATABASE UPDATE", [] { return tables::DATABAZE_PROIZVODNJA_UPDATE_HELP(); }, false},
        {"C. FULL DATABASE DELETE", [] { return tables::DATABAZE_PROIZVODNJA_DELETE_HELP(); }, true},
        {"D. FULL DATABASE INDEXING", [] { return tables::DATABAZE_PROIZVODNJA_NTX_HELP(); }, false},
        {"FULL DATABASE EMPTYING", [] { return tables::DATABAZE_PROIZVODNJA_EMPTYNG_HELP(); }, true},
        {"FULL DATABASE EMPTYING",
         [] { return tables::DATABAZE_PROIZVODNJA_UPDATE_HELP(std::nullopt, false, true); }, true},
    };
    for (const auto& c : cases) {
        const std::size_t seen = ui_->boxes().size();
        if (c.code) ui_->answer_code(tolmir::kConfirmationWord);
        ui_->answer_no();
        EXPECT_FALSE(c.run()) << c.title;
        ui_->expect_done();
        ASSERT_EQ(ui_->boxes().size(), seen + (c.code ? 3u : 2u)) << c.title;
        const auto& question = ui_->boxes()[ui_->boxes().size() - 2];
        EXPECT_EQ(question.kind, dialogs::BoxKind::Question);
        EXPECT_EQ(question.title, c.title);
        EXPECT_EQ(boxes().back(), "OK|OPERATION CANCELED");
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Operations, ExplanationBoxesHoldTheirCountedLinesEachEndedByCrLf) {
    const auto a = tables::boxes::explanation_lines(Explanation::Create);
    ASSERT_EQ(a.size(), 13u);
    EXPECT_EQ(a[0], "FUNCTION DATABAZE_PROIZVODNJA_CREATE() ");
    EXPECT_EQ(a[2], "I N I C I J A L I Z A C I J A  D A T A B A Z E  ");
    EXPECT_EQ(tables::boxes::explanation_lines(Explanation::Update).size(), 18u);
    EXPECT_EQ(tables::boxes::explanation_lines(Explanation::Delete).size(), 10u);
    EXPECT_EQ(tables::boxes::explanation_lines(Explanation::Index).size(), 12u);
    const std::string text = tables::boxes::crlf_text(tables::boxes::explanation_lines(Explanation::Index));
    EXPECT_EQ(text.substr(0, 38), "FUNCTION DATABAZE_PROIZVODNJA_NTX() \r\n");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find("\r\n \r\n"), std::string::npos);  // a line of one blank stays a line
}

TEST_F(Operations, RefusedPermissionOrCodeAsksNoFurtherAndChangesNothing) {
    full_database_with_shared_records();
    const auto before = snapshot();
    ui_->cancel_code();
    EXPECT_FALSE(tables::DATABAZE_PROIZVODNJA_DELETE_HELP());
    ui_->expect_done();
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Question).empty());
    EXPECT_EQ(boxes().back(), "OK|OPERATION CANCELED");

    os::ini_set(tolmir::default_settings_file(), "TOLMIRX", "brisanje", ".F.");
    EXPECT_FALSE(tables::DATABAZE_PROIZVODNJA_EMPTYNG_HELP());
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Code).size() == 1);  // only the first case's prompt
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Operations, EmptyingKeepsOtherWarehousesRecordsOfTheSharedLists) {
    const struct {
        const char* name;
        bool (*run)();
    } roads[] = {
        {"Alt+Q", [] { return tables::DATABAZE_PROIZVODNJA_EMPTYNG_HELP(); }},
        {"Alt+C", [] { return tables::DATABAZE_PROIZVODNJA_UPDATE_HELP(std::nullopt, false, true); }},
    };
    for (const auto& road : roads) {
        for (const auto& [name, bytes] : snapshot()) std::filesystem::remove(data(name));
        full_database_with_shared_records();
        ui_->answer_code(tolmir::kConfirmationWord).answer_yes();
        EXPECT_TRUE(road.run()) << road.name;
        ui_->expect_done();
        EXPECT_TRUE(numbers("CS_01.DBF").empty()) << road.name;
        EXPECT_TRUE(numbers("CT_01.DBF").empty()) << road.name;
        EXPECT_EQ(numbers("0T_REZ.DBF"), (std::vector<std::string>{"C02-0007"})) << road.name;
        EXPECT_EQ(numbers("0T_POR.DBF"), (std::vector<std::string>{"T02-0001"})) << road.name;
        EXPECT_TRUE(has("CS_01_B.NTX")) << road.name;
    }
}

TEST_F(Operations, TheSharedListsAreRecreatedOnlyWhenNoOtherWarehouseUsesThem) {
    tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
    append_numbers("0T_REZ.DBF", {"C01-0001", "T01-0003"});
    tables::DATABAZE_PROIZVODNJA_EMPTYNG();
    EXPECT_TRUE(numbers("0T_REZ.DBF").empty());
    EXPECT_TRUE(has("0T_REZ.DBF"));

    append_numbers("0T_REZ.DBF", {"C01-0001", "C02-0002"});
    tables::LISTE_DBF_DELETE();
    EXPECT_EQ(numbers("0T_REZ.DBF"), (std::vector<std::string>{"C02-0002"}));
    EXPECT_FALSE(has("1S_01.DBF"));
    session::session().object.MAG = "02";
    tables::LISTE_DBF_DELETE();
    EXPECT_FALSE(has("0T_REZ.DBF"));
    EXPECT_FALSE(has("0T_POR.DBF"));
}

TEST_F(Operations, WholeDeleteErasesTheWarehousesFilesButOtherWarehousesListRecords) {
    full_database_with_shared_records();
    write_data_file("TO_01.DBT", "x");
    write_data_file("CSP_01.DBF", "offer");  // not a file of the production database
    ui_->answer_code(tolmir::kConfirmationWord).answer_yes();
    EXPECT_TRUE(tables::DATABAZE_PROIZVODNJA_DELETE_HELP());
    ui_->expect_done();
    const auto left = snapshot();
    std::set<std::string> names;
    for (const auto& [k, v] : left) names.insert(k);
    EXPECT_EQ(names, (std::set<std::string>{"0T_POR.DBF", "0T_REZ.DBF", "CSP_01.DBF"}));
    EXPECT_EQ(numbers("0T_REZ.DBF"), (std::vector<std::string>{"C02-0007"}));
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Error).empty());
}

TEST_F(Operations, DeletingEveryFileKeepsOtherWarehousesListRecords) {
    full_database_with_shared_records();
    ui_->answer_code(tolmir::kConfirmationWord).answer_yes();
    tables::DATABASE_PROIZVODNJA_DELETEFILE();
    ui_->expect_done();
    EXPECT_EQ(boxes().back(), "OK|FAJLOVI BAZE PODATAKA ZA OBJEKAT 01 OBRISANI SA HDD");
    EXPECT_EQ(numbers("0T_POR.DBF"), (std::vector<std::string>{"T02-0001"}));
    EXPECT_FALSE(has("CS_01.DBF"));
    EXPECT_FALSE(has("CO_01.DBT"));
}

TEST_F(Operations, ABusyTableLeavesEveryFileAsItWas) {
    const struct {
        const char* name;
        std::function<void(dialogs::TestUi&)> answers;
        std::function<void()> run;
    } roads[] = {
        {"update", [](dialogs::TestUi& u) { u.answer_yes(); }, [] { tables::DATABAZE_PROIZVODNJA_UPDATE_HELP(); }},
        {"index", [](dialogs::TestUi& u) { u.answer_yes(); }, [] { tables::DATABAZE_PROIZVODNJA_NTX_HELP(); }},
        {"delete", [](dialogs::TestUi& u) { u.answer_code(tolmir::kConfirmationWord).answer_yes(); },
         [] { tables::DATABAZE_PROIZVODNJA_DELETE_HELP(); }},
        {"empty", [](dialogs::TestUi& u) { u.answer_code(tolmir::kConfirmationWord).answer_yes(); },
         [] { tables::DATABAZE_PROIZVODNJA_EMPTYNG_HELP(); }},
        {"files", [](dialogs::TestUi& u) { u.answer_code(tolmir::kConfirmationWord).answer_yes(); },
         [] { tables::DATABASE_PROIZVODNJA_DELETEFILE(); }},
        {"family delete", [](dialogs::TestUi& u) { u.answer_code(tolmir::kConfirmationWord).answer_yes(); },
         [] { tables::_NARU_DBF_DELETE(); }},
        {"family update", [](dialogs::TestUi& u) { u.answer_yes(); }, [] { tables::_LISTE_DBF_UPDATE(); }},
        {"family index", [](dialogs::TestUi& u) { u.answer_yes(); }, [] { tables::_NARU_INDEKSI(); }},
    };
    full_database_with_shared_records();
    for (const char* held : {"CT_01.DBF", "0T_REZ.DBF"}) {
        for (const auto& road : roads) {
            const bool in_scope = std::string(road.name).rfind("family", 0) != 0 ||
                                  (std::string(held) == "CT_01.DBF") == (std::string(road.name) != "family update");
            if (!in_scope) continue;
            hold(held);
            const auto before = snapshot();
            road.answers(*ui_);
            road.run();
            ui_->expect_done();
            EXPECT_EQ(snapshot(), before) << road.name << " with " << held;
            const auto net = ui_->boxes().back();
            EXPECT_NE(std::find(net.lines.begin(), net.lines.end(), held), net.lines.end())
                << road.name << ": " << boxes().back();
            xbase::close_all();
        }
    }
}

TEST_F(Operations, ATableTakenDuringTheRunIsNamedAndTheRunIsNotReportedComplete) {
    full_database_with_shared_records();
    hold("XT_01.DBF");
    {
        const tables::PassedOver passed;
        tables::DATABAZE_PROIZVODNJA_NTX();
        EXPECT_EQ(passed.tables(), (std::vector<std::string>{"XT_01.DBF"}));
    }
    {
        const tables::PassedOver passed;
        EXPECT_FALSE(tables::family_delete(tables::Family::NALOG));
        EXPECT_EQ(passed.tables(), (std::vector<std::string>{"XT_01.DBF"}));
        EXPECT_TRUE(has("XT_01.DBF"));
        EXPECT_TRUE(has("XT_01_B.NTX"));
        EXPECT_FALSE(has("XS_01.DBF"));
    }
}

TEST_F(Operations, AnUpdateStoppedByABusyTableReturnsInsteadOfEndingTheProgram) {
    full_database_with_shared_records();
    // A layout change forces the conversion, which needs the table exclusively.
    const auto before_boxes = ui_->boxes().size();
    hold("TS_01.DBF");
    const tables::BusyTableReturns busy;
    EXPECT_EQ(tables::family_update(tables::Family::TREBOVANJE, std::nullopt, false, true),
              tables::FamilyResult::Stopped);
    ASSERT_EQ(ui_->boxes().size(), before_boxes + 1);
    const auto& lines = ui_->boxes().back().lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TS_01.DBF"), lines.end());
}

TEST_F(Operations, TheCompletionBoxBelongsToTheServiceProgramOnly) {
    for (const auto& [name, service] : std::vector<std::pair<std::string, bool>>{
             {"SEVRANT.EXE", true}, {"sevrant", true}, {"/opt/firm/Sevrant.exe", true},
             {"MORVEL.EXE", false}, {"sevrantx", false}, {"test_tables", false}})
        EXPECT_EQ(tables::is_service_program(name), service) << name;
    EXPECT_FALSE(tables::running_service_program());
    tables::COMPLETED(1.5);
    EXPECT_TRUE(ui_->boxes().empty());
    tables::boxes::operation_completed(1.5);
    tables::boxes::operation_completed(std::nullopt);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"OK 1.50|OPERATION COMPLETED", "OK |OPERATION COMPLETED"}));
}

TEST_F(Operations, AHostWarehouseCodeThatIsNotTwoDigitsNamesNoFile) {
    for (const char* mag : {"**", "1", "ab", "", "../x", "123"}) {
        session::session().object.MAG = mag;
        const std::size_t seen = ui_->boxes().size();
        EXPECT_FALSE(tables::DATABAZE_PROIZVODNJA_CREATE_HELP()) << mag;
        tables::DATABASE_PROIZVODNJA_DELETEFILE();
        EXPECT_FALSE(tables::DATABASE_PROIZVODNJA_IFFILE(true, true)) << mag;
        EXPECT_FALSE(tables::run_family_operation(tables::Family::NARU, tables::boxes::FamilyOperation::Create));
        ASSERT_EQ(ui_->boxes().size(), seen + 4) << mag;
        for (std::size_t i = seen; i < seen + 4; ++i) EXPECT_EQ(ui_->boxes()[i].title, "STOP") << mag;
    }
    ui_->expect_done();
    EXPECT_TRUE(snapshot().empty());
}

TEST_F(Operations, TheCleanUpKeepsAListRecordWithoutADateThatStillHasItems) {
    tables::NARU_DBF_CREATE({}, false, false);
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    {
        xbase::UseResult r = xbase::use(data("CS_01.DBF"), "L", o);
        ASSERT_TRUE(r);
        for (const char* n : {"C01-0001", "C01-0002", "C01-0003"}) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", xbase::Value(n));  // no date
        }
        r.area.close();
    }
    {
        xbase::UseResult r = xbase::use(data("CT_01.DBF"), "I", o);
        ASSERT_TRUE(r);
        const std::pair<const char*, const char*> items[] = {{"C01-0001", "00042"}, {"C01-0002", "     "}};
        for (const auto& [n, article] : items) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", xbase::Value(n));
            r.area->put("ROBS_", xbase::Value(article));
        }
        r.area.close();
    }
    EXPECT_TRUE(tables::NARU_INDEKSI());
    EXPECT_EQ(numbers("CS_01.DBF"), (std::vector<std::string>{"C01-0001"}));
    EXPECT_EQ(numbers("CT_01.DBF"), (std::vector<std::string>{"C01-0001"}));
}

}  // namespace
