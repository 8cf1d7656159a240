// Storno of an item row and of a whole order, and its reversal.
#include <gtest/gtest.h>

#include "docs/lists/list_ops_storno.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"
#include "tables/data_files.h"

namespace lotest {
namespace {

const char* const kNegated[] = {"KOLI_", "VRED_FBR_", "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_",
                                "RABD_", "RUCD_", "PPUD_", "PPZD_", "PPOD_"};
const char* const kKept[] = {"CENA_FBR_", "CENA_VPR_", "CENA_MPR_", "CENA_DEV_", "RABP_", "PPUP_", "INTD_", "EXTD_"};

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

TEST_F(ListOpsStornoTest, OtherKindsNegateTheirExciseAmountsToo) {
    session::session().REFERAT = "PRODAJA";
    xbase::close_all();
    auto t = xbase::use(tables::data_path("CT_01.DBF"), "X", {xbase::OpenMode::Exclusive, false, {}});
    ASSERT_TRUE(t);
    t.area->go_to(1);
    const double intd = t.area->num("INTD_"), extd = t.area->num("EXTD_");
    docs::STORNOS();
    EXPECT_EQ(t.area->num("INTD_"), -intd);
    EXPECT_EQ(t.area->num("EXTD_"), -extd);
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

}  // namespace
}  // namespace lotest
