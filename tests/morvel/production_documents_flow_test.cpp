// From a customer order to the documents made from it: the production order,
// its material requisition from the recipes, the goods-issue notes per
// material warehouse and the lists of materials to order and to reserve, with
// the production order's status codes after each step.
#include <gtest/gtest.h>

#include "docs/articles/article_register.h"
#include "docs/requisitions/goods_issue.h"
#include "docs/requisitions/material_lists.h"
#include "docs/requisitions/requisition.h"
#include "order_list_fixture.h"
#include "planning/production_order.h"
#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"

namespace {

using namespace oltest;

class ProductionDocuments : public OrderListTest {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        tables::NALOG_DBF_CREATE({}, false);
        tables::RECEPTURA_DBF_CREATE({}, false);
        tables::TREBOVANJE_DBF_CREATE({}, false);
        tables::LISTE_DBF_CREATE({}, false);
        auto& s = session::session();
        for (const char* w : {"11", "12"}) {
            s.object.MAG = w;
            tables::IZDATNICA_DBF_CREATE({}, false);
        }
        s.object.MAG = "01";
        xbase::close_all();
        customer_order_kind();
    }
    static void customer_order_kind() {
        auto& s = session::session();
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.docs.Spi_dok = "CS_01.DBF";
        s.docs.Sta_dok = "CT_01.DBF";
        s.docs.Sta_dokB = "CT_01_B.NTX";
    }
    static void production_order_kind() {
        auto& s = session::session();
        s.REFERAT = "PROIZVODNI NALOG";
        s.docs.Spi_dok = "XS_01.DBF";
        s.docs.Sta_dok = "XT_01.DBF";
        s.docs.Sta_dokB = "XT_01_B.NTX";
    }
    static void put(const std::string& file, const std::vector<std::pair<const char*, xbase::Value>>& fields,
                    const std::vector<std::string>& indexes = {}) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "FIXTURE", o);
        ASSERT_TRUE(r) << file << ": " << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : fields) r.area->put(k, v);
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    static void open_list(const std::string& file, const std::vector<std::string>& indexes) {
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "oSPISAK", o);
        ASSERT_TRUE(r) << r.reason;
        r.area->go_top();
        r.area.keep();
    }
    static std::string status() {
        xbase::WorkArea* a = xbase::area("oSPISAK");
        a->skip(0);
        return text::trim(a->str("STAT_"));
    }
    static std::vector<std::string> column(const std::string& file, const char* field) {
        std::vector<std::string> out;
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path(file), "PEEK", {});
        EXPECT_TRUE(r) << file;
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            if (!r.area->deleted()) out.push_back(text::trim(r.area->get(field).kind() == xbase::Value::Kind::Number
                                                                 ? std::to_string(r.area->num(field))
                                                                 : r.area->str(field)));
        xbase::close_area(*r.area);
        return out;
    }
};

TEST_F(ProductionDocuments, AnOrderBecomesAProductionOrderItsRequisitionNotesAndLists) {
    put("CS_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "Ugovor 5"}, {"DAT1_", day(2024, 5, 6)},
         {"VAL1_", day(2024, 6, 1)}, {"DOBS_", "0042"}, {"DOBN_", "Kupac d.o.o."}, {"UUID_", "uuid-5"}},
        index_files());
    // Two tables: 1 reserved from stock, 1 to make (the accepted reservation
    // in the shared list says so); two chairs, all to make. Each item has an
    // excise of 1.00 per unit in EXTD_, which is no quantity.
    put("CT_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"ROBN_", "Sto"}, {"KOLI_", 2.0}, {"EXTD_", 1.0},
         {"PPUD_", 1.0}, {"TARI_", "R"}, {"CENA_VPR_", 100.0}, {"UUID_", "uuid-5"}, {"LINK_", "l1"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    put("CT_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"ROBS_", "00102"}, {"ROBN_", "Stolica"}, {"KOLI_", 2.0}, {"EXTD_", 1.0},
         {"CENA_VPR_", 40.0}, {"UUID_", "uuid-5"}, {"LINK_", "l2"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    put("0T_REZ.DBF", {{"BRJ0_", "C01-0005"}, {"MAGS_", "01"}, {"ROBS_", "00101"}, {"UUID_", "l1"}, {"KOLI_", 1.0},
                       {"KOLP_", 1.0}, {"FLAG_", true}});
    // The finished-goods warehouse's article list: the one table in stock.
    xbase::create_table(tables::data_path("OS_01.DBF"), docs::article_register_layout());
    put("OS_01.DBF", {{"ROBS_", "00101"}, {"ROBN_", "Sto"}, {"ZALI_", 1.0}});
    // The user's working production plant, which the goods-issue notes go to.
    session::session().SIF_MAGPRO = "21";
    session::session().NAZ_MAGPRO = "PROIZVODNI POGON";
    put("CC_01.DBF", {{"BRJ0_", "C01-0005"}, {"UUID_", "uuid-5"}, {"NAZ0_", "Kupac d.o.o."}}, {"CC_01.NTX"});
    // Board of warehouse 11 for both products, screws of warehouse 12 for the table.
    put("YT_01.DBF", {{"DOBS_", "00101"}, {"ROBS_", "10001"}, {"KOLI_", 3.0}, {"CENA_VPR_", 5.0}, {"OPST_", "11"}},
        {"YT_01_B.NTX"});
    put("YT_01.DBF", {{"DOBS_", "00101"}, {"ROBS_", "20001"}, {"KOLI_", 8.0}, {"CENA_VPR_", 0.25}, {"OPST_", "12"}},
        {"YT_01_B.NTX"});
    put("YT_01.DBF", {{"DOBS_", "00102"}, {"ROBS_", "10001"}, {"KOLI_", 0.5}, {"CENA_VPR_", 5.0}, {"OPST_", "11"}},
        {"YT_01_B.NTX"});
    // Warehouse 11 has 3 boards at 5.00; warehouse 12 keeps no stock cards here.
    xbase::create_table(tables::data_path("OT_11.DBF"),
                        {{"ROBS_", 'C', 5, 0}, {"DAT0_", 'D', 8, 0}, {"URO_", 'N', 15, 3}, {"IRO_", 'N', 15, 3},
                         {"DUG_", 'N', 15, 2}, {"POT_", 'N', 15, 2}, {"CENA_NAB_", 'N', 13, 2},
                         {"CENA_VPR_", 'N', 13, 2}});
    put("OT_11.DBF", {{"ROBS_", "10001"}, {"DAT0_", day(2024, 4, 1)}, {"URO_", 3.0}, {"DUG_", 15.0}});
    {
        auto r = xbase::use(tables::data_path("OT_11.DBF"), "IX", {});
        ASSERT_TRUE(r);
        r.area->create_index(tables::data_path("OT_11_S.NTX"), "ROBS_+DTOS(DAT0_)");
        xbase::close_area(*r.area);
    }

    // The production order, from the customer order.
    open_list("CS_01.DBF", index_files());
    ui_->answer_yes().answer_yes();
    planning::PN1_NAPRAVI();
    xbase::close_all();
    EXPECT_EQ(column("XT_01.DBF", "ROBS_"), (std::vector<std::string>{"00101", "00102"}));
    EXPECT_EQ(column("XT_01.DBF", "KOLI_"), (std::vector<std::string>{"1.000000", "2.000000"}));

    // Its requisition: 1 table (3 boards, 8 screws) and 2 chairs (1 board).
    production_order_kind();
    open_list("XS_01.DBF", {"XS_01_B.NTX", "XS_01_D.NTX"});
    EXPECT_EQ(status(), "");
    ui_->answer_yes();
    ASSERT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    EXPECT_EQ(ui_->boxes_of(dialogs::BoxKind::Question).back().lines[4], "po PROIZVODNOM NALOGU ");
    EXPECT_EQ(column("TT_01.DBF", "ROBS_"), (std::vector<std::string>{"10001", "20001", "10001"}));
    EXPECT_EQ(column("TT_01.DBF", "KOLI_"), (std::vector<std::string>{"3.000000", "8.000000", "1.000000"}));
    EXPECT_EQ(column("TS_01.DBF", "ZBIR_"), (std::vector<std::string>{"22.000000"}));  // 15 + 2 + 5
    EXPECT_EQ(status(), "TM");

    // The goods-issue notes: boards of both products in one line of warehouse 11.
    ui_->answer_yes().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    EXPECT_EQ(column("FS_11.DBF", "BRJ0_"), (std::vector<std::string>{"I11-0005"}));
    EXPECT_EQ(column("FS_11.DBF", "DOBS_"), (std::vector<std::string>{"21"}));
    EXPECT_EQ(column("FS_12.DBF", "DOBN_"), (std::vector<std::string>{"PROIZVODNI POGON"}));
    EXPECT_EQ(column("FT_11.DBF", "KOLI_"), (std::vector<std::string>{"4.000000"}));
    EXPECT_EQ(column("FT_12.DBF", "KOLI_"), (std::vector<std::string>{"8.000000"}));
    EXPECT_EQ(status(), "TM-IM");

    // The lists: of 4 boards 3 are in stock; the screws' warehouse has no cards.
    ASSERT_TRUE(docs::REZERVACIJU_NAPRAVI());
    ui_->expect_done();
    EXPECT_EQ(column("1T_01.DBF", "KOLI_"), (std::vector<std::string>{"3.000000"}));
    EXPECT_EQ(column("2T_01.DBF", "KOLI_"), (std::vector<std::string>{"8.000000", "1.000000"}));
    EXPECT_EQ(column("2T_01.DBF", "FLAG_"), (std::vector<std::string>{"E", "Z"}));
    EXPECT_EQ(status(), "TM-IM-PM-RM");

    // The marks are the production order's: the customer order keeps its status.
    xbase::close_all();
    customer_order_kind();
    open_list("CS_01.DBF", index_files());
    EXPECT_EQ(status(), "");
}

}  // namespace
