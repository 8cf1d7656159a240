/*
 * Gives the start-up tests their surroundings: folders with the marker, a Ui that plays scripted
 * answers and records boxes, and small tables written straight to disk. A test writes its objects,
 * runs a start and then reads back boxes(), the files and the main window count. The Ui and the
 * hooks are shared with the program under test, so SetUp installs them and TearDown takes them out
 * again. Tables are closed after each access, so the start or a holding process can open them
 * next.
 */
#include "startup_fixture.h"
#include "support/qt_script_ui.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/files.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "startup/start_hooks.h"
#include "startup/startup_driver.h"
#include "support/held_table.h"

namespace starttest {

// Has M1, PJ and P1, so the register check passes, and only one P1, so the working object needs no
// choice.
std::vector<ObjectRow> standard_firm() {
    return {{"01", "MAGACIN GOTOVIH PROIZVODA", "P1"},
            {"11", "MAGACIN REPROMATERIJALA", "M1"},
            {"12", "MAGACIN AMBALAŽE", "M2"},
            {"21", "PROIZVODNI POGON", "PJ"}};
}

void StartupTest::SetUp() {
    FoldersTest::SetUp();
    write_program_file("ADSNO", "");
    fresh_ui();
    // Counts instead of opening a window. The hook captures this fixture, so TearDown must clear
    // it before the object goes.
    startup::testing::set_main_window([this] { ++main_window_runs_; });
}

void StartupTest::TearDown() {
    // Tables are closed before the base class deals with the folders they lie in. Below, scoped_
    // goes before ui_, because it refers to that object.
    xbase::close_all();
    startup::testing::set_main_window({});
    startup::testing::set_driver_loader({});
    scoped_.reset();
    ui_.reset();
    FoldersTest::TearDown();
}

void StartupTest::fresh_ui() {
    // The old scope must end before ui_ is replaced, since the assignment destroys the Ui it
    // refers to. The new scope comes last for the same reason. Complaints of either Ui become test
    // failures.
    scoped_.reset();
    if (on_qt_) {
        ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
    } else {
        ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
    }
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
}

void StartupTest::write_objects(const std::vector<ObjectRow>& rows) {
    const std::string path = data("SP_OB.DBF");
    xbase::create_table(path, {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 25, 0}, {"OZNAK_", 'C', 2, 0},
                               {"NAZIV_", 'C', 25, 0}, {"PRG_CEN_", 'C', 2, 0}});
    // NAZIV_ and PRG_CEN_ are given no value and keep what the blank record holds.
    for (const auto& r : rows) append_record(path, {{"SIFRA_", r[0]}, {"NAZIV1_", r[1]}, {"OZNAK_", r[2]}});
}

bool StartupTest::has_data(const std::string& name) const { return os::file_exists(data_dir_ + "/" + name); }
bool StartupTest::has_program(const std::string& name) const { return os::file_exists(program_dir_ + "/" + name); }

std::vector<std::string> StartupTest::boxes() const {
    std::vector<std::string> out;
    for (const auto& b : ui_->boxes()) {
        if (b.kind == dialogs::BoxKind::Wait || b.kind == dialogs::BoxKind::Prompt ||
            b.kind == dialogs::BoxKind::Code || b.kind == dialogs::BoxKind::Period)
            continue;
        // A box titled STOP with the one line PROGRAMER ERROR becomes "STOP|PROGRAMER ERROR"; an
        // empty line still adds its "|".
        std::string s = b.title;
        for (const auto& l : b.lines) s += "|" + l;
        out.push_back(s);
    }
    return out;
}

TableHolder::TableHolder(const std::string& path)
    : other_([path] {
          xbase::UseOptions o;
          // Exclusive, whereas the tests that call hold_table without options get its default
          // mode.
          o.mode = xbase::OpenMode::Exclusive;
          return testsupport::hold_table(path, "HELD", o);
      }) {}

void append_record(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields) {
    const xbase::SelectionGuard keep;
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    const xbase::UseResult r = xbase::use(path, "APPENDTO", o);
    // A failed ASSERT returns from this function only: the test is marked as failed, but the
    // caller carries on.
    ASSERT_TRUE(r) << path << ": " << r.reason;
    ASSERT_TRUE(r.area->append_blank());
    for (const auto& [name, value] : fields) r.area->put(name, xbase::Value(value));
    xbase::close_area(*r.area);
}

int record_count(const std::string& path) {
    const xbase::SelectionGuard keep;
    xbase::UseOptions o;
    o.read_only = true;
    const xbase::UseResult r = xbase::use(path, "COUNTIN", o);
    // -1 keeps a table that cannot be opened apart from an empty one, which gives 0.
    if (!r) return -1;
    const int n = int(r.area->reccount());
    xbase::close_area(*r.area);
    return n;
}

}  // namespace starttest
