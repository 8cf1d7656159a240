/*
 * Fills the tables with a customer order whose printed lines are known in advance and catches what
 * a printout hands over. SetUp selects the customer-order document of object 01 and sets the
 * session values that the header prints; derived fixtures call it first and add their own rows
 * after it. The items belong to their order by BRJ0_ and to their descriptions by LINK_. A
 * printout sends its document to the KeepingPresenter installed for the life of the fixture, and a
 * test reads the text behind a kept document back with file_lines.
 */
#pragma once
// The working object "01" of the planning tests with a demo customer order to
// print: two items of known amounts, one long description, the special data;
// the order list open on it; the text file of a printout read back in lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/document_names.h"
#include "docs/base/settings_keys.h"
#include "planning/planning_fixture.h"
#include "platform/os/files.h"
#include "platform/report/presenter.h"
#include "platform/text/codepage.h"

namespace printtest {

// Keeps every document shown or printed.
class KeepingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override { previews.push_back(d); }
    // Answers "printed" without a printer, so the caller goes on as after a successful print.
    report::PrintResult print(const report::Document& d) override {
        prints.push_back(d);
        return report::PrintResult::printed;
    }
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }
    // Copies of the documents. A copy names its text file by path in source_file, so that file
    // must still be there when a test reads it.
    std::vector<report::Document> previews, prints;
    std::vector<std::string> messages;
};

// One row of CT_01.DBF. The members with an underscore carry the names of its columns, and the
// braces in the tests fill them by position, so their order must not change. Nothing is calculated
// from them here: amounts that should agree have to be given that way.
struct Money {
    std::string code, variant, name;
    double KOLI_, CENA_FBR_, RABP_, RABD_, PPUP_, VRED_FBR_, VRED_FAK_, VRED_NAB_, PPOD_;
    std::string link;
};

class PrintoutTest : public plantest::PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        // Selects the tables of this document in the session, so a failure ends the setup here.
        ASSERT_TRUE(database::DOKUMENT_NAZIVI("NARUDZBENICA KUPCA", "01"));
        auto& s = session::session();
        s.firm.P_ADR = "Fabrička 5";
        s.naziv_dokumenta = "Narudzbenica Kupca";
        s.object.OBJEKATIME = "01 Magacin gotovih proizvoda";
        report_template();
    }

    // The demo order C01-0001 with its special data and its two items.
    void demo_order() {
        with_table(
            "CS_01.DBF",
            [](xbase::WorkArea& a) {
                // A failed ASSERT inside the lambda leaves the lambda only; the test itself goes
                // on and is marked as failed.
                ASSERT_TRUE(a.append_blank());
                a.put("BRJ0_", "C01-0001");
                a.put("DAT0_", plantest::day(2024, 5, 7));
                a.put("BRJ1_", "PON-17");
                a.put("DAT1_", plantest::day(2024, 5, 2));
                a.put("VAL1_", plantest::day(2024, 6, 1));
                a.put("DOBS_", "0001");
                a.put("DOBN_", "Prvi kupac");
                // The whole text is stored, but the printed status goes by its first letter.
                a.put("ZNAK_", "Z - ZATVORENO PLAĆENO");
                a.put("RSD_", "RSD");
                a.put("UUID_", "order-0001");
            },
            {"CS_01_B.NTX", "CS_01_D.NTX"});
        with_table(
            "CC_01.DBF",
            [](xbase::WorkArea& a) {
                ASSERT_TRUE(a.append_blank());
                a.put("BRJ0_", "C01-0001");
                a.put("UUID_", "order-0001");
                a.put("OBJ0_", "0001");
                a.put("NAZ0_", "Prvi kupac d.o.o.");
                a.put("ADR0_", "Glavna 1");
                a.put("MES0_", "Beograd");
                a.put("PIB0_", "101010101");
                a.put("OBJ3_", "0002");
                a.put("NAZ3_", "Skladište Novi Sad");
                // The line break is part of the stored note, so the printout's second note line
                // starts without the margin.
                a.put("NOTE1_", "Heder red 1\r\nHeder red 2");
                a.put("NOTE_", "Dogovoreno telefonom");
                a.put("KOPRAVI_", "PLANIRANJE");
                a.put("KOPRIMA_", "PROIZVODNJA");
                a.put("NAZ1_", "Planer");
                a.put("NAZ2_", "Pogon 1");
            },
            {"CC_01.NTX"});
        // 5% of 4000 is 200 and 20% of the remaining 3800 is 760. For the second item 3750 + 150 +
        // 375 = 4275, of which 10% is 427.5. A change to one amount has to be carried into the
        // expected lines of the tests.
        money_items("C01-0001", {{"00101", "V1", "STOLICA", 4, 1000, 5, 200, 20, 4000, 0, 0, 760, "link-1"},
                                 {"00102", "", "STO", 1.5, 2500, 0, 0, 10, 3750, 150, 375, 427.5, "link-2"}},
                    "order-0001");
        // An item of another order, which must not appear in the demo order's table or totals.
        money_items("C01-0002", {{"00103", "", "ORMAN", 1, 1, 0, 0, 0, 1, 0, 0, 0, "link-3"}});
        // The empty line and the blanks around "lakirano" are there to be removed: two description
        // lines are printed.
        description("link-1", "Hrastovo drvo\r\n\r\n  lakirano  ");
    }

    // Items of the order of that number (and identity, as the order form writes it).
    static void money_items(const std::string& number, const std::vector<Money>& list, const std::string& uuid = {}) {
        with_table(
            "CT_01.DBF",
            [&](xbase::WorkArea& a) {
                for (const Money& m : list) {
                    ASSERT_TRUE(a.append_blank());
                    a.put("BRJ0_", number);
                    a.put("ROBS_", m.code);
                    a.put("DOBO_", m.variant);
                    a.put("ROBN_", m.name);
                    a.put("MERA_", "kom");
                    a.put("KOLI_", m.KOLI_);
                    a.put("CENA_FBR_", m.CENA_FBR_);
                    a.put("RABP_", m.RABP_);
                    a.put("RABD_", m.RABD_);
                    a.put("PPUP_", m.PPUP_);
                    a.put("VRED_FBR_", m.VRED_FBR_);
                    a.put("VRED_FAK_", m.VRED_FAK_);
                    a.put("VRED_NAB_", m.VRED_NAB_);
                    a.put("PPOD_", m.PPOD_);
                    a.put("LINK_", m.link);
                    a.put("UUID_", uuid);
                }
            },
            {"CT_01_B.NTX", "CT_01_L.NTX"});
    }

    // Adds a record even when the link exists already, so a test can give one link two texts.
    static void description(const std::string& link, const std::string& text) {
        with_table(
            "CO_01.DBF",
            [&](xbase::WorkArea& a) {
                ASSERT_TRUE(a.append_blank());
                a.put("LINK_", link);
                a.put("OPIS_", text);
            },
            {"CO_01.NTX"});
    }

    static void descriptions_setting(double value) {
        ASSERT_TRUE(docs::write_setting(docs::keys::stampaj_opis_artikla, value));
    }

    // The lines of a text file, read as the printouts write it (Windows-1250,
    // each line after a CR LF).
    static std::vector<std::string> file_lines(const std::string& path) {
        const auto bytes = os::read_file(path);
        // EXPECT and a plain return, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(bytes) << path;
        if (!bytes) return {};
        const std::string t = text::from_cp1250(*bytes);
        std::vector<std::string> out;
        std::size_t at = 0;
        // The piece after the last CR LF is kept even when empty: CR LF, A, CR LF, B gives "", A
        // and B. An empty file gives one empty line, so the result of a file that was read has at
        // least one element.
        for (;;) {
            const std::size_t next = t.find("\r\n", at);
            out.push_back(t.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos) break;
            at = next + 2;
        }
        return out;
    }

    // Declared before the scope that refers to it, so it is built first and destroyed last.
    KeepingPresenter shown_;
    report::ScopedPresenter scoped_shown_{shown_};
};

}  // namespace printtest
