// The settings window on the Qt Ui: a click on a tree node builds the page into
// the right panel, an entry written there reaches the settings file, and the
// window returns the page's restart flag. Driven by timers, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "platform/os/ini.h"
#include "session/session.h"
#include "settings/settings_window.h"
#include "support/folders_fixture.h"
#include "support/when_modal.h"

namespace {

// Runs fn on the modal window as soon as it is up; closes every modal window
// when none comes, so the test never hangs.
void when_modal(std::function<void(QWidget*)> fn, int waited_ms = 0) {
    QTimer::singleShot(10, [fn, waited_ms] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) {
            fn(m);
            return;
        }
        if (waited_ms > 5000) {
            ADD_FAILURE() << "the settings window did not come";
            return;
        }
        when_modal(fn, waited_ms + 10);
    });
}

class QtSettingsWindowTest : public testsupport::FoldersTest {};

TEST_F(QtSettingsWindowTest, TreeClickBuildsThePageAndAFieldReachesTheFile) {
    session::session().REFERAT = "NARUDZBENICA KUPCA";
    bool reached = false;
    when_modal([&](QWidget* w) {
        reached = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("KONFIGURACIJA PROGRAMA NARUDZBENICA KUPCA"));
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("oTree"));
        ASSERT_NE(tree, nullptr);
        const auto items = tree->findItems(QStringLiteral("Šifre Robe"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        EXPECT_TRUE(items[0]->parent()->isExpanded());
        emit tree->itemClicked(items[0], 0);

        auto* from = w->findChild<QLineEdit*>(QStringLiteral("od_sifre_robe"));
        ASSERT_NE(from, nullptr);
        EXPECT_EQ(from->text(), QStringLiteral("00000"));
        // Typed and confirmed with Enter, which leaves the field.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        from->setFocus();
        QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(from, QStringLiteral("42"));
        QTest::keyClick(from, Qt::Key_Return);
        auto* frame = w->findChild<QGroupBox*>(QStringLiteral("oPanel"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), QStringLiteral("Šifre Robe"));
        // The page covers its panel, so the panel's caption "operacije" is not
        // printed under the page's.
        auto* panel = qobject_cast<QGroupBox*>(frame->parentWidget());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(frame->geometry(), panel->rect());
        EXPECT_TRUE(frame->autoFillBackground());
        // No button without a caption.
        for (auto* b : w->findChildren<QPushButton*>()) EXPECT_FALSE(b->isVisible() && b->text().isEmpty());

        for (auto* b : w->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("OK")) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no OK button";
        w->close();
    });
    EXPECT_TRUE(settings::CFG_NARUDZBENICA());
    EXPECT_TRUE(reached);
    EXPECT_EQ(os::ini_get(data_dir_ + "/VENTORIX.INI", "RECEPTURA", "od_sifre_robe"), "00042");
    EXPECT_EQ(os::ini_get(data_dir_ + "/VENTORIX.INI", "RECEPTURA", "do_sifre_robe"), "00000");
}

TEST_F(QtSettingsWindowTest, ProtectedQuantityOptionSnapsBack) {
    when_modal([&](QWidget* w) {
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("oTree"));
        ASSERT_NE(tree, nullptr);
        const auto items = tree->findItems(QStringLiteral("Prikaz količina"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        emit tree->itemClicked(items[0], 0);
        QRadioButton* ordered = nullptr;
        QRadioButton* part = nullptr;
        for (auto* r : w->findChildren<QRadioButton*>()) {
            if (r->text() == QStringLiteral("Prikazuj naručenu količinu")) ordered = r;
            if (r->text() == QStringLiteral("Prikazuj deo naručene količine")) part = r;
        }
        ASSERT_NE(ordered, nullptr);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isChecked());
        ordered->click();
        EXPECT_TRUE(part->isChecked());
        EXPECT_FALSE(ordered->isChecked());
        w->close();
    });
    EXPECT_FALSE(settings::CFG_NARUDZBENICA());
    EXPECT_EQ(os::ini_get(data_dir_ + "/VENTORIX.INI", "PARNOK.EXE", "prikazuj_deo_kolicine"), std::nullopt);
}

// A key pressed while the help box was up (here an Esc, which would close the
// settings window) is dropped when the box closes.
TEST_F(QtSettingsWindowTest, KeysPressedUnderTheHelpBoxDoNotReachTheWindow) {
    session::session().REFERAT = "NARUDZBENICA KUPCA";
    // Shared with a timer that may come after the window is gone.
    auto open_after_help = std::make_shared<bool>(false);
    when_modal([open_after_help](QWidget* w) {
        const QPointer<QWidget> window = w;
        testsupport::when_modal("PODEŠAVANJE PROGRAMA ZA RAD", [window, open_after_help](QWidget* box) {
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
            QTest::keyClick(box, Qt::Key_Return);
            QTimer::singleShot(100, [window, open_after_help] {
                *open_after_help = window && window->isVisible();
                if (window) window->close();
            });
        });
        for (auto* b : w->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Help")) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no Help button";
        w->close();
    });
    settings::CFG_NARUDZBENICA();
    EXPECT_TRUE(*open_after_help);
}

}  // namespace
