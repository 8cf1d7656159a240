// "Nova Databaza" of the main window's Help menu on the Qt Ui, driven by real
// key and mouse events: the question and the code box as they show, what a
// refusal leaves (the tables as they were, the main window up), the replacement
// that converts the tables, keeps their records and ends the program, and the
// refusal while another workstation holds a table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "database/document_names.h"
#include "main_window_fixture.h"
#include "maker/tolmir.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "startup/menu_bar.h"
#include "support/held_table.h"
#include "support/modal_steps.h"
#include "support/other_process.h"
#include "tables/layouts.h"

namespace {

using testsupport::ModalSteps;

const char* const kReplacement = "Nova verzija databaze PROGRAMA";
const char* const kQuestion =
    "Z A M E N A  D A T A B A Z E  P R O G R A M A\n \nSve tabele programa se prevode u novu strukturu.\n"
    "Pre zamene svi korisnici moraju izaći iz programa.\nZamenu radi administrator baze podataka.\n \nNastaviti?\n";
const char* const kCodeTitle = "Šifra za potvrdu";
const char* const kCodeLabel = "Za potvrdu upišite reč POTVRDA ili šifru za potvrdu";
const char* const kOffersTitle = "SERVISNA OPERACIJA ZA ADMINISTRATORA";

// The order list in an older layout, of two orders: the replacement converts it
// (an order without a date would go in the clean-up that follows).
const std::vector<std::pair<std::string, std::string>> kOrders = {{"C01-0001", "Kupac Prvi"},
                                                                  {"C01-0002", "Kupac Drugi"}};

// While a flow that must go on runs, the program's end is its fault: the test
// program then ends failed rather than seeming to have passed.
bool& must_go_on() {
    static bool on = false;
    return on;
}
void end_is_a_fault() {
    static const bool registered = [] {
        tolmir::at_quit([] {
            if (!must_go_on()) return;
            std::fputs("the program ended where it must go on\n", stderr);
            std::fflush(nullptr);
            std::_Exit(7);
        });
        return true;
    }();
    (void)registered;
}

struct Stored {
    std::size_t fields = 0;
    std::vector<std::pair<std::string, std::string>> orders;
};

class NewDatabaseOnQt : public mwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        S().REFERAT = database::kKindNarudzbenica;
        xbase::create_table(list_file(), {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"DOBN_", 'C', 20, 0}});
        xbase::UseOptions ex;
        ex.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult r = xbase::use(list_file(), "OLD", ex);
        ASSERT_TRUE(r) << r.reason;
        for (const auto& [number, customer] : kOrders) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", number);
            r.area->put("DAT0_", xbase::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{7}});
            r.area->put("DOBN_", customer);
        }
        xbase::close_area(*r.area);
    }

    std::string list_file() const { return data_dir_ + "/CS_01.DBF"; }

    Stored stored() const {
        Stored s;
        xbase::UseOptions o;
        o.read_only = true;
        xbase::UseResult r = xbase::use(list_file(), "PEEK", o);
        EXPECT_TRUE(r) << r.reason;
        if (!r) return s;
        s.fields = r.area->structure().size();
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            s.orders.emplace_back(text::trim(r.area->str("BRJ0_")), text::trim(r.area->str("DOBN_")));
        xbase::close_area(*r.area);
        return s;
    }

    // A failure of a step; kept too for a child process, whose test results
    // do not reach the test.
    void fail(const std::string& m) {
        failures_.push_back(m);
        ADD_FAILURE() << m;
    }

    // Answers by the key, typed where the focus is: it must be in the box.
    void key_in(QWidget* m, Qt::Key k) {
        QWidget* f = QApplication::focusWidget();
        if (!f || f->window() != m) {
            fail("the focus is not in \"" + m->windowTitle().toStdString() + "\"");
            return;
        }
        QTest::keyClick(f, k);
    }

    // A box as the flow shows it: its title, its text whole on the screen,
    // answered by the key.
    void box(const std::string& title, const std::string& text, Qt::Key k) {
        steps_.then(title + ": " + text, ModalSteps::box(title, text), [this, k](QWidget* m) {
            if (!ModalSteps::shows_whole(m)) fail("the box \"" + m->windowTitle().toStdString() + "\" is cut");
            key_in(m, k);
        });
    }

    // The main window: its Help menu opened by a click on the menu bar, the
    // item chosen by the arrow keys and Enter or by a click.
    void choose_new_database(bool by_keys) {
        steps_.then("the main window", window_up(), [this, by_keys](QWidget* w) {
            auto* bar = w->findChild<QMenuBar*>();
            auto* help = w->findChild<QMenu*>(QString::fromLatin1(startup::kMenuHelp));
            if (!bar || !help) return fail("the main window has no Help menu");
            QAction* item = nullptr;
            for (QAction* a : help->actions())
                if (a->text() == QStringLiteral("Nova Databaza")) item = a;
            if (!item) return fail("the Help menu has no item \"Nova Databaza\"");
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(help->menuAction()).center());
            if (!QTest::qWaitFor([help] { return help->isVisible(); }, 5000)) return fail("the Help menu did not open");
            if (by_keys) {
                for (int i = 0; i < 20 && help->activeAction() != item; ++i) QTest::keyClick(help, Qt::Key_Up);
                if (help->activeAction() != item) return fail("the arrow keys do not reach \"Nova Databaza\"");
                QTest::keyClick(help, Qt::Key_Return);
            } else {
                QTest::mouseClick(help, Qt::LeftButton, Qt::NoModifier, help->actionGeometry(item).center());
            }
        });
    }

    void code_box(const std::string& typed) {
        steps_.then("the code box", code_prompt(), [this, typed](QWidget* d) {
            auto* entry = d->findChild<QLineEdit*>(QStringLiteral("entry"));
            auto* label = d->findChild<QLabel*>();
            if (!label || label->text() != QString::fromUtf8(kCodeLabel))
                fail("the code box reads \"" + (label ? label->text().toStdString() : std::string()) + "\"");
            if (entry->echoMode() != QLineEdit::Password) fail("the code box shows what is typed");
            if (QApplication::focusWidget() != entry) return fail("the code box's entry has not the focus");
            QTest::keyClicks(entry, QString::fromStdString(typed));
            if (entry->text() != QString::fromStdString(typed)) fail("the code box took another text than typed");
            QTest::keyClick(entry, Qt::Key_Return);
        });
    }

    // The offers' own check that the menu item asks next: No.
    void no_to_the_offers() {
        steps_.then("the offers' question",
                    [](QWidget* m) {
                        auto* mb = qobject_cast<QMessageBox*>(m);
                        return mb && mb->windowTitle() == QString::fromLatin1(kOffersTitle) &&
                               mb->text().startsWith(QStringLiteral("P O N U D E\n"));
                    },
                    [this](QWidget* m) { key_in(m, Qt::Key_N); });
    }

    // The main window up again after the refusal: Esc ends it.
    void main_window_goes_on() {
        steps_.then("the main window again", window_up(), [this](QWidget* w) { key_in(w, Qt::Key_Escape); });
    }

    static ModalSteps::Match window_up() {
        return [](QWidget* m) { return m->windowTitle() == QString::fromUtf8(mwtest::kTitle); };
    }
    static ModalSteps::Match code_prompt() {
        return [](QWidget* m) {
            return m->windowTitle() == QString::fromUtf8(kCodeTitle) && m->findChild<QLineEdit*>(QStringLiteral("entry"));
        };
    }

    // Runs the main window on the Qt Ui through the steps.
    void run_main_window() {
        steps_.start();
        startup::MAIN_MENI();
        if (!steps_.finished()) fail("the main window ended before the flow's last step");
    }
    // The same for a flow after which the program goes on.
    void run_main_window_that_goes_on() {
        end_is_a_fault();
        must_go_on() = true;
        run_main_window();
        must_go_on() = false;
    }

    void expect_unchanged() {
        const Stored s = stored();
        EXPECT_EQ(s.fields, 3u) << "the order list keeps its layout";
        EXPECT_EQ(s.orders, kOrders);
    }

    std::vector<std::string> failures_;
    ModalSteps steps_{[this](const std::string& m) { fail(m); }};
    dialogs::QtUi qt_;
    dialogs::ScopedUi on_qt_{qt_};
};

// The ways of saying No at the question.
class NoAtTheQuestion : public NewDatabaseOnQt, public ::testing::WithParamInterface<int> {};
std::string answer_name(const ::testing::TestParamInfo<int>& p) {
    const char* const names[] = {"Esc", "KeyN", "ClickOnNo"};
    return names[p.param];
}

TEST_P(NoAtTheQuestion, ChangesNothingAndTheMainWindowGoesOn) {
    choose_new_database(GetParam() == 0);
    steps_.then("the question", ModalSteps::box(kReplacement, kQuestion), [this](QWidget* m) {
        auto* mb = static_cast<QMessageBox*>(m);
        if (!ModalSteps::shows_whole(m)) fail("the question is cut");
        EXPECT_EQ(mb->icon(), QMessageBox::Question);
        switch (GetParam()) {
            case 0: key_in(m, Qt::Key_Escape); break;
            case 1: key_in(m, Qt::Key_N); break;
            default: QTest::mouseClick(mb->button(QMessageBox::No), Qt::LeftButton); break;
        }
    });
    no_to_the_offers();
    main_window_goes_on();
    run_main_window_that_goes_on();
    expect_unchanged();
}

INSTANTIATE_TEST_SUITE_P(Answers, NoAtTheQuestion, ::testing::Values(0, 1, 2), answer_name);

TEST_F(NewDatabaseOnQt, AWrongCodeChangesNothingAndTheMainWindowGoesOn) {
    choose_new_database(false);
    box(kReplacement, kQuestion, Qt::Key_Return);
    code_box("POTVRD");
    box(kCodeTitle, "Netačna šifra", Qt::Key_Return);
    no_to_the_offers();
    main_window_goes_on();
    run_main_window_that_goes_on();
    expect_unchanged();
}

TEST_F(NewDatabaseOnQt, TheRightCodeConvertsTheTablesKeepsTheirRecordsAndEndsTheProgram) {
    std::vector<std::string> conversions;
    choose_new_database(true);
    box(kReplacement, kQuestion, Qt::Key_Return);
    code_box(tolmir::kConfirmationWord);
    box("PORUKA", "OK I SAČEKAJ PORUKU ZA KRAJ", Qt::Key_Return);
    // A box for each table created or converted.
    steps_.each("a table's box",
                [](QWidget* m) {
                    auto* mb = qobject_cast<QMessageBox*>(m);
                    return mb && ((mb->windowTitle() == QStringLiteral("PORUKA") && mb->text().startsWith(QStringLiteral("Create: "))) ||
                                  (mb->windowTitle() == QStringLiteral("OK") &&
                                   mb->text().startsWith(QStringLiteral("Promenjena struktura za: "))));
                },
                [this, &conversions](QWidget* m) {
                    conversions.push_back(static_cast<QMessageBox*>(m)->text().toStdString());
                    key_in(m, Qt::Key_Return);
                });
    box("PORUKA", "ZAMENA BAZE PODATAKA IZVRŠENA", Qt::Key_Return);
    box("PORUKA", "PONOVO STARTUJTE OVAJ PROGRAM", Qt::Key_Return);
    // The program ends inside: what the child saw is told on its way out.
    EXPECT_EXIT(
        {
            tolmir::at_quit([this, &conversions] {
                if (!steps_.finished()) failures_.push_back("the program ended before the flow's last step");
                if (std::find(conversions.begin(), conversions.end(), "Promenjena struktura za: CS_01.DBF") ==
                    conversions.end())
                    failures_.push_back("no box told that CS_01.DBF was converted");
                for (const std::string& f : failures_) std::fprintf(stderr, "failure: %s\n", f.c_str());
                if (failures_.empty()) std::fprintf(stderr, "the flow ran whole\n");
            });
            run_main_window();
        },
        ::testing::ExitedWithCode(0), "the flow ran whole");
    const Stored s = stored();
    EXPECT_EQ(s.fields, tables::NARU_SPISAK1().size());
    EXPECT_GT(s.fields, 3u);
    EXPECT_EQ(s.orders, kOrders) << "the records kept";
}

TEST_F(NewDatabaseOnQt, ATableAnotherWorkstationHoldsIsNamedAndNothingIsConverted) {
    testsupport::OtherProcess other([this] { return testsupport::hold_table(list_file(), "HELD"); });
    ASSERT_TRUE(other.holding());
    choose_new_database(false);
    box(kReplacement, kQuestion, Qt::Key_Return);
    code_box(tolmir::kConfirmationWord);
    box("PORUKA", "OK I SAČEKAJ PORUKU ZA KRAJ", Qt::Key_Return);
    box(kReplacement,
        "ZAMENA BAZE PODATAKA NIJE IZVRŠENA\n \nTabele koje drugi korisnik drži otvorenim:\nCS_01.DBF\n \n"
        "Ponovite operaciju kada svi korisnici izađu iz programa.",
        Qt::Key_Return);
    no_to_the_offers();
    main_window_goes_on();
    run_main_window_that_goes_on();
    other.end();
    expect_unchanged();
    EXPECT_FALSE(os::file_exists(data_dir_ + "/CT_01.DBF")) << "no table was created";
}

}  // namespace
