#pragma once
// One open .NTX index in the Clipper 5.x format: 1024-byte pages, a header
// with the key expression, key length and decimals and the unique flag, and a
// B-tree of (key, record number) entries. Other programs open the same files at
// the same time, so (the sharing protocol's rules and steps: ntx_share.h):
//  - every change takes the index lock (one byte at 1,000,000,000, exclusive);
//    a lock held elsewhere is waited for only a bounded time (lock_wait), then
//    Error is thrown — never an endless wait;
//  - every change increments the header's version counter before it writes,
//    and every operation first reads the header (no lock needed): when the
//    counter is the one last seen the cached pages are current and a read
//    runs on them without the lock; when it moved, the cached pages that
//    another process changed go (all of them unless that process is one of
//    ours and named its pages in the header's change log, below). A read
//    that needs a page from the file reads it without the lock too, but only
//    while nobody holds the index lock exclusively, and keeps its result
//    when after the read nobody does and the counter has not moved (a
//    change under way is waited out a moment, then the read runs under the
//    shared lock);
//    A header found moved is taken only from two reads that agree with a
//    look at the lock between them that found nobody holding it;
//  - our writers name the pages each change writes in a ring of entries in
//    header bytes the format leaves unused (between the tag name and the
//    change counts below), written with the counter and before the pages; a
//    change of several pages marks its entry begun there and ended after
//    its pages, so that one found begun with nobody holding the lock is a
//    writer stopped half way, and every open refuses the index until it is
//    repaired (left_half_changed, at open and at every operation);
//  - every write goes through File::write_at.
// A damaged file (page offsets outside the file or misaligned, impossible item
// counts, a cycle, a key length of 0 or over 256) gives Error naming the file.
// Crashes: a build writes the new file beside the old one and renames it in,
// so an index is never seen half built. A writer counts a change as in flight
// (begin_change, in header bytes the format leaves unused) before it touches
// the table and counts it done (end_change) once the index has it; every
// writable open holds a shared lock on the writers' byte, so an open that
// finds the count up and no writer alive knows one died in the middle
// (needs_rebuild); one that finds a count of a writer gone while others are
// alive does not use the index until it is repaired (left_half_changed, repair). A failed update leaves the tree whole; the work area, for
// which the index then no longer agrees with its table, leaves the count up
// and stops using the index (mark_broken).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/field.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/file_switch.h"
#include "platform/xbase/key_expr.h"
#include "platform/xbase/ntx_format.h"

namespace xbase {

class NtxIndex {
public:
    // Yields the records in record-number order: sets recno (1-based) and record
    // (whole record bytes, valid until the next call) and returns true, or
    // returns false at the end.
    using RecordSource = std::function<bool(std::uint32_t& recno, const char*& record)>;

    NtxIndex(NtxIndex&& other) noexcept;
    NtxIndex& operator=(NtxIndex&& other) noexcept;
    NtxIndex(const NtxIndex&) = delete;
    NtxIndex& operator=(const NtxIndex&) = delete;
    ~NtxIndex();

    // Creates (or replaces) the index file at path from all records: keys are
    // evaluated, sorted by (key, record number) and packed into full pages bottom
    // up. Deleted records are indexed too (xBase does). With unique, only the
    // first record of each key is kept. The returned index is writable and not
    // positioned. Throws Error (key expression, or writing the file).
    static NtxIndex build(const std::string& path, const std::string& key_text, bool unique,
                          const Structure& s, const RecordSource& next);

    // The same into a side file that a FileSwitch puts in place together with
    // other files (pack, zap); call switched_in() once it is there.
    static NtxIndex build_side(SideFile& side, const std::string& key_text, bool unique, const Structure& s,
                               const RecordSource& next);
    void switched_in();

    // Whether the file at path can be opened and used as it is: false when it
    // is missing, cut short, damaged at its header or root, or left with a
    // change in flight by a writer that died.
    static bool usable(const std::string& path);
    // Whether it can be opened: as usable, but a change a dead writer left in
    // flight is no reason against it (the work area's open rebuilds or
    // repairs such an index).
    static bool openable(const std::string& path);

    // Opens an existing index and compiles its key expression against s.
    // writable=false for read-only tables (insert/remove then throw Error).
    // Throws Error when the file is missing or its header is damaged. Left-over
    // side files of a build are removed first.
    static NtxIndex open(const std::string& path, const Structure& s, bool writable);

    // A writer died with a change in flight: the index must be rebuilt before
    // use (every operation throws Error until then). In a writable open nobody
    // else can open the file for writing until this one is closed.
    bool needs_rebuild() const;

    // A writer died with a change in flight while other writers still have
    // the index open (each writer counts its own changes in a slot of the
    // header, up to 64 writers at once): the index lacks that change, so every
    // operation throws Error until it is repaired.
    bool left_half_changed() const;

    // Repairs such an index while the others keep it open: under the index
    // lock it is rebuilt from records (prepare runs first, under the lock, so
    // that the caller reads its table afresh) and put in place; the others go
    // over to the new file at their next operation, where their changes in
    // flight go on (each first takes out what the rebuild made of its
    // record). A read-only open only waits, at most wait, for another
    // program's repair, and returns false when there was none. lagging: the
    // index may lack changes with no count telling it (its pages lost in a
    // crash of the machine): rebuilt as if a writer had died.
    bool repair(const Structure& s, const std::function<void()>& prepare, const RecordSource& records,
                std::chrono::milliseconds wait, bool lagging = false);

    // ---- Changes in flight (see above). A writer with a slot counts in it
    // without the index lock; one without a slot, under it. ----
    void begin_change();
    void end_change();
    // The count stays up from the first change until the caller says its
    // table's changes are on disk (also done by close()): in exclusive mode
    // the one count, in shared mode one more beside the changes' own. The
    // caller flushes the index (sync) before its table and calls this after:
    // a power cut then leaves an index whose pages may lag its table with a
    // count on the disk, and the next open rebuilds it.
    void changes_on_disk();
    // Flushes the index's pages (and its count) to disk, when written since
    // the last flush. Throws Error.
    void sync();
    // After a failed change of table or index: refuse further use; the count
    // stays up, so the next open rebuilds the index. by_full_disk: the change
    // failed for want of disk space, which each refused use then says.
    void mark_broken(bool by_full_disk = false);

    const KeyExpr& key() const;
    bool unique() const;
    const std::string& path() const;
    bool writable() const;

    // How long insert/remove and the cursor wait for a lock held by another
    // process before throwing Error (default 2 seconds).
    void set_lock_wait(std::chrono::milliseconds wait);

    // For a table the caller holds exclusively, so that no other program
    // changes this file: operations then skip the index lock and the header
    // re-read (a sizeable part of a seek). Switching it on first catches up
    // with changes made so far. Off by default.
    void set_exclusive(bool exclusive);

    // ---- Maintenance. Each takes the index lock for its whole update. ----

    // Adds the entry (key, recno). Precondition: key is key().length() bytes
    // (shorter is padded with blanks, longer cut). In a unique index a key that
    // is already there is not added again (the first record keeps it).
    void insert(std::string_view key, std::uint32_t recno);
    // insert() and then end_change(), for the change begin_change() counted
    // in flight (a writer with a slot counts down once the lock is let go,
    // one without under the insert's lock); a failed end_change() marks the
    // index broken (as a caller of the two would), a failed insert throws.
    void insert_ending_change(std::string_view key, std::uint32_t recno);

    // Removes the entry (key, recno); no effect when it is absent.
    void remove(std::string_view key, std::uint32_t recno);

    // Changes a record's key: remove(old_key), insert(new_key) when they differ,
    // under one lock.
    void replace(std::string_view old_key, std::string_view new_key, std::uint32_t recno);

    // ---- Cursor. Each returns the record number it lands on, 0 when past the
    // end / before the start (the cursor is then not positioned). The cursor
    // survives changes of the index, ours or another process's: it remembers its
    // (key, recno) and finds its place again; when that entry is gone, next()
    // continues with the entry after it and prev() with the one before it. ----

    std::uint32_t first();
    std::uint32_t last();
    // From an unpositioned cursor next() is first() and prev() is last().
    std::uint32_t next();
    std::uint32_t prev();

    // Positions at the first entry whose key >= key, comparing only key.size()
    // bytes (a shorter key is a prefix). found says whether that entry's key
    // starts with key. Soft/exact semantics belong to the caller (the work area
    // goes to EOF on an exact miss).
    std::uint32_t seek(std::string_view key, bool& found);

    // Positions at the last entry whose key starts with key (Clipper's SEEK ...
    // LAST); 0 and not positioned when there is none.
    std::uint32_t seek_last(std::string_view key);

    // Positions the cursor at the entry (key, recno), e.g. after a GOTO; false
    // (and not positioned) when absent.
    bool position(std::string_view key, std::uint32_t recno);

    std::uint32_t current_recno() const;  // 0 when not positioned
    std::string current_key() const;      // empty when not positioned

    // Walks the whole tree and checks it: offsets, item counts, key order, equal
    // depth of leaves, no page reached twice. Returns the number of entries.
    // Throws Error naming the file on the first fault.
    std::uint64_t verify();

    // Closes the file now (also done by the destructor).
    void close();

    struct State;  // file, header, page cache and cursor (ntx.cpp)

private:
    explicit NtxIndex(std::unique_ptr<State> state);
    static NtxIndex make_built(File f, const std::string& path, KeyExpr key, const ntx::Header& h);

    std::unique_ptr<State> st_;  // everything; moved as one
};

}  // namespace xbase
