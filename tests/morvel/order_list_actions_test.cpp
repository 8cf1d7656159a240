// What the order list does around the operations it starts: the row lock of
// the order form, the reopening after deletions and settings, the record
// pointer after the recapitulation, the period menu and the products menu.
// The operations themselves are stand-ins that do what their contracts say.
#include <gtest/gtest.h>

#include "order_list_fixture.h"
#include "orders/list_commands.h"
#include "platform/dialogs/keys.h"
#include "support/held_table.h"

namespace oltest {
namespace {

using dialogs::BoxKind;
using dialogs::TestWindow;

constexpr int kTab = 9;
constexpr int kDelete = dialogs::special_key(dialogs::vk::Delete);
constexpr int kAltDelete = dialogs::alt_key(dialogs::vk::Delete);
constexpr int kInsert = dialogs::special_key(dialogs::vk::Insert);

// Whether another workstation could lock the record now.
bool lockable_elsewhere(std::uint32_t recno) {
    xbase::SelectionGuard keep;
    auto other = xbase::use(tables::data_path("CS_01.DBF"), "PROBE", {});
    if (!other) return false;
    other.area->go_to(recno);
    const bool ok = other.area->rlock();
    xbase::close_area(*other.area);
    return ok;
}

TEST_F(OrderListTest, TabRunsTheOrderFormUnderTheRowLockAndReleasesItAfterwards) {
    add_three();
    int forms = 0;
    orders::ListOperations ops;
    ops._DOKUMENT_OBRAZAC_TABELA = [&forms] {
        ++forms;
        // The form runs on the chosen order, whose row no one else can lock.
        EXPECT_EQ(xbase::current().str("BRJ0_"), "C01-0002    ");
        EXPECT_FALSE(lockable_elsewhere(3));
        EXPECT_TRUE(lockable_elsewhere(1)) << "only the chosen row is locked";
        xbase::select(1);  // forms may leave another area selected; the list's is restored
        return true;
    };
    ui_->window(kTitle3)
        .go_to_row("oBrowse", 1)
        .key(kTab)
        .expect_focus("oBrowse")
        .inspect([](TestWindow& w) {
            EXPECT_TRUE(lockable_elsewhere(3)) << "the lock ends with the form";
            EXPECT_EQ(xbase::current().alias(), "OSPISAK");
            EXPECT_EQ(w.current_row("oBrowse"), 1);
        })
        .press("ARTIKLI;ARTICLES")
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(forms, 2);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(OrderListTest, AnOrderOpenOnAnotherWorkstationGivesTheNetworkMessageAndNoForm) {
    add_three();
    int forms = 0;
    orders::ListOperations ops;
    ops._DOKUMENT_OBRAZAC_TABELA = [&forms] { return ++forms > 0; };
    ui_->window(kTitle3)
        .inspect([](TestWindow&) {
            xbase::SelectionGuard keep;
            auto other = xbase::use(list_file(), "OTHER", {});
            ASSERT_TRUE(other);
            other.area->go_to(2);  // 0001, the first row
            ASSERT_TRUE(other.area.keep().rlock());  // held for the steps that follow
        })
        .key(kTab)
        .expect_focus("oBrowse")
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(forms, 0);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].title, "MREŽA");
    ASSERT_EQ(b[0].lines.size(), 3u);
    EXPECT_EQ(b[0].lines[1], "Dokument broj C01-0001") << "the held order by its number";
}

TEST_F(OrderListTest, AFormThatFailsStillReleasesTheRow) {
    add_three();
    ASSERT_TRUE(testsupport::hold_table(list_file(), orders::kListAlias));
    xbase::select(orders::kListAlias);
    xbase::current().go_to(1);
    EXPECT_THROW(orders::DOKUMENT_OBRAZAC_TABELA([]() -> bool { throw std::runtime_error("form failed"); }),
                 std::runtime_error);
    EXPECT_TRUE(lockable_elsewhere(1));
}

// ---------------------------------------------------------------- reopening

// A deletion as its contract has it: it closes every table; on success it sets
// the reopen flag and answers true.
struct Deletion {
    bool succeeds = true;
    int calls = 0;
    std::string uuid, number;
    int mode = 0;
    bool operator()(const std::string& u, const std::string& n, int m) {
        ++calls;
        uuid = u;
        number = n;
        mode = m;
        xbase::close_all();
        if (succeeds) session::session().RE_START1 = true;
        return succeeds;
    }
};

TEST_F(OrderListTest, DeleteConfirmedEndsTheWindowAndReopensIt) {
    add_three();
    auto del = std::make_shared<Deletion>();
    orders::ListOperations ops;
    ops.SPISAK_BRISI_DOKUMENT = [del](const std::string& u, const std::string& n, int m) { return (*del)(u, n, m); };
    ui_->window(kTitle3).go_to_row("oBrowse", 2).key(kDelete);
    ui_->window(kTitle3)
        .inspect([](TestWindow& w) {
            EXPECT_FALSE(session::session().RE_START1) << "a reopened window starts with the flag false";
            EXPECT_EQ(w.current_row("oBrowse"), 0) << "on the first order again";
            EXPECT_TRUE(xbase::area(orders::kListAlias));
        })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(del->calls, 1);
    EXPECT_EQ(del->uuid, "uuid-0003                           ");
    EXPECT_EQ(del->number, "C01-0003    ");
    EXPECT_EQ(del->mode, 1);
}

TEST_F(OrderListTest, ADeletionThatFailedAfterClosingTheTablesReopensTheWindow) {
    add_three();
    auto del = std::make_shared<Deletion>();
    del->succeeds = false;
    orders::ListOperations ops;
    ops.SPISAK_BRISI_DOKUMENT = [del](const std::string& u, const std::string& n, int m) { return (*del)(u, n, m); };
    ops.SPISAK_BRISI_SVA_DOKUMENTA = [del](int m) { return (*del)({}, {}, m); };
    ui_->window(kTitle3).key(kDelete);
    ui_->window(kTitle3).key(kAltDelete);
    ui_->window(kTitle3)
        .inspect([](TestWindow& w) { EXPECT_EQ(browse_source(w)->row_count(), 3); })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(del->calls, 2);
}

TEST_F(OrderListTest, ARefusedDeletionLeavesTheWindowAsItWas) {
    add_three();
    int calls = 0;
    orders::ListOperations ops;
    ops.SPISAK_BRISI_DOKUMENT = [&calls](const std::string&, const std::string&, int) { return ++calls < 0; };
    ops.SPISAK_BRISI_SVA_DOKUMENTA = [&calls](int) { return ++calls < 0; };
    ui_->window(kTitle3)
        .go_to_row("oBrowse", 1)
        .key(kDelete)
        .key(kAltDelete)
        .inspect([](TestWindow& w) { EXPECT_EQ(w.current_row("oBrowse"), 1); })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ui_->windows().size(), 1u);
}

TEST_F(OrderListTest, AltDeleteConfirmedReopensOverTheEmptiedListAndExitThenReturns) {
    add_three();
    orders::ListOperations ops;
    ops.SPISAK_BRISI_SVA_DOKUMENTA = [](int mode) {
        EXPECT_EQ(mode, 1);
        xbase::close_all();
        xbase::UseOptions excl;
        excl.mode = xbase::OpenMode::Exclusive;
        excl.indexes = index_files();
        auto r = xbase::use(list_file(), "ZAP", excl);
        EXPECT_TRUE(r);
        r.area->zap();
        xbase::close_all();
        session::session().RE_START1 = true;
        return true;
    };
    ui_->window(kTitle3).key(kAltDelete);
    ui_->window("LOC | NARUDŽBENICE  ( 0 )").key(kAltDelete);
    ui_->window("LOC | NARUDŽBENICE  ( 0 )").key(dialogs::kEsc);
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_FALSE(xbase::area(orders::kListAlias));
}

TEST_F(OrderListTest, OptionsReopenTheListWhenTheSettingsAskForItAndOtherwiseLeaveIt) {
    add_three();
    const std::string ini = data_dir_ + "/VENTORIX.INI";
    testsupport::spit(ini, "[RECEPTURA]\r\nON_varijanta_proizvoda=NE\r\n");
    std::vector<bool> answers = {false, true};
    orders::ListOperations ops;
    ops.CFG_NARUDZBENICA = [&answers, ini] {
        testsupport::spit(ini, "[RECEPTURA]\r\nON_varijanta_proizvoda=DA\r\n");
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    // The first "Opcije" keeps the window (and its rate); the second reopens it.
    auto& w1 = ui_->window(kTitle3)
                   .inspect([](TestWindow&) { EXPECT_EQ(session::session().ON_varijanta_proizvoda, "NE"); })
                   .go_to_row("oBrowse", 2)
                   .key('2');
    ui_->answer_yes();
    w1.press("Opcije")
        .inspect([](TestWindow& w) {
            EXPECT_FALSE(w.closed());
            EXPECT_EQ(session::session().kurs, 117.5);
        })
        .press("Opcije");
    ui_->window(kTitle3)
        .expect_caption("hdr_rate", "Devizni Kurs = 1")
        .inspect([](TestWindow&) {
            EXPECT_EQ(session::session().kurs, 1);
            EXPECT_EQ(session::session().ON_varijanta_proizvoda, "DA");
        })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_TRUE(answers.empty());
}

// ---------------------------------------------------------------- record pointer

TEST_F(OrderListTest, AfterTheRecapitulationTheHighlightedRowIsStillTheCurrentOrder) {
    add_three();
    orders::ListOperations ops;
    ops.REKAPITULACIJA_SVA_DOKUMENTA = [] { xbase::current().go_top(); };  // leaves the list on its first row
    std::string deleted;
    ops.SPISAK_BRISI_DOKUMENT = [&deleted](const std::string&, const std::string& n, int) {
        deleted = n;
        return false;
    };
    ui_->window(kTitle3)
        .go_to_row("oBrowse", 2)
        .press("Rekapitulacija;Recapitulation")
        .expect_focus("oBrowse")
        .inspect([](TestWindow& w) {
            EXPECT_EQ(w.current_row("oBrowse"), 2);
            EXPECT_EQ(xbase::current().str("BRJ0_"), "C01-0003    ");
        })
        .key(kDelete)
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(deleted, "C01-0003    ") << "the next action works on the highlighted order";
}

TEST_F(OrderListTest, InsertAddsAnOrderThatBecomesTheHighlightedRow) {
    add_three();
    orders::ListOperations ops;
    ops.SPISAK_DODAJ_DOKUMENT = [] {
        xbase::WorkArea& a = xbase::current();
        EXPECT_EQ(a.alias(), "OSPISAK");
        EXPECT_TRUE(a.append_blank());
        a.put("BRJ0_", xbase::Value("C01-0004"));
        a.unlock();
        return true;
    };
    ui_->window(kTitle3)
        .key(kInsert)
        .expect_focus("oBrowse")
        .inspect([](TestWindow& w) {
            EXPECT_EQ(browse_source(w)->row_count(), 4);
            EXPECT_EQ(w.current_row("oBrowse"), 3);
            EXPECT_EQ(xbase::current().recno(), 4u);
        })
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
}

// ---------------------------------------------------------------- period menu

TEST_F(OrderListTest, ThePeriodMenuOpensThePickListForTheChosenPeriod) {
    add_three();
    std::vector<std::string> periods;
    orders::ListOperations ops;
    ops.SPISAK_FILTER_LISTA = [&periods](const std::string& p, dialogs::Window&) {
        periods.push_back(p);
        return std::string();
    };
    auto& w = ui_->window(kTitle3).press("Period");
    ui_->answer_choice(5);  // "Ovog meseca"
    w.press("Period");
    ui_->answer_choice(2).cancel_period();  // free period, cancelled before any was chosen
    w.press("Period");
    ui_->answer_choice(2).answer_period(day(2024, 5, 1), day(2024, 5, 31));
    w.press("Period");
    ui_->answer_choice(2).cancel_period();  // cancelled: the dates chosen before
    w.press("Period");
    ui_->answer_choice(0);  // closed without a choice
    w.press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(periods, (std::vector<std::string>{"Ovog meseca", "01.05.2024-31.05.2024", "01.05.2024-31.05.2024"}));
    const auto b = boxes();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0].kind, BoxKind::Alert);
    EXPECT_EQ(b[1].kind, BoxKind::Alert);
    EXPECT_EQ(b[2].kind, BoxKind::Period);
    EXPECT_EQ(b[2].title, "Period pregleda");
}

// ---------------------------------------------------------------- products menu

TEST_F(OrderListTest, ProductEntriesRebuildTheWorkListFirstAndTheProductionOrderEntriesRedraw) {
    add_three();
    std::vector<std::string> calls;
    orders::ListOperations ops;
    ops.RADNA_LISTA_PROIZVODA = [&calls] {
        calls.push_back("rebuild " + xbase::current().str("BRJ0_"));
        return true;
    };
    ops.PROIZVODI_PREMA_NARUDZBINI = [&calls] { calls.push_back("offer"); };
    ops.UKINI_REZERVACIJU_ALL = [&calls](dialogs::Window&) { calls.push_back("cancel"); };
    ops.VIDI_LISTU_PORUCENIH_PROIZVODA = [&calls] { calls.push_back("ordered"); };
    ops.PN1_NAPRAVI = [&calls] {
        calls.push_back("make");
        // Another workstation adds an order meanwhile; the redraw shows it.
        add({"0009", day(2024, 6, 1), "0009", "Novi kupac", 0, 0, "", " "});
    };
    ops.STAMPA_TXT_DOKUMENTA_NALOGA = [&calls](const std::string& u, const std::string& n) {
        calls.push_back("see " + u + "|" + n);
        return false;
    };
    ui_->window(kTitle3)
        .go_to_row("oBrowse", 1)
        .press("ooMenu1.4")
        .press("ooMenu1.11")
        .press("ooMenu1.17")
        .expect_enabled("ooMenu1.5", false)
        .press("ooMenu1.22")
        .inspect([](TestWindow& w) {
            EXPECT_EQ(browse_source(w)->row_count(), 4);
            EXPECT_EQ(w.current_row("oBrowse"), 1);
        })
        .press("ooMenu1.24")
        .press("Exit");
    EXPECT_TRUE(orders::SPISAK(ops));
    ui_->expect_done();
    EXPECT_EQ(calls, (std::vector<std::string>{"rebuild C01-0002    ", "offer", "rebuild C01-0002    ", "cancel",
                                               "ordered", "make",
                                               "see uuid-0002                           |C01-0002    "}));
}

}  // namespace
}  // namespace oltest
