/*
 * Bounds a lock attempt by turning a relative wait into wait_lock_range's absolute deadline.
 */
#include "platform/xbase/lock_wait.h"

namespace xbase {

bool take_lock_within(int fd, std::uint64_t off, std::uint64_t len, LockKind kind, std::chrono::milliseconds wait,
                      const std::function<bool()>& hopeless) {
    // The deadline is fixed once, so retries cannot extend it.
    return wait_lock_range(fd, off, len, kind, std::chrono::steady_clock::now() + wait, hopeless);
}

}  // namespace xbase
