// Storno of an item row and of a whole order, and its reversal.
#include <gtest/gtest.h>

#include "docs/lists/list_ops_storno.h"
#include "docs/lists/return_note.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"
#include "orders/storno.h"
#include "ops/journal.h"
#include "support/box_probe.h"
#include "support/dead_rewrite.h"
#include "support/held_table.h"
#include "support/full_disk_sweep.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"
#include "support/pending_journal.h"
#include "support/write_fault_sweep.h"
#include "tables/data_files.h"

namespace lotest {
namespace {

const char* const kNegated[] = {"KOLI_", "VRED_FBR_", "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_",
                                "RABD_", "PPOD_"};
// Prices, rates, the excise inputs and the reservation figures (reserved by
// others, free stock, reserved for the item) of a customer order's item.
const char* const kKept[] = {"CENA_FBR_", "CENA_VPR_", "CENA_MPR_", "CENA_DEV_", "RABP_", "PPUP_",
                             "INTD_",     "EXTD_",     "RUCD_",     "PPZD_",     "PPUD_"};

class ListOpsStornoTest : public ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        order("0001", day(2024, 5, 7), "Kupac", 1234.5);
        order("0002", day(2024, 5, 8), "Kupac", 0);
        for (const char* link : {"L1", "L2"}) put('T', item("C01-0001", link, 2));
        put('T', item("C01-0002", "L3", 1));
        open_list();
    }
    static Fields item(const char* number, const char* link, double q) {
        Fields f{{"BRJ0_", number}, {"ROBS_", "00010"}, {"LINK_", link}, {"UUID_", "u"}};
        double v = 1;
        for (const char* n : kNegated) f[n] = n == std::string("KOLI_") ? q : (v += 1.25);
        double k = 10;
        for (const char* n : kKept) f[n] = (k += 1);
        return f;
    }
    static std::vector<Fields> items() { return rows('T'); }

    // The storno of order C01-0001 by its core over tables of its own: the
    // main program's (which locks the rows itself) or the shared library's
    // (whose caller holds the items table and the list record).
    static ops::Outcome storno_core(bool shared_library) {
        xbase::SelectionGuard keep;
        auto l = xbase::use(tables::data_path("CS_01.DBF"), "STORNOLIST", {});
        EXPECT_TRUE(l) << l.reason;
        l.area->go_to(1);
        const auto order = ops::OrderRef::at(*l.area);
        xbase::SetResult r = xbase::open_set(orders::storno_tables(session::session()));
        if (!r) return ops::Outcome::of(r);
        std::vector<std::string> notes, repaired;
        const bool keeps = docs::kind_keeps_excise_inputs(session::session().REFERAT);
        ops::Outcome done = ops::Outcome::busy("held");
        if (!shared_library) {
            done = orders::storno_order(r.set, *order, keeps, notes, repaired);
        } else if (r.set[0].flock() && l.area->lock_record(1)) {
            done = docs::storno_document(r.set[0], *order, keeps, notes, repaired);
            r.set[0].unlock();
            l.area->unlock();
        }
        EXPECT_TRUE(notes.empty());
        r.set.close();
        xbase::close_area(*l.area);
        return done;
    }
    // A storno of order C01-0001 that died after it turned its first item's
    // quantity: its journal is left, its writer gone.
    void leave_dead_storno() {
        testsupport::leave_dead_rewrite(
            docs::storno_journal_tables(tables::data_path("CT_01.DBF"), tables::data_path("CS_01.DBF")), 0, 1, "LINK_",
            "KOLI_", xbase::Value(-2.0), "storno dokumenta C01-0001");
        ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
        ASSERT_EQ(items()[0].at("KOLI_").number(), -2);
    }
    // Another workstation's try at the list record of order C01-0001.
    static bool list_record_free() {
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "OTHER", {});
        return r && r.area->lock_record(1);
    }
    // Another workstation holding it, until its process ends.
    static bool hold_list_record() {
        xbase::UseResult r;
        static std::unique_ptr<xbase::WorkArea> held;
        held = xbase::WorkArea::open_detached(tables::data_path("CS_01.DBF"), {}, r);
        return held && r && held->lock_record(1);
    }
    // The storno fields of every item and every total, as stored.
    static std::string amounts() {
        std::string s;
        for (const Fields& f : items()) {
            s += trimmed(f, "BRJ0_");
            for (const char* n : kNegated) s += " " + std::to_string(f.at(n).number());
            s += "\n";
        }
        for (const Fields& f : rows('S'))
            s += trimmed(f, "BRJ0_") + " " + std::to_string(f.at("ZBIR_").number()) + "\n";
        return s;
    }
};

TEST_F(ListOpsStornoTest, ItemStornoNegatesTheAmountsKeepsPricesRatesAndExciseInputsAndUndoes) {
    const Fields before = items()[0];
    xbase::close_all();
    auto t = xbase::use(tables::data_path("CT_01.DBF"), "oRADNA", {xbase::OpenMode::Exclusive, false, {}});
    ASSERT_TRUE(t);
    t.area->go_to(1);
    EXPECT_TRUE(orders::STORNOS());
    for (const char* n : kNegated) EXPECT_EQ(t.area->num(n), -before.at(n).number()) << n;
    for (const char* n : kKept) EXPECT_EQ(t.area->num(n), before.at(n).number()) << n;
    EXPECT_FALSE(orders::STORNOS());
    for (const char* n : kNegated) EXPECT_EQ(t.area->num(n), before.at(n).number()) << n;

    // A zero quantity: the amounts turn, the result is false.
    t.area->put("KOLI_", 0.0);
    EXPECT_FALSE(orders::STORNOS());
    EXPECT_EQ(t.area->num("VRED_FBR_"), -before.at("VRED_FBR_").number());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListOpsStornoTest, OtherKindsNegateTheirExciseAndTheseAmountsToo) {
    session::session().REFERAT = "PRODAJA";
    xbase::close_all();
    const Fields before = items()[0];
    auto t = xbase::use(tables::data_path("CT_01.DBF"), "X", {xbase::OpenMode::Exclusive, false, {}});
    ASSERT_TRUE(t);
    t.area->go_to(1);
    docs::STORNOS();
    for (const char* n : {"INTD_", "EXTD_", "RUCD_", "PPZD_", "PPUD_"})
        EXPECT_EQ(t.area->num(n), -before.at(n).number()) << n;
    EXPECT_EQ(docs::storno_fields().size(), 14u);
}

TEST_F(ListOpsStornoTest, OrderStornoNegatesItsItemsAndTotalAndASecondOneLiftsIt) {
    list().go_to(1);
    EXPECT_TRUE(orders::STORNOD());
    EXPECT_EQ(shown().back(), "info STORNO IZVRŠEN: [Storno dokumenta C01-0001 izvršen]");
    auto it = items();
    EXPECT_EQ(it[0].at("KOLI_").number(), -2);
    EXPECT_EQ(it[1].at("KOLI_").number(), -2);
    EXPECT_EQ(it[2].at("KOLI_").number(), 1) << "another order's item";
    // The free stock and the reservation the items stored stay as they were.
    for (const char* n : {"RUCD_", "PPZD_", "PPUD_"})
        EXPECT_EQ(it[0].at(n).number(), item("", "", 2).at(n).number()) << n;
    EXPECT_EQ(rows('S')[0].at("ZBIR_").number(), -1234.5);
    EXPECT_EQ(list().recno(), 1u);

    EXPECT_TRUE(orders::STORNOD());
    EXPECT_EQ(shown().back(), "info STORNO UKINUT: [Storno dokumenta C01-0001 ukinut]");
    it = items();
    EXPECT_EQ(it[0].at("KOLI_").number(), 2);
    EXPECT_EQ(it[0].at("VRED_FBR_").number(), item("", "", 2).at("VRED_FBR_").number());
    EXPECT_EQ(rows('S')[0].at("ZBIR_").number(), 1234.5);

    // A zero total reads as lifted.
    list().go_to(2);
    EXPECT_TRUE(orders::STORNOD());
    EXPECT_EQ(shown().back(), "info STORNO UKINUT: [Storno dokumenta C01-0002 ukinut]");
    EXPECT_EQ(items()[2].at("KOLI_").number(), -1);
}

TEST_F(ListOpsStornoTest, AnyRowHeldElsewhereLeavesTheWholeOrderUnchanged) {
    list().go_to(1);
    for (int held : {0, 2}) {  // the list record, then the second item
        first_box_ = ui_->boxes().size();
        xbase::UseResult r;
        auto other = xbase::WorkArea::open_detached(tables::data_path(held == 0 ? "CS_01.DBF" : "CT_01.DBF"), {}, r);
        ASSERT_TRUE(r);
        other->go_to(held == 0 ? 1 : 2);
        ASSERT_TRUE(other->rlock());
        EXPECT_FALSE(orders::STORNOD());
        other->close();
        EXPECT_EQ(shown().size(), 1u);
        EXPECT_NE(shown()[0].find("NEUSPELO - PONOVI OPERACIJU"), std::string::npos) << shown()[0];
        const auto it = items();
        EXPECT_EQ(it[0].at("KOLI_").number(), 2) << held;
        EXPECT_EQ(it[1].at("KOLI_").number(), 2) << held;
        EXPECT_EQ(rows('S')[0].at("ZBIR_").number(), 1234.5) << held;
        EXPECT_FALSE(xbase::area("oRACUNI"));
    }
}

TEST_F(ListOpsStornoTest, SharedLibraryStornoNeedsItsItemsOpenAndGivesUpOnABusyRecord) {
    auto t = xbase::use(tables::data_path("CT_01.DBF"), "oRACUNI", {{}, false, {tables::data_path("CT_01_B.NTX")}});
    ASSERT_TRUE(t);
    xbase::select("oSPISAK");
    list().go_to(1);

    xbase::UseResult r;
    auto other = xbase::WorkArea::open_detached(tables::data_path("CS_01.DBF"), {}, r);
    ASSERT_TRUE(r);
    other->go_to(1);
    ASSERT_TRUE(other->rlock());
    EXPECT_FALSE(docs::STORNOD());
    other->close();
    const auto b = shown();
    ASSERT_EQ(b.size(), std::size_t(docs::kListLockTries)) << "it asks a few times, never forever";
    EXPECT_NE(b[0].find("PONOVI..."), std::string::npos) << b[0];
    EXPECT_EQ(items()[0].at("KOLI_").number(), 2);

    EXPECT_TRUE(docs::STORNOD());
    EXPECT_EQ(shown().back(), "info STORNO IZVRŠEN: [Storno dokumenta C01-0001 izvršen]");
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    const auto it = items();
    EXPECT_EQ(it[0].at("KOLI_").number(), -2);
    EXPECT_EQ(it[1].at("DKUR_").number(), -item("", "", 2).at("DKUR_").number());
    EXPECT_EQ(it[1].at("INTD_").number(), item("", "", 2).at("INTD_").number());
    EXPECT_EQ(it[2].at("KOLI_").number(), 1);
    EXPECT_EQ(rows('S')[0].at("ZBIR_").number(), -1234.5);
}

// A dead storno's journal over the tables and another workstation holding
// the order's list record: the storno is refused and leaves the journal to
// the storno that gets the lock; that one settles it under its locks, shows
// the note with them let go and turns the order once, for the main program's
// storno and the shared library's alike.
TEST_F(ListOpsStornoTest, AStopLeftOverTheTablesIsSettledOnlyUnderTheStornosLocks) {
    struct Case {
        const char* what;
        bool shared_library;
    };
    for (const Case c : {Case{"main program", false}, Case{"shared library", true}}) {
        SCOPED_TRACE(c.what);
        first_box_ = ui_->boxes().size();
        leave_dead_storno();
        // On the list as the window holds it (whose open settles the tables too).
        const auto storno = [&] {
            xbase::select("oSPISAK");
            list().go_to(1);
            if (!c.shared_library) return orders::STORNOD();
            if (!xbase::area("oRACUNI")) {
                EXPECT_TRUE(testsupport::hold_table(tables::data_path("CT_01.DBF"), "oRACUNI",
                                                    {{}, false, {tables::data_path("CT_01_B.NTX")}}));
            }
            xbase::select("oSPISAK");
            return docs::STORNOD();
        };
        {
            testsupport::OtherProcess other(hold_list_record);
            ASSERT_TRUE(other.holding());
            EXPECT_FALSE(storno());
            EXPECT_EQ(testsupport::journals_in(data_dir_), 1) << "nothing settled without the lock";
            EXPECT_EQ(items()[0].at("KOLI_").number(), -2);
            for (const dialogs::Box& b : boxes()) EXPECT_NE(b.title, "NEDOVRŠENA OPERACIJA");
        }
        scoped_.reset();
        ui_ = std::make_unique<testsupport::BoxProbeUi>("NEDOVRŠENA OPERACIJA", list_record_free,
                                                        [](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        first_box_ = 0;
        EXPECT_TRUE(storno());
        EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
        const auto b = shown();
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0], "info NEDOVRŠENA OPERACIJA: [Nedovršena operacija je poništena: storno dokumenta C01-0001] []");
        EXPECT_EQ(b[1], "info STORNO IZVRŠEN: [Storno dokumenta C01-0001 izvršen]");
        EXPECT_EQ(static_cast<testsupport::BoxProbeUi&>(*ui_).answers(), std::vector<bool>{true})
            << "the list record is free while the note is up";
        const auto it = items();
        EXPECT_EQ(it[0].at("KOLI_").number(), -2) << "taken back, then turned once";
        EXPECT_EQ(it[1].at("KOLI_").number(), -2);
        EXPECT_EQ(rows('S')[0].at("ZBIR_").number(), -1234.5);
        // The order as it was for the next case.
        EXPECT_TRUE(storno());
        EXPECT_EQ(items()[0].at("KOLI_").number(), 2);
    }
}

// A journal left over the storno's tables that the storno cannot settle (a
// step only another part of the program finishes): the storno of either
// program and the return note's conversion stop with its note under their
// locks and change nothing.
TEST_F(ListOpsStornoTest, AJournalLeftPendingOverTheTablesStopsTheStornoWhichWritesNothing) {
    testsupport::leave_pending_journal({tables::data_path("CT_01.DBF"), tables::data_path("CS_01.DBF")});
    // On the order in the list as the window holds it, the items open as the
    // shared library's callers have them.
    const auto on_order = [&](bool items_open) {
        if (items_open && !xbase::area("oRACUNI")) {
            EXPECT_TRUE(testsupport::hold_table(tables::data_path("CT_01.DBF"), "oRACUNI",
                                                {{}, false, {tables::data_path("CT_01_B.NTX")}}));
        }
        xbase::select("oSPISAK");
        list().go_to(1);
    };
    struct Case {
        const char* what;
        std::function<bool()> op;
    };
    const Case cases[] = {
        {"main program", [&] { return on_order(false), orders::STORNOD(); }},
        {"shared library", [&] { return on_order(true), docs::STORNOD(); }},
        {"return note", [&] {
             on_order(true);
             ui_->answer_choice(1);
             docs::POVRACAJ();
             ui_->expect_done();
             return !ui_->boxes().empty() && ui_->boxes().back().title == "FORMIRAN DOKUMENT";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::check_fenced(data_dir_, {"CT_01", "CS_01"}, *ui_, c.op);
    }
}

// Both cores on their own: the closing texts of a storno and of its undoing,
// and each write made to fail in turn, after which every item and the total
// are turned or none is.
TEST_F(ListOpsStornoTest, TheCoresTurnEveryItemAndTheTotalOrNoneWhicheverWriteFails) {
    xbase::close_all();
    const std::vector<std::string> prefixes = {"CS_01", "CT_01"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    for (const bool shared_library : {false, true}) {
        SCOPED_TRACE(shared_library ? "shared library" : "main program");
        reset();
        const ops::Outcome applied = storno_core(shared_library);
        EXPECT_EQ(applied.message() + " / " + applied.title(), "Storno dokumenta C01-0001 izvršen / STORNO IZVRŠEN");
        EXPECT_EQ(items()[0].at("KOLI_").number(), -2);
        const ops::Outcome lifted = storno_core(shared_library);
        EXPECT_EQ(lifted.message() + " / " + lifted.title(), "Storno dokumenta C01-0001 ukinut / STORNO UKINUT");
        EXPECT_EQ(items()[0].at("KOLI_").number(), 2);
        EXPECT_GT(testsupport::sweep_write_faults(
                      {"storno", reset, amounts, [&] { return storno_core(shared_library).ok(); }}),
                  2);
    }
}

// A storno killed before each of its writes, by either core: after the next
// storno's repair every item and the total are as before, the note shown, and
// the storno run again turns them once.
TEST_F(ListOpsStornoTest, AStornoKilledBeforeEachWriteIsTakenBackWholeByTheNextOpen) {
    xbase::close_all();
    const std::vector<std::string> prefixes = {"CS_01", "CT_01"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    const auto repair = [&] {
        return ops::repair_journals_of(
            docs::storno_journal_tables(tables::data_path("CT_01.DBF"), tables::data_path("CS_01.DBF")));
    };
    for (const bool shared_library : {false, true}) {
        SCOPED_TRACE(shared_library ? "shared library" : "main program");
        const auto op = [&] { return storno_core(shared_library).ok(); };
        EXPECT_GT(testsupport::sweep_kills({"storno", data_dir_, reset, amounts, op, repair, op}), 3)
            << "the journal, two items and the total";
    }
}

}  // namespace
}  // namespace lotest

namespace lotest {
namespace {

// Each storno on a full disk from each of its writes on: it ends with its box
// and the program going on, and the order is as before once the next open
// settled what was left, as the box says.
TEST_F(ListOpsStornoTest, AStornoOnAFullDiskEndsWithABoxAndLeavesTheOrderAsItWas) {
    const auto reset = testsupport::files_put_back(data_dir_, {"CS_01", "CT_01", "OP-"});
    const auto settle = [] {
        (void)ops::repair_journals_of(
            docs::storno_journal_tables(tables::data_path("CT_01.DBF"), tables::data_path("CS_01.DBF")));
    };
    for (const bool shared_library : {false, true}) {
        SCOPED_TRACE(shared_library ? "shared library" : "main program");
        const auto op = [&] {
            open_list();
            list().go_to(1);
            if (!shared_library) return orders::STORNOD();
            EXPECT_TRUE(testsupport::hold_table(tables::data_path("CT_01.DBF"), "oRACUNI",
                                                {{}, false, {tables::data_path("CT_01_B.NTX")}}));
            xbase::select("oSPISAK");
            return docs::STORNOD();
        };
        reset();
        const auto told_right = testsupport::as_before_once_settled(amounts(), settle, [] { return amounts(); });
        EXPECT_GT(testsupport::sweep_full_disk({"storno", reset, op, [&] { return ui_->boxes().size(); }, told_right}),
                  3);
    }
}

}  // namespace
}  // namespace lotest
