#pragma once
// Working object "01" with the customer-order, production-order, recipe and
// production-list tables made by the table routines, a small article list, and
// helpers that add orders, items, special data, reservations and recipes
// through work areas of their own. The scripted Ui fails the test on anything
// unexpected; report previews are recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "docs/articles/article_register.h"
#include "docs/requisitions/reservation_records.h"
#include "morvel/order_tables_fixture.h"
#include "planning/planning_state.h"
#include "planning/work_list.h"
#include "platform/report/presenter.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "support/qt_script_ui.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace plantest {

inline xbase::Date day(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

class RecordingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override {
        previews.push_back(d.title);
        files.push_back(d.source_file);
    }
    report::PrintResult print(const report::Document& d) override {
        prints.push_back(d.title);
        return report::PrintResult::printed;
    }
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }
    std::vector<std::string> previews, prints, messages;
    std::vector<std::string> files;  // the text file of each preview
};

struct Item {
    Item(std::string a, double o, double r = 0, double m = 0, double p = 0, std::string l = {})
        : article(std::move(a)), ordered(o), reserved(r), missing(m), price(p), link(std::move(l)) {}
    std::string article;  // five digits
    double ordered = 0;
    double reserved = 0;  // the item's PPUD_
    double missing = 0;   // the item's EXTD_
    double price = 0;     // CENA_VPR_
    std::string link;     // LINK_; "L-" + article + row when empty
    std::string name = "PROIZVOD";
};

class PlanningTest : public ordertest::OrderTablesTest {
protected:
    void SetUp() override {
        OrderTablesTest::SetUp();
        tables::NALOG_DBF_CREATE({}, false);
        tables::RECEPTURA_DBF_CREATE({}, false);
        tables::LISTE_DBF_CREATE({}, false);
        xbase::close_all();
        xbase::create_table(tables::data_path("OS_01.DBF"), docs::article_register_layout());
        session::session().docs.Sta_dok = "CT_01.DBF";
        session::session().docs.Sta_dokB = "CT_01_B.NTX";
        first_box_ = ui_->boxes().size();
    }
    void TearDown() override {
        xbase::close_all();
        OrderTablesTest::TearDown();
    }

    // The scripts from here on play on the Qt Ui with real events.
    void on_qt_ui() {
        scoped_.reset();
        ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        first_box_ = 0;
    }

    // Order C01-0001 with its special data and one item: 4 of article 00101, of
    // which the stock holds 10.
    static void one_order_of_four() {
        article("00101", 10);
        order("0001", "order-0001");
        special("0001", "order-0001");
        items("0001", "order-0001", {{"00101", 4, 0, 0, 100, "a"}});
    }

    // Runs fn on a table of the data folder opened shared in an area of its own.
    template <class F>
    static void with_table(const std::string& name, F fn, std::vector<std::string> indexes = {}) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const std::string& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(name), "FIXTURE", o);
        ASSERT_TRUE(r) << name << ": " << r.reason;
        fn(*r.area);
        r.area->unlock();
        xbase::close_area(*r.area);
    }

    static void article(const std::string& code, double stock, const std::string& link = "POL-1",
                        const std::string& catalog = "KAT-1") {
        with_table("OS_01.DBF", [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("ROBS_", code);
            a.put("ROBN_", "ARTIKAL " + code);
            a.put("ZALI_", stock);
            a.put("VEZA_", link);
            a.put("DOBK_", catalog);
        });
    }

    // An order list record; returns its identity.
    static std::string order(const std::string& number, const std::string& uuid) {
        with_table(
            "CS_01.DBF",
            [&](xbase::WorkArea& a) {
                ASSERT_TRUE(a.append_blank());
                a.put("BRJ0_", "C01-" + number);
                a.put("DAT0_", day(2024, 5, 7));
                a.put("DOBS_", "0001");
                a.put("DOBN_", "Prvi kupac");
                a.put("MAGS_", "01");
                a.put("ZNAK_", "R - U RADU");
                a.put("STAT_", "PP");
                a.put("ZBIR_", 1234.5);
                a.put("UUID_", uuid);
            },
            {"CS_01_B.NTX", "CS_01_D.NTX"});
        return uuid;
    }

    static void items(const std::string& number, const std::string& uuid, const std::vector<Item>& list) {
        with_table(
            "CT_01.DBF",
            [&](xbase::WorkArea& a) {
                int row = 0;
                for (const Item& i : list) {
                    ++row;
                    ASSERT_TRUE(a.append_blank());
                    a.put("BRJ0_", "C01-" + number);
                    a.put("DAT0_", day(2024, 5, 7));
                    a.put("UUID_", uuid);
                    a.put("LINK_", i.link.empty() ? "L-" + i.article + "-" + std::to_string(row) + "-" + uuid : i.link);
                    a.put("ROBS_", i.article);
                    a.put("ROBN_", i.name);
                    a.put("MERA_", "kom");
                    a.put("ZNAK_", "R - U RADU");
                    a.put("KOLI_", i.ordered);
                    a.put("PPUD_", i.reserved);
                    a.put("EXTD_", i.missing);
                    a.put("CENA_VPR_", i.price);
                    a.put("CENA_MPR_", i.price * 1.2);
                    a.put("BCOD_", "8600000000" + i.article);
                    a.put("DOBO_", "V1");
                    a.put("KLON_", "Varijanta jedan");
                }
            },
            {"CT_01_B.NTX", "CT_01_L.NTX"});
    }

    static void special(const std::string& number, const std::string& uuid, const std::string& kopravi = "ODGOVORNO LICE") {
        with_table(
            "CC_01.DBF",
            [&](xbase::WorkArea& a) {
                ASSERT_TRUE(a.append_blank());
                a.put("BRJ0_", "C01-" + number);
                a.put("UUID_", uuid);
                a.put("KOTREBA_", "NARUČILAC");
                a.put("NAZ0_", "Prvi kupac d.o.o.");
                a.put("KOPRAVI_", kopravi);
                a.put("OBJ1_", "01");
                a.put("NAZ1_", "Magacin gotovih proizvoda");
                a.put("NOTE_", "Dogovoreno telefonom");
                a.put("DTI0_", day(2024, 6, 1));
            },
            {"CC_01.NTX"});
    }

    static void reservation(const std::string& warehouse, const std::string& article, const std::string& uuid,
                            double quantity, const std::string& number = "C01-0099") {
        with_table(docs::kReservationsFile, [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("BRJ0_", number);
            a.put("MAGS_", warehouse);
            a.put("ROBS_", article);
            a.put("UUID_", uuid);
            a.put("KOLI_", quantity);
            a.put("DATETIME_", "01.01.2024 10:00:00");
        });
    }

    // Every record of a data table as (field -> trimmed text / number) reads.
    template <class F>
    static void each(const std::string& name, F fn) {
        with_table(name, [&](xbase::WorkArea& a) {
            for (a.go_top(); !a.eof(); a.skip()) {
                if (!a.deleted()) fn(a);
            }
        });
    }
    static int count(const std::string& name) {
        int n = 0;
        each(name, [&n](xbase::WorkArea&) { ++n; });
        return n;
    }

    // Opens the order list on the order of that number and selects it.
    static xbase::WorkArea& stand_on(const std::string& number) {
        xbase::UseOptions o;
        o.indexes = {tables::data_path("CS_01_B.NTX"), tables::data_path("CS_01_D.NTX")};
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "oSPISAK", o);
        EXPECT_TRUE(r) << r.reason;
        EXPECT_TRUE(r.area->seek(xbase::Value("C01-" + number)));
        return r.area.keep();
    }

    // The report template the text reports name, so that the hand-off shows them.
    void report_template() {
        std::filesystem::create_directories(program_dir_ + "/REPORT");
        testsupport::spit(program_dir_ + "/REPORT/NARUDZBENICA1.FR3", "<?xml version=\"1.0\"?><TfrxReport/>");
    }

    // A window check that reads these figures of the work list's current row
    // (the row the product dialog shows) into out.
    static std::function<void(dialogs::Window&)> row_figures(std::vector<double>& out,
                                                             std::vector<const char*> fields) {
        return [&out, fields](dialogs::Window&) {
            const xbase::WorkArea* row = xbase::area(planning::kWorkListAlias);
            ASSERT_NE(row, nullptr);
            out.clear();
            for (const char* f : fields) out.push_back(row->num(f));
        };
    }

    // The rows of an ordered-products list's text file: each product's code
    // and the quantity it asks, as printed.
    static std::vector<std::pair<std::string, std::string>> ordered_list_rows(const std::string& file) {
        const std::string text = text::from_cp1250(testsupport::slurp(file));
        std::vector<std::pair<std::string, std::string>> out;
        std::size_t at = 0;
        while ((at = text.find("\r\n  ", at)) != std::string::npos) {
            at += 4;
            const std::string line = text.substr(at, text.find("\r\n", at) - at);
            // "Rbr  ŠIFRA ...": a row starts with its running number.
            if (line.size() > 70 && line[0] >= '1' && line[0] <= '9' && line.substr(52, 3) == "kom")
                out.emplace_back(line.substr(5, 5), text::trim(line.substr(56, 12)));
        }
        return out;
    }

    // A box line that names a report file not written: its bare name, with
    // neither the temporary folder nor any other.
    static void expect_bare_name(const std::string& line) {
        const std::string lead = "Nije upisan fajl ";
        ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
        const std::string name = line.substr(lead.size());
        EXPECT_FALSE(name.empty()) << line;
        EXPECT_EQ(name.find('/'), std::string::npos) << "the file's bare name, not its folder: " << line;
    }

    std::vector<dialogs::Box> boxes_of(dialogs::BoxKind kind) const {
        std::vector<dialogs::Box> out;
        for (const dialogs::Box& b : boxes()) {
            if (b.kind == kind) out.push_back(b);
        }
        return out;
    }

    RecordingPresenter presenter_;
    report::ScopedPresenter scoped_presenter_{presenter_};
};

}  // namespace plantest
