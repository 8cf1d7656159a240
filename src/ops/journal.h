#pragma once
// A journal of an operation that writes several tables, in a small file of the
// tables' folder (OP-<id>.JRN), so that a crash leaves no table half changed
// for long: whoever next runs an operation on one of the tables finds the
// journal of a writer that is gone (the writer holds a byte-range lock on the
// file while it lives) and finishes the operation or takes it back, so that
// every table shows it whole or not at all. The tables' own format is never
// touched: the journal is a file beside them.
//
// The writer records, before its first write, the tables and the steps it is
// about to take: records appended from a number on (taken back unless the
// operation committed), records of a key to be marked as deleted and packed
// away (done once it committed), and records to be written over, with the
// values they hold before (put back unless the operation committed). It
// writes the journal again at its commit (the new records are whole: from
// here the operation finishes) and once the marks are made (then only the
// packs are left), and removes it after its last write. Each write of the
// file is atomic: a side file, locked before it has a name the repair looks
// at, flushed, renamed over the journal, the folder flushed.
//
// Steps name records by what was written, not where: from its first write on
// the journal watches the writes to its tables and writes itself again before
// a record reaches one of them, so that it holds every appended record as the
// operation writes it and the values an overwritten record gets; the records
// a removal takes are kept as they are when the journal is first written. A
// repair takes back or removes only a record that still holds what the
// operation wrote or found (a field left blank counts as the operation's), and
// puts back a record only while every field it kept still has the value from
// before or the operation's own; a record changed by someone else since is
// left and the note says so. Record numbers only say where to look first: a
// pack by another program moves the records.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/file_io.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/table_set.h"

namespace ops {

enum class KeyMatch { Exact, Trimmed };

// A step of the caller's own: gets the journal's tables, open in its set (in
// the order they were given), and the step's args; throws xbase::Error when
// it cannot be done (the journal then stays).
using Finisher = std::function<void(xbase::TableSet& tables, const std::vector<std::string>& args)>;
using Finishers = std::map<std::string, Finisher>;

class Journal {
public:
    enum class Phase { Begun, Committed, Marked };

    // A journal of the operation over the tables of a set (their specs, in the
    // set's order; all in one folder). what names it in the repair note.
    Journal(std::string operation, std::string what, const std::vector<xbase::TableSpec>& tables);
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Releases the lock. A journal not closed stays on disk for the next
    // open to settle: the operation did not say it was whole.
    ~Journal();

    // Steps, recorded in memory until the next write().
    // Records from first on of the table are the operation's; those whose
    // field holds key (when given) or that are wholly blank when the table is
    // shared, since other programs may append to it meanwhile.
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
    // journal watches its tables' writes). Throws xbase::Error.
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
        // Overwritten: the fields as the operation wrote them, once it did.
        std::vector<std::pair<std::string, std::string>> after;
        // Appended: the records as the operation wrote them; Removing: the
        // records it removes as they were. Each with the number it had then.
        std::vector<std::pair<std::uint32_t, std::string>> records;
    };
    struct Content {
        std::string operation, what;
        Phase phase = Phase::Begun;
        std::vector<Table> tables;
        std::vector<Step> steps;
        // 1: journals without the records' contents (found by key and number).
        int version = 2;
    };
    static std::string encode(const Content& c);
    static std::optional<Content> decode(const std::string& text);

    // The tables a journal file names, as far as its lines can be read (for
    // one that cannot be decoded whole).
    static std::vector<std::string> tables_named(const std::string& text);

private:
    void watch(const xbase::File& f, std::uint64_t off, const char* bytes, std::size_t n);
    void add_to_tail(const std::string& lines);
    void hold_removed();

    std::string folder_, path_;
    Content content_;
    std::vector<std::string> paths_;  // the tables' paths, in the set's order
    std::optional<xbase::File> file_;  // the journal under its name, locked
    xbase::RangeLock lock_;
    int watch_ = 0;                                 // the write watch, once written
    std::uint64_t size_ = 0;                        // the journal file's length: its tail is added there
    int pid_ = 0;                                   // the writer's process (a forked child is none)
    std::vector<std::vector<std::pair<int, int>>> spans_;  // Overwritten steps: offset, width of each field
    std::vector<bool> held_;                        // Removing steps whose records are kept
    std::map<std::string, int> seen_;               // a written file's path: its table, or -1
    std::map<int, std::pair<std::uint32_t, std::uint32_t>> shape_;  // table: header length, record length
};


// Settles every journal in folder whose writer is gone and that names one of
// the tables (bare file names, any case; empty: every journal): undone when
// it had not committed (appends taken back, overwritten records put back),
// finished when it had. Returns the notes for the user,
// one a journal ("Nedovršena operacija je poništena: …"). A journal whose
// tables cannot be had now, or whose own step has no finisher here, stays.
std::vector<std::string> repair_journals(const std::string& folder, const std::vector<std::string>& tables,
                                         const Finishers& finishers = {});
// The same for the tables of an operation about to open them; the notes are
// shown in the maker's message box. An operation whose check and write are
// serialised by a lock settles them again once it holds it: the numbering
// lock of a list does it when taken (docs::NumberingLock), an operation over
// tables it opens exclusively calls repair_through.
void repair_before(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers = {});
// The same under the exclusive open the caller holds: open[i] is the table of
// tables[i], open already (its indexes as the caller has them); the journals'
// steps on these tables go through these areas, the positions of which are
// lost. Their other tables are opened here.
std::vector<std::string> repair_journals_through(const std::vector<xbase::TableSpec>& tables,
                                                 const std::vector<xbase::WorkArea*>& open,
                                                 const Finishers& finishers = {});
void repair_through(const std::vector<xbase::TableSpec>& tables, const std::vector<xbase::WorkArea*>& open,
                    const Finishers& finishers = {});
// What repair_before does, its notes returned instead of shown.
std::vector<std::string> repair_journals_of(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers = {});
// Shows repair notes in the box repair_before shows them in (none: no box),
// for a caller that gathered them under its lock and let it go first.
void show_repair_notes(const std::vector<std::string>& notes);
// A journal that cannot be read is told once and set aside under this name
// (OP-<id>.JRN becomes OP-<id>.BAD), where the repair no longer looks.
std::string set_aside_name(const std::string& journal_name);

}  // namespace ops
