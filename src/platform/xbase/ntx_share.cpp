#include "platform/xbase/ntx_share.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/xbase/error.h"
#include "platform/xbase/lock.h"

namespace xbase::ntx_share {

ChangeCounts read_counts(const File& f) {
    ChangeCounts c;
    if (f.read_some_at(kCountsOffset, c.b, sizeof c.b) != sizeof c.b) return {};
    return c;
}

void write_counts(File& f, const ChangeCounts& c) { f.write_at(kCountsOffset, c.b, sizeof c.b); }

// The tag and the total alone, leaving the slots to their owners.
void write_counts_tail(File& f, const ChangeCounts& c) { f.write_at(kChangeOffset, c.b + 4 * kSlots, 8); }

// One slot's count, written by the slot's owner alone.
void write_slot_count(File& f, int k, std::uint32_t n) {
    unsigned char b[4];
    le::put32(b, n);
    f.write_at(kCountsOffset + 4 * std::uint64_t(k), b, sizeof b);
}

// Whether the header page head holds the entry of a change begun and not ended.
bool change_begun(const unsigned char* head) {
    for (int k = 0; k < kLogEntries; ++k)
        if (head[kLogOffset + std::uint64_t(k) * kLogEntryBytes + 2] == kLogBegun) return true;
    return false;
}

// The pages changed from version from to version to, when every change
// between left its entry in head (the header page); false when one did not.
bool logged_pages(const unsigned char* head, std::uint16_t from, std::uint16_t to, std::vector<std::uint32_t>& pages) {
    const std::uint16_t d = std::uint16_t(to - from);
    if (d == 0 || d > kLogEntries) return false;
    for (std::uint16_t k = 1; k <= d; ++k) {
        const std::uint16_t v = std::uint16_t(from + k);
        const unsigned char* e = head + kLogOffset + (v % kLogEntries) * kLogEntryBytes;
        if (le::get16(e) != v || e[2] != kLogMark || e[3] > kLogPages) return false;
        for (int i = 0; i < e[3]; ++i) pages.push_back(le::get32(e + 4 + 4 * i));
    }
    return true;
}

// Whether the change that raised the version to v (the version in head) is
// one of our writers', ended or under way: a repair raises it with no entry,
// and no change of ours follows that in the file it replaces.
bool latest_change_ours(const unsigned char* head, std::uint16_t v) {
    const unsigned char* e = head + kLogOffset + (v % kLogEntries) * kLogEntryBytes;
    return le::get16(e) == v && (e[2] == kLogMark || e[2] == kLogBegun);
}

// Whether a slot's count was left by a writer that is gone.
bool left_by_dead_writer(const File& f, const ChangeCounts& c, int k) {
    return c.slot(k) > 0 && range_is_free(f.fd(), kSlotLockBase + std::uint64_t(k), 1, LockKind::Exclusive);
}

// Takes a free slot (its count 0, nobody holding it); -1 when all are in use.
int take_slot(const File& f) {
    const ChangeCounts c = read_counts(f);
    for (int k = 0; k < kSlots; ++k)
        if (c.slot(k) == 0 && try_lock_range(f.fd(), kSlotLockBase + std::uint64_t(k), 1, LockKind::Exclusive))
            return k;
    return -1;
}

// The exclusive open's mark: nobody else has the file, so every slot is 0.
void write_change_count(File& f, std::uint32_t n) {
    ChangeCounts c;
    c.set_slotless(n);
    write_counts(f, c);
}


// ---- The protocol's steps ----

using ntx::HeaderState;

bool no_writer(const File& f) { return !held_lock(f.fd(), ntx::kLockOffset, 1, LockKind::Shared); }

bool no_writer_within(const File& f, std::chrono::microseconds within) {
    return range_free_within(f.fd(), ntx::kLockOffset, 1, LockKind::Shared, within);
}

std::optional<HeaderState> read_state(const File& f) {
    unsigned char head[12];
    if (f.read_some_at(0, head, sizeof head) != sizeof head) return std::nullopt;
    return ntx::decode_header_state(head);
}

std::optional<std::vector<std::uint32_t>> named_since(const unsigned char* head, const HeaderState& seen,
                                                      const HeaderState& now) {
    std::vector<std::uint32_t> pages;
    if (!logged_pages(head, seen.version, now.version, pages)) return std::nullopt;
    return pages;
}

bool plausible(const HeaderState& s) { return s.root != 0 && s.root % kPageSize == 0 && s.next_free % kPageSize == 0; }

HeaderLook look_locked(const unsigned char* head, const HeaderState& seen) {
    HeaderLook r;
    r.now = ntx::decode_header_state(head);
    if (r.now == seen) return r;
    // Nobody else changes the file while we hold the lock: a change found
    // begun is one whose writer died between its pages.
    if (change_begun(head)) {
        r.kind = HeaderLook::Kind::DeadChange;
        return r;
    }
    r.kind = HeaderLook::Kind::Moved;
    r.pages = named_since(head, seen, r.now);
    return r;
}

HeaderLook look_unlocked(const File& f, const HeaderState& seen, unsigned char* head) {
    HeaderLook r;
    r.kind = HeaderLook::Kind::LockedRead;
    if (f.read_some_at(0, head, kPageSize) != kPageSize) return r;
    r.now = ntx::decode_header_state(head);
    if (r.now == seen) {
        r.kind = HeaderLook::Kind::Same;
        return r;
    }
    // A header read while a change writes it may be cut anywhere, its ring
    // entry too, which would drop the wrong pages. The first read counts when
    // nobody held the lock after it (a write it overlapped had ended) and a
    // second read, begun after that, shows the same bytes: a change begun
    // since would have moved the counter there. The change counts are left
    // out: their owners write them without the lock.
    if (!no_writer(f)) {
        r.kind = HeaderLook::Kind::TryAgain;
        return r;
    }
    unsigned char again[kPageSize];
    if (f.read_some_at(0, again, kPageSize) != kPageSize) return r;
    if (std::memcmp(head, again, kCountsOffset) != 0) {
        r.kind = HeaderLook::Kind::TryAgain;
        return r;
    }
    // A change begun and left so, or a state no tree has: the locked read tells.
    if (change_begun(head) || !plausible(r.now)) return r;
    r.kind = HeaderLook::Kind::Moved;
    r.pages = named_since(head, seen, r.now);
    return r;
}

bool unlocked_read_stands(const File& f, const HeaderState& seen) {
    if (!no_writer(f)) return false;
    const auto now = read_state(f);
    return now && *now == seen;
}

namespace {

// The ring's entry for the change to version v, of the pages given.
void log_entry(std::uint16_t v, const std::vector<std::uint32_t>& pages, unsigned char (&e)[kLogEntryBytes]) {
    std::memset(e, 0, sizeof e);
    le::put16(e, v);
    e[2] = kLogMark;
    // More pages than an entry holds: a count no reader takes.
    e[3] = pages.size() <= std::size_t(kLogPages) ? std::uint8_t(pages.size()) : std::uint8_t(kLogPages + 1);
    if (pages.size() <= std::size_t(kLogPages))
        for (std::size_t i = 0; i < pages.size(); ++i) le::put32(e + 4 + 4 * i, pages[i]);
}

}  // namespace

ChangeRecord::ChangeRecord(File& f, unsigned char* head, std::uint16_t signature, const HeaderState& next,
                           const HeaderState& fin, const std::vector<std::uint32_t>& pages, bool shared)
    : f_(f), head_(head), signature_(signature), next_(next), fin_(fin),
      // A change of one page and no new root or free list is whole or not
      // made at all, and so is any change alone with the file (one that
      // stops half way leaves its count up, and the next open rebuilds):
      // only the others are marked begun until they end.
      marked_(shared && (pages.size() > 1 || !(fin == next))),
      entry_at_(kLogOffset + (next.version % kLogEntries) * kLogEntryBytes) {
    log_entry(next.version, pages, entry_);
    if (marked_) entry_[2] = kLogBegun;
}

void ChangeRecord::begin() {
    if (head_) {
        // The header page as read under this lock, with the new counter and
        // the entry: one write, and a reader that sees the counter moved
        // finds the entry with it.
        ntx::encode_header_state(next_, head_);
        std::memcpy(head_ + entry_at_, entry_, sizeof entry_);
        f_.write_at(2, head_ + 2, std::size_t(entry_at_ + sizeof entry_ - 2));
    } else {
        unsigned char head[12] = {};
        le::put16(head, signature_);
        ntx::encode_header_state(next_, head);
        f_.write_at(2, head + 2, 10);
        f_.write_at(entry_at_, entry_, sizeof entry_);
    }
    begun_ = marked_;
}

void ChangeRecord::end() {
    if (head_ && marked_) {
        // The root, the free list and the entry's end in one write.
        ntx::encode_header_state(fin_, head_);
        head_[std::size_t(entry_at_) + 2] = kLogMark;
        f_.write_at(2, head_ + 2, std::size_t(entry_at_ + 3 - 2));
        return;
    }
    if (!(fin_ == next_)) {
        unsigned char head[12] = {};
        le::put16(head, signature_);
        ntx::encode_header_state(fin_, head);
        f_.write_at(2, head + 2, 10);
    }
    if (marked_) f_.write_at(entry_at_ + 2, &kLogMark, 1);
}

void ChangeRecord::abandon(bool tree_whole) noexcept {
    if (!begun_ || !tree_whole) return;
    try {
        f_.write_at(entry_at_ + 2, &kLogMark, 1);
    } catch (const Error&) {
        // The mark stays: others repair the index.
    }
}

bool WriterCounts::up_unlocked(File& f, std::uint32_t n) {
    if (slot < 0 || !current) return false;
    write_slot_count(f, slot, slot_count + n);
    slot_count += n;
    // The count is up; a repair that raises the version from now on reads
    // the counts after, and sees it. One that began before left the version
    // raised with no log entry (as another program's change does) and no
    // change after it in this file: either way the count goes under the lock.
    unsigned char head[kPageSize];
    if (f.read_some_at(0, head, kPageSize) == kPageSize) {
        ChangeCounts c;
        std::memcpy(c.b, head + kCountsOffset, sizeof c.b);
        const HeaderState now = ntx::decode_header_state(head);
        if (c.current() && latest_change_ours(head, now.version)) return true;
    }
    write_slot_count(f, slot, slot_count - n);
    slot_count -= n;
    return false;
}

void WriterCounts::up_locked(File& f, ChangeCounts c, std::uint32_t n) {
    if (!c.current()) {
        // The first count in this file under the current tag: a file without
        // one gets its slots cleared as well, one of an earlier build keeps them.
        const bool had_tag = c.tagged();
        c.set_slotless(c.slotless());
        if (had_tag) write_counts_tail(f, c);
        else write_counts(f, c);
    }
    current = true;
    if (slot >= 0) {
        write_slot_count(f, slot, slot_count + n);
        slot_count += n;
        return;
    }
    c.set_slotless(c.slotless() + n);
    write_counts_tail(f, c);
}

void WriterCounts::down(File& f, const ChangeCounts* known) {
    if (own_in_flight > 0) --own_in_flight;
    if (carried > 0) {
        // Counted in the total by the repair; known: the counts read under the lock.
        --carried;
        ChangeCounts c = known ? *known : read_counts(f);
        const std::uint32_t n = c.slotless();
        if (!c.tagged() || n == 0) return;
        c.set_slotless(n - 1);
        write_counts_tail(f, c);
        return;
    }
    if (slot >= 0) {
        // 0 when the file was replaced since the change began: the new one counts nothing.
        if (slot_count == 0) return;
        write_slot_count(f, slot, slot_count - 1);
        --slot_count;
        return;
    }
    ChangeCounts c = known ? *known : read_counts(f);
    if (!c.tagged()) return;  // a file rebuilt since the change began counts nothing
    const std::uint32_t n = c.slotless();
    c.set_slotless(n > 0 ? n - 1 : 0);
    write_counts_tail(f, c);
}

void WriterCounts::went_over(int new_slot) {
    slot = new_slot;
    slot_count = 0;
    current = false;
    carried = own_in_flight;
}

OpenLook look_at_open(const File& f, const unsigned char* head, bool alone) {
    OpenLook r;
    ChangeCounts c;
    std::memcpy(c.b, head + kCountsOffset, sizeof c.b);
    r.in_flight = c.in_flight();
    r.current = c.current();
    // With other writers alive a count of theirs is a change still going
    // on; one whose writer is gone is not, and the index lacks it. A
    // change begun in the tree, found under the lock, was left half written.
    const bool begun = change_begun(head);
    if (begun && alone) r.in_flight = std::max<std::uint32_t>(r.in_flight, 1);
    r.dead_change = begun && !alone;
    if (r.in_flight > 0 && !alone)
        for (int k = 0; k < kSlots && !r.dead_change; ++k) r.dead_change = left_by_dead_writer(f, c, k);
    return r;
}

bool left_by_dead_writers(const File& f, const unsigned char* head) {
    return (read_counts(f).in_flight() > 0 || change_begun(head)) &&
           range_is_free(f.fd(), kWritersOffset, 1, LockKind::Exclusive);
}

bool any_dead_writer(const File& f, const ChangeCounts& c) {
    for (int k = 0; k < kSlots; ++k)
        if (left_by_dead_writer(f, c, k)) return true;
    return false;
}

std::uint32_t changes_going_on(const File& f, const ChangeCounts& c) {
    std::uint32_t n = c.slotless();
    for (int k = 0; k < kSlots; ++k)
        if (c.slot(k) > 0 && !left_by_dead_writer(f, c, k)) n += c.slot(k);
    return n;
}

void raise_version(File& f, std::uint16_t& version) {
    unsigned char v[2];
    le::put16(v, ++version);
    f.write_at(2, v, sizeof v);
}

RepairLook look_for_repair(File& f, bool raise, bool lagging) {
    unsigned char head[kPageSize];
    ChangeCounts c;
    const auto read_head = [&] {
        if (f.read_some_at(0, head, kPageSize) != kPageSize) throw Error(f.path(), "index damaged: header cut short");
        std::memcpy(c.b, head + kCountsOffset, sizeof c.b);
    };
    read_head();
    RepairLook r;
    // A change begun in the tree and not ended, under this lock: its writer
    // died. lagging: the caller knows the index may lack changes anyway.
    r.dead = lagging || change_begun(head) || any_dead_writer(f, c);
    r.version = ntx::decode_header_state(head).version;
    if (r.dead && raise) {
        // Writers count up in their slots without the index lock and then
        // look at the version: from here on they find it moved by no change
        // of theirs and count under the lock instead. The counts are read
        // again after it.
        raise_version(f, r.version);
        read_head();
    }
    // The changes still going on are not waited for: they go on in the new
    // file, counted in its total (those of writers without a slot, whose
    // liveness nobody can tell, too), and each of their writers takes out
    // what the rebuild made of its record before its change.
    r.going_on = changes_going_on(f, c);
    return r;
}

bool FileIdentity::still_at(const File& f, const std::string& path) {
    struct stat b{};
    if (ino_ == 0) {
        if (::fstat(f.fd(), &b) != 0) return false;
        dev_ = b.st_dev;
        ino_ = b.st_ino;
    }
    if (::stat(path.c_str(), &b) != 0) return false;
    return b.st_dev == dev_ && b.st_ino == ino_;
}

}  // namespace xbase::ntx_share
