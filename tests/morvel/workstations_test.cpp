// Two workstations on one data folder: the test is one, a child process with
// its own tables, locks and scripted Ui the other. Adds while the other user's
// box is open, a deletion while the other has the list open, the database
// replacement while a table is held, the other's orders in an open list, and
// the first start of both on an empty data folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database/maintenance.h"
#include "database/update_flag.h"
#include "maker/tolmir.h"
#include "order_list_fixture.h"
#include "orders/list_operations.h"
#include "orders/order_browse.h"
#include "orders/order_list.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"
#include "startup/database_start.h"
#include "startup/startup_driver.h"
#include "startup_fixture.h"
#include "support/other_process.h"
#include "support/workstation.h"
#include "tables/database.h"
#include "tables/families.h"
#include "tables/structure_engine.h"

namespace {

using dialogs::TestWindow;
using oltest::browse_source;
using oltest::OrderListTest;

// A scripted Ui that stops at a box, or at a wait box, as a user who has not
// answered yet: `at` runs when such a box is shown.
class PausingUi : public dialogs::TestUi {
public:
    using Test = std::function<bool(const dialogs::Box&)>;
    // In a child process the failure handler is left out, and the child judges itself by
    // failures() in its return value. In the test process a handler with ADD_FAILURE is given, so
    // that a script error fails the test directly.
    PausingUi(Test box, std::function<void()> at, FailureHandler on_failure = {})
        : TestUi(std::move(on_failure)), box_(std::move(box)), at_(std::move(at)) {}
    // The base class notes the box first, so it is already in boxes() when the pause runs.
    void message(const dialogs::Box& b) override {
        TestUi::message(b);
        pause_at(b);
    }
    // A wait box arrives as plain text, so it is put into a Box of kind Wait with that text as its
    // only line. The same test function can then pick out messages, questions and wait boxes.
    void wait_open(const std::string& text) override {
        TestUi::wait_open(text);
        pause_at(dialogs::Box{dialogs::BoxKind::Wait, "", {text}, "", {}});
    }
    // The pause comes before the scripted answer is taken, the other way round than for a message:
    // while it lasts the question is still open.
    bool ask_yes_no(const dialogs::Box& b) override {
        pause_at(b);
        return TestUi::ask_yes_no(b);
    }

private:
    void pause_at(const dialogs::Box& b) {
        // The callback is taken out of at_ before it runs. A second matching box, or one shown
        // from within the callback, therefore finds at_ empty and does not pause again.
        if (at_ && box_(b)) std::exchange(at_, {})();
    }
    Test box_;
    std::function<void()> at_;  // runs once
};

// Compares the whole title and the whole first line; a box without lines never matches.
bool has_box(const dialogs::TestUi& ui, const std::string& title, const std::string& first_line) {
    for (const dialogs::Box& b : ui.boxes())
        if (b.title == title && !b.lines.empty() && b.lines[0] == first_line) return true;
    return false;
}

// The list as the window opens it, selected.
bool open_list() {
    const auto& s = session::session();
    if (!orders::START___DBF_OSPISAK(s.REFERAT, s.object.MAG)) return false;
    xbase::select(orders::kListAlias);
    return true;
}

// The number of fields of a table as it lies on the disk; 0 when it cannot be read.
std::size_t field_count(const std::string& file) {
    xbase::UseOptions o;
    o.read_only = true;
    auto r = xbase::use(tables::data_path(file), "CHECK", o);
    if (!r) return 0;
    // Read before close_area(), since the area must not be used after it.
    const std::size_t n = r.area->structure().size();
    xbase::close_area(*r.area);
    return n;
}

// No index is opened, so the numbers come in record order and not in number order. That shows in
// which order they were written. A table that cannot be opened gives an empty list.
std::vector<std::string> numbers_in_list() {
    std::vector<std::string> out;
    xbase::UseOptions o;
    o.read_only = true;
    auto r = xbase::use(tables::data_path("CS_01.DBF"), "CHECK", o);
    if (!r) return out;
    for (r.area->go_top(); !r.area->eof(); r.area->skip(1)) out.push_back(text::trim(r.area->str("BRJ0_")));
    xbase::close_area(*r.area);
    return out;
}

// add_three() of the base fixture leaves the orders in record order 0003, 0001, 0002. In number
// order the rows are therefore records 2, 3 and 1, and the tests below use both countings.
class Workstations : public OrderListTest {};

TEST_F(Workstations, AnAddGoesThroughWhileAnotherUsersNewOrderBoxIsUnanswered) {
    // The child and the test take turns: reached() in the child ends wait_point() in the test and
    // holds the child until go(). join() waits for the end of the child and gives the value its
    // function returned, so its own checks are folded into that value.
    testsupport::Workstation other([](testsupport::Workstation& self) {
        PausingUi ui([](const dialogs::Box& b) { return b.title == "OTVOREN"; }, [&self] { self.reached(); });
        dialogs::ScopedUi scoped(ui);
        ui.answer_text("1");
        if (!open_list()) return false;
        orders::SPISAK_DODAJ_DOKUMENT();
        xbase::close_all();
        return ui.failures().empty() && has_box(ui, "OTVOREN", "Novi dokument C01-0001");
    });
    ASSERT_TRUE(other.wait_point()) << "the other user's box \"OTVOREN\" is open";

    ASSERT_TRUE(open_list());
    ui_->answer_text("2");
    // The other user's order 0001 is already written while its box is still open. If a lock were
    // held across that box, this add would end in the network message.
    EXPECT_TRUE(orders::SPISAK_DODAJ_DOKUMENT());
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, "OTVOREN") << "not the network message: no lock is held across a box";
    EXPECT_EQ(boxes().back().lines, std::vector<std::string>{"Novi dokument C01-0002"});
    // The number the other user took is refused, with no lock held meanwhile.
    ui_->answer_text("1");
    EXPECT_TRUE(orders::SPISAK_DODAJ_DOKUMENT());
    EXPECT_EQ(boxes().back().title, "STOP");
    EXPECT_EQ(boxes().back().lines, std::vector<std::string>{"Postoji dokument C01-0001"});
    EXPECT_EQ(text::trim(xbase::current().str("BRJ0_")), "C01-0001") << "the list stands on the existing order";
    xbase::close_all();

    // Only now may the other user leave its box. Both adds of the test are over by then, so they
    // ran against the open box from beginning to end.
    other.go();
    EXPECT_TRUE(other.join());
    EXPECT_EQ(numbers_in_list(), (std::vector<std::string>{"C01-0001", "C01-0002"}));
}

TEST_F(Workstations, AnOrdersRecordIsFreeWhileTheOtherUsersStornoBoxIsUnanswered) {
    add_three();
    testsupport::Workstation other([](testsupport::Workstation& self) {
        PausingUi ui([](const dialogs::Box& b) { return b.title == "STORNO IZVRŠEN"; }, [&self] { self.reached(); });
        dialogs::ScopedUi scoped(ui);
        if (!open_list()) return false;
        // Record 1 on both sides: the lock tried below must be on the very record that the other
        // user has just changed.
        xbase::current().go_to(1);
        const bool done = orders::STORNOD();
        xbase::close_all();
        return done && ui.failures().empty();
    });
    ASSERT_TRUE(other.wait_point()) << "the other user's box \"STORNO IZVRŠEN\" is open";
    ASSERT_TRUE(open_list());
    xbase::current().go_to(1);
    EXPECT_TRUE(xbase::current().rlock()) << "the order's record lock went before the box";
    xbase::close_all();
    other.go();
    EXPECT_TRUE(other.join());
}

TEST_F(Workstations, ADeletionRefusedByTheOthersOpenListNamesTheTableAndTheListGoesOn) {
    add_three();
    // The child opens the list and keeps it open until end(). holding() is true when its function
    // returned true, so a failed opening stops the test here and does not pass for a free table.
    testsupport::OtherProcess other([] { return open_list(); });
    ASSERT_TRUE(other.holding());

    ui_->window(oltest::kTitle3)
        // In number order 0001 (record 2, not marked) comes first.
        .go_to_row("oBrowse", 0)
        .inspect([this](TestWindow&) { ui_->answer_code(tolmir::kConfirmationWord).answer_yes(); })
        .press("Briši;Delete")
        .inspect([this](TestWindow& w) {
            ASSERT_FALSE(boxes().empty());
            // A copy is taken of the last box, which is the network message. Its second line has
            // the name of the table that could not be had.
            const dialogs::Box net = boxes().back();
            EXPECT_EQ(net.title, "MREŽA");
            EXPECT_EQ(net.lines.at(1), "Spisak dokumenata") << "the list table is the one held, by name";
            ASSERT_TRUE(xbase::area(orders::kListAlias)) << "the list is open again";
            EXPECT_EQ(xbase::selected(), xbase::area(orders::kListAlias)->number());
            EXPECT_EQ(browse_source(w)->row_count(), 3);
            EXPECT_EQ(browse_source(w)->current_row(), 0) << "on the order it stood on";
            EXPECT_EQ(text::trim(xbase::current().str("BRJ0_")), "C01-0001");
        })
        // The list is usable: the mark of the current order is set.
        .key(dialogs::function_key(8))
        .inspect([](TestWindow&) { EXPECT_EQ(xbase::current().str("FLAG_"), "a"); })
        .press("Exit");
    // The script runs inside this call, which returns once Exit has closed the window. The answers
    // are queued in the step just before the delete key, so they meet the prompts of the deletion.
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    EXPECT_EQ(ui_->windows(), std::vector<std::string>{oltest::kTitle3}) << "the window did not have to reopen";
    for (const dialogs::Box& b : boxes()) EXPECT_NE(b.kind, dialogs::BoxKind::Stop) << b.title;
    other.end();
    // All three orders are still there and in their old record order, so the refused deletion did
    // not rewrite the table.
    EXPECT_EQ(numbers_in_list(), (std::vector<std::string>{"C01-0003", "C01-0001", "C01-0002"}));
}

TEST_F(Workstations, WhileADeletionsRefusalIsUpTheListIsOpenOnItsOrder) {
    add_three();
    testsupport::OtherProcess other([] { return open_list(); });
    ASSERT_TRUE(other.holding());

    bool checked = false;
    // The scope refers to the Ui that ui_ owns, so it goes before that Ui is replaced, and a new
    // one is made for the new Ui.
    scoped_.reset();
    ui_ = std::make_unique<PausingUi>([](const dialogs::Box& b) { return b.title == "MREŽA"; },
                                      [&checked] {
                                          // The rows the list window draws behind the box.
                                          xbase::WorkArea* list = xbase::area(orders::kListAlias);
                                          ASSERT_NE(list, nullptr) << "the list is open again";
                                          EXPECT_EQ(xbase::selected(), list->number());
                                          EXPECT_EQ(text::trim(list->str("BRJ0_")), "C01-0002");
                                          // Reached only if the checks above held, as a failed
                                          // ASSERT leaves just this callback. The flag also
                                          // catches the case that the message never appeared.
                                          checked = true;
                                      },
                                      [](const std::string& m) { ADD_FAILURE() << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    ASSERT_TRUE(open_list());
    // Record 3 is order C01-0002. The list must be back on it behind the message and after it.
    xbase::current().go_to(3);
    ui_->answer_code(tolmir::kConfirmationWord).answer_yes();
    EXPECT_FALSE(orders::SPISAK_BRISI_DOKUMENT());
    ui_->expect_done();
    EXPECT_TRUE(checked) << "the network message was shown";
    EXPECT_EQ(text::trim(xbase::area(orders::kListAlias)->str("BRJ0_")), "C01-0002");
    xbase::close_all();
    other.end();
}

TEST_F(Workstations, TheOthersNewAndChangedOrdersShowInAnOpenListByItself) {
    add_three();
    // Three separate changes, each started by go(): a new order 0000, a new customer name in 0001
    // and a new order 0005. After each of the first two the child stops at reached(), so the
    // window script looks at the list when exactly one more change is on the disk.
    testsupport::Workstation other([](testsupport::Workstation& self) {
        self.reached();
        add({"0000", oltest::day(2024, 4, 1), "0009", "Novi kupac", 0, 0, "", " "});
        self.reached();
        {
            auto r = xbase::use(tables::data_path("CS_01.DBF"), "OTHER", {});
            if (!r) return false;
            r.area->go_to(2);
            // The record is locked before it is written and released at once, as another
            // workstation has to do on a shared table.
            if (!r.area->rlock()) return false;
            r.area->put("DOBN_", xbase::Value("Promenjen kupac"));
            r.area->unlock();
            xbase::close_area(*r.area);
        }
        self.reached();
        add({"0005", oltest::day(2024, 6, 1), "0005", "Peti kupac", 0, 0, "", " "});
        return true;
    });
    ASSERT_TRUE(other.wait_point());

    // Gives null when the browse has another kind of source; the first step checks this once for
    // all later steps.
    auto rows = [](TestWindow& w) { return dynamic_cast<orders::OrderRowSource*>(browse_source(w)); };
    std::uint64_t walks = 0;
    ui_->window(oltest::kTitle3)
        // In number order: 0001 (record 2), 0002 (3), 0003 (1).
        .go_to_row("oBrowse", 2)
        .inspect([&](TestWindow& w) {
            ASSERT_TRUE(rows(w));
            // walks() counts how often the row order was read through. The value is kept to show
            // which ticks read it again: none without a change, and none when only a customer name
            // changed.
            walks = rows(w)->walks();
            EXPECT_EQ(rows(w)->value(0, "DOBN_").text().substr(0, 10), "Prvi kupac");
        })
        .tick()
        .inspect([&](TestWindow& w) { EXPECT_EQ(rows(w)->walks(), walks) << "nothing changed, nothing read"; })
        .inspect([&](TestWindow&) {
            other.go();
            ASSERT_TRUE(other.wait_point()) << "the other user added 0000";
        })
        .tick()
        .inspect([&](TestWindow& w) {
            EXPECT_EQ(rows(w)->row_count(), 4);
            EXPECT_EQ(text::trim(rows(w)->value(0, "BRJ0_").text()), "C01-0000");
            EXPECT_EQ(rows(w)->current_row(), 3) << "the current order stays current";
            EXPECT_EQ(xbase::current().recno(), 1u);
            walks = rows(w)->walks();
            // The new order 0000 sorts first and moves the current order from row 2 to row 3,
            // while it stays record 1. The count of walks is taken again here, after the new key,
            // to serve as the base for the next change.
            other.go();
            ASSERT_TRUE(other.wait_point()) << "the other user renamed the customer of 0001";
        })
        .tick()
        .inspect([&](TestWindow& w) {
            EXPECT_EQ(rows(w)->value(1, "DOBN_").text().substr(0, 15), "Promenjen kupac");
            EXPECT_EQ(rows(w)->walks(), walks) << "no key changed: the rows' order is not walked again";
            EXPECT_EQ(rows(w)->current_row(), 3);
            other.go();
            // The last step ends the child, so the test waits with join() and not for another
            // stopping point. The yes queued after it answers the question of the DIN refresh.
            EXPECT_TRUE(other.join()) << "the other user added 0005";
            ui_->answer_yes();
        })
        // The DIN refresh shows it at once.
        .press("DIN")
        .inspect([&](TestWindow& w) {
            EXPECT_EQ(rows(w)->row_count(), 5);
            EXPECT_EQ(text::trim(rows(w)->value(4, "BRJ0_").text()), "C01-0005");
            EXPECT_EQ(xbase::current().recno(), 1u);
        })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
}

TEST_F(Workstations, OnTheQtUiTheOthersNewOrderShowsByItselfWithTheCurrentOrderKept) {
    add_three();
    testsupport::Workstation other([](testsupport::Workstation& self) {
        self.reached();
        add({"0000", oltest::day(2024, 4, 1), "0009", "Novi kupac", 0, 0, "", " "});
        return true;
    });
    ASSERT_TRUE(other.wait_point());

    dialogs::QtUi qt;
    dialogs::ScopedUi scoped(qt);
    bool checked = false;
    // Looks every 20 ms for the modal list window and sets itself up again until it is there or
    // about 10 seconds have gone. It is a std::function so that it can call itself, and it stays
    // alive through SPISAK() because the timers refer to it.
    std::function<void(int)> when_open = [&](int waited_ms) {
        QTimer::singleShot(20, [&, waited_ms] {
            auto* w = qobject_cast<dialogs::QtWindow*>(QApplication::activeModalWidget());
            if (!w) {
                if (waited_ms < 10000) {
                    when_open(waited_ms + 20);
                } else {
                    ADD_FAILURE() << "the list did not open";
                }
                return;
            }
            auto* view = qobject_cast<QTableView*>(w->widget("oBrowse"));
            if (!view) {
                ADD_FAILURE() << "no browse";
                // Closing the window on a failure lets SPISAK() return, so the test fails and does
                // not hang.
                w->close();
                return;
            }
            // The user stands on 0003 (the third row in number order) and waits.
            view->setCurrentIndex(view->model()->index(2, 0));
            EXPECT_EQ(xbase::current().recno(), 1u);
            other.go();
            // The child has ended before the wait begins, so the new order is complete on the disk
            // and only the list's own timer is waited for. qWaitFor() keeps handling events,
            // without which that timer could not fire.
            EXPECT_TRUE(other.join());
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 4; }, 10000))
                << "the list's timer read the new order";
            EXPECT_EQ(view->model()->data(view->model()->index(0, 0)).toString().trimmed(), QStringLiteral("C01-0000"));
            EXPECT_EQ(view->currentIndex().row(), 3) << "the current order stays current";
            EXPECT_EQ(xbase::current().recno(), 1u);
            checked = true;
            w->close();
        });
    };
    // Has to be started before SPISAK(), which does not return until the window is closed.
    when_open(0);
    EXPECT_TRUE(orders::SPISAK());
    EXPECT_TRUE(checked);
}

TEST_F(Workstations, TheReplacementIsRefusedWhileAnotherUserHoldsATableAndChangesNothing) {
    // An items table of an older layout, which the replacement would convert.
    xbase::create_table(tables::data_path("CT_01.DBF"), {{"BRJ0_", 'C', 12, 0}});
    // The table held is the order list CS_01.DBF, not the old CT_01.DBF. One held table must stop
    // the whole replacement, even for tables that are free.
    testsupport::OtherProcess list_open([] { return open_list(); });
    ASSERT_TRUE(list_open.holding());

    // The replacement runs in a child, because a completed one ends the program and would take the
    // test with it. Exit code 7 then makes join() false.
    testsupport::Workstation admin([](testsupport::Workstation&) {
        dialogs::TestUi ui;
        dialogs::ScopedUi scoped(ui);
        // Ending the program here is the fault looked for.
        tolmir::at_quit([] { std::_Exit(7); });
        ui.answer_yes().answer_code(tolmir::kConfirmationWord);
        database::DBF_INIT();
        const dialogs::Box& last = ui.boxes().back();
        const std::vector<std::string> expected = {"ZAMENA BAZE PODATAKA NIJE IZVRŠENA",
                                                   " ",
                                                   "Tabele koje drugi korisnik drži otvorenim:",
                                                   "CS_01.DBF",
                                                   " ",
                                                   "Ponovite operaciju kada svi korisnici izađu iz programa."};
        // The question, the code prompt, the wait notice and the refusal: nothing after it.
        return ui.failures().empty() && ui.boxes().size() == 4 && last.title == "Nova verzija databaze PROGRAMA" &&
               last.lines == expected;
    });
    EXPECT_TRUE(admin.join()) << "refused with the held table named, the program going on";
    // The old layout has a single field, so a count of 1 shows that the table was left as it was;
    // a converted one would have the fields of the present layout.
    EXPECT_EQ(field_count("CT_01.DBF"), 1u) << "no table was converted";
}

TEST_F(Workstations, ATableTakenWhileTheReplacementsNoticeIsUpIsRefusedBeforeAnyChange) {
    // The first family's list in an older layout: the first thing the replacement would change.
    xbase::create_table(tables::data_path("YS_01.DBF"), {{"BRJ0_", 'C', 12, 0}});
    // No table is held when the replacement begins, so a check made only before the questions
    // would let it through. The other user opens the list while the notice is up, and the
    // replacement has to notice it before it touches YS_01.DBF.
    testsupport::Workstation admin([](testsupport::Workstation&) {
        std::optional<testsupport::OtherProcess> list_open;
        PausingUi ui([](const dialogs::Box& b) { return !b.lines.empty() && b.lines[0] == "OK I SAČEKAJ PORUKU ZA KRAJ"; },
                     [&list_open] { list_open.emplace([] { return open_list(); }); });
        dialogs::ScopedUi scoped(ui);
        tolmir::at_quit([] { std::_Exit(7); });
        ui.answer_yes().answer_code(tolmir::kConfirmationWord);
        database::DBF_INIT();
        // The refusal proves something only if the other user really got the table, so a holder
        // that failed to open it counts as a failure.
        if (!list_open || !list_open->holding()) return false;
        const dialogs::Box& last = ui.boxes().back();
        return ui.failures().empty() && last.lines.size() > 3 && last.lines[0] == "ZAMENA BAZE PODATAKA NIJE IZVRŠENA" &&
               last.lines[3] == "CS_01.DBF";
    });
    EXPECT_TRUE(admin.join()) << "refused with the held table named, the program going on";
    EXPECT_EQ(field_count("YS_01.DBF"), 1u) << "no table was converted";
}

// Other users who open a table while the replacement runs are refused: one
// that it has not reached yet (the order list, at the first conversion) and
// one that it has converted already (at the next conversion). The replacement
// holds them all to its end and finishes whole.
TEST_F(Workstations, TablesOpenedElsewhereWhileTheReplacementRunsAreRefusedAndTheRunEndsWhole) {
    // The first family's list and the second's in an older layout: the run's first two conversions.
    xbase::create_table(tables::data_path("YS_01.DBF"), {{"BRJ0_", 'C', 12, 0}});
    xbase::create_table(tables::data_path("XS_01.DBF"), {{"BRJ0_", 'C', 12, 0}});
    testsupport::Workstation admin([](testsupport::Workstation&) {
        // One user for each moment: list_open tries the list not yet reached, moved_open the file
        // just put in place, and converted_open a table already done. They are optional because
        // each is forked only when the hook gets to its moment.
        std::optional<testsupport::OtherProcess> list_open, converted_open, moved_open;
        dialogs::TestUi ui;
        dialogs::ScopedUi scoped(ui);
        // The steps come as Opened for YS_01, which starts list_open; TableMoved for YS_01, which
        // starts moved_open; and Opened for XS_01, which starts converted_open. Later steps find
        // all three present and do nothing.
        tables::testing::set_conversion_hook([&](tables::testing::ConversionStep s) {
            if (s == tables::testing::ConversionStep::TableMoved && !moved_open) {
                // The new file just put in place, its conversion not yet ended.
                moved_open.emplace([] {
                    // Returns true as soon as one of the two tables gives anything but InUse. For
                    // this user holding() therefore means that it was not refused, and the run is
                    // good only when it is false.
                    for (const char* t : {"YS_01.DBF", "XS_01.DBF"})
                        if (xbase::use(tables::data_path(t), "OTHER", {}).status != xbase::OpenStatus::InUse) return true;
                    return false;
                });
                return;
            }
            if (s != tables::testing::ConversionStep::Opened) return;
            if (!list_open) {
                list_open.emplace([] { return open_list(); });
            } else if (!converted_open) {
                // Held: refused as in use; anything else counts as not refused.
                converted_open.emplace([] {
                    return xbase::use(tables::data_path("YS_01.DBF"), "OTHER", {}).status != xbase::OpenStatus::InUse;
                });
            }
        });
        // The end of the program is where the run is judged.
        tolmir::at_quit([&] {
            // Each user must exist and hold nothing. Asking for the object first keeps a step that
            // never came from passing as a refusal.
            const bool refused = list_open && !list_open->holding() && converted_open && !converted_open->holding() &&
                                 moved_open && !moved_open->holding();
            std::vector<std::string> firsts;
            for (const dialogs::Box& b : ui.boxes())
                if (!b.lines.empty()) firsts.push_back(b.lines[0]);
            // After the wait notice the tables it created and converted, then the completion.
            const std::vector<std::string> end = {"ZAMENA BAZE PODATAKA IZVRŠENA", "PONOVO STARTUJTE OVAJ PROGRAM"};
            // The first two boxes are the question and the code prompt, so the wait notice is
            // firsts[2]. More than 4 entries means that at least this notice and the two closing
            // messages are there and do not overlap.
            const bool whole = firsts.size() > 4 && firsts[2] == "OK I SAČEKAJ PORUKU ZA KRAJ" &&
                               std::vector<std::string>(firsts.end() - 2, firsts.end()) == end;
            if (!refused || !whole) {
                for (const auto& f : firsts) std::fprintf(stderr, "box: %s\n", f.c_str());
                std::fprintf(stderr, "list open %d, converted table open %d, moved table open %d\n",
                             list_open && list_open->holding(), converted_open && converted_open->holding(),
                             moved_open && moved_open->holding());
                // _Exit() does not flush the stdio buffers, so the lines printed above are written
                // out here.
                std::fflush(nullptr);
            }
            // Forked from this one, the other users share its descriptors until they end.
            if (list_open) list_open->end();
            if (converted_open) converted_open->end();
            if (moved_open) moved_open->end();
            std::_Exit(refused && whole && ui.failures().empty() ? 0 : 1);
        });
        ui.answer_yes().answer_code(tolmir::kConfirmationWord);
        database::DBF_INIT();
        return false;  // the replacement ends the program
    });
    EXPECT_TRUE(admin.join()) << "the other users refused, every table converted and re-indexed";
    // The field count on the disk must equal the layout the program defines for the first table of
    // the family. The check for more than 1 below makes sure that this layout differs from the
    // one-field table the test began with.
    EXPECT_EQ(field_count("YS_01.DBF"), tables::family(tables::Family::RECEPTURA).tables[0].layout().size());
    EXPECT_EQ(field_count("XS_01.DBF"), tables::family(tables::Family::NALOG).tables[0].layout().size());
    EXPECT_GT(field_count("YS_01.DBF"), 1u);
    EXPECT_TRUE(open_list()) << "the tables are let go at the end";
}

// ---- The first start ----

class FirstStart : public starttest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The firm has its objects but no tables, which is the state in which a start offers to
        // create them.
        write_objects(starttest::standard_firm());
        tolmir::INI_WRITE("N", "DBFUPDATE", "_dbfupdate_", 1.0, database::update_flag_file());
    }
};

TEST_F(FirstStart, TheSecondWorkstationWaitsForTheFirstsTablesAndGoesOnWithThem) {
    // The first workstation answers yes and stops at its first announcement,
    // in the middle of making the tables.
    testsupport::Workstation first([](testsupport::Workstation& self) {
        // Matches by the beginning of the line, because the name of the table follows. The pause
        // comes at the first such box, when the creation has begun and most of the work still lies
        // ahead.
        PausingUi ui([](const dialogs::Box& b) { return !b.lines.empty() && b.lines[0].rfind("Create: ", 0) == 0; },
                     [&self] { self.reached(); });
        dialogs::ScopedUi scoped(ui);
        ui.answer_yes();
        const bool started = startup::GLAVNI_MENI({}) == startup::StartEnd::Closed;
        return started && ui.failures().empty() && has_box(ui, "FORMIRANJE BAZE PODATAKA PROGRAMA",
                                                                   "Startovali ste Program - Referat:");
    });
    ASSERT_TRUE(first.wait_point()) << "the first workstation is making the tables";

    // The second finds it under way: its wait box lets the first go on.
    scoped_.reset();
    auto ui = std::make_unique<PausingUi>(
        [](const dialogs::Box& b) { return b.kind == dialogs::BoxKind::Wait && b.lines == std::vector<std::string>{startup::kCreationWait}; },
        [&first] { first.go(); }, [](const std::string& m) { ADD_FAILURE() << m; });
    ui_ = std::move(ui);
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    ui_->expect_done();
    // The second start went through to its main window once, with the tables that the first one
    // made.
    EXPECT_EQ(main_window_runs_, 1);
    bool waited = false;
    for (const dialogs::Box& b : ui_->boxes_of(dialogs::BoxKind::Wait))
        waited = waited || b.lines == std::vector<std::string>{startup::kCreationWait};
    EXPECT_TRUE(waited);
    EXPECT_TRUE(boxes().empty()) << "no question and no table made a second time";

    EXPECT_TRUE(first.join());
    // Goes through the tables of each family for object 01, so a creation cut short by the second
    // start would be found.
    for (tables::Family f : tables::kFamilyOrder)
        for (const auto& t : tables::family(f).tables) EXPECT_TRUE(has_data(tables::table_file(t, "01"))) << t.alias;
}

// The first workstation of two started at once: it is asked whether to make
// the tables and stops there, its answer not given yet.
testsupport::Workstation first_at_its_question() {
    // PausingUi stops at the question before the queued yes is taken, so wait_point() returns
    // while the question is open and nothing has been created. After go() the yes is used and the
    // start runs to its end.
    return testsupport::Workstation([](testsupport::Workstation& self) {
        PausingUi ui([](const dialogs::Box& b) { return b.title == "FORMIRANJE BAZE PODATAKA PROGRAMA"; },
                     [&self] { self.reached(); });
        dialogs::ScopedUi scoped(ui);
        ui.answer_yes();
        const bool started = startup::GLAVNI_MENI({}) == startup::StartEnd::Closed;
        return started && ui.failures().empty();
    });
}

// Here the first workstation has not made a table yet; it is only being asked. The second must
// nevertheless find the creation claimed, so the claim has to be made before the question and not
// when the answer comes.
TEST_F(FirstStart, OfTwoStartedAtOnceOnlyTheFirstIsAskedAndTheSecondWaitsForItsAnswer) {
    testsupport::Workstation first = first_at_its_question();
    ASSERT_TRUE(first.wait_point()) << "the first workstation asks whether to make the tables";

    scoped_.reset();
    ui_ = std::make_unique<PausingUi>(
        [](const dialogs::Box& b) {
            return b.kind == dialogs::BoxKind::Wait && b.lines == std::vector<std::string>{startup::kCreationWait};
        },
        [&first] { first.go(); }, [](const std::string& m) { ADD_FAILURE() << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    ui_->expect_done();
    EXPECT_EQ(main_window_runs_, 1);
    EXPECT_TRUE(boxes().empty()) << "the second is not asked: the first made the tables meanwhile";
    EXPECT_TRUE(first.join());
    for (tables::Family f : tables::kFamilyOrder)
        for (const auto& t : tables::family(f).tables) EXPECT_TRUE(has_data(tables::table_file(t, "01"))) << t.alias;
}

// Notes the paint events of the wait box's text.
class WaitBoxPainted : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            if (auto* l = qobject_cast<QLabel*>(o); l && l->text() == QString::fromUtf8(startup::kCreationWait))
                painted = true;
        }
        // False lets the event go on to its widget; the filter only looks and must not keep the
        // box from being painted.
        return false;
    }
    bool painted = false;
};

TEST_F(FirstStart, OnTheQtUiTheSecondWorkstationsWaitBoxIsDrawnWhileItWaits) {
    testsupport::Workstation first = first_at_its_question();
    ASSERT_TRUE(first.wait_point()) << "the first workstation asks whether to make the tables";

    on_qt_ = true;
    // Makes the Ui anew so that the flag set above takes effect. The filter is installed on the
    // application object, since the wait box and its label do not exist yet.
    fresh_ui();
    WaitBoxPainted seen;
    qApp->installEventFilter(&seen);
    // The first goes on once the box is drawn, or after a long while, so that a
    // wait that draws nothing fails the test instead of hanging it.
    std::mutex m;
    // released is used by two threads, the watchdog and the thread of the Ui, and is therefore
    // read and changed only under m; cv wakes the watchdog early.
    std::condition_variable cv;
    bool released = false;
    // True for the one call that let it go.
    auto release = [&] {
        const std::lock_guard<std::mutex> hold(m);
        // The exchange gives the old value, so only the first caller gets true and calls go().
        // Later calls just notify and return false.
        const bool now = !std::exchange(released, true);
        if (now) first.go();
        cv.notify_all();
        return now;
    };
    // A thread of its own, because a start that waits without handling events would not let a
    // timer of the same thread run. After 60 seconds it releases the first workstation in any
    // case.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(m);
        if (!cv.wait_for(hold, std::chrono::seconds(60), [&] { return released; })) {
            // release() locks the same mutex, which is not recursive, so the watchdog has to give
            // it up before the call.
            hold.unlock();
            release();
        }
    });
    bool drawn_in_time = false;
    QTimer poll;
    poll.setInterval(10);
    // The timer fires only if the waiting start handles events. It releases the first workstation
    // once the text has been painted; drawn_in_time stays false when the watchdog was quicker.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!seen.painted) return;
        poll.stop();
        drawn_in_time = release();
    });
    poll.start();
    EXPECT_EQ(startup::GLAVNI_MENI({}), startup::StartEnd::Closed);
    poll.stop();
    // Does nothing more than notify if the release has already happened. If neither the timer nor
    // the watchdog released it, this lets the child go on and wakes the watchdog, so that join()
    // does not wait out the 60 seconds.
    release();
    watchdog.join();
    // The filter is a local object and the application outlives it, so it is taken off before the
    // test ends.
    qApp->removeEventFilter(&seen);
    EXPECT_TRUE(drawn_in_time) << "the wait box was drawn while the second workstation waited";
    EXPECT_TRUE(boxes().empty()) << "no question for the tables the first made";
    EXPECT_TRUE(first.join());
}

TEST_F(FirstStart, ACreationLockOfAKilledWorkstationIsGoneWithIt) {
    {
        testsupport::OtherProcess killed([] {
            // The lock is made with new and never deleted, so its destructor does not run in the
            // child. Only the end of the process can give it back, which is the case to be shown.
            static startup::TableCreationLock* lock = new startup::TableCreationLock;
            return lock->held();
        });
        ASSERT_TRUE(killed.holding());
    }
    // Taken after the block has ended the child. It must be held at once: waited() being false
    // shows that nothing left behind by the dead process had to be waited for.
    const startup::TableCreationLock mine;
    EXPECT_TRUE(mine.held());
    EXPECT_FALSE(mine.waited());
}

}  // namespace
