// The service console's full indexing (button D, after its box) of one
// warehouse holding 50,000 customer orders with 500,000 items and their
// special data: every family's tables cleaned and their index files built
// anew. Goal: 5 s. Run from a Release build; the tables go to a folder of
// their own in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/database.h"

namespace {

namespace fs = std::filesystem;
constexpr int kOrders = 50000;
constexpr int kItemsPerOrder = 10;

// Appends n records to the table, each filled by the callable.
template <class F>
void fill(const std::string& file, int n, F&& row) {
    xbase::UseOptions excl;
    excl.mode = xbase::OpenMode::Exclusive;
    auto r = xbase::use(tables::data_path(file), "FILL", excl);
    if (!r) std::abort();
    for (int i = 0; i < n; ++i) {
        r.area->append_blank();
        row(*r.area, i);
    }
    r.area.close();
}

std::string number(int i) {
    // Shuffled, so that no index is built over records already in its order.
    char num[16];
    std::snprintf(num, sizeof num, "C01-%05d", int((std::int64_t(i) * 7919) % kOrders) + 1);
    return num;
}

// The whole database of warehouse "01", made once per run.
class Fixture {
public:
    Fixture() {
        dir_ = fs::temp_directory_path() / ("console-index-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "tmp");
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        os::reset_folders();
        dialogs::set_ui(&ui_);
        session::session().MAG = "01";
        tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
        fill("CS_01.DBF", kOrders, [](xbase::WorkArea& a, int i) {
            a.put("BRJ0_", xbase::Value(number(i)));
            a.put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2020 + i % 5},
                                                    std::chrono::month{unsigned(1 + i % 12)},
                                                    std::chrono::day{unsigned(1 + i % 28)}}));
            a.put("UUID_", xbase::Value("uuid-" + std::to_string(i)));
        });
        fill("CT_01.DBF", kOrders * kItemsPerOrder, [](xbase::WorkArea& a, int i) {
            a.put("BRJ0_", xbase::Value(number(i / kItemsPerOrder)));
            char article[8];
            std::snprintf(article, sizeof article, "%05d", (i * 31) % 99999);
            a.put("ROBS_", xbase::Value(std::string(article)));
            a.put("LINK_", xbase::Value("link-" + std::to_string(i)));
        });
        fill("CC_01.DBF", kOrders, [](xbase::WorkArea& a, int i) {
            a.put("BRJ0_", xbase::Value(number(i)));
            a.put("UUID_", xbase::Value("uuid-" + std::to_string(i)));
        });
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

void BM_FullDatabaseIndexing(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        const tables::PassedOver passed;
        benchmark::DoNotOptimize(tables::DATABAZE_PROIZVODNJA_NTX());
        if (!passed.tables().empty()) state.SkipWithError("a table was passed over");
    }
}
BENCHMARK(BM_FullDatabaseIndexing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
