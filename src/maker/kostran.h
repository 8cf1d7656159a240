#pragma once
// The maker's partner code lists: customers (kind "K", KUP.DBF with index
// KUP_S) and suppliers (kind "D", DOB.DBF with index DOB_S), registers kept
// by sibling programs in the data folder (fields KUDS_ code, KUDN_ name).
// A caller hands the current code over before it opens a list and reads the
// chosen code back after it: the hand-off files KUP.CFG and DOB.CFG lie in the
// user's folder of the program folder, section [SIFARNIK], keys SIFRA, NAZIV.
// A list closed without a choice leaves the hand-off as the caller wrote it.
#include <optional>
#include <string>

namespace kostran {

// The register of the kind ("K" or "D"; anything else is no register) in the
// data folder, found without regard to case; nothing when it is missing.
std::optional<std::string> register_file(const std::string& kind);
// The hand-off file of the kind.
std::string handoff_file(const std::string& kind);

// Shows the code list of the kind, standing on the handed-over code; choosing
// a row hands its code and name back. A busy register gives the network-busy
// message; a missing one shows nothing. False when no list was shown.
bool KD_SIFARNIK(const std::string& kind);

// Hand-off of the customers list: false when the file cannot be written.
bool KUP_CFG_UPISI(const std::string& code, const std::string& name);
// The code in the hand-off (empty when there is none).
std::string KUP_CFG_CITAJ();

// The same for the suppliers list.
bool DOB_CFG_UPISI(const std::string& code, const std::string& name);
std::string DOB_CFG_CITAJ();

}  // namespace kostran
