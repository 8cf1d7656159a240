// The special-data window on both Uis (the test Ui, and the Qt Ui driven by
// real key and mouse events): a customer taken from the register, fields
// typed on three pages, the order's date and a linked document set on the
// document page; the record and the list record hold them afterwards.
#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "order_details_fixture.h"
#include "support/calendar_popup.h"
#include "support/qt_script_ui.h"

namespace {

using namespace sdtest;

class SpecialDataOnBothUis : public SpecialDataTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SpecialDataTest::SetUp();
        if (GetParam()) {
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        }
    }
};

std::string t(const Fields& f, const char* field) { return text::trim(f.at(field).text()); }

TEST_P(SpecialDataOnBothUis, PagesTypedAndPickedReachTheRecordAndTheList) {
    customers();
    ui_->window(kWindow)
        .press("Kupac")
        .expect_value("OBJ0_", "0002")
        .type("BRO0_", "UG-1")
        .press("oTabPage2")
        .type("NAZ3_", "Skladiste Novi Sad")
        .press("oTabPage5")
        .type("NOTE1_", "Heder tekst")
        .press("oTabPage7")
        .expect_value("DOBS_", "0002")
        .expect_value("BRJ1_", "UG-1        ")
        .set_date("DAT0_", day(2024, 5, 9))
        .press("aDO")
        .press("OK");
    ui_->window("Spisak kupaca").choose_row("oSifarnik", 1);
    ui_->answer_choice(2);  // "PF - Profaktura"
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Error).empty());

    const Fields dp = rows('C').at(0);
    EXPECT_EQ(t(dp, "KOTREBA_"), "KUPAC");
    EXPECT_EQ(t(dp, "NAZ0_"), "DOM I STIL DOO");
    EXPECT_EQ(t(dp, "MES0_"), "Novi Sad") << "a blank country gives the place alone";
    EXPECT_EQ(t(dp, "BRO0_"), "UG-1");
    EXPECT_EQ(t(dp, "NAZ3_"), "Skladiste Novi Sad");
    EXPECT_EQ(dp.at("NOTE1_").text(), "Heder tekst");

    const Fields list = rows('S').at(0);
    EXPECT_EQ(t(list, "DOBS_"), "0002");
    EXPECT_EQ(t(list, "DOBN_"), "DOM I STIL DOO");
    EXPECT_EQ(t(list, "BRJ1_"), "UG-1");
    EXPECT_EQ(t(list, "DOBM_"), "Skladiste Novi Sad");
    EXPECT_EQ(list.at("DAT0_").date(), day(2024, 5, 9));
    EXPECT_EQ(t(list, "STAT_"), "PF,");
}

// A typed line longer than a text's line breaks at its last blank within the
// length; a word longer than the line is cut at the length.
TEST_P(SpecialDataOnBothUis, ALongTextLineBreaksBetweenWords) {
    const std::string typed =
        "Uvod " + std::string(60, 'x') + " " + std::string(70, 'y') + " kraj " + std::string(125, 'z');
    ui_->window(kWindow).press("oTabPage5").type("NOTE1_", typed).press("OK");
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    EXPECT_EQ(rows('C').at(0).at("NOTE1_").text(), "Uvod " + std::string(60, 'x') + "\r\n" + std::string(70, 'y') +
                                                       " kraj\r\n" + std::string(120, 'z') + "\r\nzzzzz");
}

// Empty text fields reached by a click take what is typed; a date that does
// not exist is refused and nothing of it is stored.
TEST_P(SpecialDataOnBothUis, ClickedFieldsTakeTypingAndADateThatDoesNotExistIsRefused) {
    ui_->window(kWindow)
        .click_and_type("NAU0_", "Hotel")
        .click_and_type("DOK0_", "Plan 7")
        .type_refused("DTD0_", "31.02.2026")
        .expect_focus("DTD0_")
        .set_date("DTD0_", day(2026, 2, 28))
        .press("OK");
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    const auto refused = ui_->boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].title, "NEISPRAVAN DATUM");
    const Fields dp = rows('C').at(0);
    EXPECT_EQ(t(dp, "NAU0_"), "Hotel");
    EXPECT_EQ(t(dp, "DOK0_"), "Plan 7");
    EXPECT_EQ(dp.at("DTD0_").date(), day(2026, 2, 28));
}

TEST_P(SpecialDataOnBothUis, EachDatesCalendarShowsItsTitle) {
    if (!GetParam()) GTEST_SKIP() << "the calendar is the Qt Ui's";
    ui_->window(kWindow)
        .check_window(testsupport::calendar_titles({{"DTD0_", "Dokument datum"}, {"DTI0_", "Datum isporuke"}}))
        .press("oTabPage7")
        .check_window(testsupport::calendar_titles({{"DAT0_", "Datum dokumenta"}}))
        .press("OK");
    EXPECT_TRUE(open_window());
    ui_->expect_done();
}

INSTANTIATE_TEST_SUITE_P(Uis, SpecialDataOnBothUis, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "QtUi" : "TestUi"; });

}  // namespace
