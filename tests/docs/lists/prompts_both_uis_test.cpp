// The entry windows of the add and the confirmation prompt on both Uis (the
// test Ui, and the Qt Ui driven by real key events).
#include <gtest/gtest.h>

#include <optional>

#include "docs/lists/document_delete.h"
#include "docs/lists/document_numbering.h"
#include "docs_list_fixture.h"
#include "support/qt_script_ui.h"

namespace doclists {
namespace {

// Runs each test twice, once on the base fixture's ui_ and once, when the parameter is true, on
// qt_. SetUp makes qt_ the active Ui only after the base fixture is up, and TearDown lets it go
// before the base goes down. The tests script answers and read boxes through ui(), which picks the
// Ui of the current run. An answer has to be queued before the call that asks for it, and
// expect_done() then checks that none is left over.
class PromptsOnBothUis : public DocsListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        DocsListTest::SetUp();
        if (GetParam()) qt_active_.emplace(qt_);
    }
    void TearDown() override {
        qt_active_.reset();
        DocsListTest::TearDown();
    }
    dialogs::TestUi& ui() { return GetParam() ? static_cast<dialogs::TestUi&>(qt_) : *ui_; }

    testsupport::QtScriptUi qt_{[](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; }};
    // Stays empty in the test Ui run. Declared after qt_, so it is destroyed first and never
    // outlives the Ui it refers to.
    std::optional<dialogs::ScopedUi> qt_active_;
};

TEST_P(PromptsOnBothUis, TheTypedNumberIsAddedAndATakenOneRefused) {
    document({{"BRJ0_", "X01-0001"}});
    xbase::WorkArea& list = open_list();
    ui().answer_text("12");
    docs::SPISAK_DODAJ();
    // The number 1 becomes X01-0001, which the list already holds, so this call ends in the STOP
    // box and the count stays at 2.
    ui().answer_text("1");
    docs::SPISAK_DODAJ();
    ui().expect_done();
    EXPECT_EQ(list.reccount(), 2u);
    std::vector<std::string> titles;
    // The entry windows are recorded as boxes too, so they are left out and only the outcomes are
    // compared.
    for (const auto& b : ui().boxes())
        if (b.kind != dialogs::BoxKind::Prompt) titles.push_back(b.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"OTVOREN", "STOP"}));
    list.go_bottom();
    EXPECT_EQ(text::trim(list.str("BRJ0_")), "X01-0012");
}

TEST_P(PromptsOnBothUis, TheConfirmationPromptTakesOnlyItsWord) {
    // Surrounding spaces are ignored but letter case is not, so the lower-case word below is
    // refused.
    ui().answer_code("  BRISANJE ");
    EXPECT_TRUE(docs::ZADAJ_SIFRU("BRISANJE", "Upisati reč BRISANJE"));
    ui().answer_code("brisanje");
    EXPECT_FALSE(docs::ZADAJ_SIFRU("BRISANJE", "Upisati reč BRISANJE"));
    ui().expect_done();
    const auto wrong = ui().boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].title, "BRISANJE");
    EXPECT_EQ(wrong[0].lines, std::vector<std::string>{"Netačna šifra"});
}

INSTANTIATE_TEST_SUITE_P(BothUis, PromptsOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
}  // namespace doclists
