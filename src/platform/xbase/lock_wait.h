#pragma once
// Taking an engine-internal lock (a table's append lock, a memo file's
// allocation lock) that another process holds only for the few writes of one
// append: waits a bounded time, never forever.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/xbase/lock.h"

namespace xbase {

// Takes the lock, waiting at most wait for its holder to release it (the wait
// ends the moment it does); true when it is held. hopeless, asked after the
// first try failed and every few milliseconds of the wait, ends the wait at
// once (a lock that will not go soon).
bool take_lock_within(int fd, std::uint64_t off, std::uint64_t len, LockKind kind, std::chrono::milliseconds wait,
                      const std::function<bool()>& hopeless = {});

// The Clipper (DBFNTX) lock scheme: a record lock is one byte at
// kLockBase + record number, a file lock the kLockBase bytes from kLockBase, and
// the append (header) lock the byte at kLockBase, inside the file lock.
inline constexpr std::uint64_t kLockBase = 1000000000ULL;
// Our own region, outside that scheme: shared opens hold a shared lock on it,
// exclusive opens an exclusive one.
inline constexpr std::uint64_t kOpenLockOffset = 0x7FFFFFFFULL;
// Also ours: while this engine holds a record lock (or the file lock) and is
// not writing the record, it holds the byte at kIdleBase + record number too
// (the file lock: the kLockBase bytes from kIdleBase), so that a reader can
// tell a record held for long (a form open for editing) from one being
// written. Other programs never take these bytes.
inline constexpr std::uint64_t kIdleBase = 0x100000000ULL;

}  // namespace xbase
