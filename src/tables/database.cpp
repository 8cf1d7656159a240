#include "tables/database.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "maker/tolmirx.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/data_files.h"
#include "tables/families.h"
#include "tables/family_routines.h"
#include "tables/file_list.h"
#include "tables/service_boxes.h"
#include "tables/shared_lists.h"

namespace tables {
namespace {

PassedOver* g_innermost = nullptr;  // the collector made last, alive

// Seconds between two readings of a clock that does not jump at midnight.
class Stopwatch {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Runs the routine for every family in order (the production lists too unless
// skipped); a family stopped by a busy table ends the run. True when every
// family did its work whole and no table was passed over.
bool run_families(const std::function<FamilyResult(Family)>& each, bool skip_lists = false) {
    const PassedOver passed;
    bool whole = true;
    for (Family f : kFamilyOrder) {
        if (skip_lists && f == Family::LISTE) continue;
        const FamilyResult r = each(f);
        if (r == FamilyResult::Stopped) return false;
        if (r == FamilyResult::Partial) whole = false;
    }
    return whole && passed.tables().empty();
}

double finish(const Stopwatch& w, bool whole) {
    const double seconds = w.seconds();
    if (whole) COMPLETED(seconds);
    return seconds;
}

// The whole-database tables of MAG that another program holds now.
std::vector<std::string> busy_tables() { return tables_in_use(database_tables()); }

// The console's road to one operation: MAG checked, the questions asked (the
// permission and the code first for a destructive run), nothing done while a
// table is held elsewhere, then the run with busy tables returning, and what
// it had to leave named afterwards.
bool run_explained(boxes::Explanation e, bool destructive, const std::function<void()>& operation) {
    const std::string mag = session::session().object.MAG;
    if (!is_warehouse_code(mag)) {
        boxes::bad_warehouse_code(mag);
        return false;
    }
    const auto ask = [e] { return boxes::explain(e); };
    if (!(destructive ? tolmirx::deletion_confirmed(ask) : ask())) {
        boxes::operation_canceled();
        return false;
    }
    if (e != boxes::Explanation::Create) {
        const std::vector<std::string> held = busy_tables();
        if (!held.empty()) {
            boxes::table_busy(held.front());
            return false;
        }
    }
    const BusyTableReturns busy;
    const PassedOver passed;
    operation();
    if (!passed.tables().empty())
        boxes::passed_over("OPERACIJA NIJE IZVRŠENA ZA SVE TABELE", passed.tables(), boxes::explanation_title(e));
    return true;
}

}  // namespace

double DATABAZE_PROIZVODNJA_CREATE(OptFile file, OptSwitch messages, OptSwitch recreate) {
    const Stopwatch w;
    return finish(w, run_families([&](Family f) { return family_create(f, file, messages, recreate); }));
}

double DATABAZE_PROIZVODNJA_UPDATE(OptFile file, OptSwitch messages, OptSwitch recreate) {
    const Stopwatch w;
    return finish(w, run_families([&](Family f) { return family_update(f, file, messages, recreate); }));
}

double DATABAZE_PROIZVODNJA_DELETE() {
    const Stopwatch w;
    boxes::wait_open("");
    const bool whole = run_families(
        [](Family f) { return family_delete(f) ? FamilyResult::Whole : FamilyResult::Partial; });
    boxes::wait_close();
    return finish(w, whole);
}

double DATABAZE_PROIZVODNJA_NTX() {
    const Stopwatch w;
    const bool whole = run_families(
        [](Family f) { return family_reindex(f) ? FamilyResult::Whole : FamilyResult::Partial; }, true);
    return finish(w, whole);
}

double DATABAZE_PROIZVODNJA_EMPTYNG() {
    const Stopwatch w;
    return finish(w, run_families([](Family f) { return family_update(f, std::nullopt, false, true); }));
}

bool DATABAZE_PROIZVODNJA_CREATE_HELP(OptFile file, OptSwitch messages, OptSwitch recreate) {
    return run_explained(boxes::Explanation::Create, false,
                         [&] { DATABAZE_PROIZVODNJA_CREATE(file, messages, recreate); });
}

bool DATABAZE_PROIZVODNJA_UPDATE_HELP(OptFile file, OptSwitch messages, OptSwitch recreate) {
    const bool emptying = recreate.value_or(false);
    return run_explained(emptying ? boxes::Explanation::Empty : boxes::Explanation::Update, emptying,
                         [&] { DATABAZE_PROIZVODNJA_UPDATE(file, messages, recreate); });
}

bool DATABAZE_PROIZVODNJA_DELETE_HELP() {
    return run_explained(boxes::Explanation::Delete, true, [] { DATABAZE_PROIZVODNJA_DELETE(); });
}

bool DATABAZE_PROIZVODNJA_NTX_HELP() {
    return run_explained(boxes::Explanation::Index, false, [] { DATABAZE_PROIZVODNJA_NTX(); });
}

bool DATABAZE_PROIZVODNJA_EMPTYNG_HELP() {
    return run_explained(boxes::Explanation::Empty, true, [] { DATABAZE_PROIZVODNJA_EMPTYNG(); });
}

bool is_service_program(const std::string& file_name) {
    std::string stem = file_name.substr(file_name.find_last_of("/\\") + 1);
    stem = stem.substr(0, stem.find('.'));
    return text::upper(stem) == "SEVRANT";
}

bool running_service_program() { return is_service_program(os::running_program_file_name()); }

void COMPLETED(std::optional<double> seconds) {
    if (running_service_program()) boxes::operation_completed(seconds);
}

PassedOver::PassedOver() : outer_(g_innermost) { g_innermost = this; }

PassedOver::~PassedOver() { g_innermost = outer_; }

void note_passed_over(const std::string& file) {
    for (PassedOver* p = g_innermost; p; p = p->outer_)
        if (std::find(p->tables_.begin(), p->tables_.end(), file) == p->tables_.end()) p->tables_.push_back(file);
}

namespace {

HeldTables* g_hold = nullptr;  // the live hold

std::unique_ptr<xbase::WorkArea> open_exclusively(const std::string& path, xbase::UseResult& r) {
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    return xbase::WorkArea::open_detached(path, o, r);
}

}  // namespace

HeldTables::HeldTables(const std::vector<std::string>& files) {
    for (const auto& f : files) {
        if (!data_file_exists(f)) continue;
        xbase::UseResult r;
        try {
            if (auto area = open_exclusively(data_path(f), r)) held_.emplace_back(data_path(f), std::move(area));
            else if (r.status == xbase::OpenStatus::InUse) busy_.push_back(f);
        } catch (const xbase::Error&) {
            // A damaged table is not held by anyone; its routine reports it.
        }
    }
    g_hold = this;
}

HeldTables::~HeldTables() {
    g_hold = nullptr;
    for (auto& [path, area] : held_) {
        try {
            area->close();
        } catch (const xbase::Error&) {
            // Its routine wrote and reported everything; nothing is left to save.
        }
    }
}

xbase::WorkArea* held_table(const std::string& path) {
    if (!g_hold) return nullptr;
    for (auto& [p, area] : g_hold->held_)
        if (text::iequals(p, path)) return area.get();
    return nullptr;
}

namespace {

// Lets go of the open held of path, if any.
void let_go_held(std::vector<std::pair<std::string, std::unique_ptr<xbase::WorkArea>>>& held, const std::string& path) {
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (!text::iequals(it->first, path)) continue;
        try {
            it->second->close();
        } catch (const xbase::Error&) {
            // The file it held was replaced already.
        }
        held.erase(it);
        return;
    }
}

}  // namespace

void hold_instead(const std::string& path, std::unique_ptr<xbase::WorkArea> area) {
    if (!g_hold) return;
    let_go_held(g_hold->held_, path);
    g_hold->held_.emplace_back(path, std::move(area));
}

bool hold_again(const std::string& path) {
    if (!g_hold) return true;
    auto& held = g_hold->held_;
    let_go_held(held, path);
    xbase::UseResult r;
    try {
        auto area = open_exclusively(path, r);
        if (!area) return false;
        held.emplace_back(path, std::move(area));
    } catch (const xbase::Error&) {
        return false;
    }
    return true;
}

std::vector<std::string> database_tables() {
    std::vector<std::string> files;
    const std::string& mag = session::session().object.MAG;
    for (Family f : kFamilyOrder)
        for (const auto& t : family(f).tables) files.push_back(table_file(t, mag));
    return files;
}

}  // namespace tables
