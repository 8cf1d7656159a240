#include "docs/article_handoff.h"

#include <filesystem>
#include <system_error>

#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace docs {
namespace {

// A user name as one safe path component.
std::string safe_user() {
    std::string u = text::trim(tolmir::USER_NAME());
    for (char& c : u) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || b < 0x20 || b == 0x7F) c = '_';
    }
    if (u.empty() || u == "." || u == "..") u = "_";
    return u;
}

std::string user_folder_path() { return os::join(tolmir::GDE_EXE(), safe_user()); }

}  // namespace

std::optional<std::string> user_folder() {
    const std::string folder = user_folder_path();
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return folder;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::string artikal_cfg_path() { return os::resolve_path(os::join(user_folder_path(), "ARTIKAL.CFG")); }

bool ARTIKAL_CFG_UPISI(const std::string& code, const std::string& barcode) {
    const std::optional<std::string> folder = user_folder();
    const std::string line = text::pad_right(text::left(code, 5), 5) + " " + text::pad_right(text::left(barcode, 25), 25);
    if (!folder || !os::write_file_atomic(artikal_cfg_path(), text::to_cp1250(line))) {
        tolmir::C_GRESKA("Nemoguc pristup području:\r" + user_folder_path(), "STOP");
        return false;
    }
    return true;
}

std::string ARTIKAL_CFG_CITAJ() {
    auto& s = session::session();
    s.cfg_asifra = std::string(5, ' ');
    s.cfg_abarcod = std::string(25, ' ');
    if (!os::file_exists(artikal_cfg_path()) && !ARTIKAL_CFG_UPISI()) return text::trim(s.cfg_asifra);
    const std::string content = text::trim(text::from_cp1250(os::read_file(artikal_cfg_path()).value_or("")));
    s.cfg_asifra = text::trim(text::mid(content, 0, 5));
    s.cfg_abarcod = text::trim(text::mid(content, 6, 25));
    return s.cfg_asifra;
}

}  // namespace docs
