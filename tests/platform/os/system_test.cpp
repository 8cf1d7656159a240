#include "platform/os/system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for one test and puts the one from before back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        if (const char* was = std::getenv("TZ")) before_ = was;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (before_)
            ::setenv("TZ", before_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> before_;
};

// The day a clock `hours` east of UTC shows now, counted from UTC's clock.
std::chrono::sys_days day_east_of_utc(int hours) {
    const auto now = std::chrono::system_clock::now() + std::chrono::hours(hours);
    return std::chrono::floor<std::chrono::days>(now);
}

}  // namespace

// Just after midnight in a zone east of UTC the UTC day is still the one
// before: documents take the day of the computer's own calendar. Of a zone 14
// hours east and one 12 hours west, at any moment one shows another day than
// UTC; both are checked.
TEST(LocalToday, IsTheDayOfTheComputersOwnZoneNotUtcs) {
    struct Case {
        const char* zone;  // POSIX form: the sign tells the way back to UTC
        int east;
    };
    for (const Case c : {Case{"EAST-14", 14}, Case{"WEST+12", -12}, Case{"UTC0", 0}}) {
        SCOPED_TRACE(c.zone);
        const ZoneGuard zone(c.zone);
        const auto before = day_east_of_utc(c.east);
        const auto today = os::local_today();
        const auto after = day_east_of_utc(c.east);
        EXPECT_TRUE(today == before || today == after) << "midnight may pass between the reads";
    }
    const auto east = [] {
        const ZoneGuard zone("EAST-14");
        return os::local_today();
    }();
    const auto west = [] {
        const ZoneGuard zone("WEST+12");
        return os::local_today();
    }();
    EXPECT_GE((east - west).count(), 1) << "26 hours apart, never the same day";
}
