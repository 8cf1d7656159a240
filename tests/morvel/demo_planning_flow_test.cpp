// The demo firm from a customer order to the documents made from it, as its
// users go: the order list's production menu builds the work list of the
// order's products and makes the production order of the missing quantities;
// the production-order program makes its material requisition from the recipes,
// the goods-issue notes of both material warehouses and the lists of materials
// to order and to reserve; the requisition program deletes the requisition and
// the order list cancels the production order, which leaves the customer order
// as it was. Run once on the test Ui and once on the Qt Ui with real events.
//
// The expected figures are worked out by hand from the demo firm's data
// (demo/demo_firm.cpp): article stocks, recipes and material prices, and the
// two orders with their accepted product reservations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "database/document_names.h"
#include "docs/lists/document_delete.h"
#include "docs/requisitions/goods_issue.h"
#include "docs/requisitions/material_lists.h"
#include "docs/requisitions/requisition.h"
#include "docs/requisitions/reservation_records.h"
#include "objects/working_objects.h"
#include "orders/item_dialog.h"
#include "orders/list_commands.h"
#include "orders/order_list.h"
#include "planning/work_list.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/process.h"
#include "platform/report/presenter.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/held_table.h"
#include "support/qt_script_ui.h"
#include "tables/data_files.h"
#include "tables/database.h"
#include "tables/family_routines.h"

namespace {

constexpr const char* kOrder = "C01-0001";
constexpr const char* kListTitle = "LOC | NARUDŽBENICE  ( 2 )";

// The report previews, with their lines.
class KeepingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override {
        titles.push_back(d.title);
        lines.clear();
        for (const report::TextSection& section : d.text)
            for (const report::TextLine& l : section) lines.push_back(l.text);
    }
    report::PrintResult print(const report::Document&) override {
        ADD_FAILURE() << "nothing is printed";
        return report::PrintResult::failed;
    }
    void message(const std::string& text, const std::string&) override { ADD_FAILURE() << text; }
    std::vector<std::string> titles;
    std::vector<std::string> lines;  // of the last preview
};

// One record of a table: every field's value by name.
using Record = std::map<std::string, xbase::Value>;

class DemoPlanningFlow : public testsupport::FoldersTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        // The demo firm as the generator writes it for a new installation.
        const os::RunResult demo = os::run(MORVEL_DEMO_PATH, {program_dir_, data_dir_}, true);
        ASSERT_TRUE(demo.started) << demo.error;
        ASSERT_EQ(demo.exit_status, 0);

        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.object.MAG_NAZ = "MAGACIN GOTOVIH PROIZVODA";
        s.slova = "C";
        s.APLIKACIJA = "LOC";
        s.firm.P_NAZIV = "STOLARIJA MORAVA DOO";
        // The user's working production plant, from the file the demo wrote.
        objects::SIF_MAG_PRO();
        EXPECT_EQ(s.SIF_MAGPRO, "21");
        if (GetParam()) {
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
        } else {
            ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
        }
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);

        // The first start's Yes creates the working object's missing tables;
        // each material warehouse's goods-issue program makes its own book.
        tables::DATABAZE_PROIZVODNJA_CREATE({}, false);
        for (const char* w : {"11", "12"}) {
            s.object.MAG = w;
            tables::IZDATNICA_DBF_CREATE({}, false);
        }
        s.object.MAG = "01";
        xbase::close_all();
        customer_orders();
    }
    void TearDown() override {
        xbase::close_all();
        scoped_.reset();
        ui_.reset();
        session::reset_session();
        FoldersTest::TearDown();
    }

    static void kind(const char* referat) {
        session::session().REFERAT = referat;
        ASSERT_TRUE(database::DOKUMENT_NAZIVI(referat, "01"));
    }
    static void customer_orders() { kind("NARUDZBENICA KUPCA"); }

    // Every record of a data table that is not marked deleted, in record order.
    static std::vector<Record> rows(const std::string& file) {
        std::vector<Record> out;
        xbase::SelectionGuard keep;
        xbase::UseResult r = xbase::use(tables::data_path(file), "PEEK", {});
        EXPECT_TRUE(r) << file << ": " << r.reason;
        if (!r) return out;
        const xbase::Structure& s = r.area->structure();
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            if (r.area->deleted()) continue;
            const std::vector<xbase::Value> v = r.area->scatter();
            Record rec;
            for (std::size_t i = 0; i < s.size() && i < v.size(); ++i) rec[s[i].name] = v[i];
            out.push_back(std::move(rec));
        }
        return out;
    }
    static std::string text_of(const Record& r, const char* field) { return text::trim(r.at(field).text()); }
    static double number_of(const Record& r, const char* field) { return r.at(field).number(); }

    // The records of one number.
    static std::vector<Record> of_number(const std::string& file, const std::string& number) {
        std::vector<Record> out;
        for (Record& r : rows(file))
            if (text_of(r, "BRJ0_") == number) out.push_back(std::move(r));
        return out;
    }

    // The status codes of the document of that number in a list table.
    static std::string status(const std::string& file, const std::string& number) {
        const std::vector<Record> list = of_number(file, number);
        return list.size() == 1 ? text_of(list[0], "STAT_") : "(" + std::to_string(list.size()) + " records)";
    }

    // A document program's list, open under oSPISAK on the record of the number.
    static void stand_on(const std::string& number) {
        const session::Session& s = session::session();
        xbase::UseOptions o;
        o.indexes = {tables::data_path(s.docs.Spi_dokB), tables::data_path(s.docs.Spi_dokD)};
        ASSERT_TRUE(testsupport::hold_table(tables::data_path(s.docs.Spi_dok), "oSPISAK", o)) << s.docs.Spi_dok;
        xbase::select("oSPISAK");
        ASSERT_TRUE(xbase::current().seek(xbase::Value(number))) << number;
    }

    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
    KeepingPresenter presenter_;
    report::ScopedPresenter scoped_presenter_{presenter_};
};

// The first n rows of a printout's list: the lines after the second rule
// below its heading line, trailing blanks left out.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& heading, std::size_t n) {
    auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(heading, 0) == 0; });
    for (int rules = 0; at != lines.end() && rules < 2; ++at)
        if (at->rfind("-----", 0) == 0) ++rules;
    std::vector<std::string> out;
    for (; at != lines.end() && out.size() < n; ++at) out.push_back(text::trim_right(*at));
    return out;
}

struct Line {
    const char* article;
    double quantity, value;
};

// Quantity and value of each record, in order, against the expected lines.
void expect_lines(const std::vector<Record>& got, const std::vector<Line>& want, const char* value_field,
                  const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(what + " line " + std::to_string(i + 1));
        EXPECT_EQ(text::trim(got[i].at("ROBS_").text()), want[i].article);
        EXPECT_NEAR(got[i].at("KOLI_").number(), want[i].quantity, 1e-9);
        EXPECT_NEAR(got[i].at(value_field).number(), want[i].value, 1e-9);
    }
}

// The six figures of the production order's lines for the tables (partly
// reserved) and the chests (unreserved): the quantity to produce, the ordered
// quantity, the work list's stock, the item's reserved-by-others and free
// stock, and the free stock after the reservation.
void expect_tables_and_chests(const std::vector<Record>& lines) {
    struct Six {
        double produce, ordered, stock, others, free, free_after;
    };
    const Six want[] = {{4, 10, 6, 0, 6, 0}, {2, 2, 4, 4, 0, 0}};
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(text::trim(lines[i].at("ROBS_").text()));
        EXPECT_DOUBLE_EQ(lines[i].at("KOLI_").number(), want[i].produce);
        EXPECT_DOUBLE_EQ(lines[i].at("EXTD_").number(), want[i].ordered);
        EXPECT_DOUBLE_EQ(lines[i].at("RABD_").number(), want[i].stock);
        EXPECT_DOUBLE_EQ(lines[i].at("RUCD_").number(), want[i].others);
        EXPECT_DOUBLE_EQ(lines[i].at("PPZD_").number(), want[i].free);
        EXPECT_DOUBLE_EQ(lines[i].at("INTD_").number(), want[i].free_after);
    }
}

TEST_P(DemoPlanningFlow, TheDemoOrderBecomesAProductionOrderItsDocumentsAndIsLeftAsItWasWhenTheyAreDeleted) {
    const std::vector<Record> order_before = of_number("CS_01.DBF", kOrder);
    const std::vector<Record> items_before = of_number("CT_01.DBF", kOrder);
    const std::vector<Record> special_before = of_number("CC_01.DBF", kOrder);
    ASSERT_EQ(order_before.size(), 1u);
    ASSERT_EQ(items_before.size(), 3u);
    EXPECT_EQ(text_of(order_before[0], "STAT_"), "");
    // The demo's accepted reservations are written as the program writes them:
    // the items keep their money fields (no discount, no excise here) and the
    // reservation list holds the reserved quantity and the quantity to produce.
    for (const Record& item : items_before) {
        SCOPED_TRACE(text_of(item, "ROBS_"));
        EXPECT_DOUBLE_EQ(number_of(item, "RABD_"), 0);
        EXPECT_DOUBLE_EQ(number_of(item, "INTD_"), 0);
        EXPECT_DOUBLE_EQ(number_of(item, "EXTD_"), 0);
    }
    EXPECT_DOUBLE_EQ(number_of(items_before[0], "PPUD_"), 6);
    EXPECT_EQ(text_of(items_before[1], "TARI_"), "R");
    std::map<std::string, std::tuple<double, double, bool>> accepted;
    for (const Record& r : rows(docs::kReservationsFile))
        accepted[text_of(r, "BRJ0_") + " " + text_of(r, "ROBS_")] = {number_of(r, "KOLI_"), number_of(r, "KOLP_"),
                                                                     r.at("FLAG_").logical()};
    EXPECT_EQ(accepted, (std::map<std::string, std::tuple<double, double, bool>>{{"C01-0001 00101", {6, 4, true}},
                                                                                 {"C01-0001 00102", {12, 0, true}},
                                                                                 {"C01-0002 00103", {4, 0, true}}}));

    // ---- The order list: the work list, then the production order. ----
    // Finished goods in stock: tables 6, chairs 24, chests 4, and order C01-0002
    // holds all 4 chests. C01-0001 orders 10 tables (6 reserved), 12 chairs
    // (12 reserved) and 2 chests (none free).
    const auto check_work_list = [](dialogs::Window&) {
        xbase::SelectionGuard keep;
        xbase::UseResult list = xbase::use(planning::work_list_file(), "CHECK");
        ASSERT_TRUE(list) << list.reason;
        struct Figures {
            const char* article;
            double ordered, stock, reserved, free, mine, free_after, missing;
        };
        const Figures want[] = {
            {"00101", 10, 6, 0, 6, 6, 0, 4},     // 10 - 6 reserved = 4 missing
            {"00102", 12, 24, 0, 24, 12, 12, 0},  // its own 12 are not "reserved by others"
            {"00103", 2, 4, 4, 0, 0, 0, 2},       // C01-0002's 4 leave none free
        };
        list.area->go_top();
        for (const Figures& f : want) {
            SCOPED_TRACE(f.article);
            ASSERT_FALSE(list.area->eof());
            EXPECT_EQ(text::trim(list.area->str("ROBS_")), f.article);
            EXPECT_DOUBLE_EQ(list.area->num("KOLI_"), f.ordered);
            EXPECT_DOUBLE_EQ(list.area->num("RABD_"), f.stock);
            EXPECT_DOUBLE_EQ(list.area->num("RUCD_"), f.reserved);
            EXPECT_DOUBLE_EQ(list.area->num("PPZD_"), f.free);
            EXPECT_DOUBLE_EQ(list.area->num("PPUD_"), f.mine);
            EXPECT_DOUBLE_EQ(list.area->num("INTD_"), f.free_after);
            EXPECT_DOUBLE_EQ(list.area->num("EXTD_"), f.missing);
            list.area->skip();
        }
        EXPECT_TRUE(list.area->eof());
        EXPECT_EQ(status("CS_01.DBF", kOrder), "");
    };
    // The production order asks of production what each item's reservation
    // record leaves to produce: the tables' accepted reservation 4, the chests
    // without one all 2; the chairs are all reserved from stock and left out.
    const auto check_production_order = [](dialogs::Window&) {
        const std::vector<Record> lines = of_number("XT_01.DBF", kOrder);
        expect_lines(lines, {{"00101", 4, 154000},   // 4 × 38,500
                             {"00103", 2, 42800}},   // 2 × 21,400
                     "VRED_VPR_", "production order");
        ASSERT_EQ(lines.size(), 2u);
        expect_tables_and_chests(lines);
        EXPECT_EQ(status("XS_01.DBF", kOrder), "");
        EXPECT_EQ(of_number("XX_01.DBF", kOrder).size(), 1u);
        EXPECT_EQ(status("CS_01.DBF", kOrder), "");
    };
    ui_->window(kListTitle)
        .press("Dostupni i Nedostajući Proizvodi")
        .check_window(check_work_list)
        .press("Napravi Proizvodni nalog")
        .check_window(check_production_order)
        .press("Exit");
    ui_->answer_yes();               // the report's explanation
    ui_->answer_yes().answer_yes();  // both questions of the production order
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    ASSERT_EQ(presenter_.titles.size(), 1u);
    // The printout of the same figures: what is free, what this order
    // reserves, and what is missing (numbered on after the reserved rows).
    EXPECT_EQ(section(presenter_.lines, "[P4]", 2),
              (std::vector<std::string>{"1    00101 STO TRPEZARIJSKI HRAST    kom         6.00         0.00         6.00",
                                        "2    00102 STOLICA TAPACIRANA        kom        24.00         0.00        24.00"}));
    EXPECT_EQ(section(presenter_.lines, "[P5]", 2),
              (std::vector<std::string>{"1    00101 STO TRPEZARIJSKI HRAST    kom         6.00",
                                        "2    00102 STOLICA TAPACIRANA        kom        12.00"}));
    EXPECT_EQ(section(presenter_.lines, "[P7]", 2),
              (std::vector<std::string>{"3    00101 STO TRPEZARIJSKI HRAST    kom         4.00",
                                        "4    00103 KOMODA SA 3 FIOKE         kom         2.00"}));

    // ---- The production-order program: requisition, notes, lists. ----
    kind("PROIZVODNI NALOG");
    stand_on(kOrder);
    ui_->answer_yes();
    ASSERT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    // Each line: recipe quantity × quantity to produce; value = quantity × the
    // recipe's material price (purchase and wholesale are equal for materials).
    const std::vector<Line> requisition = {
        // 4 tables
        {"10001", 0.34, 40120},  // 0.085 × 4 m3 × 118,000
        {"10003", 1.6, 1024},    // 0.4 × 4 kg × 640
        {"10004", 3.2, 4640},    // 0.8 × 4 l × 1,450
        {"10005", 0.8, 312},     // 0.2 × 4 × 390
        {"20001", 18, 2610},     // 4.5 × 4 m2 × 145
        {"20002", 1.2, 492},     // 0.3 × 4 kg × 410
        // 2 chests of drawers
        {"10002", 6.4, 6272},  // 3.2 × 2 × 980
        {"10008", 6, 5340},    // 3 × 2 × 890
        {"10005", 0.6, 234},   // 0.3 × 2 × 390
        {"20001", 7.6, 1102},  // 3.8 × 2 × 145
    };
    const std::vector<Record> stored = of_number("TT_01.DBF", kOrder);
    expect_lines(stored, requisition, "VRED_NAB_", "requisition, purchase value");
    expect_lines(stored, requisition, "VRED_VPR_", "requisition, average value");
    // The product side of each line: the quantity to produce at its planned price.
    const std::map<std::string, std::pair<double, double>> products = {
        {"00101", {4, 154000}}, {"00103", {2, 42800}}};
    for (const Record& r : stored) {
        const auto& [quantity, value] = products.at(text_of(r, "SIFRA_"));
        EXPECT_DOUBLE_EQ(number_of(r, "KOLIC_"), quantity);
        EXPECT_DOUBLE_EQ(number_of(r, "VRED_FAK_"), value);
    }
    const std::vector<std::string> warehouses = [&] {
        std::vector<std::string> out;
        for (const Record& r : stored) out.push_back(text_of(r, "OPST_"));
        return out;
    }();
    EXPECT_EQ(warehouses, (std::vector<std::string>{"11", "11", "11", "11", "12", "12", "11", "11", "11", "12"}));
    const std::vector<Record> header = of_number("TS_01.DBF", kOrder);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_DOUBLE_EQ(number_of(header[0], "ZBIR_"), 62146);  // 49,198 + 12,948
    EXPECT_EQ(status("XS_01.DBF", kOrder), "TM");

    // One note per material warehouse, one line per article in article order,
    // issued to the user's working production plant (21, as the demo's plant
    // file names it), not to the production order's orderer.
    ui_->answer_yes().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    expect_lines(of_number("FT_11.DBF", "I11-0001"),
                 {{"10001", 0.34, 40120},
                  {"10002", 6.4, 6272},
                  {"10003", 1.6, 1024},
                  {"10004", 3.2, 4640},
                  {"10005", 1.4, 546},  // 0.8 + 0.6; 312 + 234
                  {"10008", 6, 5340}},
                 "VRED_VPR_", "goods-issue note of 11");
    expect_lines(of_number("FT_12.DBF", "I12-0001"),
                 {{"20001", 25.6, 3712},  // 18 + 7.6; 2,610 + 1,102
                  {"20002", 1.2, 492}},
                 "VRED_VPR_", "goods-issue note of 12");
    const std::vector<Record> note11 = of_number("FS_11.DBF", "I11-0001");
    const std::vector<Record> note12 = of_number("FS_12.DBF", "I12-0001");
    ASSERT_EQ(note11.size(), 1u);
    ASSERT_EQ(note12.size(), 1u);
    EXPECT_DOUBLE_EQ(number_of(note11[0], "ZBIR_"), 57942);  // the six lines above
    EXPECT_DOUBLE_EQ(number_of(note12[0], "ZBIR_"), 4204);   // 3,712 + 492
    EXPECT_EQ(text_of(note11[0], "BRJ1_"), kOrder);
    for (const Record* note : {&note11[0], &note12[0]}) {
        EXPECT_EQ(text_of(*note, "DOBS_"), "21");
        EXPECT_EQ(text_of(*note, "DOBN_"), "PROIZVODNI POGON");
    }
    EXPECT_EQ(text_of(of_number("XS_01.DBF", kOrder)[0], "DOBS_"), "0003") << "the production order keeps its orderer";
    EXPECT_EQ(status("XS_01.DBF", kOrder), "TM-IM");

    // The lists, split by the stock cards of 11 and 12. Each material's cards
    // take 60 % of its receipts at 96 % and 40 % at 105 % of its price and
    // issue at the average, so the stock is worth 99.6 % of the price a unit;
    // the last article of a warehouse (10008) is issued to nothing and keeps
    // its last price, 105 % of 890. Values: list quantity × stock price.
    ASSERT_TRUE(docs::REZERVACIJU_NAPRAVI());
    const std::vector<Line> to_reserve = {
        {"10001", 0.34, 39959.52},  // 0.34 × 117,528 (3.75 m3 in stock)
        {"10003", 1.6, 1019.90},    // 1.6 × 637.44
        {"10004", 3.2, 4621.44},    // 3.2 × 1,444.20
        {"10005", 0.8, 310.75},     // 0.8 × 388.44
        {"20001", 18, 2599.56},     // 18 × 144.42
        {"20002", 1.2, 490.03},     // 1.2 × 408.36
        {"10002", 6.4, 6246.91},  // 6.4 × 976.08
        {"10005", 0.6, 233.06},   // 0.6 × 388.44
        {"20001", 7.6, 1097.59},  // 7.6 × 144.42
    };
    expect_lines(of_number("1T_01.DBF", kOrder), to_reserve, "VRED_VPR_", "list to reserve");
    expect_lines(of_number("2T_01.DBF", kOrder), {{"10008", 6, 5607}},  // 6 × 934.50, none in stock
                 "VRED_VPR_", "list to order");
    for (const char* file : {"1T_01.DBF", "2T_01.DBF"})
        for (const Record& r : of_number(file, kOrder)) EXPECT_EQ(text_of(r, "FLAG_"), "Z") << file;
    const std::vector<Record> reserve_list = of_number("1S_01.DBF", kOrder);
    const std::vector<Record> order_list = of_number("2S_01.DBF", kOrder);
    ASSERT_EQ(reserve_list.size(), 1u);
    ASSERT_EQ(order_list.size(), 1u);
    EXPECT_NEAR(number_of(reserve_list[0], "ZBIR_"), 56578.76, 1e-6);  // the nine lines above
    EXPECT_DOUBLE_EQ(number_of(order_list[0], "ZBIR_"), 5607);
    EXPECT_EQ(status("XS_01.DBF", kOrder), "TM-IM-PM-RM");
    EXPECT_EQ(status("CS_01.DBF", kOrder), "") << "the marks are the production order's";
    xbase::close_all();

    // ---- The requisition program deletes the requisition. ----
    kind("PROIZVODNO TREBOVANJE");
    stand_on(kOrder);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(docs::SPISAK_BRISI(1));
    xbase::close_all();
    EXPECT_TRUE(of_number("TT_01.DBF", kOrder).empty());
    EXPECT_TRUE(of_number("TS_01.DBF", kOrder).empty());

    // ---- The order list cancels the production order. ----
    customer_orders();
    ui_->window(kListTitle).press("Ukini Proizvodni nalog").press("Exit");
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_TRUE(of_number("XS_01.DBF", kOrder).empty());
    EXPECT_TRUE(of_number("XT_01.DBF", kOrder).empty());
    EXPECT_TRUE(of_number("XX_01.DBF", kOrder).empty());

    // The customer order, its items and special data are as they were.
    EXPECT_EQ(of_number("CS_01.DBF", kOrder), order_before);
    EXPECT_EQ(of_number("CT_01.DBF", kOrder), items_before);
    EXPECT_EQ(of_number("CC_01.DBF", kOrder), special_before);
    // And so are the product reservations: 6 tables, 12 chairs, C01-0002's 4
    // chests, and the zero record the work list made for the chests of C01-0001.
    std::map<std::string, double> reserved;
    for (const Record& r : rows(docs::kReservationsFile))
        reserved[text_of(r, "BRJ0_") + " " + text_of(r, "ROBS_")] += number_of(r, "KOLI_");
    EXPECT_EQ(reserved, (std::map<std::string, double>{
                            {"C01-0001 00101", 6}, {"C01-0001 00102", 12}, {"C01-0001 00103", 0}, {"C01-0002 00103", 4}}));

    const auto infos = [&] {
        std::vector<std::string> out;
        for (const dialogs::Box& b : ui_->boxes())
            if (b.kind == dialogs::BoxKind::Info && !b.lines.empty()) out.push_back(b.title);
        return out;
    }();
    EXPECT_NE(std::find(infos.begin(), infos.end(), "PROIZVODNI NALOG JE OBRISAN"), infos.end());
}

// The demo's orders hold the totals that their form writes when it closes: the
// list shows them before any order is opened, and opening and closing each
// changes none of them.
TEST_P(DemoPlanningFlow, TheDemoOrdersHoldTheTotalsTheirFormWrites) {
    session::session().object.OTIP = "P1";  // the finished-goods warehouse 01, as its start sets it
    const std::vector<Record> before = rows("CS_01.DBF");
    ASSERT_EQ(before.size(), 2u);
    const auto form_title = [](const Record& r) {
        const xbase::Date d = r.at("DAT0_").date();
        char date[16];
        std::snprintf(date, sizeof date, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
        return "LOC | NARUDŽBENICA " + text_of(r, "BRJ0_") + " od " + date;
    };
    ui_->window(kListTitle).go_to_row("oBrowse", 0).key(9).go_to_row("oBrowse", 1).key(9).press("Exit");
    ui_->window(form_title(before[0])).key(dialogs::kEsc);
    ui_->window(form_title(before[1])).key(dialogs::kEsc);
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    const std::vector<Record> after = rows("CS_01.DBF");
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(text_of(after[i], "BRJ0_"));
        for (const char* f : {"ZBIR_", "DKUP_", "PDV1_", "PDV2_"}) {
            EXPECT_DOUBLE_EQ(before[i].at(f).number(), after[i].at(f).number()) << f;
        }
        EXPECT_GT(before[i].at("DKUP_").number(), 0) << "the price-list value shows before the order is opened";
        EXPECT_GT(before[i].at("PDV2_").number(), 0) << "and so does the agreed one";
    }
    // By hand, the agreed price being the planned one, the price-list price
    // 1.2 times it, VAT 20 %, no discount and no excise:
    // C01-0001: planned 10 × 38,500 + 12 × 7,900 + 2 × 21,400 = 522,600;
    //           price-list 462,000 + 113,760 + 51,360 = 627,120; with VAT
    //           627,120 × 1.2 = 752,544; agreed 522,600.
    // C01-0002: planned 4 × 21,400 = 85,600; price-list 102,720; with VAT
    //           123,264; agreed 85,600.
    const std::map<std::string, std::vector<double>> want = {{"C01-0001", {522600, 627120, 752544, 522600}},
                                                             {"C01-0002", {85600, 102720, 123264, 85600}}};
    std::map<std::string, std::vector<double>> shown;
    for (const Record& r : before)
        shown[text_of(r, "BRJ0_")] = {number_of(r, "ZBIR_"), number_of(r, "DKUP_"), number_of(r, "PDV1_"),
                                      number_of(r, "PDV2_")};
    EXPECT_EQ(shown, want);
}

// The order's money fields of one item, and the order's totals.
struct Money {
    double VRED_FBR_, RABD_, VRED_FAK_, VRED_NAB_, PPOD_, DKUR_, CENA_DEV_, EXTD_, INTD_, VRED_VPR_, VRED_MPR_;
    friend bool operator==(const Money&, const Money&) = default;
};
std::ostream& operator<<(std::ostream& o, const Money& m) {
    return o << "{FBR " << m.VRED_FBR_ << " RABD " << m.RABD_ << " FAK " << m.VRED_FAK_ << " NAB " << m.VRED_NAB_
             << " PPOD " << m.PPOD_ << " DKUR " << m.DKUR_ << " DEV " << m.CENA_DEV_ << " EXTD " << m.EXTD_ << " INTD "
             << m.INTD_ << " VPR " << m.VRED_VPR_ << " MPR " << m.VRED_MPR_ << "}";
}
Money money_of(const Record& r) {
    const auto n = [&r](const char* f) { return r.at(f).number(); };
    return {n("VRED_FBR_"), n("RABD_"), n("VRED_FAK_"), n("VRED_NAB_"), n("PPOD_"), n("DKUR_"),
            n("CENA_DEV_"), n("EXTD_"), n("INTD_"), n("VRED_VPR_"), n("VRED_MPR_")};
}
struct Totals {
    double ZBIR_, DKUP_, PDV1_, PDV2_;
    friend bool operator==(const Totals&, const Totals&) = default;
};
std::ostream& operator<<(std::ostream& o, const Totals& t) {
    return o << "{ZBIR " << t.ZBIR_ << " DKUP " << t.DKUP_ << " PDV1 " << t.PDV1_ << " PDV2 " << t.PDV2_ << "}";
}

// The recapitulation's text of the last recapitulation box, without the
// print time.
std::vector<std::string> last_recapitulation(const dialogs::TestUi& ui) {
    std::vector<std::string> out;
    for (const dialogs::Box& b : ui.boxes())
        if (b.kind == dialogs::BoxKind::TextView && b.subtitle == "REKAPITULACIJA") out = b.lines;
    for (std::string& l : out)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const std::string& l) { return l.find("Datum štampe") != std::string::npos; }),
              out.end());
    return out;
}
int recapitulations(const dialogs::TestUi& ui) {
    int n = 0;
    for (const dialogs::Box& b : ui.boxes()) n += b.kind == dialogs::BoxKind::TextView && b.subtitle == "REKAPITULACIJA";
    return n;
}

// An item with a discount and an excise per unit keeps its money
// through a partial and a full reservation; reopened and saved it is priced as
// before, to the cent; the production order takes from the reservation list
// what is left to produce, and the goods-issue notes go to the working plant.
TEST_P(DemoPlanningFlow, AnItemKeepsItsMoneyThroughItsReservationsAndTheProductionOrderTakesWhatIsLeft) {
    session::session().object.OTIP = "P1";  // the demo's finished-goods warehouse: its orders are summed
    const std::vector<Record> order = of_number("CS_01.DBF", kOrder);
    ASSERT_EQ(order.size(), 1u);
    const xbase::Date dat0 = order[0].at("DAT0_").date();
    char date[16];
    std::snprintf(date, sizeof date, "%02u.%02u.%04d", unsigned(dat0.day()), unsigned(dat0.month()), int(dat0.year()));
    const std::string form = std::string("LOC | NARUDŽBENICA ") + kOrder + " od " + date;
    const char* const item = orders::kItemDialogTitle;
    const char* const product = "REZERVISANJE PROIZVODA | PRODUCT RESERVATION";
    const auto items = [] {
        std::vector<Money> out;
        for (const Record& r : of_number("CT_01.DBF", kOrder)) out.push_back(money_of(r));
        return out;
    };
    const auto totals = [] {
        const Record r = of_number("CS_01.DBF", kOrder).at(0);
        return Totals{number_of(r, "ZBIR_"), number_of(r, "DKUP_"), number_of(r, "PDV1_"), number_of(r, "PDV2_")};
    };

    // ---- The tables' line gets an agreed price, a 5 % discount and an excise
    // of 2.50 per unit; the recapitulation of the order. ----
    ui_->window(kListTitle).key(dialogs::vk::Tab).press("Rekapitulacija;Recapitulation").press("Exit");
    ui_->window(form).go_to_row(orders::kBrowseId, 0).press("Obradi;Edit").key(dialogs::kEsc);
    ui_->window(item).type("CENA_FBR_", "42000").press("Rabat;Akciza;PDV").press("Exit");
    ui_->window(item).type("RABP_", "5").type("EXTD_", "2.50").press("OK");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    const std::vector<Money> priced = items();
    ASSERT_EQ(priced.size(), 3u);
    // 10 × 42,000 = 420,000; discount 21,000; excise 10 × 2.50 = 25; VAT 20 % of
    // 420,000 − 21,000 + 25 = 79,805; the customer pays 478,830 (47,883 a table).
    EXPECT_EQ(priced[0], (Money{420000, 21000, 25, 0, 79805, 478830, 47883, 2.5, 0, 385000, 462000}));
    // Order totals: planned 385,000 + 94,800 + 42,800; price-list 462,000 +
    // 113,760 + 51,360; with excise and VAT on the price-list values less the
    // discount: (462,000 − 21,000 + 25) × 1.2 + 113,760 × 1.2 + 51,360 × 1.2;
    // the agreed values 420,000 + 94,800 + 42,800 (the chairs and the chests
    // keep the demo's agreed prices, their planned ones: 12 × 7,900, 2 × 21,400).
    const Totals before = totals();
    EXPECT_EQ(before, (Totals{522600, 627120, 727374, 557600}));
    const std::vector<std::string> recap = last_recapitulation(*ui_);
    ASSERT_FALSE(recap.empty());
    const auto line = [&recap](const std::string& start) {
        const auto at = std::find_if(recap.begin(), recap.end(),
                                     [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        return at == recap.end() ? std::string() : *at;
    };
    EXPECT_EQ(line("  3. "), "  3. Ugovorena Prodajna Vrednost Proizvoda              :         420,000.00");
    EXPECT_EQ(line("  4. "), "  4. Rabat dat naručiocu                                :          21,000.00");
    EXPECT_EQ(line("  6. "), "  6. Taksa/Akciza u RSD po jedinici mere - za količinu  :              25.00");
    EXPECT_EQ(line("  9. "), "  9. PLAĆA KUPAC-NARUČILAC 3 - 4 + 6 ili 3 - 4 + 7      :         478,830.00");

    // ---- The reservations: all cancelled, then 6 of the 10 tables (part) and
    // all 12 chairs (full) accepted again in the reservation window. ----
    ui_->window(kListTitle)
        .press("Ukini rezervaciju dostupnih proizvoda")
        .press("Napravi rezervaciju dostupnih proizvoda")
        .press("Exit");
    ui_->answer_yes();  // cancel every reservation of the order
    ui_->answer_yes();  // the reservation window's explanation
    ui_->window(form)
        .go_to_row("oBrowse", 0)
        .press("REZERVIŠI;RESERVATION")
        .go_to_row("oBrowse", 1)
        .press("REZERVIŠI;RESERVATION")
        .press("Exit");
    ui_->window(product).type("PPUD_", "6").press("OK;PRIHVATI;ACCEPT");
    ui_->window(product).type("PPUD_", "12").press("OK;PRIHVATI;ACCEPT");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_EQ(items(), priced) << "the acceptances and the cancellation leave the items' money alone";
    std::map<std::string, std::tuple<double, double, bool>> reserved;
    for (const Record& r : rows(docs::kReservationsFile))
        if (text_of(r, "BRJ0_") == kOrder)
            reserved[text_of(r, "ROBS_")] = {number_of(r, "KOLI_"), number_of(r, "KOLP_"), r.at("FLAG_").logical()};
    EXPECT_EQ(reserved, (std::map<std::string, std::tuple<double, double, bool>>{
                            {"00101", {6, 4, true}}, {"00102", {12, 0, true}}, {"00103", {0, 2, false}}}));
    const std::vector<Record> marked = of_number("CT_01.DBF", kOrder);
    EXPECT_EQ(text_of(marked[0], "TARI_"), "R");
    EXPECT_DOUBLE_EQ(number_of(marked[0], "PPUD_"), 6);
    EXPECT_DOUBLE_EQ(number_of(marked[1], "PPUD_"), 12);
    EXPECT_DOUBLE_EQ(number_of(marked[1], "PPZD_"), 24) << "the free stock at the acceptance";

    // ---- The tables' line reopened and saved: priced as before, to the cent;
    // then the production order. ----
    const int recaps = recapitulations(*ui_);
    const auto check_production_order = [](dialogs::Window&) {
        const std::vector<Record> lines = of_number("XT_01.DBF", kOrder);
        // Partly reserved: the 4 left; fully reserved chairs: left out;
        // unreserved chests: all 2. The excise of 2.50 is no quantity.
        expect_lines(lines, {{"00101", 4, 154000}, {"00103", 2, 42800}}, "VRED_VPR_", "production order");
        ASSERT_EQ(lines.size(), 2u);
        expect_tables_and_chests(lines);
    };
    ui_->window(kListTitle)
        .key(dialogs::vk::Tab)
        .press("Rekapitulacija;Recapitulation")
        .press("Napravi Proizvodni nalog")
        .check_window(check_production_order)
        .press("Exit");
    ui_->window(form).go_to_row(orders::kBrowseId, 0).press("Obradi;Edit").key(dialogs::kEsc);
    ui_->window(item).press("Rabat;Akciza;PDV").press("Exit");
    ui_->window(item).expect_value("VRED_FAK_", "25.00").press("OK");
    ui_->answer_yes().answer_yes();  // both questions of the production order
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_EQ(items(), priced) << "reopened and saved, the line is priced as before";
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(recapitulations(*ui_), recaps + 1);
    EXPECT_EQ(last_recapitulation(*ui_), recap);

    // ---- The production-order program: its requisition and notes; the notes
    // go to the working plant, the production order keeps its orderer. ----
    kind("PROIZVODNI NALOG");
    stand_on(kOrder);
    ui_->answer_yes();
    ASSERT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
    ui_->answer_yes().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    ui_->expect_done();
    for (const char* book : {"FS_11.DBF", "FS_12.DBF"}) {
        const std::vector<Record> notes = rows(book);
        ASSERT_EQ(notes.size(), 1u) << book;
        EXPECT_EQ(text_of(notes[0], "DOBS_"), "21") << book;
        EXPECT_EQ(text_of(notes[0], "DOBN_"), "PROIZVODNI POGON") << book;
    }
    EXPECT_EQ(text_of(of_number("XS_01.DBF", kOrder).at(0), "DOBN_"), "HOTEL SREBRNO JEZERO");
    EXPECT_EQ(status("XS_01.DBF", kOrder), "TM-IM");
}

// The production order's printout names what the order's special data hold:
// the orderer's document with its dates, the issuer and the plant.
TEST_P(DemoPlanningFlow, TheProductionOrdersPrintoutShowsTheOrdersDocumentItsDatesAndThePlant) {
    const std::vector<Record> order = of_number("CS_01.DBF", kOrder);
    ASSERT_EQ(order.size(), 1u);
    const auto dmy = [](const xbase::Date& d) {
        char out[16];
        std::snprintf(out, sizeof out, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
        return std::string(out);
    };
    ui_->window(kListTitle).press("Napravi Proizvodni nalog").press("Vidi Proizvodni nalog").press("Exit");
    ui_->answer_yes().answer_yes();  // both questions of the production order
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    ASSERT_EQ(presenter_.titles.size(), 1u);
    std::vector<std::string> shown;
    for (const std::string& l : presenter_.lines) shown.push_back(text::trim(l));
    const auto has = [&shown](const std::string& line) {
        return std::find(shown.begin(), shown.end(), line) != shown.end();
    };
    for (const std::string& line : {std::string("Dokument: Ugovor sa kupcem"), std::string("Broj    : UG-2024/117"),
                                    "Datum   : " + dmy(order[0].at("DAT1_").date()),
                                    "Traženi datum isporuke : " + dmy(order[0].at("VAL1_").date())})
        EXPECT_TRUE(has(line)) << line;
    const auto plant = std::find_if(shown.begin(), shown.end(), [](const std::string& l) {
        const std::size_t at = l.find("PROIZVODNI POGON: 21 ");
        return at != std::string::npos && l.substr(l.size() - 17) == " PROIZVODNI POGON";
    });
    EXPECT_NE(plant, shown.end());
    const auto issued = std::find_if(shown.begin(), shown.end(), [](const std::string& l) {
        return l.rfind("NALOG IZDAO: PLANIRANJE", 0) == 0 && l.find("NALOG PRIMIO: PROIZVODNJA") != std::string::npos;
    });
    EXPECT_NE(issued, shown.end());
}

INSTANTIATE_TEST_SUITE_P(BothUis, DemoPlanningFlow, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
