#pragma once
// A journal of an operation that writes several tables, in a small file of the
// tables' folder (OP-<id>.JRN), so that a crash leaves no table half changed
// for long: whoever next runs an operation on one of the tables finds the
// journal of a writer that is gone (the writer holds a byte-range lock on the
// file while it lives) and finishes the operation or takes it back, so that
// every table shows it whole or not at all. The tables' own format is never
// touched: the journal is a file beside them.
//
// The writer records, before its first write, the tables (with each file's
// identity and record count, so that a repair can tell a pack since) and the
// steps it is about to take: records appended from a number on (taken back
// unless the operation committed), records of a key to be marked as deleted
// and packed away (done once it committed; the records are kept as they are
// then), and records to be written over, with the values they hold before
// (put back unless the operation committed). The first write is atomic (a side
// file, locked before it has a name the repair looks at, flushed, renamed over
// the journal, the folder flushed); from then on the journal is a log: what
// follows (steps, the commit, the marks) is added at its end and flushed.
//
// Write-ahead (journal_write.cpp): from its first write on the journal watches
// the writes to its tables, and before bytes reach one of them it adds what
// they carry (every version of an appended record, every value an overwritten
// field gets) at its end and flushes it. So whatever reached a table is in the
// journal on the disk, and a log cut short by a crash lacks only writes that
// never reached a table, or a blank record (a shared append's claim of its
// slot, flushed with the record's values that follow). A record is kept
// once, by the step of its table.
//
// The repair's rules (journal_repair.cpp): a record is the operation's only
// when it is at the place the journal recorded and holds what the operation
// wrote there; only after a pack it can tell (the file is another one, it
// holds fewer records than before the operation or than its writer saw, its
// last record then is no longer there, or a place of the operation's holds
// what it wrote at another) does it look for the
// records by what they hold, past those the operation's removals hold and in
// their order, and only where that is unambiguous. Where the journal cannot
// say what reached a table the repair says so and sets the journal aside. A
// record changed by someone else since is left and the note says so; one of
// another key at a place its writer saw its own record reach may as well have
// been moved there by a pack: the repair cannot tell, and takes nothing there. A repair
// stopped half way and run again does what the first would have done.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/file_io.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/table_set.h"

namespace ops {

enum class KeyMatch { Exact, Trimmed };

// The journal's tables as a repair has them open, in the order they were
// given: its own opens, or areas the caller lent with its locks held.
class RepairTables {
public:
    explicit RepairTables(std::vector<xbase::WorkArea*> areas) : areas_(std::move(areas)) {}
    xbase::WorkArea& operator[](std::size_t i) const { return *areas_.at(i); }
    std::size_t size() const { return areas_.size(); }

private:
    std::vector<xbase::WorkArea*> areas_;
};

// A step of the caller's own: gets the journal's tables and the step's args;
// throws xbase::Error when it cannot be done (the journal then stays). Its
// record locks go through StepLock, so that a lent area keeps the caller's.
using Finisher = std::function<void(RepairTables& tables, const std::vector<std::string>& args)>;
using Finishers = std::map<std::string, Finisher>;

// A record lock a repair's step takes, in an area of the repair's own or one
// the caller lent: a lock the area held before stays held after the step.
class StepLock {
public:
    // Throws xbase::LockError when someone else holds the record.
    StepLock(xbase::WorkArea& area, std::uint32_t recno);
    // Lets go what it took; a write that fails here is given up.
    ~StepLock();
    StepLock(const StepLock&) = delete;
    StepLock& operator=(const StepLock&) = delete;
    // Writes the record and lets go the lock it took. Throws xbase::Error.
    void release();

private:
    xbase::WorkArea& area_;
    std::uint32_t recno_;
    bool taken_ = false;
};

class Journal {
public:
    // Undone: a repair took the steps back; only the packs are left.
    enum class Phase { Begun, Committed, Marked, Undone };

    // A journal of the operation over the tables of a set (their specs, in the
    // set's order; all in one folder). what names it in the repair note.
    Journal(std::string operation, std::string what, const std::vector<xbase::TableSpec>& tables);
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Releases the lock. A journal not closed stays on disk for the next
    // open to settle: the operation did not say it was whole.
    ~Journal();

    // Steps, recorded in memory until the next write().
    // Records from first on of the table that this process writes are the
    // operation's; a record changed since whose field holds key (when given)
    // is told as left.
    void appending(int table, std::uint32_t first, std::string field = {}, std::string key = {});
    // Records 1..upto (0: all) whose field matches key are marked as deleted
    // once the operation committed, and the table is packed when exclusive.
    void removing(int table, std::uint32_t upto, std::string field, std::string key, KeyMatch match);
    // Before the area's current record of the table is written over: the
    // fields as it holds them now (read under its lock), and the value of
    // field that tells the record, so that a repair writes them back to that
    // record only (found again by it when a pack moved the record; one gone
    // meanwhile is left). An operation commits after its last overwrite: a
    // record is written in one write, so a committed journal's records hold
    // what the operation wrote and are left as they are. The fields are in
    // no index key: shared tables are repaired with their indexes closed.
    void overwriting(int table, xbase::WorkArea& area, std::string field, const std::vector<std::string>& fields);
    // A step of the caller's own, run by name once the operation committed
    // (repair_journals gets the function).
    void finishing(std::string name, std::vector<std::string> args = {});

    // Writes the journal (the first write creates it, and from then on the
    // journal watches its tables' writes; later ones add the new steps at its
    // end). Throws xbase::Error.
    void write();
    void commit() {
        content_.phase = Phase::Committed;
        write();
    }
    void marked() {
        content_.phase = Phase::Marked;
        write();
    }
    // The operation is whole, or was taken back in this process: the file goes.
    void close() noexcept;

    // Settles what dead writers left over this journal's tables, as
    // repair_before does, but under the lock the caller holds now and that
    // serialises the operation's check and write (call it once the lock is
    // taken, before the check).
    void repair_before(const Finishers& finishers = {}) const;

    const std::string& path() const { return path_; }

    // What a journal file holds.
    struct Table {
        std::string file;  // bare name in the journal's folder
        bool exclusive = false;
        std::vector<std::pair<std::string, std::string>> indexes;  // bare name, key
    };
    struct Step {
        enum class Kind { Appended, Removing, Finish, Overwritten } kind;
        int table = -1;
        std::uint32_t recno = 0;  // Appended: first; Removing: upto; Overwritten: the record
        std::string field, key;
        KeyMatch match = KeyMatch::Exact;
        std::string name;  // Finish
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> before;  // Overwritten: field, stored bytes
        // Overwritten: every value the operation wrote into a field (a field
        // may appear more than once).
        std::vector<std::pair<std::string, std::string>> after;
        // Appended: every version of a record the operation wrote (a number
        // may appear more than once); Removing: the records it removes as they
        // were. Each with its record number then.
        std::vector<std::pair<std::uint32_t, std::string>> records;
    };
    // A table's file at the journal's first write.
    struct Shape {
        int table = -1;
        std::uint64_t device = 0, inode = 0;
        std::uint32_t count = 0;  // records
        // Its last record then (none in an empty table or a journal of the
        // third version): a pack in place that keeps the file moves it.
        std::string last;
        bool operator==(const Shape&) const = default;
    };
    struct Content {
        std::string operation, what;
        Phase phase = Phase::Begun;
        std::vector<Table> tables;
        std::vector<Shape> shapes;
        std::vector<Step> steps;
        // The highest record count the writer saw in each table's file as it
        // wrote (table: count). Only a pack lowers it: a table holding fewer
        // records at the repair was packed since, wherever it was packed.
        std::map<int, std::uint32_t> seen;
        // Who wrote it: the machine's boot id (36 characters) and its host
        // name, empty when not known (or in a journal before the fifth version).
        std::string writer_boot, writer_host;
        // 1: records told by key and number only; 2: records' contents kept,
        // but not written ahead; 3: written ahead, with the tables' shapes;
        // 4: each shape with the table's last record; 5: the writer, and the
        // record counts it saw.
        int version = 5;
    };
    static std::string encode(const Content& c);
    static std::optional<Content> decode(const std::string& text);

    // The tables a journal file names, as far as its lines can be read (for
    // one that cannot be decoded whole).
    static std::vector<std::string> tables_named(const std::string& text);

private:
    void watch(const xbase::File& f, std::uint64_t off, const char* bytes, std::size_t n);
    void add_to_log(const std::string& lines, bool flush = true);
    void hold_removed(std::size_t from);
    void note_seen(const xbase::File& f, int table);
    int table_of(const xbase::File& f);
    struct Versions;

    std::string folder_, path_;
    Content content_;
    std::vector<std::string> paths_;  // the tables' paths, in the set's order
    std::vector<std::string> index_paths_, memo_paths_;  // their indexes' and memos'
    // From the first write to the close: the repair after a crash of the
    // machine rebuilds these indexes, so their counts need no flush of their
    // own; until the commit it takes back the records, so the memos' new
    // blocks need none before the records either.
    std::optional<xbase::LagCover> cover_, memo_cover_;
    std::optional<xbase::File> file_;  // the journal under its name, locked
    xbase::RangeLock lock_;
    int watch_ = 0;                    // the write watch, once written
    std::uint64_t size_ = 0;           // the journal file's length: the log goes on there
    int pid_ = 0;                      // the writer's process (a forked child is none)
    std::size_t logged_ = 0;           // steps in the file
    Phase logged_phase_ = Phase::Begun;
    std::vector<std::vector<std::pair<int, int>>> spans_;  // Overwritten steps: offset, width of each field
    std::map<std::string, int> seen_;  // a written file's path: its table, or -1
    std::map<int, std::pair<std::uint32_t, std::uint32_t>> shape_;  // table: header length, record length
    std::map<int, std::uint32_t> logged_seen_;  // table: the record count the file has
    std::shared_ptr<Versions> versions_;  // what the watch has added, for news only
};


// Settles every journal in folder whose writer is gone and that names one of
// the tables (bare file names, any case; empty: every journal): undone when
// it had not committed (appends taken back, overwritten records put back),
// finished when it had. Returns the notes for the user,
// one a journal ("Nedovršena operacija je poništena: …"). A journal whose
// tables cannot be had now, or whose own step has no finisher here, stays;
// one that cannot be settled under these rules (of an older program, or not
// telling which records are the operation's) is set aside with a note.
//
// pending, when given, tells whether a journal of a writer that is gone and
// naming one of the tables is left after the call (its tables busy, a step
// with no finisher here, a write that failed): nothing may then write those
// tables; each such journal has its note. A journal set aside is not pending.
// A note is one line of at most kNoteWidth characters.
inline constexpr std::size_t kNoteWidth = 80;
std::vector<std::string> repair_journals(const std::string& folder, const std::vector<std::string>& tables,
                                         const Finishers& finishers = {}, bool* pending = nullptr);
// The same for the tables of an operation about to open them; the notes are
// shown in the maker's message box. An operation whose check and write are
// serialised by a lock settles them again once it holds it: the numbering
// lock of a list does it when taken (docs::NumberingLock), an operation over
// tables it opens exclusively calls repair_through.
void repair_before(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers = {});
// The same under the lock the caller holds: open[i] is the table of
// tables[i], open already (its indexes as the caller has them), exclusive or
// shared with the caller's record or file locks held, which stay held; the
// journals' steps on these tables go through these areas, the positions of
// which are lost. Their other tables are opened here. This is how an
// operation settles its tables under the lock that serialises its check and
// write, before the check, showing the notes once it let the lock go.
// waits, when given, names the journals the caller leaves for a later open
// (it knows their steps cannot hurt what it writes): they are not touched, not
// told and not pending.
using Waits = std::function<bool(const Journal::Content&)>;
std::vector<std::string> repair_journals_through(const std::vector<xbase::TableSpec>& tables,
                                                 const std::vector<xbase::WorkArea*>& open,
                                                 const Finishers& finishers = {}, bool* pending = nullptr,
                                                 const Waits& waits = {});
void repair_through(const std::vector<xbase::TableSpec>& tables, const std::vector<xbase::WorkArea*>& open,
                    const Finishers& finishers = {});
// What repair_before does, its notes returned instead of shown.
std::vector<std::string> repair_journals_of(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers = {},
                                            bool* pending = nullptr);
// The same for the journals only whose writer held every table alone: their
// repair's exclusive opens shut everyone else out, so they need no lock of
// the operation's, and are settled before the operation opens any of the
// tables (its own shared opens would refuse the repair's).
std::vector<std::string> repair_exclusive_journals_of(const std::vector<xbase::TableSpec>& tables,
                                                      const Finishers& finishers = {}, bool* pending = nullptr);
// Shows repair notes in the box repair_before shows them in (none: no box),
// for a caller that gathered them under its lock and let it go first.
void show_repair_notes(const std::vector<std::string>& notes);
// A journal that cannot be read is told once and set aside under this name
// (OP-<id>.JRN becomes OP-<id>.BAD), where the repair no longer looks.
std::string set_aside_name(const std::string& journal_name);

}  // namespace ops
