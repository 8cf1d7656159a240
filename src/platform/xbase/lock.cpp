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

enum class Spun { Done, NotDone, NotSpinner };

// While this waiter holds the spinner byte of the range at off, tries f
// again at once until it succeeds or until end; at once NotSpinner when
// another waiter holds the byte. A descriptor that cannot lock it at all (one
// open only for reading) cannot take turns, and tries at once without it.
template <typename F>
Spun spin(int fd, std::uint64_t off, std::chrono::steady_clock::time_point end, F f) {
    RangeLock spinner;
    if (try_lock_range(fd, kSpinnerBase + off, 1, LockKind::Exclusive)) {
        spinner = RangeLock::adopt(fd, kSpinnerBase + off, 1);
    } else if (errno == EAGAIN || errno == EACCES) {
        return Spun::NotSpinner;
    }
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < kSpinPauses; ++i) pause();
        if (f()) return Spun::Done;
    }
    return Spun::NotDone;
}

// Waits until f succeeds (true) or deadline: tries again at once for spin_for
// when it becomes the range's spinner, else after sleeps that double from
// kFirstSleep up to kLongestSleep, each ending at the deadline at the latest.
// It asks to become the spinner only until it has been one or its sleeps
// have grown long: a holder that outlasts that is busy for long. hopeless as
// in wait_lock_range.
template <typename F>
bool poll(int fd, std::uint64_t off, std::chrono::steady_clock::time_point deadline, F f,
          std::chrono::microseconds spin_for, const std::function<bool()>& hopeless) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    auto ask_at = now + kHopelessEvery;
    steady_clock::duration sleep = kFirstSleep;
    bool spun = false;
    while (now < deadline) {
        if (!spun && sleep < kLongestSleep) {
            const Spun s = spin(fd, off, std::min(now + spin_for, deadline), f);
            if (s == Spun::Done) return true;
            spun = s == Spun::NotDone;
            now = steady_clock::now();
            if (now >= deadline) break;
        }
        std::this_thread::sleep_for(std::min(sleep, deadline - now));
        if (f()) return true;
        now = steady_clock::now();
        sleep = std::min<steady_clock::duration>(sleep * 2, kLongestSleep);
        if (hopeless && now >= ask_at) {
            if (hopeless()) return false;
            ask_at = now + kHopelessEvery;
        }
    }
    return false;
}

}  // namespace

// A wait never blocks in the kernel: a blocked F_OFD_SETLKW ends only at the
// holder's release or at a signal, and any signal of ours could be caught,
// ignored or restarted by the program, or lost to a child forked after the
// first wait. Instead it tries again: for a short while at once (the
// engine's own locks are held for a few system calls, and a sleeping waiter
// takes longer to wake than that), then after sleeps that double up to a
// millisecond; each sleep ends at the deadline at the latest. Only the waiter
// holding the range's spinner byte tries at once, the others sleep from the
// start: with many waiters behind one holder, the tries of all of them would
// keep the cores and the kernel's lock list of the file from the holder.
bool wait_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind,
                     std::chrono::steady_clock::time_point deadline, const std::function<bool()>& hopeless) {
    if (try_lock_range(fd, off, len, kind)) return true;
    if (hopeless && hopeless()) return false;
    return poll(fd, off, deadline, [&] { return try_lock_range(fd, off, len, kind); }, kSpin, hopeless);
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
    if (range_is_free(fd, off, len, kind)) return true;
    // The spinner tests for all of within, the others sleep between tests.
    return poll(fd, off, end, [&] { return range_is_free(fd, off, len, kind); }, within, {});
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
