// The order list's requisition report and requisition archive with the
// program's operations, on the test Ui and on the Qt Ui driven by real events:
// the report of the order's requisition, then the archive's keys, two
// deletions and the way back to the list.
#include <gtest/gtest.h>

#include <filesystem>

#include "docs/archives/archive_window.h"
#include "docs/requisition_template.h"
#include "orders/order_list.h"
#include "planning_fixture.h"
#include "platform/dialogs/keys.h"
#include "platform/report/fr_output.h"
#include "platform/text/text.h"
#include "support/qt_script_ui.h"

namespace {

using namespace plantest;

constexpr const char* kListTitle = "LOC | NARUDŽBENICE  ( 1 )";
constexpr const char* kArchiveTitle = "ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA";

class Reports : public report::fr::Presenter {
public:
    void preview(const report::fr::PreparedReport&, const report::fr::PreviewOptions&) override { ++previews; }
    report::fr::PrintOutcome print(const report::fr::PreparedReport&, bool, bool) override {
        ++prints;
        return report::fr::PrintOutcome::printed;
    }
    int previews = 0, prints = 0;
};

class RequisitionArchiveMenuOnBothUis : public PlanningTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        if (GetParam()) {
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
            first_box_ = 0;
        }
        tables::TREBOVANJE_DBF_CREATE({}, false);
        xbase::close_all();
        std::filesystem::create_directories(program_dir_ + "/REPORT");
        testsupport::spit(program_dir_ + "/REPORT/VENTORIX-PROIZVODNOTREBOVANJE.FR3", reqtest::kRequisitionTemplate);
        order("0001", "order-0001");
        requisition("C01-0001", day(2024, 5, 7));
        requisition("X01-0002", day(2024, 5, 8));
    }
    static void requisition(const std::string& number, xbase::Date date) {
        with_table("TS_01.DBF", [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("BRJ0_", number);
            a.put("DAT0_", date);
            a.put("ZBIR_", 100.0);
        });
        with_table("TT_01.DBF", [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("BRJ0_", number);
            a.put("SIFRA_", "00101");
            a.put("ROBS_", "M0001");
            a.put("VRED_VPR_", 100.0);
        });
    }
    Reports reports_;
    report::fr::ScopedPresenter scoped_reports_{reports_};
};

TEST_P(RequisitionArchiveMenuOnBothUis, TheReportOfTheOrderThenTheArchiveByItsKeys) {
    const int del = dialogs::special_key(dialogs::vk::Delete);
    ui_->window(kListTitle)
        .press("Štampaj Trebovanje Materijala")
        .check_window([this](dialogs::Window&) { EXPECT_EQ(reports_.previews, 1); })
        .press("Arhiva Trebovanja materijala")
        .check_window([this](dialogs::Window&) {
            EXPECT_EQ(count("TS_01.DBF"), 0);
            EXPECT_EQ(count("TT_01.DBF"), 0);
        })
        .press("Exit");
    ui_->window(kArchiveTitle)
        .key(dialogs::vk::Return)
        .key(dialogs::vk::Tab)
        .expect_focus("oBrowse")
        .key(dialogs::function_key(2))
        .key(dialogs::function_key(3))
        .key(dialogs::function_key(1))
        .key(del);
    ui_->answer_text("2");           // X01-0002
    ui_->answer_text("07.05.2024");  // C01-0001
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->window(kArchiveTitle).key(del);
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->window(kArchiveTitle).key(dialogs::kEsc);
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();

    EXPECT_EQ(reports_.previews, 2);
    EXPECT_EQ(reports_.prints, 1);
    ASSERT_EQ(boxes_of(dialogs::BoxKind::TextView).size(), 1u);
    EXPECT_EQ(boxes_of(dialogs::BoxKind::Error).size(), 0u);
}

// F3 takes the date as the date fields take it: digits alone or with dots.
TEST_P(RequisitionArchiveMenuOnBothUis, TheDateSearchTakesDigitsAloneAndTheDottedDate) {
    const auto stands_on = [](const char* number) {
        return [number](dialogs::Window&) {
            const xbase::WorkArea* list = xbase::area(docs::kArchiveAlias);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(text::trim(list->str("BRJ0_")), number);
        };
    };
    ui_->window(kListTitle).press("Arhiva Trebovanja materijala").press("Exit");
    ui_->window(kArchiveTitle)
        .key(dialogs::function_key(3))
        .check_window(stands_on("X01-0002"))
        .key(dialogs::function_key(3))
        .check_window(stands_on("C01-0001"))
        .key(dialogs::kEsc);
    ui_->answer_text("08052024");
    ui_->answer_text("07.05.2024");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_EQ(boxes_of(dialogs::BoxKind::Error).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Uis, RequisitionArchiveMenuOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

}  // namespace
