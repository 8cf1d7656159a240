#pragma once
// The run-time folders. The program folder is the folder of the running program
// unless MORVEL_PROGRAM_DIR names another; the data folder (settings files and
// tables) is MORVEL_DATA_DIR or else the program folder; the per-user temporary
// folder is MORVEL_TEMP_DIR or else a folder of the user's own under the system
// temporary folder. Paths come back without a trailing separator.
#include <optional>
#include <string>

namespace os {

inline constexpr const char* kProgramDirVar = "MORVEL_PROGRAM_DIR";
inline constexpr const char* kDataDirVar = "MORVEL_DATA_DIR";
inline constexpr const char* kTempDirVar = "MORVEL_TEMP_DIR";

std::string program_folder();
// The running program's own file, its whole path; empty when the system does
// not say.
std::string running_program_file();
// The running program's file name without its folder ("morvel"); "morvel"
// when the system does not say.
std::string running_program_file_name();
// The running program's name: its file name without extension, upper case
// ("MORVEL").
std::string program_name();
std::string data_folder();

// Created on first use when missing.
std::string temp_folder();

// Makes the temporary folder when it is missing; nothing when it is there and
// writable, or else why it cannot be used (its path is temp_folder()).
std::optional<std::string> temp_folder_fault();

// Removes everything inside the temporary folder, keeping the folder itself,
// unless another running program of this user claims the folder (below): its
// work files stay then. Files another process still holds open are left where
// removal fails.
void empty_temp_folder();

// At the program's start: empties the temporary folder (what a killed run
// left there) unless another running program of this user claims it, and
// claims it for this process until it ends or replaces itself. The claim is a
// shared lock on a marker file in the folder, which the emptying keeps.
void claim_temp_folder();

// A new, unused file name in the temporary folder: a stem from the tag, a
// unique part and the extension (with its dot, e.g. ".TMP" or ".TXT").
std::string temp_file_name(const std::string& tag, const std::string& extension);

// Forgets the folders resolved so far, so that changed environment variables
// take effect (tests point the folders at throw-away copies this way).
void reset_folders();

// Joins a folder and a name with one separator.
std::string join(const std::string& folder, const std::string& name);

}  // namespace os
