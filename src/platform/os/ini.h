#pragma once
// Windows-style settings files ("[Section]" lines, "key=value" lines, ";"
// comments). Sections and keys match without regard to case. Files are
// Windows-1250 on disk; values come and go in UTF-8. A write keeps every other
// line of the file as it was and replaces the file atomically.
#include <optional>
#include <string>
#include <vector>

namespace os {

// One settings file in memory, lines kept verbatim.
class IniFile {
public:
    // Parses Windows-1250 bytes (as read from disk).
    static IniFile parse(const std::string& cp1250_bytes);

    // The trimmed value of the key, or nothing when the section or key is missing.
    std::optional<std::string> get(const std::string& section, const std::string& key) const;

    // Sets the key, keeping the spelling of an existing key and section. A new key
    // goes after the last entry of its section; a new section at the end. A value,
    // key or section that would change the file's lines (see entry_fault) is
    // refused: the file stays as it was and the reason comes back.
    std::optional<std::string> set(const std::string& section, const std::string& key, const std::string& value);

    // Windows-1250 bytes, line ends as the file had them (CR LF for a new file).
    std::string serialize() const;

private:
    struct Line {
        std::string text;  // UTF-8, without its line end
    };
    // Index of the section's header line, or npos.
    std::size_t find_section(const std::string& section) const;
    // Index of the key line within the section starting at header, or npos.
    std::size_t find_key(std::size_t header, const std::string& key) const;
    std::size_t section_end(std::size_t header) const;

    std::vector<Line> lines_;      // every line of the file
    std::string eol_ = "\r\n";     // the file's own line end
    bool final_eol_ = true;        // whether the last line had a line end
};

// Why the entry cannot be written as one line of its section: a line break or
// a NUL byte in the section, key or value, or a '[' / ']' in the section name, or a '=' or a
// leading '[' / ';' / '#' in the key. Nothing when it can.
std::optional<std::string> entry_fault(const std::string& section, const std::string& key, const std::string& value);

// Reads one key from a settings file (found without regard to case).
std::optional<std::string> ini_get(const std::string& path, const std::string& section, const std::string& key);

// Writes one key: the file is read again at the moment of writing, so keys other
// programs wrote in the meantime are kept. False when the file cannot be written
// or the entry is refused (entry_fault); the file is then left as it was, and
// the reason is put in *why when asked for.
bool ini_set(const std::string& path, const std::string& section, const std::string& key,
             const std::string& value, std::string* why = nullptr);

// Typed access as the settings readers of the programs use it: a missing key is
// the empty value of its type (empty text, 0, false).
std::string ini_read_text(const std::string& path, const std::string& section, const std::string& key);
double ini_read_number(const std::string& path, const std::string& section, const std::string& key);
bool ini_read_logical(const std::string& path, const std::string& section, const std::string& key);

bool ini_write_text(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);
bool ini_write_number(const std::string& path, const std::string& section, const std::string& key, double value);
bool ini_write_logical(const std::string& path, const std::string& section, const std::string& key, bool value);

// Text forms of typed values as they are stored.
std::string ini_number_text(double value);
bool ini_logical_from_text(const std::string& value);

}  // namespace os
