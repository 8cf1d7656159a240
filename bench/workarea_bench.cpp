// The table engine through the work area, as the program's routines use it,
// on the customer-order items layout (48 fields, 680 bytes), in an exclusive
// and in a shared open: 1,000,000 appends, a scan summing KOLI_, an index on
// BRJ0_, 100,000 seeks, a skip through the whole index. Each figure is one
// run; reads/writes/locks/stats per operation are the engine's own system calls
// (file layer counters). Run from a Release build. The files go to
// $XBASE_BENCH_DIR (default: the temporary folder) and are kept, so that a
// later run with --benchmark_filter can time (or strace) one step alone.
// Aims (docs/PERFORMANCE.md): exclusive skip <= 0.1 s, seeks <= 0.2 s, index <= 0.3 s,
// scan <= 0.3 s, append <= 1.5 s; shared skip <= 1.5 s, seeks <= 0.35 s,
// append <= 4.5 s, scan <= 3 x the exclusive scan, index <= 1.5 x the
// exclusive index. --short: 20,000 records and 5,000 seeks in a folder of its
// own, removed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/xbase/error.h"
#include "support/bench.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "tables/layouts.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;

std::uint32_t records() { return std::uint32_t(bench::size(1000000, 20000)); }
std::uint32_t seeks() { return std::uint32_t(bench::size(100000, 5000)); }

fs::path folder_path() {
    if (bench::short_run()) return fs::temp_directory_path() / ("xbase-workarea-bench-" + std::to_string(::getpid()));
    const char* env = std::getenv("XBASE_BENCH_DIR");
    return env && *env ? fs::path(env) : fs::temp_directory_path() / "xbase-workarea-bench";
}

std::string folder() {
    const fs::path p = folder_path();
    fs::create_directories(p);
    return p.string();
}

std::string table_path(OpenMode mode) {
    return folder() + (mode == OpenMode::Exclusive ? "/ITEMS_X.DBF" : "/ITEMS_S.DBF");
}
std::string index_path(OpenMode mode) {
    return folder() + (mode == OpenMode::Exclusive ? "/ITEMS_XB.NTX" : "/ITEMS_SB.NTX");
}

std::string number_key(std::uint64_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "C01-%08llu", static_cast<unsigned long long>(v % records()));
    return buf;
}

WorkArea& open(OpenMode mode, bool with_index) {
    UseOptions o;
    o.mode = mode;
    if (with_index) o.indexes = {index_path(mode)};
    auto r = use(table_path(mode), "ITEMS", o);
    if (!r) throw Error(table_path(mode), r.reason);
    return r.area.keep();
}

// The engine's system calls per operation as benchmark counters.
class Calls {
public:
    Calls() : before_(xbase::testing::system_calls()) {}
    void report(benchmark::State& state, double ops) const {
        const auto now = xbase::testing::system_calls();
        state.counters["reads/op"] = double(now.reads - before_.reads) / ops;
        state.counters["writes/op"] = double(now.writes - before_.writes) / ops;
        state.counters["locks/op"] = double(now.locks - before_.locks) / ops;
        state.counters["stats/op"] = double(now.stats - before_.stats) / ops;
    }

private:
    xbase::testing::SystemCalls before_;
};

void append(benchmark::State& state, OpenMode mode) {
    for (auto _ : state) {
        create_table(table_path(mode), tables::NARU_STAVKE1());
        fs::remove(index_path(mode));
        WorkArea& a = open(mode, false);
        const int brj = a.field_index("BRJ0_"), koli = a.field_index("KOLI_"), robs = a.field_index("ROBS_"),
                  dat = a.field_index("DAT0_");
        const auto today = std::chrono::sys_days(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
        char robs_text[16];
        const Calls calls;
        const std::uint32_t n = records();
        for (std::uint32_t i = 0; i < n; ++i) {
            if (!a.append_blank()) throw Error(a.path(), "append refused");
            a.put(brj, Value(number_key(std::uint64_t(i) * 7919)));
            a.put(koli, double(i % 1000));
            std::snprintf(robs_text, sizeof robs_text, "%05u", i % 99999);
            a.put(robs, Value(std::string(robs_text)));
            a.put(dat, Value(Date(today - std::chrono::days(i % 400))));
        }
        a.commit();
        calls.report(state, n);
        bench::check_eq(state, a.reccount(), n, "records appended");
        close_all();
    }
}

void scan(benchmark::State& state, OpenMode mode) {
    WorkArea& a = open(mode, false);
    const int koli = a.field_index("KOLI_");
    for (auto _ : state) {
        const Calls calls;
        double sum = 0;
        std::uint32_t n = 0;
        for (a.go_top(); !a.eof(); a.skip()) {
            sum += a.get(koli).number();
            ++n;
        }
        calls.report(state, n);
        bench::check_eq(state, n, records(), "records scanned");
        // KOLI_ is i mod 1000 for record i + 1.
        double want = 0;
        for (std::uint32_t i = 0; i < records(); ++i) want += double(i % 1000);
        bench::check_eq(state, sum, want, "sum of KOLI_");
    }
    close_all();
}

void index(benchmark::State& state, OpenMode mode) {
    WorkArea& a = open(mode, false);
    const Calls calls;
    for (auto _ : state) a.create_index(index_path(mode), "BRJ0_");
    calls.report(state, double(records()));
    // The keys are a permutation of 0 .. n - 1: the first and the last.
    a.go_top();
    bench::check_eq(state, a.str("BRJ0_"), number_key(0), "first key");
    a.go_bottom();
    bench::check_eq(state, a.str("BRJ0_"), number_key(records() - 1), "last key");
    close_all();
}

void seek(benchmark::State& state, OpenMode mode) {
    WorkArea& a = open(mode, true);
    for (auto _ : state) {
        const Calls calls;
        std::uint32_t found = 0;
        for (std::uint32_t i = 0; i < seeks(); ++i) found += a.seek(Value(number_key(std::uint64_t(i) * 104729))) ? 1 : 0;
        calls.report(state, seeks());
        bench::check_eq(state, found, seeks(), "keys found");
    }
    close_all();
}

void skip(benchmark::State& state, OpenMode mode) {
    WorkArea& a = open(mode, true);
    for (auto _ : state) {
        const Calls calls;
        std::uint32_t n = 0;
        std::string last;
        bool ordered = true;
        for (a.go_top(); !a.eof(); a.skip()) {
            ++n;
            if (n % 1024 == 0) {
                // Every so often a key, to see the order is the index's.
                std::string k = a.str("BRJ0_");
                ordered = ordered && last < k;
                last = std::move(k);
            }
        }
        calls.report(state, n);
        bench::check_eq(state, n, records(), "keys skipped through");
        bench::check(state, ordered, "the skip follows the key order");
    }
    close_all();
}

void register_cases() {
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
        const std::string m = mode == OpenMode::Exclusive ? "exclusive" : "shared";
        const std::string size = std::to_string(records());
        const auto add = [&](const std::string& name, void (*fn)(benchmark::State&, OpenMode)) {
            bench::add(name + "/" + m, [fn, mode](benchmark::State& s) { fn(s, mode); }, 1)
                ->Unit(benchmark::kMillisecond);
        };
        add("append_" + size, append);
        add("scan_sum_KOLI", scan);
        add("index_BRJ0", index);
        add("seek_" + std::to_string(seeks()), seek);
        add("skip_whole_index", skip);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::main(argc, argv, register_cases);
    if (bench::short_run()) {
        std::error_code ec;
        fs::remove_all(folder_path(), ec);
    }
    return status;
}
