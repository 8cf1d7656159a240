// The offer made from a customer order (orders::make_offer, the core under
// PONUDU_NAPRAVI_IZ_NARUDZBENICE) for an order of 500 items, each with its
// description, and its special data, among 20,000 items and descriptions of
// other orders; and the offer's deletion (orders::delete_offer) from offer
// tables holding 40 other offers of 500 items. Goal for the making: 1 s. The
// making's counters: the journal's flushes (fsyncs), the other files'
// (tables, memos, indexes) and how many files those were. The tables go to a folder
// of their own in the temporary folder. --short: 50 items among 1,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <set>
#include <string>

#include "database/offer_names.h"
#include "orders/offers.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "startup/offer_tables.h"
#include "support/bench.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace {

namespace fs = std::filesystem;

int items() { return int(bench::size(500, 50)); }
int other_items() { return int(bench::size(20000, 1000)); }
constexpr int kOtherOffers = 40;
const std::string kNumber = "C01-0500";
const std::string kIdentity = "uuid-order";

// Yields 400 distinct numbers, C01-0000 to C01-0399, and starts over after that: 400 gives
// C01-0000 again. kNumber, C01-0500, lies outside this range, so filler rows never share the
// order's number.
std::string other_number(int i) {
    char num[16];
    std::snprintf(num, sizeof num, "C01-%04d", i % 400);
    return num;
}

// Appends n records to the table with its indexes, each filled by the callable.
template <class F>
void fill(const std::string& file, const std::vector<std::string>& indexes, int n, F&& row) {
    // The indexes are opened together with the table, so the rows appended below enter them as
    // they are written. An index left out of the list would not know the new rows.
    xbase::UseOptions excl;
    excl.mode = xbase::OpenMode::Exclusive;
    for (const auto& i : indexes) excl.indexes.push_back(tables::data_path(i));
    auto r = xbase::use(tables::data_path(file), "FILL", excl);
    if (!r) throw xbase::Error(file, r.reason);
    for (int i = 0; i < n; ++i) {
        r.area->append_blank();
        row(*r.area, i);
    }
    // The alias FILL is used by all the fills, so the area is closed before the next one opens.
    r.area.close();
}

// Since 31 and 99999 share no factor, article codes repeat only after 99,999 rows: row 3226 gives
// 100006 % 99999, "00007". Quantities run from 1 to 9. LINK_ joins the identity and the row
// number, and description() builds it the same way, so equal arguments tie an item to its
// description.
void item(xbase::WorkArea& a, const std::string& number, const std::string& identity, int i) {
    char article[8];
    std::snprintf(article, sizeof article, "%05d", (i * 31) % 99999);
    a.put("BRJ0_", xbase::Value(number));
    a.put("ROBS_", xbase::Value(std::string(article)));
    a.put("KOLI_", xbase::Value(double(i % 9 + 1)));
    a.put("CENA_VPR_", xbase::Value(1250.0));
    a.put("UUID_", xbase::Value(identity));
    a.put("LINK_", xbase::Value(identity + "-" + std::to_string(i)));
}

void description(xbase::WorkArea& a, const std::string& number, const std::string& identity, int i) {
    a.put("BRJ0_", xbase::Value(number));
    a.put("UUID_", xbase::Value(identity));
    a.put("LINK_", xbase::Value(identity + "-" + std::to_string(i)));
    a.put("OPIS_", xbase::Value("Opis proizvoda, prvi red\r\ndrugi red opisa\r\ntreći red " + std::to_string(i)));
}

// Warehouse "01" with the customer-order tables and the offer tables, made
// once per run; the order list stands on the order.
class Fixture {
public:
    Fixture() {
        dir_ = fs::temp_directory_path() / ("offer-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "tmp");
        ::setenv(os::kProgramDirVar, dir_.c_str(), 1);
        ::setenv(os::kDataDirVar, dir_.c_str(), 1);
        ::setenv(os::kTempDirVar, (dir_ / "tmp").c_str(), 1);
        // Comes after the three variables are set and before the first data_path call, so that the
        // paths lead into this run's folder.
        os::reset_folders();
        dialogs::set_ui(&ui_);
        session::session().object.MAG = "01";
        tables::NARU_DBF_CREATE({}, false);
        startup::PONUDA_NAZIVI("01");
        startup::PONUDE_DATABAZA_CREATE_AND_INDEX();
        // The fills open their tables exclusively, so nothing may still hold them open.
        xbase::close_all();
        const int n = items(), others = other_items();
        fill("CS_01.DBF", {"CS_01_B.NTX", "CS_01_D.NTX"}, 1, [](xbase::WorkArea& a, int) {
            a.put("BRJ0_", xbase::Value(kNumber));
            a.put("DOBN_", xbase::Value("Kupac"));
            a.put("UUID_", xbase::Value(kIdentity));
        });
        // The order's items lie among the others, not at the end.
        fill("CT_01.DBF", {"CT_01_B.NTX", "CT_01_L.NTX"}, n + others, [&](xbase::WorkArea& a, int i) {
            // With 20,000 others and 500 items the step is 41: the order gets rows 0, 41, 82 and
            // so on to 20459, out of 20,500. In a short run the step is 21 and the last row 1029
            // of 1,050. The second condition caps the order at n rows should the sizes change.
            if (i % (others / n + 1) == 0 && i / (others / n + 1) < n)
                item(a, kNumber, kIdentity, i);
            else
                item(a, other_number(i), "uuid-" + other_number(i), i);
        });
        fill("CO_01.DBF", {"CO_01.NTX"}, n + others, [&](xbase::WorkArea& a, int i) {
            // Must pick the same rows as the items' fill: row 41 gets the link "uuid-order-41" in
            // both tables, and a different choice would leave items without their descriptions.
            if (i % (others / n + 1) == 0 && i / (others / n + 1) < n)
                description(a, kNumber, kIdentity, i);
            else
                description(a, other_number(i), "uuid-" + other_number(i), i);
        });
        fill("CC_01.DBF", {"CC_01.NTX"}, 1, [](xbase::WorkArea& a, int) {
            a.put("BRJ0_", xbase::Value(kNumber));
            a.put("NAZ0_", xbase::Value("Naručilac"));
            a.put("NOTE_", xbase::Value("napomena"));
            a.put("UUID_", xbase::Value(kIdentity));
        });
        // Other offers in the offer tables.
        fill("CSP_01.DBF", {"CSP_01_B.NTX", "CSP_01_D.NTX"}, kOtherOffers, [](xbase::WorkArea& a, int i) {
            a.put("BRJ0_", xbase::Value(other_number(i)));
            a.put("UUID_", xbase::Value("uuid-" + other_number(i)));
        });
        // Dividing by n gives each offer a solid block of rows: with 500 items, rows 0 to 499 go
        // to C01-0000, 500 to 999 to C01-0001, up to C01-0039. The descriptions below use the same
        // division, so their links match.
        fill("CTP_01.DBF", {"CTP_01_B.NTX", "CTP_01_L.NTX"}, kOtherOffers * n,
             [&](xbase::WorkArea& a, int i) { item(a, other_number(i / n), "uuid-" + other_number(i / n), i); });
        fill("COP_01.DBF", {"COP_01.NTX"}, kOtherOffers * n,
             [&](xbase::WorkArea& a, int i) { description(a, other_number(i / n), "uuid-" + other_number(i / n), i); });
        xbase::UseOptions o;
        o.indexes = {tables::data_path("CS_01_B.NTX"), tables::data_path("CS_01_D.NTX")};
        auto list = xbase::use(tables::data_path("CS_01.DBF"), "oSPISAK", o);
        if (!list) throw xbase::Error("CS_01.DBF", list.reason);
        list.area->go_top();
        // list_ is used long after this local handle is gone, so the area is kept open. It stays
        // valid until close_all runs in the destructor.
        list_ = &list.area.keep();
        run_ = {*database::DBF_NTX_NAME("NARUDZBENICA KUPCA", "01"), database::offer_names("01"),
                xbase::Date{std::chrono::year{2024}, std::chrono::month{7}, std::chrono::day{1}}};
    }
    // The tables are closed before their folder is removed, and the dialogs let go of ui_ before
    // it is destroyed. The error_code overload keeps a failed removal from throwing out of a
    // destructor.
    ~Fixture() {
        xbase::close_all();
        dialogs::set_ui(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The answer is queued before the call, as nobody is there to give it. The order is taken from
    // the record list_ stands on, which go_top placed on the table's single order.
    bool make() {
        ui_.answer_yes();
        return orders::make_offer(*ops::OrderRef::at(*list_), run_).ok();
    }
    // Deleting takes two answers, the typed code and then a yes, queued in that order. The
    // callback passed on does nothing.
    bool remove() {
        ui_.answer_code("POTVRDA").answer_yes();
        return orders::delete_offer(kNumber, kIdentity, run_.offer, [] {}).ok();
    }
    // The offer's records in the offer items and descriptions.
    std::pair<int, int> offer_records() const {
        // Pairs each file with the half of the result it counts into, so one loop serves both
        // tables.
        std::pair<int, int> n{0, 0};
        for (auto [file, count] : {std::pair{"CTP_01.DBF", &n.first}, std::pair{"COP_01.DBF", &n.second}}) {
            auto r = xbase::use(tables::data_path(file), "PEEK", {});
            if (!r) throw xbase::Error(file, r.reason);
            // A plain walk over the whole table, independent of the indexes. Records marked
            // deleted are passed over, so those of an earlier round would not count. The field
            // comes back padded to 36 characters, hence the 26 blanks added to the ten of
            // kIdentity.
            for (r.area->go_top(); !r.area->eof(); r.area->skip())
                if (!r.area->deleted() && r.area->str("UUID_") == kIdentity + std::string(36 - kIdentity.size(), ' ')) ++*count;
            r.area.close();
        }
        return n;
    }

private:
    fs::path dir_;
    dialogs::TestUi ui_;
    xbase::WorkArea* list_ = nullptr;
    orders::OfferRun run_;
};

// Built on the first call and shared by both benchmarks, so whatever one leaves in the tables the
// other finds there. It is destroyed at program exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Flushes (fsyncs) while counting, and the files they were of.
bool g_counting = false;
int g_flushes = 0, g_journal_flushes = 0;
std::set<std::string> g_flushed;

void MakeOffer(benchmark::State& state) {
    Fixture& f = fixture();
    // The hook captures nothing and works through the globals. It is set after the fixture exists,
    // and g_counting keeps it idle outside the making.
    xbase::testing::set_after_sync([](const xbase::File& file) {
        if (!g_counting) return;
        // Journal files are told apart by "/OP-" in their path; their flushes are counted but
        // their names not collected.
        if (file.path().find("/OP-") != std::string::npos) {
            ++g_journal_flushes;
            return;
        }
        ++g_flushes;
        g_flushed.insert(file.path());
    });
    // The library may enter this function more than once, so the counts start afresh here.
    g_flushes = g_journal_flushes = 0;
    g_flushed.clear();
    for (auto _ : state) {
        g_counting = true;
        const bool made = f.make();
        g_counting = false;
        if (!bench::check(state, made, "no offer made")) break;
        // Checking and deleting stay outside the measured time. The deletion is still needed in
        // each round, or the next count would find two offers' records instead of one.
        state.PauseTiming();
        const auto [made_items, made_descriptions] = f.offer_records();
        bench::check_eq(state, made_items, items(), "offer items");
        bench::check_eq(state, made_descriptions, items(), "offer descriptions");
        const bool removed = f.remove();
        state.ResumeTiming();
        if (!bench::check(state, removed, "the offer not deleted")) break;
    }
    xbase::testing::set_after_sync({});
    // The maximum with 1 avoids dividing by zero. Flushes are averages per offer: 15 over 5 rounds
    // shows as 3. The number of files is that of distinct paths over all rounds, so it is not
    // divided.
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["journal_flushes"] = double(g_journal_flushes) / runs;
    state.counters["other_flushes"] = double(g_flushes) / runs;
    state.counters["other_files_flushed"] = double(g_flushed.size());
}

// The mirror of MakeOffer: the making runs with the clock stopped and the deletion is timed. Its
// result is checked after the clock resumes.
void DeleteOffer(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const bool made = f.make();
        state.ResumeTiming();
        if (!bench::check(state, made, "no offer made")) break;
        if (!bench::check(state, f.remove(), "the offer not deleted")) break;
    }
    // Looks once after the last round: a record that any deletion left unmarked would still be
    // counted here.
    const auto [left_items, left_descriptions] = f.offer_records();
    bench::check_eq(state, left_items + left_descriptions, 0, "offer records left");
}

void register_cases() {
    bench::add("MakeOffer", MakeOffer, 5)->Unit(benchmark::kMillisecond);
    bench::add("DeleteOffer", DeleteOffer, 5)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) { return bench::main(argc, argv, register_cases); }
