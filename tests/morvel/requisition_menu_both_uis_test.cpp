// "Formiraj Trebovanje Materijala" of the order list's material menu, on both
// Uis (the Qt Ui driven by real key and mouse events): the requisition of the
// current order is made from the recipes and stored, and the order marked.
#include <gtest/gtest.h>

#include <memory>

#include "order_list_fixture.h"
#include "orders/order_list.h"
#include "platform/text/text.h"
#include "support/other_process.h"
#include "support/qt_script_ui.h"

namespace {

using namespace oltest;

class RequisitionMenuOnBothUis : public OrderListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        tables::RECEPTURA_DBF_CREATE({}, false);
        tables::NALOG_DBF_CREATE({}, false);
        tables::TREBOVANJE_DBF_CREATE({}, false);
        xbase::close_all();
        if (GetParam()) {
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        }
    }
    static void put(const std::string& file, const std::vector<std::pair<const char*, xbase::Value>>& fields,
                    const std::vector<std::string>& indexes) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "FIXTURE", o);
        ASSERT_TRUE(r) << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : fields) r.area->put(k, v);
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    static std::vector<std::pair<std::string, double>> stored_lines() {
        std::vector<std::pair<std::string, double>> out;
        auto r = xbase::use(tables::data_path("TT_01.DBF"), "PEEK", {});
        EXPECT_TRUE(r);
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            out.emplace_back(text::trim(r.area->str("ROBS_")), r.area->num("KOLI_"));
        xbase::close_area(*r.area);
        return out;
    }
};

TEST_P(RequisitionMenuOnBothUis, TheMaterialMenuMakesAndStoresTheRequisitionOfTheCurrentOrder) {
    put("CS_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "Ugovor 5"}, {"DAT1_", day(2024, 5, 6)},
         {"VAL1_", day(2024, 6, 1)}, {"DOBN_", "Kupac"}, {"UUID_", "uuid-5"}},
        index_files());
    put("CT_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"ROBN_", "Sto"}, {"KOLI_", 3.0}, {"CENA_VPR_", 100.0},
         {"UUID_", "uuid-5"}, {"LINK_", "l1"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    for (const auto& [material, quantity] : {std::pair{"10001", 0.5}, std::pair{"10002", 4.0}})
        put("YT_01.DBF",
            {{"DOBS_", "00101"}, {"ROBS_", material}, {"KOLI_", quantity}, {"CENA_VPR_", 2.0}, {"OPST_", "11"}},
            {"YT_01_B.NTX"});

    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("ooMenu2.4").press("Exit");
    ui_->answer_yes();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();

    EXPECT_EQ(stored_lines(), (std::vector<std::pair<std::string, double>>{{"10001", 1.5}, {"10002", 12}}));
    auto r = xbase::use(list_file(), "CHECK", {});
    ASSERT_TRUE(r);
    EXPECT_EQ(text::trim(r.area->str("STAT_")), "TM");
    xbase::close_area(*r.area);
    const auto info = ui_->boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].title, "ARHIVA TREBOVANJA");
    EXPECT_EQ(info[0].lines[0], "FORMIRANO JE I ARHIVIRANO JE TREBOVANJE");
}

// Another workstation has the scratch open: the first press is refused with the
// network message; pressed again once it is free, the requisition is made.
TEST_P(RequisitionMenuOnBothUis, ARequisitionRefusedForAHeldScratchIsMadeOnTheNextPress) {
    put("CS_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "Ugovor 5"}, {"DAT1_", day(2024, 5, 6)},
         {"VAL1_", day(2024, 6, 1)}, {"DOBN_", "Kupac"}, {"UUID_", "uuid-5"}},
        index_files());
    put("CT_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"ROBN_", "Sto"}, {"KOLI_", 3.0}, {"CENA_VPR_", 100.0},
         {"UUID_", "uuid-5"}, {"LINK_", "l1"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    put("YT_01.DBF", {{"DOBS_", "00101"}, {"ROBS_", "10001"}, {"KOLI_", 0.5}, {"CENA_VPR_", 2.0}, {"OPST_", "11"}},
        {"YT_01_B.NTX"});
    xbase::close_all();
    auto other = std::make_unique<testsupport::OtherProcess>([] {
        auto r = xbase::use(tables::data_path("XT_01_T.DBF"), "HELD", {});
        if (!r) return false;
        r.area.keep();
        return true;
    });
    ASSERT_TRUE(other->holding());

    ui_->window("LOC | NARUDŽBENICE  ( 1 )")
        .press("ooMenu2.4")
        .check_window([&](dialogs::Window&) {
            other.reset();
            ui_->answer_yes();
        })
        .press("ooMenu2.4")
        .press("Exit");
    ui_->answer_yes();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();

    std::vector<std::string> titles;
    for (const dialogs::Box& b : boxes())
        if (b.kind != dialogs::BoxKind::Progress) titles.push_back(b.title + ": " + (b.lines.empty() ? "" : b.lines[0]));
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "MREŽA: Tabela ili fajl je u upotrebi na mreži.",
                          "Formiraj trebovanje materijala: NIJE FORMIRANO TREBOVANJE",
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "ARHIVA TREBOVANJA: FORMIRANO JE I ARHIVIRANO JE TREBOVANJE",
                      }));
    EXPECT_EQ(stored_lines(), (std::vector<std::pair<std::string, double>>{{"10001", 1.5}}));
}

INSTANTIATE_TEST_SUITE_P(BothUis, RequisitionMenuOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
