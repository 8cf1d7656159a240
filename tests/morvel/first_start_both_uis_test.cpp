// The first start on both Uis (the test Ui, and the Qt Ui driven by real key
// and mouse events): the database question answered by its buttons, each new
// table announced in a box of its own, the order tables created.
#include <gtest/gtest.h>

#include "database/update_flag.h"
#include "maker/tolmir.h"
#include "startup/startup_driver.h"
#include "startup_fixture.h"

namespace {

class FirstStart : public starttest::StartupTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        on_qt_ = GetParam();
        StartupTest::SetUp();
        write_objects(starttest::standard_firm());
        tolmir::INI_WRITE("N", "DBFUPDATE", "_dbfupdate_", 1.0, database::update_flag_file());
    }
};

TEST_P(FirstStart, YesToTheDatabaseQuestionCreatesTheTablesAndNoEndsTheStart) {
    ui_->answer_yes();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    ui_->expect_done();
    ASSERT_GE(ui_->boxes().size(), 2u);
    EXPECT_EQ(ui_->boxes()[0].kind, dialogs::BoxKind::Question);
    EXPECT_EQ(ui_->boxes()[0].title, "FORMIRANJE BAZE PODATAKA PROGRAMA");
    EXPECT_EQ(ui_->boxes()[0].lines.back(), "F O R M I R A J  B A Z U  P O D A T A K A");
    for (const char* f : {"CS_01.DBF", "CT_01.DBF", "CS_01_B.NTX"}) EXPECT_TRUE(has_data(f)) << f;
    EXPECT_EQ(main_window_runs_, 1);
}

TEST_P(FirstStart, NoToTheDatabaseQuestionCreatesNothing) {
    ui_->answer_no();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Refused);
    ui_->expect_done();
    EXPECT_FALSE(has_data("CS_01.DBF"));
    EXPECT_EQ(main_window_runs_, 0);
}

INSTANTIATE_TEST_SUITE_P(BothUis, FirstStart, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
