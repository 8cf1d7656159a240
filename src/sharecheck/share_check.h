#pragma once
// FOLVIST's check: is a folder (by default the program's) one of this
// computer's network shares with read and write access for everyone? The whole
// share list goes to shared.txt, the answer to the marker SHARED (both in the
// current working folder) and to a box; the list can be shown at the end.
#include <optional>
#include <string>
#include <vector>

#include "sharecheck/samba_shares.h"

namespace sharecheck {

// The command line's four positional texts; an absent one is empty (an
// argument given as an empty text stays an empty text).
struct Arguments {
    std::optional<std::string> cComputer;  // whose shares
    std::optional<std::string> cDir;       // the folder to check
    std::optional<std::string> cShowOk;    // "1": a box also when shared
    std::optional<std::string> cShowList;  // "1": show shared.txt at the end
};
// The first four arguments; any further ones are ignored.
Arguments arguments_from(const std::vector<std::string>& args);

inline constexpr const char* kListFile = "shared.txt";
inline constexpr const char* kMarkerFile = "SHARED";

// The raw computer name, trimmed and without NUL characters; empty when the
// system does not say.
std::string COMPUTERNAME();
// The name cleaned: every character that is not a Latin letter or a digit
// becomes "-", upper case; "COMPUTER-NAME" when empty.
std::string clean_computer_name(const std::string& raw);
std::string COMPUTER_NAME();

// True when the share path names the folder: both trimmed of blanks and made
// canonical (links, "." and "..", a trailing separator); letter case counts.
// An empty folder matches only an empty path.
bool same_folder(const std::string& share_path, const std::string& folder);

// The outcome of one check, before anything is shown.
struct Check {
    bool lShare = false;    // a share of the folder with full access was found
    std::string list;       // shared.txt as UTF-8 text, lines ending in CR LF
    int error = 0;          // the error box's code (0: none)
    std::string message;    // and its text
};
// Checks the folder against the shares of the computer read through the
// configuration file. Only this computer's shares can be read: another
// computer's name, or one that is not a plain host name, is an error and
// counts as not shared.
Check check_folder(const std::string& computer, const std::string& folder, const std::string& config);
// The share list text for those shares.
std::string share_list_text(const std::string& computer, const std::string& folder,
                            const std::vector<SHARE_INFO_502>& shares);

// The check on its own: defaults "0" for both flags; writes shared.txt, shows
// the short boxes and the list as the flags say, never touches the marker.
bool __SHARED(const Arguments& args);
// The program's entry: defaults "1" for both flags; writes shared.txt, writes
// or deletes the marker, shows the answer box (always when not shared) and the
// list; returns "SHARED" or "NOT SHARED".
std::string MAIN(const Arguments& args);
// Start-up hook: nothing to set up.
void APPSYS();

}  // namespace sharecheck
