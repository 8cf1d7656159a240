// The work list of an order's products as the order list's menu builds it
// (RADNA_LISTA_PROIZVODA__): the copy of the order's items, the article list
// and the shared reserved-articles list each read once, every item's
// reservation record refreshed under its lock. The full case is an order of
// 200 items over an article list of 20,000 articles and a reservation list of
// 100,000 records; the smaller cases halve one of the three at a time, so the
// figures show how the cost grows with each. Run from a Release build; the
// tables go to a folder of their own in the temporary folder. --short: 20
// items, 500 articles, 2,000 reservation records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "docs/articles/article_register.h"
#include "docs/requisitions/reservation_records.h"
#include "planning/work_list.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/bench.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;

std::string code(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return buf;
}

// Working object "01" with one order of `items` items over `articles`
// articles and `reservations` reservation records, made once per case.
class Fixture {
public:
    Fixture(int items, int articles, int reservations) {
        dir_ = fs::temp_directory_path() /
               ("work-list-bench-" + std::to_string(::getpid()) + "-" + std::to_string(items) + "-" +
                std::to_string(articles) + "-" + std::to_string(reservations));
        fs::create_directories(dir_ / "tmp");
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        os::reset_folders();
        dialogs::set_ui(&ui_);
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.slova = "C";
        s.docs.Sta_dok = "CT_01.DBF";
        tables::NARU_DBF_CREATE({}, false);
        tables::LISTE_DBF_CREATE({}, false);
        xbase::close_all();
        xbase::create_table(tables::data_path("OS_01.DBF"), docs::article_register_layout());

        xbase::UseOptions excl;
        excl.mode = xbase::OpenMode::Exclusive;
        {
            auto r = xbase::use(tables::data_path("OS_01.DBF"), "FILL", excl);
            for (int i = 1; i <= articles; ++i) {
                r.area->append_blank();
                r.area->put("ROBS_", code(i));
                r.area->put("ROBN_", "ARTIKAL " + code(i));
                r.area->put("ZALI_", double(i % 50));
                r.area->put("VEZA_", "POLICA " + std::to_string(i % 40));
            }
            xbase::close_all();
        }
        {
            // Other orders' products in this and in another finished-goods
            // warehouse, and material records of material warehouses.
            auto r = xbase::use(tables::data_path(docs::kReservationsFile), "FILL", excl);
            static const char* const warehouses[] = {"01", "01", "05", "11", "12"};
            std::map<std::string, double> reserved_here;
            for (int i = 0; i < reservations; ++i) {
                const std::string article = code(1 + int((std::int64_t(i) * 7919) % articles));
                r.area->append_blank();
                r.area->put("BRJ0_", "C01-" + code(i % 9000));
                r.area->put("MAGS_", warehouses[i % 5]);
                r.area->put("ROBS_", article);
                r.area->put("UUID_", "other-" + std::to_string(i));
                r.area->put("KOLI_", double(i % 3));
                if (i % 5 < 2) reserved_here[article] += double(i % 3);
            }
            // The items reserve nothing, so each counts all of its article's records here as others'.
            for (int i = 0; i < items; ++i) {
                const auto it = reserved_here.find(code(1 + (i * 97) % articles));
                if (it != reserved_here.end()) others_ += it->second;
            }
            xbase::close_all();
        }
        {
            auto r = xbase::use(tables::data_path("CS_01.DBF"), "FILL", excl);
            r.area->append_blank();
            r.area->put("BRJ0_", "C01-0001");
            // A list record without a date is removed when the indexes are rebuilt.
            r.area->put("DAT0_", xbase::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{17}});
            r.area->put("UUID_", "order-0001");
            xbase::close_all();
        }
        {
            auto r = xbase::use(tables::data_path("CT_01.DBF"), "FILL", excl);
            for (int i = 0; i < items; ++i) {
                r.area->append_blank();
                r.area->put("BRJ0_", "C01-0001");
                r.area->put("UUID_", "order-0001");
                r.area->put("LINK_", "item-" + std::to_string(i));
                r.area->put("ROBS_", code(1 + (i * 97) % articles));
                r.area->put("KOLI_", double(1 + i % 7));
                r.area->put("CENA_VPR_", 100.0 + i);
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

    // Opens the order list on the order and selects it; open until the handle goes.
    xbase::AreaHandle stand_on_order() {
        session::session().object.MAG = "01";
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "oSPISAK");
        if (!r) throw xbase::Error("CS_01.DBF", r.reason);
        r.area->go_top();
        return std::move(r.area);
    }

    // Records in a table.
    static std::uint32_t records_in(const std::string& path) {
        auto r = xbase::use(path, "COUNT", {xbase::OpenMode::Shared, true, {}, true});
        if (!r) throw xbase::Error(path, r.reason);
        return r.area->reccount();
    }

    // The sum of RUCD_ (reserved by others) a build gives over the list.
    double others() const { return others_; }

    // The sum of RUCD_ over the work list.
    static double others_in_list() {
        auto r = xbase::use(planning::work_list_file(), "SUMS", {xbase::OpenMode::Shared, true, {}, true});
        if (!r) throw xbase::Error(planning::work_list_file(), r.reason);
        return r.area->sum({"RUCD_"})[0];
    }

private:
    fs::path dir_;
    double others_ = 0;
    dialogs::TestUi ui_;
};

void BM_WorkList(benchmark::State& state) {
    const int items = int(state.range(0)), reservations = int(state.range(2));
    Fixture f(items, int(state.range(1)), reservations);
    const xbase::AreaHandle order = f.stand_on_order();
    // The first build appends the items' reservation records.
    bench::check(state, planning::RADNA_LISTA_PROIZVODA__(), "the first build failed");
    for (auto _ : state) {
        if (!bench::check(state, planning::RADNA_LISTA_PROIZVODA__(), "the build failed")) break;
    }
    // The list holds every item; the builds after the first refreshed the
    // items' records and added none.
    bench::check_eq(state, Fixture::records_in(planning::work_list_file()), std::uint32_t(items), "items in the work list");
    bench::check_eq(state, Fixture::records_in(tables::data_path(docs::kReservationsFile)), std::uint32_t(reservations + items),
                    "reservation records");
    bench::check_eq(state, Fixture::others_in_list(), f.others(), "quantities reserved by other orders");
}

void register_cases() {
    auto* b = bench::add("BM_WorkList", BM_WorkList);
    if (bench::short_run()) b->Args({20, 500, 2000});
    else b->Args({200, 20000, 100000})->Args({100, 20000, 100000})->Args({200, 10000, 100000})->Args({200, 20000, 50000});
    b->ArgNames({"items", "articles", "reservations"})->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
