// FOLVIST's answer boxes on the Qt Ui, answered by their buttons.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "share_fixture.h"
#include "sharecheck/share_check.h"
#include "support/qt_script_ui.h"
#include "support/when_modal.h"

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

using ShareBoxIcons = ShareFolders;

// Box E, the enumeration's error, shows no icon; box A after it the stop icon.
TEST_F(ShareBoxIcons, TheEnumerationErrorBoxShowsNoIcon) {
    config("[full]\n   path = " + shared_ + "\n   read only = no\n");
    dialogs::QtUi qt;
    dialogs::ScopedUi active(qt);
    std::vector<std::pair<std::string, QMessageBox::Icon>> seen;
    const auto answer = [&seen](QWidget* m) {
        auto* mb = qobject_cast<QMessageBox*>(m);
        ASSERT_NE(mb, nullptr);
        seen.emplace_back(mb->windowTitle().toStdString(), mb->icon());
        QTest::keyClick(mb, Qt::Key_Return);
    };
    testsupport::when_modal("STOP:", [&](QWidget* m) {
        testsupport::when_modal("DIRECTORY NOT SHARED", answer);
        answer(m);
    });
    EXPECT_EQ(sharecheck::MAIN({"OTHER-PC", shared_, "1", "0"}), "NOT SHARED");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("STOP:"), QMessageBox::NoIcon));
    EXPECT_EQ(seen[1].first, "DIRECTORY NOT SHARED");
    EXPECT_EQ(seen[1].second, QMessageBox::Critical) << "the stop icon, not the warning's";
}

}  // namespace
