// The article code list on both Uis: it opens on the hand-off article, a code
// search by its key moves the list, Enter takes the article over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "code_list_fixture.h"
#include "docs/code_list/article_code_list.h"
#include "docs/articles/article_handoff.h"
#include "docs/base/settings_keys.h"
#include "platform/dialogs/keys.h"
#include "platform/text/codepage.h"
#include "support/qt_script_ui.h"

namespace {

// Plays the same scripted sessions of the article code list on two Uis, picked by the bool
// parameter: true builds the Qt script Ui, false the plain TestUi. Both are held through a TestUi
// pointer, so one script serves both. A test queues windows, keys and text answers first, then
// calls the list function, which uses them up, and expect_done checks the script at the end.
class CodeListBothUis : public codelisttest::CodeListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CodeListTest::SetUp();
        if (GetParam())
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[Qt] " << m; });
        else
            ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    }
    // The reverse of SetUp: scoped_ was given a reference to *ui_, so it goes while that Ui still
    // exists, and the base class cleans up last.
    void TearDown() override {
        scoped_.reset();
        ui_.reset();
        CodeListTest::TearDown();
    }
    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
};

TEST_P(CodeListBothUis, CodeSearchThenEnterTakesTheArticleOver) {
    ASSERT_TRUE(docs::write_setting(docs::keys::sifarnik_artikala_externi, 1.0));
    ASSERT_TRUE(docs::ARTIKAL_CFG_UPISI("LEP"));
    // No row has the index -1, so a check_window step that did not run shows up in the comparisons
    // below.
    int start = -1, found = -1;
    ui_->window("05 |  MAGACIN MATERIJALA M1 | Artikli=4")
        .check_window([&](dialogs::Window& w) { start = w.dialog().find("oBrowse")->source->current_row(); })
        .key(dialogs::function_key(3))
        .check_window([&](dialogs::Window& w) { found = w.dialog().find("oBrowse")->source->current_row(); })
        .expect_focus("oBrowse")
        .key(13);
    // The F3 key asks for a text, which is answered from this queue and not by a window step. The
    // 3 is filled up to the five-character code 00003.
    ui_->answer_text("3");
    EXPECT_EQ(docs::SIFARNIK_ARTIKALA_EXTERNO("05", "MAGACIN MATERIJALA", "M1"), std::optional<bool>(true));
    ui_->expect_done();
    EXPECT_EQ(start, 2);  // LEPAK
    // By name DASKA HRAST is row 0; in code order 00001, 00003, 00007, 00015 it is row 1. The
    // value 1 therefore shows both the move and the change of order.
    EXPECT_EQ(found, 1);  // DASKA HRAST, 00003, second in code order, which now runs the list
    EXPECT_EQ(text::from_cp1250(testsupport::slurp(docs::artikal_cfg_path())), "00003 8600003                  ");
}

TEST_P(CodeListBothUis, WordSearchListsTheMatchesAndTheTakenOneBecomesCurrent) {
    ASSERT_TRUE(docs::ARTIKAL_CFG_UPISI("LEP"));
    int rows = -1, current = -1;
    ui_->window("05 |  MAGACIN MATERIJALA M1 | Artikli=4")
        .key(dialogs::function_key(4))
        .check_window([&](dialogs::Window& w) { current = w.dialog().find("oBrowse")->source->current_row(); })
        .key(dialogs::kEsc);
    ui_->answer_text("ask");
    // This window opens while the list is still handling F4, so the list's next step, reading its
    // current row, runs after this one has closed.
    ui_->window("IZDVOJENI ARTIKLI (05)")
        .check_window([&](dialogs::Window& w) { rows = w.dialog().find("oList")->source->row_count(); })
        .press("Preuzmi;ENTER");
    EXPECT_EQ(docs::SIFARNIK_ARTIKALA_EXTERNO("05", "MAGACIN MATERIJALA", "M1"), std::optional<bool>(false));
    ui_->expect_done();
    EXPECT_EQ(rows, 1);     // "Daska bukva" only: the search is case-sensitive
    EXPECT_EQ(current, 1);  // Daska bukva, second by name
    // Taking an article in the selection only moves the list; the list itself is then left with
    // Esc, so the hand-off file keeps its text.
    EXPECT_EQ(text::from_cp1250(testsupport::slurp(docs::artikal_cfg_path())).substr(0, 3), "LEP");
}

TEST_P(CodeListBothUis, TheSelectionOpensInTheCodeListsTopRightCornerOnTheScreen) {
    // The dynamic_cast to QWidget& below throws std::bad_cast for a window that is no Qt widget,
    // hence the skip before any script is queued.
    if (!GetParam()) GTEST_SKIP() << "windows have a place on the Qt Ui only";
    ASSERT_TRUE(docs::ARTIKAL_CFG_UPISI("LEP"));
    QRect list, selection;
    // The returned step keeps a reference to the rectangle, so list and selection must outlive the
    // script's run.
    const auto frame_into = [](QRect& into) {
        return [&into](dialogs::Window& w) { into = dynamic_cast<QWidget&>(w).frameGeometry(); };
    };
    ui_->window("05 |  MAGACIN MATERIJALA M1 | Artikli=4").check_window(frame_into(list)).key(dialogs::function_key(4)).key(dialogs::kEsc);
    ui_->answer_text("ask");
    ui_->window("IZDVOJENI ARTIKLI (05)").check_window(frame_into(selection)).press("Preuzmi;ENTER");
    docs::SIFARNIK_ARTIKALA_EXTERNO("05", "MAGACIN MATERIJALA", "M1");
    ui_->expect_done();
    // Two rectangles left at their default have equal corners and would pass the next comparison
    // without any window having been measured.
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(selection.topRight(), list.topRight());
    EXPECT_TRUE(QApplication::primaryScreen()->geometry().contains(selection));
}

INSTANTIATE_TEST_SUITE_P(BothUis, CodeListBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
