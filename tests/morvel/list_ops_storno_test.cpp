// Storno of an item row and of a whole order, and its reversal.
#include <gtest/gtest.h>

#include "docs/lists/list_ops_storno.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"
#include "orders/storno.h"
#include "support/kill_sweep.h"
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
        std::vector<std::string> notes;
        const bool keeps = docs::kind_keeps_excise_inputs(session::session().REFERAT);
        ops::Outcome done = ops::Outcome::busy("held");
        if (!shared_library) {
            done = orders::storno_order(r.set, *order, keeps, notes);
        } else if (r.set[0].flock() && l.area->lock_record(1)) {
            done = docs::storno_document(r.set[0], *order, keeps, notes);
            r.set[0].unlock();
            l.area->unlock();
        }
        EXPECT_TRUE(notes.empty());
        r.set.close();
        xbase::close_area(*l.area);
        return done;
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
        const std::size_t from = ui_->boxes().size();
        docs::repair_storno(tables::data_path("CT_01.DBF"), tables::data_path("CS_01.DBF"));
        return testsupport::repair_notes(ui_->boxes(), from);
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
