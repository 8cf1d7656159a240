// Reserving an order's products: the entry's correction, the acceptance into
// the shared reserved-articles list and the order item, the cancellation, the
// tidy of the shared list, the two lists printed from it and the help page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "maker/tolmir.h"
#include "orders/list_operations.h"
#include "orders/order_list.h"
#include "planning/reservation.h"
#include "planning/work_list.h"
#include "planning_fixture.h"
#include "platform/dialogs/keys.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/picture.h"
#include "printouts/text_report.h"
#include "platform/xbase/file_io.h"
#include "ops/journal.h"
#include "support/file_size_limit.h"
#include "support/held_table.h"
#include "docs/base/numbering_lock.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"
#include "support/repair_under_lock.h"
#include "support/write_fault_sweep.h"

namespace {

using namespace plantest;

constexpr const char* kWindow = "LOC | NARUDŽBENICA C01-0001 od 07.05.2024";
constexpr const char* kDialog = "REZERVISANJE PROIZVODA | PRODUCT RESERVATION";

// What the shared list holds for an item, and what the item holds.
struct Stored {
    double koli = -1, kolp = -1;
    bool flag = false;
    std::string datetime;
};
struct ItemFigures {
    double rabd = -1, rucd = -1, ppzd = -1, ppud = -1, intd = -1, extd = -1;
    std::string tari;
};
// An item's money that a reservation must leave alone: the discount amount, the
// excise rate and the excise per unit.
struct Money {
    double rabd, intd, extd;
};
constexpr Money kMoneyA{12.34, 5, 2.5};
constexpr Money kMoneyB{0, 0, 1.25};

class ReservationTest : public PlanningTest {
protected:
    // Order 0001: 4 of article 00101 (stock 10, 3 held by another order: 7
    // free) and 3 of 00102 (stock 1, free 1). Both items carry money of the item
    // calculation in the fields a reservation once wrote its figures into.
    void SetUp() override {
        PlanningTest::SetUp();
        article("00101", 10);
        article("00102", 1);
        order("0001", "order-0001");
        special("0001", "order-0001");
        items("0001", "order-0001", {{"00101", 4, 0, 0, 100, "a"}, {"00102", 3, 0, 0, 50, "b"}});
        money("a", kMoneyA);
        money("b", kMoneyB);
        reservation("01", "00101", "another-order", 3);
        stand_on("0001");
        ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
        first_box_ = ui_->boxes().size();
    }

    // The row-level store on the first row of the work list (an entry of 3, or
    // its cancellation), as the window's routines run it; true when accepted.
    static bool store_first_row(const std::string& work_list, bool cancel) {
        const planning::AcceptState st{"01", "07.05.2024 10:11:12"};
        xbase::UseOptions exclusive;
        exclusive.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult list = xbase::use(work_list, planning::kWorkListAlias, exclusive);
        if (!list) return false;
        list.area->go_top();
        planning::AcceptResult r = planning::AcceptResult::Missing;
        if (cancel) {
            double cancelled = 0;
            r = planning::store_cancellation(*list.area, "CT_01.DBF", st, cancelled);
        } else {
            list.area->put("PPUD_", 3.0);
            r = planning::store_reservation(*list.area, "CT_01.DBF", st);
        }
        xbase::close_all();
        return r == planning::AcceptResult::Accepted;
    }
    static void money(const std::string& link, const Money& m) {
        with_table("CT_01.DBF", [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.locate([&](xbase::WorkArea& r) { return text::trim(r.str("LINK_")) == link; }));
            ASSERT_TRUE(a.rlock());
            a.put("RABD_", m.rabd);
            a.put("INTD_", m.intd);
            a.put("EXTD_", m.extd);
        });
    }
    static void expect_money(const ItemFigures& f, const Money& m) {
        EXPECT_DOUBLE_EQ(f.rabd, m.rabd) << "the discount amount";
        EXPECT_DOUBLE_EQ(f.intd, m.intd) << "the excise rate";
        EXPECT_DOUBLE_EQ(f.extd, m.extd) << "the excise per unit";
    }

    static Stored stored(const std::string& link) {
        Stored s;
        each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
            if (text::trim(a.str("UUID_")) == link) {
                s = Stored{a.num("KOLI_"), a.num("KOLP_"), a.logical("FLAG_"), text::trim(a.str("DATETIME_"))};
            }
        });
        return s;
    }
    static ItemFigures item(const std::string& link) {
        ItemFigures f;
        each("CT_01.DBF", [&](xbase::WorkArea& a) {
            if (text::trim(a.str("LINK_")) == link) {
                f = ItemFigures{a.num("RABD_"), a.num("RUCD_"), a.num("PPZD_"), a.num("PPUD_"),
                                a.num("INTD_"), a.num("EXTD_"), a.str("TARI_")};
            }
        });
        return f;
    }
    static std::vector<std::string> identities() {
        std::vector<std::string> out;
        each(docs::kReservationsFile, [&](xbase::WorkArea& a) { out.push_back(text::trim(a.str("UUID_"))); });
        return out;
    }

    // Reserves the entry for the row through the window and the product dialog.
    void reserve(int row, const std::string& entry) {
        ui_->answer_yes();
        ui_->window(kWindow).go_to_row("oBrowse", row).press("REZERVIŠI;RESERVATION").press("Exit");
        ui_->window(kDialog).type("PPUD_", entry).press("OK;PRIHVATI;ACCEPT");
        planning::PROIZVODI_REZERVISANJE();
        ui_->expect_done();
    }

    // A report's text file as lines, without the empty line it starts with.
    static std::vector<std::string> report_lines(const std::string& file) {
        const std::string text = text::from_cp1250(testsupport::slurp(file));
        std::vector<std::string> out;
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = text.find("\r\n", from);
            out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 2;
        }
        if (!out.empty() && out.front().empty()) out.erase(out.begin());
        return out;
    }
};

TEST_F(ReservationTest, ReservingPartOfTheFreeStockIsStoredInTheListAndTheItem) {
    reserve(0, "3");

    const Stored s = stored("a");
    EXPECT_DOUBLE_EQ(s.koli, 3);
    EXPECT_DOUBLE_EQ(s.kolp, 1);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.datetime.size(), 19u);
    // The item keeps its money; the stock (10), the free stock after (4) and the
    // missing quantity (1) live in the work list's row and the shared list.
    const ItemFigures f = item("a");
    expect_money(f, kMoneyA);
    EXPECT_DOUBLE_EQ(f.rucd, 3);
    EXPECT_DOUBLE_EQ(f.ppzd, 7);
    EXPECT_DOUBLE_EQ(f.ppud, 3);
    EXPECT_EQ(f.tari, "R");
    EXPECT_EQ(item("b").tari, " ") << "the other line is not touched";
    expect_money(item("b"), kMoneyB);
    EXPECT_DOUBLE_EQ(stored("another-order").koli, 3);

    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].title, "OK");
    ASSERT_GE(infos[0].lines.size(), 10u);
    EXPECT_EQ(infos[0].lines[2], "     3.00 [ kom ]");
    EXPECT_EQ(infos[0].lines[8], "C01-0001");
    EXPECT_EQ(infos[0].lines[9], "00101 PROIZVOD");

    // The next build takes the stored reservation; others see it as reserved.
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    xbase::UseResult list = xbase::use(planning::work_list_file(), "CHECK");
    ASSERT_TRUE(list);
    list.area->go_top();
    EXPECT_DOUBLE_EQ(list.area->num("PPUD_"), 3);
    EXPECT_DOUBLE_EQ(list.area->num("RUCD_"), 3);
    EXPECT_EQ(list.area->str("TARI_"), "R");
}

// The cores on their tables: the work list's row, the shared list and the
// order items. The item gets the reservation's figures that have no other
// meaning there; its discount amount, excise rate and excise per unit stay.
TEST_F(ReservationTest, TheAcceptAndCancelCoresWriteTheItemsReservationFieldsAndNeverItsMoney) {
    struct Tables {
        xbase::UseResult list, reservations, items;
    };
    const auto open = [] {
        xbase::UseOptions exclusive;
        exclusive.mode = xbase::OpenMode::Exclusive;
        Tables t{xbase::use(planning::work_list_file(), planning::kWorkListAlias, exclusive),
                 xbase::use(tables::data_path(docs::kReservationsFile), "REZERVE", {}),
                 xbase::use(tables::data_path("CT_01.DBF"), "oSTAVKE", {})};
        EXPECT_TRUE(t.list && t.reservations && t.items);
        t.list.area->go_top();
        return t;
    };
    const planning::AcceptState st{"01", "07.05.2024 10:11:12"};
    {
        Tables t = open();
        ASSERT_TRUE(t.list && t.reservations && t.items);
        EXPECT_DOUBLE_EQ(t.list.area->num("RABD_"), 10) << "the row's stock";
        t.list.area->put("PPUD_", 3.0);
        EXPECT_FALSE(planning::check_reservation(*t.list.area, 0));
        EXPECT_DOUBLE_EQ(t.list.area->num("INTD_"), 4);
        EXPECT_DOUBLE_EQ(t.list.area->num("EXTD_"), 1);
        EXPECT_EQ(planning::accept_reservation({*t.list.area, *t.reservations.area, *t.items.area}, st),
                  planning::AcceptResult::Accepted);
        EXPECT_EQ(t.list.area->str("TARI_"), "R");
    }
    xbase::close_all();
    ItemFigures f = item("a");
    expect_money(f, kMoneyA);
    EXPECT_DOUBLE_EQ(f.rucd, 3);
    EXPECT_DOUBLE_EQ(f.ppzd, 7);
    EXPECT_DOUBLE_EQ(f.ppud, 3);
    EXPECT_EQ(f.tari, "R");
    Stored s = stored("a");
    EXPECT_DOUBLE_EQ(s.koli, 3);
    EXPECT_DOUBLE_EQ(s.kolp, 1) << "the quantity to produce lives in the shared list";
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.datetime, "07.05.2024 10:11:12");

    {
        Tables t = open();
        ASSERT_TRUE(t.list && t.reservations && t.items);
        double cancelled = -1;
        EXPECT_EQ(planning::cancel_reservation({*t.list.area, *t.reservations.area, *t.items.area}, st, cancelled),
                  planning::AcceptResult::Accepted);
        EXPECT_DOUBLE_EQ(cancelled, 3);
        EXPECT_DOUBLE_EQ(t.list.area->num("INTD_"), 7);
        EXPECT_DOUBLE_EQ(t.list.area->num("EXTD_"), 4);
    }
    xbase::close_all();
    f = item("a");
    expect_money(f, kMoneyA);
    EXPECT_DOUBLE_EQ(f.ppud, 0);
    EXPECT_EQ(f.tari, " ");
    s = stored("a");
    EXPECT_DOUBLE_EQ(s.koli, 0);
    EXPECT_DOUBLE_EQ(s.kolp, 4);
    EXPECT_FALSE(s.flag);
    expect_money(item("b"), kMoneyB);
}

// Each write of an acceptance and of a cancellation made to fail in turn: the
// shared list's record and the order item say the same afterwards, both as
// before or both as after.
TEST_F(ReservationTest, AFailedWriteLeavesTheListsRecordAndTheItemAgreeing) {
    const std::string work_list = planning::work_list_file();
    const auto state = [] {
        const Stored s = stored("a");
        const ItemFigures f = item("a");
        std::string out = "list " + std::to_string(s.koli) + " " + std::to_string(s.kolp) + " " +
                          (s.flag ? "R" : "-") + " " + s.datetime + "\n";
        out += "item " + std::to_string(f.rucd) + " " + std::to_string(f.ppzd) + " " + std::to_string(f.ppud) + " [" +
               f.tari + "] " + std::to_string(f.rabd) + " " + std::to_string(f.intd) + " " + std::to_string(f.extd) + "\n";
        return out;
    };
    // Runs the core on the first row, the row's entry set first; the row's
    // figures must match the item's whatever happened.
    const auto run = [&](bool cancel) {
        const planning::AcceptState st{"01", "07.05.2024 10:11:12"};
        xbase::UseOptions exclusive;
        exclusive.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult list = xbase::use(work_list, planning::kWorkListAlias, exclusive);
        xbase::UseResult rez = xbase::use(tables::data_path(docs::kReservationsFile), "REZERVE", {});
        xbase::UseResult items = xbase::use(tables::data_path("CT_01.DBF"), "oSTAVKE", {});
        EXPECT_TRUE(list && rez && items);
        if (!list || !rez || !items) return false;
        list.area->go_top();
        bool accepted = false;
        try {
            if (cancel) {
                double cancelled = 0;
                accepted = planning::cancel_reservation({*list.area, *rez.area, *items.area}, st, cancelled) ==
                           planning::AcceptResult::Accepted;
            } else {
                list.area->put("PPUD_", 3.0);
                accepted = planning::accept_reservation({*list.area, *rez.area, *items.area}, st) ==
                           planning::AcceptResult::Accepted;
            }
        } catch (const xbase::Error&) {
        }
        const double row = list.area->num("PPUD_");
        xbase::close_all();
        if (accepted) {
            EXPECT_DOUBLE_EQ(row, item("a").ppud);
        }
        return accepted;
    };
    xbase::close_all();
    const std::vector<std::string> files = {"0T_REZ", "CT_01"};
    const auto before = testsupport::folder_files(data_dir_, files);
    const std::string list_before = testsupport::slurp(work_list);
    const int writes = testsupport::sweep_write_faults({"accept",
                                                        [&] {
                                                            testsupport::put_back_files(data_dir_, before, files);
                                                            testsupport::spit(work_list, list_before);
                                                        },
                                                        state, [&] { return run(false); }});
    EXPECT_GE(writes, 2);

    ASSERT_TRUE(run(false));
    const auto reserved = testsupport::folder_files(data_dir_, files);
    const std::string list_reserved = testsupport::slurp(work_list);
    testsupport::sweep_write_faults({"cancel",
                                     [&] {
                                         testsupport::put_back_files(data_dir_, reserved, files);
                                         testsupport::spit(work_list, list_reserved);
                                     },
                                     state, [&] { return run(true); }});
}

// An acceptance and a cancellation killed before each of their writes: after
// the next open's repair (the next acceptance's, the next build of the work
// list), whose box names it, the shared list's record and the order item say
// the same (both as before or both as after), and the acceptance or the
// cancellation run again stores it.
TEST_F(ReservationTest, AnAcceptanceOrACancellationKilledBeforeEachWriteLeavesTheListAndTheItemAgreeing) {
    const std::string work_list = planning::work_list_file();
    const auto state = [] {
        const Stored s = stored("a");
        const ItemFigures f = item("a");
        return "list " + std::to_string(s.koli) + " " + std::to_string(s.kolp) + " " + (s.flag ? "R" : "-") + " " +
               s.datetime + "\nitem " + std::to_string(f.rucd) + " " + std::to_string(f.ppzd) + " " +
               std::to_string(f.ppud) + " [" + f.tari + "]\n";
    };
    const auto run = [&](bool cancel) { return store_first_row(work_list, cancel); };
    // The order as the order list's record gives it (the build reads its identity only).
    const auto order_ref = [] {
        ops::OrderRef o;
        with_table("CS_01.DBF", [&o](xbase::WorkArea& a) {
            ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return text::trim(r.str("BRJ0_")) == "C01-0001"; }));
            o = *ops::OrderRef::at(a);
        });
        o.list = nullptr;  // closed again
        return o;
    };
    enum class NextOpen { Acceptance, WorkList };
    // The next open's own repair: its notes are the lines of the box it shows.
    const auto repair = [&](NextOpen next) {
        const std::size_t from = boxes().size();
        if (next == NextOpen::Acceptance) {
            ops::repair_before(planning::reservation_tables("CT_01.DBF"));
        } else {
            planning::WorkListOutcome told;
            const planning::WorkListRun build{"CT_01.DBF", work_list, os::join(temp_dir_, "LP.DBF"),
                                              {"01", "tester", "07.05.2024 10:00:00"}};
            EXPECT_TRUE(planning::build_work_list(order_ref(), build, told).ok());
        }
        return testsupport::repair_notes(boxes(), from);
    };
    struct Case {
        const char* what;
        bool cancel;
        NextOpen next;
    };
    const Case cases[] = {
        {"acceptance, settled by the next acceptance", false, NextOpen::Acceptance},
        {"cancellation, settled by the work list's build", true, NextOpen::WorkList},
    };
    xbase::close_all();
    const std::vector<std::string> files = {"0T_REZ", "CT_01"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cancel) {
            ASSERT_TRUE(run(false));
        }
        const auto saved = testsupport::folder_files(data_dir_, files);
        const std::string list_saved = testsupport::slurp(work_list);
        const int kills = testsupport::sweep_kills({c.what, data_dir_,
                                                    [&] {
                                                        testsupport::put_back_files(data_dir_, saved, files);
                                                        testsupport::spit(work_list, list_saved);
                                                    },
                                                    state, [&] { return run(c.cancel); },
                                                    [&] { return repair(c.next); }, [&] { return run(c.cancel); }});
        // The journal's two writes and the two records'.
        EXPECT_GE(kills, 4);
    }
}

// The work list's build settles a stopped acceptance under the shared list's
// check lock, from before it reads the items: while another workstation holds
// that lock the journal stays (the build goes on, appending nothing); with it
// free the build settles the journal, is whole, and tells the repair once the
// lock is let go.
TEST_F(ReservationTest, TheWorkListSettlesAStoppedAcceptanceOnlyUnderTheSharedListsCheckLock) {
    const std::string work_list = planning::work_list_file();
    const auto accept = [&](dialogs::TestUi&) { return store_first_row(work_list, false); };
    ops::OrderRef order;
    with_table("CS_01.DBF", [&order](xbase::WorkArea& a) {
        ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return text::trim(r.str("BRJ0_")) == "C01-0001"; }));
        order = *ops::OrderRef::at(a);
    });
    order.list = nullptr;  // the build reads its identity only
    const auto build = [&](dialogs::TestUi&) {
        planning::WorkListOutcome told;
        const planning::WorkListRun run{"CT_01.DBF", work_list, os::join(temp_dir_, "LP.DBF"),
                                        {"01", "tester", "07.05.2024 10:00:00"}};
        return planning::build_work_list(order, run, told).ok() && told.busy_items.empty();
    };
    const auto check_lock = [] {
        xbase::UseOptions o;
        if (!testsupport::hold_table(tables::data_path(docs::kReservationsFile), "HOLD", o)) return false;
        return xbase::area("HOLD")->lock_record(docs::NumberingLock::kRecord);
    };
    xbase::close_all();
    const std::vector<std::string> files = {"0T_REZ", "CT_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, files);
    const std::string list_saved = testsupport::slurp(work_list);
    testsupport::check_repair_under_lock({"work list", data_dir_,
                                          [&] {
                                              testsupport::put_back_files(data_dir_, saved, files);
                                              testsupport::spit(work_list, list_saved);
                                          },
                                          build, check_lock, check_lock, false, accept, true},
                                         *ui_);
}

// Workstation A's acceptance dies at its write to the order item after B's
// last settling; B then accepts the same line. B's acceptance settles A's
// journal under the list's check lock before its check, so a later repair
// finds nothing to take back and B's acceptance stands.
TEST_F(ReservationTest, AnAcceptanceThatDiedIsSettledUnderTheLockBeforeTheNextOnesCheck) {
    const std::string work_list = planning::work_list_file();
    const planning::AcceptState st{"01", "07.05.2024 10:11:12"};
    const std::vector<xbase::TableSpec> specs = planning::reservation_tables("CT_01.DBF");
    xbase::close_all();
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    // B settles what there is before it opens its tables: nothing yet.
    ops::repair_before(specs);
    const pid_t a = ::fork();
    if (a == 0) {
        xbase::testing::set_write_fault([](const std::string& path, std::uint64_t off, std::size_t) {
            if (off >= 32 && text::iequals(std::filesystem::path(path).filename().string(), "CT_01.DBF")) ::_exit(9);
            return false;
        });
        xbase::UseResult list = xbase::use(work_list, planning::kWorkListAlias, exclusive);
        if (!list) ::_exit(2);
        list.area->go_top();
        list.area->put("PPUD_", 3.0);
        (void)planning::store_reservation(*list.area, "CT_01.DBF", st);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(a, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    {
        xbase::UseResult list = xbase::use(work_list, planning::kWorkListAlias, exclusive);
        ASSERT_TRUE(list);
        list.area->go_top();
        list.area->put("PPUD_", 4.0);
        xbase::SetResult t = xbase::open_set(specs);
        ASSERT_TRUE(t);
        ops::Journal journal("product-reservation", "rezervacija", specs);
        EXPECT_EQ(planning::accept_reservation({*list.area, t.set[0], t.set[1]}, st, nullptr, &journal),
                  planning::AcceptResult::Accepted);
        t.set.close();
        xbase::close_all();
    }
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    const std::size_t from = boxes().size();
    ops::repair_before(specs);
    EXPECT_TRUE(testsupport::repair_notes(boxes(), from).empty());
    EXPECT_DOUBLE_EQ(stored("a").koli, 4);
    EXPECT_DOUBLE_EQ(item("a").ppud, 4);
}

// A duplicated order starts without reservations: the source's accepted one
// stays the source's, and the copy's work list shows none.
TEST_F(ReservationTest, ACopiedOrdersWorkListShowsNoneOfTheSourcesReservations) {
    reserve(0, "3");
    session::Session& ss = session::session();
    ss.docs.Sta_dokL = "CT_01_L.NTX";
    ss.docs.Sta_memo = "CO_01.DBF";
    ss.docs.Sta_memoL = "CO_01.NTX";
    ss.docs.Spi_dod = "CC_01.DBF";
    ss.docs.Spi_dodU = "CC_01.NTX";
    xbase::select("oSPISAK");
    ASSERT_TRUE(xbase::current().seek(xbase::Value("C01-0001")));
    first_box_ = ui_->boxes().size();
    ui_->answer_text("12").answer_yes();
    ASSERT_TRUE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
    ui_->expect_done();
    const std::string copy = xbase::current().str("UUID_");
    ASSERT_NE(text::trim(copy), "order-0001");

    // Each row's reservation and mark, as "3.00 R".
    const auto work_list_rows = [] {
        std::vector<std::string> out;
        xbase::UseResult list = xbase::use(planning::work_list_file(), "CHECK");
        EXPECT_TRUE(list);
        if (!list) return out;
        for (list.area->go_top(); !list.area->eof(); list.area->skip())
            out.push_back(text::trim(text::transform(list.area->num("PPUD_"), "999.99")) + " " + list.area->str("TARI_"));
        xbase::close_area(*list.area);
        return out;
    };
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    EXPECT_EQ(work_list_rows(), (std::vector<std::string>{"0.00  ", "0.00  "})) << "the copy's";
    each("CT_01.DBF", [&](xbase::WorkArea& a) {
        if (a.str("UUID_") != copy) return;
        EXPECT_DOUBLE_EQ(a.num("PPUD_"), 0) << a.str("ROBS_");
        EXPECT_EQ(a.str("TARI_"), " ") << a.str("ROBS_");
        EXPECT_DOUBLE_EQ(a.num("KOLI_"), text::trim(a.str("ROBS_")) == "00101" ? 4 : 3) << "the rest is copied";
    });
    EXPECT_DOUBLE_EQ(item("a").ppud, 3) << "the source keeps its reservation";
    EXPECT_EQ(item("a").tari, "R");

    // The source's reservation holds its 3 of the 7 free for the copy's build.
    xbase::UseResult list = xbase::use(planning::work_list_file(), "CHECK");
    ASSERT_TRUE(list);
    list.area->go_top();
    EXPECT_DOUBLE_EQ(list.area->num("RUCD_"), 6);
    EXPECT_DOUBLE_EQ(list.area->num("PPZD_"), 4);
    xbase::close_area(*list.area);
}

// The check of the entered reservation, row by row of the work list: it keeps
// the entry between zero and the smaller of the free and the ordered quantity.
TEST_F(ReservationTest, TheEntryIsKeptBetweenZeroAndTheFreeAndTheOrderedQuantity) {
    struct Case {
        double ordered, free, opening, entered;
        double reserved, left, missing;
        bool corrected;
    };
    const Case cases[] = {
        {4, 7, 0, 3, 3, 4, 1, false},     // part of the free stock
        {4, 7, 0, 7, 4, 3, 0, true},      // above what was ordered
        {4, 2, 0, 2, 2, 0, 2, false},     // exactly the free stock
        {4, 2, 0, 2.01, 2, 0, 2, true},   // a little above it
        {4, 2, 0, -5, 0, 2, 4, true},     // negative
        {4, -2, 0, 0, 0, 0, 4, false},    // nothing free, nothing asked
        {4, -2, 0, 1, 0, 0, 4, true},     // nothing free
        {4, 7, 3, 3, 3, 4, 1, false},     // the opening reservation keeps its mark
        {4, 7, 3, 2, 2, 5, 2, false},     // a changed one loses it
    };
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    auto r = xbase::use(planning::work_list_file(), planning::kWorkListAlias, exclusive);
    ASSERT_TRUE(r) << r.reason;
    xbase::WorkArea& row = *r.area;
    row.go_top();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "free " << c.free << " entered " << c.entered);
        row.put("KOLI_", c.ordered);
        row.put("PPZD_", c.free);
        row.put("PPUD_", c.entered);
        row.put("TARI_", std::string("R"));
        const std::optional<planning::Correction> corr = planning::check_reservation(row, c.opening);
        EXPECT_DOUBLE_EQ(row.num("PPUD_"), c.reserved);
        EXPECT_DOUBLE_EQ(row.num("INTD_"), c.left);
        EXPECT_DOUBLE_EQ(row.num("EXTD_"), c.missing);
        EXPECT_EQ(row.str("TARI_"), c.reserved == c.opening ? "R" : " ");
        ASSERT_EQ(corr.has_value(), c.corrected);
        if (corr) {
            EXPECT_DOUBLE_EQ(corr->entered, c.entered);
            EXPECT_DOUBLE_EQ(corr->value, c.reserved);
        }
    }
}

// Below zero, above the free stock or above the ordered quantity the entry is
// corrected as it is typed.
TEST_F(ReservationTest, AnEntryOutsideItsBoundsIsCorrectedInTheDialog) {
    std::vector<double> seen;
    auto look = [&seen](dialogs::Window&) {
        xbase::WorkArea* l = xbase::area(planning::kWorkListAlias);
        seen.push_back(l->num("PPUD_"));
    };
    ui_->answer_yes();
    ui_->window(kWindow).go_to_row("oBrowse", 1).press("REZERVIŠI;RESERVATION").press("Exit");
    ui_->window(kDialog)
        .type("PPUD_", "5")
        .check_window(look)
        .type("PPUD_", "-2")
        .check_window(look)
        .type("PPUD_", "2")
        .check_window(look)
        .press("OK;PRIHVATI;ACCEPT");
    planning::PROIZVODI_REZERVISANJE();
    ui_->expect_done();

    EXPECT_EQ(seen, (std::vector<double>{1, 0, 1})) << "3 ordered, 1 free";
    const auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& e : errors) {
        EXPECT_EQ(e.title, "RESERVED");
        ASSERT_GE(e.lines.size(), 9u);
        EXPECT_EQ(e.lines[0], "R E Z E R V A C I J A  N I J E  U  R E D U");
    }
    EXPECT_EQ(errors[0].lines[1], "Rezervisana količina proizvoda koja je upisana 5.00 [ kom ]");
    EXPECT_EQ(errors[0].lines[3], "KORIGUJE SE NA KOLIČINU OD 1.00 [ kom ]");
    EXPECT_EQ(errors[1].lines[1], "Rezervisana količina proizvoda koja je upisana -2.00 [ kom ]");
    // A negative entry is not called greater than what can be reserved.
    EXPECT_EQ(errors[1].lines[2], "manja je od nule, a rezervisati se ne može manje od nule");
    EXPECT_EQ(errors[1].lines[3], "KORIGUJE SE NA KOLIČINU OD 0.00 [ kom ]");
    EXPECT_EQ(errors[1].lines[7], "is less than zero, and no less than zero can be reserved");
    // Typed again above the 1 free.
    EXPECT_EQ(errors[2].lines[1], "Rezervisana količina proizvoda koja je upisana 2.00 [ kom ]");
    EXPECT_EQ(errors[2].lines[2], "veća je od količine koju je moguće rezervisati 1.00 [ kom ]");
    EXPECT_EQ(errors[2].lines[3], "KORIGUJE SE NA KOLIČINU OD 1.00 [ kom ]");
    EXPECT_EQ(errors[2].lines[8], "IT IS CORRECTED TO A QUANTITY OF 1.00 [ kom ]");
    EXPECT_DOUBLE_EQ(stored("b").koli, 1);
    EXPECT_DOUBLE_EQ(item("b").ppud, 1);
}

TEST_F(ReservationTest, CancellingALineStoresZeroAndTellsWhatWasCancelled) {
    reserve(0, "3");
    first_box_ = ui_->boxes().size();
    ui_->answer_yes();
    ui_->window(kWindow).press("Ukini rezervaciju;Cancel reservation").press("Exit");
    planning::PROIZVODI_REZERVISANJE();
    ui_->expect_done();

    const Stored s = stored("a");
    EXPECT_DOUBLE_EQ(s.koli, 0);
    EXPECT_DOUBLE_EQ(s.kolp, 4);
    EXPECT_FALSE(s.flag);
    const ItemFigures f = item("a");
    EXPECT_DOUBLE_EQ(f.ppud, 0);
    EXPECT_DOUBLE_EQ(f.ppzd, 7);
    expect_money(f, kMoneyA);
    EXPECT_EQ(f.tari, " ");
    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].title, "REZERVACIJA JE UKINUTA");
    EXPECT_EQ(infos[0].lines[0], "RESERVATION CANCELED FOR");
    EXPECT_EQ(infos[0].lines[2], "     3.00 [ kom ]");
}

TEST_F(ReservationTest, CancellingTheWholeOrderTellsEachLineAndThenTheOutcome) {
    reserve(0, "3");
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    first_box_ = ui_->boxes().size();
    ui_->answer_yes();
    planning::UKINI_REZERVACIJU_ALL();
    ui_->expect_done();

    EXPECT_DOUBLE_EQ(stored("a").koli, 0);
    EXPECT_DOUBLE_EQ(item("a").ppud, 0);
    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0].lines[2], "     3.00 [ kom ]");
    EXPECT_EQ(infos[1].lines[2], "     0.00 [ kom ]");
    EXPECT_EQ(infos[2].title, "CANCELED RESERVATION");
    EXPECT_EQ(infos[2].lines[1], "       IZ PORUDŽBENICE BROJ C01-0001");
    const auto questions = boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "UKINI REZERVACIJU - CANCEL RESERVATION C01-0001");
    EXPECT_EQ(questions[0].lines[2], "  C01-0001  07.05.2024");
    EXPECT_EQ(questions[0].lines[3], "  0001  Prvi kupac");
}

// Another workstation holding the item's record of the shared list, or the
// order item, makes the acceptance change nothing.
TEST_F(ReservationTest, ARecordHeldByAnotherWorkstationChangesNothingAndShowsTheNetworkMessage) {
    for (const char* table : {docs::kReservationsFile, "CT_01.DBF"}) {
        SCOPED_TRACE(table);
        const std::string field = std::string(table) == "CT_01.DBF" ? "LINK_" : "UUID_";
        first_box_ = ui_->boxes().size();
        testsupport::OtherProcess other([&] {
            auto r = xbase::use(tables::data_path(table), "hold", {xbase::OpenMode::Shared, false, {}});
            if (!r) return false;
            if (!r.area->locate([&](xbase::WorkArea& a) { return text::trim(a.str(field)) == "a"; })) return false;
            return r.area.keep().rlock();
        });
        ASSERT_TRUE(other.holding());
        reserve(0, "3");
        other.end();

        EXPECT_DOUBLE_EQ(stored("a").koli, 0);
        EXPECT_FALSE(stored("a").flag);
        EXPECT_DOUBLE_EQ(item("a").ppud, 0);
        EXPECT_EQ(item("a").tari, " ");
        const auto errors = boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0].title, "MREŽA");
        EXPECT_EQ(errors[1].title, "ERROR");
        EXPECT_EQ(errors[1].lines[0], "GREŠKA: REZERVISANJE NIJE USPELO");
        EXPECT_TRUE(boxes_of(dialogs::BoxKind::Info).empty());
    }
    // Once free, the same acceptance goes through.
    first_box_ = ui_->boxes().size();
    reserve(0, "3");
    EXPECT_DOUBLE_EQ(stored("a").koli, 3);
    EXPECT_EQ(item("a").tari, "R");
}

TEST_F(ReservationTest, ALineThatCannotBeCancelledKeepsItsReservationAndTheOthersAreCancelled) {
    reserve(0, "3");
    reserve(1, "1");
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    first_box_ = ui_->boxes().size();
    testsupport::OtherProcess other([] {
        auto r = xbase::use(tables::data_path("CT_01.DBF"), "hold", {xbase::OpenMode::Shared, false, {}});
        if (!r || !r.area->locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "a"; })) return false;
        return r.area.keep().rlock();
    });
    ASSERT_TRUE(other.holding());
    ui_->answer_yes();
    planning::UKINI_REZERVACIJU_ALL();
    ui_->expect_done();
    other.end();

    EXPECT_DOUBLE_EQ(stored("a").koli, 3);
    EXPECT_EQ(item("a").tari, "R");
    EXPECT_DOUBLE_EQ(stored("b").koli, 0);
    EXPECT_EQ(item("b").tari, " ");
    std::vector<std::string> titles;
    for (const dialogs::Box& b : boxes()) titles.push_back(b.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"UKINI REZERVACIJU - CANCEL RESERVATION C01-0001", "MREŽA", "ERROR",
                                                "REZERVACIJA JE UKINUTA", "ERROR"}));
    // The work list's row keeps the reservation it could not give up.
    xbase::UseResult list = xbase::use(planning::work_list_file(), "CHECK");
    ASSERT_TRUE(list);
    list.area->go_top();
    EXPECT_DOUBLE_EQ(list.area->num("PPUD_"), 3);
    EXPECT_EQ(list.area->str("TARI_"), "R");
}

TEST_F(ReservationTest, TheTidyRemovesOnlyProductRecordsWhoseItemIsGone) {
    reservation("01", "00101", "gone-item", 2, "C01-0001");  // an item deleted since; its article is still ordered
    reservation("01", "00109", "gone-too", 1, "C01-0001");
    reservation("05", "M0001", "order-0001", 6, "C01-0001");  // a material warehouse's reservation for the order
    ASSERT_EQ(count(docs::kReservationsFile), 6);

    EXPECT_TRUE(planning::UREDI_LISTU_REZERVACIJA(0, docs::kReservationsFile));
    EXPECT_EQ(identities(), (std::vector<std::string>{"another-order", "a", "b", "order-0001"}));

    // Nothing left to remove: the list is not opened exclusively, so another user's open does not matter.
    testsupport::OtherProcess other([] { return testsupport::hold_table(tables::data_path(docs::kReservationsFile), "h"); });
    ASSERT_TRUE(other.holding());
    EXPECT_TRUE(planning::UREDI_LISTU_REZERVACIJA(0, docs::kReservationsFile));
}

TEST_F(ReservationTest, TheTidyOfEveryOrderRunsFromTheOrderListAndFailsWhileTheListIsInUse) {
    order("0002", "order-0002");
    reservation("01", "00101", "gone-item", 2, "C01-0001");
    reservation("01", "00102", "gone-2", 2, "C01-0002");
    xbase::close_all();

    {
        testsupport::OtherProcess other(
            [] { return testsupport::hold_table(tables::data_path(docs::kReservationsFile), "h"); });
        ASSERT_TRUE(other.holding());
        ui_->window("LOC | NARUDŽBENICE  ( 2 )").key(dialogs::kCtrlModifier + dialogs::function_key(2)).press("Exit");
        ui_->answer_yes();
        EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
        ui_->expect_done();
    }
    EXPECT_EQ(count(docs::kReservationsFile), 5);
    auto errors = boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "STOP");

    first_box_ = ui_->boxes().size();
    ui_->window("LOC | NARUDŽBENICE  ( 2 )").key(dialogs::kCtrlModifier + dialogs::function_key(2)).press("Exit");
    ui_->answer_yes();
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_EQ(identities(), (std::vector<std::string>{"another-order", "a", "b"}));
    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].lines[0], "LISTE REZERVACIJA I PORUČIVANJA SU UREĐENE");
}

TEST_F(ReservationTest, TheReservedProductsListPrintsTheOrdersProductLines) {
    report_template();
    with_table(docs::kReservationsFile, [](xbase::WorkArea& a) {
        for (a.go_top(); !a.eof(); a.skip()) {
            if (text::trim(a.str("UUID_")) == "a") {
                ASSERT_TRUE(a.rlock());
                a.put("KOLI_", 1234567.5);
                a.put("DATETIME_", std::string("07.05.2024 10:11:12"));
            }
        }
    });
    reservation("01", "00109", "gone-too", 1, "C01-0001");
    reservation("05", "M0001", "order-0001", 6, "C01-0001");

    EXPECT_TRUE(planning::VIDI_LISTU_REZERVACIJA());
    ASSERT_EQ(presenter_.files.size(), 1u);
    EXPECT_EQ(presenter_.previews[0], "REZERVISANI PROIZVODI PO NARUDŽBINI - C01-0001");
    EXPECT_EQ(printouts::report_handoff().cBROJ_UID, "order-0001");
    const std::vector<std::string> lines = report_lines(presenter_.files[0]);
    const std::string rule = "  " + std::string(137, '-');
    const std::string user = text::trim(tolmir::USER_NAME());
    const std::vector<std::string> expected = {
        "   ",
        "   ",
        "  R E Z E R V I S A N I  P R O I Z V O D I",
        "  po narudžbenici broj C01-0001      07.05.2024",
        "  u objektu: 01",
        rule,
        "  Rbr  ŠIFRA BARKOD         NAZIV ARTIKLA             JMR  REZERVISANO    KATALOŠKI BROJ ARTIKLA",
        "  " + std::string(69, ' ') + "    I LOKACIJA U MAGACINU",
        rule,
        "  1    00101 8600000000001  PROIZVOD                  kom 1,234,567.50 KAT-1" + std::string(20, ' '),
        "  " + std::string(69, ' ') + std::string(10, ' ') + "POL-1" + std::string(10, ' '),
        "       Varijanta: V1    Varijanta jedan",
        rule,
        "  2    00102 8600000000001  PROIZVOD                  kom         0.00 KAT-1" + std::string(20, ' '),
        "  " + std::string(69, ' ') + std::string(10, ' ') + "POL-1" + std::string(10, ' '),
        "       Varijanta: V1    Varijanta jedan",
        rule,
        "   ",
        "  " + text::pad_right("ODGOVORNO LICE", 50) + "  " + text::pad_right("Primio:", 30),
        "  " + text::pad_right("01   Magacin gotovih proizvoda", 50) + "  " + std::string(42, '-'),
        "  " + text::pad_right("UserName: " + user, 50) + "  " + text::pad_right("Datum i Vreme:", 30),
        "  " + text::pad_right("07.05.2024 10:11:12", 50) + "  " + text::pad_right("Potpis:", 30),
        "   ",
        "  NAPOMENA:",
        "  Ova Lista rezervisanih proizvoda po dokumentu narudžbenicaC01-0001",
        "  dostavlja se u magacin gotovih proizvoda01 i koristi se da",
        "  magacioner izdvoji ove proizvode na posebno mesto i označi ih putem ove Liste",
        "  ",
        "  NOTE:",
        "  This List of Reserved Products per Purchase Order DocumentC01-0001",
        "  is delivered to the finished goods warehouse01 and is used to",
        "  warehouseman separates these products into a separate location and marks them using this List",
    };
    EXPECT_EQ(lines, expected);
    // The shared list itself is not tidied by the printout.
    EXPECT_EQ(count(docs::kReservationsFile), 5);

    session::session().language = "ENG-YES";
    EXPECT_TRUE(planning::VIDI_LISTU_REZERVACIJA());
    const std::vector<std::string> english = report_lines(presenter_.files.at(1));
    EXPECT_EQ(english.at(2), "  R E S E R V E D  P R O D U C T S");
    EXPECT_EQ(english.at(3), "  per purchase order numberC01-0001      07.05.2024");
    EXPECT_EQ(english.at(18), "  " + text::pad_right("RESPONSIBLE PERSON", 50) + "  " + text::pad_right("Received it:", 30));
    EXPECT_EQ(english.at(23), "  NAPOMENA:");
}

TEST_F(ReservationTest, TheOrderedProductsListPrintsTheQuantityToProduce) {
    report_template();
    xbase::create_table(tables::data_path("SP_ROBE_O.DBF"), {{"ROBS_", 'C', 5, 0}, {"OPIS_", 'M', 10, 0}});
    with_table("SP_ROBE_O.DBF", [](xbase::WorkArea& a) {
        ASSERT_TRUE(a.append_blank());
        a.put("ROBS_", std::string("00101"));
        a.put("OPIS_", std::string("Prvi red\r\nDrugi red\r\nTreći red"));
    });
    reserve(0, "3");
    EXPECT_TRUE(planning::VIDI_LISTU_PORUCENIH_PROIZVODA__());
    ASSERT_EQ(presenter_.files.size(), 1u);
    EXPECT_EQ(presenter_.previews[0], "PORUČENI PROIZVODI PO NARUDŽBINI - C01-0001");
    const std::vector<std::string> lines = report_lines(presenter_.files[0]);
    const std::string rule = "  " + std::string(137, '-');
    ASSERT_GE(lines.size(), 24u);
    EXPECT_EQ(lines[2], "  P O R U Č E N I  P R O I Z V O D I  O D  P R O I Z V O D N J E");
    EXPECT_EQ(lines[6], "  Rbr  ŠIFRA BARKOD         NAZIV ARTIKLA             JMR     PORUČENO    KATALOŠKI BROJ ARTIKLA");
    EXPECT_EQ(lines[9], "  1    00101 8600000000001  PROIZVOD                  kom         1.00 KAT-1" + std::string(20, ' '));
    EXPECT_EQ(lines[12], "   ");
    EXPECT_EQ(lines[13], "  Opis proizvoda:");
    // The description's further lines are indented by two blanks.
    EXPECT_EQ(lines[14], "  Prvi red");
    EXPECT_EQ(lines[15], "  Drugi red");
    EXPECT_EQ(lines[16], "  Treći red");
    EXPECT_EQ(lines[17], rule);
    // The second product, never reserved, orders all 3 from production (as
    // the production order does), and has no description: an empty line.
    EXPECT_EQ(lines[18], "  2    00102 8600000000001  PROIZVOD                  kom         3.00 KAT-1" + std::string(20, ' '));
    EXPECT_EQ(lines[22], "  Opis proizvoda:");
    EXPECT_EQ(lines[23], "  ");
    EXPECT_EQ(lines.back(), "  for production planning and for formation of Production Order for production.");
}

TEST_F(ReservationTest, AnOrderWithoutProductRecordsGetsTheBoxAndNoList) {
    order("0002", "order-0002");
    reservation("05", "M0001", "order-0002", 6, "C01-0002");  // only a material reservation
    xbase::close_all();
    stand_on("0002");
    EXPECT_FALSE(planning::VIDI_LISTU_REZERVACIJA());
    EXPECT_FALSE(planning::VIDI_LISTU_PORUCENIH_PROIZVODA__());
    EXPECT_TRUE(presenter_.previews.empty());
    const auto boxes = boxes_of(dialogs::BoxKind::ReadOnly);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "NEMA REZERVISANIH PROIZVODA");
    EXPECT_EQ(boxes[1].title, "NEMA PORUČENIH PROIZVODA");
    ASSERT_GE(boxes[0].lines.size(), 6u);
    EXPECT_EQ(boxes[0].lines[2], "C01-0002      07.05.2024");
    EXPECT_EQ(boxes[0].lines[5], "0001  Prvi kupac");
    EXPECT_EQ(count(docs::kReservationsFile), 4) << "the material record stays in the shared list";
}

TEST_F(ReservationTest, AnOrderWhollyReservedFromStockOrdersNothingFromProduction) {
    order("0002", "order-0002");
    items("0002", "order-0002", {{"00101", 2, 2, 0, 100, "w"}});
    reservation("01", "00101", "w", 2, "C01-0002");
    with_table(docs::kReservationsFile, [](xbase::WorkArea& a) {
        ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return text::trim(r.str("UUID_")) == "w"; }));
        ASSERT_TRUE(a.rlock());
        a.put("FLAG_", true);
    });
    xbase::close_all();
    stand_on("0002");
    EXPECT_FALSE(planning::VIDI_LISTU_PORUCENIH_PROIZVODA__());
    EXPECT_TRUE(presenter_.previews.empty());
    const auto boxes = boxes_of(dialogs::BoxKind::ReadOnly);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "NEMA PORUČENIH PROIZVODA");
}

// A list whose text file cannot be written whole (the disk full under it) is
// not handed to the report engine: the box names the file and the result is
// false. The cap lets the private copy be written and stops the report file.
TEST_F(ReservationTest, AListWhoseFileCannotBeWrittenIsNotHandedOff) {
    report_template();
    reserve(0, "3");
    struct Case {
        const char* what;
        bool (*list)();
    };
    const Case cases[] = {{"reserved", planning::VIDI_LISTU_REZERVACIJA},
                          {"ordered", planning::VIDI_LISTU_PORUCENIH_PROIZVODA__}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presenter_.files.clear();
        presenter_.previews.clear();
        const auto before = testsupport::folder_state(temp_dir_);
        ASSERT_TRUE(c.list());
        ASSERT_EQ(presenter_.files.size(), 1u);
        const std::uintmax_t report = std::filesystem::file_size(presenter_.files[0]);
        const std::uintmax_t others = testsupport::largest_written_since(temp_dir_, before, presenter_.files[0]);
        ASSERT_LT(others, report) << "the cap must fall between the private copy and the report";

        presenter_.files.clear();
        first_box_ = ui_->boxes().size();
        bool handed = true;
        {
            testsupport::FileSizeLimit cap(others + (report - others) / 2);
            ASSERT_TRUE(cap.active());
            handed = c.list();
        }
        EXPECT_FALSE(handed);
        EXPECT_TRUE(presenter_.files.empty()) << "nothing handed to the report engine";
        const auto errors = boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        ASSERT_FALSE(errors[0].lines.empty());
        expect_bare_name(errors[0].lines[0]);
    }
}

// The ordered-products list names what stopped it: a copy the temporary folder
// cannot take is no table in use, and order items held elsewhere are the items.
TEST_F(ReservationTest, TheOrderedProductsListNamesWhatStoppedIt) {
    report_template();
    reserve(0, "3");
    {
        first_box_ = ui_->boxes().size();
        bool handed = true;
        {
            testsupport::FileSizeLimit cap(1);
            ASSERT_TRUE(cap.active());
            handed = planning::VIDI_LISTU_PORUCENIH_PROIZVODA__();
        }
        EXPECT_FALSE(handed);
        const auto errors = boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].title, "STOP");
        ASSERT_EQ(errors[0].lines.size(), 1u);
        const std::string& line = errors[0].lines[0];
        EXPECT_EQ(line.rfind("Nije upisan fajl TT", 0), 0u) << line;
        expect_bare_name(line);
        EXPECT_TRUE(line.ends_with(".DBF")) << line;
    }
    {
        first_box_ = ui_->boxes().size();
        testsupport::OtherProcess other([] {
            xbase::UseOptions exclusive;
            exclusive.mode = xbase::OpenMode::Exclusive;
            auto r = xbase::use(tables::data_path("CT_01.DBF"), "hold", exclusive);
            if (!r) return false;
            r.area.keep();
            return true;
        });
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(planning::VIDI_LISTU_PORUCENIH_PROIZVODA__());
        other.end();
        const auto errors = boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].title, "MREŽA");
        EXPECT_EQ(errors[0].lines,
                  (std::vector<std::string>{"Tabela ili fajl je u upotrebi na mreži.", "STAVKE NARUDŽBENICE",
                                            "Pokušajte ponovo kada ga drugi korisnik oslobodi."}));
    }
    EXPECT_TRUE(presenter_.files.empty());
}

TEST_F(ReservationTest, TheHelpPageFillsInTheOrderAsStored) {
    const std::vector<std::string> lines =
        planning::reservation_help_lines("C01-0001    ", "07.05.2024", "0001", "Prvi kupac  ");
    ASSERT_EQ(lines.size(), 223u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  16-08-2025");
    const auto has = [&lines](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("    C01-0001      07.05.2024"));
    EXPECT_TRUE(has("    0001  Prvi kupac  "));
    EXPECT_TRUE(has("    C01-0001     07.05.2024"));
    EXPECT_TRUE(has("  (ova oznaka je LISTA REZERVISANIH PROIZVODA za C01-0001    )"));
    for (const std::string& l : lines) EXPECT_EQ(l.find('&'), std::string::npos) << l;

    ui_->answer_yes();
    ui_->window(kWindow).key(dialogs::function_key(1)).press("Exit");
    planning::PROIZVODI_REZERVISANJE();
    ui_->expect_done();
    const auto views = boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_NE(std::find(views[0].lines.begin(), views[0].lines.end(), "    0001  Prvi kupac                              \r"),
              views[0].lines.end());
}

}  // namespace
