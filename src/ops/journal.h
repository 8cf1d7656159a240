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
// writes the journal again at its
// commit (the new records are whole: from here the operation finishes) and
// once the marks are made (then only the packs are left), and removes it
// after its last write. Each write of the file is atomic: a side file, flushed,
// renamed over the journal, the folder flushed.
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

    // Writes the journal (the first write creates it). Throws xbase::Error.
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
    };
    struct Content {
        std::string operation, what;
        Phase phase = Phase::Begun;
        std::vector<Table> tables;
        std::vector<Step> steps;
    };
    static std::string encode(const Content& c);
    static std::optional<Content> decode(const std::string& text);

private:
    std::string folder_, path_;
    Content content_;
    std::optional<xbase::File> file_;  // the journal under its name, locked
    xbase::RangeLock lock_;
};

// A step of the caller's own: gets the journal's tables, open in its set (in
// the order they were given), and the step's args; throws xbase::Error when
// it cannot be done (the journal then stays).
using Finisher = std::function<void(xbase::TableSet& tables, const std::vector<std::string>& args)>;
using Finishers = std::map<std::string, Finisher>;

// Settles every journal in folder whose writer is gone and that names one of
// the tables (bare file names, any case; empty: every journal): undone when
// it had not committed (appends taken back, overwritten records put back),
// finished when it had. Returns the notes for the user,
// one a journal ("Nedovršena operacija je poništena: …"). A journal whose
// tables cannot be had now, or whose own step has no finisher here, stays.
std::vector<std::string> repair_journals(const std::string& folder, const std::vector<std::string>& tables,
                                         const Finishers& finishers = {});
// The same for the tables of an operation about to open them; the notes are
// shown in the maker's message box.
void repair_before(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers = {});

}  // namespace ops
