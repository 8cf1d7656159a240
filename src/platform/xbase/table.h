#pragma once
// One open .DBF file (with its .DBT when it has memo fields): records by number,
// appends, the locks other programs see, pack and zap. Work areas (workarea.h)
// stand on it; callers normally use those.
//
// Locks (open-file-description byte-range locks, never waited for except the
// short append and memo allocation locks, which wait at most lock_wait, and
// another program's write of a record an unlocked read reads, kWriterWait at
// most; see Reads; a wait ends when the lock is released):
//  - open:  shared opens hold a shared lock on the byte at kOpenLockOffset,
//           exclusive opens an exclusive one, so an exclusive open fails while
//           anyone has the table open and a shared open fails while someone
//           holds it exclusively;
//  - record: the byte at kLockBase + record number (Clipper's DBFNTX scheme);
//  - file:   the kLockBase bytes from kLockBase (conflicts with every record lock);
//  - append: the byte at kLockBase, held while a shared append re-reads the
//           record count, takes the new record's lock, writes the record and
//           then the header;
//  - idle:   while a record lock (or the file lock) of ours is held and the
//           record is not being written, the byte at kIdleBase + record number
//           (the file lock: the kLockBase bytes from kIdleBase) is held too;
//           the writes of an unlock leave it off until the lock goes. The
//           record last locked or added by a shared append gets its idle
//           byte only at the first of: its write or release, another
//           record's lock, kFreshIdle on (from a thread of the engine's own,
//           whatever the holder does), and settle_idle_marks() (which the
//           windows call before they wait for the user), so that a lock
//           written and let go at once, and an append, cost no call for it;
//           until then the process's other opens know that it is not being
//           written and other programs' readers wait for it as for a write;
//  - whole file: on local file systems shared and exclusive opens also hold
//           the whole-file flock (shared / exclusive) that other xBase
//           programs on Linux take.
// Opening first settles what a crash left: a commit mark of a pack, zap or
// conversion is finished, left-over side files are removed (file_switch.h).
// Writes: a record is on disk before the header counts it. In an exclusive open
// appends are buffered and written, then counted, at flush()/commit()/close()
// (or when the buffer fills); a shared open writes each append at once.
// A shared open maps the file's first 4 KB (local file systems): the record
// count is read and raised there without a system call.
// Reads: a sequential run of reads (each record the one after the record read
// before) is served from a block that reads further at each refill, twice as
// far each time; a read that is neither in the block nor the next of a run
// reads its one record.
//  - exclusive open: blocks of up to 512 KB, and any record the block holds
//    is served from it;
//  - shared open: blocks of up to 64 KB, and a record is served from the
//    block only when it is the next record of the run and the block was read
//    at most read_block_age() ago (default kReadBlockAge); otherwise it is
//    read from the file (with the run's further records, when sequential).
//    The age counts from a clock read taken before the block is read; each
//    record served looks at the kernel's coarse clock (its last tick, a read
//    of memory), and the block stops serving once that clock is past the
//    stamp by the age less the clock's resolution (the fine clock when the
//    age is shorter than the resolution), so that no record served is older.
//    A record is therefore read fresh from the file when it is reached in any
//    other way than as the next one of a run, when the block is older than
//    the age, and after the block was dropped: drop_cache(), a record or file
//    lock taken, a record written, an append, and a changed record count all
//    drop it (the work area drops it at every move but a skip of one or more
//    records: go_top, go_bottom, go_to, seek, locate and continue_locate, the
//    start of a scope, skip(0)). A block never holds a record beyond the
//    record count this table had read when it read the block.
//  - a shared open without the file lock (and, for one record, without its
//    record lock) makes sure that a record another program is writing
//    meanwhile is not seen half old, half new. Every writer (ours and other
//    xBase programs) writes a record only under its record lock or the file
//    lock, so:
//    . a record or block is read, its records' locks are tested, and it is
//      read again; it is served when the two reads agree and the test found,
//      for each record, no other program's write lock, or one whose idle byte
//      is held (a lock of ours held between writes: a form open for editing
//      costs no wait). A write the first read overlapped had ended before
//      the test, so the second read, which starts after it, differs from a
//      first read that saw it half done. Reads that differ are read again
//      (kSettleReads more at most; a block whose records keep changing is
//      given up for the one record asked for).
//    . a lock that may be a write under way (no idle byte: one of our writes,
//      or any lock of another program) is waited for, kWriterWait at most,
//      and the reads start again. A lock held through a whole wait is taken
//      for a program holding a record (not writing it) and is not waited for
//      again by any open in this process while it stays. What is left: a
//      program without our idle bytes that holds a record for longer than
//      the wait and then writes it while both reads fall in the middle of
//      that write, and a writer that writes without a lock.
//    . on ext2/3/4, XFS, Btrfs and tmpfs (statfs; never on network file
//      systems) a read of kStampedReadBytes or more may instead be read once
//      when, in this order: the coarse real-time clock was read; the record
//      lock bytes of its records (and of the run's next block) were found
//      free of other programs' write locks (record or file locks); the file's
//      modification and change times were looked at (fstat), the
//      modification time not of whole seconds and more than kQuietMargin
//      older than the clock; the block was read; the next block's lock
//      bytes were tested, when not tested already; and both times looked
//      at again were unchanged. While they stay unchanged, a block whose
//      lock bytes were found free before the last look takes that look as
//      its first one: one lock test, one read and one fstat a block.
//      Why: those file systems' write(2) sets both times before it copies
//      any data, to the current coarse tick (or later), leaving them alone
//      only when they hold it already. A locking writer whose write
//      overlapped the read took its lock after the lock test, so after the
//      clock was read: its times are newer than the ones seen, which are
//      older than the clock; it set them before the last look, and the
//      times seen there differ. This holds as long as the system clock is
//      not set back meanwhile; writes through a shared mapping set no times
//      and are not seen by this rule.
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/dbt.h"
#include "platform/xbase/field.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/file_switch.h"
#include "platform/xbase/lock.h"

namespace xbase {

enum class OpenMode { Shared, Exclusive };

enum class OpenStatus {
    Ok,
    NotFound,    // no such file (also when matched without regard to case)
    InUse,       // another program or work area holds it in a conflicting mode
    NoAccess,    // the file cannot be opened for the access asked (permissions)
    ReadOnlyDisk,  // the file is on a read-only disk and writing was asked
    AliasInUse,  // (work areas) the alias names an open work area already
};

struct OpenOptions {
    OpenMode mode = OpenMode::Shared;
    bool read_only = false;
};

// The records of a table being rewritten (pack, zap), as they will be, for
// building the files that are switched in with it.
struct RewriteSource {
    std::uint32_t count = 0;
    std::function<void(std::uint32_t recno, char* buf)> read;  // record_length() bytes
};
using RewriteExtras = std::function<void(const RewriteSource&, FileSwitch&)>;

class Table {
public:
    struct Opened {
        std::unique_ptr<Table> table;  // set when status is Ok
        OpenStatus status = OpenStatus::NotFound;
        std::string reason;            // why not, for messages
    };

    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    // Closes without reporting write errors; call close() to see them.
    ~Table();

    // Opens the table at path (matched without regard to case when the exact
    // name is missing; ".DBF" is added to a name without an extension). Lock
    // conflicts, a missing file and refused access are results; a damaged table
    // or memo file throws Error naming it.
    static Opened open(const std::string& path, const OpenOptions& options);

    // Creates a new empty table (and its .DBT when s has memo fields), replacing
    // an existing file of that name whole. Throws Error when the structure is
    // invalid, when the existing table is open anywhere, or on a failed write (the
    // old file then stays as it was).
    static void create(const std::string& path, const Structure& s);

    // The memo file name that belongs to a table path (".DBT" beside ".DBF").
    static std::string memo_path_for(const std::string& dbf_path);

    const std::string& path() const { return path_; }
    // The table's files were renamed while open (an exclusive open of a new
    // pair, moved over the old one so that no other open slips in between):
    // the open goes on under the new name, its memo file beside it.
    void moved_to(const std::string& path);
    const Structure& structure() const { return layout_.fields; }
    const std::vector<int>& offsets() const { return layout_.offsets; }
    int record_length() const { return layout_.header.record_length; }
    bool shared() const { return mode_ == OpenMode::Shared; }
    bool read_only() const { return read_only_; }
    // The memo file, or nullptr when the table has no memo fields.
    MemoFile* memo() { return memo_ ? &*memo_ : nullptr; }

    // Records in the table as last seen, own buffered appends included.
    std::uint32_t record_count() const { return count_; }

    // Re-reads the record count from the header (shared opens: other programs
    // append). Throws Error when the header counts more records than the file holds.
    std::uint32_t refresh_count();

    // Copies record recno (record_length() bytes) into buf.
    // Precondition: 1 <= recno <= record_count().
    void read_record(std::uint32_t recno, char* buf);
    // The same bytes where they are held, valid until the next read or write.
    const char* record_at(std::uint32_t recno);

    // Writes record recno whole. Precondition: 1 <= recno <= record_count(), the
    // table is writable, and in a shared open the record or file is locked.
    // Throws Error on a failed write (the record on disk is then the old one or
    // the new one as far as the disk took it; the header is untouched).
    void write_record(std::uint32_t recno, const char* buf);

    // Appends a record and returns its number. In a shared open it also takes
    // that record's lock (as xBase's append does). Returns 0 at once when
    // another program holds the file lock or the new record's lock, and when
    // another program's append keeps the append lock longer than lock_wait.
    // Throws Error on a failed write: the header then still counts the old
    // records, so the table stays whole.
    // previous: a changed record of ours to write as well (before the append);
    // when it is the last record it goes in the same write as the new one.
    // previous_written tells whether it was written, also when Error is thrown.
    struct Changed {
        std::uint32_t recno;
        const char* bytes;
    };
    std::uint32_t append(const char* buf, const Changed* previous = nullptr, bool* previous_written = nullptr);

    // Takes back record recno, just appended by this table and not yet
    // written since: the header counts one record fewer (an exclusive open's
    // buffered append is dropped). Only while it is still the last record
    // and, in a shared open, its lock (or the file lock) is still held; false
    // when another program appended after it, the append lock cannot be had
    // or the header write fails (the record then stays as it is).
    bool take_back(std::uint32_t recno);

    // Writes buffered appends and then the header (count, date of the last update).
    void flush();
    // flush() and then forces the files to disk.
    void commit();

    // Forgets the read block (and how far the run had come): the next read
    // comes from the file.
    void drop_cache() {
        cache_count_ = 0;
        readahead_ = 1;
        quiet_.on = false;
    }

    // How long a block of a shared open serves the next records of a run.
    static constexpr std::chrono::milliseconds kReadBlockAge{5};
    std::chrono::steady_clock::duration read_block_age() const { return block_age_; }
    void set_read_block_age(std::chrono::steady_clock::duration age) { block_age_ = age; }

    // How much older than the clock the file's modification time must be for
    // an unlocked block of a shared open to be read once (see Reads above);
    // more than a coarse clock tick and than any file system's time step
    // that keeps finer times than whole seconds.
    static constexpr std::chrono::milliseconds kQuietMargin{20};
    static constexpr std::size_t kStampedReadBytes = 16 * 1024;

    // ---- Locks (no waiting). In an exclusive open every lock succeeds. ----
    bool lock_record(std::uint32_t recno);
    void unlock_record(std::uint32_t recno);
    bool lock_file();
    void unlock_all();
    // Around writes that unlock_all follows at once (the writes of an
    // unlock): they leave their records' idle bytes off, so that a reader
    // meanwhile waits the moment until the locks go instead of the writer
    // taking the bytes back only to let them go. Leaving without that
    // unlock_all (a failed write) takes them back.
    class ReleaseScope {
    public:
        explicit ReleaseScope(Table& t) : t_(t) { t_.releasing_ = true; }
        ~ReleaseScope();
        ReleaseScope(const ReleaseScope&) = delete;
        ReleaseScope& operator=(const ReleaseScope&) = delete;

    private:
        Table& t_;
    };
    // The record last locked or appended, when it still lacks its idle byte, gets it now.
    void settle_fresh();
    // How long that record goes without its idle byte at most.
    static constexpr std::chrono::milliseconds kFreshIdle{5};
    // Whether this table may change recno now: exclusive, file lock, or its record lock.
    bool may_write(std::uint32_t recno) const;
    bool file_locked() const { return file_locked_; }
    const std::set<std::uint32_t>& locked_records() const { return locked_; }

    // How long append() and memo writes wait for another program's short lock.
    void set_lock_wait(std::chrono::milliseconds wait);

    // Removes the records marked as deleted, keeping the others in their order.
    // The packed table is written beside the old one; extras adds more new
    // files built from it (the indexes); all are switched in together under
    // the commit mark, so a failure or a crash leaves the old files or the new
    // ones, never a mix. The memo file is kept (remaining records keep their
    // blocks). Throws Error when the table is not open exclusively or a write fails.
    void pack(const RewriteExtras& extras = {});

    // Removes every record (and empties the memo file), the same safe way.
    void zap(const RewriteExtras& extras = {});

    // Writes what is buffered and closes the files; throws Error on a failed
    // write (the files are closed all the same).
    void close();
    bool is_open() const { return file_.is_open(); }

private:
    Table() = default;
    void require_writable() const;
    void write_header_fields(bool with_count);
    void read_count_bytes(unsigned char* p);  // the header's first 8 bytes
    void write_head_bytes(std::uint64_t off, const unsigned char* p, std::size_t n);
    void replace_with(File side, std::uint32_t count);
    void lock_new_side(SideFile& side) const;
    bool block_serves(std::uint32_t recno, bool sequential) const;
    // Sets when the block about to be read stops serving a run (shared opens).
    void stamp_block();
    // Reads records first .. first + n - 1 (bytes at at) into cache_ until
    // two reads with a lock test between them that found no write of them
    // under way agree; false: they never agreed. have_first: cache_ holds a
    // first read already.
    bool read_checked(std::uint64_t at, std::size_t bytes, std::uint32_t first, std::uint32_t n, bool have_first);
    // Reads records first .. first + n - 1 into cache_ once when the times
    // and locks show no write can have been under way (Reads above); next:
    // records the run's next block would read. false: not read that way, with
    // read telling whether cache_ holds a read made before the second look.
    bool read_quiet(std::uint64_t at, std::size_t bytes, std::uint32_t first, std::uint32_t n, std::uint32_t next,
                    bool& read);
    // What other programs' locks say of records first .. first + n - 1 now:
    // none held, held but marked idle by the engine that holds them, or
    // maybe being written (busy: the offset of the lock that says so).
    enum class Writes { None, NoneHeld, Maybe };
    Writes writes_now(std::uint32_t first, std::uint32_t n, std::uint64_t& busy) const;
    // true: no write of those records was under way at the test (or the lock
    // that says otherwise was held through a whole wait before and still is).
    // false: waited (kWriterWait at most) until none was; read them again.
    bool no_write_under_way(std::uint32_t first, std::uint32_t n);
    // Records first .. first + n - 1 were found free of other programs' write locks.
    void forget_long_held(std::uint32_t first, std::uint64_t n);
    struct IdleGap;
    // recno, just appended or locked and not being written, goes without its
    // idle byte for now (the one before gets its byte).
    void mark_fresh(std::uint32_t recno);
    // That record stops counting as one not being written: before it is
    // written or its lock goes.
    void end_fresh();
    void fresh_ends(std::uint32_t recno) {
        if (fresh_ && fresh_ == recno) end_fresh();
    }
    static constexpr int kSettleReads = 16;
    static constexpr std::chrono::milliseconds kWriterWait{100};
    static constexpr std::chrono::microseconds kWriterEager{200};

    std::string path_;                          // the .DBF as opened
    File file_;                                 // its descriptor (holds the open lock)
    std::optional<MemoFile> memo_;              // the .DBT, when there are memo fields
    dbf::Layout layout_;                        // header and fields as read
    OpenMode mode_ = OpenMode::Shared;          // shared or exclusive
    bool read_only_ = false;                    // no writes allowed
    std::uint32_t count_ = 0;                   // records, buffered appends included
    std::uint32_t disk_count_ = 0;              // records the header on disk counts
    std::string pending_;                       // buffered appends (exclusive opens), from disk_count_ + 1
    std::string append_buf_;                    // a shared append's record and end mark
    bool head_map_tried_ = false;               // a table grown past File::kHeadBytes was offered the map
    bool modified_ = false;                     // something written since the last flush
    std::vector<char> cache_;                   // the read block
    std::vector<char> settle_;                  // the second read of a shared unlocked one
    bool stamped_reads_ = false;                // the file system sets the times before writing (shared opens)
    struct QuietRange {
        bool on = false;
        std::uint32_t first = 0, count = 0;     // records whose locks were found free before stamp was seen
        File::ChangeStamp stamp;                // the file's times then, older than the margin
    } quiet_;                                   // what lets a run's next block be read once
    std::uint32_t cache_first_ = 0;             // record number of its first record
    std::uint32_t cache_count_ = 0;             // records it holds
    std::int64_t cache_until_ns_ = 0;           // shared opens: it serves while this clock reads no later
    bool cache_coarse_ = false;                 // the clock: the coarse monotonic one, or the fine one
    std::uint64_t dev_ = 0, ino_ = 0;           // the file's identity, for what is known of its locks
    std::chrono::steady_clock::duration block_age_ = kReadBlockAge;  // how long it serves a shared run
    std::uint32_t last_read_ = 0;               // last record read, to detect sequential runs
    std::uint32_t readahead_ = 1;               // records the next sequential refill reads
    std::set<std::uint32_t> locked_;            // record locks held
    bool releasing_ = false;                    // in a ReleaseScope
    std::set<std::uint32_t> idle_off_;          // held records whose idle bytes a ReleaseScope left off
    bool file_locked_ = false;                  // file lock held
    std::uint32_t fresh_ = 0;                   // the record last locked or appended, held without its idle byte (0: none)
    std::chrono::milliseconds lock_wait_{2000}; // bound on the append lock wait
};

// Every record this process's tables have just locked or appended and still
// hold gets its idle byte now: for a program about to wait (for its user, or long).
void settle_idle_marks();

namespace testing {
// How long a record just locked or appended goes without its idle byte
// (Table::kFreshIdle until set).
void set_fresh_idle(std::chrono::nanoseconds wait);
}  // namespace testing

}  // namespace xbase
