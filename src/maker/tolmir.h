#pragma once
// The maker's base library: folders, settings files, the user, temporary names.
// (Message boxes and the other window services join this file with the dialog pack.)
#include <string>
#include <variant>

namespace tolmir {

// The program folder, without a trailing separator.
std::string GDE_EXE();
// The data folder (settings files), without a trailing separator.
std::string GDE_SAM();
// A new file name in the temporary folder, stem from the letter, no extension
// (a table opened under it gets ".DBF").
std::string GDE_TMP(const std::string& letter = "T");
// A new file name ending ".TMP" in the temporary folder, usable as a table or index file.
std::string GDETMP(const std::string& tag = "T");
// The user name, as the system gives it (callers trim it).
std::string USER_NAME();
// Empties the temporary folder.
void TMP_ISPRAZNI();

// A settings value of the type its letter names: "C" text, "N" number, "L" logical.
using IniValue = std::variant<std::string, double, bool>;

// The base library's own settings file, used when a call names no file: the
// settings file of the program folder.
std::string default_settings_file();

// The key's value of that type; a missing key (or file) gives the empty value of
// the type. An unknown type letter reads as text.
IniValue INI_READ(const std::string& type, const std::string& section, const std::string& key,
                  const std::string& file = {});
// Typed forms of INI_READ for callers that know the type.
std::string INI_READ_C(const std::string& section, const std::string& key, const std::string& file = {});
double INI_READ_N(const std::string& section, const std::string& key, const std::string& file = {});
bool INI_READ_L(const std::string& section, const std::string& key, const std::string& file = {});

// Stores the value in its type's text form at once. The result tells whether
// the file was written (the callers of the original ignore it).
bool INI_WRITE(const std::string& type, const std::string& section, const std::string& key, const IniValue& value,
               const std::string& file = {});

}  // namespace tolmir
