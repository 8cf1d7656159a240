// The stored requisition through the report manager: the lines of its number,
// the named values, the price settings and what gives no report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "docs/requisitions/requisition_report.h"
#include "platform/report/fr_output.h"
#include "requisition_fixture.h"
#include "requisition_template.h"
#include "support/folders_fixture.h"

namespace {

using reqtest::day;
using reqtest::kNumber;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingPresenter : public report::fr::Presenter {
public:
    void preview(const report::fr::PreparedReport& r, const report::fr::PreviewOptions&) override {
        previews.push_back(texts(r));
    }
    report::fr::PrintOutcome print(const report::fr::PreparedReport& r, bool show_dialog, bool) override {
        prints.push_back(texts(r));
        dialogs.push_back(show_dialog);
        return report::fr::PrintOutcome::printed;
    }
    static std::vector<std::string> texts(const report::fr::PreparedReport& r) {
        std::vector<std::string> out;
        for (const auto& page : r.pages)
            for (const auto& item : page.items)
                if (item.kind == report::fr::Item::Kind::text) out.push_back(item.text);
        return out;
    }
    std::vector<std::vector<std::string>> previews, prints;
    std::vector<bool> dialogs;
};


class RequisitionReport : public reqtest::RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        xbase::set_deleted_hidden(true);
        std::filesystem::create_directories(program_dir_ + "/REPORT");
        write_program_file("REPORT/VENTORIX-PROIZVODNOTREBOVANJE.FR3", reqtest::kRequisitionTemplate);
        put("TS_01.DBF", {{"BRJ0_", kNumber}, {"DAT0_", day(2024, 5, 7)}, {"MAGS_", "01"}, {"DOBN_", "Pogon Jug"}});
        line("P0002", "M0001", 235);
        line("P0001", "M0002", 1175);
        line("P0001", "M0003", 10, "  C01-0007");
        line("P0009", "M0009", 1, "C01-0008    ");
        put("XX_01.DBF", {{"BRJ0_", kNumber}, {"NAZ1_", "Izdaje d.o.o."}, {"NAZ2_", "Prima a.d."}});
        first_box_ = ui_->boxes().size();
    }
    void TearDown() override {
        xbase::set_deleted_hidden(false);
        RequisitionTest::TearDown();
    }
    void line(const std::string& product, const std::string& material, double value,
              const std::string& number = kNumber) {
        put("TT_01.DBF", {{"BRJ0_", number}, {"SIFRA_", product}, {"ROBS_", material}, {"VRED_VPR_", value}});
    }
    static void stand_on(const std::string& file) {
        auto r = xbase::use(tables::data_path(file), "CALLER", {});
        ASSERT_TRUE(r) << r.reason;
        r.area->go_top();
        r.area.keep();
    }
    RecordingPresenter presenter_;
    report::fr::ScopedPresenter scoped_presenter_{presenter_};
};

TEST_F(RequisitionReport, TheLinesOfTheNumberInProductOrderUnderTheHeaderOfTheCallersRecord) {
    stand_on("TS_01.DBF");
    docs::documents_state().Zsta_dok = "XT_01_T.DBF";
    EXPECT_TRUE(docs::PRINT_TREBOVANJE("PREGLED"));
    ASSERT_EQ(presenter_.previews.size(), 1u);
    ASSERT_EQ(presenter_.previews[0].size(), 4u);
    EXPECT_THAT(presenter_.previews[0][0], ::testing::StartsWith("Br. C01-0007 Pogon Jug "));
    EXPECT_THAT(presenter_.previews[0][0], ::testing::HasSubstr(" Izdaje d.o.o. "));
    EXPECT_THAT(presenter_.previews[0][0], ::testing::HasSubstr("/Prima a.d."));
    EXPECT_THAT(std::vector<std::string>(presenter_.previews[0].begin() + 1, presenter_.previews[0].end()),
                ElementsAre("P0001 M0002 1175", "P0001 M0003 10", "P0002 M0001 235"))
        << "the lines of the number, the one stored with leading blanks too, by product";
    EXPECT_THAT(shown(), IsEmpty());
    EXPECT_EQ(xbase::selected(), xbase::area("CALLER")->number());
    EXPECT_EQ(docs::documents_state().Zsta_dok, "XT_01_T.DBF") << "the scratch's name is left alone";

    EXPECT_TRUE(docs::PRINT_TREBOVANJE("STAMPA"));
    ASSERT_EQ(presenter_.prints.size(), 1u);
    EXPECT_TRUE(presenter_.dialogs[0]);
}

TEST_F(RequisitionReport, ThePriceSettingsHideOrDivideTheAmounts) {
    stand_on("TS_01.DBF");
    struct Case {
        const char* settings;
        const char* first_line;
    };
    for (const Case& c : {Case{"[RECEPTURA]\r\ndevizni_kurs=117.5\r\n", "P0001 M0002 10"},
                          Case{"[RECEPTURA]\r\ndevizni_kurs=0.5\r\n", "P0001 M0002 1175"},
                          Case{"[RECEPTURA]\r\ndevizni_kurs=117.5\r\n[PARNOK.EXE]\r\nne_prikazuj_cene=.T.\r\n",
                               "P0001 M0002 0"}}) {
        write_data_file("VENTORIX.INI", c.settings);
        presenter_.previews.clear();
        EXPECT_TRUE(docs::PRINT_TREBOVANJE("PREGLED"));
        ASSERT_EQ(presenter_.previews.size(), 1u) << c.settings;
        ASSERT_GE(presenter_.previews[0].size(), 2u);
        EXPECT_EQ(presenter_.previews[0][1], c.first_line) << c.settings;
    }
}

TEST_F(RequisitionReport, WhatGivesNoReport) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string caller;
        std::string action;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"no requisition of the order",
         [] { put("CS_01.DBF", {{"BRJ0_", "C01-0099    "}}); },
         "CS_01.DBF",
         "PREGLED",
         "error GREŠKA: [Napravi trebovanje materijala iz operacije:] [1. Formiraj Trebovanje Materijala TM]"},
        {"an unknown action", [] {}, "TS_01.DBF", "pregled", "error Stop: [Programer]"},
        {"a missing template",
         [this] { std::filesystem::remove(program_dir_ + "/REPORT/VENTORIX-PROIZVODNOTREBOVANJE.FR3"); },
         "TS_01.DBF",
         "PREGLED",
         "error Ne postoji report fajl:: [" + program_dir_ + "/REPORT/VENTORIX-PROIZVODNOTREBOVANJE.FR3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        {
            auto r = xbase::use(tables::data_path(c.caller), "CALLER", {});
            ASSERT_TRUE(r);
            r.area->go_bottom();
            r.area.keep();
        }
        first_box_ = ui_->boxes().size();
        (void)docs::PRINT_TREBOVANJE(c.action);
        EXPECT_THAT(shown(), ElementsAre(c.box));
        EXPECT_THAT(presenter_.previews, IsEmpty());
        xbase::close_all();
    }

    stand_on("TS_01.DBF");
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    auto held = xbase::use(tables::data_path("TT_01.DBF"), "HELD", ex);
    ASSERT_TRUE(held);
    xbase::select(xbase::area("CALLER")->number());
    first_box_ = ui_->boxes().size();
    EXPECT_FALSE(docs::PRINT_TREBOVANJE("PREGLED"));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_THAT(shown()[0], ::testing::HasSubstr("TREBOVANJE"));
    EXPECT_THAT(presenter_.previews, IsEmpty());
    xbase::close_area(*held.area);
}

TEST(RequisitionReportAction, AnActionIsTheKeywordItBeginsWith) {
    EXPECT_EQ(docs::report_action("PREGLED"), "PREGLED");
    EXPECT_EQ(docs::report_action("PREGLEDAJ"), "PREGLED");
    EXPECT_EQ(docs::report_action("EXCEL"), "EXCEL");
    EXPECT_FALSE(docs::report_action("pregled"));
    EXPECT_FALSE(docs::report_action(""));
    EXPECT_FALSE(docs::report_action("PRE"));
}

}  // namespace
