#pragma once
// The archives' fixture over the requisition fixture: an objects register
// (finished goods 01, material warehouses 11 and 12, plant 21), the
// goods-received book of 01, and helpers to add notes, lists and reservation
// records and to read the browse of an archive window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "docs/archives/archive_deletion.h"
#include "docs/archives/archive_window.h"
#include "platform/dialogs/dialog.h"
#include "platform/xbase/table_ops.h"
#include "archive_open.h"
#include "requisition_fixture.h"
#include "support/full_disk_sweep.h"
#include "support/write_fault_sweep.h"
#include "support/kill_sweep.h"

namespace archtest {

using reqtest::day;
using reqtest::Fields;

class ArchiveTest : public reqtest::RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        tables::PRIJEMNICA_DBF_CREATE({}, false);
        xbase::close_all();
        xbase::create_table(tables::data_path("SP_OB.DBF"),
                            {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}, {"PRG_CEN_", 'C', 3, 0}});
        for (const auto& o : std::vector<std::vector<std::string>>{{"01", "Gotovi proizvodi", "P1"},
                                                                   {"11", "Limovi", "M1"},
                                                                   {"12", "Boje", "M2"},
                                                                   {"21", "Pogon", "PJ"}})
            put("SP_OB.DBF", {{"SIFRA_", o[0]}, {"NAZIV1_", o[1]}, {"OZNAK_", o[2]}});
        session::session().firm.P_NAZIV = "STOLARIJA MORAVA DOO";
        first_box_ = ui_->boxes().size();
    }

    // A note with its lines, in a book of prefix F or K and a code.
    static void note(const std::string& book, const std::string& number, xbase::Date date, double total,
                     const std::vector<std::string>& articles, const std::string& flag = "", const std::string& stat = "") {
        const std::string kind = book.substr(0, 1);
        put(kind + "S_" + code_of(book) + ".DBF",
            {{"BRJ0_", number}, {"DAT0_", date}, {"ZBIR_", total}, {"FLAG_", flag}, {"STAT_", stat}, {"MAGS_", code_of(book)}});
        for (const auto& a : articles) put(kind + "T_" + code_of(book) + ".DBF", {{"BRJ0_", number}, {"ROBS_", a}});
    }
    // "F11" is the goods-issue book of 11, "K01" the goods-received book of 01.
    static std::string code_of(const std::string& book) { return book.substr(1); }

    // The browse's cells of a column, row by row.
    static std::vector<std::string> cells(dialogs::Window& w, int column) {
        const dialogs::Element* b = w.dialog().find(docs::kArchiveBrowseId);
        std::vector<std::string> out;
        if (!b) return out;
        for (int r = 0; r < b->source->row_count(); ++r) out.push_back(b->columns[std::size_t(column)].text(r));
        return out;
    }
    static int current_row(dialogs::Window& w) {
        const dialogs::Element* b = w.dialog().find(docs::kArchiveBrowseId);
        return b ? b->source->current_row() : -2;
    }
    std::vector<std::string> numbers(const std::string& file) {
        std::vector<std::string> out;
        for (const auto& f : rows(file)) out.push_back(trimmed(f, "BRJ0_"));
        return out;
    }
    // The record number of the live record of a number (deleted ones counted),
    // 0 when there is none.
    static unsigned live_recno(const std::string& file, const std::string& number) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path(file), "PEEKR", {});
        unsigned recno = 0;
        for (unsigned i = 1; r && i <= r.area->reccount(); ++i) {
            r.area->go_to(i);
            if (!r.area->deleted() && r.area->str("BRJ0_") == number) recno = i;
        }
        return recno;
    }
    // The live numbers of a book's list and lines, as a deletion's state.
    std::string book_numbers(const docs::ArchiveBook& book) {
        std::string s;
        for (const std::string& file : {book.list, book.lines})
            for (const std::string& n : numbers(file)) s += file + " " + n + "\n";
        return s;
    }
    // A full-disk sweep of a deletion from the book (remove, from the book's
    // files as they are now): what its last box says is what the archive's
    // next open (the window's, alone) leaves: the document gone unless the box
    // says "NIJE OBRISAN", then the book as before. The number of points.
    int sweep_deletion_on_full_disk(const docs::ArchiveBook& book, const std::function<bool()>& remove,
                                    const docs::ArchiveWindow& window) {
        const std::vector<std::string> prefixes = {book.list.substr(0, 2), book.lines.substr(0, 2), "OP-"};
        const auto saved = testsupport::folder_files(data_dir_, prefixes);
        const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
        const auto [before, after] = testsupport::before_and_after(reset, remove, [&] { return book_numbers(book); });
        const auto told_right = [&, before = before, after = after] {
            const dialogs::Box last = ui_->boxes().back();
            const bool not_done = std::any_of(last.lines.begin(), last.lines.end(), [](const std::string& l) {
                return l.find("NIJE OBRISAN") != std::string::npos;
            });
            try {
                xbase::close_all();
            } catch (const xbase::Error&) {
            }
            (void)archtest::open_archive_alone(*ui_, window);
            const std::string now = book_numbers(book);
            if (now == (not_done ? before : after)) return true;
            std::fprintf(stderr, "the box: %s\nleaves:\n%s", last.lines.empty() ? "" : last.lines[0].c_str(), now.c_str());
            return false;
        };
        return testsupport::sweep_full_disk({"deletion", reset, remove, [&] { return ui_->boxes().size(); }, told_right});
    }
    // The first lines of every error box since the set-up.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& b : boxes_of(dialogs::BoxKind::Error)) out.push_back(b.lines.empty() ? "" : b.lines.front());
        return out;
    }
    // Holds a table as another program would: exclusive or shared, until reset.
    static xbase::AreaHandle hold(const std::string& file, xbase::OpenMode mode) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.mode = mode;
        auto r = xbase::use(tables::data_path(file), "HELD", o);
        EXPECT_TRUE(r) << file;
        return std::move(r.area);
    }
};

}  // namespace archtest
