#pragma once
// Start-up tests: throw-away folders with the marker ADSNO, a scripted Ui that
// records every box, a small objects register, and a helper process that holds
// a table the way another workstation would.
#include <sys/types.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/test_ui.h"
#include "support/folders_fixture.h"
#include "support/other_process.h"

namespace starttest {

using ObjectRow = std::array<std::string, 3>;  // code, name, kind

// The firm of most tests: finished goods 01, material warehouses 11 (M1) and
// 12 (M2), production plant 21.
std::vector<ObjectRow> standard_firm();

class StartupTest : public testsupport::FoldersTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes SP_OB.DBF in the data folder with the rows.
    void write_objects(const std::vector<ObjectRow>& rows);
    // Path in the data folder.
    std::string data(const std::string& name) const { return data_dir_ + "/" + name; }
    bool has_data(const std::string& name) const;
    bool has_program(const std::string& name) const;

    // A new scripted Ui in place of the current one (boxes forgotten).
    void fresh_ui();

    // The boxes shown so far (wait boxes and prompts left out) as "title|line1|line2...".
    std::vector<std::string> boxes() const;

    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
    bool on_qt_ = false;  // fresh_ui plays the scripts on the Qt Ui
    int main_window_runs_ = 0;  // times the start-up reached the main window
};

// Another process holding a table exclusively until the object ends.
class TableHolder {
public:
    explicit TableHolder(const std::string& path);
    bool holding() const { return other_.holding(); }

private:
    testsupport::OtherProcess other_;  // the holding child
};

// Appends one record to a table with the fields given by name (texts).
void append_record(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields);
// Records in the table (deleted ones included).
int record_count(const std::string& path);

}  // namespace starttest
