#pragma once
// A dBase III memo file (.DBT): 512-byte blocks; block 0 holds the number of the
// next free block in its first four bytes (little-endian); a text starts at a
// block boundary and ends with 0x1A 0x1A. Texts are Windows-1250 bytes here; the
// work area converts them.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/file_io.h"

namespace xbase {

class MemoFile {
public:
    static constexpr std::uint64_t kBlockSize = 512;

    MemoFile() = default;
    MemoFile(MemoFile&&) noexcept = default;
    MemoFile& operator=(MemoFile&&) noexcept = default;
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    // Opens an existing memo file. shared: other processes may write it too, so
    // every allocation takes the file's allocation lock and re-reads the header.
    // Throws Error naming the file when it is missing or shorter than its header field.
    static MemoFile open(const std::string& path, bool writable, bool shared);

    // Creates (or empties) a memo file with only its header block. Throws Error.
    static MemoFile create(const std::string& path);
    // Writes the header block of an empty memo file into f (an empty new file).
    static void write_empty(File& f);

    bool is_open() const { return file_.is_open(); }
    const std::string& path() const { return file_.path(); }
    File& file() { return file_; }

    // The text starting at block (without its end mark). Also reads dBase IV
    // blocks (FF FF 08 00 and a length). A text without its end mark ends at
    // the end of the file, as dBase III reads it (or after the longest text a
    // memo holds here). Throws Error naming the file when the block is 0 or
    // past the end, or a dBase IV length runs past the end.
    std::string read(std::uint32_t block) const;

    // Stores a text in new blocks at the end and returns its first block (0
    // for the empty text, which needs no block). The text is never written over
    // one a record on disk may point to: the record write switches to the new
    // blocks, so a record and its text always come from one write; the old
    // blocks stay unused, as dBase III leaves them. Only scratch (a block this
    // writer stored since the record was last written, which no record on disk
    // points to; 0 for none) is written over when the new text fits in it.
    // Throws Error on a failed write (the header's next free block moves only
    // after the text is on disk), when the header's next free block lies past
    // the end of the file (a damaged header), when the allocation lock stays
    // taken for longer than lock_wait, or when the text holds 0x1A, which the
    // format cannot store.
    std::uint32_t write(std::string_view bytes, std::uint32_t scratch);

    // How long write() waits for another process's allocation (default 2 s).
    void set_lock_wait(std::chrono::milliseconds wait) { lock_wait_ = wait; }

    // Switches to the file now at the same path (after a zap replaced it).
    void adopt(File f) { file_ = std::move(f); }
    // The file was renamed while open.
    void moved_to(const std::string& path) { file_.set_path(path); }

    void sync() { file_.sync_written(); }
    void close() { file_.close(); }

private:
    // Blocks a text of n bytes occupies with its end mark.
    static std::uint64_t blocks_for(std::uint64_t n) { return (n + 2 + kBlockSize - 1) / kBlockSize; }
    // Length of the stored text at block (its bytes up to the end mark).
    std::uint64_t stored_length(std::uint32_t block) const;

    File file_;                                          // the .DBT
    bool writable_ = false;                              // opened for writing
    bool shared_ = false;                                // other processes may allocate too
    std::chrono::milliseconds lock_wait_{2000};          // bound on waiting for the allocation lock
};

}  // namespace xbase
