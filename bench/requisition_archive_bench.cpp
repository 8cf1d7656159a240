// The requisition archive through the routines the program uses: the archive
// window opening over 50,000 stored requisitions (the list opened, its number
// index built, the window built and its first screen painted, then closed by
// Esc), and the report of a requisition of 4,000 lines written as PDF by the
// report manager. Run from a Release build; the tables go to a folder of their
// own in the temporary folder, removed at the end. --short: 2,000
// requisitions, a report of 200 lines.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "docs/archives/archive_window.h"
#include "docs/archives/requisition_archive_window.h"
#include "docs/requisitions/requisition_report.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/report/fr_output.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/bench.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;
int requisitions() { return int(bench::size(50000, 2000)); }
int lines() { return int(bench::size(4000, 200)); }
constexpr int kScreenRows = 10;  // rows of the archive's browse
constexpr const char* kTitle = "ARHIVA PROIZVODNIH TREBOVANJA MATERIJALA";
constexpr const char* kLineName = "Materijal sa nazivom ";  // and four digits: the field's 25 characters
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

// The pages the template gives the lines: A4 less its margins, the title
// (30 px at 96 per inch) on the first page only, 18 px a line.
int expected_pages(int n) {
    constexpr double kMmPerPx = 25.4 / 96;
    const double body = 297 - 10 - 10;
    const int first = int(std::floor((body - 30 * kMmPerPx) / (18 * kMmPerPx)));
    const int other = int(std::floor(body / (18 * kMmPerPx)));
    return n <= first ? 1 : 1 + (n - first + other - 1) / other;
}

// The pages of a PDF: its page objects, not the page tree ("/Type /Pages").
int pdf_pages(const std::string& pdf) {
    int pages = 0;
    const std::string tag = "/Type /Page";
    for (auto at = pdf.find(tag); at != std::string::npos; at = pdf.find(tag, at + tag.size()))
        if (at + tag.size() >= pdf.size() || pdf[at + tag.size()] != 's') ++pages;
    return pages;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string number(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "X01-%05d", n);
    return buf;
}

// A product or material code: the letter and four digits.
std::string code(char letter, int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%c%04d", letter, n % 10000);
    return buf;
}

std::string line_name(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", i % 10000);
    return kLineName + std::string(buf);
}

std::string trimmed(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The report layout measures text, which needs a Qt application; offscreen, no display.
void qt_application() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "requisition_archive_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// What a preview would show, counted: its pages and the requisition's lines.
class TakingPresenter : public report::fr::Presenter {
public:
    void preview(const report::fr::PreparedReport& r, const report::fr::PreviewOptions&) override {
        pages = int(r.pages.size());
        named_lines = 0;
        for (const auto& page : r.pages)
            for (const auto& item : page.items)
                if (item.kind == report::fr::Item::Kind::text && item.text.starts_with(kLineName)) ++named_lines;
        problems = r.problems.size();
    }
    report::fr::PrintOutcome print(const report::fr::PreparedReport&, bool, bool) override {
        return report::fr::PrintOutcome::printed;
    }
    int pages = 0, named_lines = 0;
    std::size_t problems = 0;
};

class Fixture {
public:
    Fixture() {
        qt_application();
        dir_ = fs::temp_directory_path() / ("requisition-archive-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "tmp");
        fs::create_directories(dir_ / "REPORT");
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        os::reset_folders();
        dialogs::set_ui(&ui_);
        tolmirx::set_outside_opener([this](const std::string& what) { opened_.push_back(what); });
        if (FILE* f = std::fopen((dir_ / "REPORT" / docs::kRequisitionTemplate).c_str(), "wb")) {
            std::fputs(kTemplate, f);
            std::fclose(f);
        }
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        tables::TREBOVANJE_DBF_CREATE({}, false);
        xbase::close_all();
        xbase::UseOptions excl;
        excl.mode = xbase::OpenMode::Exclusive;
        {
            auto r = xbase::use(tables::data_path("TS_01.DBF"), "FILL", excl);
            if (!r) throw std::runtime_error("TS_01.DBF: " + r.reason);
            xbase::WorkArea& a = *r.area;
            const int n_all = requisitions();
            for (int i = 0; i < n_all; ++i) {
                // Numbers in a shuffled order, so that the number index is not the record order.
                const int n = int((std::int64_t(i) * 7919) % n_all) + 1;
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
            if (!r) throw std::runtime_error("TT_01.DBF: " + r.reason);
            xbase::WorkArea& a = *r.area;
            for (int i = 0; i < lines(); ++i) {
                a.append_blank();
                a.put("BRJ0_", xbase::Value(kBig));
                a.put("SIFRA_", xbase::Value(code('P', 1000 + i / 20)));
                a.put("ROBS_", xbase::Value(code('M', 1000 + i % 997)));
                a.put("ROBN_", xbase::Value(line_name(i)));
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
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    dialogs::TestUi& ui() { return ui_; }
    // What the report manager handed to the system's viewer, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    fs::path pdf_path() const { return dir_ / "tmp" / (trimmed(kBig) + ".PDF"); }

    // The caller's record the report is of: the list standing on the big requisition.
    bool stand_on_big() {
        auto r = xbase::use(tables::data_path("TS_01.DBF"), "CALLER", {});
        if (!r) return false;
        r.area->go_top();
        const bool found = r.area->locate([](xbase::WorkArea& a) { return a.str("BRJ0_") == kBig; });
        r.area.keep();
        return found;
    }

private:
    fs::path dir_;
    dialogs::TestUi ui_;
    std::vector<std::string> opened_;
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_ArchiveOpensAndPaints(benchmark::State& state) {
    Fixture& f = fixture();
    const std::size_t windows_before = f.ui().windows().size();
    const std::size_t failures_before = f.ui().failures().size();
    int rows = -1;
    std::vector<std::string> screen;
    std::size_t bytes = 0;
    bool ran = true;
    for (auto _ : state) {
        rows = -1;
        screen.clear();
        bytes = 0;
        f.ui().window(kTitle).check_window([&](dialogs::Window& w) {
            const dialogs::Element* b = w.dialog().find(docs::kArchiveBrowseId);
            if (!b) return;
            rows = b->source->row_count();
            for (int r = 0; r < kScreenRows && r < rows; ++r) {
                for (const auto& c : b->columns) bytes += c.text(r).size();
                screen.push_back(trimmed(b->columns.front().text(r)));
            }
        }).key(dialogs::kEsc);
        ran = docs::ARHIVA_TREBOVANJA() && ran;
        benchmark::DoNotOptimize(bytes);
    }
    f.ui().expect_done();
    bench::check(state, ran, "the archive opened");
    bench::check_eq(state, f.ui().failures().size(), failures_before, "script failures");
    bench::check_eq(state, f.ui().windows().size() - windows_before, std::size_t(state.iterations()),
                    "archive windows opened");
    bench::check_eq(state, rows, requisitions(), "rows of the archive");
    // The list in number order through its index: row r shows number r + 1.
    bench::check_eq(state, int(screen.size()), std::min(kScreenRows, requisitions()), "rows on the first screen");
    for (std::size_t r = 0; r < screen.size(); ++r)
        if (!bench::check_eq(state, screen[r], number(int(r) + 1), "row " + std::to_string(r))) break;
    bench::check(state, bytes > 0, "the first screen shows cells");
    bench::check(state, xbase::area(docs::kArchiveAlias) == nullptr, "the list closed with the window");
}

void BM_RequisitionReportToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    const std::size_t boxes_before = f.ui().boxes().size();
    const std::size_t opened_before = f.opened().size();
    bool ran = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(f.pdf_path(), ec);  // so that the check sees this run's file
        if (!bench::check(state, f.stand_on_big(), "the big requisition in the list")) break;
        state.ResumeTiming();
        ran = docs::PRINT_TREBOVANJE("PDF") && ran;
        state.PauseTiming();
        xbase::close_all();
        state.ResumeTiming();
    }
    if (state.error_occurred()) return;
    bench::check(state, ran, "the report ran");
    for (std::size_t i = boxes_before; i < f.ui().boxes().size(); ++i) {
        // The copy's wait box is the only one a report that went well shows.
        const dialogs::Box& b = f.ui().boxes()[i];
        if (b.kind == dialogs::BoxKind::Wait) continue;
        bench::check(state, false,
                     std::string("a box: ") + dialogs::box_kind_name(b.kind) + " " + b.title + ": " +
                         (b.lines.empty() ? std::string() : b.lines.front()));
    }
    bench::check_eq(state, f.opened().size() - opened_before, std::size_t(state.iterations()), "PDFs handed on");
    if (f.opened().size() > opened_before)
        bench::check_eq(state, f.opened().back(), f.pdf_path().string(), "the PDF handed on");
    const std::string pdf = read_all(f.pdf_path());
    const bool whole =
        pdf.starts_with("%PDF-") && pdf.find("%%EOF", pdf.size() < 16 ? 0 : pdf.size() - 16) != std::string::npos;
    bench::check(state, whole, "a whole PDF at " + f.pdf_path().string());
    bench::check_eq(state, pdf_pages(pdf), expected_pages(lines()), "pages of the PDF");
    state.counters["pages"] = pdf_pages(pdf);
    state.counters["bytes"] = double(pdf.size());

    // Untimed, the same report to a preview: every line of the requisition laid out.
    TakingPresenter shown;
    report::fr::ScopedPresenter scoped(shown);
    if (!bench::check(state, f.stand_on_big(), "the big requisition in the list")) return;
    bench::check(state, docs::PRINT_TREBOVANJE("PREGLED"), "the preview ran");
    xbase::close_all();
    bench::check_eq(state, shown.named_lines, lines(), "lines of the report");
    bench::check_eq(state, shown.pages, expected_pages(lines()), "pages of the preview");
    bench::check_eq(state, shown.problems, std::size_t(0), "problems of the report");
}

void register_cases() {
    bench::add("BM_ArchiveOpensAndPaints", BM_ArchiveOpensAndPaints)->Unit(benchmark::kMillisecond);
    bench::add("BM_RequisitionReportToPdf", BM_RequisitionReportToPdf)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::main(argc, argv, register_cases);
    g_fixture.reset();
    return status;
}
