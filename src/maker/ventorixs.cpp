#include "maker/ventorixs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/ini.h"
#include "platform/os/system.h"
#include "platform/text/text.h"

namespace ventorixs {
namespace {

constexpr const char* kSection = "SERVER";

std::string setting(const char* key) { return text::trim(os::ini_read_text(settings_file(), kSection, key)); }

bool folder_reachable(const std::string& folder, bool need_write) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
    return ::access(folder.c_str(), need_write ? (R_OK | W_OK | X_OK) : (R_OK | X_OK)) == 0;
}

// The database folder of server mode.
std::string server_folder() {
    const std::string a = setting("db_adresa");
    return a.empty() ? os::data_folder() : os::normalize_separators(a);
}

// Records the mode of this start; true when the last start worked in the other one.
bool switched_from(const std::string& other, const std::string& now) {
    const std::string last = setting("rezim");
    os::ini_write_text(settings_file(), kSection, "rezim", now);
    return text::iequals(last, other);
}

}  // namespace

std::string settings_file() { return os::resolve_path(os::join(os::program_folder(), "VENTORIXS.INI")); }

bool server_mode() { return os::marker_exists("ADS"); }

std::string SERVER_DRIVE() { return setting("server_drive"); }

bool PROVERI_PRISTUP_SERVERU() { return folder_reachable(server_folder(), true); }

std::string __DB_PUT() { return server_mode() ? server_folder() : os::data_folder(); }

bool __BAZA() {
    const std::string address = __DB_PUT();
    if (!folder_reachable(address, false)) return false;
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(address, ec).lexically_normal().string();
    if (ec) return false;
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    if (absolute != os::data_folder()) {
        // The programs this one starts work in the same folder.
        ::setenv(os::kDataDirVar, absolute.c_str(), 1);
        os::reset_folders();
    }
    return true;
}

bool NAPRAVI_PRELAZ_SA_LOC_NA_ADS() { return switched_from("LOC", "ADS"); }
bool NAPRAVI_PRELAZ_SA_ADS_NA_LOC() { return switched_from("ADS", "LOC"); }

std::shared_ptr<ServerSession> ADS__OPEN_VENTORIX(const std::string&, int) {
    const std::string folder = __DB_PUT();
    if (!folder_reachable(folder, true)) return nullptr;
    return std::make_shared<ServerSession>(folder);
}

void ADS__CLOSE_VENTORIX(const std::string&, std::shared_ptr<ServerSession>& session, int) {
    if (session) session->disconnect();
    session.reset();
}

}  // namespace ventorixs
