// The operation journal's cost, each case with it and without it (Arg 1 / 0):
//  - Save: the order form's save of 400 new lines to the shared items table
//    (20,000 records of other orders, its two indexes), journaled as the save
//    journals them (an appending step per new line, then the appends, one
//    commit of the table, the journal's commit); its counters also give the
//    other files' flushes (table and indexes) and how many files they were;
//  - Replace: a document of 32,000 lines replaced in exclusive tables through
//    docs::replace_document (the new lines appended, the old ones marked and
//    packed away);
//  - Delete: 200 orders of 10 lines each deleted from an exclusive items
//    table of 40,000 records (a removal step per order, the marks, the pack).
// Counters: the journal's bytes at its largest, the bytes of the records the
// operation wrote and the journal's flushes (fsyncs) in one run. The files go to $XBASE_BENCH_DIR (default: the
// temporary folder). --short: a tenth of the sizes, in a folder of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "docs/requisitions/requisition_common.h"
#include "ops/journal.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/bench.h"
#include "tables/layouts.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;

fs::path folder_path() {
    if (bench::short_run()) return fs::temp_directory_path() / ("journal-bench-" + std::to_string(::getpid()));
    const char* env = std::getenv("XBASE_BENCH_DIR");
    return env && *env ? fs::path(env) / "journal-bench" : fs::temp_directory_path() / "journal-bench";
}

std::string folder() {
    const fs::path p = folder_path();
    fs::create_directories(p);
    return p.string();
}

std::string number(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "C01-%05d", n);
    return buf;
}

std::string link(int order, int line) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "L%05d-%06d", order, line);
    return buf;
}

WorkArea& open(const std::string& file, OpenMode mode) {
    UseOptions o;
    o.mode = mode;
    auto r = use(folder() + "/" + file, "", o);
    if (!r) throw Error(file, r.reason);
    return r.area.keep();
}

void put_line(WorkArea& a, const std::string& no, int order, int line) {
    a.put("BRJ0_", Value(no));
    a.put("LINK_", Value(link(order, line)));
    a.put("ROBS_", Value(std::to_string(10000 + line % 5000)));
    a.put("KOLI_", Value(double(line % 9 + 1)));
    a.put("CENA_VPR_", Value(1000.0 + line));
}

// A fresh items table of orders, lines of each.
void make_items(const std::string& file, int orders, int lines) {
    create_table(folder() + "/" + file, tables::NARU_STAVKE1());
    WorkArea& a = open(file, OpenMode::Exclusive);
    for (int o = 0; o < orders; ++o)
        for (int l = 0; l < lines; ++l) {
            a.append_blank();
            put_line(a, number(o), o, l);
        }
    close_area(a);
}

std::uint64_t size_of(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? 0 : std::uint64_t(n);
}

std::vector<TableSpec> specs(const std::vector<std::string>& files, OpenMode mode) {
    std::vector<TableSpec> out;
    for (const auto& f : files) out.push_back({folder() + "/" + f, f, mode, {}, {}});
    return out;
}

// The journal's flushes since the last report (its side file's included),
// and every file's: tables, memos and indexes too, and how many files.
int g_flushes = 0, g_all_flushes = 0;
std::set<std::string> g_flushed;
bool g_setting_up = false;  // the other files' flushes of a case's setup are not counted

void count_flushes() {
    xbase::testing::set_after_sync([](const xbase::File& f) {
        if (f.path().find("/OP-") != std::string::npos) ++g_flushes;
        if (g_setting_up) return;
        ++g_all_flushes;
        g_flushed.insert(f.path());
    });
}

void report(benchmark::State& state, std::uint64_t journal, std::uint64_t records, bool others_counted = false) {
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["journal_flushes"] = double(g_flushes) / runs;
    if (others_counted) {
        state.counters["other_flushes"] = double(g_all_flushes - g_flushes) / runs;
        int others = 0;
        for (const std::string& p : g_flushed) others += p.find("/OP-") == std::string::npos;
        state.counters["other_files_flushed"] = double(others);
    }
    g_flushes = g_all_flushes = 0;
    g_flushed.clear();
    state.counters["journal_bytes"] = double(journal);
    state.counters["record_bytes"] = double(records);
    if (records > 0) state.counters["journal_per_record_byte"] = double(journal) / double(records);
}

void Save(benchmark::State& state) {
    const bool journaled = state.range(0) != 0;
    const int others = int(bench::size(20000, 2000)), lines = int(bench::size(400, 40));
    std::uint64_t journal_bytes = 0, record_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Other orders' lines, 10 each.
        g_setting_up = true;
        make_items("CT_S.DBF", others / 10, 10);
        // The items' two indexes, as the order's items have them.
        const std::vector<std::string> indexes = {folder() + "/CT_S_B.NTX", folder() + "/CT_S_L.NTX"};
        {
            WorkArea& x = open("CT_S.DBF", OpenMode::Exclusive);
            x.create_index(indexes[0], "BRJ0_");
            x.create_index(indexes[1], "LINK_");
            close_area(x);
        }
        UseOptions shared;
        shared.indexes = indexes;
        auto opened = use(folder() + "/CT_S.DBF", "", shared);
        if (!opened) throw Error("CT_S.DBF", opened.reason);
        WorkArea& items = opened.area.keep();
        g_setting_up = false;
        state.ResumeTiming();
        // Naming the indexes, as the save's journal does: its repair rebuilds them after a crash of the machine.
        std::vector<TableSpec> journaled_items = specs({"CT_S.DBF"}, OpenMode::Shared);
        journaled_items[0].indexes = {{indexes[0], "BRJ0_"}, {indexes[1], "LINK_"}};
        ops::Journal journal("order-form-save", "upis stavki", journaled_items);
        if (journaled) {
            for (int l = 0; l < lines; ++l) journal.appending(0, items.reccount() + 1, "LINK_", link(99999, l));
            journal.write();
        }
        for (int l = 0; l < lines; ++l) {
            if (!items.append_blank()) throw Error("CT_S.DBF", "append refused");
            put_line(items, number(99999), 99999, l);
            items.write_changes();
        }
        items.commit();
        if (journaled) {
            journal.commit();
            journal_bytes = size_of(journal.path());
        }
        journal.close();
        state.PauseTiming();
        record_bytes = std::uint64_t(lines) * std::uint64_t(items.table().record_length());
        bench::check_eq(state, items.reccount(), std::uint32_t(others + lines), "items after the save");
        close_area(items);
        state.ResumeTiming();
    }
    report(state, journal_bytes, record_bytes, true);
}

void Replace(benchmark::State& state) {
    const bool journaled = state.range(0) != 0;
    const int lines = int(bench::size(32000, 3200));
    const std::string no = number(0);  // the stored document's
    std::uint64_t journal_bytes = 0, record_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        make_items("CT_R.DBF", 1, lines);
        make_items("SP_R.DBF", 1, 1);
        WorkArea& items = open("CT_R.DBF", OpenMode::Exclusive);
        WorkArea& list = open("SP_R.DBF", OpenMode::Exclusive);
        state.ResumeTiming();
        ops::Journal journal("requisition", "trebovanje", specs({"CT_R.DBF", "SP_R.DBF"}, OpenMode::Exclusive));
        docs::ReplaceJournal rj{journal, no, ops::KeyMatch::Trimmed};
        const auto write_new = [&] {
            for (int l = 0; l < lines; ++l) {
                items.append_blank();
                put_line(items, no, 8, l);
            }
            list.append_blank();
            put_line(list, no, 8, 0);
            // The journal at its largest: every record in it, before it goes.
            items.commit();
            list.commit();
            if (journaled) journal_bytes = size_of(journal.path());
        };
        docs::replace_document(
            items, list, [&](std::string_view stored) { return text::trim(stored) == no; }, write_new,
            journaled ? &rj : nullptr);
        state.PauseTiming();
        record_bytes = std::uint64_t(lines + 1) * std::uint64_t(items.table().record_length());
        bench::check_eq(state, items.reccount(), std::uint32_t(lines), "lines after the replace");
        close_area(items);
        close_area(list);
        state.ResumeTiming();
    }
    report(state, journal_bytes, record_bytes);
}

void Delete(benchmark::State& state) {
    const bool journaled = state.range(0) != 0;
    const int orders = int(bench::size(4000, 400)), doomed = int(bench::size(200, 20));
    std::uint64_t journal_bytes = 0, record_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        make_items("CT_D.DBF", orders, 10);
        WorkArea& items = open("CT_D.DBF", OpenMode::Exclusive);
        state.ResumeTiming();
        ops::Journal journal("document-delete", "brisanje dokumenata", specs({"CT_D.DBF"}, OpenMode::Exclusive));
        if (journaled) {
            for (int o = 0; o < doomed; ++o) journal.removing(0, 0, "BRJ0_", number(o), ops::KeyMatch::Exact);
            journal.commit();
            journal_bytes = size_of(journal.path());
        }
        const std::string last = number(doomed - 1);
        const std::uint32_t count = items.reccount();
        for (std::uint32_t r = 1; r <= count; ++r) {
            items.go_to(r);
            if (text::trim(items.str("BRJ0_")) <= last) items.delete_record();
        }
        items.commit();
        if (journaled) journal.marked();
        items.pack();
        journal.close();
        state.PauseTiming();
        record_bytes = std::uint64_t(doomed) * 10 * std::uint64_t(items.table().record_length());
        bench::check_eq(state, items.reccount(), std::uint32_t((orders - doomed) * 10), "lines after the deletion");
        close_area(items);
        state.ResumeTiming();
    }
    report(state, journal_bytes, record_bytes);
}

void register_cases() {
    count_flushes();
    bench::add("Save", Save, 5)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    bench::add("Replace", Replace, 3)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    bench::add("Delete", Delete, 3)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::main(argc, argv, register_cases);
    std::error_code ec;
    fs::remove_all(folder_path(), ec);
    return status;
}
