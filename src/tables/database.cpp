#include "tables/database.h"

#include <chrono>

#include "tables/boxes.h"
#include "tables/family_routines.h"

namespace tables {
namespace {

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

}  // namespace tables
