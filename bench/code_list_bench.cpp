// The article code list over an article register of 50,000 articles: opening
// the window on the hand-off article, and each search as the user runs it —
// by name and by code (index seeks), by barcode and catalogue number (walks in
// name order, here to the last article by name), by a word and by supplier
// (the filtered selection list, one pass). Run from a Release build; the
// tables go to a folder of their own in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "docs/article_code_list.h"
#include "docs/article_handoff.h"
#include "docs/article_register.h"
#include "docs/article_searches.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace {

namespace fs = std::filesystem;
constexpr int kArticles = 50000;

class Fixture {
public:
    Fixture() {
        dir_ = fs::temp_directory_path() / ("code-list-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "tmp");
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        os::reset_folders();
        dialogs::set_ui(&ui_);
        const std::string table = (dir_ / "OS_05.DBF").string();
        xbase::create_table(table, docs::article_register_layout());
        xbase::UseOptions excl;
        excl.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(table, "FILL", excl);
        xbase::WorkArea& a = *r.area;
        for (int i = 0; i < kArticles; ++i) {
            // Codes in a shuffled order; names so that code, name and record orders differ.
            const int code = int((std::int64_t(i) * 7919) % kArticles) + 1;
            char buf[64];
            a.append_blank();
            std::snprintf(buf, sizeof buf, "%05d", code);
            a.put("ROBS_", std::string(buf));
            std::snprintf(buf, sizeof buf, "ARTIKAL %05d MATERIJAL", (code * 31) % kArticles);
            a.put("ROBN_", std::string(buf));
            std::snprintf(buf, sizeof buf, "860%09d", code);
            a.put("ROBK_", std::string(buf));
            std::snprintf(buf, sizeof buf, "KAT-%05d", code);
            a.put("DOBK_", std::string(buf));
            std::snprintf(buf, sizeof buf, "%04d", code % 500);
            a.put("DOBS_", std::string(buf));
            a.put("FLAG_", code % 3 ? std::string("x") : std::string(" "));
        }
        a.create_index((dir_ / "OS_05_S.NTX").string(), "ROBS_");
        a.create_index((dir_ / "OS_05_N.NTX").string(), "ROBN_");
        xbase::close_all();
        docs::ARTIKAL_CFG_UPISI("25000");
    }
    ~Fixture() {
        xbase::close_all();
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    dialogs::TestUi& ui() { return ui_; }

    // The register as the window holds it, selected.
    void open_register() {
        if (xbase::select("SIFARNIK1")) return;
        session::session().code_list.objekat_sifra = "05";
        xbase::use((dir_ / "OS_05.DBF").string(), "SIFARNIK1",
                   {xbase::OpenMode::Shared, false, {(dir_ / "OS_05_N.NTX").string(), (dir_ / "OS_05_S.NTX").string()}});
    }

private:
    fs::path dir_;
    dialogs::TestUi ui_;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_OpenOnHandOff(benchmark::State& state) {
    Fixture& f = fixture();
    xbase::close_all();
    for (auto _ : state) {
        f.ui().window("05 |  MAGACIN 00 | Artikli=50000").key(dialogs::kEsc);
        benchmark::DoNotOptimize(docs::SIFARNIK_ARTIKALA_EXTERNO("05", "MAGACIN", "00"));
    }
}
BENCHMARK(BM_OpenOnHandOff)->Unit(benchmark::kMillisecond);

void search(benchmark::State& state, void (*routine)(), const char* typed, bool list) {
    Fixture& f = fixture();
    f.open_register();
    for (auto _ : state) {
        xbase::current().go_top();
        if (typed) f.ui().answer_text(typed);
        if (list) f.ui().window("IZDVOJENI ARTIKLI (05)").press("Izlaz");
        routine();
    }
}

void BM_SearchByName(benchmark::State& s) { search(s, docs::NADJI_NAZIV, "ARTIKAL 4", false); }
void BM_SearchByCode(benchmark::State& s) { search(s, docs::NADJI_SIFRU, "31337", false); }
void BM_SearchByBarcode(benchmark::State& s) { search(s, docs::NADJI_BARCOD, "860000049999", false); }
void BM_SearchByCatalogue(benchmark::State& s) { search(s, docs::NADJI_KATALOG, "KAT-49999", false); }
void BM_SearchByWord(benchmark::State& s) { search(s, docs::NADJI_REC, "4999", true); }
void BM_SearchBySupplier(benchmark::State& s) { search(s, docs::NADJI_DOBAVLJACA, nullptr, true); }
BENCHMARK(BM_SearchByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchByBarcode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchByCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchByWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBySupplier)->Unit(benchmark::kMillisecond);

}  // namespace
