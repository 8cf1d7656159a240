#pragma once
// A C library locale whose decimal point is "," (Serbian), for the tests of
// number reading and writing under the locale a Serbian desktop gives. The
// locale is compiled once with localedef into the temporary folder (LOCPATH),
// so no system locale need be installed; CI installs the locale sources
// (Debian's locales).
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/os/process.h"

namespace testsupport {

// Sets LC_NUMERIC to the Serbian locale; false when it cannot be had.
inline bool set_comma_locale() {
    static const bool built = [] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / "morvel-test-locales";
        if (!fs::exists(dir / "sr_RS.UTF-8")) {
            const std::string localedef = os::find_tool("localedef");
            if (localedef.empty()) return false;
            // Built aside and renamed in whole, so that test programs running
            // at once never see half a locale.
            const fs::path aside = dir.string() + "." + std::to_string(::getpid());
            std::error_code ec;
            fs::create_directories(aside, ec);
            // localedef may warn and exit non-zero for a usable locale; the
            // setlocale below decides.
            (void)os::capture(localedef, {"-i", "sr_RS", "-f", "UTF-8", (aside / "sr_RS.UTF-8").string()});
            fs::rename(aside, dir, ec);
            if (ec) fs::remove_all(aside, ec);
        }
        ::setenv("LOCPATH", dir.c_str(), 1);
        return true;
    }();
    if (!built) return false;
    return std::setlocale(LC_NUMERIC, "sr_RS.UTF-8") != nullptr && *std::localeconv()->decimal_point == ',';
}

// Puts LC_NUMERIC back as it was when it leaves.
class NumericLocaleGuard {
public:
    NumericLocaleGuard() : before_(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~NumericLocaleGuard() { std::setlocale(LC_NUMERIC, before_.c_str()); }
    NumericLocaleGuard(const NumericLocaleGuard&) = delete;
    NumericLocaleGuard& operator=(const NumericLocaleGuard&) = delete;

private:
    std::string before_;
};

}  // namespace testsupport
