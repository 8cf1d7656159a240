#include "platform/xbase/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/vfs.h>

#include <cerrno>
#include <utility>

#include "platform/xbase/file_io.h"

namespace xbase {
namespace {

bool set_lock(int fd, short type, std::uint64_t off, std::uint64_t len) {
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(off);
    fl.l_len = off_t(len);
    fl.l_pid = 0;  // required for open-file-description locks
    int r;
    do {
        testing::count_lock_call();
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

}  // namespace

bool try_lock_range(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    return set_lock(fd, kind == LockKind::Shared ? F_RDLCK : F_WRLCK, off, len);
}

void unlock_range(int fd, std::uint64_t off, std::uint64_t len) { set_lock(fd, F_UNLCK, off, len); }

std::optional<HeldRange> held_lock(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    struct flock fl{};
    fl.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(off);
    fl.l_len = off_t(len);
    fl.l_pid = 0;
    testing::count_lock_call();
    // A failed test counts as a lock held over the whole range.
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return HeldRange{off, len};
    if (fl.l_type == F_UNLCK) return std::nullopt;
    return HeldRange{std::uint64_t(fl.l_start), std::uint64_t(fl.l_len)};
}

bool range_is_free(int fd, std::uint64_t off, std::uint64_t len, LockKind kind) {
    return !held_lock(fd, off, len, kind);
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

void RangeLock::release() {
    if (fd_ >= 0) {
        unlock_range(fd_, off_, len_);
        fd_ = -1;
    }
}

}  // namespace xbase
