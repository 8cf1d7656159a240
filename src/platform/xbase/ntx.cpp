#include "platform/xbase/ntx.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

#include <cstdio>

#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/file_switch.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/lock_wait.h"
#include "platform/xbase/ntx_build.h"
#include "platform/xbase/ntx_format.h"
#include "platform/xbase/ntx_share.h"

namespace xbase {

using ntx::Header;
using ntx::HeaderState;
using ntx::Item;
using ntx::kPageSize;
using ntx::Page;
using ntx::PageView;
using namespace ntx_share;

namespace {

// No sound tree is this deep (two items per page and 2^32 records stay far
// below); a deeper path is a cycle in a damaged file.
constexpr int kMaxDepth = 48;
// Pages kept in memory per open index before the cache starts over (32 MB,
// reached only by indexes of about a million keys).
constexpr std::size_t kCachePages = 32768;
// An unlocked read that looks at more pages than this after reading one
// from the file starts over under the lock (pages of two changes may form a loop).
constexpr std::uint32_t kMaxUnlockedVisits = 1u << 20;
// Unlocked tries of a read before it takes the lock, and how long it waits
// for a change under way to end before another try.
constexpr int kUnlockedTries = 3;
constexpr std::chrono::microseconds kWriterSpin{200};

using PageBytes = std::array<unsigned char, kPageSize>;

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool same_file(int fd, const std::string& path) {
    struct stat a{}, b{};
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One step of the path from the root: the page and, above the current page,
// the child slot taken; in the current page, the current item.
struct Frame {
    std::uint32_t page;
    int idx;
};

}  // namespace

struct NtxIndex::State {
    std::string path;
    File file;
    bool writable = false;
    KeyExpr key;
    FileIdentity identity;                               // which file `file` is
    Header h;                                            // header as last read
    HeaderState seen;                                    // its changing part
    std::unordered_map<std::uint32_t, PageBytes> cache;  // checked raw pages
    std::uint64_t epoch = 1;                             // +1 whenever cached pages may be stale
    std::chrono::milliseconds lock_wait{2000};
    bool exclusive = false;                              // no other program uses the file
    bool stale = false;                                  // header in memory may differ from the file
    bool needs_rebuild = false;                          // a writer died with a change in flight
    bool broken = false;                                 // a change of ours failed part way
    bool broken_by_full_disk = false;                    // ... for want of disk space
    PageBytes head_page{};                               // the header page as refresh() last read it
    bool head_locked = false;                            // ... under the exclusive lock still held
    bool others_writing = true;                          // the last header looked at was moved by another
    WriterCounts writer;                                 // this writer's changes in flight
    bool dead_change = false;                            // a dead writer's change is in flight, others alive
    // A read runs without the lock (read()): on cached pages while the header
    // is as last seen, and on pages from the file while nobody holds the index
    // lock before the first such page and after the read, and the header is
    // then still the same. Anything else starts the read over under the lock.
    struct Restart {};
    bool unlocked = false;
    bool from_file = false;          // the unlocked read has read a page from the file
    std::uint32_t visits = 0;        // pages looked at since, to end a walk of pages that do not agree
    std::vector<Frame> saved_stack;  // the cursor before an unlocked read, to start over from
    std::string saved_key;

    // Cursor.
    std::vector<Frame> stack;      // path to the current item, valid for stack_epoch
    std::uint64_t stack_epoch = 0;
    bool positioned = false;
    std::string cur_key;           // current entry, to find the place again
    std::uint32_t cur_recno = 0;

    // ---- errors, locks, header ----

    [[noreturn]] void damaged(const std::string& why) const {
        // Pages read without the lock may be from two changes: the locked read tells.
        if (unlocked && from_file) throw Restart{};
        throw Error(path, "index damaged: " + why);
    }

    RangeLock take_lock(LockKind kind) {
        // Nearly always free at once: the clock is read only when it is not.
        RangeLock l = RangeLock::try_take(file.fd(), ntx::kLockOffset, 1, kind);
        if (l.held()) return l;
        if (!wait_lock_range(file.fd(), ntx::kLockOffset, 1, kind, std::chrono::steady_clock::now() + lock_wait))
            throw Error(path, "index is locked by another program");
        return RangeLock::adopt(file.fd(), ntx::kLockOffset, 1);
    }

    // This writer's change in flight is over, under the index lock when its
    // count needs it.
    void count_down_anywhere();
    // Counts n changes up: in the writer's own slot without the index lock,
    // or else under it.
    void count_up(std::uint32_t n) {
        if (writer.up_unlocked(file, n)) return;
        // A file replaced while we waited for the lock (a repair elsewhere) is
        // the one to count in: begin() goes over to it and reads its counts.
        ChangeCounts counts;
        RangeLock l = begin(LockKind::Exclusive, &counts);
        writer.up_locked(file, counts, n);
    }

    // Adds the entry under the index lock, which it returns still held, with
    // the change counts as it found them (counts, when given).
    RangeLock insert_entry(std::string_view key, std::uint32_t recno, ChangeCounts* counts = nullptr) {
        if (!writable) throw Error(path, "index is open read-only");
        const std::string k = pad_key(key);
        warm(k, recno);
        RangeLock l = begin(LockKind::Exclusive, counts);
        update([&] {
            if (writer.carried) purge_locked(recno);
            insert_locked(k, recno);
        });
        return l;
    }

    // Reads the pages of the way to (k, recno) before the lock is taken, so
    // that unless another change comes first the change under the lock reads
    // none; a change under way is not waited for. Only while others write
    // (the last look under the lock found their change): alone, its header
    // read would find nothing new.
    void warm(const std::string& k, std::uint32_t recno) {
        if (exclusive || stale || !others_writing) return;
        ensure_usable();
        trim_cache();
        read_unlocked([&] { seek_entry_order(k, recno); }, 1);
    }

    // Re-reads the header's changing part; drops cached pages when another
    // process changed the file since we last looked.
    // True when the file was found replaced by a rebuilt one and opened again
    // (the caller's lock was on the old file).
    // With counts, the change counts are read in the same read.
    bool refresh(ChangeCounts* counts = nullptr) {
        PageBytes& head = head_page;
        if (file.read_some_at(0, head.data(), kPageSize) != kPageSize) damaged("header cut short");
        if (counts) std::memcpy(counts->b, head.data() + kCountsOffset, sizeof counts->b);
        const HeaderLook look = look_locked(head.data(), seen);
        if (look.kind == HeaderLook::Kind::Same) {
            others_writing = false;
            return false;
        }
        if (look.kind == HeaderLook::Kind::DeadChange) {
            dead_change = true;
            return false;
        }
        // A rebuild raises the old file's version with no entry: only then
        // need the path be looked at to tell whether the file was replaced.
        if (!look.pages && !still_at_path()) {
            reopen();
            return true;
        }
        const HeaderState& now = look.now;
        if (now.root == 0 || now.root % kPageSize != 0) damaged("root page at " + std::to_string(now.root));
        if (now.next_free % kPageSize != 0) damaged("free page at " + std::to_string(now.next_free));
        adopt(now, look.pages);
        return false;
    }

    // Takes another process's header state; of the pages cached, those the
    // change log named (changed) go, or all when it did not name them.
    void adopt(const HeaderState& now, const std::optional<std::vector<std::uint32_t>>& changed) {
        others_writing = true;
        seen = now;
        h.version = now.version;
        h.root = now.root;
        h.next_free = now.next_free;
        if (!changed) {
            drop_cache();
            return;
        }
        for (const std::uint32_t off : *changed) cache.erase(off);
        ++epoch;
    }

    // Whether the path still names our file (a rebuild puts a new one there).
    bool still_at_path() { return identity.still_at(file, path); }

    void reopen() {
        std::string why;
        auto f = File::open(path, writable ? File::Access::ReadWrite : File::Access::ReadOnly, &why);
        if (!f) throw Error(path, "cannot open the rebuilt index: " + why);
        if (writable && !take_lock_within(f->fd(), kWritersOffset, 1, LockKind::Shared, lock_wait))
            throw Error(path, "index is being rebuilt by another program");
        PageBytes head;
        if (f->read_some_at(0, head.data(), kPageSize) != kPageSize) damaged("header cut short");
        const Header nh = ntx::decode_header(head.data(), path);
        if (nh.key_size != h.key_size || nh.key_expr != h.key_expr)
            throw Error(path, "index was rebuilt on another key; open it again");
        File old = std::move(file);
        file = std::move(*f);
        identity.forget();
        writer.went_over(writable ? take_slot(file) : -1);
        dead_change = false;
        h = nh;
        seen = {h.version, h.root, h.next_free};
        drop_cache();
    }

    // check_usable(), after going over to the file a repair elsewhere put in
    // place of one left half changed.
    void ensure_usable() {
        if (dead_change && !exclusive && !still_at_path()) reopen();
        check_usable();
    }

    void check_usable() const {
        if (broken && broken_by_full_disk)
            throw DiskFullError(path, "an index change was not written for want of disk space; it is rebuilt when the "
                                      "table is opened again");
        if (broken)
            throw Error(path, "index no longer agrees with its table after a failed change; it is rebuilt when the table is opened again");
        if (needs_rebuild || dead_change)
            throw Error(path, "index was left half changed by a program that stopped; it must be rebuilt");
    }

    void drop_cache() {
        cache.clear();
        ++epoch;
    }

    // ---- pages ----

    const unsigned char* page(std::uint32_t off) {
        if (off < kPageSize || off % kPageSize != 0) damaged("page offset " + std::to_string(off));
        if (unlocked && from_file && ++visits > kMaxUnlockedVisits) throw Restart{};
        auto it = cache.find(off);
        if (it != cache.end()) return it->second.data();
        if (unlocked && !from_file) {
            // A change that began after this test raises the version before
            // it writes a page, and read() sees it at the end.
            if (!no_writer(file)) throw Restart{};
            from_file = true;
            visits = 0;
        }
        PageBytes buf;
        if (file.read_some_at(off, buf.data(), kPageSize) != kPageSize)
            damaged("page at " + std::to_string(off) + " outside the file");
        const std::string why = ntx::check_page(buf.data(), h);
        if (!why.empty()) damaged("page at " + std::to_string(off) + ": " + why);
        return cache.emplace(off, buf).first->second.data();
    }

    // Called at the start of each operation, never while page pointers are held.
    void trim_cache() {
        if (cache.size() > kCachePages) drop_cache();
    }

    // Runs a read of the tree. Exclusive: straight from the cache. Shared:
    // without the lock as the reader's rules allow (ntx_share.h), else under
    // the shared lock with the header read again.
    template <typename F>
    auto read(F f) -> decltype(f()) {
        ensure_usable();
        trim_cache();
        if (exclusive) {
            if (stale) refresh();
            stale = false;
            return f();
        }
        std::optional<decltype(f())> r;
        if (read_unlocked([&] { r.emplace(f()); }, kUnlockedTries)) return std::move(*r);
        RangeLock l = take_lock(LockKind::Shared);
        if (refresh()) l = take_lock(LockKind::Shared);
        check_usable();
        return f();
    }

    // read()'s unlocked part: true when f ran and its read counts. A change
    // under way is waited out a moment, without queueing for the lock,
    // before each try after the first.
    template <typename F>
    bool read_unlocked(F f, int tries) {
        for (int attempt = 0; !stale && attempt < tries; ++attempt) {
            if (attempt > 0 && !no_writer_within(file, kWriterSpin)) break;
            // A moved header is taken by the protocol's rules, and the read
            // on it counts only when nobody held the lock after and the
            // header stayed (else everything cached goes). A rebuilt file
            // is opened again under the lock.
            PageBytes head;
            const HeaderLook look = look_unlocked(file, seen, head.data());
            if (look.kind == HeaderLook::Kind::TryAgain) continue;
            if (look.kind == HeaderLook::Kind::LockedRead) break;
            bool adopted = false;
            if (look.kind == HeaderLook::Kind::Moved) {
                if (!look.pages && !still_at_path()) break;
                adopt(look.now, look.pages);
                adopted = true;
            }
            const auto unadopt = [&] {
                if (!adopted) return;
                drop_cache();
                seen = HeaderState{};
            };
            saved_stack = stack;
            saved_key = cur_key;
            const std::uint64_t saved_epoch = stack_epoch;
            const bool saved_positioned = positioned;
            const std::uint32_t saved_recno = cur_recno;
            unlocked = true;
            from_file = false;
            try {
                f();
                const bool agreed = (!from_file && !adopted) || unlocked_read_stands(file, seen);
                unlocked = false;
                if (agreed) return true;
            } catch (const Restart&) {
            } catch (...) {
                unlocked = false;
                unadopt();
                throw;
            }
            unlocked = false;
            if (from_file) drop_cache();
            unadopt();
            stack = saved_stack;
            cur_key = saved_key;
            stack_epoch = saved_epoch;
            positioned = saved_positioned;
            cur_recno = saved_recno;
        }
        return false;
    }

    // Starts a change: the index lock (unless the caller has the table to
    // itself) and a look at the header for other programs' changes.
    RangeLock begin(LockKind kind, ChangeCounts* counts = nullptr) {
        ensure_usable();
        trim_cache();
        if (exclusive) {
            if (stale) refresh();
            stale = false;
            return RangeLock{};
        }
        head_locked = false;
        RangeLock l = take_lock(kind);
        if (refresh(counts)) {
            l = take_lock(kind);
            if (counts) *counts = read_counts(file);
        } else {
            head_locked = kind == LockKind::Exclusive;
        }
        check_usable();
        return l;
    }

    std::string pad_key(std::string_view k) const {
        std::string s(k.substr(0, h.key_size));
        s.resize(h.key_size, ' ');
        return s;
    }

    // ---- descent ----

    // Builds the path to the leaf position of the first item for which
    // before(view, i) is false. The top frame's idx may equal the leaf's count.
    template <typename Before>
    void descend(Before before) {
        stack.clear();
        std::uint32_t off = h.root;
        for (;;) {
            check_not_on_path(off);
            const unsigned char* raw = page(off);
            // The search below reads offsets and keys all over the page, one
            // after another; fetching all its lines at once saves waiting for each.
            for (std::size_t line = 0; line < kPageSize; line += 64) __builtin_prefetch(raw + line);
            PageView v(raw);
            int lo = 0, hi = v.count();
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (before(v, mid)) lo = mid + 1;
                else hi = mid;
            }
            stack.push_back({off, lo});
            if (v.leaf()) return;
            off = v.left(lo);
            if (off == 0) damaged("page at " + std::to_string(stack.back().page) + " mixes leaf and branch items");
        }
    }

    // From a top frame whose idx may be past its page's items, moves up to the
    // next item; false (stack empty) at the end.
    bool settle_forward() {
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.idx < PageView(page(f.page)).count()) return true;
            stack.pop_back();
        }
        return false;
    }

    // From a top frame whose idx may be -1, moves up to the item before; false
    // at the start.
    bool settle_backward() {
        if (stack.empty()) return false;
        if (stack.back().idx >= 0) return true;
        stack.pop_back();
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.idx > 0) {
                --f.idx;
                return true;
            }
            stack.pop_back();
        }
        return false;
    }

    // A page met again on the way down is a cycle.
    void check_not_on_path(std::uint32_t off) const {
        if (int(stack.size()) > kMaxDepth) damaged("tree deeper than " + std::to_string(kMaxDepth) + " levels");
        for (const Frame& f : stack) {
            if (f.page == off) damaged("page at " + std::to_string(off) + " is its own descendant (a cycle)");
        }
    }

    void push_checked(std::uint32_t off, int idx) {
        if (off == 0)
            damaged("page at " + std::to_string(stack.empty() ? 0 : stack.back().page) + " mixes leaf and branch items");
        check_not_on_path(off);
        stack.push_back({off, idx});
    }

    // Down the leftmost edge from child slot slot of the top page.
    void down_left(std::uint32_t off) {
        for (;;) {
            push_checked(off, 0);
            PageView v(page(off));
            if (v.leaf()) return;
            off = v.left(0);
        }
    }

    // Down the rightmost edge; the top frame ends on the leaf's last item (-1
    // when the leaf is empty).
    void down_right(std::uint32_t off) {
        for (;;) {
            PageView v(page(off));
            if (v.leaf()) {
                push_checked(off, v.count() - 1);
                return;
            }
            push_checked(off, v.count());
            off = v.left(v.count());
        }
    }

    bool go_first() {
        stack.clear();
        down_left(h.root);
        return settle_forward();
    }

    bool go_last() {
        stack.clear();
        PageView v(page(h.root));
        if (v.leaf()) {
            stack.push_back({h.root, v.count() - 1});
        } else {
            stack.push_back({h.root, v.count()});
            down_right(v.left(v.count()));
        }
        return settle_backward();
    }

    bool step_next() {
        Frame& f = stack.back();
        PageView v(page(f.page));
        if (!v.leaf()) {
            ++f.idx;
            down_left(v.left(f.idx));
        } else {
            ++f.idx;
        }
        return settle_forward();
    }

    bool step_prev() {
        Frame& f = stack.back();
        PageView v(page(f.page));
        if (!v.leaf()) {
            down_right(v.left(f.idx));
        } else {
            --f.idx;
        }
        return settle_backward();
    }

    // Current item of a settled stack.
    PageView top_view() { return PageView(page(stack.back().page)); }

    bool top_is(const std::string& k, std::uint32_t recno) {
        PageView v = top_view();
        const int i = stack.back().idx;
        return v.recno(i) == recno && std::memcmp(v.key(i), k.data(), h.key_size) == 0;
    }

    // Lower bound of the entry (k, recno) in (key, record number) order.
    bool seek_entry_order(const std::string& k, std::uint32_t recno) {
        descend([&](const PageView& v, int i) {
            const int c = std::memcmp(v.key(i), k.data(), h.key_size);
            return c < 0 || (c == 0 && v.recno(i) < recno);
        });
        return settle_forward();
    }

    // Lower bound of a key prefix.
    bool seek_prefix(std::string_view k) {
        descend([&](const PageView& v, int i) { return std::memcmp(v.key(i), k.data(), k.size()) < 0; });
        return settle_forward();
    }

    // Finds the entry (k, recno). Files of other programs need not order equal
    // keys by record number, so a miss by order falls back to a walk over the
    // equal keys.
    bool find_entry(const std::string& k, std::uint32_t recno) {
        if (seek_entry_order(k, recno) && top_is(k, recno)) return true;
        if (!seek_prefix(k)) return false;
        for (;;) {
            PageView v = top_view();
            const int i = stack.back().idx;
            if (std::memcmp(v.key(i), k.data(), h.key_size) != 0) return false;
            if (v.recno(i) == recno) return true;
            if (!step_next()) return false;
        }
    }

    // ---- cursor bookkeeping ----

    std::uint32_t land(bool ok) {
        if (!ok) {
            unposition();
            return 0;
        }
        PageView v = top_view();
        const int i = stack.back().idx;
        cur_key.assign(v.key(i), h.key_size);
        cur_recno = v.recno(i);
        positioned = true;
        stack_epoch = epoch;
        return cur_recno;
    }

    void unposition() {
        positioned = false;
        stack.clear();
        cur_key.clear();
        cur_recno = 0;
    }

    // Makes the stack point at the current entry again after a change. Returns
    // 1 when the entry is still there, 0 when the stack now points at the entry
    // after it, -1 when there is nothing after it.
    int refind() {
        if (stack_epoch == epoch) return 1;
        if (find_entry(cur_key, cur_recno)) return 1;
        return seek_entry_order(cur_key, cur_recno) ? 0 : -1;
    }

    // ---- changes ----

    // Pages changed by one update, decoded, plus what it allocates and frees.
    struct Change {
        std::map<std::uint32_t, Page> pages;
        std::set<std::uint32_t> fresh;  // pages taken from the end of the file or the free list
        std::vector<std::uint32_t> freed;
        std::uint64_t file_end = 0;
    };

    Page& load(Change& c, std::uint32_t off) {
        auto it = c.pages.find(off);
        if (it != c.pages.end()) return it->second;
        return c.pages.emplace(off, ntx::decode_page(page(off), h)).first->second;
    }

    std::uint32_t alloc(Change& c) {
        std::uint32_t off;
        if (h.next_free != 0) {
            off = h.next_free;
            const std::uint32_t next = PageView(page(off)).left(0);
            if (next % kPageSize != 0 || next == off || c.pages.count(off))
                damaged("free page list at " + std::to_string(off));
            h.next_free = next;
        } else {
            if (c.file_end == 0) c.file_end = (file.size() + kPageSize - 1) / kPageSize * kPageSize;
            if (c.file_end + kPageSize > 0xFFFFFC00u) throw Error(path, "index too large");
            off = std::uint32_t(c.file_end);
            c.file_end += kPageSize;
        }
        c.fresh.insert(off);
        c.pages[off] = Page{};
        return off;
    }

    void release(Change& c, std::uint32_t off) {
        c.pages.erase(off);
        c.freed.push_back(off);
    }

    // Writes the change: the version counter first (so that a failed update
    // is still seen as a change by everyone) with its ring entry, then new
    // pages, then changed ones, then freed ones, then the root and the free
    // list with the entry ended (ChangeRecord keeps the order). Afterwards
    // our cache holds the new pages; on failure it is dropped.
    void commit(Change& c) {
        const bool whole_head = head_locked;
        head_locked = false;
        // Pages of the tree written so far (a failed write writes none); the
        // new pages come first and are outside the tree until a page of it
        // names them.
        std::size_t tree_written = 0, out_tree = 0;
        std::optional<ChangeRecord> record;
        try {
            std::vector<std::pair<std::uint32_t, std::string>> out;
            for (auto& [off, pg] : c.pages) {
                if (c.fresh.count(off)) out.emplace_back(off, ntx::encode_page(pg, h));
            }
            for (auto& [off, pg] : c.pages) {
                if (!c.fresh.count(off)) out.emplace_back(off, ntx::encode_page(pg, h));
            }
            std::uint32_t free_head = h.next_free;
            for (std::uint32_t off : c.freed) {
                out.emplace_back(off, ntx::encode_free_page(free_head, h));
                free_head = off;
            }
            std::vector<std::uint32_t> offsets;
            for (auto& [off, bytes] : out) {
                out_tree += c.fresh.count(off) ? 0 : 1;
                offsets.push_back(off);
            }
            const HeaderState next{std::uint16_t(seen.version + 1), seen.root, seen.next_free};
            const HeaderState fin{next.version, h.root, free_head};
            record.emplace(file, whole_head ? head_page.data() : nullptr, h.signature, next, fin, offsets, !exclusive);
            record->begin();
            seen = next;
            h.version = next.version;
            h.next_free = free_head;
            for (auto& [off, bytes] : out) {
                file.write_at(off, bytes.data(), bytes.size());
                if (!c.fresh.count(off)) ++tree_written;
            }
            record->end();
            seen = fin;
            // The tree changed under the cursor; it finds its place again.
            ++epoch;
            for (auto& [off, bytes] : out) std::memcpy(cache[off].data(), bytes.data(), kPageSize);
        } catch (...) {
            if (record) record->abandon(tree_written == 0 || tree_written == out_tree);
            forget();
            throw;
        }
    }

    // After a failed update nothing in memory can be trusted: the header is
    // read again before the next operation.
    void forget() {
        drop_cache();
        seen = HeaderState{};
        stale = true;
    }

    // Runs one update (under the exclusive lock); on failure the header and
    // the pages are read again next time.
    template <typename F>
    void update(F f) {
        stack_epoch = 0;  // the update walks with the cursor's path
        try {
            f();
        } catch (...) {
            forget();
            throw;
        }
    }

    void insert_locked(const std::string& k, std::uint32_t recno) {
        if (h.unique) {
            if (seek_prefix(k) && std::memcmp(top_view().key(stack.back().idx), k.data(), h.key_size) == 0) return;
        }
        descend([&](const PageView& v, int i) {
            const int cmp = std::memcmp(v.key(i), k.data(), h.key_size);
            return cmp < 0 || (cmp == 0 && v.recno(i) < recno);
        });
        Change c;
        std::vector<Frame> path = stack;
        int level = int(path.size()) - 1;
        std::uint32_t off = path[std::size_t(level)].page;
        Page* pg = &load(c, off);
        pg->items.insert(pg->items.begin() + path[std::size_t(level)].idx, Item{0, recno, k});
        while (pg->items.size() > h.max_items) {
            const std::size_t mid = pg->items.size() / 2;
            const std::uint32_t right_off = alloc(c);
            Page& rp = c.pages[right_off];
            pg = &c.pages[off];
            rp.items.assign(pg->items.begin() + std::ptrdiff_t(mid) + 1, pg->items.end());
            rp.right = pg->right;
            Item sep = pg->items[mid];
            pg->right = sep.left;
            pg->items.resize(mid);
            sep.left = off;
            if (level == 0) {
                const std::uint32_t root_off = alloc(c);
                Page& root = c.pages[root_off];
                root.items = {sep};
                root.right = right_off;
                h.root = root_off;
                break;
            }
            --level;
            const Frame& pf = path[std::size_t(level)];
            Page& parent = load(c, pf.page);
            if (parent.child(std::size_t(pf.idx)) != off) damaged("page at " + std::to_string(pf.page) + " lost its child");
            parent.items.insert(parent.items.begin() + pf.idx, sep);
            parent.set_child(std::size_t(pf.idx) + 1, right_off);
            off = pf.page;
            pg = &parent;
        }
        commit(c);
    }

    void remove_locked(const std::string& k, std::uint32_t recno) {
        if (!find_entry(k, recno)) return;
        Change c;
        std::vector<Frame> path = stack;
        const std::size_t at = path.size() - 1;
        Page& pg = load(c, path[at].page);
        const int i = path[at].idx;
        if (!pg.leaf()) {
            // Take the largest entry of the left subtree in its place.
            std::uint32_t off = pg.items[std::size_t(i)].left;
            for (;;) {
                if (off == 0 || int(path.size()) > kMaxDepth) damaged("broken branch under page " + std::to_string(path[at].page));
                Page& p = load(c, off);
                if (p.leaf()) {
                    path.push_back({off, int(p.items.size()) - 1});
                    break;
                }
                path.push_back({off, int(p.items.size())});
                off = p.right;
            }
            Page& leaf = load(c, path.back().page);
            if (leaf.items.empty()) damaged("empty page at " + std::to_string(path.back().page));
            Page& holder = load(c, path[at].page);
            holder.items[std::size_t(i)].key = leaf.items.back().key;
            holder.items[std::size_t(i)].recno = leaf.items.back().recno;
            leaf.items.pop_back();
        } else {
            pg.items.erase(pg.items.begin() + i);
        }
        rebalance(c, path);
        commit(c);
    }

    // Takes out every entry of the record (under the exclusive lock): a
    // change begun before a repair rebuilt the index from the table may find
    // its record there under any key the record had meanwhile.
    void purge_locked(std::uint32_t recno) {
        for (;;) {
            std::optional<std::string> k;
            if (go_first()) {
                do {
                    const PageView v = top_view();
                    const int i = stack.back().idx;
                    if (v.recno(i) == recno) k.emplace(v.key(i), h.key_size);
                } while (!k && step_next());
            }
            if (!k) return;
            remove_locked(*k, recno);
        }
    }

    // Restores the fewest-items rule from the bottom of path upwards by
    // borrowing from a sibling or merging with it; shrinks an empty root.
    void rebalance(Change& c, const std::vector<Frame>& path) {
        const std::size_t half = h.half_items;
        for (std::size_t lvl = path.size() - 1; lvl > 0; --lvl) {
            const std::uint32_t off = path[lvl].page;
            Page& p = load(c, off);
            if (p.items.size() >= half) break;
            const std::uint32_t poff = path[lvl - 1].page;
            const std::size_t j = std::size_t(path[lvl - 1].idx);
            Page& q = load(c, poff);
            if (q.child(j) != off) damaged("page at " + std::to_string(poff) + " lost its child");
            if (j > 0) {
                const std::uint32_t loff = q.child(j - 1);
                Page& l = load(c, loff);
                if (l.items.size() > half) {
                    Page& pp = load(c, off);
                    pp.items.insert(pp.items.begin(), Item{l.right, q.items[j - 1].recno, q.items[j - 1].key});
                    q.items[j - 1].key = l.items.back().key;
                    q.items[j - 1].recno = l.items.back().recno;
                    l.right = l.items.back().left;
                    l.items.pop_back();
                    break;
                }
            }
            if (j < q.items.size()) {
                const std::uint32_t roff = q.child(j + 1);
                Page& r = load(c, roff);
                if (r.items.size() > half) {
                    Page& pp = load(c, off);
                    pp.items.push_back(Item{pp.right, q.items[j].recno, q.items[j].key});
                    pp.right = r.items.front().left;
                    q.items[j].key = r.items.front().key;
                    q.items[j].recno = r.items.front().recno;
                    r.items.erase(r.items.begin());
                    break;
                }
            }
            if (j > 0) {
                const std::uint32_t loff = q.child(j - 1);
                Page& l = load(c, loff);
                Page& pp = load(c, off);
                l.items.push_back(Item{l.right, q.items[j - 1].recno, q.items[j - 1].key});
                l.items.insert(l.items.end(), pp.items.begin(), pp.items.end());
                l.right = pp.right;
                q.items.erase(q.items.begin() + std::ptrdiff_t(j) - 1);
                q.set_child(j - 1, loff);
                release(c, off);
            } else if (j < q.items.size()) {
                const std::uint32_t roff = q.child(j + 1);
                Page& r = load(c, roff);
                Page& pp = load(c, off);
                pp.items.push_back(Item{pp.right, q.items[j].recno, q.items[j].key});
                pp.items.insert(pp.items.end(), r.items.begin(), r.items.end());
                pp.right = r.right;
                q.items.erase(q.items.begin() + std::ptrdiff_t(j));
                q.set_child(j, off);
                release(c, roff);
            }
            // else: the parent holds no items and only this child; the root
            // check below takes it away.
        }
        for (int guard = 0; guard <= kMaxDepth; ++guard) {
            Page& root = load(c, h.root);
            if (!root.items.empty() || root.right == 0) return;
            const std::uint32_t old = h.root;
            h.root = root.right;
            release(c, old);
        }
        damaged("empty pages above the root");
    }

    // ---- verification ----

    struct Walk {
        std::unordered_set<std::uint32_t> seen;
        std::string last_key;
        bool have_last = false;
        int leaf_depth = -1;
        std::uint64_t count = 0;
    };

    void walk(std::uint32_t off, int depth, Walk& w) {
        if (depth > kMaxDepth) damaged("tree deeper than " + std::to_string(kMaxDepth) + " levels (a cycle)");
        if (!w.seen.insert(off).second) damaged("page at " + std::to_string(off) + " reached twice");
        // Copy: deeper reads may start the cache over.
        PageBytes bytes;
        std::memcpy(bytes.data(), page(off), kPageSize);
        PageView v(bytes.data());
        const bool leaf = v.leaf();
        if (leaf) {
            if (w.leaf_depth < 0) w.leaf_depth = depth;
            else if (w.leaf_depth != depth) damaged("leaves at different depths");
        }
        if (v.count() == 0 && off != h.root) damaged("empty page at " + std::to_string(off));
        for (int i = 0; i <= v.count(); ++i) {
            const std::uint32_t child = v.left(i);
            if ((child == 0) != leaf) damaged("page at " + std::to_string(off) + " mixes leaf and branch items");
            if (!leaf) walk(child, depth + 1, w);
            if (i == v.count()) break;
            if (w.have_last && std::memcmp(w.last_key.data(), v.key(i), h.key_size) > 0)
                damaged("keys out of order in page at " + std::to_string(off));
            w.last_key.assign(v.key(i), h.key_size);
            w.have_last = true;
            ++w.count;
        }
    }
};

// ---- NtxIndex ----

namespace {

void require_open(const NtxIndex::State* st) {
    if (!st || !st->file.is_open()) throw Error(st ? st->path : std::string(), "index is closed");
}

}  // namespace


NtxIndex::NtxIndex(std::unique_ptr<State> state) : st_(std::move(state)) {}
NtxIndex::NtxIndex(NtxIndex&& other) noexcept = default;
NtxIndex& NtxIndex::operator=(NtxIndex&& other) noexcept = default;
NtxIndex::~NtxIndex() = default;

namespace {

struct Built {
    KeyExpr key;
    Header h;
};

// Evaluates, sorts and writes the whole index into f.
Built write_built(File& f, const std::string& path, const std::string& key_text, bool unique, const Structure& s,
                  const NtxIndex::RecordSource& next, std::uint16_t version) {
    KeyExpr key = KeyExpr::compile(key_text, s);
    if (key_text.size() >= ntx::kKeyExprSize) throw Error(path, "key expression longer than 255 characters");
    ntx::KeyTable t;
    t.key_size = key.length();
    std::uint32_t recno = 0;
    const char* record = nullptr;
    std::string k;
    while (next(recno, record)) {
        k = key.evaluate(record);
        t.keys += k;
        t.recnos.push_back(recno);
    }
    const std::vector<std::uint32_t> order = ntx::sort_entries(t, unique);
    Header h = ntx::make_header(key_text, key.length(), key.decimals(), unique);
    h.version = version;
    ntx::write_index(f, h, t, order);
    return {std::move(key), h};
}

// The version the old file at path has, plus one (0 when there is none).
std::uint16_t next_version(const std::string& path) {
    if (auto old = File::open(path, File::Access::ReadOnly)) {
        unsigned char head[12];
        if (old->read_some_at(0, head, sizeof head) == sizeof head)
            return std::uint16_t(ntx::decode_header_state(head).version + 1);
    }
    return 0;
}

}  // namespace

NtxIndex NtxIndex::make_built(File f, const std::string& path, KeyExpr key, const Header& h) {
    auto st = std::make_unique<State>();
    st->path = path;
    st->file = std::move(f);
    st->writable = true;
    st->key = std::move(key);
    st->h = h;
    st->seen = {h.version, h.root, h.next_free};
    return NtxIndex(std::move(st));
}

NtxIndex NtxIndex::build(const std::string& path, const std::string& key_text, bool unique, const Structure& s,
                         const RecordSource& next) {
    const std::uint16_t version = next_version(path);
    SideFile side(path, "new");
    Built b = write_built(side.file(), path, key_text, unique, s, next, version);
    // On disk before its name is: a power cut never leaves the name on a file
    // without its pages (a shared open refuses such a file, it cannot rebuild).
    side.file().sync();
    // A process that still has the old file open must see a change there: it
    // then finds the file replaced and opens the new one.
    if (auto old = File::open(path, File::Access::ReadWrite)) {
        RangeLock l = RangeLock::try_take(old->fd(), ntx::kLockOffset, 1, LockKind::Exclusive);
        unsigned char v[2];
        le::put16(v, version);
        try {
            if (l.held()) old->write_at(2, v, sizeof v);
        } catch (const Error&) {
            // Only a courtesy to other readers; the new file is what counts.
        }
    }
    if (std::rename(side.path().c_str(), path.c_str()) != 0)
        throw Error(path, std::string("cannot put the new index in place: ") + std::strerror(errno));
    side.keep();
    sync_folder(folder_of(path));
    NtxIndex ix = make_built(side.take(), path, std::move(b.key), b.h);
    ix.switched_in();
    return ix;
}

NtxIndex NtxIndex::build_side(SideFile& side, const std::string& key_text, bool unique, const Structure& s,
                              const RecordSource& next) {
    Built b = write_built(side.file(), side.target(), key_text, unique, s, next, next_version(side.target()));
    // On disk before the commit mark names it.
    side.file().sync();
    return make_built(side.take(), side.target(), std::move(b.key), b.h);
}

void NtxIndex::switched_in() {
    require_open(st_.get());
    // The builder's exclusive hold becomes an ordinary writer's shared one.
    try_lock_range(st_->file.fd(), kWritersOffset, 1, LockKind::Shared);
    if (st_->writer.slot < 0) st_->writer.slot = take_slot(st_->file);
}

NtxIndex NtxIndex::open(const std::string& path, const Structure& s, bool writable) {
    remove_abandoned_sides(path);
    auto st = std::make_unique<State>();
    st->path = path;
    st->writable = writable;
    bool alone = false;  // no other writer has the file open
    for (int attempt = 0; attempt < 5 && !st->file.is_open(); ++attempt) {
        std::string err;
        auto f = File::open(path, writable ? File::Access::ReadWrite : File::Access::ReadOnly, &err);
        if (!f) throw Error(path, "cannot open the index: " + err);
        if (writable) {
            alone = try_lock_range(f->fd(), kWritersOffset, 1, LockKind::Exclusive);
            if (!alone && !take_lock_within(f->fd(), kWritersOffset, 1, LockKind::Shared, st->lock_wait))
                throw Error(path, "index is being rebuilt by another program");
        } else {
            alone = range_is_free(f->fd(), kWritersOffset, 1, LockKind::Exclusive);
        }
        // A rebuild elsewhere may have put a new file in place meanwhile.
        if (same_file(f->fd(), path)) st->file = std::move(*f);
    }
    if (!st->file.is_open()) throw Error(path, "index is being rebuilt by another program");
    std::uint32_t in_flight = 0;
    {
        RangeLock l = st->take_lock(LockKind::Shared);
        PageBytes head;
        if (st->file.read_some_at(0, head.data(), kPageSize) != kPageSize)
            throw Error(path, "index damaged: header cut short");
        st->h = ntx::decode_header(head.data(), path);
        const OpenLook look = look_at_open(st->file, head.data(), alone);
        in_flight = look.in_flight;
        st->writer.current = look.current;
        st->dead_change = look.dead_change;
    }
    st->seen = {st->h.version, st->h.root, st->h.next_free};
    // With the writers' lock held exclusively nobody else can start a change
    // before the caller has rebuilt the file.
    if (in_flight > 0 && alone) st->needs_rebuild = true;
    else if (writable && alone) try_lock_range(st->file.fd(), kWritersOffset, 1, LockKind::Shared);
    if (writable && !st->needs_rebuild) st->writer.slot = take_slot(st->file);
    try {
        st->key = KeyExpr::compile(st->h.key_expr, s);
    } catch (const Error& e) {
        throw Error(path, e.what());
    }
    if (st->key.length() != st->h.key_size)
        throw Error(path, "key length " + std::to_string(st->h.key_size) + " does not match \"" + st->h.key_expr +
                              "\" (" + std::to_string(st->key.length()) + ")");
    return NtxIndex(std::move(st));
}

namespace {

// Header and root page sound; with_changes: also no change left in flight by a dead writer.
bool index_file_sound(const std::string& path, bool with_changes) {
    auto f = File::open(path, File::Access::ReadOnly);
    if (!f) return false;
    try {
        PageBytes head;
        if (f->read_some_at(0, head.data(), kPageSize) != kPageSize) return false;
        const Header h = ntx::decode_header(head.data(), path);
        const std::uint64_t size = f->size();
        if (h.root == 0 || std::uint64_t(h.root) + kPageSize > size || h.next_free >= size) return false;
        PageBytes root;
        if (f->read_some_at(h.root, root.data(), kPageSize) != kPageSize) return false;
        if (!ntx::check_page(root.data(), h).empty()) return false;
        if (with_changes && left_by_dead_writers(*f, head.data())) return false;
    } catch (const Error&) {
        return false;
    }
    return true;
}

}  // namespace

bool NtxIndex::usable(const std::string& path) { return index_file_sound(path, true); }

bool NtxIndex::openable(const std::string& path) { return index_file_sound(path, false); }

bool NtxIndex::needs_rebuild() const { return st_ && st_->needs_rebuild; }

bool NtxIndex::left_half_changed() const { return st_ && st_->dead_change; }

bool NtxIndex::repair(const Structure& s, const std::function<void()>& prepare, const RecordSource& records,
                      std::chrono::milliseconds wait, bool lagging) {
    require_open(st_.get());
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        State& st = *st_;
        const LockKind kind = st.writable ? LockKind::Exclusive : LockKind::Shared;
        RangeLock l = st.take_lock(kind);
        if (st.refresh()) l = st.take_lock(kind);  // another process repaired it meanwhile
        const RepairLook look = look_for_repair(st.file, st.writable, lagging);
        std::uint16_t version = look.version;
        if (!look.dead) {
            st.dead_change = false;
            return true;
        }
        if (st.writable) {
            prepare();
            SideFile side(st.path, "new");
            Built b = write_built(side.file(), st.path, st.key.text(), st.h.unique, s, records,
                                  std::uint16_t(version + 1));
            if (look.going_on > 0) write_change_count(side.file(), look.going_on);
            side.file().sync();
            // The others, who may have taken the first move for another
            // program's change, see the version move again under the lock
            // and find the new file in place.
            raise_version(st.file, version);
            if (std::rename(side.path().c_str(), st.path.c_str()) != 0)
                throw Error(st.path, std::string("cannot put the repaired index in place: ") + std::strerror(errno));
            side.keep();
            sync_folder(folder_of(st.path));
            NtxIndex fresh = make_built(side.take(), st.path, std::move(b.key), b.h);
            fresh.set_lock_wait(st.lock_wait);
            l.release();
            fresh.switched_in();
            *this = std::move(fresh);
            return true;
        }
        l.release();
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void NtxIndex::begin_change() {
    require_open(st_.get());
    State& s = *st_;
    if (!s.writable) throw Error(s.path, "index is open read-only");
    s.check_usable();
    if (s.exclusive) {
        // Stays up until the table's own buffered changes are on disk too.
        if (!s.writer.marked) write_change_count(s.file, 1);
        s.writer.marked = true;
        return;
    }
    // The changes' own counts go down as each is in, long before the pages
    // are on disk: the first counts one more, which stays up until then
    // (changes_on_disk), so that the file as the disk has it counts a change
    // whenever its pages may lag its table's.
    const std::uint32_t n = s.writer.first_change() ? 2 : 1;
    s.count_up(n);
    s.writer.held = true;
    s.writer.own_in_flight += n;
}

void NtxIndex::insert_ending_change(std::string_view key, std::uint32_t recno) {
    require_open(st_.get());
    State& s = *st_;
    ChangeCounts counts;
    RangeLock l = s.insert_entry(key, recno, &counts);
    if (s.exclusive || s.broken) return;
    // A writer's own slot is counted down once the entry is in and the lock let go.
    if (!s.writer.down_needs_lock()) l.release();
    try {
        s.writer.down(s.file, &counts);
    } catch (const DiskFullError&) {
        s.broken = s.broken_by_full_disk = true;
    } catch (const Error&) {
        s.broken = true;
    }
}

void NtxIndex::end_change() {
    require_open(st_.get());
    State& s = *st_;
    if (s.exclusive || s.broken || !s.writable) return;
    s.count_down_anywhere();
}

void NtxIndex::State::count_down_anywhere() {
    if (!writer.down_needs_lock()) {
        writer.down(file);
        return;
    }
    // Under the lock, in the file that is current (a repair carried a change
    // begun before it into the new file's total).
    RangeLock l = take_lock(LockKind::Exclusive);
    ChangeCounts counts;
    if (refresh(&counts)) {
        l = take_lock(LockKind::Exclusive);
        counts = read_counts(file);
    }
    writer.down(file, &counts);
}

void NtxIndex::sync() {
    if (st_ && st_->file.is_open()) st_->file.sync_written();
}

void NtxIndex::changes_on_disk() {
    if (!st_ || !st_->file.is_open()) return;
    State& s = *st_;
    if (s.broken) return;
    if (s.writer.held) {
        s.writer.held = false;
        s.count_down_anywhere();
    }
    if (!s.writer.marked) return;
    write_change_count(s.file, 0);
    s.writer.marked = false;
}

void NtxIndex::mark_broken(bool by_full_disk) {
    if (!st_) return;
    // The first failure says why.
    if (!st_->broken) st_->broken_by_full_disk = by_full_disk;
    st_->broken = true;
}

const KeyExpr& NtxIndex::key() const { return st_->key; }
bool NtxIndex::unique() const { return st_->h.unique; }
const std::string& NtxIndex::path() const { return st_->path; }
bool NtxIndex::writable() const { return st_->writable; }
void NtxIndex::set_lock_wait(std::chrono::milliseconds wait) { st_->lock_wait = wait; }

void NtxIndex::set_exclusive(bool exclusive) {
    require_open(st_.get());
    State& s = *st_;
    if (s.exclusive && !exclusive) {
        changes_on_disk();
        s.exclusive = false;
        return;
    }
    if (!s.exclusive && exclusive) {
        // Catch up with what others wrote before we had the file to ourselves.
        RangeLock l = s.take_lock(LockKind::Shared);
        s.refresh();
        s.exclusive = true;
    }
}

void NtxIndex::insert(std::string_view key, std::uint32_t recno) {
    require_open(st_.get());
    RangeLock l = st_->insert_entry(key, recno);
}

void NtxIndex::remove(std::string_view key, std::uint32_t recno) {
    require_open(st_.get());
    State& s = *st_;
    if (!s.writable) throw Error(s.path, "index is open read-only");
    RangeLock l = s.begin(LockKind::Exclusive);
    s.update([&] {
        if (s.writer.carried) s.purge_locked(recno);
        else s.remove_locked(s.pad_key(key), recno);
    });
}

void NtxIndex::replace(std::string_view old_key, std::string_view new_key, std::uint32_t recno) {
    require_open(st_.get());
    State& s = *st_;
    const std::string o = s.pad_key(old_key), n = s.pad_key(new_key);
    if (o == n) return;
    if (!s.writable) throw Error(s.path, "index is open read-only");
    RangeLock l = s.begin(LockKind::Exclusive);
    s.update([&] {
        if (s.writer.carried) s.purge_locked(recno);
        else s.remove_locked(o, recno);
        s.insert_locked(n, recno);
    });
}

std::uint32_t NtxIndex::first() {
    require_open(st_.get());
    State& s = *st_;
    return s.read([&] { return s.land(s.go_first()); });
}

std::uint32_t NtxIndex::last() {
    require_open(st_.get());
    State& s = *st_;
    return s.read([&] { return s.land(s.go_last()); });
}

std::uint32_t NtxIndex::next() {
    require_open(st_.get());
    State& s = *st_;
    return s.read([&] {
        if (!s.positioned) return s.land(s.go_first());
        const int r = s.refind();
        if (r < 0) return s.land(false);
        if (r == 0) return s.land(true);
        return s.land(s.step_next());
    });
}

std::uint32_t NtxIndex::prev() {
    require_open(st_.get());
    State& s = *st_;
    return s.read([&] {
        if (!s.positioned) return s.land(s.go_last());
        const int r = s.refind();
        if (r < 0) return s.land(s.go_last());
        return s.land(s.step_prev());
    });
}

std::uint32_t NtxIndex::seek(std::string_view key, bool& found) {
    require_open(st_.get());
    State& s = *st_;
    return s.read([&] {
        const std::string_view k = key.substr(0, s.h.key_size);
        const bool ok = s.seek_prefix(k);
        found = ok && std::memcmp(s.top_view().key(s.stack.back().idx), k.data(), k.size()) == 0;
        return s.land(ok);
    });
}

std::uint32_t NtxIndex::seek_last(std::string_view key) {
    require_open(st_.get());
    State& s = *st_;
    return s.read([&] {
        const std::string_view k = key.substr(0, s.h.key_size);
        s.descend([&](const PageView& v, int i) { return std::memcmp(v.key(i), k.data(), k.size()) <= 0; });
        // The leaf position is after the last matching item; step back onto it.
        --s.stack.back().idx;
        if (!s.settle_backward()) return s.land(false);
        if (std::memcmp(s.top_view().key(s.stack.back().idx), k.data(), k.size()) != 0) return s.land(false);
        return s.land(true);
    });
}

bool NtxIndex::position(std::string_view key, std::uint32_t recno) {
    require_open(st_.get());
    State& s = *st_;
    return s.read([&] {
        const bool ok = s.find_entry(s.pad_key(key), recno);
        s.land(ok);
        return ok;
    });
}

std::uint32_t NtxIndex::current_recno() const { return st_ && st_->positioned ? st_->cur_recno : 0; }

std::string NtxIndex::current_key() const { return st_ && st_->positioned ? st_->cur_key : std::string(); }

std::uint64_t NtxIndex::verify() {
    require_open(st_.get());
    State& s = *st_;
    // A whole walk: under the lock, with the header read again.
    RangeLock l = s.begin(LockKind::Shared);
    s.stack_epoch = 0;
    State::Walk w;
    s.walk(s.h.root, 0, w);
    // Every page the free list names must be outside the tree.
    std::uint32_t f = s.h.next_free;
    for (std::size_t n = 0; f != 0; ++n) {
        if (n > s.file.size() / kPageSize) s.damaged("free page list runs in a cycle");
        if (w.seen.count(f)) s.damaged("page at " + std::to_string(f) + " is both free and in use");
        f = PageView(s.page(f)).left(0);
        s.trim_cache();
    }
    return w.count;
}

void NtxIndex::close() {
    if (st_) {
        try {
            if (st_->file.is_open()) changes_on_disk();
        } catch (const Error&) {
            // The count stays up: the next open rebuilds the index.
        }
        st_->unposition();
        st_->cache.clear();
        st_->file.close();
    }
}

}  // namespace xbase
