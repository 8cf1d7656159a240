/*
 * Gives each test a fresh set of small tables. SetUp points the session at the descriptions table
 * by name, then builds the files, closing each one but the work table, which stays open under the
 * alias oRADNA. Tests build paths with data(), reach the order lines through radna(), and can
 * plant a shell script that plays the external article program. TearDown closes the open areas
 * before the base fixture's teardown.
 */
#pragma once
// A working object "01" with a small article list OS_01.DBF (codes 00012 and
// 00020), the description register SP_ROBE_O, the order's descriptions table
// CO_01 and a work table oRADNA of two order lines (00020, then the edited
// line 00000), for the article lookup tests.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <sys/stat.h>

#include "docs/articles/article_handoff.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "docs/articles/article_register.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/other_process.h"
#include "tables/layouts.h"

namespace articletest {

using testsupport::OtherProcess;

class ArticleTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        // Must run first: the make_ helpers build their paths from data_dir_ and temp_dir_, which
        // this class never sets.
        FoldersTest::SetUp();
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.object.MAG_NAZ = "GOTOVI PROIZVODI";
        s.object.OTIP = "P1";
        s.REFERAT = "NARUDZBENICA KUPCA";
        // These two names must match the files that make_descriptions creates in the data folder.
        s.docs.Sta_memo = "CO_01.DBF";
        s.docs.Sta_memoL = "CO_01.NTX";
        make_articles();
        make_register();
        make_descriptions();
        make_work_table();
    }
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }

    std::string data(const std::string& name) const { return os::join(data_dir_, name); }

    void make_articles() {
        xbase::create_table(data("OS_01.DBF"), docs::article_register_layout());
        auto r = xbase::use(data("OS_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        xbase::WorkArea& a = *r.area;
        // The remaining columns are the same in both rows or derived from the code: 00012 gives
        // DOBK_ "KAT-00012" and ROBK_ "86000012".
        const auto add = [&](const char* code, const char* name, double stock, double vpr, double mpr, double dev) {
            ASSERT_TRUE(a.append_blank());
            a.put("ROBS_", code);
            a.put("GRUP_", "10");
            a.put("ROBN_", name);
            a.put("DOBK_", std::string("KAT-") + code);
            a.put("ROBK_", std::string("860") + code);
            a.put("TARI_", "3");
            a.put("PPUP_", 20.0);
            a.put("ZALI_", stock);
            a.put("MERA_", "KOM");
            a.put("ROK_", 30);
            a.put("CENA_FAK_", 1.5);
            a.put("CENA_NAB_", 2.5);
            a.put("CENA_VPR_", vpr);
            a.put("CENA_MPR_", mpr);
            a.put("CENA_DEV_", dev);
            a.put("MAGS_", "01");
            a.put("DAT0_", xbase::Date{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}});
        };
        // The rows differ in all four figures, so a value read from the wrong record shows; the
        // stocks cover a fraction and zero.
        add("00012", "MLEKO", 5.125, 80, 100, 0.85);
        add("00020", "HLEB", 0, 40, 50, 0.4);
        // The two indexes give opposite orders: by code 00012 comes first, by name HLEB (00020)
        // does.
        a.create_index(data("OS_01_S.NTX"), "ROBS_");
        a.create_index(data("OS_01_N.NTX"), "ROBN_");
        // Each builder closes its area before the next one opens its own table under the same
        // alias "mk".
        xbase::close_area(a);
    }

    void make_register() {
        xbase::create_table(data("SP_ROBE_O.DBF"), {{"ROBS_", 'C', 5, 0}, {"OPIS_", 'M', 10, 0}});
        auto r = xbase::use(data("SP_ROBE_O.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("ROBS_", "00012");
        // Only 00012 has a register entry, so 00020 covers the missing case. The outer blanks show
        // whether a reader trims the text.
        r.area->put("OPIS_", "  Mleko 2,8% mm, litar  ");
        r.area->create_index(data("SP_ROBE_O.NTX"), "ROBS_");
        xbase::close_area(*r.area);
    }

    void make_descriptions() {
        xbase::create_table(data("CO_01.DBF"), tables::NARU_OPIS_ARTIKLA1());
        auto r = xbase::use(data("CO_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        // The table gets no records here; a test starts with an empty index on LINK_, the field
        // that also tells the work table's lines apart.
        r.area->create_index(data("CO_01.NTX"), "LINK_");
        xbase::close_area(*r.area);
    }

    // Two lines: 00020 (another line of the order) and the edited line 00000.
    void make_work_table() {
        const std::string path = os::join(temp_dir_, "rrTEST.DBF");
        xbase::create_table(path, tables::NARU_STAVKE1());
        auto r = xbase::use(path, "oRADNA", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        xbase::WorkArea& w = r.area.keep();  // the form's work table, open for the test
        const auto line = [&](const char* code, const char* name, const char* link) {
            ASSERT_TRUE(w.append_blank());
            w.put("BRJ0_", "C01-0001");
            w.put("ROBS_", code);
            w.put("ROBN_", name);
            w.put("KOLI_", 1.0);
            w.put("UUID_", "U-1");
            w.put("LINK_", link);
        };
        line("00020", "HLEB", "L-1");
        line("00000", "* 2 ARTIKAL 2 *", "L-2");
        w.commit();
    }

    // Looks the area up on each call and dereferences it unchecked, so oRADNA must still be open.
    xbase::WorkArea& radna() { return *xbase::area("oRADNA"); }

    // Writes the fake article program: it writes the line into ARTIKAL.CFG
    // (nothing when the line is empty) and records the file it was handed.
    void fake_article_program(const std::string& picked) {
        const std::string cfg = docs::artikal_cfg_path();
        // The copy comes before the printf, which would otherwise overwrite the handed file. Both
        // sit in single quotes, so picked must not contain one; '%s' keeps percent signs literal
        // and adds no newline.
        std::string script = "#!/bin/sh\ncp '" + cfg + "' '" + os::join(temp_dir_, "handed.txt") + "'\n";
        if (!picked.empty()) script += "printf '%s' '" + picked + "' > '" + cfg + "'\n";
        const std::string p = write_program_file("PELMAR.EXE", script);
        ::chmod(p.c_str(), 0755);
    }

    // Declared before scoped_, which refers to it and so must be destroyed first. Whatever it
    // reports through the callback fails the test without stopping it.
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

}  // namespace articletest
