// The customer-order printout from the order list to the preview
// (_PREGLEDSTAMPA_TXT_DOKUMENTA): the items copied, the special data read,
// every item's long description found by a seek in the descriptions table,
// the text written and laid out in pages. An order of 500 items, each with a
// description of three lines, among 20,000 descriptions of other orders; the
// smaller cases halve the items or the descriptions. The preview itself is a
// presenter that only takes the laid-out document. Run from a Release build.
// --short: 20 items among 150 descriptions, the last five items without one.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/document_names.h"
#include "docs/base/settings_keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/report/presenter.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "printouts/order_printout.h"
#include "session/session.h"
#include "support/bench.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;

// Takes the document to check it afterwards.
class TakingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override {
        ++previews;
        last = d;
    }
    report::PrintResult print(const report::Document&) override { return report::PrintResult::printed; }
    void message(const std::string& text, const std::string&) override { said = text; }
    std::int64_t previews = 0;
    report::Document last;
    std::string said;
};

// The three lines of every description the setup writes.
const char* const kDescription[] = {"Prvi red opisa", "Drugi red opisa", "Treći red opisa"};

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
        s.object.MAG = "01";
        s.REFERAT = "NARUDZBENICA KUPCA";
        s.slova = "C";
        s.firm.P_NAZIV = "Probna firma d.o.o.";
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
                r.area->put("OPIS_", std::string(kDescription[0]) + "\r\n" + kDescription[1] + "\r\n" + kDescription[2]);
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

// Whether an item has a description in the table the setup made: the
// descriptions are written with every tenth one the order's.
bool has_description(int item, int descriptions) { return std::int64_t(item) * 10 < descriptions; }

// Whether the document prints every item once, in order, each followed by
// its description's lines when it has one, no other description, the total
// of the items, and whether its pages hold all its lines in order.
void check_document(benchmark::State& state, const report::Document& d, int items, int descriptions) {
    // Each section starts a page, and a full page goes on to the next.
    const std::size_t rows = std::size_t(std::max(1, d.layout.rows));
    std::vector<std::string> lines;
    std::size_t want_pages = 0;
    for (const report::TextSection& section : d.text) {
        for (const report::TextLine& l : section) lines.push_back(l.text);
        want_pages += std::max<std::size_t>(1, (section.size() + rows - 1) / rows);
    }
    // The writer's margin of two blanks, then the description's twelve.
    const std::string indent(2 + 12, ' ');
    const auto description_line = [&](const std::string& l, int k) { return text::trim_right(l) == indent + kDescription[k]; };

    std::size_t at = 0;
    for (int i = 0; i < items; ++i) {
        const std::string name = "PROIZVOD " + Fixture::code(i);
        while (at < lines.size() && lines[at].find(name) == std::string::npos) ++at;
        if (!bench::check(state, at < lines.size(), "the line of item " + std::to_string(i) + " in order")) return;
        ++at;
        if (has_description(i, descriptions)) {
            for (int k = 0; k < 3; ++k, ++at)
                if (!bench::check(state, at < lines.size() && description_line(lines[at], k),
                                  "line " + std::to_string(k + 1) + " of item " + std::to_string(i) + "'s description"))
                    return;
        }
    }
    int printed = 0, want = 0;
    for (const std::string& l : lines) printed += description_line(l, 0);
    for (int i = 0; i < items; ++i) want += has_description(i, descriptions);
    if (!bench::check_eq(state, printed, want, "descriptions printed")) return;
    bool total = false;
    for (const std::string& l : lines)
        if (l.find("SVEGA") != std::string::npos) total = text::trim(l).rfind(std::to_string(items) + " ", 0) == 0;
    if (!bench::check(state, total, "the total line counts " + std::to_string(items) + " items")) return;

    // Every line fits (none continues), so the pages hold the lines as
    // written, their trailing blanks cut.
    const report::Layout& layout = d.layout;
    if (!bench::check_eq(state, layout.continued_lines.size(), std::size_t(0), "lines continued")) return;
    if (!bench::check_eq(state, layout.pages.size(), want_pages, "pages laid out")) return;
    std::vector<std::string> laid;
    for (const auto& page : layout.pages) {
        if (!bench::check(state, page.size() <= rows, "a page within its rows")) return;
        laid.insert(laid.end(), page.begin(), page.end());
    }
    for (std::string& l : lines) l = text::trim_right(l);
    bench::check(state, laid == lines, "the pages hold the document's lines in order");
}

void BM_OrderPrintoutToPreview(benchmark::State& state) {
    const int items = int(state.range(0)), descriptions = int(state.range(1));
    Fixture f(items, descriptions);
    TakingPresenter shown;
    report::ScopedPresenter scoped(shown);
    f.stand_on_order();
    for (auto _ : state) printouts::_PREGLEDSTAMPA_TXT_DOKUMENTA(1);
    if (bench::check_eq(state, shown.previews, std::int64_t(state.iterations()),
                        "previews (" + f.first_box() + " / " + shown.said + ")"))
        check_document(state, shown.last, items, descriptions);
    xbase::close_all();
}

void register_cases() {
    auto* b = bench::add("BM_OrderPrintoutToPreview", BM_OrderPrintoutToPreview);
    if (bench::short_run()) b->Args({20, 150});
    else b->Args({500, 20000})->Args({250, 20000})->Args({500, 10000});
    b->ArgNames({"items", "descriptions"})->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
