// The order list over 50,000 orders: opening the list table and painting its
// first screen (the rows and cells the browse shows), jumping to the end and
// painting the last screen, paging through the whole list, and the refresh of
// an unchanged list that every action of the window ends with, and the add's
// claim of a number. Run from a
// Release build; the tables go to a folder of their own in the temporary folder.
// --short: 2,000 orders.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "docs/base/numbering_lock.h"
#include "orders/order_browse.h"
#include "orders/order_list.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/bench.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;
int orders_made() { return int(bench::size(50000, 2000)); }
constexpr int kScreenRows = 14;  // rows of the browse box

// The list of working object "01" with kOrders orders, made once per run.
class Fixture {
public:
    Fixture() {
        dir_ = fs::temp_directory_path() / ("order-list-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        fs::create_directories(dir_ / "tmp");
        os::reset_folders();
        dialogs::set_ui(&ui_);
        auto& s = session::session();
        s.object.MAG = "01";
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.slova = "C";
        tables::NARU_DBF_CREATE({}, false);
        xbase::close_all();
        {
            xbase::UseOptions excl;
            excl.mode = xbase::OpenMode::Exclusive;
            auto r = xbase::use(tables::data_path("CS_01.DBF"), "FILL", excl);
            if (!r) throw xbase::Error("CS_01.DBF", r.reason);
            xbase::WorkArea& a = *r.area;
            for (int i = 0; i < orders_made(); ++i) {
                // Numbers in a shuffled order, so the index order is not the record order.
                const int n = int((std::int64_t(i) * 7919) % orders_made()) + 1;
                char num[16];
                std::snprintf(num, sizeof num, "C01-%05d", n);
                a.append_blank();
                a.put("BRJ0_", xbase::Value(std::string(num)));
                a.put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2020 + n % 5}, std::chrono::month{unsigned(1 + n % 12)},
                                                        std::chrono::day{unsigned(1 + n % 28)}}));
                a.put("DOBS_", xbase::Value("0042"));
                a.put("DOBN_", xbase::Value("Kupac sa dugim nazivom firme d.o.o."));
                a.put("PDV2_", xbase::Value(1234.5 * n));
                a.put("UUID_", xbase::Value("uuid-" + std::to_string(n)));
            }
            xbase::close_all();
        }
        tables::NARU_INDEKSI();
        xbase::close_all();
    }
    ~Fixture() {
        xbase::close_all();
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_;
    dialogs::TestUi ui_;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Every cell of the rows from first, as the browse paints them.
std::size_t paint(const std::vector<dialogs::Column>& columns, int first, int rows) {
    std::size_t bytes = 0;
    for (int r = first; r < first + rows; ++r) {
        for (const auto& c : columns) bytes += c.text(r).size();
    }
    return bytes;
}

void BM_OpenAndFirstPaint(benchmark::State& state) {
    fixture();
    auto& s = session::session();
    std::size_t bytes = 0;
    int rows = -1, row = -1;
    for (auto _ : state) {
        orders::START___DBF_OSPISAK(s.REFERAT, s.object.MAG);
        xbase::select(orders::kListAlias);
        xbase::current().go_top();
        auto source = std::make_shared<orders::OrderRowSource>(orders::kListAlias);
        const auto columns = orders::order_columns(source);
        bytes = paint(columns, source->current_row(), kScreenRows);
        rows = source->row_count();
        row = source->current_row();
        xbase::close_all();
    }
    bench::check_eq(state, rows, orders_made(), "rows");
    bench::check_eq(state, row, 0, "the current row");
    bench::check(state, bytes > 0, "the first screen shows cells");
}

struct OpenList {
    OpenList() {
        fixture();
        auto& s = session::session();
        orders::START___DBF_OSPISAK(s.REFERAT, s.object.MAG);
        xbase::select(orders::kListAlias);
        xbase::current().go_top();
        source = std::make_shared<orders::OrderRowSource>(orders::kListAlias);
        columns = orders::order_columns(source);
    }
    ~OpenList() { xbase::close_all(); }
    // Whether the list shows every order, painting cells.
    bool shows_all(benchmark::State& state) const {
        return bench::check_eq(state, source->row_count(), orders_made(), "rows") &&
               bench::check(state, paint(columns, 0, kScreenRows) > 0, "the screen shows cells");
    }
    std::shared_ptr<orders::OrderRowSource> source;
    std::vector<dialogs::Column> columns;
};

void BM_JumpToEndAndPaint(benchmark::State& state) {
    OpenList list;
    for (auto _ : state) {
        const int last = list.source->row_count() - 1;
        list.source->go_to_row(last);
        benchmark::DoNotOptimize(paint(list.columns, last - kScreenRows + 1, kScreenRows));
        list.source->go_to_row(0);
    }
    if (list.shows_all(state)) {
        list.source->go_to_row(orders_made() - 1);
        bench::check_eq(state, list.source->current_row(), orders_made() - 1, "the row jumped to");
    }
}

void BM_PageThroughToTheEnd(benchmark::State& state) {
    OpenList list;
    int screens = 0;
    for (auto _ : state) {
        const int n = list.source->row_count();
        std::size_t bytes = 0;
        screens = 0;
        for (int first = 0; first + kScreenRows <= n; first += kScreenRows) {
            list.source->refresh();  // a new page is a new paint: nothing kept from the last
            bytes += paint(list.columns, first, kScreenRows);
            ++screens;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["screens"] = screens;
    bench::check_eq(state, screens, orders_made() / kScreenRows, "screens painted");
    list.shows_all(state);
}

void BM_RefreshUnchanged(benchmark::State& state) {
    OpenList list;
    for (auto _ : state) {
        list.source->refresh();
        benchmark::DoNotOptimize(list.source->row_count());
    }
    list.shows_all(state);
}

// The add's check of a number under the numbering lock, for a free number
// and for one that is there.
void BM_ClaimNumber(benchmark::State& state) {
    OpenList list;
    xbase::WorkArea& a = xbase::current();
    bool free_claimed = false, taken_refused = false;
    for (auto _ : state) {
        free_claimed = docs::claim_number(a, "C01-99999");
        taken_refused = !docs::claim_number(a, "C01-00007");
    }
    bench::check(state, free_claimed, "a free number is claimed");
    bench::check(state, taken_refused, "a number that is there is refused");
}

void register_cases() {
    bench::add("BM_OpenAndFirstPaint", BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond);
    bench::add("BM_JumpToEndAndPaint", BM_JumpToEndAndPaint)->Unit(benchmark::kMicrosecond);
    bench::add("BM_PageThroughToTheEnd", BM_PageThroughToTheEnd)->Unit(benchmark::kMillisecond);
    bench::add("BM_RefreshUnchanged", BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);
    bench::add("BM_ClaimNumber", BM_ClaimNumber)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
