// A browse over a shared table of 10,000 and of 100,000 records in shuffled
// number order, through the platform's work-area source and field columns as
// the program's browses use them: opening the table and painting the first
// screen, paging through every row, the refresh of an unchanged list that
// every action of a window ends with, and the refresh after another process
// appended a record. The other process is this program started again (an
// argument vector, no shell) with --append: it opens the table shared with
// its index and appends one record under the usual locks, as another
// workstation does. Run from a Release build; the tables go to a folder of
// their own in the temporary folder and are removed at the end. --short: one
// table of 1,000 records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/workarea_source.h"
#include "platform/os/process.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "support/bench.h"

namespace {

namespace fs = std::filesystem;
constexpr int kScreenRows = 14;  // rows a browse box shows
constexpr const char* kAlias = "LIST";

fs::path folder() {
    static const fs::path dir = fs::temp_directory_path() / ("browse-bench-" + std::to_string(::getpid()));
    return dir;
}

std::string file_path(int n, const char* ending) {
    std::string name = std::to_string(n);
    name.insert(0, 1, 'L');
    name += ending;
    return (folder() / name).string();
}
std::string table_path(int n) { return file_path(n, ".DBF"); }
std::string index_path(int n) { return file_path(n, ".NTX"); }

std::string number(std::int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "C01-%07lld", static_cast<long long>(n));
    return buf;
}

// The table of n records and its number index, made once per run and size.
void make_table(int n) {
    static std::map<int, bool> made;
    if (made[n]) return;
    fs::create_directories(folder());
    xbase::Table::create(table_path(n),
                         {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"DOBN_", 'C', 40, 0}, {"PDV2_", 'N', 18, 2}});
    xbase::UseOptions excl;
    excl.mode = xbase::OpenMode::Exclusive;
    auto r = xbase::use(table_path(n), "FILL", excl);
    if (!r) throw xbase::Error(table_path(n), r.reason);
    xbase::WorkArea& a = *r.area;
    for (int i = 0; i < n; ++i) {
        // Numbers in a shuffled order, so the index order is not the record order.
        const std::int64_t k = (std::int64_t(i) * 7919) % n + 1;
        a.append_blank();
        a.put("BRJ0_", xbase::Value(number(k)));
        a.put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2020 + int(k % 5)},
                                                std::chrono::month{unsigned(1 + k % 12)},
                                                std::chrono::day{unsigned(1 + k % 28)}}));
        a.put("DOBN_", xbase::Value("Kupac sa dugim nazivom firme d.o.o."));
        a.put("PDV2_", xbase::Value(1234.5 * double(k)));
    }
    a.create_index(index_path(n), "BRJ0_");
    xbase::close_all();
    made[n] = true;
}

// The table open shared with its index, standing on its first record, and
// a browse over it.
struct OpenBrowse {
    explicit OpenBrowse(int n) : n_made(n) {
        xbase::UseOptions o;
        o.indexes = {index_path(n)};
        auto r = xbase::use(table_path(n), kAlias, o);
        if (!r) throw xbase::Error(table_path(n), r.reason);
        area = std::move(r.area);
        area->go_top();
        source = std::make_shared<dialogs::WorkAreaSource>(kAlias);
        for (const char* f : {"BRJ0_", "DAT0_", "DOBN_", "PDV2_"}) {
            columns.push_back(dialogs::field_column(source, f, f, 12));
        }
    }

    // Every cell of the screen from row first, as the view paints it.
    std::size_t paint(int first) const {
        std::size_t bytes = 0;
        for (int r = first; r < first + kScreenRows && r < source->row_count(); ++r) {
            for (const auto& c : columns) bytes += c.text(r).size();
        }
        return bytes;
    }

    // The number a row shows, blanks cut.
    std::string number_at(int row) const {
        std::string t = columns.front().text(row);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }

    // Whether the browse shows rows rows and the screen from first shows its
    // numbers in the index order: row r (from 0) is number r + 1.
    bool shows(benchmark::State& state, int rows, int first) const {
        if (!bench::check_eq(state, source->row_count(), rows, "rows")) return false;
        for (int r = first; r < first + kScreenRows && r < std::min(rows, n_made); ++r)
            if (!bench::check_eq(state, number_at(r), number(r + 1), "row " + std::to_string(r))) return false;
        return bench::check(state, paint(first) > 0, "the screen shows cells");
    }

    int n_made;              // records the setup made (rows after them are other processes')
    xbase::AreaHandle area;  // the table, open while the browse is
    std::shared_ptr<dialogs::WorkAreaSource> source;
    std::vector<dialogs::Column> columns;
};

// The engine's system calls per iteration as benchmark counters.
class Calls {
public:
    Calls() : before_(xbase::testing::system_calls()) {}
    void report(benchmark::State& state) const {
        const auto now = xbase::testing::system_calls();
        const double n = double(state.iterations());
        state.counters["reads/op"] = double(now.reads - before_.reads) / n;
        state.counters["locks/op"] = double(now.locks - before_.locks) / n;
    }

private:
    xbase::testing::SystemCalls before_;
};

void BM_OpenAndFirstPaint(benchmark::State& state) {
    const int n = int(state.range(0));
    make_table(n);
    int rows = -1;
    std::string first;
    std::size_t bytes = 0;
    for (auto _ : state) {
        OpenBrowse b(n);
        bytes = b.paint(b.source->current_row());
        rows = b.source->row_count();
        first = rows > 0 && b.source->current_row() == 0 ? b.number_at(0) : std::string();
    }
    bench::check_eq(state, rows, n, "rows");
    bench::check_eq(state, first, number(1), "the first row");
    bench::check(state, bytes > 0, "the screen shows cells");
}

void BM_PageThrough(benchmark::State& state) {
    const int n = int(state.range(0));
    make_table(n);
    OpenBrowse b(n);
    int screens = 0;
    for (auto _ : state) {
        std::size_t bytes = 0;
        screens = 0;
        for (int first = 0; first < b.source->row_count(); first += kScreenRows) {
            // Page Down: the record moves to the new screen's first row, the
            // window refreshes and paints it.
            b.source->go_to_row(first);
            b.source->refresh();
            bytes += b.paint(first);
            ++screens;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["screens"] = screens;
    bench::check_eq(state, screens, (n + kScreenRows - 1) / kScreenRows, "screens painted");
    const int last_screen = (n - 1) / kScreenRows * kScreenRows;
    b.shows(state, n, last_screen);
    bench::check_eq(state, b.area->recno(), b.source->record_of(last_screen), "the record on the last screen");
}

void BM_RefreshUnchanged(benchmark::State& state) {
    const int n = int(state.range(0));
    make_table(n);
    OpenBrowse b(n);
    b.source->go_to_row(n / 2);
    const std::uint64_t walks = b.source->walks();
    const Calls calls;
    for (auto _ : state) {
        b.source->refresh();
        benchmark::DoNotOptimize(b.paint(b.source->current_row()));
    }
    calls.report(state);
    state.counters["walks"] = double(b.source->walks());
    bench::check_eq(state, b.source->walks(), walks, "walks of an unchanged list");
    bench::check_eq(state, b.source->current_row(), n / 2, "the current row");
    b.shows(state, n, n / 2);
}

std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }

void BM_RefreshAfterAnotherProcessAppended(benchmark::State& state) {
    const int n = int(state.range(0));
    make_table(n);
    OpenBrowse b(n);
    b.source->go_to_row(n / 2);
    const int rows_before = b.source->row_count();
    std::int64_t next = n + 1;
    for (auto _ : state) {
        state.PauseTiming();
        const os::RunResult run =
            os::run(self_path(), {"--append", table_path(n), index_path(n), number(next++)}, true);
        if (!bench::check(state, run.started && run.exit_status == 0, "the appending process failed")) break;
        state.ResumeTiming();
        b.source->refresh();
        benchmark::DoNotOptimize(b.paint(b.source->current_row()));
    }
    state.counters["rows"] = double(b.source->row_count());
    bench::check_eq(state, b.source->row_count(), rows_before + int(state.iterations()), "rows after the appends");
    bench::check_eq(state, b.number_at(b.source->row_count() - 1), number(next - 1), "the last row");
}

void register_cases() {
    const std::vector<std::int64_t> sizes =
        bench::short_run() ? std::vector<std::int64_t>{1000} : std::vector<std::int64_t>{10000, 100000};
    for (auto n : sizes) {
        bench::add("BM_OpenAndFirstPaint", BM_OpenAndFirstPaint)->Arg(n)->Unit(benchmark::kMillisecond);
        bench::add("BM_PageThrough", BM_PageThrough)->Arg(n)->Unit(benchmark::kMillisecond);
        bench::add("BM_RefreshUnchanged", BM_RefreshUnchanged)->Arg(n)->Unit(benchmark::kMicrosecond);
        bench::add("BM_RefreshAfterAnotherProcessAppended", BM_RefreshAfterAnotherProcessAppended, 20)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
    }
}

// The other workstation: one record appended to the shared table.
int append_one(const std::string& table, const std::string& index, const std::string& key) {
    try {
        xbase::UseOptions o;
        o.indexes = {index};
        auto r = xbase::use(table, "OTHER", o);
        if (!r || !r.area->append_blank()) return 2;
        r.area->put("BRJ0_", xbase::Value(key));
        r.area->put("DOBN_", xbase::Value("Drugi korisnik"));
        r.area->unlock();
        xbase::close_all();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--append") return append_one(argv[2], argv[3], argv[4]);
    const int status = bench::main(argc, argv, register_cases);
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return status;
}
