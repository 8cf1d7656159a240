// The article code list over an article register of 50,000 articles: opening
// the window on the hand-off article, and each search as the user runs it —
// by name and by code (index seeks), by barcode and catalogue number (walks in
// name order, here to the last article by name), by a word and by supplier
// (the filtered selection list, one pass). Run from a Release build; the
// tables go to a folder of their own in the temporary folder. --short: 2,000
// articles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "docs/code_list/article_code_list.h"
#include "docs/articles/article_handoff.h"
#include "docs/articles/article_register.h"
#include "docs/code_list/article_searches.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/bench.h"

namespace {

namespace fs = std::filesystem;

int articles() { return int(bench::size(50000, 2000)); }

// The fields of the article of a code (1 .. articles()).
std::string name_of(int code) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "ARTIKAL %05d MATERIJAL", (code * 31) % articles());
    return buf;
}
std::string barcode_of(int code) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "860%09d", code);
    return buf;
}
std::string catalogue_of(int code) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "KAT-%05d", code);
    return buf;
}
std::string supplier_of(int code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", code % 500);
    return buf;
}
std::string code_text(int code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", code);
    return buf;
}

// The article last by name, where the walks in name order end.
int last_by_name() {
    for (int c = 1; c <= articles(); ++c)
        if ((c * 31) % articles() == articles() - 1) return c;
    return articles();
}

// Articles whose field holds the text, as the selection lists filter them.
int holding(std::string (*field)(int), const std::string& text) {
    int n = 0;
    for (int c = 1; c <= articles(); ++c) n += field(c).find(text) != std::string::npos ? 1 : 0;
    return n;
}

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
        if (!r) throw xbase::Error(table, r.reason);
        xbase::WorkArea& a = *r.area;
        for (int i = 0; i < articles(); ++i) {
            // Codes in a shuffled order; names so that code, name and record orders differ.
            const int code = int((std::int64_t(i) * 7919) % articles()) + 1;
            a.append_blank();
            a.put("ROBS_", code_text(code));
            a.put("ROBN_", name_of(code));
            a.put("ROBK_", barcode_of(code));
            a.put("DOBK_", catalogue_of(code));
            a.put("DOBS_", supplier_of(code));
            a.put("FLAG_", code % 3 ? std::string("x") : std::string(" "));
        }
        a.create_index((dir_ / "OS_05_S.NTX").string(), "ROBS_");
        a.create_index((dir_ / "OS_05_N.NTX").string(), "ROBN_");
        xbase::close_all();
        docs::ARTIKAL_CFG_UPISI(code_text(articles() / 2));
    }
    ~Fixture() {
        xbase::close_all();
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    dialogs::TestUi& ui() { return ui_; }

    // The register as the window holds it, selected; open until the handle goes.
    xbase::AreaHandle open_register() {
        session::session().code_list.objekat_sifra = "05";
        auto r = xbase::use((dir_ / "OS_05.DBF").string(), "SIFARNIK1",
                            {xbase::OpenMode::Shared, false,
                             {(dir_ / "OS_05_N.NTX").string(), (dir_ / "OS_05_S.NTX").string()}});
        if (!r) throw xbase::Error("OS_05.DBF", r.reason);
        return std::move(r.area);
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
    const std::string title = "05 |  MAGACIN 00 | Artikli=" + std::to_string(articles());
    std::string shown;
    for (auto _ : state) {
        // The window opens on the hand-off article: Esc leaves it.
        f.ui().window(title).inspect([&shown](dialogs::TestWindow&) {
            shown = xbase::current().str("ROBS_");
        }).key(dialogs::kEsc);
        benchmark::DoNotOptimize(docs::SIFARNIK_ARTIKALA_EXTERNO("05", "MAGACIN", "00"));
    }
    bench::check_eq(state, f.ui().failures().size(), 0u, "windows not as scripted");
    bench::check_eq(state, shown, code_text(articles() / 2), "the article the window opened on");
}

// A search of the register; check sees where it left the register.
void search(benchmark::State& state, void (*routine)(), const std::string& typed, bool list,
            const std::function<void(xbase::WorkArea&)>& check) {
    Fixture& f = fixture();
    const xbase::AreaHandle reg = f.open_register();
    for (auto _ : state) {
        reg->set_order(1);
        reg->go_top();
        if (!typed.empty()) f.ui().answer_text(typed);
        if (list) f.ui().window("IZDVOJENI ARTIKLI (05)").press("Izlaz");
        routine();
    }
    bench::check_eq(state, f.ui().failures().size(), 0u, "windows and answers not as scripted");
    check(*reg);
}

// The selection list: the rows it offers, counted in its window.
void list_search(benchmark::State& state, void (*routine)(), const std::string& typed, int want) {
    Fixture& f = fixture();
    const xbase::AreaHandle reg = f.open_register();
    std::uint64_t rows = 0;
    for (auto _ : state) {
        reg->set_order(1);
        reg->go_top();
        if (!typed.empty()) f.ui().answer_text(typed);
        f.ui().window("IZDVOJENI ARTIKLI (05)").inspect([&rows](dialogs::TestWindow&) {
            rows = xbase::area("QLISTA") ? xbase::area("QLISTA")->count() : 0;
        }).press("Izlaz");
        routine();
    }
    bench::check_eq(state, f.ui().failures().size(), 0u, "windows and answers not as scripted");
    bench::check_eq(state, rows, std::uint64_t(want), "articles in the list");
}

void register_cases() {
    const auto at = [](const char* field, std::string want) {
        return [field, want](xbase::WorkArea& a) {
            std::string got = a.eof() ? std::string("(end)") : a.str(field);
            while (!got.empty() && got.back() == ' ') got.pop_back();
            if (got != want) throw std::runtime_error(std::string(field) + " " + got + ", expected " + want);
        };
    };
    const int code = articles() * 5 / 8 + 1;
    const int last = last_by_name();
    const std::string prefix = name_of(code).substr(0, 10);  // "ARTIKAL" and the name's first digits
    bench::add("BM_OpenOnHandOff", BM_OpenOnHandOff)->Unit(benchmark::kMillisecond);
    bench::add("BM_SearchByName", [=](benchmark::State& s) {
        search(s, docs::NADJI_NAZIV, prefix, false, [prefix](xbase::WorkArea& a) {
            if (a.eof() || a.str("ROBN_").rfind(prefix, 0) != 0) throw std::runtime_error("no name from " + prefix);
        });
    })->Unit(benchmark::kMicrosecond);
    bench::add("BM_SearchByCode", [=](benchmark::State& s) {
        search(s, docs::NADJI_SIFRU, code_text(code), false, at("ROBS_", code_text(code)));
    })->Unit(benchmark::kMicrosecond);
    bench::add("BM_SearchByBarcode", [=](benchmark::State& s) {
        search(s, docs::NADJI_BARCOD, barcode_of(last), false, at("ROBK_", barcode_of(last)));
    })->Unit(benchmark::kMillisecond);
    bench::add("BM_SearchByCatalogue", [=](benchmark::State& s) {
        search(s, docs::NADJI_KATALOG, catalogue_of(last), false, at("DOBK_", catalogue_of(last)));
    })->Unit(benchmark::kMillisecond);
    const std::string word = code_text(last).substr(1);  // four digits that a few names hold
    bench::add("BM_SearchByWord", [=](benchmark::State& s) {
        list_search(s, docs::NADJI_REC, word, holding(name_of, word));
    })->Unit(benchmark::kMillisecond);
    // The supplier of the first article by name (the register stands there).
    int first = 1;
    for (int c = 1; c <= articles(); ++c)
        if ((c * 31) % articles() == 0) first = c;
    bench::add("BM_SearchBySupplier", [=](benchmark::State& s) {
        list_search(s, docs::NADJI_DOBAVLJACA, "", holding(supplier_of, supplier_of(first)));
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
