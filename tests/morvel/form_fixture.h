#pragma once
// The customer-order tables of working object "01" with one order C01-0001 of
// two items (LINK_ L-1 with a description, L-2) and a row of another order
// (C01-0002, L-9); the order list open as oSPISAK on the order, its record
// locked as the list window locks it; a scripted Ui.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "database/document_names.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/other_process.h"
#include "tables/layouts.h"
#include "support/held_table.h"

namespace formtest {

inline xbase::Date ymd(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

using testsupport::OtherProcess;

// True when a line of the box holds the text.
inline bool mentions(const dialogs::Box& box, const std::string& text) {
    for (const std::string& l : box.lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class FormTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.object.MAG_NAZ = "GOTOVI PROIZVODI";
        s.object.OTIP = "P1";
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.APLIKACIJA = "LOC";
        database::set_session_names(*database::DBF_NTX_NAME("NARUDZBENICA KUPCA", "01"));
        make_list();
        make_items();
        make_descriptions();
        open_list();
    }
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }

    std::string data(const std::string& name) const { return os::join(data_dir_, name); }

    void make_list() {
        xbase::create_table(data("CS_01.DBF"), tables::NARU_SPISAK1());
        auto r = xbase::use(data("CS_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        xbase::WorkArea& a = *r.area;
        ASSERT_TRUE(a.append_blank());
        a.put("BRJ0_", "C01-0001");
        a.put("DAT0_", ymd(2024, 3, 5));
        a.put("VAL1_", ymd(2024, 3, 20));
        a.put("DOBS_", "0007");
        a.put("MAGS_", "01");
        a.put("UUID_", "U-1");
        ASSERT_TRUE(a.append_blank());
        a.put("BRJ0_", "C01-0003");
        a.put("DAT0_", ymd(2024, 3, 6));
        a.put("UUID_", "U-3");
        a.create_index(data("CS_01_B.NTX"), "BRJ0_");
        a.create_index(data("CS_01_D.NTX"), "DAT0_");
        xbase::close_area(a);
    }

    static void item(xbase::WorkArea& a, const char* number, const char* code, const char* link, double qty,
                     double price) {
        ASSERT_TRUE(a.append_blank());
        a.put("BRJ0_", number);
        a.put("ROBS_", code);
        a.put("ROBN_", std::string("ARTIKAL ") + code);
        a.put("KOLI_", qty);
        a.put("CENA_FBR_", price);
        a.put("VRED_FBR_", qty * price);
        a.put("UUID_", std::string(number) == "C01-0001" ? "U-1" : "U-2");
        a.put("LINK_", link);
    }

    void make_items() {
        xbase::create_table(data("CT_01.DBF"), tables::NARU_STAVKE1());
        auto r = xbase::use(data("CT_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        xbase::WorkArea& a = *r.area;
        item(a, "C01-0002", "00030", "L-9", 4, 10);
        item(a, "C01-0001", "00012", "L-1", 2, 100);
        item(a, "C01-0001", "00020", "L-2", 1, 50);
        a.create_index(data("CT_01_B.NTX"), "BRJ0_");
        a.create_index(data("CT_01_L.NTX"), "LINK_");
        xbase::close_area(a);
    }

    void make_descriptions() {
        xbase::create_table(data("CO_01.DBF"), tables::NARU_OPIS_ARTIKLA1());
        auto r = xbase::use(data("CO_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("BRJ0_", "C01-0001");
        r.area->put("ROBS_", "00012");
        r.area->put("OPIS_", "Dugi opis");
        r.area->put("UUID_", "U-1");
        r.area->put("LINK_", "L-1");
        r.area->create_index(data("CO_01.NTX"), "LINK_");
        xbase::close_area(*r.area);
    }

    // The list as the list window holds it: number order, on the order, locked.
    void open_list(const std::string& number = "C01-0001") {
        xbase::close_area("oSPISAK");
        auto r = xbase::use(data("CS_01.DBF"), "oSPISAK",
                            {xbase::OpenMode::Shared, false, {data("CS_01_B.NTX"), data("CS_01_D.NTX")}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->seek(xbase::Value(number), false));
        ASSERT_TRUE(r.area.keep().rlock());
    }

    // A fresh read of one table's rows: field values by LINK_ (row order).
    struct Row {
        std::string number, code, link;
        double qty = 0, value = 0;
    };
    std::vector<Row> items_on_disk() {
        std::vector<Row> rows;
        xbase::SelectionGuard g;
        auto r = xbase::use(data("CT_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
        EXPECT_TRUE(r);
        if (!r) return rows;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            rows.push_back({r.area->str("BRJ0_"), r.area->str("ROBS_"), r.area->str("LINK_"), r.area->num("KOLI_"),
                            r.area->num("VRED_FBR_")});
        xbase::close_area(*r.area);
        return rows;
    }

    // The live rows of the items or descriptions as one of their indexes finds
    // them: number, LINK_, code and (items) value. Opened for writing: an
    // index a failed write left half changed is built again, as every program does.
    std::string indexed_rows(const char* table, const char* index) {
        xbase::SelectionGuard g;
        auto r = xbase::use(data(table), "peek", {xbase::OpenMode::Shared, false, {data(index)}});
        EXPECT_TRUE(r) << index << ": " << r.reason;
        std::string out = std::string(index) + "\n";
        if (!r) return out;
        const bool valued = r.area->field_index("VRED_FBR_") >= 0;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            if (!r.area->deleted())
                out += text::trim(r.area->str("BRJ0_")) + "|" + text::trim(r.area->str("LINK_")) + "|" +
                       r.area->str("ROBS_") + "|" + (valued ? std::to_string(int(r.area->num("VRED_FBR_"))) : "") + "\n";
        xbase::close_area(*r.area);
        return out;
    }

    // In the child: opens a table shared and locks its record with that LINK_.
    bool hold_row(const std::string& table, const std::string& link) {
        auto r = xbase::use(data(table), "hold", {xbase::OpenMode::Shared, false, {}});
        if (!r) return false;
        if (!r.area->locate([&](xbase::WorkArea& a) { return a.str("LINK_").rfind(link, 0) == 0; })) return false;
        return r.area.keep().rlock();
    }
    bool hold_exclusive(const std::string& table) {
        return testsupport::hold_table(data(table), "hold", {xbase::OpenMode::Exclusive, false, {}});
    }

    std::vector<std::string> titles(dialogs::BoxKind kind) const {
        std::vector<std::string> t;
        for (const auto& b : ui_.boxes_of(kind)) t.push_back(b.title);
        return t;
    }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

}  // namespace formtest
