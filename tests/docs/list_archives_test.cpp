// The reservation-list and order-list archives as a sibling program opens
// them: a reserved list is not deleted until its reservation is cancelled,
// the order list's two buttons change nothing, the searches on F2 and F3 find
// lists of any letter, and preview and print reach the list report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_fixture.h"
#include "docs/archives/list_archives.h"
#include "docs/requisitions/material_list_reservation.h"
#include "list_template.h"
#include "ops/journal.h"
#include "ops/outcome.h"
#include "platform/dialogs/keys.h"
#include "platform/report/fr_output.h"
#include "archive_open.h"
#include "support/full_disk_sweep.h"
#include "support/kill_sweep.h"
#include "support/write_fault_sweep.h"

namespace {

using archtest::day;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kReservations = "ARHIVA LISTI REZERVACIJA MATERIJALA";
constexpr const char* kOrders = "ARHIVA LISTI PORUDŽBINA MATERIJALA";
constexpr int kDelete = dialogs::special_key(dialogs::vk::Delete);

class Reports : public report::fr::Presenter {
public:
    void preview(const report::fr::PreparedReport&, const report::fr::PreviewOptions&) override { ++previews; }
    report::fr::PrintOutcome print(const report::fr::PreparedReport&, bool, bool) override {
        ++prints;
        return report::fr::PrintOutcome::printed;
    }
    int previews = 0, prints = 0;
};

class ListArchives : public archtest::ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        std::filesystem::create_directories(program_dir_ + "/REPORT");
        write_program_file("REPORT/TREMAL1.FR3", archtest::kListTemplate);
        for (const char* book : {"1", "2"}) {
            const std::string s = std::string(book) + "S_01.DBF", t = std::string(book) + "T_01.DBF";
            put(s, {{"BRJ0_", "X01-0012    "}, {"DAT0_", day(2024, 5, 7)}, {"ZBIR_", 10.0}});
            put(s, {{"BRJ0_", "C01-0003    "}, {"DAT0_", day(2024, 5, 9)}, {"ZBIR_", 20.0}, {"FLAG_", "x"}});
            put(t, {{"BRJ0_", "X01-0012    "}, {"OPST_", "11"}, {"ROBS_", "M0001"}, {"KOLI_", 2.0}});
            put(t, {{"BRJ0_", "C01-0003    "}, {"OPST_", "12"}, {"ROBS_", "M0002"}, {"KOLI_", 1.0}});
        }
        // The customer order's product record under the list's number and date.
        put("0T_REZ.DBF", {{"BRJ0_", "C01-0003    "}, {"DAT0_", day(2024, 5, 9)}, {"MAGS_", "01"}, {"ROBS_", "P0001"},
                           {"KOLI_", 1.0}, {"UUID_", "link"}});
        first_box_ = ui_->boxes().size();
    }
    Reports reports_;
    report::fr::ScopedPresenter scoped_reports_{reports_};
};

TEST_F(ListArchives, AReservedListIsDeletedOnlyOnceItsReservationIsCancelled) {
    // C01-0003 comes first by number; its product record alone does not make it reserved.
    ui_->window(kReservations).key('+').key(kDelete);
    ui_->answer_yes();                        // the reservation
    ui_->answer_yes().answer_code("POTVRDA");  // the deletion, refused: reserved
    ui_->window(kReservations).press("bPonisti").key(kDelete);
    ui_->answer_yes();                        // the cancellation
    ui_->answer_yes().answer_code("POTVRDA");  // the deletion
    std::vector<std::string> left;
    ui_->window(kReservations).check_window([&](dialogs::Window& w) { left = cells(w, 0); }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_REZERVACIJA());
    ui_->expect_done();
    EXPECT_THAT(shown(), ::testing::Contains(HasSubstr("[postoji kao rezervisana na zalihama.] "
                                                       "[Pre brisanja liste poništi rezervaciju.]")));
    EXPECT_THAT(left, ElementsAre("X01-0012"));
    EXPECT_THAT(numbers("1T_01.DBF"), ElementsAre("X01-0012"));
    ASSERT_EQ(rows("0T_REZ.DBF").size(), 1u) << "the product record stays";
    EXPECT_EQ(trimmed(rows("0T_REZ.DBF")[0], "UUID_"), "link");
}

TEST_F(ListArchives, TheOrderListsButtonsChangeNothingAndTheSearchesFindAnyLetter) {
    const auto before = rows("2S_01.DBF");
    std::vector<int> at;
    std::vector<std::string> marks;
    const auto row = [&](dialogs::Window& w) { at.push_back(current_row(w)); };
    ui_->window(kOrders)
        .check_window([&](dialogs::Window& w) { marks = cells(w, 3); })
        .key('+')
        .check_window(row)
        .press("bPonisti")
        .check_window(row)
        .key(dialogs::function_key(2))
        .check_window(row)
        .key(dialogs::function_key(2))
        .check_window(row)
        .key(dialogs::function_key(3))
        .check_window(row)
        .key(dialogs::vk::Return)
        .key(dialogs::vk::Tab)
        .key(dialogs::kEsc);
    ui_->answer_text("12");  // X01-0012
    ui_->answer_text("3");   // C01-0003
    ui_->answer_text("07.05.2024");
    EXPECT_TRUE(docs::ARHIVA_PORUDZBINA());
    ui_->expect_done();
    EXPECT_THAT(marks, ElementsAre("x", ""));
    EXPECT_THAT(at, ElementsAre(0, 0, 1, 0, 1));
    EXPECT_EQ(rows("2S_01.DBF"), before);
    EXPECT_EQ(reports_.previews, 1);
    EXPECT_EQ(reports_.prints, 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ListArchives, TheOrderListsDeletionTakesItsLinesAndAListHeldElsewhereStops) {
    {
        auto held = hold("2T_01.DBF", xbase::OpenMode::Shared);
        ui_->window(kOrders).key(kDelete);
        ui_->answer_yes().answer_code("POTVRDA");
        ui_->window(kOrders).key(dialogs::kEsc);
        EXPECT_TRUE(docs::ARHIVA_PORUDZBINA());
        ui_->expect_done();
        EXPECT_THAT(shown(), ::testing::Contains(HasSubstr("PORUDZBINE")));
        EXPECT_EQ(rows("2T_01.DBF").size(), 2u);
    }
    ui_->window(kOrders).key(kDelete);
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->window(kOrders).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_PORUDZBINA());
    ui_->expect_done();
    EXPECT_THAT(numbers("2S_01.DBF"), ElementsAre("X01-0012"));
    EXPECT_THAT(numbers("2T_01.DBF"), ElementsAre("X01-0012"));
    const auto questions = boxes_of(dialogs::BoxKind::Question);
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().lines.front(), "OBRIŠI LISTU PORUDŽBINA C01-0003    ");
}

// A list's deletion from either archive killed before each of its writes: the
// archive window's next open alone finishes it with its note, so that the list and its lines hold the
// list whole or not at all, and the other list stays.
TEST_F(ListArchives, ADeletionKilledBeforeEachWriteIsWholeOrAbsentAfterTheNextOpen) {
    const std::string number = "C01-0003    ";
    struct Case {
        docs::ArchiveBook book;
        std::function<ops::Outcome(const docs::ArchiveRecord&)> remove;
        docs::ArchiveWindow window;
    };
    const Case cases[] = {
        {docs::reservation_list_book("01"), [](const docs::ArchiveRecord& r) { return docs::delete_reservation_list("01", r); },
         docs::reservation_list_archive("01", 1)},
        {docs::order_list_book("01"),
         [](const docs::ArchiveRecord& r) { return docs::delete_archived(docs::order_list_book("01"), r); },
         docs::order_list_archive("01", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.list);
        const docs::ArchiveBook& book = c.book;
        const std::vector<std::string> prefixes = {book.list.substr(0, 2), book.lines.substr(0, 2), "OP-"};
        const auto saved = testsupport::folder_files(data_dir_, prefixes);
        const auto state = [&] {
            std::string s;
            for (const std::string& file : {book.list, book.lines})
                for (const std::string& n : numbers(file)) s += file + " " + n + "\n";
            return s;
        };
        const auto at = [&] { return live_recno(book.list, number); };
        const auto remove = [&] { return at() > 0 && c.remove({number, at()}).ok(); };
        const auto repair = [&] { return archtest::open_archive_alone(*ui_, c.window); };
        // Again after the repair: unless the repair finished it already.
        const auto again = [&] { return at() == 0 || remove(); };
        EXPECT_GT(testsupport::sweep_kills({"deletion", data_dir_,
                                            [&] { testsupport::put_back_files(data_dir_, saved, prefixes); }, state,
                                            remove, repair, again}),
                  3);
    }
}

// A full disk at any write of a list's deletion from either archive: a box
// tells it, the program goes on, and the archive's next open leaves what the
// box said.
TEST_F(ListArchives, ADeletionOnAFullDiskEndsWithABoxThatSaysWhatTheNextOpenLeaves) {
    const std::string number = "C01-0003    ";
    struct Case {
        docs::ArchiveBook book;
        docs::ArchiveWindow window;
    };
    const Case cases[] = {{docs::reservation_list_book("01"), docs::reservation_list_archive("01", 1)},
                          {docs::order_list_book("01"), docs::order_list_archive("01", 1)}};
    for (const Case& c : cases) {
        const docs::ArchiveBook& book = c.book;
        SCOPED_TRACE(book.list);
        const auto remove = [&] { return ops::show(docs::delete_archived(book, {number, live_recno(book.list, number)})); };
        EXPECT_GT(sweep_deletion_on_full_disk(book, remove, c.window), 3);
    }
}

}  // namespace
