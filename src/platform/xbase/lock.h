#pragma once
// Byte-range locks between processes, as open-file-description locks
// (F_OFD_SETLK): two descriptors of one process conflict like two programs, and
// closing one descriptor never drops the locks held through another. Over a
// Samba share they hold as far as the share maps byte-range locks. Only
// wait_lock_range waits, and only until its deadline.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace xbase {

enum class LockKind { Shared, Exclusive };

// Takes the lock at once or fails; never waits.
bool try_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind);

// Takes the lock, trying again at once for a few microseconds and then
// after sleeps of up to a millisecond, but not past deadline, whatever the
// program does with signals; false when not taken.
// hopeless, asked before the wait and every few milliseconds during it, ends
// the wait at once (a lock that will not go soon).
bool wait_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind,
                     std::chrono::steady_clock::time_point deadline, const std::function<bool()>& hopeless = {});

// Tests the range every microsecond or so, for at most within, until a lock
// of that kind could be taken (nobody else holds a conflicting one); true
// when it could. Takes nothing: for waiting out a lock held a moment.
bool range_free_within(int fd, std::uint64_t off, std::uint64_t len, LockKind kind, std::chrono::microseconds within);

// Releases a range held through fd (no effect when none is held).
void unlock_range(int fd, std::uint64_t off, std::uint64_t len);

// Whether a lock of that kind on the range could be taken now, i.e. nobody
// else holds a conflicting one (works on descriptors open only for reading).
bool range_is_free(int fd, std::uint64_t off, std::uint64_t len, LockKind kind);

// A lock someone else holds that keeps one of that kind on the range from
// being taken now (the one the system names first), or nothing when there is
// none. len 0 is a lock to the end of the file and beyond.
struct HeldRange {
    std::uint64_t off = 0, len = 0;
};
std::optional<HeldRange> held_lock(int fd, std::uint64_t off, std::uint64_t len, LockKind kind);

// The whole-file flock other xBase programs on Linux take on their shared and
// exclusive opens; never waits. On a network file system it is not taken
// (there it would become a byte-range lock over the whole file and block the
// other clients' record locks) and the answer is true.
bool try_whole_file_lock(int fd, LockKind kind);

// Whether the file lives on NFS, SMB or CIFS (statfs); and the magic test itself.
bool on_network_file_system(int fd);
bool is_network_file_system_magic(long magic);

// A held range, released on destruction. Movable, not copyable.
class RangeLock {
public:
    RangeLock() = default;
    RangeLock(RangeLock&& other) noexcept;
    RangeLock& operator=(RangeLock&& other) noexcept;
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;
    ~RangeLock();

    // Tries to take the range; the result holds it only when held() is true.
    static RangeLock try_take(int fd, std::uint64_t off, std::uint64_t len, LockKind kind);
    // Takes over a range already locked through fd.
    static RangeLock adopt(int fd, std::uint64_t off, std::uint64_t len);

    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;             // descriptor the lock is held through, -1 when none
    std::uint64_t off_ = 0;   // first byte of the range
    std::uint64_t len_ = 0;   // its length
};

}  // namespace xbase
