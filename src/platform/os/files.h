#pragma once
// File lookup and whole-file reading and writing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// A path written the Windows way ("C:\DATA\X.DBF" style separators) with '/'.
std::string normalize_separators(const std::string& path);

// The existing file or folder a path names. When the exact name is missing, a
// name in the same folder that differs only in letter case is taken, so that
// files other programs wrote under other cases are still found. Empty when
// neither exists.
std::optional<std::string> find_file(const std::string& path);

// find_file's answer, or the normalized path itself when nothing exists yet
// (the name a new file is to be created under).
std::string resolve_path(const std::string& path);

bool file_exists(const std::string& path);

// Why a name read from a settings file or a table cannot name a file of one of
// the program's folders: it is empty, "." or "..", or has a folder part (a '/'
// or '\\' separator, a drive "C:") or a control character. Nothing for a bare
// name (blanks, letters of any script and extensions are all fine).
std::optional<std::string> bare_name_fault(const std::string& name);

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

// The content of a small file another program hands over (a choice, an
// answer, a switch); nothing when it is missing, cannot be read or is longer
// than most bytes, which no sound one is (a damaged or foreign file is not
// read whole into memory).
std::optional<std::string> read_small_file(const std::string& path, std::size_t most);

// Whether a text holds a control character (below 0x20, or 0x7F).
bool has_control_char(std::string_view s);

// Replaces the file's content atomically: the bytes go to a side file in the
// same folder, are flushed to disk and then renamed over the target, so a crash
// or a failed write leaves either the old or the new file, never half of one.
// Returns false (and leaves the old file and no side file) on any failure.
bool write_file_atomic(const std::string& path, const std::string& bytes);

namespace testing {
// Makes the next atomic writes fail after that many bytes have reached the side
// file (std::nullopt: writes work again). For tests of interrupted writes.
void fail_writes_after(std::optional<std::size_t> bytes);
}  // namespace testing

}  // namespace os
