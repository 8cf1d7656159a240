// The customer-order printout from the order list to the preview
// (_PREGLEDSTAMPA_TXT_DOKUMENTA): the items copied, the special data read,
// every item's long description found by a seek in the descriptions table,
// the text written and laid out in pages. An order of 500 items, each with a
// description of three lines, among 20,000 descriptions of other orders; the
// smaller cases halve the items or the descriptions. The preview itself is a
// presenter that only takes the laid-out document. Run from a Release build.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/document_names.h"
#include "docs/settings_keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/report/presenter.h"
#include "platform/xbase/workarea.h"
#include "printouts/order_printout.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;

class TakingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override { pages += d.layout.pages.size(); }
    report::PrintResult print(const report::Document&) override { return report::PrintResult::printed; }
    void message(const std::string& text, const std::string&) override { said = text; }
    std::size_t pages = 0;
    std::string said;
};

// The layout needs a Qt application; offscreen, no display.
void qt_application() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "order_printout_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

class Fixture {
public:
    Fixture(int items, int descriptions) {
        qt_application();
        dir_ = fs::temp_directory_path() / ("order-printout-bench-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(items) + "-" + std::to_string(descriptions));
        fs::create_directories(dir_ / "tmp");
        fs::create_directories(dir_ / "REPORT");
        { std::FILE* f = std::fopen((dir_ / "REPORT" / "NARUDZBENICA1.FR3").c_str(), "w");
          std::fputs("<?xml version=\"1.0\"?><TfrxReport/>", f);
          std::fclose(f); }
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        os::reset_folders();
        dialogs::set_ui(&ui_);
        session::reset_session();
        auto& s = session::session();
        s.MAG = "01";
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.slova = "C";
        s.P_NAZIV = "Probna firma d.o.o.";
        tables::NARU_DBF_CREATE({}, false);
        xbase::close_all();
        database::DOKUMENT_NAZIVI("NARUDZBENICA KUPCA", "01");
        docs::write_setting(docs::keys::stampaj_opis_artikla, 1.0);

        // Each table filled with its index files open, so that they stay up to date.
        const auto excl = [](std::vector<std::string> indexes) {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            for (const std::string& i : indexes) o.indexes.push_back(tables::data_path(i));
            return o;
        };
        {
            auto r = xbase::use(tables::data_path("CS_01.DBF"), "FILL", excl({"CS_01_B.NTX", "CS_01_D.NTX"}));
            r.area->append_blank();
            r.area->put("BRJ0_", "C01-0001");
            r.area->put("UUID_", "order-0001");
            r.area->put("RSD_", "RSD");
            xbase::close_all();
        }
        {
            auto r = xbase::use(tables::data_path("CC_01.DBF"), "FILL", excl({"CC_01.NTX"}));
            r.area->append_blank();
            r.area->put("BRJ0_", "C01-0001");
            r.area->put("UUID_", "order-0001");
            r.area->put("NOTE_", std::string(300, 'n'));
            xbase::close_all();
        }
        {
            auto r = xbase::use(tables::data_path("CT_01.DBF"), "FILL", excl({"CT_01_B.NTX", "CT_01_L.NTX"}));
            for (int i = 0; i < items; ++i) {
                r.area->append_blank();
                r.area->put("BRJ0_", "C01-0001");
                r.area->put("ROBS_", code(i));
                r.area->put("ROBN_", "PROIZVOD " + code(i));
                r.area->put("MERA_", "kom");
                r.area->put("KOLI_", double(1 + i % 7));
                r.area->put("CENA_FBR_", 100.0 + i);
                r.area->put("VRED_FBR_", (100.0 + i) * (1 + i % 7));
                r.area->put("PPUP_", 20.0);
                r.area->put("PPOD_", (100.0 + i) * (1 + i % 7) * 0.2);
                r.area->put("LINK_", "item-" + std::to_string(i));
            }
            xbase::close_all();
        }
        {
            auto r = xbase::use(tables::data_path("CO_01.DBF"), "FILL", excl({"CO_01.NTX"}));
            for (int i = 0; i < descriptions; ++i) {
                r.area->append_blank();
                // Every tenth description is one of the order's items, the rest other orders'.
                const bool ours = i % 10 == 0 && i / 10 < items;
                r.area->put("LINK_", ours ? "item-" + std::to_string(i / 10) : "other-" + std::to_string(i));
                r.area->put("OPIS_", std::string("Prvi red opisa\r\nDrugi red opisa\r\nTreći red opisa"));
            }
            xbase::close_all();
        }
    }
    ~Fixture() {
        xbase::close_all();
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static std::string code(int n) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%05d", n % 100000);
        return buf;
    }

    void stand_on_order() {
        xbase::UseOptions o;
        o.indexes = {tables::data_path("CS_01_B.NTX")};
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "oSPISAK", o);
        r.area->go_top();
        r.area.keep();
    }

    // The first box shown, to tell why nothing was previewed.
    std::string first_box() const {
        if (ui_.boxes().empty()) return "no box";
        const dialogs::Box& b = ui_.boxes().front();
        return b.title + ": " + (b.lines.empty() ? std::string() : b.lines.front());
    }

private:
    fs::path dir_;
    dialogs::TestUi ui_;
};

void BM_OrderPrintoutToPreview(benchmark::State& state) {
    Fixture f(int(state.range(0)), int(state.range(1)));
    TakingPresenter shown;
    report::ScopedPresenter scoped(shown);
    f.stand_on_order();
    for (auto _ : state) printouts::_PREGLEDSTAMPA_TXT_DOKUMENTA(1);
    if (shown.pages == 0) state.SkipWithError(("nothing was previewed: " + f.first_box() + " / " + shown.said).c_str());
    xbase::close_all();
}
BENCHMARK(BM_OrderPrintoutToPreview)
    ->Args({500, 20000})
    ->Args({250, 20000})
    ->Args({500, 10000})
    ->ArgNames({"items", "descriptions"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
