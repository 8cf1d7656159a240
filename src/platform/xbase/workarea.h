#pragma once
// Work areas: the process's numbered slots in which tables are open under an
// alias, the selected one, and everything a program does with an open table —
// moving, reading and replacing fields, appending, deleting, locks, filters,
// locate, scopes, indexes, pack and zap.
//
// Conventions callers rely on:
//  - Lock conflicts and busy tables are results (false / OpenStatus), never
//    waits; a damaged file, a failed write, a value that does not fit its field
//    and a use that breaks a rule (replace without a lock in a shared open,
//    pack without exclusive use) throw Error naming the file.
//  - Character fields are read in UTF-8 with their trailing blanks; text written
//    into a C field is blank-padded or cut to the field's width by characters (as
//    xBase's REPLACE does). Numbers that do not fit their N field throw Error.
//  - Changes to the current record are written when the area moves, commits,
//    unlocks or closes; every open index of the area is kept current then.
//    Deleting a record keeps its keys (xBase does); pack and zap rebuild the
//    open indexes.
//  - Records marked as deleted are visible unless set_deleted_hidden(true) was
//    called (xBase's SET DELETED, process-wide). Filters are predicates.
//  - An exclusive open puts its indexes in their exclusive mode: seeks and
//    skips make no lock calls and read no index header.
//  - A record moved to is read when a field of it is first looked at. In a
//    shared open it is read from the file, except the next record of a skip
//    forward (or of a scope's walk, an index build) through the table's read
//    block while that block is young (table.h says the rule): a lock, a
//    write, go_to, seek, go_top, go_bottom, locate and skip(0) read afresh.
//  - One thread. A WorkArea reference stays valid until its area is closed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/field.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/table.h"
#include "platform/xbase/value.h"

namespace xbase {

class WorkArea;

// A condition on the current record of an area.
using Predicate = std::function<bool(WorkArea&)>;

// Which records an operation visits (xBase's scope clauses). Records hidden by
// the filter or by set_deleted_hidden are never visited.
struct Scope {
    enum class Range {
        All,     // from the top (the default)
        Rest,    // from the current record to the end
        Next,    // the current record and the following ones, count in all
        Record,  // only record number count
    };
    Range range = Range::All;
    std::uint32_t count = 0;  // for Next and Record
    Predicate while_;         // stop at the first record where it is false
    Predicate for_;           // visit only records where it is true

    static Scope all() { return {}; }
    static Scope rest() { return {Range::Rest, 0, {}, {}}; }
    static Scope next(std::uint32_t n) { return {Range::Next, n, {}, {}}; }
    static Scope record(std::uint32_t recno) { return {Range::Record, recno, {}, {}}; }
    Scope& where(Predicate p) { for_ = std::move(p); return *this; }
    Scope& as_long_as(Predicate p) { while_ = std::move(p); return *this; }
};

struct UseOptions {
    OpenMode mode = OpenMode::Shared;
    bool read_only = false;
    // Index files to open at once, in this order (the first controls).
    std::vector<std::string> indexes;
    // use(): closing the area through its handle selects again the area that
    // was selected before (for a table a routine opens and closes itself).
    bool restore_selection = false;
};

struct UseResult;

class WorkArea {
public:
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;
    ~WorkArea();

    // An area outside the numbered slots (number 0), for engine work such as
    // reading the source of append_from. Same results as use().
    static std::unique_ptr<WorkArea> open_detached(const std::string& path, const UseOptions& options, UseResult& result);

    int number() const { return number_; }
    const std::string& alias() const { return alias_; }
    Table& table() { return *table_; }
    const std::string& path() const { return table_->path(); }
    const Structure& structure() const { return table_->structure(); }
    bool shared() const { return table_->shared(); }

    // Field position (0-based) of a name matched without regard to case; -1 when none.
    int field_index(std::string_view name) const;
    int field_count() const { return int(structure().size()); }

    // ---- Position. ----
    std::uint32_t recno() const { return recno_; }
    // Records in the table, deleted ones included (re-read in a shared open).
    std::uint32_t reccount();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Whether the last seek or locate found its record.
    bool found() const { return found_; }
    bool deleted() const;

    void go_top();
    void go_bottom();
    // Moves n visible records in the controlling order (negative: backwards).
    // Past the end: eof() (recno() is reccount() + 1, fields blank). Before the
    // start: bof() on the first visible record. skip(0) reads the record again.
    void skip(long n = 1);
    // Goes to a record number whatever the filter; out of range gives eof().
    void go_to(std::uint32_t recno);

    // ---- Fields of the current record (blank values at eof()). ----
    // Throws Error for an unknown name or position.
    Value get(std::string_view name) const;
    Value get(int index) const;
    std::string str(std::string_view name) const { return get(name).text(); }
    double num(std::string_view name) const { return get(name).number(); }
    Date date(std::string_view name) const { return get(name).date(); }
    bool logical(std::string_view name) const { return get(name).logical(); }
    // The number in field `index`, as get(index).number() gives it; an N field
    // is read from its bytes, without a Value (for walks over many records).
    double num(int index) const;

    // Replaces a field. Precondition: not eof(); in a shared open the record or
    // the file is locked by this area. Throws Error otherwise, for a type
    // mismatch, a number that does not fit, or a failed memo write.
    void put(std::string_view name, const Value& v);
    void put(int index, const Value& v);

    // A field out of a whole record's stored bytes (record_length() bytes, as
    // Table::read_record gives them), decoded as get() decodes the current
    // record's, memo text included: other records are read without moving.
    // Throws Error for an unknown position or bytes of another length.
    Value field_in(std::string_view record, int index) const;

    // The stored bytes of a field (Windows-1250, padded, as on disk), valid until
    // the area moves or changes; and storing bytes as they are, for transfers
    // between tables of the same field definition. put_raw's preconditions are
    // put's, bytes.size() is the field's width, and the field is not a memo.
    std::string_view raw(int index) const;
    void put_raw(int index, std::string_view bytes);
    // Puts back bytes this table's record held before, a memo field's block
    // number included: a text is never written over once a record on disk
    // points to it, so the old block still holds the old text. Only for bytes
    // read from this table (another memo file's block would be another text).
    void put_back_raw(int index, std::string_view bytes);

    // All field values in file order, and back (xBase's record-to-array transfer).
    std::vector<Value> scatter() const;
    void gather(const std::vector<Value>& values);

    // ---- Records. ----
    // Appends a blank record and goes to it (in a shared open it is then locked
    // by this area, and other record locks are released). False when another
    // program holds the table locked or keeps appending longer than the lock wait.
    // When the values put into it then cannot be written (a memo text or the
    // record's write fails), the record is taken back where the table allows
    // (Table::take_back; the area is then at eof()) and stays blank otherwise.
    bool append_blank();
    // Marks / unmarks the current record as deleted (same preconditions as put).
    void delete_record();
    void recall();

    // ---- Locks (shared opens; an exclusive open always has them). ----
    // Releases this area's locks and locks the current record (xBase's RLOCK).
    bool rlock();
    // Adds a lock on one record to those held.
    bool lock_record(std::uint32_t recno);
    // Locks the whole table (xBase's FLOCK); fails while any record is locked elsewhere.
    bool flock();
    // Writes pending changes and releases every lock of this area.
    void unlock();
    // Writes pending changes and releases the lock on one record only (the
    // area's other locks stay).
    void unlock_record(std::uint32_t recno);
    bool is_locked(std::uint32_t recno) const { return table_->may_write(recno); }

    // ---- Filter, locate, scopes. ----
    // Records where the predicate is false are skipped by every move but go_to.
    // Takes effect at the next move (as xBase's SET FILTER).
    void set_filter(Predicate p) { filter_ = std::move(p); }
    void clear_filter() { filter_ = nullptr; }
    bool has_filter() const { return bool(filter_); }

    // Goes to the first record of the scope where p holds (found() true), or to
    // the end of the scope (eof() at the end of the table, found() false).
    bool locate(Predicate p, Scope scope = {});
    // Goes on from the record after the current one with the last locate's condition.
    bool continue_locate();

    // Calls fn on every record of the scope, positioned on it. fn may change
    // the record (with the locks that needs). Leaves the area after the scope.
    void eval(const std::function<void(WorkArea&)>& fn, Scope scope = {});
    std::uint64_t count(Scope scope = {});
    // Sums of numeric fields over the scope, in the order of names.
    std::vector<double> sum(const std::vector<std::string>& names, Scope scope = {});

    // ---- Indexes. ----
    // Opens index files after those open already, in order (the first one
    // opened controls). Throws Error when a file is missing or damaged (those
    // opened before stay open).
    void add_indexes(const std::vector<std::string>& paths);
    // Closes every index; the area goes to record order.
    void clear_indexes();
    // Builds an index file over all records (deleted ones included), adds it
    // to the open indexes and makes it controlling. Throws Error.
    void create_index(const std::string& path, const std::string& key, bool unique = false);
    // Rebuilds every open index from the table. Precondition: exclusive open.
    void reindex();
    // Rebuilds open index n from the table, in a shared open too (the others
    // go over to the new file at their next use): for an index whose pages
    // may lag its table with no count telling it. Throws Error.
    void rebuild_index(int n);
    int index_count() const { return int(indexes_.size()); }
    NtxIndex& index(int n) { return *indexes_.at(std::size_t(n - 1)); }
    // 0: record order; 1..index_count(): that index controls. Keeps the record.
    void set_order(int n);
    int order() const { return order_; }

    // Seeks the controlling index for a key: text (C keys; a shorter text seeks
    // a prefix; N and D keys read it as a number / YYYYMMDD), a number (N keys)
    // or a date (D keys, or C keys where the date leads as YYYYMMDD). A hit goes
    // to the first matching visible record and sets found(); a miss goes to eof()
    // or, with soft (default: set_softseek), to the next greater key.
    // Throws Error without a controlling index.
    bool seek(const Value& key, std::optional<bool> soft = std::nullopt);

    // ---- Whole table. ----
    // Writes pending changes, buffered appends and the header, and forces them to disk.
    void commit();
    // Writes the current record's changes and its keys, as a move does, without
    // forcing them to disk: an operation writing many records commits once.
    void write_changes() { flush_record(); }
    // Drops deleted records and rebuilds the open indexes; goes to the top.
    // Precondition: exclusive open. Throws Error (the table stays whole).
    void pack();
    // Removes every record and rebuilds the open indexes. Precondition: exclusive open.
    void zap();

    // Writes pending changes and closes the table and its indexes (close_area
    // removes the area from its slot). Throws Error on a failed write.
    void close();

private:
    friend UseResult use(const std::string&, const std::string&, const UseOptions&);
    friend class AreaHandle;
    WorkArea() = default;
    static UseResult open_into(WorkArea& a, const std::string& path, const UseOptions& options);

    void require_record(const char* what) const;
    void require_write(const char* what) const;
    void begin_move();                      // writes the record, forgets a shared read-ahead
    // A record appended for values that could not be written goes again
    // when the table lets it (Table::take_back); the area is then at eof().
    void take_back_append() noexcept;
    void flush_record();                    // writes the current record and its keys
    bool load(std::uint32_t r);             // makes r current (read at first look); false past the end
    void fetch() const;                     // reads the current record when it was not read yet
    void set_eof();
    bool visible();
    void position_index();                  // puts the controlling cursor on the current record
    bool step(int dir);                     // one visible record on; false at the end
    bool first_visible(int dir);            // top (dir 1) or bottom (dir -1)
    NtxIndex* controlling() { return order_ > 0 ? indexes_[std::size_t(order_ - 1)].get() : nullptr; }
    void rebuild_indexes();
    NtxIndex::RecordSource table_records(std::uint32_t& next);
    NtxIndex build_from_table(const std::string& path, const std::string& key, bool unique);
    RewriteExtras index_rewrites(std::vector<NtxIndex>& built);  // the indexes of a pack or zap
    void adopt_rewritten(std::vector<NtxIndex>& built);
    void discard_changes();                 // the record as last written (blank when just appended)
    void end_changes(std::size_t n);        // end_change on the first n indexes
    void begin_index_change(std::size_t i); // begin_change, its count on the disk before the table's change
    bool repair_shared(NtxIndex& ix, bool lagging);  // NtxIndex::repair from this table
    void make_name_keys();                  // fills name_keys_ from the structure
    bool in_scope_start(const Scope& s, std::uint32_t& left);

    int number_ = 0;                                 // slot number, 0 for detached areas
    std::uint64_t serial_ = 0;                       // which opening of the slot (for AreaHandle)
    std::string alias_;                              // upper-case alias
    std::unique_ptr<Table> table_;                   // the open table
    std::vector<std::unique_ptr<NtxIndex>> indexes_; // open indexes in order
    int order_ = 0;                                  // controlling index, 0 for record order
    mutable std::string buf_;                        // current record as the program sees it
    mutable bool loaded_ = true;                     // buf_ holds record recno_ (else read at first look)
    std::string orig_;                               // current record as last read or written
    std::string blank_;                              // a blank record, for appends
    std::uint32_t recno_ = 0;                        // current record number (count + 1 at eof)
    bool eof_ = true, bof_ = true, found_ = false;   // position flags
    bool dirty_ = false;                             // buf_ differs from the disk
    bool keys_pending_ = false;                      // an appended record's keys are not in the indexes yet
    bool appended_ = false;                          // the record is ours, blank as appended, its lock still held
    Predicate filter_;                               // the filter, or empty
    Predicate locate_for_, locate_while_;            // the last locate's condition
    std::vector<std::array<std::uint64_t, 2>> name_keys_;  // field names for field_index (empty: none fits)
    // Per open index: its change count is on the disk since the last commit
    // (OnDisk), or a journal told its lag while no cover had ended since (cover_mark_).
    enum class CountState : char { Unknown, OnDisk, Covered };
    std::vector<CountState> count_state_;
    std::uint64_t cover_mark_ = 0;
};

// Files whose lag behind their table something on the disk tells: an
// operation journal names them, and its repair after a crash of the machine
// rebuilds the indexes (and takes back the records of a journal not yet
// committed, with their memo texts). An index's change counts then need not
// reach the disk before the table's writes, nor a memo's new blocks before
// the record pointing to them (the commit flushes them in its order). Every
// other index's first change after a commit is flushed before the table is
// touched, and a written memo before a record is, since the kernel may write
// the table's pages back before the commit. Held in the process that took it;
// by the files' identity (a file put in place since is not covered).
class LagCover {
public:
    explicit LagCover(const std::vector<std::string>& paths);
    ~LagCover();
    LagCover(const LagCover&) = delete;
    LagCover& operator=(const LagCover&) = delete;

private:
    std::vector<std::pair<std::uint64_t, std::uint64_t>> files_;  // device, inode
    int pid_ = 0;
};

// ---- Owning an open area. ----

// The owner of a numbered area that use() opened. It closes the area when it
// goes out of scope, unless keep() handed the area over on purpose (it then
// stays open under its alias until close_area or close_all, as in xBase).
// Movable, not copyable; a moved-from handle is empty. An area closed meanwhile
// by close_area or close_all is not closed again, and the handle is empty then.
// With UseOptions::restore_selection, closing the area selects the area that
// was selected before use().
class [[nodiscard]] AreaHandle {
public:
    AreaHandle() = default;
    AreaHandle(AreaHandle&& other) noexcept;
    // Closes the area held before, as the destructor does.
    AreaHandle& operator=(AreaHandle&& other) noexcept;
    AreaHandle(const AreaHandle&) = delete;
    AreaHandle& operator=(const AreaHandle&) = delete;
    // Closes the area; a failed write cannot be reported here and is dropped
    // (the error being unwound, if any, is the one that matters). Call close()
    // where a failed write must be seen.
    ~AreaHandle();

    // The area, or nullptr when empty or closed meanwhile. Not on a temporary
    // handle: its area closes at the end of the statement.
    WorkArea* get() const& noexcept;
    WorkArea* get() && = delete;
    // Throws Error when empty.
    WorkArea& operator*() const&;
    WorkArea& operator*() && = delete;
    WorkArea* operator->() const;
    explicit operator bool() const noexcept { return get() != nullptr; }

    // Hands the area over: it stays open under its alias, the handle is empty,
    // the selection is left as it is. Throws Error when empty.
    WorkArea& keep();
    // Writes pending changes and closes the area now; the handle is empty after.
    // Throws Error on a failed write (the area is closed and freed all the same).
    // Nothing happens when the handle is empty.
    void close();
    // Closes the area as the destructor does (a failed write is dropped).
    void reset() noexcept;

private:
    friend UseResult use(const std::string&, const std::string&, const UseOptions&);
    AreaHandle(WorkArea& area, std::optional<int> restore);
    void forget() noexcept;  // empties the handle without closing the area

    WorkArea* area_ = nullptr;       // the area, if still registered under number_ and serial_
    int number_ = 0;                 // its slot
    std::uint64_t serial_ = 0;       // its opening of that slot
    std::optional<int> restore_;     // the area to select after closing
};

// The outcome of opening a table.
struct UseResult {
    OpenStatus status = OpenStatus::NotFound;
    std::string reason;  // why not, for messages
    AreaHandle area;     // the new area when status is Ok (use() only; empty for open_detached)
    // Not on a temporary: its area would close at the end of the statement
    // (take the result, or hand the area over with area.keep()).
    explicit operator bool() const& { return status == OpenStatus::Ok; }
    explicit operator bool() && = delete;
};

// ---- The process's work areas. ----

// Opens a table in the lowest free numbered area under alias (empty: the file's
// base name) and selects that area. The index files of options are opened in
// order. Busy, missing and forbidden files and an alias in use are results; a
// damaged table or index throws Error (the area is not opened then). The
// result's handle owns the area: keep it, or hand the area over with keep().
[[nodiscard]] UseResult use(const std::string& path, const std::string& alias, const UseOptions& options = {});

// The number of the selected area (1 at process start).
int selected();
// Selects a numbered area (open or not).
void select(int number);
// Selects the area of an alias (matched without regard to case); false when none.
bool select(std::string_view alias);
// The selected area's table; throws Error when no table is open there.
WorkArea& current();
// The area of an alias or number, or nullptr.
WorkArea* area(std::string_view alias);
WorkArea* area(int number);

// Closes an area (by reference, alias or number; unknown ones are ignored).
// Throws Error on a failed write; the area is closed and freed all the same.
void close_area(WorkArea& a);
void close_area(std::string_view alias);
void close_area(int number);
void close_all();
void commit_all();

// xBase's SET DELETED and SET SOFTSEEK, process-wide (both off at start).
void set_deleted_hidden(bool hidden);
bool deleted_hidden();
void set_softseek(bool on);
bool softseek();

// Restores the selected area on scope exit (even when that area was closed meanwhile).
class SelectionGuard {
public:
    SelectionGuard() : saved_(selected()) {}
    ~SelectionGuard() { select(saved_); }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

private:
    int saved_;  // the area selected at construction
};

}  // namespace xbase
