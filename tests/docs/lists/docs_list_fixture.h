#pragma once
// The caller of the shared library's document routines: a sibling document
// program of working object "01" whose list, items and address tables are
// made from the production layouts in throw-away folders, opened under its
// aliases with the session's variables set, and a scripted Ui that fails the
// test on anything unexpected. Rows are written and read through work areas
// of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docs/lists/list_ops_storno.h"
#include "platform/dialogs/test_ui.h"
#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/box_probe.h"
#include "support/dead_rewrite.h"
#include "support/folders_fixture.h"
#include "support/kill_sweep.h"
#include "support/write_fault_sweep.h"
#include "tables/data_files.h"
#include "tables/layouts.h"

namespace doclists {

inline xbase::Date day(int y, unsigned m, unsigned d) {
    return xbase::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}
// Today on the computer's own calendar (local time), read through the C
// library apart from the program's own reckoning.
inline xbase::Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return day(t.tm_year + 1900, unsigned(t.tm_mon + 1), unsigned(t.tm_mday));
}

using Fields = std::map<std::string, xbase::Value>;

struct Kind {
    const char* referat;
    const char* slova;
    xbase::Structure (*list)();
    xbase::Structure (*items)();
};
inline const Kind kNalog{"PROIZVODNI NALOG", "X", tables::NALOG_SPISAK1, tables::NALOG_STAVKE1};
inline const Kind kTrebovanje{"PROIZVODNO TREBOVANJE", "T", tables::TREBOVANJE_SPISAK1, tables::TREBOVANJE_STAVKE1};
inline const Kind kKalkulacija{"KALKULACIJA", "K", tables::PRIJEMNICA_SPISAK1, tables::PRIJEMNICA_STAVKE1};

class DocsListTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        use_kind(kNalog);
    }
    void TearDown() override {
        xbase::close_all();
        scoped_.reset();
        ui_.reset();
        session::reset_session();
        FoldersTest::TearDown();
    }

    // Makes the kind's empty tables and sets the session as its program does.
    void use_kind(const Kind& k) {
        xbase::close_all();
        auto& s = session::session();
        s.object.MAG = "01";
        s.object.MAG_NAZ = "Magacin gotovih proizvoda";
        s.REFERAT = k.referat;
        s.slova = k.slova;
        const std::string l = k.slova;
        s.docs.Spi_dok = l + "S_01.DBF";
        s.docs.Spi_dokB = l + "S_01_B.NTX";
        s.docs.Spi_dokD = l + "S_01_D.NTX";
        s.docs.Sta_dok = l + "T_01.DBF";
        s.docs.Sta_dokB = l + "T_01_B.NTX";
        s.Spi_dokX = l + "X_01.DBF";
        s.Spi_dokXX = l + "X_01.NTX";
        make(s.docs.Spi_dok, k.list(), {{s.docs.Spi_dokB, "BRJ0_"}, {s.docs.Spi_dokD, "DAT0_"}});
        make(s.docs.Sta_dok, k.items(), {{s.docs.Sta_dokB, "BRJ0_"}});
        if (std::string(k.referat) == "PROIZVODNI NALOG")
            make(s.Spi_dokX, tables::NALOG_IZDAJE_PRIMA1(), {{s.Spi_dokXX, "BRJ0_"}});
    }

    static void make(const std::string& file, const xbase::Structure& layout,
                     const std::vector<std::pair<std::string, std::string>>& indexes) {
        xbase::create_table(tables::data_path(file), layout);
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(tables::data_path(file), "MAKE", o);
        ASSERT_TRUE(r) << r.reason;
        for (const auto& [ix, key] : indexes) r.area->create_index(tables::data_path(ix), key);
        xbase::close_area(*r.area);
    }

    // Opens the list under oSPISAK in number order and selects it, as the
    // calling program holds it.
    static xbase::WorkArea& open_list() {
        const auto& s = session::session();
        xbase::UseOptions o;
        o.indexes = {tables::data_path(s.docs.Spi_dokB), tables::data_path(s.docs.Spi_dokD)};
        auto r = xbase::use(tables::data_path(s.docs.Spi_dok), "oSPISAK", o);
        EXPECT_TRUE(r) << r.reason;
        xbase::select("oSPISAK");
        return r.area.keep();
    }
    static xbase::WorkArea& open_items() {
        xbase::SelectionGuard keep;
        const auto& s = session::session();
        xbase::UseOptions o;
        o.indexes = {tables::data_path(s.docs.Sta_dokB)};
        auto r = xbase::use(tables::data_path(s.docs.Sta_dok), "oRACUNI", o);
        EXPECT_TRUE(r) << r.reason;
        return r.area.keep();
    }

    // Appends a row to a table of the session through a work area of its own.
    static std::uint32_t put(const std::string& file, const std::vector<std::string>& indexes, const Fields& f,
                             bool deleted = false) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "FIXTURE", o);
        EXPECT_TRUE(r) << r.reason;
        if (!r) return 0;
        EXPECT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : f) r.area->put(k, v);
        if (deleted) r.area->delete_record();
        const std::uint32_t rec = r.area->recno();
        r.area->unlock();
        xbase::close_area(*r.area);
        return rec;
    }
    static std::uint32_t document(const Fields& f, bool deleted = false) {
        const auto& s = session::session();
        return put(s.docs.Spi_dok, {s.docs.Spi_dokB, s.docs.Spi_dokD}, f, deleted);
    }
    static std::uint32_t item(const Fields& f) {
        const auto& s = session::session();
        return put(s.docs.Sta_dok, {s.docs.Sta_dokB}, f);
    }
    static std::uint32_t address(const Fields& f) {
        const auto& s = session::session();
        return put(s.Spi_dokX, {s.Spi_dokXX}, f);
    }

    // The scripted Ui from here on: while a repair note is up it lets another
    // workstation try the probe (true: it could).
    testsupport::BoxProbeUi& probe_during_repair_notes(std::function<bool()> probe) {
        scoped_.reset();
        auto probing = std::make_unique<testsupport::BoxProbeUi>("NEDOVRŠENA OPERACIJA", std::move(probe),
                                                                 [](const std::string& m) { ADD_FAILURE() << m; });
        testsupport::BoxProbeUi& p = *probing;
        ui_ = std::move(probing);
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        return p;
    }

    // Saves the data folder's files of the prefixes; the function puts them back.
    std::function<void()> files_put_back(const std::vector<std::string>& prefixes) {
        return testsupport::files_put_back(data_dir_, prefixes);
    }

    // A storno of the items and the list (with items_only, a rewrite of the
    // items alone) that died after it wrote one field of a record of the
    // file: its journal is left, its writer gone.
    void leave_dead_rewrite(const std::string& file, std::uint32_t recno, const char* field, const xbase::Value& value,
                            bool items_only = false) {
        const auto& s = session::session();
        auto journaled = docs::storno_journal_tables(tables::data_path(s.docs.Sta_dok), tables::data_path(s.docs.Spi_dok));
        if (items_only) journaled.pop_back();
        const std::string number = trimmed(rows(file).at(recno - 1), "BRJ0_");  // no record deleted yet
        testsupport::leave_dead_rewrite(journaled, file == s.docs.Sta_dok ? 0 : 1, recno, "BRJ0_", field, value,
                                        "storno dokumenta " + number);
        ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    }

    // The rows of a table (deleted ones left out), in record order.
    static std::vector<Fields> rows(const std::string& file) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.read_only = true;
        auto r = xbase::use(tables::data_path(file), "READER", o);
        EXPECT_TRUE(r) << r.reason;
        std::vector<Fields> out;
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            if (r.area->deleted()) continue;
            Fields f;
            for (const auto& d : r.area->structure()) f[d.name] = r.area->get(d.name);
            out.push_back(f);
        }
        xbase::close_area(*r.area);
        return out;
    }
    static std::string trimmed(const Fields& f, const char* field) { return text::trim(f.at(field).text()); }
    // The live records of a table as one of its indexes finds them, each as
    // line() tells it, under a heading of the index's name.
    static std::string indexed_rows(const std::string& file, const std::string& index,
                                    const std::function<std::string(xbase::WorkArea&)>& line) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.indexes = {tables::data_path(index)};
        auto r = xbase::use(tables::data_path(file), "PEEK", o);
        EXPECT_TRUE(r) << r.reason;
        std::string out = index + "\n";
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            if (!r.area->deleted()) out += line(*r.area) + "\n";
        xbase::close_area(*r.area);
        return out;
    }

    // The boxes shown so far, wait boxes left out.
    std::vector<dialogs::Box> boxes() const {
        std::vector<dialogs::Box> out;
        for (const auto& b : ui_->boxes())
            if (b.kind != dialogs::BoxKind::Wait) out.push_back(b);
        return out;
    }

    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
};

}  // namespace doclists
