#pragma once
// The one way the engine reaches the disk. Every write of a table, memo or index
// goes through File::write_at, so tests can make writes fail at any step
// (testing::set_write_fault) and then check that the files are still whole.
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace xbase {

// An open file descriptor, closed on destruction. Movable, not copyable.
class File {
public:
    enum class Access { ReadOnly, ReadWrite };

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Opens an existing file. Returns nothing (and the reason in error, its
    // errno in code) when it cannot be opened.
    static std::optional<File> open(const std::string& path, Access access, std::string* error = nullptr,
                                    int* code = nullptr);

    // Creates a new file, or empties an existing one, for reading and writing.
    static std::optional<File> create(const std::string& path, std::string* error = nullptr, int* code = nullptr);

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Records that the file now lives under another name (after a rename), for messages.
    void set_path(std::string path) { path_ = std::move(path); }

    // Reads exactly n bytes at off; throws Error when the file is shorter.
    void read_at(std::uint64_t off, void* buf, std::size_t n) const;

    // Reads up to n bytes at off; returns how many were read (0 at the end).
    std::size_t read_some_at(std::uint64_t off, void* buf, std::size_t n) const;

    // Writes all n bytes at off; throws Error on failure (including an injected one).
    void write_at(std::uint64_t off, const void* buf, std::size_t n);

    std::uint64_t size() const;

    // The file's last-change times as fstat reports them (st_mtim, st_ctim,
    // nanoseconds since the epoch): one call. Throws Error when it fails.
    struct ChangeStamp {
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp change_stamp() const;

    // Whether the file lives on a local file system whose write(2) sets the
    // file's modification and change times before it copies any data into the
    // file, and leaves them alone only when they already hold the current
    // coarse clock tick: ext2/3/4, XFS, Btrfs and tmpfs (statfs). False for
    // every other one, network file systems included.
    bool stamped_before_written() const;

    // Cuts or extends the file to size bytes; throws Error on failure.
    void truncate(std::uint64_t size);

    // Flushes the file's data to disk; throws Error on failure.
    void sync();
    // Whether this File wrote (or cut) the file since it was opened or last
    // flushed: a flush of a file nobody changed costs a disk round for nothing.
    bool written() const { return written_; }
    // sync() when written().
    void sync_written() {
        if (written_) sync();
    }

    // Closes the descriptor now (also done by the destructor).
    void close();

    // Maps the file's first kHeadBytes shared, for a header that this and
    // other processes read and write all the time: reads and writes there are
    // then memory accesses on the page cache every process shares (no system
    // call). Only on local file systems and for files at least that long;
    // false (not mapped) otherwise.
    static constexpr std::size_t kHeadBytes = 4096;
    bool map_head();
    bool head_mapped() const { return head_ != nullptr; }
    // Precondition: head_mapped() and off + n <= kHeadBytes. write_head fails
    // like write_at when a write fault is injected.
    void read_head(std::uint64_t off, void* buf, std::size_t n) const;
    void write_head(std::uint64_t off, const void* buf, std::size_t n);

private:
    void unmap_head();

    int fd_ = -1;                   // the descriptor, -1 when closed
    std::string path_;              // the path it was opened under, for messages
    unsigned char* head_ = nullptr; // the mapped head, or nullptr
    bool written_ = false;          // written since opened or last flushed
};

// Throws the error an errno code stands for: DiskFullError, NoWriteRightError,
// ReadOnlyDiskError, else Error.
[[noreturn]] void throw_file_error(const std::string& path, const std::string& what, int code);

// Flushes a folder's entries (files created, renamed or removed in it) to
// disk. Errors are ignored: some file systems cannot flush a folder.
void sync_folder(const std::string& folder);

// The file's device and inode; false when it cannot be looked at.
bool file_identity(const std::string& path, std::uint64_t& device, std::uint64_t& inode);

// Told before every File::write_at (before an injected fault) with the file,
// the offset and the bytes, so that an operation's journal holds what is
// about to reach a table before it does. A watch that throws makes the write
// fail with that error, nothing written. Writes made while a watch runs are
// not told again. add_write_watch returns the id remove_write_watch takes.
using WriteWatch = std::function<void(const File& f, std::uint64_t off, const char* bytes, std::size_t n)>;
int add_write_watch(WriteWatch watch);
void remove_write_watch(int id) noexcept;

namespace testing {
// How many reads, writes and lock calls the engine has made so far (every
// pread, pwrite, fcntl lock and flock), so that tests can check what an
// operation costs.
struct SystemCalls {
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::uint64_t locks = 0;
    std::uint64_t stats = 0;  // fstat and fstatfs
};
SystemCalls system_calls();
// For lock.cpp: counts one lock call.
void count_lock_call();
// Called after every lock test (F_OFD_GETLK) with the descriptor and the
// range, so that a test can act between a test and what follows it. An
// empty function switches it off.
using AfterLockTest = std::function<void(int fd, std::uint64_t off, std::uint64_t len)>;
void set_after_lock_test(AfterLockTest hook);
// For lock.cpp: tells the hook of a lock test made.
void after_lock_test(int fd, std::uint64_t off, std::uint64_t len);

// Called before every File::write_at with the file's path, the offset and the
// length; returning true makes that write fail as a full disk would. An empty
// function switches injection off.
using WriteFault = std::function<bool(const std::string& path, std::uint64_t off, std::size_t n)>;
void set_write_fault(WriteFault fault);

// Called before every File::write_at with the file's path, the offset and the
// length; a stall whose first part is shorter than the write writes that part,
// sleeps for pause and then writes the rest, as a write(2) held up between two
// pages of the file does. An empty function switches it off.
struct WriteStall {
    std::size_t first = 0;
    std::chrono::microseconds pause{0};
};
using WriteStaller = std::function<WriteStall(const std::string& path, std::uint64_t off, std::size_t n)>;
void set_write_stall(WriteStaller stall);
// The same with a meeting point in place of the pause: between runs after the
// first part is written (it may wait for another process) and before the rest.
struct WriteHold {
    std::size_t first = 0;
    std::function<void()> between;
};
using WriteHolder = std::function<WriteHold(const std::string& path, std::uint64_t off, std::size_t n)>;
void set_write_hold(WriteHolder hold);

// Called after every pread the file layer makes, with the file's path, the
// offset and the length, so that a test can change a file between a read and
// what the reader does next. An empty function switches it off.
using AfterRead = std::function<void(const std::string& path, std::uint64_t off, std::size_t n)>;
void set_after_read(AfterRead hook);

// Called after every File::sync that succeeded, with the file, so that a test
// can tell how much of a file a crash of the machine would keep. An empty
// function switches it off.
using AfterSync = std::function<void(const File& f)>;
void set_after_sync(AfterSync hook);
// Called after every sync_folder, with the folder.
using AfterFolderSync = std::function<void(const std::string& folder)>;
void set_after_folder_sync(AfterFolderSync hook);

// Called once a shared table's record lock is taken, before the table reads
// the record again, with the table's path and the record number, so that a
// test can change the record as another workstation's write just before the
// lock would. An empty function switches it off.
using AfterRecordLock = std::function<void(const std::string& path, std::uint32_t recno)>;
void set_after_record_lock(AfterRecordLock hook);
// For table.cpp: tells the hook of a lock taken.
void record_locked(const std::string& path, std::uint32_t recno);
}  // namespace testing

}  // namespace xbase
