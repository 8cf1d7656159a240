// The version text, the preview-and-print choice box and the period a table covers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/test_ui.h"
#include "platform/report/presenter.h"
#include "platform/text/codepage.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace {

using namespace std::chrono;
using dialogs::BoxKind;
using ::testing::ElementsAre;

// Keeps the buttons each choice box offered.
class ChoiceUi : public dialogs::TestUi {
public:
    using TestUi::TestUi;
    int ask_choice(const dialogs::Box& box, const std::vector<std::string>& buttons) override {
        offered.push_back(buttons);
        return TestUi::ask_choice(box, buttons);
    }
    std::vector<std::vector<std::string>> offered;
};

class RecordingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override { previews.push_back(d.title); }
    report::PrintResult print(const report::Document& d) override {
        prints.push_back(d.title);
        return report::PrintResult::printed;
    }
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }
    std::vector<std::string> previews, prints, messages;
};

class Leftovers : public testsupport::FoldersTest {
protected:
    void TearDown() override {
        xbase::close_all();
        xbase::set_deleted_hidden(false);
        xbase::select(1);
        testsupport::FoldersTest::TearDown();
    }

    ChoiceUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi active_{ui_};
    RecordingPresenter presenter_;
    report::ScopedPresenter scoped_{presenter_};
};

TEST_F(Leftovers, TheVersionIsTheOneSetOrTheBuildsOwn) {
    EXPECT_EQ(tolmir::GDE_VER(), MORVEL_VERSION);
    tolmir::set_program_version(" 2.4.1 ");
    EXPECT_EQ(tolmir::GDE_VER(), "2.4.1");
    tolmir::set_program_version("");
    EXPECT_EQ(tolmir::GDE_VER(), MORVEL_VERSION);
}

TEST_F(Leftovers, EachChoiceCarriesOutItsActionAndOnlyExitAndCloseEndTheLoop) {
    const std::string txt = tolmirx::CTXT();
    testsupport::spit(txt, text::to_cp1250("\r\n\x0f INTERNI RAČUN R01-0007\r\n Čaša 2 kom\r\n\x12"));
    const std::string title = "Interni račun za nalog C01-0007";
    ui_.answer_choice(1).answer_choice(2).answer_choice(3).answer_choice(4).answer_choice(0);
    std::vector<int> answers;
    for (int i = 0; i < 5; ++i) answers.push_back(tolmir::PREGLED_STAMPA_STAMPA_IZLAZ(title, 6, txt));
    ui_.expect_done();

    EXPECT_THAT(answers, ElementsAre(tolmir::kViewText, tolmir::kPreview, tolmir::kPrint, tolmir::kExit,
                                     tolmir::kClosed));
    EXPECT_EQ(tolmir::kExit, 5);
    EXPECT_EQ(tolmir::kClosed, 0);
    ASSERT_EQ(ui_.offered.size(), 5u);
    EXPECT_THAT(ui_.offered[0], ElementsAre("Pregled teksta", "Pregled pre štampe", "Štampa", "Izlaz"));
    const auto choices = ui_.boxes_of(BoxKind::Alert);
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices[0].title, title);

    const auto views = ui_.boxes_of(BoxKind::TextView);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].title, title);
    EXPECT_THAT(views[0].lines, ::testing::Contains(::testing::HasSubstr("Čaša 2 kom")));
    EXPECT_THAT(presenter_.previews, ElementsAre(title));
    EXPECT_THAT(presenter_.prints, ElementsAre(title));
    EXPECT_TRUE(presenter_.messages.empty());
}

TEST_F(Leftovers, AMissingFileIsReportedAndEndsTheLoopWithoutABox) {
    for (const std::string& file : {temp_dir_ + "/NEMA.TXT", std::string()}) {
        EXPECT_EQ(tolmir::PREGLED_STAMPA_STAMPA_IZLAZ("Interni račun", 6, file), tolmir::kClosed);
    }
    EXPECT_TRUE(ui_.offered.empty());
    const auto errors = ui_.boxes_of(BoxKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].title, "Interni račun");
    EXPECT_THAT(errors[0].lines, ElementsAre("Nema fajla za pregled i štampu:", temp_dir_ + "/NEMA.TXT"));
    EXPECT_TRUE(presenter_.previews.empty());
}

class TablePeriod : public Leftovers {
protected:
    // A list table opened shared and selected: one record per row, with its
    // date (the empty date stays empty), marked deleted when the flag says so.
    xbase::WorkArea& list(const std::vector<std::pair<year_month_day, bool>>& rows) {
        const std::string path = data_dir_ + "/CS_01.DBF";
        xbase::create_table(path, {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"PONISTID", 'D', 8, 0}});
        xbase::UseResult r = xbase::use(path, "FILTERLIST");
        EXPECT_TRUE(r);
        int n = 0;
        for (const auto& [date, deleted] : rows) {
            EXPECT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", xbase::Value("C01-000" + std::to_string(++n)));
            r.area->put("DAT0_", xbase::Value(date));
            if (deleted) r.area->delete_record();
        }
        r.area->unlock();
        return r.area.keep();
    }
};

TEST_F(TablePeriod, GivesTheFirstAndLastDateOfTheFieldAndLeavesTheAreaAsItWas) {
    xbase::WorkArea& a = list({{2024y / 3 / 5, false},
                               {xbase::empty_date(), false},
                               {2023y / 11 / 30, false},
                               {2024y / 7 / 1, true}});
    a.go_to(2);
    a.set_filter([](xbase::WorkArea& w) { return w.recno() != 3; });

    const auto all = tolmirx::PERIOD_IZ_TABELE(2);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->first, 2023y / 11 / 30);  // the filter of the area does not count
    EXPECT_EQ(all->last, 2024y / 7 / 1);      // deleted records are visible
    xbase::set_deleted_hidden(true);
    const auto visible = tolmirx::PERIOD_IZ_TABELE(2);
    ASSERT_TRUE(visible);
    EXPECT_EQ(visible->last, 2024y / 3 / 5);

    EXPECT_EQ(xbase::selected(), a.number());
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_FALSE(a.eof());
    EXPECT_TRUE(a.has_filter());
}

TEST_F(TablePeriod, GivesNothingWithoutADateToRead) {
    xbase::WorkArea& a = list({{2024y / 3 / 5, false}});
    for (int field : {0, 1, 4}) EXPECT_FALSE(tolmirx::PERIOD_IZ_TABELE(field)) << field;
    EXPECT_FALSE(tolmirx::PERIOD_IZ_TABELE(3));  // a date field without dates

    xbase::select(a.number() + 1);
    EXPECT_FALSE(tolmirx::PERIOD_IZ_TABELE(2));
}

TEST_F(TablePeriod, SeesRecordsOthersAppendedToASharedTable) {
    xbase::WorkArea& a = list({{2024y / 3 / 5, false}});
    a.go_top();
    {
        xbase::UseResult other = xbase::use(data_dir_ + "/CS_01.DBF", "DRUGI");
        ASSERT_TRUE(other);
        ASSERT_TRUE(other.area->append_blank());
        other.area->put("DAT0_", xbase::Value(2025y / 1 / 2));
        xbase::close_area(*other.area);
    }
    xbase::select(a.number());
    const auto p = tolmirx::PERIOD_IZ_TABELE(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->first, 2024y / 3 / 5);
    EXPECT_EQ(p->last, 2025y / 1 / 2);
    EXPECT_EQ(a.recno(), 1u);
}

}  // namespace
