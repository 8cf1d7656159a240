// The requisition archive window: its list, its buttons by their keys, the
// deletion and its reopening, the searches and the help text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "docs/archives/requisition_archive_window.h"
#include "platform/dialogs/keys.h"
#include "platform/report/fr_output.h"
#include "requisition_fixture.h"
#include "requisition_template.h"

namespace {

using reqtest::day;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kTitle = "ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA";
constexpr int kDelete = dialogs::special_key(dialogs::vk::Delete);

// Stands in for the preview window and the printer by counting the calls. print reports success,
// so the calling code goes on as after a real printout.
class NoReports : public report::fr::Presenter {
public:
    void preview(const report::fr::PreparedReport&, const report::fr::PreviewOptions&) override { ++previews; }
    report::fr::PrintOutcome print(const report::fr::PreparedReport&, bool, bool) override {
        ++prints;
        return report::fr::PrintOutcome::printed;
    }
    int previews = 0, prints = 0;
};

class RequisitionArchive : public reqtest::RequisitionTest {
protected:
    // Three requisitions are stored out of number order, two of them with the same date. Sorted by
    // number they are C01-0003, X01-0002, X01-0012, which the tests below count as rows 0, 1 and
    // 2.
    void SetUp() override {
        RequisitionTest::SetUp();
        requisition("X01-0012    ", day(2024, 5, 7), 1175);
        requisition("C01-0003    ", day(2024, 5, 9), 50);
        requisition("X01-0002    ", day(2024, 5, 7), 20);
        // Taken after the requisitions are written, so that boxes raised during the set-up lie
        // before this mark.
        first_box_ = ui_->boxes().size();
    }
    // Writes one heading to TS_01 and two lines to TT_01 under the same number. The first line
    // carries the whole amount and the second zero, so the lines add up to ZBIR_. The number is
    // passed with its blanks, 12 places in all.
    void requisition(const std::string& number, xbase::Date date, double total) {
        put("TS_01.DBF", {{"BRJ0_", number}, {"DAT0_", date}, {"ZBIR_", total}, {"MAGS_", "01"}});
        put("TT_01.DBF", {{"BRJ0_", number}, {"ROBS_", "M0001"}, {"VRED_VPR_", total}});
        put("TT_01.DBF", {{"BRJ0_", number}, {"ROBS_", "M0002"}, {"VRED_VPR_", 0.0}});
    }
    // The browse's cells of a column, row by row.
    static std::vector<std::string> cells(dialogs::Window& w, int column) {
        const dialogs::Element* b = w.dialog().find(docs::kArchiveBrowseId);
        std::vector<std::string> out;
        if (!b) return out;
        for (int r = 0; r < b->source->row_count(); ++r) out.push_back(b->columns[std::size_t(column)].text(r));
        return out;
    }
    // A number is repeated for each of its rows, so for TT_01 the result also tells how many lines
    // a requisition has left.
    std::vector<std::string> numbers(const std::string& file) {
        std::vector<std::string> out;
        for (const auto& f : rows(file)) out.push_back(trimmed(f, "BRJ0_"));
        return out;
    }
};

// The rate of 117.5 turns the total of 1175 into 10.00. That requisition, X01-0012, is stored
// first but shown in row 2.
TEST_F(RequisitionArchive, TheListRunsInNumberOrderWithTheAmountsInTheCurrency) {
    write_data_file("VENTORIX.INI", "[RECEPTURA]\r\ndevizni_kurs=117.5\r\n");
    std::vector<std::string> shown_numbers, shown_amounts;
    // The cells are copied while the window is open, because the list behind them is closed by the
    // time the call returns.
    ui_->window(kTitle).check_window([&](dialogs::Window& w) {
        shown_numbers = cells(w, 0);
        shown_amounts = cells(w, 2);
        EXPECT_EQ(w.focused(), docs::kArchiveBrowseId);
    }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
    ui_->expect_done();
    EXPECT_THAT(shown_numbers, ElementsAre("C01-0003", "X01-0002", "X01-0012"));
    EXPECT_EQ(shown_amounts[2], "           10.00");
    EXPECT_EQ(xbase::area(docs::kArchiveAlias), nullptr) << "the list is closed with the window";
}

// The second opening does not keep the window from showing the list; what is lost is the number
// order, so X01-0012 comes first as it was stored.
TEST_F(RequisitionArchive, WithTheListOpenElsewhereItShowsTheStoredOrder) {
    auto other = xbase::use(tables::data_path("TS_01.DBF"), "OTHER", {});
    ASSERT_TRUE(other);
    std::vector<std::string> shown_numbers;
    ui_->window(kTitle).check_window([&](dialogs::Window& w) { shown_numbers = cells(w, 0); }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
    EXPECT_THAT(shown_numbers, ElementsAre("X01-0012", "C01-0003", "X01-0002"));
}

// One call shows four windows. The first deletion is declined. In the second window Down moves
// from C01-0003 to X01-0002, which is deleted. The third opens on C01-0003 and deletes that, and
// the fourth shows what is left and is closed by Esc.
TEST_F(RequisitionArchive, DeleteTwiceThenEscReturnsOnce) {
    // Declined first, then two deletions; the window opens again after each.
    ui_->window(kTitle).key(kDelete);
    ui_->answer_no();
    ui_->window(kTitle).key(dialogs::special_key(dialogs::vk::Down)).key(kDelete);
    // A deletion is confirmed twice, by a yes and then by typing the code word.
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->window(kTitle).key(kDelete);
    ui_->answer_yes().answer_code("POTVRDA");
    std::vector<std::string> left;
    ui_->window(kTitle).check_window([&](dialogs::Window& w) { left = cells(w, 0); }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
    ui_->expect_done();
    EXPECT_EQ(ui_->windows().size(), 4u);
    EXPECT_THAT(left, ElementsAre("X01-0012"));
    EXPECT_THAT(numbers("TS_01.DBF"), ElementsAre("X01-0012"));
    // The number stands twice because both lines of the remaining requisition are kept.
    EXPECT_THAT(numbers("TT_01.DBF"), ElementsAre("X01-0012", "X01-0012"));
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", "X01-0002    "), 0) << "the indexes are built again";
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", "X01-0012    "), 2);
}

TEST_F(RequisitionArchive, ADeletionStopsBeforeAnyChange) {
    struct Case {
        const char* name;
        // A function, so that the answers are queued in their place after the window's script. The
        // first case queues none: with deletion switched off no question is put.
        std::function<void()> answers;
        const char* settings;
    };
    const std::vector<Case> cases = {
        {"deletion not allowed", [] {}, "[TOLMIRX]\r\nbrisanje=.F.\r\n"},
        {"a wrong code", [this] { ui_->answer_yes().answer_code("KRIVO"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_program_file("VENTORIX.INI", c.settings);
        ui_->window(kTitle).key(kDelete);
        c.answers();
        ui_->window(kTitle).key(dialogs::kEsc);
        EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
        ui_->expect_done();
        EXPECT_EQ(rows("TS_01.DBF").size(), 3u);
        EXPECT_EQ(rows("TT_01.DBF").size(), 6u);
    }
    // Clears the setting, so that the refusal below can come from the held table and not from the
    // switch.
    write_program_file("VENTORIX.INI", "");

    // The lines held elsewhere: the network message, nothing deleted.
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    auto held = xbase::use(tables::data_path("TT_01.DBF"), "HELD", ex);
    ASSERT_TRUE(held);
    // Moves the mark past the boxes of the cases above, leaving the network message to be looked
    // for among the new ones.
    first_box_ = ui_->boxes().size();
    ui_->window(kTitle).key(kDelete);
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->window(kTitle).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
    ui_->expect_done();
    EXPECT_THAT(shown(), ::testing::Contains(HasSubstr("TREBOVANJE")));
    xbase::close_area(*held.area);
    EXPECT_EQ(rows("TS_01.DBF").size(), 3u);
    EXPECT_EQ(rows("TT_01.DBF").size(), 6u);
}

// F2 completes a number from what is typed and F3 seeks a date. From the sorted rows, "12" gives
// row 2 and "3" gives row 0. "ab" finds nothing and stays on 0. 07.05.2024 gives row 1, the first
// of two with that date, and 01.01.2020 stays there.
TEST_F(RequisitionArchive, SearchesByNumberAndDate) {
    std::vector<int> rows_at;
    const auto row = [&](dialogs::Window& w) {
        const dialogs::Element* b = w.dialog().find(docs::kArchiveBrowseId);
        // -2 matches no expected row, so a missing browse fails the comparison instead of crashing
        // here.
        rows_at.push_back(b ? b->source->current_row() : -2);
    };
    ui_->window(kTitle)
        .key(dialogs::function_key(2))
        .check_window(row)
        .key(dialogs::function_key(2))
        .check_window(row)
        .key(dialogs::function_key(2))
        .check_window(row)
        .key(dialogs::function_key(3))
        .check_window(row)
        .key(dialogs::function_key(3))
        .check_window(row)
        .key(dialogs::kEsc);
    ui_->answer_text("12");                               // X01-0012
    ui_->answer_text("3");                                // C01-0003: any letter
    ui_->answer_text("ab");                               // X01-0000: none, the row stays
    // Both answers serve a single F3, which is why five searches take six answers.
    ui_->answer_text("31.02.2024").answer_text("07.05.2024");  // refused, asked again: X01-0002
    ui_->answer_text("01.01.2020");                       // none
    EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
    ui_->expect_done();
    EXPECT_THAT(rows_at, ElementsAre(2, 0, 0, 1, 1));
    std::vector<std::string> errors;
    for (const auto& b : boxes_of(dialogs::BoxKind::Error)) errors.push_back(b.lines.front());
    EXPECT_THAT(errors, ElementsAre("Ne postoji broj X01-0000", "Neispravan datum", "Ne postoji datum 01.01.2020"));
}

TEST_F(RequisitionArchive, F1ShowsTheHelpText) {
    ui_->window(kTitle).key(dialogs::function_key(1)).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
    const auto views = boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].title, kTitle);
    // The file's lines end in CR LF.
    std::vector<std::string> lines;
    for (std::string l : views[0].lines) lines.push_back(l.ends_with('\r') ? l.substr(0, l.size() - 1) : l);
    ASSERT_GE(lines.size(), 31u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "   ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA");
    EXPECT_EQ(lines[29], "   analiza i izveštaja.");
    EXPECT_EQ(lines[30], "");
}

// The template has to be on disk and the counting presenter in place before the window runs. Tab
// must print and leave the focus on the list, where it would otherwise be expected to move on. No
// box may appear in either case.
TEST_F(RequisitionArchive, EnterPreviewsAndTabPrintsTheMarkedRequisition) {
    std::filesystem::create_directories(program_dir_ + "/REPORT");
    write_program_file("REPORT/VENTORIX-PROIZVODNOTREBOVANJE.FR3", reqtest::kRequisitionTemplate);
    NoReports presenter;
    report::fr::ScopedPresenter scoped(presenter);
    ui_->window(kTitle).key(dialogs::vk::Return).key(dialogs::vk::Tab).expect_focus(docs::kArchiveBrowseId).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_TREBOVANJA());
    ui_->expect_done();
    EXPECT_EQ(presenter.previews, 1);
    EXPECT_EQ(presenter.prints, 1);
    EXPECT_THAT(shown(), ::testing::IsEmpty());
}

}  // namespace
