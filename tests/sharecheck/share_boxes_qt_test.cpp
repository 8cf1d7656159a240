// FOLVIST's answer boxes A and B on the Qt Ui, answered by their buttons.
#include <gtest/gtest.h>

#include "share_fixture.h"
#include "sharecheck/share_check.h"
#include "support/qt_script_ui.h"

namespace {

using namespace sharetest;

class ShareBoxesOnQt : public ShareFolders {
protected:
    testsupport::QtScriptUi ui_{[](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(ShareBoxesOnQt, SharedThenNotShared) {
    config("[full]\n   path = " + shared_ + "\n   read only = no\n");
    EXPECT_EQ(sharecheck::MAIN({sharecheck::COMPUTER_NAME(), shared_, "1", "0"}), "SHARED");
    EXPECT_EQ(sharecheck::MAIN({sharecheck::COMPUTER_NAME(), readonly_, "1", "0"}), "NOT SHARED");
    const auto& b = ui_.boxes();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].title, "DIRECTORY IS SHARED");
    EXPECT_EQ(b[0].lines[3], "DELJEN JE (SHARED) U MREŽI");
    EXPECT_EQ(b[1].title, "DIRECTORY NOT SHARED");
    EXPECT_EQ(b[1].lines[1], readonly_);
    ui_.expect_done();
}

}  // namespace
