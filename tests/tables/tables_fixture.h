#pragma once
// A throw-away data folder with the working object "01", a scripted Ui that
// records every box, and the helpers the table-definition tests share.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/test_ui.h"
#include "platform/xbase/field.h"
#include "support/folders_fixture.h"
#include "support/python.h"

namespace tabtest {

class TablesTest : public testsupport::FoldersTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string data(const std::string& name) const { return data_dir_ + "/" + name; }
    bool has(const std::string& name) const;

    // Every box shown so far as "title|line1|line2...".
    std::vector<std::string> boxes() const;

    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
};

using testsupport::PyResult;
using testsupport::run_python;

// Runs body in a forked child and returns its exit status (or -1 when it did
// not exit normally).
int run_child(const std::function<void()>& body);

// Record numbers of the index in its order, and of the table sorted by the
// key field's text (ties by record number): equal when the index is right.
std::vector<std::uint32_t> index_order(const std::string& ntx, const std::string& dbf);
std::vector<std::uint32_t> sorted_order(const std::string& dbf, const std::string& key_field);

}  // namespace tabtest
