// Shared tables beside other users' locks, through the work area as the
// program uses it:
//  - open_scan_1000/held_locks:N opens a 1,000-record table shared, scans it
//    and closes it while another open (another workstation, for the locks)
//    holds N record locks in it, as forms open for editing do. Aim: the
//    figures for 0, 1 and 4 held locks within a few milliseconds of each other.
//  - locked_rounds/processes:P runs P processes on one shared table with an
//    index, each doing rounds of small locked operations: an append with its
//    values (append lock, index lock), a replace of a record under its lock,
//    a seek. Reports the total rounds per second of all of them; checks the
//    table and the index after. Aim: with 4 processes at least 1.3 times the
//    figure of one (the medians of the repetitions), and 8 processes at least
//    the rounds of 4 with no more processor time a round. Also reports, per
//    round of one process, the engine's lock calls and its system calls in
//    all (reads, writes, lock calls, fstat) as the file layer counts them,
//    and the processor time (user and system) in microseconds.
// The files go to a folder of their own in the temporary folder, removed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/bench.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path folder() {
    static const fs::path p = fs::temp_directory_path() / ("xbase-lock-bench-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

std::string scan_table() { return (folder() / "SCAN.DBF").string(); }
std::string rounds_table() { return (folder() / "ROUNDS.DBF").string(); }
std::string rounds_index() { return (folder() / "ROUNDS_K.NTX").string(); }

const Structure kLayout = {{"KEY_", 'C', 10, 0}, {"N_", 'N', 8, 0}, {"T_", 'C', 100, 0}};
constexpr std::uint32_t kScanRecords = 1000;

WorkArea& open_shared(const std::string& path, const char* alias, const std::vector<std::string>& indexes = {}) {
    UseOptions o;
    o.indexes = indexes;
    auto r = use(path, alias, o);
    if (!r) throw Error(path, r.reason);
    return r.area.keep();
}

std::string key_of(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%08u", v);
    return buf;
}

// A new table of n records, KEY_ = key_of(i) and N_ = i (numbered) or 0, with
// an index on KEY_ when index names one.
void make_table(const std::string& path, std::uint32_t n, bool numbered, const std::string& index = {}) {
    create_table(path, kLayout);
    UseOptions o;
    o.mode = OpenMode::Exclusive;
    auto r = use(path, "MAKE", o);
    if (!r) throw Error(path, r.reason);
    for (std::uint32_t i = 1; i <= n; ++i) {
        if (!r.area->append_blank()) throw Error(path, "append refused");
        r.area->put("KEY_", Value(key_of(i)));
        r.area->put("N_", numbered ? double(i) : 0.0);
    }
    if (!index.empty()) r.area->create_index(index, "KEY_");
    r.area->close();
}

void open_scan(benchmark::State& state, int held) {
    make_table(scan_table(), kScanRecords, true);
    WorkArea& holder = open_shared(scan_table(), "HOLDER");
    for (int i = 0; i < held; ++i) {
        // Spread over the table: in different blocks of a scan.
        if (!holder.lock_record(std::uint32_t(1 + i * 250 + 100))) throw Error(scan_table(), "lock refused");
    }
    for (auto _ : state) {
        WorkArea& a = open_shared(scan_table(), "SCAN");
        double sum = 0;
        std::uint32_t n = 0;
        for (a.go_top(); !a.eof(); a.skip()) {
            sum += a.num("N_");
            ++n;
        }
        close_area(a);
        bench::check_eq(state, n, kScanRecords, "records scanned");
        bench::check_eq(state, sum, double(kScanRecords) * (kScanRecords + 1) / 2, "sum of N_");
    }
    close_all();
}

constexpr std::uint32_t kStartRecords = 200;
// A run of 5,000 rounds varies by a quarter on a machine with other work:
// each process count runs this often, and the median is the figure.
constexpr int kRepetitions = 5;

// What one process's rounds cost, as the file layer counts it.
struct RoundCalls {
    std::uint64_t locks = 0, all = 0;
};

// One process's rounds; its exit status is 0 when every round was done. Its
// system calls during the rounds go to calls_fd.
int rounds_process(int who, std::int64_t rounds, int start_fd, int calls_fd) {
    WorkArea& a = open_shared(rounds_table(), "R", {rounds_index()});
    a.table().set_lock_wait(std::chrono::seconds(20));
    for (int i = 1; i <= a.index_count(); ++i) a.index(i).set_lock_wait(std::chrono::seconds(20));
    char go = 0;
    if (::read(start_fd, &go, 1) != 1) return 3;
    const auto before = xbase::testing::system_calls();

    unsigned state = 12345u + unsigned(who) * 7919u;
    const auto next = [&] { return state = state * 1103515245u + 12345u; };
    for (std::int64_t r = 0; r < rounds; ++r) {
        if (!a.append_blank()) return 4;
        a.put("KEY_", Value(key_of(std::uint32_t(who) * 10000000u + std::uint32_t(r))));
        a.put("N_", 0.0);
        a.unlock();
        // A replace under the record's lock (another record when that one is held).
        for (;;) {
            a.go_to(1 + (next() >> 8) % kStartRecords);
            if (!a.rlock()) continue;
            a.put("N_", a.num("N_") + 1);
            a.unlock();
            break;
        }
        if (!a.seek(Value(key_of(1 + (next() >> 8) % kStartRecords)))) return 5;
    }
    const auto after = xbase::testing::system_calls();
    const RoundCalls calls{after.locks - before.locks, (after.reads - before.reads) + (after.writes - before.writes) +
                                                           (after.locks - before.locks) + (after.stats - before.stats)};
    if (::write(calls_fd, &calls, sizeof calls) != ssize_t(sizeof calls)) return 7;
    close_all();
    return 0;
}

void locked_rounds(benchmark::State& state) {
    const int processes = int(state.range(0));
    const std::int64_t each = bench::size(5000, 100);
    for (auto _ : state) {
        make_table(rounds_table(), kStartRecords, false, rounds_index());
        int start[2], calls[2];
        if (::pipe(start) != 0 || ::pipe(calls) != 0) throw Error(rounds_table(), "no pipe");
        std::vector<pid_t> pids;
        for (int p = 0; p < processes; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(start[1]);
                ::close(calls[0]);
                int status = 6;
                try {
                    status = rounds_process(p, each, start[0], calls[1]);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "process %d: %s\n", p, e.what());
                }
                ::_exit(status);
            }
            pids.push_back(pid);
        }
        ::close(start[0]);
        ::close(calls[1]);
        // Every process has opened the table; they start together.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto t0 = Clock::now();
        const std::string go(std::size_t(processes), 'g');
        if (::write(start[1], go.data(), go.size()) != ssize_t(go.size())) throw Error(rounds_table(), "no start");
        int failed = 0;
        double cpu_us = 0;
        for (const pid_t pid : pids) {
            int st = 0;
            struct rusage ru{};
            while (::wait4(pid, &st, 0, &ru) < 0 && errno == EINTR) {
            }
            failed += WIFEXITED(st) && WEXITSTATUS(st) == 0 ? 0 : 1;
            cpu_us += double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e6 + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        ::close(start[1]);
        RoundCalls sum, one;
        while (::read(calls[0], &one, sizeof one) == ssize_t(sizeof one)) {
            sum.locks += one.locks;
            sum.all += one.all;
        }
        ::close(calls[0]);
        const double rounds = double(processes * each);
        state.SetIterationTime(seconds);
        state.counters["rounds/s"] = rounds / seconds;
        state.counters["locks/round"] = double(sum.locks) / rounds;
        state.counters["syscalls/round"] = double(sum.all) / rounds;
        // The whole process, its open and close included (small beside the rounds).
        state.counters["cpu_us/round"] = cpu_us / rounds;
        bench::check_eq(state, failed, 0, "processes that failed");
        WorkArea& a = open_shared(rounds_table(), "CHECK", {rounds_index()});
        bench::check_eq(state, a.reccount(), std::uint32_t(kStartRecords + processes * each), "records");
        bench::check_eq(state, a.index(1).verify(), a.reccount(), "index entries");
        double replaced = 0;
        for (std::uint32_t r = 1; r <= kStartRecords; ++r) {
            a.go_to(r);
            replaced += a.num("N_");
        }
        bench::check_eq(state, replaced, double(processes * each), "replaces");
        close_all();
    }
}

void register_cases() {
    for (const int held : {0, 1, 4})
        bench::add("open_scan_1000/held_locks:" + std::to_string(held), [held](benchmark::State& s) { open_scan(s, held); })
            ->Unit(benchmark::kMillisecond);
    for (const int p : {1, 2, 4, 8})
        bench::add("locked_rounds/processes", locked_rounds, 1)
            ->Arg(p)
            ->UseManualTime()
            ->Repetitions(bench::short_run() ? 1 : kRepetitions)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::main(argc, argv, register_cases);
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return status;
}
