#include "service_fixture.h"

#include <filesystem>

#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/held_table.h"
#include "support/qt_script_ui.h"
#include "tables/database.h"

namespace svctest {

namespace fs = std::filesystem;

void ServiceTest::SetUp() {
    TablesTest::SetUp();
    scoped_.reset();
    ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << "[TestUi] " << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    session::session().object.OBJEKATIME = "01 Magacin gotovih proizvoda";
}

void ServiceTest::use_qt_ui() {
    scoped_.reset();
    ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
}

void ServiceTest::write_register(const std::vector<RegisterRow>& rows) {
    xbase::create_table(data("SP_OB.DBF"), {{"SIFRA_", 'C', 4, 0},
                                            {"NAZIV1_", 'C', 30, 0},
                                            {"NAZIV_", 'C', 30, 0},
                                            {"OZNAK_", 'C', 2, 0}});
    xbase::UseResult r = xbase::use(data("SP_OB.DBF"), "REG", {});
    ASSERT_TRUE(r) << r.reason;
    for (const auto& row : rows) {
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("SIFRA_", xbase::Value(row.code));
        r.area->put("NAZIV1_", xbase::Value(row.name));
        r.area->put("OZNAK_", xbase::Value(row.kind));
    }
    r.area.close();
}

void ServiceTest::append_numbers(const std::string& file, const std::vector<std::string>& numbers) {
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult r = xbase::use(data(file), "FILL", o);
    ASSERT_TRUE(r) << file << ": " << r.reason;
    for (const auto& n : numbers) {
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("BRJ0_", xbase::Value(n));
        if (r.area->field_index("ROBS_") >= 0) r.area->put("ROBS_", xbase::Value("00042"));
        if (r.area->field_index("DAT0_") >= 0)
            r.area->put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2025}, std::chrono::month{3}, std::chrono::day{4}}));
    }
    r.area.close();
}

std::vector<std::string> ServiceTest::numbers(const std::string& file) {
    std::vector<std::string> out;
    xbase::UseResult r;
    auto a = xbase::WorkArea::open_detached(data(file), {}, r);
    if (!a) return out;
    for (a->go_top(); !a->eof(); a->skip())
        if (!a->deleted()) out.push_back(a->str("BRJ0_").substr(0, a->str("BRJ0_").find(' ')));
    return out;
}

std::map<std::string, std::string> ServiceTest::snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(data_dir_)) out[e.path().filename().string()] = testsupport::slurp(e.path());
    return out;
}

void ServiceTest::full_database_with_shared_records() {
    tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
    append_numbers("CS_01.DBF", {"C01-0001"});
    append_numbers("CT_01.DBF", {"C01-0001", "C01-0001"});
    append_numbers("0T_REZ.DBF", {"C01-0001", "C02-0007", "T01-0003"});
    append_numbers("0T_POR.DBF", {"T02-0001", "T01-0002"});
}

void ServiceTest::hold(const std::string& file) { ASSERT_TRUE(testsupport::hold_table(data(file), "HELD")); }

std::vector<std::string> ServiceTest::boxes_of(dialogs::BoxKind kind) const {
    std::vector<std::string> out;
    for (const auto& b : ui_->boxes_of(kind)) {
        std::string s = b.title;
        for (const auto& l : b.lines) s += "|" + l;
        out.push_back(s);
    }
    return out;
}

}  // namespace svctest
