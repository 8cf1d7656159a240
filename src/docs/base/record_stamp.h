#pragma once
// The record stamp: the working user's number and the moment of the call as
// digits, user (2), month (2), day (2), hour (2), minute (2) and, in the long
// form, second (2). Date and time come from one reading of the clock, so a
// call at midnight never joins one day's time with the next day's date.
#include <chrono>
#include <string>

namespace docs {

enum class StampForm {
    Minutes,  // 10 digits, ending with the minute
    Seconds,  // 12 digits, ending with the second
};

// The stamp for the local time of `now`. A session without a user number
// takes 88 (and keeps it); a number outside 0..99 gives its last two digits.
// Leaves the session's dates shown with four-digit years.
std::string record_stamp(StampForm form, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The library's stamp, with the seconds (12 digits).
std::string STAV();

}  // namespace docs
