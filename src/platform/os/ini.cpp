#include "platform/os/ini.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/decimal.h"
#include "platform/text/text.h"

namespace os {
namespace {

constexpr std::size_t npos = std::string::npos;

// The section name of a "[name]" line, or nothing.
std::optional<std::string> header_name(const std::string& line) {
    const std::string t = text::trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const std::size_t close = t.find(']');
    if (close == npos) return std::nullopt;
    return text::trim(t.substr(1, close - 1));
}

bool is_comment(const std::string& t) { return !t.empty() && (t.front() == ';' || t.front() == '#'); }

bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != npos; }

// Other programs read a name or value only up to a NUL byte.
bool has_nul(const std::string& s) { return s.find('\0') != npos; }

}  // namespace

std::optional<std::string> entry_fault(const std::string& section, const std::string& key, const std::string& value) {
    // Any of these would add or end a line, a section or a key of its own when the
    // file is read again (a value "x\r\n[SERVER]\r\nkey=..." injects a section).
    if (has_line_break(value)) return "the value of " + key + " holds a line break";
    if (has_line_break(key)) return "the key name holds a line break";
    if (has_line_break(section)) return "the section name holds a line break";
    if (has_nul(value)) return "the value of " + key.substr(0, key.find('\0')) + " holds a NUL byte";
    if (has_nul(key)) return "the key name holds a NUL byte";
    if (has_nul(section)) return "the section name holds a NUL byte";
    const std::string s = text::trim(section);
    if (s.empty() || s.find_first_of("[]") != npos) return "the section name \"" + section + "\" is not a section name";
    const std::string k = text::trim(key);
    if (k.empty() || k.find('=') != npos || is_comment(k) || k.front() == '[')
        return "the key name \"" + key + "\" is not a key name";
    return std::nullopt;
}

IniFile IniFile::parse(const std::string& cp1250_bytes) {
    IniFile f;
    std::string s = text::from_cp1250(cp1250_bytes);
    // A byte-order mark some editors write is not part of the first line.
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
    if (s.empty()) return f;
    f.eol_ = s.find("\r\n") != npos ? "\r\n" : (s.find('\n') != npos ? "\n" : "\r\n");
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t nl = s.find('\n', pos);
        std::string line = s.substr(pos, nl == npos ? npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        f.lines_.push_back({line});
        if (nl == npos) {
            f.final_eol_ = false;
            break;
        }
        pos = nl + 1;
    }
    return f;
}

std::size_t IniFile::find_section(const std::string& section) const {
    const std::string want = text::trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (auto name = header_name(lines_[i].text); name && text::iequals(*name, want)) return i;
    }
    return npos;
}

std::size_t IniFile::section_end(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !header_name(lines_[i].text)) ++i;
    return i;
}

std::size_t IniFile::find_key(std::size_t header, const std::string& key) const {
    const std::string want = text::trim(key);
    const std::size_t end = section_end(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const std::string t = text::trim(lines_[i].text);
        if (t.empty() || is_comment(t)) continue;
        const std::size_t eq = t.find('=');
        if (eq == npos) continue;
        if (text::iequals(text::trim(t.substr(0, eq)), want)) return i;
    }
    return npos;
}

std::optional<std::string> IniFile::get(const std::string& section, const std::string& key) const {
    const std::size_t h = find_section(section);
    if (h == npos) return std::nullopt;
    const std::size_t k = find_key(h, key);
    if (k == npos) return std::nullopt;
    const std::string& line = lines_[k].text;
    return text::trim(line.substr(line.find('=') + 1));
}

std::optional<std::string> IniFile::set(const std::string& section, const std::string& key,
                                        const std::string& value) {
    if (auto fault = entry_fault(section, key, value)) return fault;
    const std::size_t h = find_section(section);
    if (h == npos) {
        // A blank line before a new section keeps the file readable.
        if (!lines_.empty() && !text::is_blank(lines_.back().text)) lines_.push_back({""});
        lines_.push_back({"[" + text::trim(section) + "]"});
        lines_.push_back({text::trim(key) + "=" + value});
        final_eol_ = true;
        return std::nullopt;
    }
    const std::size_t k = find_key(h, key);
    if (k != npos) {
        std::string& line = lines_[k].text;
        const std::size_t eq = line.find('=');
        line = line.substr(0, eq + 1) + value;
        return std::nullopt;
    }
    // After the section's last entry, before the blank lines that separate it.
    std::size_t at = section_end(h);
    while (at > h + 1 && text::is_blank(lines_[at - 1].text)) --at;
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), {text::trim(key) + "=" + value});
    if (at == lines_.size() - 1) final_eol_ = true;
    return std::nullopt;
}

std::string IniFile::serialize() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        if (i + 1 < lines_.size() || final_eol_) out += eol_;
    }
    return text::to_cp1250(out);
}

std::optional<std::string> ini_get(const std::string& path, const std::string& section, const std::string& key) {
    const auto bytes = read_file(path);
    if (!bytes) return std::nullopt;
    return IniFile::parse(*bytes).get(section, key);
}

bool ini_set(const std::string& path, const std::string& section, const std::string& key,
             const std::string& value, std::string* why) {
    const auto bytes = read_file(path);
    IniFile f = bytes ? IniFile::parse(*bytes) : IniFile{};
    if (auto fault = f.set(section, key, value)) {
        if (why) *why = path + ": " + *fault;
        return false;
    }
    if (write_file_atomic(path, f.serialize())) return true;
    if (why) *why = path + ": the file cannot be written";
    return false;
}

std::string ini_read_text(const std::string& path, const std::string& section, const std::string& key) {
    return ini_get(path, section, key).value_or("");
}

double ini_read_number(const std::string& path, const std::string& section, const std::string& key) {
    const auto v = ini_get(path, section, key);
    if (!v || v->empty()) return 0;
    return text::leading_number(*v);  // a decimal comma typed by hand too
}

bool ini_read_logical(const std::string& path, const std::string& section, const std::string& key) {
    const auto v = ini_get(path, section, key);
    return v && ini_logical_from_text(*v);
}

bool ini_write_text(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    return ini_set(path, section, key, value);
}

bool ini_write_number(const std::string& path, const std::string& section, const std::string& key, double value) {
    return ini_set(path, section, key, ini_number_text(value));
}

bool ini_write_logical(const std::string& path, const std::string& section, const std::string& key, bool value) {
    return ini_set(path, section, key, value ? ".T." : ".F.");
}

std::string ini_number_text(double value) {
    if (!std::isfinite(value)) return "0";
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

bool ini_logical_from_text(const std::string& value) {
    const std::string t = text::upper(text::trim(value));
    return t == ".T." || t == "T" || t == "TRUE" || t == ".Y." || t == "Y" || t == "YES" || t == "DA" || t == "1";
}

}  // namespace os
