#pragma once
// The customer-order tables of working object "01" in throw-away folders, the
// list open under oSPISAK as the list window holds it, helpers that write and
// read the four tables through work areas of their own, and a scripted Ui that
// fails the test on anything unexpected.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orders/order_list.h"
#include "platform/dialogs/test_ui.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "order_tables_fixture.h"
#include "support/folders_fixture.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace lotest {

inline xbase::Date day(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// One row: field name to value.
using Fields = std::map<std::string, xbase::Value>;

class ListOpsTest : public ordertest::OrderTablesTest {
protected:
    // Opens the list as the list window does and selects it.
    static void open_list() {
        ASSERT_TRUE(orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01"));
        ASSERT_TRUE(xbase::select("oSPISAK"));
    }
    static xbase::WorkArea& list() { return *xbase::area("oSPISAK"); }

    struct TableFiles {
        std::string dbf;
        std::vector<std::string> indexes;
    };
    static TableFiles files(char t) {
        switch (t) {
            case 'S': return {"CS_01.DBF", {"CS_01_B.NTX", "CS_01_D.NTX"}};
            case 'T': return {"CT_01.DBF", {"CT_01_B.NTX", "CT_01_L.NTX"}};
            case 'O': return {"CO_01.DBF", {"CO_01.NTX"}};
            case 'R': return {"0T_REZ.DBF", {}};
            default: return {"CC_01.DBF", {"CC_01.NTX"}};
        }
    }

    // Appends a row to table 'S' (list), 'T' (items), 'O' (descriptions), 'C'
    // (special data) or 'R' (the shared reservation list) through a work area
    // of its own; its record number.
    static std::uint32_t put(char table, const Fields& f) {
        xbase::SelectionGuard keep;
        const TableFiles tf = files(table);
        xbase::UseOptions opt;
        for (const auto& i : tf.indexes) opt.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(tf.dbf), "FIXTURE", opt);
        EXPECT_TRUE(r) << r.reason;
        if (!r) return 0;
        EXPECT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : f) r.area->put(k, v);
        const std::uint32_t rec = r.area->recno();
        r.area->unlock();
        xbase::close_area(*r.area);
        return rec;
    }

    // An order of the list: number "C01-" + four digits, identity "uuid-" + them.
    static std::uint32_t order(const std::string& digits, xbase::Date date = day(2024, 5, 7),
                               const std::string& customer = "Kupac", double total = 0) {
        return put('S', {{"BRJ0_", "C01-" + digits},
                         {"DAT0_", date},
                         {"DOBS_", "0001"},
                         {"DOBN_", customer},
                         {"ZBIR_", total},
                         {"UUID_", "uuid-" + digits}});
    }

    // Every row of a table in record order, deleted ones left out.
    static std::vector<Fields> rows(char table) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path(files(table).dbf), "PEEK", {});
        std::vector<Fields> out;
        if (!r) {
            ADD_FAILURE() << "cannot read " << files(table).dbf << ": " << r.reason;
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
    static std::string text_of(const Fields& f, const std::string& name) { return f.at(name).text(); }
    static std::string trimmed(const Fields& f, const std::string& name) { return text::trim(f.at(name).text()); }

    // Kind, title and lines of each box, one text per box, for whole-flow checks.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const dialogs::Box& b : boxes()) {
            std::string t = std::string(dialogs::box_kind_name(b.kind)) + " " + b.title + ":";
            for (const std::string& l : b.lines) t += " [" + l + "]";
            out.push_back(t);
        }
        return out;
    }

    // The network-busy message naming the text, as shown().
    static std::string net(const std::string& text) {
        return "error MREŽA: [Tabela ili fajl je u upotrebi na mreži.] [" + text +
               "] [Pokušajte ponovo kada ga drugi korisnik oslobodi.]";
    }
    static constexpr const char* kCodePrompt =
        "code prompt Šifra za potvrdu: [Za potvrdu upišite reč POTVRDA ili šifru za potvrdu]";

};

}  // namespace lotest
