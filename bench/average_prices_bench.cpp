// The average purchase prices of a whole object as the article list's refresh
// runs them: a register of 20,000 articles and 1,000,000 stock cards (50 per
// article, stored in date order, so one article's cards lie far apart in the
// file). PROSECNECENE opens both tables exclusively, rebuilds their code
// indexes and refreshes every article in one pass over the cards in card
// order; refresh_object_prices is that pass alone, on the indexes built.
// Each figure is one run from a Release build; the files go to
// $XBASE_BENCH_DIR (default: the temporary folder). Aims (README): the whole
// run <= 4 s, the pass <= 3 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "docs/article_register.h"
#include "docs/average_prices.h"
#include "platform/dialogs/ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "tables/layouts.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;

constexpr int kArticles = 20000;
constexpr int kCardsPerArticle = 50;

std::string folder() {
    const char* env = std::getenv("XBASE_BENCH_DIR");
    const fs::path p = env && *env ? fs::path(env) : fs::temp_directory_path() / "average-prices-bench";
    fs::create_directories(p);
    return p.string();
}

std::string code(int i) {
    char buf[8];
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
    for (int i = 0; i < kArticles; ++i) {
        reg.append_blank();
        reg.put("ROBS_", code(i));
        reg.put("ROBN_", "ARTIKAL " + code(i));
        reg.put("CENA_MPR_", 150.0);
    }
    reg.create_index(dir + "/OS_77_S.NTX", "ROBS_");
    close_area(reg);
    WorkArea& cards = open_new(dir + "/OT_77.DBF", tables::stock_card_layout());
    const Date start{std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{1}};
    for (int d = 0; d < kCardsPerArticle; ++d) {
        const Date on{std::chrono::sys_days{start} + std::chrono::days{d * 7}};
        for (int i = 0; i < kArticles; ++i) {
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
    void message(const dialogs::Box& b) override { std::fprintf(stderr, "box: %s\n", b.title.c_str()); }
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
        if (!docs::PROSECNECENE("77", "BENCH", "M1")) state.SkipWithError("refused");
    }
    dialogs::set_ui(nullptr);
}

void one_pass(benchmark::State& state) {
    SilentUi ui;
    dialogs::set_ui(&ui);
    const std::string dir = folder();
    auto reg = use(dir + "/OS_77.DBF", "ooREGK", {OpenMode::Exclusive, false, {dir + "/OS_77_S.NTX"}});
    auto cards = use(dir + "/OT_77.DBF", "ooRMFK", {OpenMode::Exclusive, false, {dir + "/OT_77_S.NTX"}});
    if (!reg || !cards) {
        state.SkipWithError("tables not there");
        return;
    }
    docs::ObjectRefreshResult r;
    for (auto _ : state) r = docs::refresh_object_prices(*reg.area, *cards.area, {"77", "M1", false});
    state.counters["articles"] = double(r.articles);
    close_all();
    dialogs::set_ui(nullptr);
}

BENCHMARK(whole_object)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(one_pass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
