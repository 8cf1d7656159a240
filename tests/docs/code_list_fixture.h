/*
 * Builds the small tables and index files that the code list tests read, and opens the register
 * for them. SetUp resets the session and writes the register and the suppliers; a test that needs
 * stock cards calls make_cards itself. Each builder opens its table exclusively under the alias
 * mk, fills it, indexes it and closes it, so the next builder can take the same alias and
 * open_register_on can later open the register shared. TearDown closes whatever areas a test left
 * open.
 */
#pragma once
// An object "05" (material warehouse, type M1) with a small article register
// OS_05.DBF (indexes by code and by name), its stock cards OT_05.DBF and the
// suppliers register DOB.DBF, for the article code list tests.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "docs/articles/article_register.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "tables/layouts.h"

namespace codelisttest {

inline xbase::Date ymd(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

struct Article {
    const char* code;
    const char* name;
    const char* barcode;
    const char* catalogue;
    const char* supplier;
    const char* link;
    const char* flag;
    double stock;
    double vpr, mpr;
    const char* kind;
};

// Record order differs from name and code order on purpose.
inline const std::vector<Article>& articles() {
    // Stock is zero, positive (12.5) and negative (-1). Supplier is 0001, which make_suppliers
    // writes, 0002, which it does not, or empty, so a supplier lookup can both succeed and fail.
    // VIJAK M6 is the first record but sorts last by name.
    static const std::vector<Article> a = {
        {"00001", "VIJAK M6", "3870010", "V-10", "0001", "OKOV", "f", 0, 2, 2.4, "M"},
        {"00003", "DASKA HRAST", "8600003", "D-3", "0001", "DRVO", "x", 12.5, 100, 120, "M"},
        {"00007", "LEPAK", "8601007", "L-7", "0002", "HEMIJA", " ", 0, 50, 60, "M"},
        {"00015", "Daska bukva", "8600015", "D-15", "", "DRVO", "o", -1, 80, 96, "R"},
    };
    return a;
}


struct Card {
    const char* code;
    xbase::Date date;
    const char* kind;
    const char* document;
    double in, out, debit, credit, vpr, mpr;
};

class CodeListTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        // The reset has to come before MAG is set, or it would wipe the value.
        session::reset_session();
        session::session().object.MAG = "01";
        make_register();
        make_suppliers();
    }
    void TearDown() override {
        xbase::close_all();
        // Soft seek is a global setting, so it is put back here to keep one test from changing how
        // the next one seeks.
        xbase::set_softseek(false);
        FoldersTest::TearDown();
    }

    std::string data(const std::string& name) const { return os::join(data_dir_, name); }

    void make_register() {
        xbase::Structure s = docs::article_register_layout();
        // NAME_ is added to the shared layout and stays blank, since no row below fills it.
        s.push_back({"NAME_", 'C', 210, 0});
        xbase::create_table(data("OS_05.DBF"), s);
        auto r = xbase::use(data("OS_05.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        // A failed ASSERT leaves just this method: SetUp still goes on to make_suppliers, and
        // googletest then skips the test body.
        ASSERT_TRUE(r);
        xbase::WorkArea& a = *r.area;
        for (const Article& x : articles()) {
            ASSERT_TRUE(a.append_blank());
            a.put("ROBS_", x.code);
            a.put("ROBN_", x.name);
            a.put("ROBK_", x.barcode);
            a.put("DOBK_", x.catalogue);
            a.put("DOBS_", x.supplier);
            a.put("VEZA_", x.link);
            a.put("FLAG_", x.flag);
            a.put("ZALI_", x.stock);
            a.put("CENA_VPR_", x.vpr);
            a.put("CENA_MPR_", x.mpr);
            a.put("STAT_", x.kind);
            a.put("MERA_", "KOM");
            a.put("GRUP_", "20");
        }
        a.create_index(data("OS_05_S.NTX"), "ROBS_");
        a.create_index(data("OS_05_N.NTX"), "ROBN_");
        xbase::close_area(a);
    }

    void make_suppliers() {
        xbase::create_table(data("DOB.DBF"), {{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 40, 0}});
        auto r = xbase::use(data("DOB.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("KUDS_", "0001");
        // Stored with blanks on both sides, so code that shows the name has to trim the left as
        // well as the field's padding on the right.
        r.area->put("KUDN_", "  DRVOPROMET DOO  ");
        r.area->create_index(data("DOB_S.NTX"), "KUDS_");
        xbase::close_area(*r.area);
    }

    void make_cards(const std::vector<Card>& cards) {
        xbase::create_table(data("OT_05.DBF"), tables::stock_card_layout());
        auto r = xbase::use(data("OT_05.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        int n = 0;
        for (const Card& c : cards) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("ROBS_", c.code);
            r.area->put("DAT0_", c.date);
            // Numbers the cards N1, N2 and so on in the order given, so a test can still tell them
            // apart once the index has reordered them.
            r.area->put("NALO_", "N" + std::to_string(++n));
            r.area->put("VDOK_", c.kind);
            r.area->put("BRJ0_", c.document);
            r.area->put("URO_", c.in);
            r.area->put("IRO_", c.out);
            r.area->put("DUG_", c.debit);
            r.area->put("POT_", c.credit);
            r.area->put("CENA_VPR_", c.vpr);
            r.area->put("CENA_MPR_", c.mpr);
        }
        // Groups the cards by article and, within one, by date: DTOS turns 5 March 2024 into
        // 20240305, which sorts correctly as text.
        r.area->create_index(data("OT_05_S.NTX"), "ROBS_+DTOS(DAT0_)");
        xbase::close_area(*r.area);
    }

    // The register open as the code list holds it, on the article of a code.
    xbase::WorkArea& open_register_on(const std::string& code) {
        // A second call in the same test reuses the open area and just moves it. The code must
        // have the field's full width, because str() keeps trailing blanks; a code that is not
        // found is not reported.
        if (xbase::WorkArea* open = xbase::area("SIFARNIK1")) {
            xbase::select("SIFARNIK1");
            open->locate([&](xbase::WorkArea& a) { return a.str("ROBS_") == code; });
            return *open;
        }
        auto r = xbase::use(data("OS_05.DBF"), "SIFARNIK1", {xbase::OpenMode::Shared, false,
                                                           {data("OS_05_N.NTX"), data("OS_05_S.NTX")}});
        EXPECT_TRUE(r);
        r.area->locate([&](xbase::WorkArea& a) { return a.str("ROBS_") == code; });
        // The area stays open for the test under its alias, where the next call finds it, until
        // TearDown closes it.
        return r.area.keep();
    }
};

}  // namespace codelisttest
