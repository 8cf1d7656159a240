#include "platform/xbase/ntx_share.h"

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

}  // namespace xbase::ntx_share
