#pragma once
// The index's sharing protocol: how writers and readers of one .NTX file in
// several processes keep to one tree without a lock for reading, in header
// bytes the Clipper format leaves unused (other programs neither read nor
// write them). The B-tree (ntx.cpp) keeps pages, keys and its page cache and
// calls the steps below at its named points; the rules they keep:
//
// A writer, for each change of the tree:
//  1. counts the change in flight (WriterCounts: its own slot's count, or
//     the total under the index lock) before it touches the table, and looks
//     at the header after: when the version's last move is no change of
//     ours (a repair, or another program) it takes the count back and counts
//     under the lock; the first change since its changes were last on disk
//     counts one more, which stays up until they are;
//  2. takes the index lock exclusively and reads the header under it
//     (look_locked);
//  3. writes, in one write, the version raised by one and its ring entry
//     naming the pages it is about to write, marked begun when the change
//     writes several pages or moves the root or the free list, else ended
//     (ChangeRecord::begin);
//  4. writes the new pages, then the changed ones, then the freed ones;
//  5. for a change marked begun, writes the root, the free list and the
//     entry's end mark in one write (ChangeRecord::end); a change that fails
//     having written none of the tree's pages or all of them marks it ended
//     (ChangeRecord::abandon); lets the lock go; counts the change down.
// A reader (no lock):
//  - trusts its cached pages while the header's version, root and free list
//    are those it last saw;
//  - takes a moved header (look_unlocked) only from a read that nobody held
//    the lock after and that a second read, begun after that, matches byte
//    for byte (all but the counts, which their owners write without the
//    lock); it then drops the pages the entries since its last version name,
//    or all of them when one is missing, ended by another program's change,
//    or too full; a header moved with no entry may be a repair's, and the
//    path is looked at for a new file;
//  - reads a page from the file only while nobody holds the lock
//    (no_writer), and keeps what it read when nobody held the lock after and
//    the header stayed (unlocked_read_stands); else its cache goes and it
//    reads again, at last under the shared lock;
//  - takes an entry marked begun that it finds with nobody holding the lock
//    (or under the lock) for a change whose writer stopped between its
//    pages: the index is refused until it is repaired.
// A repair (under the index lock exclusively) may assume:
//  - a slot whose count is up while nobody holds its lock byte belongs to a
//    writer that died with a change in flight (left_by_dead_writer); a begun
//    entry, to one that died in the tree;
//  - the counts it reads after it raised the version (raise_version, with
//    no entry) hold every change begun without the lock that a writer still
//    counts there;
//  - the changes still in flight go on in the rebuilt file: it counts them
//    in the new file's total (changes_going_on), and each such writer takes
//    out what the rebuild made of its record before its own change, and
//    counts down there (WriterCounts::went_over).
// A writer beyond the slots, or one whose carried change dies before it goes
// over, is seen only once no writer has the index open (the total stays up).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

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

// ---- The protocol's steps, as the B-tree takes them ----

// Nobody holds the index lock to change the file.
bool no_writer(const File& f);

// Whether nobody holds it within the time given, looked at again and again
// without queueing for the lock.
bool no_writer_within(const File& f, std::chrono::microseconds within);

// The header's changing part as the file has it; none when it is cut short.
std::optional<ntx::HeaderState> read_state(const File& f);

// The pages the ring names from version seen to version now.version (head:
// the header page now), or none when a change between left no entry.
std::optional<std::vector<std::uint32_t>> named_since(const unsigned char* head, const ntx::HeaderState& seen,
                                                      const ntx::HeaderState& now);

// A header whose root and free list can be a tree's.
bool plausible(const ntx::HeaderState& s);

// What a look at the header found.
struct HeaderLook {
    enum class Kind {
        Same,        // as last seen: every cached page stands
        Moved,       // another change, to be taken: now, and the pages it named
        TryAgain,    // (without the lock) a change may be under way: read again
        LockedRead,  // (without the lock) only a read under the lock can tell
        DeadChange,  // (under the lock) a change begun and never ended: its writer died
    };
    Kind kind = Kind::Same;
    ntx::HeaderState now;
    // With Moved: the pages changed since, or none when a change named none
    // (another program's, or a repair, which may have replaced the file).
    std::optional<std::vector<std::uint32_t>> pages;
};

// The look under the index lock (head: the header page read under it).
HeaderLook look_locked(const unsigned char* head, const ntx::HeaderState& seen);

// The look without the lock: reads the header page into head. A moved header
// is taken only from a read that nobody held the lock after and that a second
// read, begun after that, matches byte for byte but for the counts.
HeaderLook look_unlocked(const File& f, const ntx::HeaderState& seen, unsigned char* head);

// Whether a read without the lock that read pages from the file (or took a
// moved header) counts: nobody holds the lock after it, and the header is
// still the one it ran on.
bool unlocked_read_stands(const File& f, const ntx::HeaderState& seen);

// One change's header writes, in the writer's order: begin() before the
// pages, end() after them; abandon() when the change failed.
class ChangeRecord {
public:
    // next: the header state the change writes first (the version raised),
    // fin: the one it leaves (its root and free list); pages: those it writes,
    // in order. head: the header page as read under this lock (written back
    // whole, so that the counter and the entry go in one write), or null.
    // shared: others may read the file meanwhile (a change of several pages,
    // or of the root or the free list, is then marked begun until it ends).
    ChangeRecord(File& f, unsigned char* head, std::uint16_t signature, const ntx::HeaderState& next,
                 const ntx::HeaderState& fin, const std::vector<std::uint32_t>& pages, bool shared);
    void begin();
    void end();
    // After a failure: a change that wrote none of the tree's pages, or all
    // of them, left it whole, and its entry is marked ended; else the mark
    // stays begun and the next look repairs the index.
    void abandon(bool tree_whole) noexcept;

private:
    File& f_;
    unsigned char* head_;
    std::uint16_t signature_;
    ntx::HeaderState next_, fin_;
    bool marked_;
    bool begun_ = false;
    std::uint64_t entry_at_;
    unsigned char entry_[kLogEntryBytes] = {};
};

// A writer's own counting of its changes in flight.
struct WriterCounts {
    int slot = -1;                    // its slot, -1 for none
    std::uint32_t slot_count = 0;     // the count in it, which only this writer writes
    std::uint32_t own_in_flight = 0;  // (shared) changes counted and not ended
    // Of those, the ones begun in a file a repair has replaced since: the
    // repair counted them in the new file's total, and each of these changes
    // first takes out whatever entries the rebuild made of its record.
    std::uint32_t carried = 0;
    bool current = false;  // the file's counts carry the current tag
    bool held = false;     // (shared) one more count up until the changes are on disk
    bool marked = false;   // (exclusive) the file's one count is up

    // The first change since the index's changes were last on disk: it
    // counts one more, which stays up until they are (NtxIndex::changes_on_disk).
    bool first_change() const { return !held; }
    // Counts n up in the slot without the index lock; false when they must be
    // counted under it (no slot, an untagged file, or a version whose last
    // move is no change of ours: a repair may be reading the counts).
    bool up_unlocked(File& f, std::uint32_t n);
    // Under the index lock, with the counts as read under it.
    void up_locked(File& f, ChangeCounts c, std::uint32_t n);
    // Whether a change's count goes down only under the index lock.
    bool down_needs_lock() const { return slot < 0 || carried > 0; }
    // One change is over (known: the counts as read under the lock).
    void down(File& f, const ChangeCounts* known = nullptr);
    // Gone over to the file a repair put in place (slot: the one taken
    // there): the changes in flight go on there, counted in its total.
    void went_over(int new_slot);
};

// What the counts and the ring say at open (head: the header page read
// under the lock; alone: no other writer has the file open).
struct OpenLook {
    std::uint32_t in_flight = 0;  // changes counted in flight (or left begun)
    bool dead_change = false;     // with others open, a dead writer's change is in flight
    bool current = false;         // the counts carry the current tag
};
OpenLook look_at_open(const File& f, const unsigned char* head, bool alone);

// Whether a change is left in flight (counted, or begun in the tree) with no
// writer alive to end it: the index must be rebuilt before use.
bool left_by_dead_writers(const File& f, const unsigned char* head);

// Whether any slot holds a count left by a writer that is gone.
bool any_dead_writer(const File& f, const ChangeCounts& c);

// The changes a repair carries into its new file: those of writers alive,
// and those of writers without a slot, whose liveness nobody can tell.
std::uint32_t changes_going_on(const File& f, const ChangeCounts& c);

// A repair's move of the version, with no ring entry (under the lock).
void raise_version(File& f, std::uint16_t& version);

// What a repair finds under the index lock: whether a writer died with a
// change in flight (a count of a writer gone, or a change begun and never
// ended) and, when so and it can rebuild (raise), the version it raised
// before it read the counts again; and the changes still going on, which
// the rebuilt file carries. lagging: taken for a dead writer's in any case
// (the index may lack changes with no count telling it). Throws Error when
// the header is cut short.
struct RepairLook {
    bool dead = false;
    std::uint16_t version = 0;
    std::uint32_t going_on = 0;
};
RepairLook look_for_repair(File& f, bool raise, bool lagging = false);

// Which file an open handle has, to tell when a repair elsewhere has put a
// new one in place at its path.
class FileIdentity {
public:
    // Whether the path still names f; f's identity is looked up once.
    bool still_at(const File& f, const std::string& path);
    // The handle has gone over to another file.
    void forget() { ino_ = 0; }

private:
    dev_t dev_ = 0;
    ino_t ino_ = 0;  // 0 until looked up
};

}  // namespace xbase::ntx_share
