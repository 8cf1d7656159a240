// The order list on both Uis (the test Ui, and the Qt Ui driven by real key
// and mouse events): the mouse and the keys move the current order, not only
// the highlight; the order deleted is the current one, the list shows it gone
// and its title counts the orders left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLabel>

#include "order_list_fixture.h"
#include "orders/list_commands.h"
#include "orders/list_operations.h"
#include "orders/order_list.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/text/text.h"
#include "platform/xbase/file_io.h"
#include "support/kill_sweep.h"
#include "support/qt_script_ui.h"

namespace {

using namespace oltest;
using orders::kBrowseId;
using dialogs::special_key;
namespace vk = dialogs::vk;

class OrderListOnBothUis : public OrderListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        if (GetParam()) {
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        }
    }

    static std::vector<std::string> numbers_left() {
        std::vector<std::string> out;
        xbase::UseOptions o;
        o.indexes = index_files();
        auto r = xbase::use(list_file(), "CHECK", o);
        EXPECT_TRUE(r);
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            if (!r.area->deleted()) out.push_back(text::trim(r.area->str("BRJ0_")));
        }
        xbase::close_area(*r.area);
        return out;
    }
};

TEST_P(OrderListOnBothUis, MouseAndKeysMoveTheCurrentOrderWhichIsTheOneDeleted) {
    add_three();
    ui_->window(kTitle3)
        .go_to_row(kBrowseId, 2)
        .expect_value(kBrowseId, "2")
        .key(special_key(vk::Up))
        .expect_value(kBrowseId, "1")
        .key(special_key(vk::Home))
        .expect_value(kBrowseId, "0")
        .key(special_key(vk::End))
        .expect_value(kBrowseId, "2")
        .key(special_key(vk::PageUp))
        .expect_value(kBrowseId, "0")
        .key(special_key(vk::PageDown))
        .expect_value(kBrowseId, "2")
        .key(special_key(vk::Up))
        .press("Briši;Delete");
    ui_->answer_code("POTVRDA").answer_yes();
    ui_->window("LOC | NARUDŽBENICE  ( 2 )").expect_value(kBrowseId, "0").expect_title("LOC | NARUDŽBENICE  ( 2 )").press("Exit");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    // Rows go by number: the second row, order 0002, is gone.
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"C01-0001", "C01-0003"}));
    const auto questions = ui_->boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].lines, (std::vector<std::string>{"Briše se dokument broj C01-0002    "}));
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Error).empty()) << ui_->boxes_of(dialogs::BoxKind::Error)[0].lines[0];
}

// A deletion given up, at its code or at its question, leaves the keys to the
// list: the arrows move the rows again.
TEST_P(OrderListOnBothUis, AfterADeletionGivenUpTheListHasTheKeysAgain) {
    add_three();
    ui_->window(kTitle3)
        .go_to_row(kBrowseId, 0)
        .press("Briši;Delete")
        .expect_focus(kBrowseId)
        .key(special_key(vk::Down))
        .expect_value(kBrowseId, "1")
        .press("Briši;Delete")
        .expect_focus(kBrowseId)
        .key(special_key(vk::Down))
        .expect_value(kBrowseId, "2")
        .press("Exit");
    ui_->cancel_code();
    ui_->answer_code("POTVRDA").answer_no();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"C01-0001", "C01-0002", "C01-0003"}));
}

// A deletion stopped once its marks were made (the program ended at the
// first pack) is finished when the list next opens: the note says so and the
// list opens without the order.
TEST_P(OrderListOnBothUis, ADeletionAStopLeftIsFinishedWhenTheListOpensWithTheNote) {
    add_three();
    const pid_t pid = ::fork();
    if (pid == 0) {
        dialogs::TestUi quiet([](const std::string&) {});
        dialogs::ScopedUi scoped(quiet);
        xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
            if (path.find(".DBF.tmp-") != std::string::npos) ::_exit(9);
            return false;
        });
        if (!orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01")) ::_exit(3);
        xbase::select(orders::kListAlias);
        xbase::current().locate([](xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == "C01-0002"; });
        quiet.answer_code("POTVRDA").answer_yes();
        orders::SPISAK_BRISI_DOKUMENT();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the deletion stops at its first pack";
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    ui_->window("LOC | NARUDŽBENICE  ( 2 )").expect_value(kBrowseId, "0").press("Exit");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"C01-0001", "C01-0003"}));
    const auto notes = ui_->boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].title, "NEDOVRŠENA OPERACIJA");
    EXPECT_EQ(testsupport::repair_notes(notes, 0),
              std::vector<std::string>{"Nedovršena operacija je završena: brisanje dokumenta C01-0002"});
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

TEST_P(OrderListOnBothUis, AnAddedAndADuplicatedOrderAreCountedInTheTitleAndStoodOn) {
    add_three();
    ui_->window(kTitle3)
        .press("Dodaj;Add")
        .expect_title("LOC | NARUDŽBENICE  ( 4 )")
        .expect_value(kBrowseId, "3")
        .go_to_row(kBrowseId, 0)
        .press("Dupliraj;Copy")
        .expect_title("LOC | NARUDŽBENICE  ( 5 )")
        .press("Exit");
    ui_->answer_text("4");
    ui_->answer_text("12").answer_yes();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"C01-0001", "C01-0002", "C01-0003", "C01-0004", "C01-0012"}));
    const auto questions = ui_->boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].lines[0], "Duplira se dokument broj C01-0001") << "the order stood on is copied";
}

// F3 refuses a date that does not exist, as every date field does, and asks
// again; the date then typed is found in date order.
TEST_P(OrderListOnBothUis, FindByDateRefusesADateThatDoesNotExist) {
    add_three();
    ui_->window(kTitle3).key(special_key(vk::F1 + 2)).expect_value(kBrowseId, "1").press("Exit");
    ui_->answer_text("31.02.2026").answer_text("05.05.2024");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    const auto errors = ui_->boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "NEISPRAVAN DATUM");
    EXPECT_EQ(errors[0].lines, (std::vector<std::string>{"\"31.02.2026\" nije datum.", "Datum se upisuje kao dd.mm.gggg."}));
}

// Digits alone are a date there too, as in the masked date fields.
TEST_P(OrderListOnBothUis, FindByDateTakesTheDateTypedAsDigitsAlone) {
    add_three();
    ui_->window(kTitle3).go_to_row(kBrowseId, 0).key(special_key(vk::F1 + 2)).expect_value(kBrowseId, "1").press("Exit");
    ui_->answer_text("05052024");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Error).empty());
}

TEST_P(OrderListOnBothUis, TabOpensTheFormOfTheCurrentOrder) {
    add_three();
    ui_->window(kTitle3).go_to_row(kBrowseId, 1).key(9).press("Exit");  // Tab opens the form
    ui_->window("LOC | NARUDŽBENICA C01-0002 od 01.05.2024").key(dialogs::kEsc);
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
}

TEST_P(OrderListOnBothUis, ThePeriodPickListOpensForTheChosenPeriod) {
    add_three();
    ui_->window(kTitle3).press("Period").expect_value(kBrowseId, "1").press("Exit");
    ui_->answer_choice(1);  // "Svi datumi"
    // The pick list goes by record: its third row is order 0002, the list's second.
    ui_->window("IZDVOJENI DOKUMENTI ZA OBJEKAT (01)")
        .expect_caption("UKUPNO DOKUMENATA 3", "UKUPNO DOKUMENATA 3")
        .go_to_row("oBrowse", 0)
        .key(dialogs::special_key(vk::Down))
        .key(dialogs::special_key(vk::Down))
        .expect_value("oBrowse", "2")
        .press("Preuzmi;ENTER");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    ASSERT_FALSE(ui_->boxes().empty());
    EXPECT_EQ(ui_->boxes()[0].kind, dialogs::BoxKind::Alert);
}

// The message box tells what the column the user is in holds.
TEST_P(OrderListOnBothUis, TheMessageBoxShowsTheCurrentColumnsMessage) {
    add_three();
    const auto shown = [](const char* part) {
        return [part](dialogs::Window& w) {
            auto* qw = dynamic_cast<dialogs::QtWindow*>(&w);
            if (!qw) return;
            auto* label = qobject_cast<QLabel*>(qw->widget(orders::kMessageBoxId));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->text().contains(QString::fromUtf8(part))) << label->text().toStdString();
        };
    };
    ui_->window(kTitle3)
        .go_to_row(kBrowseId, 1)
        .expect_caption(orders::kMessageBoxId, "[1] Broj Narudžbenice\r\n[1] Purchase Order Number")
        .key(special_key(vk::Right))
        .expect_caption(orders::kMessageBoxId, "[2] Datum Narudžbenice\r\n[2] Purchase Order Date")
        .check_window(shown("[2] Datum Narudžbenice"))
        .key(special_key(vk::Right))
        .key(special_key(vk::Right))
        .expect_caption(orders::kMessageBoxId,
                        "[4] ŠIFRA Kupca ili drugog Naručioca\r\n[4] CODE of the Buyer or other Orderer")
        .check_window(shown("[4] CODE of the Buyer"))
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
}

TEST_P(OrderListOnBothUis, ThePeriodPickListOpensInTheListWindowsTopRightCorner) {
    if (!GetParam()) GTEST_SKIP() << "windows have a place on the Qt Ui only";
    add_three();
    QRect list, pick;
    const auto frame_into = [](QRect& into) {
        return [&into](dialogs::Window& w) { into = dynamic_cast<QWidget&>(w).frameGeometry(); };
    };
    ui_->window(kTitle3).check_window(frame_into(list)).press("Period").press("Exit");
    ui_->answer_choice(1);  // "Svi datumi"
    ui_->window("IZDVOJENI DOKUMENTI ZA OBJEKAT (01)").check_window(frame_into(pick)).press("Izlaz");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(pick.topRight(), list.topRight());
}

INSTANTIATE_TEST_SUITE_P(BothUis, OrderListOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
