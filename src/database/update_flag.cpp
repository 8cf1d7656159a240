/*
 * Reads and writes the one-shot update flag in the data folder's INI file. __DBFUPDATE__CONTROL__
 * copies its state into the session. DBFUPDATE_DONE changes the file alone, so the session keeps
 * its old value until the next check.
 */
#include "database/update_flag.h"

#include <chrono>
#include <cstdio>

#include "maker/tolmir.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "session/session.h"

namespace database {
namespace {

constexpr const char* kSection = "DBFUPDATE";

std::string today_text() {
    const auto now = os::local_today();
    const std::chrono::year_month_day d{now};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

}  // namespace

std::string update_flag_file() { return os::join(tolmir::GDE_SAM(), "SEVRANT1.INI"); }

bool __DBFUPDATE__CONTROL__() {
    const double flag = tolmir::INI_READ_N(kSection, "_dbfupdate_", update_flag_file());
    // Exactly 0 means due; the 1 that DBFUPDATE_DONE stores gives false.
    session::session()._DBFUPDATE_ = flag == 0;
    return session::session()._DBFUPDATE_;
}

bool DBFUPDATE_DONE(const std::string& program) {
    const std::string file = update_flag_file();
    const std::string name = program.empty() ? os::running_program_file_name() : program;
    // The flag goes first and && stops at a failed write, so the date and program stamps follow
    // only a stored flag.
    return tolmir::INI_WRITE("N", kSection, "_dbfupdate_", 1.0, file) &&
           tolmir::INI_WRITE("C", kSection, "_date_", today_text(), file) &&
           tolmir::INI_WRITE("C", kSection, "_prog_", name + " " + MORVEL_VERSION, file);
}

}  // namespace database
