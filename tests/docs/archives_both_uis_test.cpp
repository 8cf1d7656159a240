// The goods-issue and reservation-list archives on the test Ui and on the Qt
// Ui driven by real keys and clicks, as a sibling program opens them: the
// prompt with a wrong code and its list, the browse, Enter, Tab, F2, F3, F1, two
// deletions and Esc back once; the reservation buttons with the "R" column
// following them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <QLabel>

#include "archive_fixture.h"
#include "docs/archives/list_archives.h"
#include "docs/archives/note_archives.h"
#include "list_template.h"
#include "platform/dialogs/keys.h"
#include "platform/report/fr_output.h"
#include "platform/report/presenter.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/dialogs/test_ui.h"
#include "support/qt_script_ui.h"

namespace {

using archtest::day;
using ::testing::ElementsAre;

// Runs every scenario twice from one script, on the test Ui and on the Qt Ui, so a difference
// between them fails one instance only. A test puts records into the tables, queues the prompts'
// answers and the window's steps, and only then calls the archive, which uses them up. The
// check_window lambdas store what the browse showed in local variables, compared after the call;
// expect_done then confirms that nothing of the script is left. The printouts go to the fixture's
// two presenters, which record them.
constexpr const char* kIssues = "ARHIVA IZDATNICA MATERIJALA";
constexpr const char* kReservations = "ARHIVA LISTI REZERVACIJA MATERIJALA";
constexpr int kDelete = dialogs::special_key(dialogs::vk::Delete);

// Takes the place of the report output and keeps a record of the calls. print reports success, so
// the archive goes on as after a real printout.
class Reports : public report::fr::Presenter {
public:
    void preview(const report::fr::PreparedReport&, const report::fr::PreviewOptions& o) override {
        ++previews;
        english.push_back(o.english);
    }
    report::fr::PrintOutcome print(const report::fr::PreparedReport&, bool, bool) override {
        ++prints;
        return report::fr::PrintOutcome::printed;
    }
    int previews = 0, prints = 0;
    std::vector<bool> english;  // of each preview's own texts
};

// The text reports of the note printouts: preview (1) or print (2).
class TextReports : public report::Presenter {
public:
    void preview(const report::Document&) override { modes.push_back(1); }
    report::PrintResult print(const report::Document&) override {
        modes.push_back(2);
        return report::PrintResult::printed;
    }
    void message(const std::string&, const std::string&) override {}
    // Previews and prints share one list, so their order is kept: a preview followed by a print
    // gives 1, 2.
    std::vector<int> modes;
};

// The parameter chooses the Ui: false keeps the test Ui that the base fixture installs, true
// replaces it with the Qt one.
class ArchivesOnBothUis : public archtest::ArchiveTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (GetParam()) {
            // The old ScopedUi refers to the Ui about to be destroyed, so it has to go first; a
            // new one is made once the Qt Ui is in place.
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
            // The base counted the boxes of the Ui just replaced. The new one starts without any,
            // so counting begins at 0.
            first_box_ = 0;
        }
        std::filesystem::create_directories(program_dir_ + "/REPORT");
        write_program_file(std::string("REPORT/TREMAL1.FR3"), archtest::kListTemplate);
    }
    Reports reports_;
    // Refers to reports_, so it has to be declared after it: members are built in this order and
    // destroyed in reverse. The text presenter below follows the same rule.
    report::fr::ScopedPresenter scoped_reports_{reports_};
    TextReports text_reports_;
    report::ScopedPresenter scoped_text_reports_{text_reports_};
};

TEST_P(ArchivesOnBothUis, TheGoodsIssueArchiveByItsKeys) {
    // The notes are added out of number order, and two share a date. The browse has to sort them
    // by number: 0003 in row 0, 0007 in row 1, 0012 in row 2.
    note("F11", "I11-0012    ", day(2024, 5, 7), 100, {"M0001"});
    note("F11", "I11-0003    ", day(2024, 5, 9), 50, {"M0002"});
    note("F11", "I11-0007    ", day(2024, 5, 9), 70, {"M0003"});
    std::vector<int> at;
    const auto row = [&](dialogs::Window& w) { at.push_back(current_row(w)); };
    std::vector<std::string> first, last;
    // The entry is read as 05, the code the error box names, and the call returns false without
    // opening a window.
    ui_->answer_text("5");  // not a material warehouse: the box lists them
    EXPECT_FALSE(docs::ARHIVA_IZDATNICA());
    // The archive asks for the warehouse again after each deletion, so one call needs this answer
    // three times and opens the window three times.
    ui_->answer_text("11");
    ui_->window(kIssues)
        .check_window([&](dialogs::Window& w) { first = cells(w, 0); })
        .key(dialogs::special_key(dialogs::vk::Down))
        .check_window(row)
        .key(dialogs::vk::Return)
        .key(dialogs::vk::Tab)
        .expect_focus(docs::kArchiveBrowseId)
        .check_window(row)
        .key(dialogs::function_key(2))
        .check_window(row)
        .key(dialogs::function_key(3))
        .check_window(row)
        .key(dialogs::function_key(1))
        .expect_focus(docs::kArchiveBrowseId)
        .key(kDelete);
    // The answers are used in the order of the questions: F2 asks for a number, F3 for a date, and
    // each deletion wants a yes and then the code word.
    ui_->answer_text("12");          // I11-0012
    ui_->answer_text("09.05.2024");  // I11-0003, the first of the date by number
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->answer_text("11");
    ui_->window(kIssues).key(kDelete);
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->answer_text("11");
    ui_->window(kIssues).check_window([&](dialogs::Window& w) { last = cells(w, 0); }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_IZDATNICA());
    ui_->expect_done();
    EXPECT_THAT(first, ElementsAre("I11-0003", "I11-0007", "I11-0012"));
    // Down moves to row 1, and the two printouts stay there. F2 with 12 finds row 2. F3 with
    // 09.05.2024 goes to row 0, since 0003 comes before 0007 on that date. The first deletion
    // therefore removes I11-0003.
    EXPECT_THAT(at, ElementsAre(1, 1, 2, 0)) << "the printouts leave the browse on its note";
    EXPECT_THAT(text_reports_.modes, ElementsAre(1, 2));
    EXPECT_THAT(last, ElementsAre("I11-0012"));
    // The deletions remove the lines of the notes as well as their entries in the list.
    EXPECT_THAT(numbers("FT_11.DBF"), ElementsAre("I11-0012"));
    EXPECT_EQ(boxes_of(dialogs::BoxKind::TextView).size(), 1u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Ne postoji magacin materijala:  05");
    // Once the call has returned, no work area may stay open under the archive's alias.
    EXPECT_EQ(xbase::area(docs::kArchiveAlias), nullptr);
}

// The message line names the button under the mouse, else what holds the
// focus: the browse's current column, which the arrow keys move.
TEST_P(ArchivesOnBothUis, TheMessageLineFollowsTheMouseAndTheBrowsesColumn) {
    note("F11", "I11-0012    ", day(2024, 5, 7), 100, {"M0001"});
    // The text is captured by value, because the returned lambda runs only when the window is
    // shown, long after the argument is gone.
    const auto message = [](const std::string& m) {
        return [m](dialogs::Window& w) {
            // What the line shows: the Qt label's text, or the test Ui's last evaluation.
            std::string shown;
            // The cast finds out which Ui is running. If the label is missing or the window is of
            // neither kind, shown stays empty and the comparison fails.
            if (auto* q = dynamic_cast<dialogs::QtWindow*>(&w)) {
                if (auto* l = qobject_cast<QLabel*>(q->widget("oMsgBox"))) shown = l->text().toStdString();
            } else if (auto* t = dynamic_cast<dialogs::TestWindow*>(&w)) {
                shown = t->caption("oMsgBox");
            }
            EXPECT_EQ(shown, m);
        };
    };
    // Expected three times: at the start, with the mouse back over the browse, and after Left has
    // returned to the first column.
    const std::string number = "Kolona Broj dokumenta : Broj Izdatnice";
    ui_->answer_text("11");
    ui_->window(kIssues)
        .check_window(message(number))
        .hover("bObrisi")
        .check_window(message("Obriši dokument [DELETE]"))
        .hover("bExit")
        .check_window(message("[Esc] Izlaz iz programa"))
        .hover(docs::kArchiveBrowseId)
        .check_window(message(number))
        .key(dialogs::special_key(dialogs::vk::Right))
        .check_window(message("Kolona datum dokumenta : Datum Izdatnice"))
        .hover("bBroj")
        .check_window(message("Traži po broju dokumenta [F2]"))
        .hover("")
        .check_window(message("Kolona datum dokumenta : Datum Izdatnice"))
        .key(dialogs::special_key(dialogs::vk::Left))
        .check_window(message(number))
        .key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_IZDATNICA());
    ui_->expect_done();
}

TEST_P(ArchivesOnBothUis, TheReservationButtonsAndTheRColumn) {
    // A list consists of its entry in 1S_01 and its lines in 1T_01, joined by the number, so both
    // records carry the same padded BRJ0_.
    put("1S_01.DBF", {{"BRJ0_", "X01-0012    "}, {"DAT0_", day(2024, 5, 7)}, {"ZBIR_", 35.0}});
    put("1T_01.DBF", {{"BRJ0_", "X01-0012    "}, {"OPST_", "11"}, {"ROBS_", "M0001"}, {"KOLI_", 3.5}});
    std::vector<std::string> marks;
    // Column 3 is the "R" mark. With a single list in the table, row 0 is the one the buttons act
    // on; an empty browse would make at(0) throw.
    const auto mark = [&](dialogs::Window& w) { marks.push_back(cells(w, 3).at(0)); };
    ui_->window(kReservations)
        .check_window(mark)
        .key('+')
        .check_window(mark)
        .press("bPonisti")
        .check_window(mark)
        .press("bPostavi")
        .check_window(mark)
        .key(dialogs::vk::Tab)
        .expect_focus(docs::kArchiveBrowseId)
        .key(dialogs::kEsc);
    ui_->answer_yes();  // the reservation
    ui_->answer_yes();  // its cancellation
    ui_->answer_no();   // a reservation declined
    EXPECT_TRUE(docs::ARHIVA_REZERVACIJA());
    ui_->expect_done();
    // One mark for each check: none at first, "x" after the accepted "+", none after the
    // cancellation, and still none after the declined reservation.
    EXPECT_THAT(marks, ElementsAre("", "x", "", ""));
    EXPECT_EQ(reports_.prints, 1);
    // Cancelling takes the reservation's records out of the table, and declining adds none, so no
    // live row remains.
    EXPECT_TRUE(rows("0T_REZ.DBF").empty());
}

// In English the list's preview speaks English, as every other preview does.
TEST_P(ArchivesOnBothUis, TheReservationListsPreviewFollowsTheLanguage) {
    put("1S_01.DBF", {{"BRJ0_", "X01-0012    "}, {"DAT0_", day(2024, 5, 7)}, {"ZBIR_", 35.0}});
    put("1T_01.DBF", {{"BRJ0_", "X01-0012    "}, {"OPST_", "11"}, {"ROBS_", "M0001"}, {"KOLI_", 3.5}});
    // The language is a global setting that outlives the test. The destructor puts Serbian back
    // even if the test ends early, so later tests are not affected.
    struct Back {
        ~Back() { dialogs::set_language(dialogs::Language::Serbian); }
    } back;
    // The archive is opened once for each language and Enter shows the preview, which gives one
    // entry per pass: false for Serbian, then true for English.
    for (const auto language : {dialogs::Language::Serbian, dialogs::Language::English}) {
        dialogs::set_language(language);
        ui_->window(kReservations).key(dialogs::vk::Return).key(dialogs::kEsc);
        EXPECT_TRUE(docs::ARHIVA_REZERVACIJA());
    }
    ui_->expect_done();
    EXPECT_THAT(reports_.english, ElementsAre(false, true));
}

// The generator puts the Ui's name in place of a bare index, so a failing test shows at once which
// of the two it ran on.
INSTANTIATE_TEST_SUITE_P(Uis, ArchivesOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

}  // namespace
