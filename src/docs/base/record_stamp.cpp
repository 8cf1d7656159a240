/*
 * Builds a digit stamp from one clock reading and the session's user number, filling in a missing
 * number and setting the session's date display on the way.
 */
#include "docs/base/record_stamp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "session/session.h"

namespace docs {

std::string record_stamp(StampForm form, std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);

    session::Session& s = session::session();
    if (!s.KORISNIK) s.KORISNIK = 88;
    // The stamp's date display switch stays for the rest of the run.
    s.date_format = s.century ? "dd.mm.yyyy" : "dd.mm.yy";
    s.century = true;

    // The remainder keeps its sign, so abs comes after it: 1234 gives 34 and -5 gives 05.
    const int user = std::abs(*s.KORISNIK % 100);
    char buf[80];
    if (form == StampForm::Seconds) {
        // tm_mon counts from 0, hence the + 1: user 88 on 7 March at 14:05:09 gives 880307140509.
        std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", user, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
    } else {
        std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d", user, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min);
    }
    return buf;
}

std::string STAV() { return record_stamp(StampForm::Seconds); }

}  // namespace docs
