#include "platform/xbase/lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/vfs.h>
#include <time.h>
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

// How long a wait tries again before it sleeps in the kernel, and the
// pause between tries.
constexpr std::chrono::microseconds kSpin{200};
constexpr int kSpinPauses = 32;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// A blocking lock wait ends at its deadline through a timer that sends this
// thread a real-time signal (no SA_RESTART), which ends the wait with EINTR.
extern "C" void on_wake_signal(int) {}

int wake_signal() {
    static const int sig = [] {
        const int s = SIGRTMIN + 5;
        struct sigaction old{};
        if (::sigaction(s, nullptr, &old) != 0) return -1;
        if (old.sa_handler == on_wake_signal) return s;
        // Someone else's signal: the waits poll instead.
        if (old.sa_handler != SIG_DFL) return -1;
        struct sigaction sa{};
        sa.sa_handler = on_wake_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        return ::sigaction(s, &sa, nullptr) == 0 ? s : -1;
    }();
    return sig;
}

class WakeTimer {
public:
    WakeTimer() {
        const int sig = wake_signal();
        if (sig < 0) return;
        struct sigevent ev{};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = sig;
        ev._sigev_un._tid = ::gettid();
        ok_ = ::timer_create(CLOCK_MONOTONIC, &ev, &id_) == 0;
    }
    ~WakeTimer() {
        if (ok_) ::timer_delete(id_);
    }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;
    // Usable in this thread now: created, and its signal not blocked here.
    bool usable() const {
        if (!ok_) return false;
        sigset_t now;
        return ::pthread_sigmask(SIG_BLOCK, nullptr, &now) == 0 && sigismember(&now, wake_signal()) == 0;
    }
    // Fires after first and then every millisecond until disarmed, so that a
    // tick that comes just before the wait begins still ends it soon.
    void arm(std::chrono::nanoseconds first) {
        const auto ts = [](std::chrono::nanoseconds d) {
            const auto n = std::max<std::int64_t>(d.count(), 1000);
            return timespec{time_t(n / 1000000000), long(n % 1000000000)};
        };
        const struct itimerspec it{ts(std::chrono::milliseconds(1)), ts(first)};
        ::timer_settime(id_, 0, &it, nullptr);
    }
    void disarm() {
        const struct itimerspec off{};
        ::timer_settime(id_, 0, &off, nullptr);
    }

private:
    timer_t id_{};
    bool ok_ = false;
};

}  // namespace

bool wait_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind,
                     std::chrono::steady_clock::time_point deadline, const std::function<bool()>& hopeless) {
    using namespace std::chrono;
    if (try_lock_range(fd, off, len, kind)) return true;
    if (hopeless && hopeless()) return false;
    // The engine's own locks are held for a few system calls: trying again
    // for a short while takes one the moment it is free, where a sleeping
    // waiter would first have to be woken and scheduled (several times the
    // hold on a loaded machine). The tries are spaced so as not to crowd the
    // holder out of the kernel's lock list.
    const auto spin_end = steady_clock::now() + kSpin;
    while (steady_clock::now() < std::min(spin_end, deadline)) {
        for (int i = 0; i < kSpinPauses; ++i) pause();
        if (try_lock_range(fd, off, len, kind)) return true;
    }
    thread_local WakeTimer timer;
    const bool blocking = timer.usable();
    for (bool asked = true;; asked = false) {
        if (!asked && hopeless && hopeless()) return false;
        const auto now = steady_clock::now();
        if (now >= deadline) return false;
        // hopeless is asked again every few milliseconds.
        const auto slice = hopeless ? std::min<steady_clock::duration>(deadline - now, milliseconds(5)) : deadline - now;
        if (!blocking) {
            std::this_thread::sleep_for(std::min<steady_clock::duration>(slice, microseconds(200)));
            if (try_lock_range(fd, off, len, kind)) return true;
            continue;
        }
        struct flock fl = range_of(type_of(kind), off, len);
        timer.arm(duration_cast<nanoseconds>(slice));
        testing::count_lock_call();
        const int r = ::fcntl(fd, F_OFD_SETLKW, &fl);
        const int err = errno;
        timer.disarm();
        if (r == 0) return true;
        if (err != EINTR) return false;
    }
}

bool try_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    return set_lock(fd, type_of(kind), off, len);
}

void unlock_range(int fd, std::uint64_t off, std::uint64_t len) { set_lock(fd, F_UNLCK, off, len); }

std::optional<HeldRange> held_lock(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    struct flock fl = range_of(type_of(kind), off, len);
    testing::count_lock_call();
    // A failed test counts as a lock held over the whole range.
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return HeldRange{off, len};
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
