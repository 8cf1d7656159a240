// The order list's operations where the user may not make files, on the test
// Ui and on the Qt Ui driven by real events: the boxes name the missing right
// to write and where, never another user, and nothing is stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "orders/order_list.h"
#include "planning_fixture.h"
#include "support/no_write_right.h"
#include "support/qt_script_ui.h"

namespace {

using namespace plantest;

class ReadOnlyFoldersOnBothUis : public PlanningTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        if (GetParam()) on_qt_ui();
        one_order_of_four();
        xbase::close_all();
    }
    // The texts of the error boxes, and that no box blamed the network.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& b : ui_->boxes()) {
            EXPECT_NE(b.title, "MREŽA") << (b.lines.empty() ? "" : b.lines[0]);
            if (b.kind == dialogs::BoxKind::Error && !b.lines.empty()) out.push_back(b.lines[0]);
        }
        return out;
    }
    double reserved() {
        double r = 0;
        each(docs::kReservationsFile, [&](xbase::WorkArea& a) { r += a.num("KOLI_"); });
        return r;
    }
};

// The data folder takes no new file: the reservation's journal cannot be made.
TEST_P(ReadOnlyFoldersOnBothUis, TheReservationNamesTheDataFolderWithoutTheRightToWrite) {
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    ui_->answer_yes();
    ui_->window("LOC | NARUDŽBENICA C01-0001 od 07.05.2024").press("REZERVIŠI;RESERVATION").press("Exit");
    ui_->window("REZERVISANJE PROIZVODA | PRODUCT RESERVATION")
        .type("PPUD_", "3")
        .press("OK;PRIHVATI;ACCEPT")
        .press("Exit");
    {
        testsupport::NoWriteRight locked(data_dir_);
        EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    }
    ui_->expect_done();
    const std::string folder = std::filesystem::path(data_dir_).filename().string();
    EXPECT_EQ(errors(), (std::vector<std::string>{"NEMA PRAVA UPISA ZA FOLDER " + folder}));
    EXPECT_DOUBLE_EQ(reserved(), 0);
}

// The temporary folder takes no new file: the work list cannot be made.
TEST_P(ReadOnlyFoldersOnBothUis, TheWorkListNamesItsFileWithoutTheRightToWrite) {
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    {
        testsupport::NoWriteRight locked(temp_dir_);
        EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    }
    ui_->expect_done();
    EXPECT_EQ(errors(), (std::vector<std::string>{"RADNA LISTA PROIZVODA NIJE ISPRAVNA"}));
    const dialogs::Box& told = ui_->boxes().back();
    ASSERT_EQ(told.lines.size(), 2u);
    EXPECT_EQ(told.lines[1].rfind("NEMA PRAVA UPISA ZA FAJL lp", 0), 0u) << told.lines[1];
    EXPECT_DOUBLE_EQ(reserved(), 0);
}

INSTANTIATE_TEST_SUITE_P(Uis, ReadOnlyFoldersOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

}  // namespace
