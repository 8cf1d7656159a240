#include "tables/database.h"

#include <algorithm>
#include <chrono>

#include "tables/boxes.h"
#include "session/session.h"
#include "tables/families.h"
#include "tables/family_routines.h"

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

}  // namespace

double DATABAZE_PROIZVODNJA_CREATE(OptFile file, OptSwitch messages, OptSwitch recreate) {
    const Stopwatch w;
    for (Family f : kFamilyOrder) family_create(f, file, messages, recreate);
    return w.seconds();
}

double DATABAZE_PROIZVODNJA_UPDATE(OptFile file, OptSwitch messages, OptSwitch recreate) {
    const Stopwatch w;
    for (Family f : kFamilyOrder) family_update(f, file, messages, recreate);
    return w.seconds();
}

double DATABAZE_PROIZVODNJA_DELETE() {
    const Stopwatch w;
    boxes::wait_open("");
    for (Family f : kFamilyOrder) family_delete(f);
    boxes::wait_close();
    return w.seconds();
}

double DATABAZE_PROIZVODNJA_NTX() {
    const Stopwatch w;
    for (Family f : kFamilyOrder)
        if (f != Family::LISTE) family_reindex(f);
    return w.seconds();
}

double DATABAZE_PROIZVODNJA_EMPTYNG() {
    const Stopwatch w;
    for (Family f : kFamilyOrder) family_update(f, std::nullopt, false, true);
    return w.seconds();
}

PassedOver::PassedOver() : outer_(g_innermost) { g_innermost = this; }

PassedOver::~PassedOver() { g_innermost = outer_; }

void note_passed_over(const std::string& file) {
    for (PassedOver* p = g_innermost; p; p = p->outer_)
        if (std::find(p->tables_.begin(), p->tables_.end(), file) == p->tables_.end()) p->tables_.push_back(file);
}

std::vector<std::string> database_tables() {
    std::vector<std::string> files;
    const std::string& mag = session::session().MAG;
    for (Family f : kFamilyOrder)
        for (const auto& t : family(f).tables) files.push_back(table_file(t, mag));
    return files;
}

}  // namespace tables
