/*
 * Carries out file access through positioned reads and writes, a shared mapping of a file's first
 * bytes, size and time queries, and flushes. A File owns its descriptor and mapping; write_at,
 * write_head and truncate set its written_ flag and a successful sync clears it, which is what
 * sync_written goes by. write_at first tells the registered watches, then asks the test hooks, and
 * only then calls pwrite. Failed reads, writes and flushes of a File are thrown as xbase::Error or
 * a type derived from it, while open and create return nothing and hand errno to the caller.
 */
#include "platform/xbase/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/lock.h"

namespace xbase {
namespace {

testing::WriteFault g_fault;
testing::AfterRead g_after_read;
testing::AfterRecordLock g_after_record_lock;
testing::AfterSync g_after_sync;
testing::AfterFolderSync g_after_folder_sync;
testing::WriteStaller g_stall;
testing::AfterLockTest g_after_lock_test;
testing::WriteHolder g_hold;
// Plain tallies that order nothing between threads, so relaxed atomic operations are enough.
std::atomic<std::uint64_t> g_reads{0}, g_writes{0}, g_locks{0}, g_stats{0};
std::vector<std::pair<int, WriteWatch>> g_watches;
int g_next_watch = 0;
// True while watches run, which keeps a write made by a watch from calling the watches again
// without end.
bool g_in_watch = false;

std::string errno_text() { return std::strerror(errno); }

// A failed write as errno tells it.
[[noreturn]] void throw_write_error(const std::string& path, const std::string& what) {
    // Saved before the message is built, because the string work in between may change errno.
    const int code = errno;
    throw_file_error(path, what + std::strerror(code), code);
}

}  // namespace

void throw_file_error(const std::string& path, const std::string& what, int code) {
    if (code == ENOSPC || code == EDQUOT) throw DiskFullError(path, what);
    if (code == EACCES || code == EPERM) throw NoWriteRightError(path, what);
    if (code == EROFS) throw ReadOnlyDiskError(path, what);
    throw Error(path, what);
}

// Ids count up from 1 and are not handed out again after a removal, so an old id cannot hit a
// newer watch.
int add_write_watch(WriteWatch watch) {
    g_watches.emplace_back(++g_next_watch, std::move(watch));
    return g_next_watch;
}

// An unknown id is ignored. The loop must return right after erase, which invalidates the
// iterator.
void remove_write_watch(int id) noexcept {
    for (auto it = g_watches.begin(); it != g_watches.end(); ++it) {
        if (it->first != id) continue;
        g_watches.erase(it);
        return;
    }
}

namespace testing {
void set_write_fault(WriteFault fault) { g_fault = std::move(fault); }
void set_after_read(AfterRead hook) { g_after_read = std::move(hook); }
void set_after_sync(AfterSync hook) { g_after_sync = std::move(hook); }
void set_after_folder_sync(AfterFolderSync hook) { g_after_folder_sync = std::move(hook); }
void set_write_stall(WriteStaller stall) { g_stall = std::move(stall); }
void set_after_record_lock(AfterRecordLock hook) { g_after_record_lock = std::move(hook); }
void record_locked(const std::string& path, std::uint32_t recno) {
    if (g_after_record_lock) g_after_record_lock(path, recno);
}
void set_write_hold(WriteHolder hold) { g_hold = std::move(hold); }
void set_after_lock_test(AfterLockTest hook) { g_after_lock_test = std::move(hook); }
void after_lock_test(int fd, std::uint64_t off, std::uint64_t len) {
    if (g_after_lock_test) g_after_lock_test(fd, off, len);
}
SystemCalls system_calls() {
    return {g_reads.load(std::memory_order_relaxed), g_writes.load(std::memory_order_relaxed),
            g_locks.load(std::memory_order_relaxed), g_stats.load(std::memory_order_relaxed)};
}
void count_lock_call() { g_locks.fetch_add(1, std::memory_order_relaxed); }
}  // namespace testing

// The source is left with descriptor -1 and no mapping, so its destructor neither closes the
// descriptor nor unmaps the head that now belong to this object.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      head_(std::exchange(other.head_, nullptr)),
      written_(std::exchange(other.written_, false)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // Whatever this object held is released first; otherwise its descriptor and mapping would
        // leak when overwritten.
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        head_ = std::exchange(other.head_, nullptr);
        written_ = std::exchange(other.written_, false);
    }
    return *this;
}

File::~File() { close(); }

bool File::map_head() {
    if (head_) return true;
    // The length test matters because bytes stored in a mapping past the end of the file never
    // reach the file. Network file systems are refused because other machines do not share this
    // page cache.
    if (fd_ < 0 || size() < kHeadBytes || on_network_file_system(fd_)) return false;
    const int flags = ::fcntl(fd_, F_GETFL);
    // A shared mapping with PROT_WRITE is refused on a descriptor opened read-only, so the
    // protection follows the open mode. After a read-only open, write_head must not be called: the
    // store would fault.
    const bool writable = flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
    void* p = ::mmap(nullptr, kHeadBytes, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) return false;
    head_ = static_cast<unsigned char*>(p);
    return true;
}

void File::unmap_head() {
    if (head_) {
        ::munmap(head_, kHeadBytes);
        head_ = nullptr;
    }
}

void File::read_head(std::uint64_t off, void* buf, std::size_t n) const { std::memcpy(buf, head_ + off, n); }

void File::write_head(std::uint64_t off, const void* buf, std::size_t n) {
    // The injected fault is tested before the copy, so a refused write leaves the header
    // unchanged. Watches and the write counter take no part here.
    if (g_fault && g_fault(path_, off, n)) throw DiskFullError(path_, "write failed: no space left on device");
    written_ = true;
    std::memcpy(head_ + off, buf, n);
}

// Can be called repeatedly: the mapping and the descriptor are each reset once released, so the
// destructor finds nothing left to do after an explicit close.
void File::close() {
    unmap_head();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::optional<File> File::open(const std::string& path, Access access, std::string* error, int* code) {
    const int flags = (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // errno is copied out before its text is made, since building a string may change it.
        if (code) *code = errno;
        if (error) *error = errno_text();
        return std::nullopt;
    }
    File f;
    f.fd_ = fd;
    f.path_ = path;
    return f;
}

std::optional<File> File::create(const std::string& path, std::string* error, int* code) {
    int fd;
    do {
        // Mode 0666 is narrowed by the process's umask.
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (code) *code = errno;
        if (error) *error = errno_text();
        return std::nullopt;
    }
    File f;
    f.fd_ = fd;
    f.path_ = path;
    return f;
}

// pread may return less than asked, so the loop goes on until n bytes are in or it returns 0 at
// the end of the file. Reading 32 bytes at offset 90 of a 100-byte file gives 10, then 0, and
// returns 10; read_at turns that into an error.
std::size_t File::read_some_at(std::uint64_t off, void* buf, std::size_t n) const {
    std::size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
        g_reads.fetch_add(1, std::memory_order_relaxed);
        const ssize_t r = ::pread(fd_, p + done, n - done, off_t(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw Error(path_, "read failed: " + errno_text());
        }
        if (r == 0) break;
        if (g_after_read) g_after_read(path_, off + done, std::size_t(r));
        done += std::size_t(r);
    }
    return done;
}

void File::read_at(std::uint64_t off, void* buf, std::size_t n) const {
    if (read_some_at(off, buf, n) != n) {
        throw Error(path_, "file is shorter than its header says (damaged file)");
    }
}

void File::write_at(std::uint64_t off, const void* buf, std::size_t n) {
    if (!g_watches.empty() && !g_in_watch) {
        g_in_watch = true;
        // A destructor clears the flag so that it is also cleared when a watch throws to refuse
        // the write; otherwise later writes would go untold.
        struct Reset {
            ~Reset() { g_in_watch = false; }
        } reset;
        // A copy: a watch may remove itself (or others) while it runs.
        const std::vector<std::pair<int, WriteWatch>> watches = g_watches;
        for (const auto& [id, w] : watches) w(*this, off, static_cast<const char*>(buf), n);
    }
    if (g_fault && g_fault(path_, off, n)) throw DiskFullError(path_, "write failed: no space left on device");
    const testing::WriteStall stall = g_stall ? g_stall(path_, off, n) : testing::WriteStall{};
    const testing::WriteHold hold = g_hold ? g_hold(path_, off, n) : testing::WriteHold{};
    const std::size_t cut = stall.first > 0 ? stall.first : hold.first;
    // A cut of 0, or one not shorter than the write, becomes n, and the loop then ends before it
    // could pause. With n = 10 and a cut of 4, bytes 0 to 3 are written, the pause or meeting
    // point comes at done == 4, and bytes 4 to 9 follow.
    const std::size_t first = cut > 0 && cut < n ? cut : n;
    // Set before the first pwrite, because a write that fails part way may already have changed
    // the file.
    written_ = true;
    std::size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < n) {
        if (done == first) {
            if (hold.between) hold.between();
            else std::this_thread::sleep_for(stall.pause);
        }
        const std::size_t upto = done < first ? first : n;
        g_writes.fetch_add(1, std::memory_order_relaxed);
        const ssize_t r = ::pwrite(fd_, p + done, upto - done, off_t(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw_write_error(path_, "write failed: ");
        }
        done += std::size_t(r);
    }
}

std::uint64_t File::size() const {
    struct stat st{};
    g_stats.fetch_add(1, std::memory_order_relaxed);
    if (::fstat(fd_, &st) != 0) throw Error(path_, "cannot read file size: " + errno_text());
    return std::uint64_t(st.st_size);
}

File::ChangeStamp File::change_stamp() const {
    struct stat st{};
    g_stats.fetch_add(1, std::memory_order_relaxed);
    if (::fstat(fd_, &st) != 0) throw Error(path_, "cannot read the file's times: " + errno_text());
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    const auto ns = [](const struct timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {ns(st.st_mtim), ns(st.st_ctim)};
}

bool File::stamped_before_written() const {
    struct statfs st{};
    g_stats.fetch_add(1, std::memory_order_relaxed);
    if (fd_ < 0 || ::fstatfs(fd_, &st) != 0) return false;
    // The mask undoes sign extension: the Btrfs number has its top bit set, so a signed 32-bit
    // f_type would widen to a value with ones above bit 31 and miss its case.
    switch (static_cast<unsigned long>(st.f_type) & 0xFFFFFFFFUL) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // XFS
        case 0x9123683EUL:  // Btrfs
        case 0x01021994UL:  // tmpfs
            return true;
    }
    return false;
}

void File::truncate(std::uint64_t size) {
    // The fault hook sees a truncation as a write of length 0 at the new size. Watches are not
    // told of it.
    if (g_fault && g_fault(path_, size, 0)) throw DiskFullError(path_, "write failed: no space left on device");
    written_ = true;
    if (::ftruncate(fd_, off_t(size)) != 0) throw_write_error(path_, "cannot set file size: ");
}

void File::sync() {
    if (::fsync(fd_) != 0) throw_write_error(path_, "cannot flush file: ");
    // Cleared only after fsync succeeds, so a file whose flush failed still counts as written.
    written_ = false;
    if (g_after_sync) g_after_sync(*this);
}

bool file_identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    device = std::uint64_t(st.st_dev);
    inode = std::uint64_t(st.st_ino);
    return true;
}

// The hook runs whatever fsync returned, but not when the folder could not be opened.
void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
    if (g_after_folder_sync) g_after_folder_sync(folder);
}

}  // namespace xbase
