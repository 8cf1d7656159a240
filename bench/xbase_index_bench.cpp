// Index speed: bulk build on a 12-character key, 100,000 random seeks, and a
// skip through the whole index, for 100,000 and 1,000,000 records.
// Aims: build of 1,000,000 keys under 0.4 s, 100,000 random seeks under 0.2 s.
// --short: 5,000 records and 5,000 seeks.
#include <benchmark/benchmark.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/xbase/ntx.h"
#include "support/bench.h"

namespace {

namespace fs = std::filesystem;

const xbase::Structure kLayout{{"BRJ0_", 'C', 12, 0}, {"KOLI_", 'N', 10, 2}};
constexpr std::size_t kRecord = 1 + 12 + 10;

// Records in memory, record-number order, with random 12-digit keys.
struct Records {
    std::string bytes;
    std::vector<std::string> keys;
    std::size_t count = 0;
};

const Records& records(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<Records>> made;
    auto& r = made[n];
    if (!r) {
        r = std::make_unique<Records>();
        r->count = n;
        r->bytes.reserve(n * kRecord);
        std::mt19937_64 rng(n);
        char buf[32];
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(buf, sizeof buf, "%012llu", static_cast<unsigned long long>(rng() % 1000000000000ULL));
            r->keys.emplace_back(buf);
            r->bytes += ' ';
            r->bytes += buf;
            r->bytes += "     12.50";
        }
    }
    return *r;
}

fs::path work_dir_path() { return fs::temp_directory_path() / ("xbase-index-bench-" + std::to_string(::getpid())); }

const fs::path& work_dir() {
    static const fs::path dir = [] {
        fs::path d = work_dir_path();
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Free bytes where the index files go; the large size needs about 30 MB.
bool room_for(std::size_t n) {
    struct statvfs s{};
    if (::statvfs(work_dir().c_str(), &s) != 0) return false;
    const unsigned long long free_bytes = static_cast<unsigned long long>(s.f_bavail) * s.f_frsize;
    return free_bytes > n * 64ULL + (64ULL << 20);
}

xbase::NtxIndex build(std::size_t n, const std::string& name) {
    const Records& r = records(n);
    std::size_t i = 0;
    return xbase::NtxIndex::build((work_dir() / name).string(), "BRJ0_", false, kLayout,
                                  [&](std::uint32_t& recno, const char*& record) {
                                      if (i == r.count) return false;
                                      record = r.bytes.data() + i * kRecord;
                                      recno = std::uint32_t(++i);
                                      return true;
                                  });
}

void BM_Build(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    if (!room_for(n)) {
        state.SkipWithError("not enough free disk space");
        return;
    }
    records(n);
    for (auto _ : state) {
        xbase::NtxIndex ix = build(n, "build.ntx");
        benchmark::DoNotOptimize(ix);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
    // The built file holds every key, the smallest first.
    xbase::NtxIndex ix = xbase::NtxIndex::open((work_dir() / "build.ntx").string(), kLayout, false);
    std::vector<std::string> keys = records(n).keys;
    std::sort(keys.begin(), keys.end());
    bool hit = false;
    ix.seek(keys.front(), hit);
    bench::check(state, hit && ix.current_key() == keys.front(), "the smallest key is first");
    std::size_t seen = 0;
    for (auto rec = ix.first(); rec; rec = ix.next()) ++seen;
    bench::check_eq(state, seen, n, "keys in the built index");
}

xbase::NtxIndex& shared_index(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<xbase::NtxIndex>> made;
    auto& ix = made[n];
    if (!ix) {
        build(n, "seek" + std::to_string(n) + ".ntx").close();
        ix = std::make_unique<xbase::NtxIndex>(
            xbase::NtxIndex::open((work_dir() / ("seek" + std::to_string(n) + ".ntx")).string(), kLayout, true));
    }
    return *ix;
}

void BM_RandomSeeks100k(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    if (!room_for(n)) {
        state.SkipWithError("not enough free disk space");
        return;
    }
    xbase::NtxIndex& ix = shared_index(n);
    ix.set_exclusive(state.range(1) != 0);
    const Records& r = records(n);
    std::mt19937 rng(1);
    std::vector<std::size_t> pick(std::size_t(bench::size(100000, 5000)));
    for (auto& p : pick) p = rng() % n;
    for (auto _ : state) {
        std::size_t hits = 0;
        bool found = false;
        for (std::size_t p : pick) {
            ix.seek(r.keys[p], found);
            hits += found;
        }
        bench::check_eq(state, hits, pick.size(), "keys found");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(pick.size()));
}

void BM_SkipWholeIndex(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    if (!room_for(n)) {
        state.SkipWithError("not enough free disk space");
        return;
    }
    xbase::NtxIndex& ix = shared_index(n);
    ix.set_exclusive(state.range(1) != 0);
    for (auto _ : state) {
        std::size_t seen = 0;
        for (auto rec = ix.first(); rec; rec = ix.next()) ++seen;
        bench::check_eq(state, seen, n, "keys skipped through");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

void register_cases() {
    const std::vector<std::int64_t> sizes =
        bench::short_run() ? std::vector<std::int64_t>{5000} : std::vector<std::int64_t>{100000, 1000000};
    bench::add("BM_Build", BM_Build)->ArgsProduct({sizes})->Unit(benchmark::kMillisecond);
    // Second argument: 0 shared use (index lock and header check on every call),
    // 1 exclusive use of the table.
    bench::add("BM_RandomSeeks100k", BM_RandomSeeks100k)->ArgsProduct({sizes, {0, 1}})->Unit(benchmark::kMillisecond);
    bench::add("BM_SkipWholeIndex", BM_SkipWholeIndex)->ArgsProduct({sizes, {0, 1}})->Unit(benchmark::kMillisecond);
}

// Removes the work folder when the program ends.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(work_dir_path(), ec);
    }
} cleanup;

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
