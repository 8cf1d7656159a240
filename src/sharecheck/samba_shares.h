#pragma once
// This computer's network shares as Samba serves them: the shares of its
// configuration (read with `testparm -s`) and the user shares (`net usershare
// info`), with the connections Samba counts. The tools are started from an
// argument vector; a missing tool or configuration gives no shares of that kind.
#include <string>
#include <string_view>
#include <vector>

namespace sharecheck {

// The configuration file the tools read: MORVEL_SAMBA_CONF when set (tests
// give their own), else Samba's usual file.
inline constexpr const char* kSambaConfVar = "MORVEL_SAMBA_CONF";
inline constexpr const char* kDefaultSambaConf = "/etc/samba/smb.conf";
std::string samba_config();

// One share as the share list shows it.
struct SHARE_INFO_502 {
    std::string shi502_netname;            // share name
    std::string shi502_path;               // the shared folder as configured
    unsigned shi502_current_uses = 0;      // connections Samba reports
    bool shi502_security_descriptor = false;  // the share carries an access list
    bool full_access = false;              // everyone may read and write
};

// The shares of a `testparm -s` dump (every section but [global]).
std::vector<SHARE_INFO_502> parse_testparm(std::string_view dump);
// The shares of a `net usershare info` listing.
std::vector<SHARE_INFO_502> parse_usershares(std::string_view listing);
// Connections to the share in a `net status shares parseable` listing (share
// names compare without regard to case, as Samba's do).
unsigned count_connections(std::string_view listing, std::string_view share);

// The outcome of reading the shares: the shares in the order the tools give
// them (configured ones first), or an error code with its text.
struct ShareList {
    std::vector<SHARE_INFO_502> shares;
    int error = 0;        // 0: read (possibly none)
    std::string message;  // the error's text
};

// Error codes, as the box reports them.
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidData = 13;
inline constexpr int kBadNetPath = 53;
inline constexpr int kInvalidName = 123;

// Reads this computer's shares through the configuration file. A configuration
// that is not there gives no shares; one that cannot be read, or that testparm
// refuses, gives an error.
ShareList read_local_shares(const std::string& config);

}  // namespace sharecheck
