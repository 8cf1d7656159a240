#include "startup/language.h"

#include <string>

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "session/session.h"

namespace startup {
namespace {

constexpr const char* kSection = "LANGUAGE";
constexpr const char* kKey = "language";
constexpr const char* kEnglish = "ENG-YES";
constexpr const char* kLocal = "ENG-NO";

std::string settings_file() { return tolmir::GDE_EXE() + "\\PELNORDA.INI"; }

std::string caption(const std::string& language) {
    return language == kEnglish ? "[ Language English ]" : "[ Language Local ]";
}

}  // namespace

void LANGUAGE_CHANGE(int n) {
    auto& s = session::session();
    const std::string file = settings_file();
    if (n != 1) {
        if (!os::file_exists(os::normalize_separators(file)))
            tolmir::INI_WRITE("C", kSection, kKey, std::string(kLocal), file);
        s.language = tolmir::INI_READ_C(kSection, kKey, file);
        if (s.language.empty()) {
            tolmir::INI_WRITE("C", kSection, kKey, std::string(kLocal), file);
            s.language = tolmir::INI_READ_C(kSection, kKey, file);
        }
        s.cLang = caption(s.language);
        dialogs::set_language(s.english() ? dialogs::Language::English : dialogs::Language::Serbian);
        return;
    }
    const std::string next = s.language == kLocal ? kEnglish : kLocal;
    tolmir::INI_WRITE("C", kSection, kKey, next, file);
    s.cLang = caption(next);
    s.language = tolmir::INI_READ_C(kSection, kKey, file);
    tolmir::C__PORUKA("Language activated:;" + s.cLang + ";PROGRAM RESTART;", "OK");
}

}  // namespace startup
