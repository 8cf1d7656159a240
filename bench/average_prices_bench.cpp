// The average purchase prices of a whole object as the article list's refresh
// runs them: a register of 20,000 articles and 1,000,000 stock cards (50 per
// article, stored in date order, so one article's cards lie far apart in the
// file). PROSECNECENE opens both tables exclusively, rebuilds their code
// indexes and refreshes every article in one pass over the cards in card
// order; refresh_object_prices is that pass alone, on the indexes built.
// Each figure is one run from a Release build; the files go to
// $XBASE_BENCH_DIR (default: the temporary folder). Aims (docs/PERFORMANCE.md): the whole
// run <= 4 s, the pass <= 3 s. --short: 500 articles of 10 cards, in a folder
// of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "docs/articles/article_register.h"
#include "docs/articles/average_prices.h"
#include "platform/dialogs/ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/bench.h"
#include "tables/layouts.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;

int articles() { return int(bench::size(20000, 500)); }
int cards_per_article() { return int(bench::size(50, 10)); }

fs::path folder_path() {
    if (bench::short_run()) return fs::temp_directory_path() / ("average-prices-bench-" + std::to_string(::getpid()));
    const char* env = std::getenv("XBASE_BENCH_DIR");
    return env && *env ? fs::path(env) : fs::temp_directory_path() / "average-prices-bench";
}

std::string folder() {
    const fs::path p = folder_path();
    fs::create_directories(p);
    return p.string();
}

std::string code(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", i + 1);
    return buf;
}

WorkArea& open_new(const std::string& path, const Structure& s) {
    create_table(path, s);
    auto r = use(path, "MK", {OpenMode::Exclusive, false, {}});
    if (!r) throw Error(path, r.reason);
    return r.area.keep();
}

void make_object() {
    const std::string dir = folder();
    ::setenv(os::kDataDirVar, dir.c_str(), 1);
    os::reset_folders();
    WorkArea& reg = open_new(dir + "/OS_77.DBF", docs::article_register_layout());
    for (int i = 0; i < articles(); ++i) {
        reg.append_blank();
        reg.put("ROBS_", code(i));
        reg.put("ROBN_", "ARTIKAL " + code(i));
        reg.put("CENA_MPR_", 150.0);
    }
    reg.create_index(dir + "/OS_77_S.NTX", "ROBS_");
    close_area(reg);
    WorkArea& cards = open_new(dir + "/OT_77.DBF", tables::stock_card_layout());
    const Date start{std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{1}};
    for (int d = 0; d < cards_per_article(); ++d) {
        const Date on{std::chrono::sys_days{start} + std::chrono::days{d * 7}};
        for (int i = 0; i < articles(); ++i) {
            cards.append_blank();
            cards.put("ROBS_", code(i));
            cards.put("DAT0_", on);
            if (d % 5 == 4) {
                cards.put("IRO_", 3.0);
                cards.put("POT_", 300.0);
            } else {
                const double price = 90 + (i + d) % 20;
                cards.put("URO_", 4.0);
                cards.put("DUG_", 4 * price);
                cards.put("CENA_NAB_", price);
                cards.put("CENA_VPR_", price);
            }
        }
    }
    cards.create_index(dir + "/OT_77_S.NTX", tables::kStockCardKey);
    close_area(cards);
}

// Boxes would be faults here.
class SilentUi : public dialogs::Ui {
public:
    void read(dialogs::Dialog&) override {}
    void message(const dialogs::Box& b) override {
        std::fprintf(stderr, "box: %s\n", b.title.c_str());
        ++boxes;
    }
    int boxes = 0;  // boxes shown
    bool ask_yes_no(const dialogs::Box&) override { return false; }
    int ask_choice(const dialogs::Box&, const std::vector<std::string>&) override { return 0; }
    std::optional<std::string> ask_text(const dialogs::Prompt&) override { return std::nullopt; }
    std::optional<dialogs::Period> ask_period(const std::string&, const dialogs::Period&) override {
        return std::nullopt;
    }
    void show_text(const dialogs::TextView&) override {}
    void wait_open(const std::string&) override {}
    void wait_close() override {}
    void progress_open(const std::string&, int) override {}
    void progress_step(const std::string&) override {}
    void progress_close() override {}
    void set_windows_enabled(bool) override {}
    dialogs::PixelSize desktop_size() const override { return {}; }
};

void whole_object(benchmark::State& state) {
    SilentUi ui;
    dialogs::set_ui(&ui);
    make_object();
    for (auto _ : state) {
        if (!bench::check(state, docs::PROSECNECENE("77", "BENCH", "M1"), "refused")) break;
    }
    bench::check_eq(state, ui.boxes, 0, "boxes shown");
    dialogs::set_ui(nullptr);
}

void one_pass(benchmark::State& state) {
    SilentUi ui;
    dialogs::set_ui(&ui);
    const std::string dir = folder();
    auto reg = use(dir + "/OS_77.DBF", "ooREGK", {OpenMode::Exclusive, false, {dir + "/OS_77_S.NTX"}});
    auto cards = use(dir + "/OT_77.DBF", "ooRMFK", {OpenMode::Exclusive, false, {dir + "/OT_77_S.NTX"}});
    if (!bench::check(state, reg && cards, "tables not there")) return;
    docs::ObjectRefreshResult r;
    for (auto _ : state) r = docs::refresh_object_prices(*reg.area, *cards.area, {"77", "M1", false});
    state.counters["articles"] = double(r.articles);
    bench::check_eq(state, r.articles, std::size_t(articles()), "articles refreshed");
    bench::check_eq(state, r.rows_added, 0u, "register rows added");
    close_all();
    dialogs::set_ui(nullptr);
}

void register_cases() {
    bench::add("whole_object", whole_object, 1)->Unit(benchmark::kMillisecond);
    bench::add("one_pass", one_pass, 1)->Unit(benchmark::kMillisecond);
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
