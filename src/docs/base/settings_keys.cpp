/*
 * Reads and writes settings through key descriptions, so that file, section, name and type letter
 * travel together. The typed readers go through read_setting and pick their own alternative from
 * the value it returns. Two helpers interpret values: one takes the leading number of a text, the
 * other maps a setting to warehouse kinds.
 */
#include "docs/base/settings_keys.h"

#include <charconv>

namespace docs {

std::string settings_file(SettingsFile f) {
    switch (f) {
        case SettingsFile::Data: return tolmir::GDE_SAM() + "\\VENTORIX.INI";
        case SettingsFile::Program: return tolmir::GDE_EXE() + "\\VENTORIX.INI";
        case SettingsFile::Default: break;
    }
    return {};
}

tolmir::IniValue read_setting(const SettingKey& k) {
    return tolmir::INI_READ(k.type, k.section, k.key, settings_file(k.file));
}

// A value of another type gives an empty text instead of an exception, since get_if yields null on
// a mismatch.
std::string read_text(const SettingKey& k) {
    const auto v = read_setting(k);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

double read_number(const SettingKey& k) {
    const auto v = read_setting(k);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

bool read_logical(const SettingKey& k) {
    const auto v = read_setting(k);
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    return false;
}

bool write_setting(const SettingKey& k, const tolmir::IniValue& value) {
    return tolmir::INI_WRITE(k.type, k.section, k.key, value, settings_file(k.file));
}

// The accepted part is cut out first and then reshaped for from_chars: " -.5kg" gives "-.5", then
// "0.5", and returns -0.5. A second point ends the number, so "1.2.3" gives 1.2.
double text_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && text[i] == '-') ++i;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Catches a lone minus sign or point, so the text below holds at least one digit.
    if (!digits) return 0;
    std::string number(text.substr(start, i - start));
    // from_chars wants a digit before the point and none of a trailing point.
    if (number.back() == '.') number.pop_back();
    const bool negative = number.front() == '-';
    std::string body = negative ? number.substr(1) : number;
    if (body.front() == '.') body.insert(body.begin(), '0');
    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value);
    // A number outside the range of double also gives 0.
    if (res.ec != std::errc()) return 0;
    return negative ? -value : value;
}

// The comparisons are exact, so 1.5 or -1 falls through to the last list, the only one with M8.
std::string material_warehouse_kinds(double setting) {
    if (setting == 0) return "M1,M2,M3,M4,M5,M6,M7";
    if (setting == 1) return "P1,P2,P3,P4,P5";
    if (setting == 2) return "R0,P6";
    if (setting == 3) return "U1";
    return "R0,P6,U1,M1,M2,M3,M4,M5,M6,M7,M8,P1,P2,P3,P4,P5";
}

}  // namespace docs
