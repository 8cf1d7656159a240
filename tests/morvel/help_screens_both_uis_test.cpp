// The help screens opened from the order list (its Help button, F1 and the
// headings of its two menus) and from the order form (its Help button and F1)
// on both Uis. On the Qt Ui keys are typed into each viewer, which is closed
// by its own button, and a key is left pending for the window under it: none
// of them reaches the window, which has its focus back on its browse or grid.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

#include "form_fixture.h"
#include "order_list_fixture.h"
#include "orders/list_commands.h"
#include "orders/order_form.h"
#include "orders/order_list.h"
#include "platform/dialogs/keys.h"
#include "support/qt_script_ui.h"

namespace {

constexpr int kF1 = dialogs::function_key(1);

// Types into the viewer, closes it by its button, then leaves End pending for
// the focused widget of the window under it (it would move a browse's row).
void type_ahead_in_viewers(testsupport::QtScriptUi& ui) {
    ui.in_viewers([](QWidget* viewer) {
        auto* text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("text"));
        ASSERT_TRUE(text);
        QTest::keyClick(text, Qt::Key_F1);
        QTest::keyClicks(text, "abc");
        QTest::keyClick(text, Qt::Key_End);
        QWidget* under = viewer->parentWidget();
        QWidget* target = under ? under->focusWidget() : nullptr;
        auto* buttons = viewer->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Close));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
        ASSERT_TRUE(target);
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier));
    });
}

std::string ui_name(const ::testing::TestParamInfo<bool>& p) { return p.param ? "QtUi" : "TestUi"; }

class ListHelpOnBothUis : public oltest::OrderListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        if (GetParam()) {
            scoped_.reset();
            auto qt = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            type_ahead_in_viewers(*qt);
            ui_ = std::move(qt);
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        }
    }
};

TEST_P(ListHelpOnBothUis, HelpF1AndBothMenuHeadingsShowTheirScreensAndGiveTheFocusBack) {
    add_three();
    auto& w = ui_->window(oltest::kTitle3)
                  .expect_value(orders::kBrowseId, "0")
                  .press("Help")
                  .expect_focus(orders::kBrowseId)
                  .expect_value(orders::kBrowseId, "0")
                  .key(kF1)
                  .expect_focus(orders::kBrowseId)
                  .expect_value(orders::kBrowseId, "0");
    for (const char* heading : {"N A R U Č E N I  P R O I Z V O D I", "P O T R E B A N  M A T E R I J A L"}) {
        w.press(heading).expect_value(orders::kBrowseId, "0");
        // A menu leaves the focus where it was; the test Ui moves it to the entry pressed.
        if (GetParam()) w.expect_focus(orders::kBrowseId);
    }
    w.press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    const auto viewers = ui_->boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(viewers.size(), 4u) << "one viewer each, and none opened by a key typed into one";
    for (int i : {0, 1}) {
        EXPECT_EQ(viewers[std::size_t(i)].title, "SPISAK DOKUMENATA");
        EXPECT_EQ(viewers[std::size_t(i)].subtitle, "ARHIVA DOKUMENATA");
    }
    EXPECT_EQ(viewers[2].lines.at(1), "  KAKO SE RADI SA PROIZVODIMA\r");
    EXPECT_EQ(viewers[3].lines.at(1), "  KAKO SE RADI SA MATERIJALOM\r");
    EXPECT_EQ(viewers[2].subtitle, "");
}

INSTANTIATE_TEST_SUITE_P(Uis, ListHelpOnBothUis, ::testing::Values(false, true), ui_name);

class FormHelpOnBothUis : public formtest::FormTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (GetParam()) {
            type_ahead_in_viewers(qt_);
            qt_active_.emplace(qt_);
        }
    }
    void TearDown() override {
        qt_active_.reset();
        FormTest::TearDown();
    }
    dialogs::TestUi& ui() { return GetParam() ? static_cast<dialogs::TestUi&>(qt_) : ui_; }

    testsupport::QtScriptUi qt_{[](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; }};
    std::optional<dialogs::ScopedUi> qt_active_;
};

TEST_P(FormHelpOnBothUis, TheHelpButtonAndF1ShowTheArticleTableHelpAndTheGridHasTheFocusBack) {
    ui().window("LOC | NARUDŽBENICA C01-0001 od 05.03.2024")
        .expect_value("oBrowse", "0")
        .press("oToolBar2.4")
        .expect_focus("oBrowse")
        .expect_value("oBrowse", "0")
        .key(kF1)
        .expect_focus("oBrowse")
        .expect_value("oBrowse", "0")
        .key(dialogs::kEsc);
    xbase::select("oSPISAK");
    orders::_DOKUMENT_OBRAZAC_TABELA();
    ui().expect_done();
    const auto viewers = ui().boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(viewers.size(), 2u);
    for (const dialogs::Box& v : viewers) {
        EXPECT_EQ(v.title, "LISTA ARTIKALA UZ DOKUMENT");
        EXPECT_EQ(v.subtitle, "TABELA DOKUMENTA - LISTA ARTIKALA");
        EXPECT_EQ(v.lines.at(5), "  TABELA DOKUMENTA - LISTA ARTIKALA DOKUMENTA\r");
    }
}

INSTANTIATE_TEST_SUITE_P(Uis, FormHelpOnBothUis, ::testing::Values(false, true), ui_name);

}  // namespace
