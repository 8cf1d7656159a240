#pragma once
// The user, the computer, marker files and text-coded identities.
#include <chrono>
#include <cstddef>
#include <string>

namespace os {

// The login name of the user running the program, trimmed.
std::string user_name();

// This computer's network name.
std::string computer_name();

// True when a file of that name (matched without regard to case) exists in the
// program folder. Only presence matters; the content is never read.
bool marker_exists(const std::string& name);

// A name made safe to be one component of a path: separators, "..", control
// characters and characters that file systems refuse become '_'. Never empty.
// A name longer than kMaxSafeComponent bytes is cut (at a character boundary)
// and ends in a short hash of the whole name, so that long user names still
// give a folder name of their own that file systems accept.
inline constexpr std::size_t kMaxSafeComponent = 200;
std::string safe_file_component(const std::string& name);

// A new random identity in its 36-character text form
// (8-4-4-4-12 hexadecimal digits, upper case).
std::string new_uuid();

// Today as the computer's own calendar shows it (local time, not UTC): the
// date stamped on documents and printouts.
std::chrono::sys_days local_today();

}  // namespace os
