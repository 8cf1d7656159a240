#pragma once
// The index's sharing protocol: how writers and readers of one .NTX file in
// several processes keep to one tree without a lock for reading, in header
// bytes the Clipper format leaves unused (other programs neither read nor
// write them). The B-tree (ntx.cpp) follows these rules:
//
// A writer, for each change of the tree:
//  1. counts the change in flight (its own slot's count, or the total under
//     the index lock) before it touches the table, and looks at the header
//     after: when the version's last move is no change of ours (a repair, or
//     another program) it takes the count back and counts under the lock;
//  2. takes the index lock exclusively and reads the header under it;
//  3. writes, in one write, the version raised by one and its ring entry
//     naming the pages it is about to write (marked begun when the change
//     writes several pages or moves the root or the free list, else ended);
//  4. writes the new pages, then the changed ones, then the freed ones;
//  5. for a change marked begun, writes the root, the free list and the
//     entry's end mark in one write; lets the lock go; counts the change down.
// A reader (no lock):
//  - trusts its cached pages while the header's version, root and free list
//    are those it last saw;
//  - takes a moved header only from a read that nobody held the lock after
//    and that a second read, begun after that, matches byte for byte (all
//    but the counts, which their owners write without the lock); it then
//    drops the pages the entries since its last version name, or all of them
//    when one is missing, ended by another program's change, or too full;
//  - reads a page from the file only while nobody holds the lock, and keeps
//    what it read when nobody held the lock after and the header stayed;
//  - takes an entry marked begun that it finds with nobody holding the lock
//    (or under the lock) for a change whose writer stopped between its
//    pages: the index is refused until it is repaired.
// A repair (under the index lock exclusively) may assume:
//  - a slot whose count is up while nobody holds its lock byte belongs to a
//    writer that died with a change in flight; a begun entry, to one that
//    died in the tree;
//  - the counts it reads after it raised the version (with no entry) hold
//    every change begun without the lock that a writer still counts there;
//  - the changes still in flight go on in the rebuilt file: it counts them
//    in the new file's total, and each such writer takes out what the
//    rebuild made of its record before its own change, and counts down there.
// A writer beyond the slots, or one whose carried change dies before it goes
// over, is seen only once no writer has the index open (the total stays up).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/xbase/file_io.h"
#include "platform/xbase/little_endian.h"
#include "platform/xbase/lock_wait.h"
#include "platform/xbase/ntx_format.h"

namespace xbase::ntx_share {

using ntx::kPageSize;

// Changes in flight: a tag and counts in the header page's last bytes, which
// the format leaves unused and other programs neither read nor write. A writer
// counts a change up before it touches the table and down when its index
// entries are in; a count above zero with no writer alive (nobody holds the
// writers' lock below) means one died in the middle and the index is rebuilt.
inline constexpr std::uint64_t kChangeOffset = kPageSize - 8;
inline constexpr unsigned char kChangeTag[4] = {'C', 'H', 'G', '2'};
// Files counted by earlier builds, whose total also counted the slots' changes.
inline constexpr unsigned char kOldChangeTag[4] = {'C', 'H', 'G', '1'};
// Every writable open holds a shared lock on this byte of the index; a
// builder holds it exclusively while the file is new.
inline constexpr std::uint64_t kWritersOffset = kOpenLockOffset;
// Each writer's own count: a writable shared open takes a slot (an exclusive
// lock on its byte below the writers' byte) and counts its changes in flight
// there, so that a count left by a writer that died is told from those of
// writers still alive. Only the slot's owner writes its four bytes, so it
// needs no index lock for them; the total after the tag counts the changes of
// writers without a slot, under the index lock. The counts lie in the unused
// header bytes before the tag.
inline constexpr int kSlots = 64;
inline constexpr std::uint64_t kSlotLockBase = kWritersOffset - kSlots;
inline constexpr std::uint64_t kCountsOffset = kChangeOffset - 4 * kSlots;
inline constexpr std::size_t kCountsBytes = 4 * kSlots + 8;

// The header's change counts: each slot's, then the tag and the total.
struct ChangeCounts {
    unsigned char b[kCountsBytes] = {};
    bool current() const { return std::memcmp(b + 4 * kSlots, kChangeTag, 4) == 0; }
    bool tagged() const { return current() || std::memcmp(b + 4 * kSlots, kOldChangeTag, 4) == 0; }
    std::uint32_t slot(int k) const { return tagged() ? le::get32(b + 4 * k) : 0; }
    std::uint32_t slotted() const {
        std::uint32_t n = 0;
        for (int k = 0; k < kSlots; ++k) n += slot(k);
        return n;
    }
    // Changes of writers without a slot.
    std::uint32_t slotless() const {
        if (!tagged()) return 0;
        const std::uint32_t t = le::get32(b + 4 * kSlots + 4);
        if (current()) return t;
        const std::uint32_t s = slotted();
        return t > s ? t - s : 0;
    }
    std::uint32_t in_flight() const { return slotless() + slotted(); }
    // Puts the current tag (slots all 0 on a file that had none) and the total.
    void set_slotless(std::uint32_t n) {
        if (!tagged()) std::memset(b, 0, sizeof b);
        std::memcpy(b + 4 * kSlots, kChangeTag, 4);
        le::put32(b + 4 * kSlots + 4, n);
    }
};

// Which pages the last changes of our writers wrote: a ring of entries in
// unused header bytes before the counts, the entry of the change that raised
// the version to v at v % kLogEntries, written after the version and before
// the pages. A reader that last saw version v and finds v + d, with the
// entries of v + 1 .. v + d all there, drops only those pages from its cache;
// a change of another program, which writes no entry, or of more pages than
// an entry holds, leaves a gap and the whole cache goes.
inline constexpr int kLogEntries = 8;
inline constexpr int kLogPages = 5;
inline constexpr std::size_t kLogEntryBytes = 4 + 4 * kLogPages;  // u16 version, mark, count, u32 pages
inline constexpr std::uint64_t kLogOffset = kCountsOffset - kLogEntries * kLogEntryBytes;
inline constexpr unsigned char kLogMark = 'P';
// The mark of an entry whose change is still writing its pages: a shared
// writer writes it with the counter and puts kLogMark in its place once the
// pages are written. Found with nobody holding the index lock, it is a
// change its writer left half written.
inline constexpr unsigned char kLogBegun = 'B';
static_assert(kLogOffset >= 552, "the log must stay clear of the key and FOR expressions and the tag name");

// The counts as the file has them (none counted when it is cut short).
ChangeCounts read_counts(const File& f);

// All of them, the slots too: only where nobody else counts.
void write_counts(File& f, const ChangeCounts& c);

// The tag and the total alone, leaving the slots to their owners.
void write_counts_tail(File& f, const ChangeCounts& c);

// One slot's count, written by the slot's owner alone.
void write_slot_count(File& f, int k, std::uint32_t n);

// Whether the header page head holds the entry of a change begun and not ended.
bool change_begun(const unsigned char* head);

// The pages changed from version from to version to, when every change
// between left its entry in head (the header page); false when one did not.
bool logged_pages(const unsigned char* head, std::uint16_t from, std::uint16_t to, std::vector<std::uint32_t>& pages);

// Whether the change that raised the version to v (the version in head) is
// one of our writers', ended or under way: a repair raises it with no entry,
// and no change of ours follows that in the file it replaces.
bool latest_change_ours(const unsigned char* head, std::uint16_t v);

// Whether a slot's count was left by a writer that is gone.
bool left_by_dead_writer(const File& f, const ChangeCounts& c, int k);

// Takes a free slot (its count 0, nobody holding it); -1 when all are in use.
int take_slot(const File& f);

// The total set to n and every slot to 0: the exclusive open's mark (nobody
// else has the file), and a rebuilt file's count of the changes it carries.
void write_change_count(File& f, std::uint32_t n);

}  // namespace xbase::ntx_share
