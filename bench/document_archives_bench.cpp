// The goods-issue archive and the reservation of a list through the routines
// a sibling program calls: the archive window over 50,000 notes of a material
// warehouse opened (prompt, register check, the temporary number index, the
// shared open), its first screen painted and closed by Esc; a list of 500
// lines put on reserve against a shared reserved-articles list of 100,000
// records (the first reservation appends, every later one replaces the
// list's records); one note deleted from a book of 50,000 notes and 250,000
// lines, with the book's index rebuild. Run from a Release build; the tables
// go to a folder of their own in the temporary folder, removed at the end.
// --short: 2,000 notes, 10,000 lines, 50 list lines, 5,000 reservations.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "docs/archives/archive_window.h"
#include "docs/requisitions/material_list_reservation.h"
#include "docs/archives/note_archives.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/bench.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;
// The sizes are functions, not constants, so each is worked out when called and not during static
// initialization, before main has seen its arguments.
int notes() { return int(bench::size(50000, 2000)); }
int note_lines() { return int(bench::size(250000, 10000)); }
int list_lines() { return int(bench::size(500, 50)); }
int reservations() { return int(bench::size(100000, 5000)); }
constexpr int kScreenRows = 10;
constexpr const char* kTitle = "ARHIVA IZDATNICA MATERIJALA";
// Padded to 12 characters because BM_ReserveList compares it with the stored BRJ0_ without
// trimming; dropping the spaces would change that comparison.
const std::string kList = "X01-0012    ";

std::string numbered(const char* format, int n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}
// The zero padding makes text order equal number order up to 99999: I11-00002 sorts before
// I11-00010. The archive's row check depends on it.
std::string note_number(int n) { return numbered("I11-%05d", n); }

std::string trimmed(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// Throws when the table can't be opened, so a half-filled fixture never reaches a measurement. The
// caller owns the returned handle; every fill below keeps it in a block of its own, as they all
// use the alias FILL.
xbase::AreaHandle exclusive(const std::string& file) {
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    auto r = xbase::use(tables::data_path(file), "FILL", o);
    if (!r) throw std::runtime_error(file + ": " + r.reason);
    return std::move(r.area);
}

class Fixture {
public:
    // The order matters: the folder variables are set before reset_folders and before any data
    // path is asked for, and the tables are created and filled before the indexes are built. MAG
    // is switched to match the tables in use, 11 for FS_11 and FT_11, 01 for 1S_01 and 1T_01.
    Fixture() {
        // The process id keeps two runs at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("document-archives-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "tmp");
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        os::reset_folders();
        dialogs::set_ui(&ui_);
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "11";
        tables::IZDATNICA_DBF_CREATE({}, false);
        s.object.MAG = "01";
        tables::LISTE_DBF_CREATE({}, false);
        xbase::close_all();
        xbase::create_table(tables::data_path("SP_OB.DBF"),
                            {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}, {"PRG_CEN_", 'C', 3, 0}});
        {
            auto a = exclusive("SP_OB.DBF");
            for (const char* code : {"01", "11", "12"}) {
                a->append_blank();
                a->put("SIFRA_", xbase::Value(code));
                a->put("NAZIV1_", xbase::Value(std::string("Magacin ") + code));
                a->put("OZNAK_", xbase::Value(code[0] == '0' ? "P1" : "M1"));
            }
        }
        {
            auto a = exclusive("FS_11.DBF");
            for (int i = 0; i < notes(); ++i) {
                // Numbers in a shuffled order, so that the number index is not the record order.
                const int n = int((std::int64_t(i) * 7919) % notes()) + 1;
                a->append_blank();
                a->put("BRJ0_", xbase::Value(note_number(n)));
                // The day stays within 1 to 28, so it exists in every month; n = 12 gives 13
                // January.
                a->put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2024}, std::chrono::month{unsigned(1 + n % 12)},
                                                         std::chrono::day{unsigned(1 + n % 28)}}));
                a->put("ZBIR_", xbase::Value(12.5 * n));
            }
        }
        {
            auto a = exclusive("FT_11.DBF");
            for (int i = 0; i < note_lines(); ++i) {
                a->append_blank();
                // Cycling through the notes gives each one five lines at either size, scattered
                // over the table: note 1 has the lines at i = 0, 50,000, 100,000 and so on.
                a->put("BRJ0_", xbase::Value(note_number(i % notes() + 1)));
                a->put("ROBS_", xbase::Value(numbered("M%04d", i % 9973)));
            }
        }
        {
            auto a = exclusive("1S_01.DBF");
            a->append_blank();
            a->put("BRJ0_", xbase::Value(kList));
            a->put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{7}}));
        }
        {
            auto a = exclusive("1T_01.DBF");
            for (int i = 0; i < list_lines(); ++i) {
                a->append_blank();
                a->put("BRJ0_", xbase::Value(kList));
                // Even lines get 12 and odd ones 11, so the list draws on both codes.
                a->put("OPST_", xbase::Value(i % 2 ? "11" : "12"));
                a->put("ROBS_", xbase::Value(numbered("M%04d", i)));
                a->put("KOLI_", xbase::Value(1.5 + i));
                a->put("CENA_VPR_", xbase::Value(2.25));
            }
        }
        {
            auto a = exclusive("0T_REZ.DBF");
            for (int i = 0; i < reservations(); ++i) {
                a->append_blank();
                // These numbers run from X01-0100 to X01-5099 and so never meet X01-0012. The
                // records counted for the list at the end can therefore come only from the
                // reservation itself.
                a->put("BRJ0_", xbase::Value(numbered("X01-%04d", i % 5000 + 100)));
                a->put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{7}}));
                a->put("MAGS_", xbase::Value(i % 3 ? "11" : "01"));
                a->put("ROBS_", xbase::Value(numbered("M%04d", i % 9973)));
                a->put("KOLI_", xbase::Value(1.0));
            }
        }
        xbase::close_all();
        s.object.MAG = "11";
        // Built only now, over the filled and closed tables. MAG has to be 11 for this call and
        // goes back to 01 afterwards, the value the cases start with.
        tables::IZDATNICA_INDEKSI();
        s.object.MAG = "01";
        xbase::close_all();
    }
    // Tables are closed before their folder goes, and the dialogs let go of ui_ before it is
    // destroyed. The error_code form of remove_all reports a failed removal without throwing,
    // which a destructor must not do.
    ~Fixture() {
        xbase::close_all();
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The dialogs hold the address of ui_, and the destructor deletes the folder, so a copy would
    // break both.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    dialogs::TestUi& ui() { return ui_; }
    // Counts the boxes from index from onwards that are not of a kind expected in a normal run.
    // Callers pass the box count taken at their start, which leaves out boxes of earlier cases.
    std::size_t other_boxes(std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < ui_.boxes().size(); ++i) {
            const auto k = ui_.boxes()[i].kind;
            if (k != dialogs::BoxKind::Wait && k != dialogs::BoxKind::Progress && k != dialogs::BoxKind::Info &&
                k != dialogs::BoxKind::Question && k != dialogs::BoxKind::Code && k != dialogs::BoxKind::Prompt)
                ++n;
        }
        return n;
    }

private:
    fs::path dir_;
    dialogs::TestUi ui_;
};

std::unique_ptr<Fixture> g_fixture;
// Built on the first call and shared by all the cases, so changes one case makes to the tables are
// seen by the next. If the constructor throws, nothing is stored and the next call tries again.
Fixture& fixture() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// Counts the records of a table that a predicate accepts.
template <class P>
int count_where(const std::string& file, P accept) {
    auto r = xbase::use(tables::data_path(file), "PEEK", {});
    // No expected count is negative, so a table that can't be opened fails the caller's check
    // instead of passing as empty.
    if (!r) return -1;
    int n = 0;
    for (r.area->go_top(); !r.area->eof(); r.area->skip())
        if (!r.area->deleted() && accept(*r.area)) ++n;
    return n;
}

void BM_GoodsIssueArchiveOpensAndPaints(benchmark::State& state) {
    Fixture& f = fixture();
    const std::size_t failures_before = f.ui().failures().size();
    // Stays -1 when the window or its browse is not found, which then fails the row count check.
    int rows = -1;
    std::vector<std::string> screen;
    bool ran = true;
    for (auto _ : state) {
        rows = -1;
        screen.clear();
        // The script is queued before the routine runs: the answer to the prompt, then a look into
        // the open window, then Esc, without which the window would not be closed.
        f.ui().answer_text("11");
        f.ui().window(kTitle).check_window([&](dialogs::Window& w) {
            const dialogs::Element* b = w.dialog().find(docs::kArchiveBrowseId);
            if (!b) return;
            rows = b->source->row_count();
            for (int r = 0; r < kScreenRows && r < rows; ++r) {
                // Every column of the visible rows is read, as painting would do; DoNotOptimize
                // keeps the compiler from dropping texts nobody uses.
                for (const auto& c : b->columns) benchmark::DoNotOptimize(c.text(r));
                screen.push_back(trimmed(b->columns.front().text(r)));
            }
        }).key(dialogs::kEsc);
        // The call stands before ran, so it still runs after an earlier failure, and one failure
        // is remembered to the end.
        ran = docs::ARHIVA_IZDATNICA() && ran;
    }
    f.ui().expect_done();
    bench::check(state, ran, "the archive opened");
    bench::check_eq(state, f.ui().failures().size(), failures_before, "script failures");
    bench::check_eq(state, rows, notes(), "rows of the archive");
    // Proves the rows come in number order: row 1 must be I11-00002, while the second record of
    // the table holds I11-07920. Stops at the first mismatch to avoid a flood of messages.
    for (std::size_t r = 0; r < screen.size(); ++r)
        if (!bench::check_eq(state, screen[r], note_number(int(r) + 1), "row " + std::to_string(r))) break;
    bench::check_eq(state, int(screen.size()), std::min(kScreenRows, notes()), "rows on the first screen");
}

void BM_ReserveList(benchmark::State& state) {
    Fixture& f = fixture();
    const std::size_t boxes_before = f.ui().boxes().size();
    bool ran = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto r = xbase::use(tables::data_path("1S_01.DBF"), docs::kArchiveAlias, {});
        if (!bench::check(state, bool(r), "the list opened")) break;
        // The routine gets no arguments, so the list's area is made the current one before the
        // call. Opening and closing it stay off the clock.
        xbase::select(r.area->number());
        f.ui().answer_yes();
        state.ResumeTiming();
        ran = docs::OT_RESERVED_INSERT() && ran;
        state.PauseTiming();
        r.area.reset();
        state.ResumeTiming();
    }
    if (state.error_occurred()) return;
    f.ui().expect_done();
    bench::check(state, ran, "the list reserved");
    bench::check_eq(state, f.other_boxes(boxes_before), std::size_t(0), "error or network boxes");
    // Must equal one list however many iterations ran: if a repeated reservation appended instead
    // of replacing, two runs would leave 1,000 records, not 500.
    bench::check_eq(state, count_where("0T_REZ.DBF", [](xbase::WorkArea& a) { return a.str("BRJ0_") == kList; }),
                    list_lines(), "records of the list");
    bench::check_eq(state, count_where("0T_REZ.DBF", [](xbase::WorkArea&) { return true; }),
                    reservations() + list_lines(), "records of the shared list");
    xbase::close_all();
}

void BM_DeleteNote(benchmark::State& state) {
    Fixture& f = fixture();
    const std::size_t boxes_before = f.ui().boxes().size();
    // Deletes from the highest number down, I11-50000 and then I11-49999, so each iteration needs
    // a note that is still there. Every call starts again at notes() and therefore expects a
    // complete book.
    int n = notes();
    bool ran = true;
    std::vector<std::string> deleted;
    for (auto _ : state) {
        state.PauseTiming();
        // The note's record in the book as it is now.
        docs::ArchiveRecord record;
        {
            // The search is repeated each time and untimed, because a deletion can move records
            // and make an earlier record number stale. The block ends the handle's life before the
            // deletion starts.
            auto r = xbase::use(tables::data_path("FS_11.DBF"), "FIND", {});
            const std::string wanted = note_number(n);
            if (r && r.area->locate([&](xbase::WorkArea& a) { return trimmed(a.str("BRJ0_")) == wanted; }))
                record = {r.area->str("BRJ0_"), r.area->recno()};
        }
        // A record number of 0 means the note was not found; the deletion is then not attempted.
        if (!bench::check(state, record.recno != 0, "the note in the book")) break;
        deleted.push_back(trimmed(record.number));
        --n;
        // The deletion asks twice, a yes or no question and then a code to type, and the answers
        // must be queued in that order.
        f.ui().answer_yes().answer_code("POTVRDA");
        state.ResumeTiming();
        ran = docs::issue_archive_routines::OBRISI1("11", record, {}) && ran;
    }
    if (state.error_occurred()) return;
    f.ui().expect_done();
    bench::check(state, ran, "the notes deleted");
    bench::check_eq(state, f.other_boxes(boxes_before), std::size_t(0), "error or network boxes");
    // Compares trimmed texts on both sides, since the stored numbers may carry padding.
    const auto gone = [&](xbase::WorkArea& a) {
        return std::find(deleted.begin(), deleted.end(), trimmed(a.str("BRJ0_"))) != deleted.end();
    };
    bench::check_eq(state, count_where("FS_11.DBF", gone), 0, "deleted notes left in the list");
    bench::check_eq(state, count_where("FT_11.DBF", gone), 0, "deleted notes' lines left");
    bench::check_eq(state, count_where("FS_11.DBF", [](xbase::WorkArea&) { return true; }),
                    notes() - int(deleted.size()), "notes left");
    xbase::close_all();
}

// The deletion comes last because the archive case expects all notes() rows in the shared book.
void register_cases() {
    bench::add("BM_GoodsIssueArchiveOpensAndPaints", BM_GoodsIssueArchiveOpensAndPaints)->Unit(benchmark::kMillisecond);
    bench::add("BM_ReserveList", BM_ReserveList)->Unit(benchmark::kMillisecond);
    bench::add("BM_DeleteNote", BM_DeleteNote, 5)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::main(argc, argv, register_cases);
    // Destroyed here, not with the other static objects at exit, so closing the tables and
    // resetting the dialogs happen while the state they use still exists.
    g_fixture.reset();
    return status;
}
