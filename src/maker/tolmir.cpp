#include "maker/tolmir.h"

#include "platform/os/folders.h"
#include "platform/os/ini.h"
#include "platform/os/system.h"

#include <cstdlib>

namespace tolmir {
namespace {

std::string file_or_default(const std::string& file) { return file.empty() ? default_settings_file() : file; }

}  // namespace

std::string GDE_EXE() { return os::program_folder(); }
std::string GDE_SAM() { return os::data_folder(); }
std::string GDE_TMP(const std::string& letter) { return os::temp_file_name(letter, ""); }
std::string GDETMP(const std::string& tag) { return os::temp_file_name(tag, ".TMP"); }
std::string USER_NAME() { return os::user_name(); }
void TMP_ISPRAZNI() { os::empty_temp_folder(); }

std::string default_settings_file() { return os::join(os::program_folder(), "VENTORIX.INI"); }

IniValue INI_READ(const std::string& type, const std::string& section, const std::string& key,
                  const std::string& file) {
    const std::string path = file_or_default(file);
    if (type == "N" || type == "n") return os::ini_read_number(path, section, key);
    if (type == "L" || type == "l") return os::ini_read_logical(path, section, key);
    return os::ini_read_text(path, section, key);
}

std::string INI_READ_C(const std::string& section, const std::string& key, const std::string& file) {
    return os::ini_read_text(file_or_default(file), section, key);
}

double INI_READ_N(const std::string& section, const std::string& key, const std::string& file) {
    return os::ini_read_number(file_or_default(file), section, key);
}

bool INI_READ_L(const std::string& section, const std::string& key, const std::string& file) {
    return os::ini_read_logical(file_or_default(file), section, key);
}

bool INI_WRITE(const std::string& type, const std::string& section, const std::string& key, const IniValue& value,
               const std::string& file) {
    const std::string path = file_or_default(file);
    // The value is stored in the text form of the named type, whatever C++ type it came in.
    if (type == "N" || type == "n") {
        double d = 0;
        if (auto p = std::get_if<double>(&value)) d = *p;
        else if (auto b = std::get_if<bool>(&value)) d = *b ? 1 : 0;
        else if (auto s = std::get_if<std::string>(&value)) d = std::strtod(s->c_str(), nullptr);
        return os::ini_write_number(path, section, key, d);
    }
    if (type == "L" || type == "l") {
        bool b = false;
        if (auto p = std::get_if<bool>(&value)) b = *p;
        else if (auto d = std::get_if<double>(&value)) b = *d != 0;
        else if (auto s = std::get_if<std::string>(&value)) b = os::ini_logical_from_text(*s);
        return os::ini_write_logical(path, section, key, b);
    }
    std::string s;
    if (auto p = std::get_if<std::string>(&value)) s = *p;
    else if (auto d = std::get_if<double>(&value)) s = os::ini_number_text(*d);
    else if (auto b = std::get_if<bool>(&value)) s = *b ? ".T." : ".F.";
    return os::ini_write_text(path, section, key, s);
}

}  // namespace tolmir
