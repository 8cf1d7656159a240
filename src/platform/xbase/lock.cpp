#include "platform/xbase/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/xbase/file_io.h"

namespace xbase {
namespace {

struct flock range_of(short type, std::uint64_t off, std::uint64_t len) {
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(off);
    fl.l_len = off_t(len);
    fl.l_pid = 0;  // required for open-file-description locks
    return fl;
}

short type_of(LockKind kind) { return kind == LockKind::Shared ? F_RDLCK : F_WRLCK; }

bool set_lock(int fd, short type, std::uint64_t off, std::uint64_t len) {
    struct flock fl = range_of(type, off, len);
    int r;
    do {
        testing::count_lock_call();
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

// How long a wait tries again before it sleeps, the pause between tries,
// and the longest sleep between the tries after that.
constexpr std::chrono::microseconds kSpin{20};
constexpr int kSpinPauses = 32;
constexpr std::chrono::microseconds kFirstSleep{20};
constexpr std::chrono::microseconds kLongestSleep{1000};
// How often hopeless is asked during a wait.
constexpr std::chrono::milliseconds kHopelessEvery{5};

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

// A wait never blocks in the kernel: a blocked F_OFD_SETLKW ends only at the
// holder's release or at a signal, and any signal of ours could be caught,
// ignored or restarted by the program, or lost to a child forked after the
// first wait. Instead it tries again: for a short while at once (the
// engine's own locks are held for a few system calls, and a sleeping waiter
// takes longer to wake than that), then after sleeps that double up to a
// millisecond, so that waiters behind a busy holder leave the cores and the
// kernel's lock list to it; each sleep ends at the deadline at the latest.
bool wait_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind,
                     std::chrono::steady_clock::time_point deadline, const std::function<bool()>& hopeless) {
    using namespace std::chrono;
    if (try_lock_range(fd, off, len, kind)) return true;
    if (hopeless && hopeless()) return false;
    auto now = steady_clock::now();
    const auto spin_end = std::min(now + kSpin, deadline);
    while (now < spin_end) {
        for (int i = 0; i < kSpinPauses; ++i) pause();
        if (try_lock_range(fd, off, len, kind)) return true;
        now = steady_clock::now();
    }
    auto ask_at = now + kHopelessEvery;
    steady_clock::duration sleep = kFirstSleep;
    while (now < deadline) {
        std::this_thread::sleep_for(std::min(sleep, deadline - now));
        if (try_lock_range(fd, off, len, kind)) return true;
        now = steady_clock::now();
        sleep = std::min<steady_clock::duration>(sleep * 2, kLongestSleep);
        if (hopeless && now >= ask_at) {
            if (hopeless()) return false;
            ask_at = now + kHopelessEvery;
        }
    }
    return false;
}

bool try_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    return set_lock(fd, type_of(kind), off, len);
}

void unlock_range(int fd, std::uint64_t off, std::uint64_t len) { set_lock(fd, F_UNLCK, off, len); }

std::optional<HeldRange> held_lock(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    struct flock fl = range_of(type_of(kind), off, len);
    testing::count_lock_call();
    const int r = ::fcntl(fd, F_OFD_GETLK, &fl);
    testing::after_lock_test(fd, off, len);
    // A failed test counts as a lock held over the whole range.
    if (r != 0) return HeldRange{off, len};
    if (fl.l_type == F_UNLCK) return std::nullopt;
    return HeldRange{std::uint64_t(fl.l_start), std::uint64_t(fl.l_len)};
}

bool range_is_free(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    return !held_lock(fd, off, len, kind);
}

bool range_free_within(int fd, std::uint64_t off, std::uint64_t len, LockKind kind, std::chrono::microseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    for (;;) {
        if (range_is_free(fd, off, len, kind)) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        for (int i = 0; i < kSpinPauses; ++i) pause();
    }
}

bool is_network_file_system_magic(long magic) {
    // NFS, SMB, CIFS and SMB2 as statfs reports them.
    switch (static_cast<unsigned long>(magic) & 0xFFFFFFFFUL) {
        case 0x6969UL:
        case 0x517BUL:
        case 0xFF534D42UL:
        case 0xFE534D42UL: return true;
    }
    return false;
}

bool on_network_file_system(int fd) {
    struct statfs st{};
    if (::fstatfs(fd, &st) != 0) return false;
    return is_network_file_system_magic(long(st.f_type));
}

bool try_whole_file_lock(int fd, LockKind kind) {
    if (on_network_file_system(fd)) return true;
    int r;
    do {
        testing::count_lock_call();
        r = ::flock(fd, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

RangeLock::RangeLock(RangeLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), off_(other.off_), len_(other.len_) {}

RangeLock& RangeLock::operator=(RangeLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        off_ = other.off_;
        len_ = other.len_;
    }
    return *this;
}

RangeLock::~RangeLock() { release(); }

RangeLock RangeLock::try_take(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    RangeLock l;
    if (try_lock_range(fd, off, len, kind)) {
        l.fd_ = fd;
        l.off_ = off;
        l.len_ = len;
    }
    return l;
}

RangeLock RangeLock::adopt(int fd, std::uint64_t off, std::uint64_t len) {
    RangeLock l;
    l.fd_ = fd;
    l.off_ = off;
    l.len_ = len;
    return l;
}

void RangeLock::release() {
    if (fd_ >= 0) {
        unlock_range(fd_, off_, len_);
        fd_ = -1;
    }
}

}  // namespace xbase
