/*
 * Prepares the data a test of the special-data window reads and opens that window. SetUp writes
 * order 0001 and then opens the list, whose current record supplies the number and UUID that
 * open_window passes on. The registers are not written by SetUp: a test calls customers, objects
 * or employees first, and each goes through table, which leaves the list selected. A test of the
 * employees program writes a shell script in its place and afterwards looks for the mark file the
 * script leaves.
 */
#pragma once
// The order list of working object "01" open as its window holds it, the
// firm's registers the special-data cards read (customers, objects, employees
// in two tables), laid out as the demo firm writes them, and a stand-in for
// the employees program that leaves a given answer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "list_ops_fixture.h"
#include "orders/order_details.h"
#include "orders/order_details_window.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"

namespace sdtest {

using lotest::day;
using lotest::Fields;

// Window scripts are matched to this title, so its blanks count: the order number keeps its field
// width of 12, C01-0001 and four blanks.
inline constexpr const char* kWindow = "POSEBNI PODACI ZA DOKUMENT: NARUDZBENICA KUPCA  C01-0001    ";

class SpecialDataTest : public lotest::ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        order("0001");
        open_list();
    }

    // Creates the table, fills it and closes it, so the program can open it afterwards despite the
    // exclusive use here. The guard gives the selection back to the list. Fields a row does not
    // name stay blank.
    static void table(const std::string& file, const xbase::Structure& s, const std::vector<Fields>& rows) {
        const std::string path = tables::data_path(file);
        xbase::create_table(path, s);
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(path, "REG", o);
        ASSERT_TRUE(r) << r.reason;
        for (const Fields& f : rows) {
            ASSERT_TRUE(r.area->append_blank());
            for (const auto& [k, v] : f) r.area->put(k, v);
        }
        r.area.close();
    }

    static void customers() {
        // The rows are in code order and a picker counts them from 0, so row 1 is 0002. That
        // customer's REPU_ is blank, for the case where the place is shown without a country.
        table("KUP.DBF",
              {{"KUDS_", 'C', 4, 0},  {"KUDN_", 'C', 40, 0}, {"REPU_", 'C', 20, 0}, {"MEST_", 'C', 25, 0},
               {"ADRE_", 'C', 30, 0}, {"LICE_", 'C', 30, 0}, {"TFON_", 'C', 20, 0}, {"MBR_", 'C', 12, 0},
               {"PIB_", 'C', 12, 0}},
              {{{"KUDS_", "0001"}, {"KUDN_", "NAMEŠTAJ CENTAR DOO"}, {"REPU_", "Srbija"}, {"MEST_", "Beograd"},
                {"ADRE_", "Bulevar oslobođenja 112"}, {"LICE_", "Jelena Marković"}, {"TFON_", "011 2345 678"},
                {"MBR_", "20123456"}, {"PIB_", "104567890"}},
               {{"KUDS_", "0002"}, {"KUDN_", "DOM I STIL DOO"}, {"REPU_", " "}, {"MEST_", "Novi Sad"},
                {"ADRE_", "Futoška 45"}, {"LICE_", "Ivan Stojanović"}, {"TFON_", "021 456 789"},
                {"MBR_", "20234567"}, {"PIB_", "105678901"}},
               {{"KUDS_", "0003"}, {"KUDN_", "HOTEL SREBRNO JEZERO"}, {"REPU_", "Bosna i Hercegovina"},
                {"MEST_", "Veliko Gradište"}, {"ADRE_", "Srebrno jezero bb"}, {"LICE_", "Ana Nikolić"},
                {"TFON_", "012 654 321"}, {"MBR_", "20345678"}, {"PIB_", "106789012"}}});
    }

    static void objects() {
        // Only code, short name, kind and person differ between the objects. NAZIV_ is the same in
        // all of them, so a card that shows it instead of NAZIV1_ can be told apart.
        const auto obj = [](const char* code, const char* name, const char* kind, const char* person) -> Fields {
            return {{"SIFRA_", code},          {"NAZIV1_", name},       {"OZNAK_", kind},
                    {"NAZIV_", "Dugi naziv"}, {"MESTO_", "Kraljevo"}, {"ADRES_", "Industrijska zona bb"},
                    {"POSL1_", person},        {"TELEF_", "036 123 456"}};
        };
        table("SP_OB.DBF",
              {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}, {"NAZIV_", 'C', 40, 0},
               {"MESTO_", 'C', 25, 0}, {"ADRES_", 'C', 30, 0}, {"POSL1_", 'C', 30, 0}, {"TELEF_", 'C', 20, 0}},
              {obj("01", "MAGACIN GOTOVIH PROIZVODA", "P1", "Milan Jovanović"),
               obj("11", "MAGACIN REPROMATERIJALA", "M1", "Dragan Petrović"),
               obj("21", "PROIZVODNI POGON", "PJ", "Nenad Ilić")});
    }

    static void employees(bool with_posts = true) {
        // The two tables meet on RBR_: 3 is in both, while 7 has no row in RAD5, giving an
        // employee without a post. The blanks around ILIĆ and NENAD are deliberate input for a
        // reader that must trim.
        table("RAD1.DBF", {{"RBR_", 'N', 4, 0}, {"PREZIME_", 'C', 20, 0}, {"IME_", 'C', 15, 0}, {"OTAC_", 'C', 15, 0}},
              {{{"RBR_", 3}, {"PREZIME_", "  ILIĆ"}, {"IME_", "NENAD "}, {"OTAC_", "ZORAN"}},
               {{"RBR_", 7}, {"PREZIME_", "MARKOVIĆ"}, {"IME_", "SNEŽANA"}, {"OTAC_", "JOVAN"}}});
        if (!with_posts) return;
        table("RAD5.DBF",
              {{"RBR_", 'N', 4, 0}, {"FIRMA_", 'C', 25, 0}, {"RJ_", 'C', 25, 0}, {"RADMESTO_", 'C', 25, 0},
               {"TELEFONF_", 'C', 20, 0}},
              {{{"RBR_", 3}, {"FIRMA_", "STOLARIJA MORAVA DOO"}, {"RJ_", "Proizvodni pogon"},
                {"RADMESTO_", "Šef proizvodnje"}, {"TELEFONF_", "036 123 458"}}});
    }

    // The employees program: leaves the answer in its answer file (none: it
    // writes no file) and marks that it ran.
    std::string employees_program(const std::optional<std::string>& answer) {
        std::string script = "#!/bin/sh\ntouch '" + os::join(program_dir_, "ran.mark") + "'\n";
        // No answer leaves no lumerka.txt, while an empty answer still creates an empty one.
        // printf '%s' adds no line end and takes percent signs literally; the answer stands in
        // single quotes, so it must contain none.
        if (answer) script += "printf '%s' '" + *answer + "' > '" + os::join(program_dir_, "lumerka.txt") + "'\n";
        const std::string path = write_program_file("LUMERKA.EXE", script);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    bool program_ran() const { return std::filesystem::exists(os::join(program_dir_, "ran.mark")); }

    // Opens the window on the list's current order.
    static bool open_window() {
        // Both values go in as the list field holds them, padding included, which is why kWindow
        // ends in blanks.
        return orders::DODATNI_PODACI_UPIS(list().str("BRJ0_"), list().str("UUID_"));
    }
};

}  // namespace sdtest
