// Table engine speed on a 48-field item layout: appends (buffered in an
// exclusive open, one header update at commit), a sequential scan (through the
// read-ahead buffer in an exclusive open, in blocks of 64 KB in a shared one),
// and pack. Run from a Release build; the files go to the temporary folder, and
// the large size is skipped when the disk lacks room.
// Aims: 1,000,000 appends under 1 s, an exclusive scan of them under 0.15 s.
// --short: 5,000 records.
#include <benchmark/benchmark.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/bench.h"
#include "tables/layouts.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;

// The customer-order items layout: 48 fields, 680 bytes a record.
Structure item_layout() { return tables::NARU_STAVKE1(); }

std::string bench_dir() {
    const fs::path p = fs::temp_directory_path() / ("xbase-bench-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
}

// Bytes a table of n records takes, three times over (source, packed copy, slack).
bool room_for(std::int64_t n) {
    struct statvfs st{};
    if (::statvfs(fs::temp_directory_path().c_str(), &st) != 0) return false;
    std::int64_t record = 1;
    for (const auto& f : item_layout()) record += f.length;
    return std::int64_t(st.f_bavail) * std::int64_t(st.f_frsize) > 3 * n * record + (256LL << 20);
}

WorkArea& open_exclusive(const std::string& path) {
    UseOptions o;
    o.mode = OpenMode::Exclusive;
    auto r = use(path, "BENCH", o);
    if (!r) throw Error(path, r.reason);
    return r.area.keep();
}

void fill(const std::string& path, std::int64_t n, bool delete_every_tenth) {
    create_table(path, item_layout());
    WorkArea& a = open_exclusive(path);
    const Date d = std::chrono::year{2024} / 5 / 17;
    for (std::int64_t i = 0; i < n; ++i) {
        a.append_blank();
        a.put(0, Value("C01-0001"));
        a.put(1, d);
        a.put(13, Value("12345"));
        a.put(14, Value("Proizvod šđčćž"));
        a.put(16, double(i % 1000) + 0.125);
        a.put(31, 99.5);
        a.put(46, Value("0c8f3e2a-6d1b-4f5e-9a7c-3b2d1e0f4a5b"));
        if (delete_every_tenth && i % 10 == 0) a.delete_record();
    }
    close_all();
}

void BM_Append(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    if (!room_for(n)) {
        state.SkipWithError("not enough free disk space");
        return;
    }
    const std::string dir = bench_dir();
    for (auto _ : state) fill(dir + "/APPEND.DBF", n, false);
    state.SetItemsProcessed(state.iterations() * n);
    bench::check_eq(state, open_exclusive(dir + "/APPEND.DBF").reccount(), std::uint32_t(n), "records appended");
    close_all();
    fs::remove_all(dir);
}

// Second argument: 1 exclusive open, 0 shared (every move reads its record
// afresh, so that other programs' changes are seen).
void BM_Scan(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    if (!room_for(n)) {
        state.SkipWithError("not enough free disk space");
        return;
    }
    const std::string dir = bench_dir();
    fill(dir + "/SCAN.DBF", n, false);
    UseOptions o;
    o.mode = state.range(1) != 0 ? OpenMode::Exclusive : OpenMode::Shared;
    auto r = use(dir + "/SCAN.DBF", "BENCH", o);
    if (!r) throw Error(dir, r.reason);
    WorkArea& a = *r.area;
    double sum = 0;
    std::int64_t seen = 0;
    for (auto _ : state) {
        sum = 0;
        seen = 0;
        for (a.go_top(); !a.eof(); a.skip(), ++seen) sum += a.num("KOLI_");
        benchmark::DoNotOptimize(sum);
    }
    close_all();
    bench::check_eq(state, seen, n, "records scanned");
    // KOLI_ is (i mod 1000) + 0.125 for record i + 1.
    double want = 0;
    for (std::int64_t i = 0; i < n; ++i) want += double(i % 1000) + 0.125;
    bench::check_eq(state, sum, want, "sum of KOLI_");
    state.SetItemsProcessed(state.iterations() * n);
    fs::remove_all(dir);
}

void BM_Pack(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    if (!room_for(n)) {
        state.SkipWithError("not enough free disk space");
        return;
    }
    const std::string dir = bench_dir();
    fill(dir + "/SOURCE.DBF", n, true);
    std::uint32_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(dir + "/SOURCE.DBF", dir + "/PACK.DBF", fs::copy_options::overwrite_existing);
        WorkArea& a = open_exclusive(dir + "/PACK.DBF");
        state.ResumeTiming();
        a.pack();
        state.PauseTiming();
        kept = a.reccount();
        close_all();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Every tenth record, from the first, was deleted.
    bench::check_eq(state, kept, std::uint32_t(n - (n + 9) / 10), "records kept by the pack");
    fs::remove_all(dir);
}

void register_cases() {
    const std::vector<std::int64_t> sizes =
        bench::short_run() ? std::vector<std::int64_t>{5000} : std::vector<std::int64_t>{100000, 1000000};
    for (auto n : sizes) bench::add("BM_Append", BM_Append, 1)->Arg(n)->Unit(benchmark::kMillisecond);
    bench::add("BM_Scan", BM_Scan)->ArgsProduct({sizes, {1, 0}})->Unit(benchmark::kMillisecond);
    for (auto n : sizes) bench::add("BM_Pack", BM_Pack, 2)->Arg(n)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
