/*
 * Reads and appends memo texts in a block file whose header names the next free block. read
 * follows a block number to its text, either by the length in a dBase IV block header or by
 * searching for the end mark. write reuses the caller's scratch block when the text fits, and
 * otherwise appends: take the allocation lock if the file is shared, read the header, write the
 * text, then move the header on. That order keeps the header from pointing past blocks that were
 * not written.
 */
#include "platform/xbase/dbt.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/little_endian.h"
#include "platform/xbase/lock_wait.h"

namespace xbase {
namespace {

constexpr char kEnd = 0x1A;
constexpr std::uint64_t kAllocLockOffset = kLockBase;  // one byte, in the memo file
constexpr std::uint64_t kMaxText = 64ULL << 20;        // the longest text a memo holds here


}  // namespace

MemoFile MemoFile::open(const std::string& path, bool writable, bool shared) {
    std::string why;
    auto f = File::open(path, writable ? File::Access::ReadWrite : File::Access::ReadOnly, &why);
    if (!f) throw Error(path, "cannot open memo file: " + why);
    // write reads its next free block from these four bytes.
    if (f->size() < 4) throw Error(path, "damaged memo file: shorter than its header");
    MemoFile m;
    m.file_ = std::move(*f);
    m.writable_ = writable;
    m.shared_ = shared;
    return m;
}

// The new object keeps shared_ false, so its writes take no allocation lock.
MemoFile MemoFile::create(const std::string& path) {
    std::string why;
    int code = 0;
    auto f = File::create(path, &why, &code);
    if (!f) throw_file_error(path, "cannot create memo file: " + why, code);
    write_empty(*f);
    MemoFile m;
    m.file_ = std::move(*f);
    m.writable_ = true;
    return m;
}

void MemoFile::write_empty(File& f) {
    std::vector<unsigned char> header(kBlockSize, 0);
    // Block 0 is the header itself, so the first text goes to block 1.
    le::put32(header.data(), 1);
    header[16] = 0x03;  // dBase III version byte, as other writers set it
    f.write_at(0, header.data(), header.size());
}

// Reads the whole text just to measure it, and throws whenever read does.
std::uint64_t MemoFile::stored_length(std::uint32_t block) const { return read(block).size(); }

std::string MemoFile::read(std::uint32_t block) const {
    const std::uint64_t size = file_.size();
    const std::uint64_t start = std::uint64_t(block) * kBlockSize;
    if (block == 0 || start >= size)
        throw Error(path(), "damaged memo file: block " + std::to_string(block) + " is past the end of the file");
    unsigned char head[8];
    const std::size_t got = file_.read_some_at(start, head, sizeof head);
    if (got == 8 && head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
        // dBase IV block: the length counts the 8 bytes of this block header.
        const std::uint32_t len = le::get32(head + 4);
        // The test for 8 comes first, because len - 8 is unsigned and would wrap for a smaller
        // length.
        if (len < 8 || start + len > size || len - 8 > kMaxText)
            throw Error(path(), "damaged memo file: text at block " + std::to_string(block) + " runs past the end");
        std::string out(len - 8, '\0');
        file_.read_at(start + 8, out.data(), out.size());
        return out;
    }
    // Up to the end mark; without one the text ends where the file ends.
    std::string out;
    std::uint64_t pos = start;
    char buf[4096];
    // Searches in pieces of up to 4096 bytes and stops at kMaxText, so a missing end mark cannot
    // load a huge file into memory.
    while (pos < size && out.size() < kMaxText) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(sizeof buf, kMaxText - out.size()));
        const std::size_t n = file_.read_some_at(pos, buf, want);
        // size was taken at the start; the file may have become shorter since, and this ends the
        // loop then.
        if (n == 0) break;
        const void* end = std::memchr(buf, kEnd, n);
        if (end) {
            out.append(buf, std::size_t(static_cast<const char*>(end) - buf));
            return out;
        }
        out.append(buf, n);
        pos += n;
    }
    return out;
}

std::uint32_t MemoFile::write(std::string_view bytes, std::uint32_t scratch) {
    if (!writable_) throw Error(path(), "the memo file is open read-only");
    if (bytes.empty()) return 0;
    // read stops at the first 0x1A, so the rest of such a text would be lost.
    if (bytes.find(kEnd) != std::string_view::npos)
        throw Error(path(), "a memo text cannot hold the character 0x1A");
    if (bytes.size() > kMaxText) throw Error(path(), "a memo text cannot be longer than 64 MB");
    std::string data(bytes);
    data.push_back(kEnd);
    data.push_back(kEnd);
    // The two end marks count as well: 510 bytes fill one block, 511 need two.
    const std::uint64_t need = blocks_for(bytes.size());
    if (scratch != 0) {
        std::uint64_t old_len = 0;
        bool readable = true;
        try {
            old_len = stored_length(scratch);
        } catch (const Error&) {
            readable = false;
        }
        // Room is judged by the text now in scratch, so one that shrank from three blocks to one
        // counts as one. An unreadable scratch is left alone and the text goes to new blocks.
        if (readable && need <= blocks_for(old_len)) {
            // Stays within blocks already taken, so neither the lock nor the header is needed.
            file_.write_at(std::uint64_t(scratch) * kBlockSize, data.data(), data.size());
            return scratch;
        }
    }
    if (shared_) {
        if (!take_lock_within(file_.fd(), kAllocLockOffset, 1, LockKind::Exclusive, lock_wait_))
            throw Error(path(), "the memo file is being written by another program; try again");
    }
    // Releases the lock on every way out, including the throws below.
    struct Unlock {
        MemoFile* m;
        bool on;
        ~Unlock() {
            if (on) unlock_range(m->file_.fd(), kAllocLockOffset, 1);
        }
    } unlock{this, shared_};
    unsigned char head[4];
    // Read only once the lock is held, because another process may have moved the number before
    // that.
    file_.read_at(0, head, 4);
    std::uint64_t next = le::get32(head);
    // Never write over blocks another writer put past a stale header; a next
    // free block past the end is a damaged header, not a place to grow to.
    const std::uint64_t end_block = (file_.size() + kBlockSize - 1) / kBlockSize;
    if (next > end_block)
        throw Error(path(), "damaged memo file: its next free block " + std::to_string(next) +
                                " lies past the end of the file (" + std::to_string(end_block) + " blocks)");
    if (next < end_block) next = end_block;
    if (next < 1) next = 1;
    // The number after the new text is stored in 32 bits, so it has to fit as well.
    if (next + need > 0xFFFFFFFFULL) throw Error(path(), "the memo file is full");
    // Pad the text to whole blocks so the next text starts on a block boundary.
    data.resize(std::size_t(need * kBlockSize), '\0');
    file_.write_at(next * kBlockSize, data.data(), data.size());
    // Comes after the text on purpose. If it fails, the header merely lags behind the end of the
    // file, and the next write skips to that end. With 2 blocks in the file, a text of 600 bytes
    // takes blocks 2 and 3 and the header moves to 4.
    le::put32(head, std::uint32_t(next + need));
    file_.write_at(0, head, 4);
    return std::uint32_t(next);
}

}  // namespace xbase
