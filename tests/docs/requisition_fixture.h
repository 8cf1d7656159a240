#pragma once
// Working object "01" in throw-away folders with the customer-order, recipe,
// production-order, requisition and list tables made by the table routines,
// goods-issue books of the material warehouses 11 and 12, one customer order
// C01-0007 open under oSPISAK as the list window holds it, and a scripted Ui
// that fails the test on anything unexpected. Tests play the caller: they add
// items and recipe lines, set session variables and call the routines by name.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docs/requisitions/requisition_common.h"
#include "platform/dialogs/test_ui.h"
#include "platform/text/text.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/workstation.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace reqtest {

using Fields = std::map<std::string, xbase::Value>;

inline xbase::Date day(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

inline constexpr const char* kNumber = "C01-0007    ";  // as stored, twelve characters
inline constexpr const char* kOrderUuid = "11111111-2222-3333-4444-555555555555";

// In a workstation's child: its first write to a file whose name ends so
// waits there until the test lets it go on, so that the test acts while the
// child's operation is between its check and its write, holding its locks.
inline void pause_at_first_write(testsupport::Workstation& ws, const std::string& suffix) {
    auto paused = std::make_shared<bool>(false);
    xbase::testing::set_write_fault([&ws, paused, suffix](const std::string& path, std::uint64_t, std::size_t) {
        if (!*paused && path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            *paused = true;
            ws.reached();
        }
        return false;
    });
}

class RequisitionTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.object.MAG_NAZ = "Magacin gotovih proizvoda";
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.slova = "C";
        s.docs.Spi_dok = "CS_01.DBF";
        s.docs.Spi_dokB = "CS_01_B.NTX";
        s.docs.Spi_dokD = "CS_01_D.NTX";
        s.docs.Sta_dok = "CT_01.DBF";
        s.docs.Sta_dokB = "CT_01_B.NTX";
        s.docs.Sta_dokL = "CT_01_L.NTX";
        ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        tables::NARU_DBF_CREATE({}, false);
        tables::RECEPTURA_DBF_CREATE({}, false);
        tables::NALOG_DBF_CREATE({}, false);
        tables::TREBOVANJE_DBF_CREATE({}, false);
        tables::LISTE_DBF_CREATE({}, false);
        for (const char* w : {"11", "12"}) {
            s.object.MAG = w;
            tables::IZDATNICA_DBF_CREATE({}, false);
        }
        s.object.MAG = "01";
        xbase::close_all();
        put("CS_01.DBF", {{"BRJ0_", kNumber},
                          {"DAT0_", day(2024, 5, 7)},
                          {"BRJ1_", "Ugovor 12"},
                          {"DAT1_", day(2024, 5, 6)},
                          {"VAL1_", day(2024, 6, 1)},
                          {"DOBS_", "0042"},
                          {"DOBN_", "Kupac d.o.o."},
                          {"MAGS_", "01"},
                          {"UUID_", kOrderUuid}},
            {"CS_01_B.NTX", "CS_01_D.NTX"});
        first_box_ = ui_->boxes().size();
    }
    void TearDown() override {
        xbase::close_all();
        scoped_.reset();
        ui_.reset();
        session::reset_session();
        FoldersTest::TearDown();
    }

    // Appends a record through a work area of its own (closed afterwards).
    static void put(const std::string& file, const Fields& f, const std::vector<std::string>& indexes = {}) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "FIXTURE", o);
        ASSERT_TRUE(r) << file << ": " << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : f) r.area->put(k, v);
        r.area->unlock();
        xbase::close_area(*r.area);
    }

    // An item of the order: product, quantity, planned and selling price.
    static void item(const std::string& product, double quantity, double planned, double selling,
                     const std::string& variant = "", const std::string& number = kNumber) {
        put("CT_01.DBF",
            {{"BRJ0_", number},        {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "Ugovor 12"},
             {"DAT1_", day(2024, 5, 6)}, {"VAL1_", day(2024, 6, 1)}, {"DOBS_", "0042"},
             {"MAGS_", "01"},          {"ROBS_", product},         {"ROBN_", "Proizvod " + product},
             {"MERA_", "kom"},         {"KOLI_", quantity},        {"CENA_VPR_", planned},
             {"CENA_MPR_", selling},   {"DOBO_", variant},         {"BCOD_", "86" + product},
             {"UUID_", kOrderUuid},    {"LINK_", "link-" + product + "-" + variant}},
            {"CT_01_B.NTX", "CT_01_L.NTX"});
    }

    // A recipe line: per unit of product, from a material warehouse.
    static void recipe(const std::string& product, const std::string& material, double quantity, double purchase,
                       double average, const std::string& warehouse, const std::string& variant = "") {
        put("YT_01.DBF", {{"BRJ0_", "Y01-0001"},
                          {"DOBS_", product},
                          {"DOBO_", variant},
                          {"ROBS_", material},
                          {"ROBN_", "Materijal " + material},
                          {"MERA_", "kg"},
                          {"KOLI_", quantity},
                          {"CENA_NAB_", purchase},
                          {"CENA_VPR_", average},
                          {"OPST_", warehouse},
                          {"KLON_", "varijanta " + variant}},
            {"YT_01_B.NTX"});
    }

    // Opens the order list as the list window holds it, selected on the order.
    static void open_order_list() {
        xbase::UseOptions o;
        o.indexes = {tables::data_path("CS_01_B.NTX"), tables::data_path("CS_01_D.NTX")};
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "oSPISAK", o);
        ASSERT_TRUE(r) << r.reason;
        r.area->go_top();
        r.area.keep();
    }
    // The order's status as its file holds it (also with every table closed).
    static std::string stored_status() {
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "PEEKS", {});
        const std::string s = r ? r.area->str("STAT_") : "?";
        if (r) xbase::close_area(*r.area);
        return s;
    }
    // A killed child's record lock on the order stays with the list the test
    // shares with it: it goes, as a dead writer's locks go.
    static void let_go_of_order() {
        xbase::WorkArea* list = xbase::area("oSPISAK");
        if (!list) return;
        const std::uint32_t at = list->eof() ? 0 : list->recno();
        list->go_to(1);
        if (list->rlock()) list->unlock();
        if (at) list->go_to(at);
    }
    static std::string order_status() {
        xbase::WorkArea* a = xbase::area("oSPISAK");
        if (a) {
            a->skip(0);
            return a->str("STAT_");
        }
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "PEEKS", {});
        const std::string s = r ? r.area->str("STAT_") : "?";
        if (r) xbase::close_area(*r.area);
        return s;
    }

    // Every row of a table in record order, deleted ones left out.
    static std::vector<Fields> rows(const std::string& file) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path(file), "PEEK", {});
        std::vector<Fields> out;
        if (!r) {
            ADD_FAILURE() << "cannot read " << file << ": " << r.reason;
            return out;
        }
        r.area->eval([&](xbase::WorkArea& a) {
            if (a.deleted()) return;
            Fields f;
            for (int i = 0; i < a.field_count(); ++i) f[a.structure()[std::size_t(i)].name] = a.get(i);
            out.push_back(f);
        });
        xbase::close_area(*r.area);
        return out;
    }
    static std::string trimmed(const Fields& f, const std::string& name) { return text::trim(f.at(name).text()); }
    static double num(const Fields& f, const std::string& name) { return f.at(name).number(); }

    // Records an index file finds for a key (the index read on its own).
    static int found_by_index(const std::string& file, const std::string& index, const std::string& key) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.indexes = {tables::data_path(index)};
        auto r = xbase::use(tables::data_path(file), "PEEKI", o);
        if (!r) return -1;
        int n = 0;
        if (r.area->seek(xbase::Value(key), false))
            for (; !r.area->eof() && r.area->str("BRJ0_") == key; r.area->skip()) ++n;
        xbase::close_area(*r.area);
        return n;
    }

    // Kind, title and lines of each box since the set-up, wait boxes and progress bars left out.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (std::size_t i = first_box_; i < ui_->boxes().size(); ++i) {
            const dialogs::Box& b = ui_->boxes()[i];
            if (b.kind == dialogs::BoxKind::Wait || b.kind == dialogs::BoxKind::Progress) continue;
            std::string t = std::string(dialogs::box_kind_name(b.kind)) + " " + b.title + ":";
            for (const std::string& l : b.lines) t += " [" + l + "]";
            out.push_back(t);
        }
        return out;
    }
    std::vector<dialogs::Box> boxes_of(dialogs::BoxKind k) const {
        std::vector<dialogs::Box> out;
        for (std::size_t i = first_box_; i < ui_->boxes().size(); ++i)
            if (ui_->boxes()[i].kind == k) out.push_back(ui_->boxes()[i]);
        return out;
    }

    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
    std::size_t first_box_ = 0;
};

}  // namespace reqtest
