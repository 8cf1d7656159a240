#pragma once
// Taking an engine-internal lock (a table's append lock, a memo file's
// allocation lock) that another process holds only for the few writes of one
// append: waits a bounded time, never forever.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/xbase/lock.h"

namespace xbase {

// Tries the lock until it is taken or wait has passed; true when it is held.
// hopeless, asked after each try that failed, ends the wait at once (a lock
// that will not go soon).
bool take_lock_within(int fd, std::uint64_t off, std::uint64_t len, LockKind kind, std::chrono::milliseconds wait,
                      const std::function<bool()>& hopeless = {});

// The Clipper (DBFNTX) lock scheme: a record lock is one byte at
// kLockBase + record number, a file lock the kLockBase bytes from kLockBase, and
// the append (header) lock the byte at kLockBase, inside the file lock.
inline constexpr std::uint64_t kLockBase = 1000000000ULL;
// Our own region, outside that scheme: shared opens hold a shared lock on it,
// exclusive opens an exclusive one.
inline constexpr std::uint64_t kOpenLockOffset = 0x7FFFFFFFULL;

}  // namespace xbase
