#pragma once
// The order list of working object "01" in throw-away folders: the customer
// order tables made by the table routines, orders added through a work area of
// their own, a scripted Ui that fails the test on anything unexpected.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orders/order_list.h"
#include "platform/dialogs/test_ui.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "order_tables_fixture.h"
#include "support/folders_fixture.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace oltest {

inline constexpr const char* kTitle3 = "LOC | NARUDŽBENICE  ( 3 )";

struct Order {
    std::string number;  // four digits; the stored number is "C01-" + them
    xbase::Date date;
    std::string customer_code = "0001";
    std::string customer = "Kupac";
    double kurs = 0;
    double agreed = 0;  // PDV2_
    std::string currency;
    std::string flag = " ";
};

inline xbase::Date day(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

class OrderListTest : public ordertest::OrderTablesTest {
protected:
    static std::string list_file() { return tables::data_path("CS_01.DBF"); }
    static std::vector<std::string> index_files() {
        return {tables::data_path("CS_01_B.NTX"), tables::data_path("CS_01_D.NTX")};
    }

    // Appends the order through a work area of its own (closed afterwards).
    static std::uint32_t add(const Order& o) {
        xbase::SelectionGuard keep;
        xbase::UseOptions opt;
        opt.indexes = index_files();
        auto r = xbase::use(list_file(), "FIXTURE", opt);
        EXPECT_TRUE(r) << r.reason;
        if (!r) return 0;
        xbase::WorkArea& a = *r.area;
        EXPECT_TRUE(a.append_blank());
        a.put("BRJ0_", xbase::Value("C01-" + o.number));
        a.put("DAT0_", xbase::Value(o.date));
        a.put("DOBS_", xbase::Value(o.customer_code));
        a.put("DOBN_", xbase::Value(o.customer));
        a.put("KURS_", xbase::Value(o.kurs));
        a.put("PDV2_", xbase::Value(o.agreed));
        a.put("PDV1_", xbase::Value(o.agreed * 2));
        a.put("DKUP_", xbase::Value(o.agreed * 3));
        a.put("ZBIR_", xbase::Value(o.agreed * 4));
        a.put("RSD_", xbase::Value(o.currency));
        a.put("FLAG_", xbase::Value(o.flag));
        a.put("UUID_", xbase::Value("uuid-" + o.number));
        const std::uint32_t rec = a.recno();
        a.unlock();
        xbase::close_area(a);
        return rec;
    }

    // Three orders, added out of number and date order: record 1 is 0003
    // (5 May), record 2 is 0001 (7 May), record 3 is 0002 (1 May).
    static void add_three() {
        add({"0003", day(2024, 5, 5), "0003", "Treći kupac", 117.5, 235, "EUR", " "});
        add({"0001", day(2024, 5, 7), "0001", "Prvi kupac", 0, 1500000, "", " "});
        add({"0002", day(2024, 5, 1), "0002", "Drugi kupac", 3, 10, "USD", "a"});
    }

    // A field of a record, read through a work area of its own.
    static std::string field(std::uint32_t recno, const std::string& name) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(list_file(), "PEEK", {});
        if (!r) return "(closed)";
        r.area->go_to(recno);
        const std::string v = r.area->str(name);
        xbase::close_area(*r.area);
        return v;
    }


};

// The browse's source, for checks inside a window.
inline dialogs::RowSource* browse_source(dialogs::TestWindow& w) {
    const dialogs::Element* e = w.find("oBrowse");
    return e ? e->source.get() : nullptr;
}

}  // namespace oltest
