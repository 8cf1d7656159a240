#pragma once
// Two small tables (A.DBF, B.DBF: a number BRJ0_ and a line N_) in a folder of
// their own, other programs' work on them in child processes, and a document
// replaced as the program replaces one under its journal.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ops/journal.h"
#include "ops/undo.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "support/other_process.h"

namespace testsupport {

class JournalTables : public FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        make_tables();
    }
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }
    void make_tables() {
        for (const char* t : {"A.DBF", "B.DBF"}) xbase::create_table(data_dir_ + "/" + t, {{"BRJ0_", 'C', 8, 0}, {"N_", 'N', 4, 0}});
    }
    std::vector<xbase::TableSpec> specs(xbase::OpenMode a = xbase::OpenMode::Exclusive,
                                        xbase::OpenMode b = xbase::OpenMode::Shared) const {
        return {{data_dir_ + "/A.DBF", "A", a, {}, {}}, {data_dir_ + "/B.DBF", "B", b, {}, {}}};
    }
    // Appends records of the keys to a table, each numbered from n on.
    void add(const char* table, const std::vector<std::string>& keys, int n = 1) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(data_dir_ + "/" + table, "ADD", {});
        ASSERT_TRUE(r);
        for (const auto& k : keys) {
            ASSERT_TRUE(r.area->append_blank());
            // An empty key stands for an append whose values never came.
            if (k.empty()) continue;
            r.area->put("BRJ0_", xbase::Value(k));
            r.area->put("N_", xbase::Value(double(n++)));
        }
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    // "key/n" of every record, "*" before a deleted one.
    std::string held(const char* table, bool deleted_too = true) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(data_dir_ + "/" + table, "PEEK", {});
        std::string s;
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            if (r.area->deleted() && !deleted_too) continue;
            s += std::string(r.area->deleted() ? "*" : "") + text::trim(r.area->str("BRJ0_")) + "/" +
                 std::to_string(int(r.area->num("N_"))) + " ";
        }
        xbase::close_area(*r.area);
        return s;
    }
    // The records a user sees: those not marked as deleted.
    std::string live(const char* table) { return held(table, false); }
    // Runs fn in a child process: another program, or a writer that dies
    // (fn ends it with _exit). The child's exit status.
    static int elsewhere(const std::function<void()>& fn) { return testsupport::run_in_child(fn); }
    // Another program's pack of a table after it deleted the record.
    void delete_and_pack(const char* table, std::uint32_t recno) {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(data_dir_ + "/" + table, "PACK", o);
        ASSERT_TRUE(r);
        r.area->go_to(recno);
        r.area->delete_record();
        r.area->pack();
        xbase::close_area(*r.area);
    }
    // A writer's overwrite of B's second record (N_ becomes 9) under the journal.
    void overwrite_second(ops::Journal& j) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(data_dir_ + "/B.DBF", "OVER", {});
        ASSERT_TRUE(r);
        r.area->go_to(2);
        ASSERT_TRUE(r.area->rlock());
        j.overwriting(1, *r.area, "BRJ0_", {"N_"});
        j.write();
        r.area->put("N_", xbase::Value(9.0));
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    // In a child: replaces document K (two lines) as replace() does and dies
    // before its commit, the new document written, or (committed) at its
    // first table write after the commit.
    void die_replacing(xbase::OpenMode mode, bool committed = false) {
        auto written = std::make_shared<bool>(false);
        auto commit = std::make_shared<bool>(false);
        xbase::add_write_watch([=](const xbase::File& f, std::uint64_t, const char* b, std::size_t n) {
            const std::string_view bytes(b, n);
            *written = *written ||
                       (f.path().find("B.DBF") != std::string::npos && bytes.find("K       ") != std::string_view::npos);
            *commit = *commit || bytes.find("phase\tcommitted") != std::string_view::npos;
        });
        xbase::testing::set_write_fault([=](const std::string& path, std::uint64_t, std::size_t) {
            const bool journal = path.find(".JRN") != std::string::npos;
            if (!committed && *written && journal) ::_exit(9);
            if (committed && *commit && !journal) ::_exit(9);
            return false;
        });
        (void)replace(mode, "K", 2);
        ::_exit(3);
    }
    int journals() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(data_dir_)) n += e.path().extension() == ".JRN";
        return n;
    }
    std::string journal_path() const {
        for (const auto& e : std::filesystem::directory_iterator(data_dir_))
            if (e.path().extension() == ".JRN") return e.path().string();
        return {};
    }

    // A document of the number replaced as the program replaces one: its
    // lines N_ = 1..lines appended to A and its head (N_ = lines) to B, the
    // records of the number from before marked once the new ones are whole,
    // packed away where the tables are held exclusive; a failed write takes
    // back what was written. Returns false when it failed.
    bool replace(xbase::OpenMode mode, const std::string& number, int lines) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.mode = mode;
        auto a = xbase::use(data_dir_ + "/A.DBF", "ITEMS", o);
        auto b = xbase::use(data_dir_ + "/B.DBF", "LIST", o);
        if (!a || !b) return false;
        const std::vector<xbase::TableSpec> tables = specs(mode, mode);
        ops::Journal j("test", "dokument " + number, tables);
        ops::UndoList undo;
        const std::uint32_t items_before = a.area->reccount(), list_before = b.area->reccount();
        bool whole = true;
        try {
            j.appending(0, items_before + 1);
            j.appending(1, list_before + 1);
            j.removing(0, items_before, "BRJ0_", number, ops::KeyMatch::Trimmed);
            j.removing(1, list_before, "BRJ0_", number, ops::KeyMatch::Trimmed);
            j.write();
            undo.appending(*a.area);
            undo.appending(*b.area);
            for (int n = 1; n <= lines; ++n) {
                if (!a.area->append_blank()) throw xbase::Error("A.DBF", "busy");
                a.area->put("BRJ0_", xbase::Value(number));
                a.area->put("N_", xbase::Value(double(n)));
                a.area->commit();
            }
            if (!b.area->append_blank()) throw xbase::Error("B.DBF", "busy");
            b.area->put("BRJ0_", xbase::Value(number));
            b.area->put("N_", xbase::Value(double(lines)));
            b.area->commit();
            j.commit();
            using Marks = std::pair<xbase::WorkArea*, std::uint32_t>;
            for (auto [area, before] : {Marks{&*a.area, items_before}, Marks{&*b.area, list_before}}) {
                for (std::uint32_t r = 1; r <= before; ++r) {
                    area->go_to(r);
                    if (area->deleted() || text::trim(area->str("BRJ0_")) != number) continue;
                    if (area->shared() && !area->rlock()) throw xbase::Error("A.DBF", "busy");
                    undo.deleting(*area, r);
                    area->delete_record();
                }
                area->commit();
            }
            undo.commit();
            j.marked();
            if (mode == xbase::OpenMode::Exclusive) {
                a.area->pack();
                b.area->pack();
            }
            j.close();
        } catch (const xbase::Error&) {
            if (undo.undo()) j.close();
            whole = false;
        }
        xbase::close_area(*a.area);
        xbase::close_area(*b.area);
        return whole;
    }
};

}  // namespace testsupport
