#include "platform/xbase/lock_wait.h"

#include <thread>

namespace xbase {

bool take_lock_within(int fd, std::uint64_t off, std::uint64_t len, LockKind kind, std::chrono::milliseconds wait,
                      const std::function<bool()>& hopeless) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        if (try_lock_range(fd, off, len, kind)) return true;
        if (std::chrono::steady_clock::now() >= deadline || (hopeless && hopeless())) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
    }
}

}  // namespace xbase
