// The material requisition through the routine the program uses
// (docs::make_requisition): an order of 200 products over recipes of 20 lines
// each (4,000 requisition lines), the recipe items holding 1,000 products
// (20,000 lines) so that the recipes of the ordered products are a fifth of
// them; then the same with 400 and 800 products to show the cost growing with
// products × recipe lines. Each run empties the scratch and writes it anew.
// The files go to $XBASE_BENCH_DIR (default: the temporary folder). --short:
// 20 products over recipes of 100 products, in a folder of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "docs/requisitions/requisition.h"
#include "platform/dialogs/test_ui.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/bench.h"
#include "tables/layouts.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;

int recipe_products() { return int(bench::size(1000, 100)); }
constexpr int kRecipeLines = 20;
const std::string kNumber = "C01-0001    ";

fs::path folder_path() {
    if (bench::short_run()) return fs::temp_directory_path() / ("requisition-bench-" + std::to_string(::getpid()));
    const char* env = std::getenv("XBASE_BENCH_DIR");
    return env && *env ? fs::path(env) : fs::temp_directory_path() / "requisition-bench";
}

std::string folder() {
    const fs::path p = folder_path();
    fs::create_directories(p);
    return p.string();
}

std::string code(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return buf;
}

WorkArea& open(const std::string& file, OpenMode mode, const std::vector<std::string>& indexes = {}) {
    UseOptions o;
    o.mode = mode;
    for (const auto& i : indexes) o.indexes.push_back(folder() + "/" + i);
    auto r = use(folder() + "/" + file, "", o);
    if (!r) throw Error(file, r.reason);
    return r.area.keep();
}

void make_recipes() {
    const std::string path = folder() + "/YT_B.DBF";
    create_table(path, tables::RECEPTURA_STAVKE1());
    WorkArea& a = open("YT_B.DBF", OpenMode::Exclusive);
    for (int p = 0; p < recipe_products(); ++p) {
        for (int l = 0; l < kRecipeLines; ++l) {
            a.append_blank();
            a.put("DOBS_", Value(code(p)));
            a.put("ROBS_", Value(code(50000 + l)));
            a.put("KOLI_", Value(0.125 * (l + 1)));
            a.put("CENA_NAB_", Value(10.5));
            a.put("CENA_VPR_", Value(11.25));
            a.put("OPST_", Value(l % 2 ? "11" : "12"));
        }
    }
    close_area(a);
}

void make_order(int products) {
    create_table(folder() + "/CT_B.DBF", tables::NARU_STAVKE1());
    WorkArea& a = open("CT_B.DBF", OpenMode::Exclusive);
    for (int p = 0; p < products; ++p) {
        a.append_blank();
        a.put("BRJ0_", Value(kNumber));
        // Spread over the recipe products so that the groups are not read in order.
        a.put("ROBS_", Value(code((p * 7) % recipe_products())));
        a.put("KOLI_", Value(double(p % 9 + 1)));
        a.put("CENA_VPR_", Value(1000.0));
        a.put("CENA_MPR_", Value(1500.0));
    }
    a.create_index(folder() + "/CT_B_B.NTX", "BRJ0_");
    close_area(a);
    create_table(folder() + "/XT_B_T.DBF", tables::NALOG_TREBOVANJE1());
}

void Requisition(benchmark::State& state) {
    dialogs::TestUi ui;
    dialogs::ScopedUi active(ui);
    make_recipes();
    make_order(int(state.range(0)));
    WorkArea& items = open("CT_B.DBF", OpenMode::Shared, {"CT_B_B.NTX"});
    WorkArea& recipes = open("YT_B.DBF", OpenMode::Shared);
    WorkArea& scratch = open("XT_B_T.DBF", OpenMode::Exclusive);
    docs::RequisitionRun run{"01", false, "uuid"};
    for (auto _ : state) {
        if (!bench::check(state, docs::make_requisition(items, kNumber, recipes, scratch, run) == docs::MakeResult::Made,
                          "no requisition"))
            break;
    }
    state.counters["lines"] = double(scratch.reccount());
    // Every product ordered has a recipe of its own (the codes differ).
    bench::check_eq(state, scratch.reccount(), std::uint32_t(state.range(0) * kRecipeLines), "requisition lines");
    close_all();
}

void register_cases() {
    auto* b = bench::add("Requisition", Requisition, 3)->Unit(benchmark::kMillisecond);
    if (bench::short_run()) b->Arg(20);
    else b->Arg(200)->Arg(400)->Arg(800);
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
