// The service console's full indexing (button D, after its box) of one
// warehouse holding 50,000 customer orders with 500,000 items and their
// special data: every family's tables cleaned and their index files built
// anew. Goal: 5 s. Run from a Release build; the tables go to a folder of
// their own in the temporary folder. --short: 1,000 orders with 10,000 items.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/bench.h"
#include "tables/data_files.h"
#include "tables/database.h"
#include "tables/families.h"

namespace {

namespace fs = std::filesystem;
constexpr int kItemsPerOrder = 10;

int orders() { return int(bench::size(50000, 1000)); }

// Appends n records to the table, each filled by the callable.
template <class F>
void fill(const std::string& file, int n, F&& row) {
    xbase::UseOptions excl;
    excl.mode = xbase::OpenMode::Exclusive;
    auto r = xbase::use(tables::data_path(file), "FILL", excl);
    if (!r) throw xbase::Error(file, r.reason);
    for (int i = 0; i < n; ++i) {
        r.area->append_blank();
        row(*r.area, i);
    }
    r.area.close();
}

std::string number(int i) {
    // Shuffled, so that no index is built over records already in its order
    // (7919 is prime to both sizes, so every number is made once).
    char num[16];
    std::snprintf(num, sizeof num, "C01-%05d", int((std::int64_t(i) * 7919) % orders()) + 1);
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
        session::session().object.MAG = "01";
        tables::DATABAZE_PROIZVODNJA_CREATE(std::nullopt, false, false);
        const int n = orders();
        // The tables are filled without their indexes, which stay empty until
        // the indexing builds them.
        fill("CS_01.DBF", n, [](xbase::WorkArea& a, int i) {
            a.put("BRJ0_", xbase::Value(number(i)));
            a.put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2020 + i % 5},
                                                    std::chrono::month{unsigned(1 + i % 12)},
                                                    std::chrono::day{unsigned(1 + i % 28)}}));
            a.put("UUID_", xbase::Value("uuid-" + std::to_string(i)));
        });
        fill("CT_01.DBF", n * kItemsPerOrder, [](xbase::WorkArea& a, int i) {
            a.put("BRJ0_", xbase::Value(number(i / kItemsPerOrder)));
            char article[8];
            std::snprintf(article, sizeof article, "%05d", (i * 31) % 99999);
            a.put("ROBS_", xbase::Value(std::string(article)));
            a.put("LINK_", xbase::Value("link-" + std::to_string(i)));
        });
        fill("CC_01.DBF", n, [](xbase::WorkArea& a, int i) {
            a.put("BRJ0_", xbase::Value(number(i)));
            a.put("UUID_", xbase::Value("uuid-" + std::to_string(i)));
        });
        xbase::close_all();
        records_ = {{"CS_01.DBF", n}, {"CT_01.DBF", n * kItemsPerOrder}, {"CC_01.DBF", n}};
    }
    ~Fixture() {
        xbase::close_all();
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::size_t boxes_shown() const { return ui_.boxes().size(); }

    // Whether the indexing showed no box but its wait and progress boxes
    // since the first boxes, every indexed table of the database kept the
    // records the setup made (nothing in it is empty, so the clean-up removes
    // none), and each of its index files holds every record once, in key
    // order, under the key the record has.
    void check(benchmark::State& state, std::size_t boxes_before) const {
        for (std::size_t i = boxes_before; i < ui_.boxes().size(); ++i) {
            const dialogs::Box& b = ui_.boxes()[i];
            const bool waiting = b.kind == dialogs::BoxKind::Wait || b.kind == dialogs::BoxKind::Progress;
            if (!bench::check(state, waiting, "a box: " + b.title + (b.lines.empty() ? "" : ": " + b.lines.front())))
                return;
        }
        for (tables::Family fam : tables::kFamilyOrder) {
            for (const tables::TableDef& t : tables::family(fam).tables) {
                if (t.alias.empty() || t.indexes.empty()) continue;
                if (!check_table(state, t)) return;
            }
        }
    }

private:
    bool check_table(benchmark::State& state, const tables::TableDef& t) const {
        const std::string file = tables::table_file(t, "01");
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        for (const tables::IndexDef& i : t.indexes) o.indexes.push_back(tables::data_path(tables::file_name(i.file, "01")));
        auto r = xbase::use(tables::data_path(file), "CHECK", o);
        if (!bench::check(state, bool(r), file + " opens with its indexes: " + r.reason)) return false;
        xbase::WorkArea& a = *r.area;
        const auto want = records_.find(file);
        const std::uint32_t n = a.reccount();
        if (!bench::check_eq(state, n, std::uint32_t(want == records_.end() ? 0 : want->second), file + " records"))
            return false;
        std::string record(std::size_t(a.table().record_length()), '\0');
        for (int k = 1; k <= a.index_count(); ++k) {
            xbase::NtxIndex& idx = a.index(k);
            const std::string what = idx.path() + " (" + idx.key().text() + ")";
            // verify() throws on keys out of order.
            if (!bench::check_eq(state, idx.verify(), std::uint64_t(n), what + " entries")) return false;
            std::vector<bool> seen(std::size_t(n) + 1, false);
            std::uint32_t walked = 0;
            for (std::uint32_t rec = idx.first(); rec != 0; rec = idx.next(), ++walked) {
                if (!bench::check(state, rec <= n && !seen[rec], what + ": record " + std::to_string(rec) + " out of range or twice"))
                    return false;
                seen[rec] = true;
                a.table().read_record(rec, record.data());
                if (!bench::check_eq(state, idx.current_key(), idx.key().evaluate(record.data()),
                                     what + ": key of record " + std::to_string(rec)))
                    return false;
            }
            if (!bench::check_eq(state, walked, n, what + " records walked")) return false;
        }
        return true;
    }

    fs::path dir_;
    dialogs::TestUi ui_;
    std::map<std::string, int> records_;  // records the setup put in each table
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FullDatabaseIndexing(benchmark::State& state) {
    const Fixture& f = fixture();
    const std::size_t boxes = f.boxes_shown();
    for (auto _ : state) {
        const tables::PassedOver passed;
        benchmark::DoNotOptimize(tables::DATABAZE_PROIZVODNJA_NTX());
        if (!passed.tables().empty()) {
            bench::check(state, false, "a table was passed over: " + passed.tables().front());
            break;
        }
    }
    f.check(state, boxes);
}

void register_cases() { bench::add("BM_FullDatabaseIndexing", BM_FullDatabaseIndexing, 3)->Unit(benchmark::kMillisecond); }

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
