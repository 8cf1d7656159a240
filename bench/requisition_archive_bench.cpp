// The requisition archive through the routines the program uses: the archive
// window opening over 50,000 stored requisitions (the list opened, its number
// index built, the window built and its first screen painted, then closed by
// Esc), and the report of a requisition of 4,000 lines written as PDF by the
// report manager. Run from a Release build; the tables go to a folder of their
// own in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "docs/archive_window.h"
#include "docs/requisition_archive_window.h"
#include "docs/requisition_report.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRequisitions = 50000;
constexpr int kLines = 4000;
constexpr int kScreenRows = 10;  // rows of the archive's browse
constexpr const char* kTitle = "ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA";
const std::string kBig = "X01-00001   ";

// One line per material: code, name, quantity and value.
const char* const kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="1" ReportOptions.Name="Trebovanje">
  <Datasets>
    <item DataSetName="FR_DBF"/>
  </Datasets>
  <Variables/>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="30" Left="0" Top="20" Width="718.11">
      <TfrxMemoView Name="Naslov" Left="0" Top="0" Width="700" Height="20" Font.Name="Arial" Font.Height="-13" Text="TREBOVANJE [broj_fakture]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="18" Left="0" Top="80" Width="718.11" DataSet="FR_DBF" DataSetName="FR_DBF" RowCount="0">
      <TfrxMemoView Name="Sifra" Left="0" Top="0" Width="60" Height="16" Font.Name="Arial" Font.Height="-11" Text="[FR_DBF.&#34;ROBS_&#34;]"/>
      <TfrxMemoView Name="Naziv" Left="70" Top="0" Width="300" Height="16" Font.Name="Arial" Font.Height="-11" Text="[FR_DBF.&#34;ROBN_&#34;]"/>
      <TfrxMemoView Name="Kol" Left="400" Top="0" Width="100" Height="16" Font.Name="Arial" Font.Height="-11" HAlign="haRight" Text="[FR_DBF.&#34;KOLI_&#34;]"/>
      <TfrxMemoView Name="Vred" Left="520" Top="0" Width="100" Height="16" Font.Name="Arial" Font.Height="-11" HAlign="haRight" Text="[FR_DBF.&#34;VRED_VPR_&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

std::string number(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "X01-%05d", n);
    return buf;
}

class Fixture {
public:
    Fixture() {
        dir_ = fs::temp_directory_path() / ("requisition-archive-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "tmp");
        fs::create_directories(dir_ / "REPORT");
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        os::reset_folders();
        dialogs::set_ui(&ui_);
        tolmirx::set_outside_opener([](const std::string&) {});
        if (FILE* f = std::fopen((dir_ / "REPORT" / docs::kRequisitionTemplate).c_str(), "wb")) {
            std::fputs(kTemplate, f);
            std::fclose(f);
        }
        auto& s = session::session();
        s.MAG = "01";
        tables::TREBOVANJE_DBF_CREATE({}, false);
        xbase::close_all();
        xbase::UseOptions excl;
        excl.mode = xbase::OpenMode::Exclusive;
        {
            auto r = xbase::use(tables::data_path("TS_01.DBF"), "FILL", excl);
            xbase::WorkArea& a = *r.area;
            for (int i = 0; i < kRequisitions; ++i) {
                // Numbers in a shuffled order, so that the number index is not the record order.
                const int n = int((std::int64_t(i) * 7919) % kRequisitions) + 1;
                a.append_blank();
                a.put("BRJ0_", xbase::Value(number(n)));
                a.put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2020 + n % 5},
                                                        std::chrono::month{unsigned(1 + n % 12)},
                                                        std::chrono::day{unsigned(1 + n % 28)}}));
                a.put("ZBIR_", xbase::Value(1234.5 * n));
            }
        }
        xbase::close_all();
        {
            auto r = xbase::use(tables::data_path("TT_01.DBF"), "FILL", excl);
            xbase::WorkArea& a = *r.area;
            for (int i = 0; i < kLines; ++i) {
                a.append_blank();
                a.put("BRJ0_", xbase::Value(kBig));
                a.put("SIFRA_", xbase::Value("P" + std::to_string(1000 + i / 20)));
                a.put("ROBS_", xbase::Value("M" + std::to_string(1000 + i % 997)));
                a.put("ROBN_", xbase::Value("Materijal sa dugim nazivom " + std::to_string(i)));
                a.put("KOLI_", xbase::Value(1.5 * (i % 40 + 1)));
                a.put("VRED_VPR_", xbase::Value(12.25 * (i % 40 + 1)));
            }
        }
        xbase::close_all();
        tables::TREBOVANJE_INDEKSI();
        xbase::close_all();
    }
    ~Fixture() {
        xbase::close_all();
        tolmirx::set_outside_opener({});
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    dialogs::TestUi& ui() { return ui_; }

private:
    fs::path dir_;
    dialogs::TestUi ui_;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ArchiveOpensAndPaints(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::size_t bytes = 0;
        f.ui().window(kTitle).check_window([&bytes](dialogs::Window& w) {
            const dialogs::Element* b = w.dialog().find(docs::kArchiveBrowseId);
            for (int r = 0; b && r < kScreenRows && r < b->source->row_count(); ++r)
                for (const auto& c : b->columns) bytes += c.text(r).size();
        }).key(dialogs::kEsc);
        docs::ARHIVA_TREBOVANJA();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ArchiveOpensAndPaints)->Unit(benchmark::kMillisecond);

void BM_RequisitionReportToPdf(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto r = xbase::use(tables::data_path("TS_01.DBF"), "CALLER", {});
        r.area->go_top();
        r.area->locate([](xbase::WorkArea& a) { return a.str("BRJ0_") == kBig; });
        state.ResumeTiming();
        docs::PRINT_TREBOVANJE("PDF");
        state.PauseTiming();
        xbase::close_all();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RequisitionReportToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
