#include "docs/articles/article_handoff.h"

#include <filesystem>
#include <system_error>

#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace docs {
namespace {

// A user name as one safe path component, as every per-user file of the
// program folder names it.
std::string safe_user() { return os::safe_file_component(text::trim(tolmir::USER_NAME())); }

std::string user_folder_path() { return os::join(tolmir::GDE_EXE(), safe_user()); }

// ARTIKAL.CFG holds one line of a code and a bar code; a longer file is not one.
constexpr std::size_t kArticleChoiceMost = 512;

}  // namespace

std::optional<std::string> user_folder() {
    const std::string folder = user_folder_path();
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return folder;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::string external_object_path() { return os::resolve_path(os::join(user_folder_path(), "OBJEKATEXTERNI.CFG")); }

bool write_external_object(const std::string& code) {
    if (!user_folder()) return false;
    return os::write_file_atomic(external_object_path(), text::to_cp1250(code));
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
    std::string content =
        text::trim(text::from_cp1250(os::read_small_file(artikal_cfg_path(), kArticleChoiceMost).value_or("")));
    // A damaged file hands over no code at all rather than one with control bytes in it.
    if (os::has_control_char(content)) content.clear();
    s.cfg_asifra = text::trim(text::mid(content, 0, 5));
    s.cfg_abarcod = text::trim(text::mid(content, 6, 25));
    return s.cfg_asifra;
}

}  // namespace docs
