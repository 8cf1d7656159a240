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
#include <memory>
#include <string>
#include <vector>

#include "database/document_names.h"
#include "docs/document_delete.h"
#include "docs/goods_issue.h"
#include "docs/material_lists.h"
#include "docs/requisition.h"
#include "docs/reservation_records.h"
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
        s.MAG = "01";
        s.MAG_NAZ = "MAGACIN GOTOVIH PROIZVODA";
        s.slova = "C";
        s.APLIKACIJA = "LOC";
        s.P_NAZIV = "STOLARIJA MORAVA DOO";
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
            s.MAG = w;
            tables::IZDATNICA_DBF_CREATE({}, false);
        }
        s.MAG = "01";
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
        o.indexes = {tables::data_path(s.Spi_dokB), tables::data_path(s.Spi_dokD)};
        ASSERT_TRUE(testsupport::hold_table(tables::data_path(s.Spi_dok), "oSPISAK", o)) << s.Spi_dok;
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

TEST_P(DemoPlanningFlow, TheDemoOrderBecomesAProductionOrderItsDocumentsAndIsLeftAsItWasWhenTheyAreDeleted) {
    const std::vector<Record> order_before = of_number("CS_01.DBF", kOrder);
    const std::vector<Record> items_before = of_number("CT_01.DBF", kOrder);
    const std::vector<Record> special_before = of_number("CC_01.DBF", kOrder);
    ASSERT_EQ(order_before.size(), 1u);
    ASSERT_EQ(items_before.size(), 3u);
    EXPECT_EQ(text_of(order_before[0], "STAT_"), "");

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
    // The production order asks each item's missing quantity of production; an
    // item with nothing missing recorded asks its whole ordered quantity.
    const auto check_production_order = [](dialogs::Window&) {
        const std::vector<Record> lines = of_number("XT_01.DBF", kOrder);
        expect_lines(lines, {{"00101", 4, 154000},   // 4 × 38,500
                             {"00102", 12, 94800},   // 12 × 7,900
                             {"00103", 2, 42800}},   // 2 × 21,400
                     "VRED_VPR_", "production order");
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_DOUBLE_EQ(number_of(lines[0], "EXTD_"), 10);  // the ordered quantity, for information
        EXPECT_DOUBLE_EQ(number_of(lines[1], "EXTD_"), 12);
        EXPECT_DOUBLE_EQ(number_of(lines[2], "EXTD_"), 2);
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
        // 12 chairs
        {"10001", 0.144, 16992},  // 0.012 × 12 × 118,000
        {"10006", 3, 3540},       // 0.25 × 12 × 1,180
        {"10007", 7.2, 11880},    // 0.6 × 12 × 1,650
        {"10003", 1.2, 768},      // 0.1 × 12 × 640
        {"20002", 1.2, 492},      // 0.1 × 12 × 410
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
        {"00101", {4, 154000}}, {"00102", {12, 94800}}, {"00103", {2, 42800}}};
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
    EXPECT_EQ(warehouses, (std::vector<std::string>{"11", "11", "11", "11", "12", "12", "11", "11", "11", "11", "12",
                                                    "11", "11", "11", "12"}));
    const std::vector<Record> header = of_number("TS_01.DBF", kOrder);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_DOUBLE_EQ(number_of(header[0], "ZBIR_"), 95818);  // 49,198 + 33,672 + 12,948
    EXPECT_EQ(status("XS_01.DBF", kOrder), "TM");

    // One note per material warehouse, one line per article in article order.
    ui_->answer_yes().answer_yes();
    docs::IZDATNICU_NAPRAVI_();
    expect_lines(of_number("FT_11.DBF", "I11-0001"),
                 {{"10001", 0.484, 57112},  // 0.34 + 0.144; 40,120 + 16,992
                  {"10002", 6.4, 6272},
                  {"10003", 2.8, 1792},  // 1.6 + 1.2; 1,024 + 768
                  {"10004", 3.2, 4640},
                  {"10005", 1.4, 546},  // 0.8 + 0.6; 312 + 234
                  {"10006", 3, 3540},
                  {"10007", 7.2, 11880},
                  {"10008", 6, 5340}},
                 "VRED_VPR_", "goods-issue note of 11");
    expect_lines(of_number("FT_12.DBF", "I12-0001"),
                 {{"20001", 25.6, 3712},  // 18 + 7.6; 2,610 + 1,102
                  {"20002", 2.4, 984}},   // 1.2 + 1.2; 492 + 492
                 "VRED_VPR_", "goods-issue note of 12");
    const std::vector<Record> note11 = of_number("FS_11.DBF", "I11-0001");
    const std::vector<Record> note12 = of_number("FS_12.DBF", "I12-0001");
    ASSERT_EQ(note11.size(), 1u);
    ASSERT_EQ(note12.size(), 1u);
    EXPECT_DOUBLE_EQ(number_of(note11[0], "ZBIR_"), 91122);  // the eight lines above
    EXPECT_DOUBLE_EQ(number_of(note12[0], "ZBIR_"), 4696);   // 3,712 + 984
    EXPECT_EQ(text_of(note11[0], "BRJ1_"), kOrder);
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
        {"10001", 0.144, 16924.03}, // 0.144 × 117,528, of the 3.41 left
        {"10006", 3, 3525.84},      // 3 × 1,175.28
        {"10007", 7.2, 11832.48},   // 7.2 × 1,643.40
        {"10003", 1.2, 764.93},     // 1.2 × 637.44
        {"20002", 1.2, 490.03},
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
    EXPECT_NEAR(number_of(reserve_list[0], "ZBIR_"), 90116.07, 1e-6);  // the fourteen lines above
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
    session::session().OTIP = "P1";  // the finished-goods warehouse 01, as its start sets it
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
}

INSTANTIATE_TEST_SUITE_P(BothUis, DemoPlanningFlow, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
