// A record an action appends keeps its lock; once the window waits for the
// user again, the record also holds its idle byte, so that another
// workstation's reads need not wait for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/dialogs/qt_ui.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/lock_wait.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "support/when_modal.h"

namespace {

using namespace dialogs;

class QtIdleMarks : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        path_ = data_dir_ + "/NEW.DBF";
        xbase::Table::create(path_, {{"K_", 'C', 6, 0}});
        // Only the window's wait gives the byte, not the time passing.
        xbase::testing::set_fresh_idle(std::chrono::hours(1));
    }
    void TearDown() override {
        xbase::testing::set_fresh_idle(xbase::Table::kFreshIdle);
        xbase::close_all();
        FoldersTest::TearDown();
    }
    std::string path_;
};

TEST_F(QtIdleMarks, ARecordAnActionAppendedGetsItsIdleByteWhenTheWindowWaitsAgain) {
    auto r = xbase::use(path_, "NEW", {});
    ASSERT_TRUE(r) << r.reason;
    xbase::WorkArea& a = r.area.keep();
    const int probe = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    const auto idle_held = [&] { return !xbase::range_is_free(probe, xbase::kIdleBase + 1, 1, xbase::LockKind::Exclusive); };
    bool held_in_action = true;
    QtUi qt;
    Dialog d;
    d.title = "Nova";
    d.add(push_button(grid(1, 1, 20, 2), "~Dodaj", [&](Window&) {
        ASSERT_TRUE(a.append_blank());
        held_in_action = idle_held();
    })).with_id("add");
    d.add(push_button(grid(4, 1, 20, 2), "Kraj", [](Window& w) { w.close(); })).with_id("end");
    bool held_after = false;
    testsupport::when_modal("Nova", [&](QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(a.reccount(), 1u) << "the action ran";
        // Looked at once the window's loop has waited for the user again.
        QTimer::singleShot(50, w, [&, w] {
            held_after = idle_held();
            w->close();
        });
    });
    qt.read(d);
    EXPECT_FALSE(held_in_action) << "the action itself makes no lock call for it";
    EXPECT_TRUE(held_after);
    EXPECT_TRUE(a.is_locked(1));
    a.unlock();
    EXPECT_FALSE(idle_held());
    ::close(probe);
}

}  // namespace
