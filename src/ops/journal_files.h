#pragma once
// What the journal's writer and its repair share: the file's name rules, its
// atomic write and its lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ops/journal.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/lock.h"

namespace ops::journal_files {

inline constexpr const char* kSide = ".tmp-";
inline constexpr std::uint64_t kLockByte = 0;

std::string base_name(const std::string& path);
std::string folder_of(const std::string& path);
void sync_folder(const std::string& folder);
bool same_file(int fd, const std::string& path);
// The file's device and inode; false when it cannot be looked at.
bool identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode);

// The machine's boot id (empty when unknown) and the host's name as a
// journal keeps them: with both a repair tells whether the writer ran on this
// machine since its last start, its page cache the one the repair reads.
const std::string& this_boot();
std::string this_host();
// For tests: this process takes itself for one of another boot (empty: its own).
void pretend_boot(std::string id);

// Writes the bytes under path atomically and returns the new file, locked.
std::pair<xbase::File, xbase::RangeLock> write_atomic(const std::string& path, const std::string& bytes);

// Adds the lines of one step (and of the records it keeps), as the journal holds them.
void add_step_lines(std::string& out, const Journal::Step& s, int version);
std::string phase_line(Journal::Phase p);
// A version of an appended record, or a value an overwritten field got,
// learnt after the step was written: the log's lines.
void add_more_line(std::string& out, std::size_t step, std::uint32_t recno, std::string_view bytes);
// The highest record count the writer saw in a table's file so far.
std::string seen_line(int table, std::uint32_t count);
std::string more_after_line(std::size_t step, std::size_t field, std::string_view value);

// Whether a record's bytes hold blanks only, its deletion flag aside (the
// slot a shared append claims before its values come).
bool blank_record(std::string_view record);

// A text of the journal quoted in a note: its first line, at most a line's width.
std::string quoted(const std::string& text);

}  // namespace ops::journal_files
