/*
 * Keeps a cursor over one table, with a buffer for the current record and the indexes that follow
 * it, and the process's list of numbered areas. A move sets just the record number, and fetch()
 * reads the bytes when a field is wanted. Changes gather in buf_, with the record as last written
 * kept in orig_, until flush_record() writes the table and then the indexes; moves, lock changes
 * and commits call it first. An index counts a change in flight before the table is touched, so
 * that a crash in between shows at the next open. Handles find their area by number and serial,
 * never by pointer alone.
 */
#include "platform/xbase/workarea.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace xbase {
namespace {

// Whether a failed write was refused for want of disk space.
bool by_full_disk(const Error& e) { return dynamic_cast<const DiskFullError*>(&e) != nullptr; }

// The selected number may name an area that is not open: select() does not check it, and current()
// throws then. Area numbers are used again after a close but serial numbers are not, which is how
// a handle tells a new opening from its own.
struct Registry {
    std::map<int, std::unique_ptr<WorkArea>> areas;  // open numbered areas
    std::uint64_t openings = 0;                      // areas opened so far (serial numbers)
    int selected = 1;                                // the selected area's number
    bool deleted_hidden = false;                     // SET DELETED
    bool softseek = false;                           // SET SOFTSEEK
};

Registry& reg() {
    static Registry r;
    return r;
}

// Only the bytes a to z change, whatever the locale; letters beyond ASCII stay as they are, so two
// aliases that differ in the case of such a letter are different aliases.
std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// How long opening an index waits for the other writers' changes to end so
// that it can repair what a writer that died left half changed.
constexpr std::chrono::milliseconds kRepairWait{5000};

// The covered index files (device, inode, the covering process), and how
// many covers have ended: an area's answer stands until one does.
std::multiset<std::tuple<std::uint64_t, std::uint64_t, int>>& covered_files() {
    static std::multiset<std::tuple<std::uint64_t, std::uint64_t, int>> files;
    return files;
}
std::uint64_t g_covers_ended = 0;

// The empty check comes first, so that without a cover the file's identity is not looked up. The
// process number is part of the entry: a forked child inherits the list but not its parent's
// cover.
bool lag_covered(const std::string& path) {
    std::uint64_t device = 0, inode = 0;
    return !covered_files().empty() && file_identity(path, device, inode) &&
           covered_files().count({device, inode, int(::getpid())}) > 0;
}

// A name without an extension gets .NTX: data/byname becomes data/byname.NTX, while
// data/byname.idx stays. create_index and add_indexes both go through here, so the same short name
// reaches the same file.
std::string index_path(const std::string& path) {
    std::string p = os::normalize_separators(path);
    if (!std::filesystem::path(p).has_extension()) p += ".NTX";
    return p;
}

// Key bytes for a sought value on an index's key.
std::string key_for(const KeyExpr& k, const Value& v, const std::string& path) {
    switch (v.kind()) {
        case Value::Kind::Text: return k.key_for_text(v.text());
        case Value::Kind::Number: return k.key_for_number(v.number());
        // The empty date is sought as empty text, not refused; a logical falls out of the switch
        // to the throw.
        case Value::Kind::Date: return k.key_for_date_text(v.date().ok() ? dbf::format_date(v.date()) : std::string());
        case Value::Kind::Logical: break;
    }
    throw Error(path, "a logical value cannot be sought");
}

}  // namespace

// ---------------------------------------------------------------- opening

WorkArea::~WorkArea() {
    try {
        close();
    } catch (const Error&) {
        // Destructors cannot report; close() and close_area() do.
    }
}

// Fills an area its caller has just made. When the table does not open, the area is left without a
// table, which close() and the destructor accept. An index that does not open throws instead, and
// the caller's pointer destroys the half-opened area.
UseResult WorkArea::open_into(WorkArea& a, const std::string& path, const UseOptions& options) {
    UseResult r;
    auto opened = Table::open(path, OpenOptions{options.mode, options.read_only});
    r.status = opened.status;
    r.reason = opened.reason;
    if (!opened.table) return r;
    a.table_ = std::move(opened.table);
    // The buffer gets its length here and keeps it: set_eof(), discard_changes() and
    // append_blank() take the record length from buf_.size().
    a.buf_.assign(std::size_t(a.table_->record_length()), ' ');
    a.make_name_keys();
    a.add_indexes(options.indexes);
    a.go_top();
    return r;
}

// The area is not entered in the process's list, so no number or alias lookup finds it. The caller
// owns it, and result tells why the pointer is null.
std::unique_ptr<WorkArea> WorkArea::open_detached(const std::string& path, const UseOptions& options, UseResult& result) {
    std::unique_ptr<WorkArea> a(new WorkArea());
    a->alias_ = upper_ascii(std::filesystem::path(path).stem().string());
    result = open_into(*a, path, options);
    if (!result) return nullptr;
    return a;
}

namespace {

// A field name upper-cased and zero-padded to 16 bytes, as two words, so that
// looking a name up is a few word compares per field.
bool name_key(std::string_view name, std::array<std::uint64_t, 2>& key) {
    // A zero byte is refused below for the same reason that lengths are limited: with zero
    // padding, AB followed by a zero byte would give the key of AB.
    if (name.empty() || name.size() > 16) return false;
    // Built in registers: bytes stored one by one and read back as words would stall.
    std::uint64_t w[2] = {0, 0};
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c == 0) return false;
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        // The first eight characters fill the first word from its low byte up: ab gives 0x4241 in
        // w[0], and a ninth character goes to the low byte of w[1].
        w[i / 8] |= std::uint64_t(c) << (8 * (i % 8));
    }
    key = {w[0], w[1]};
    return true;
}

}  // namespace

// The list ends up either with one key per field or empty. field_index() compares the sizes to
// tell which way to search, so a partly filled list must not be left behind.
void WorkArea::make_name_keys() {
    name_keys_.clear();
    for (const auto& f : structure()) {
        std::array<std::uint64_t, 2> k{};
        if (!name_key(f.name, k)) {
            name_keys_.clear();  // a name no key can hold: compare names one by one
            return;
        }
        name_keys_.push_back(k);
    }
}

int WorkArea::field_index(std::string_view name) const {
    const auto& s = structure();
    if (name_keys_.size() == s.size()) {
        std::array<std::uint64_t, 2> k{};
        // Here each field name did fit a key, so a name that cannot be made into one matches no
        // field.
        if (!name_key(name, k)) return -1;
        for (std::size_t i = 0; i < name_keys_.size(); ++i)
            if (name_keys_[i][0] == k[0] && name_keys_[i][1] == k[1]) return int(i);
        return -1;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::string& n = s[i].name;
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t j = 0; j < n.size() && same; ++j) {
            char c = name[j];
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            char d = n[j];
            if (d >= 'a' && d <= 'z') d = char(d - 'a' + 'A');
            same = c == d;
        }
        if (same) return int(i);
    }
    return -1;
}

// In a shared open other programs may have appended, so the count is read afresh; an exclusive
// table's own count is enough.
std::uint32_t WorkArea::reccount() { return table_->shared() ? table_->refresh_count() : table_->record_count(); }

// ---------------------------------------------------------------- record buffer

void WorkArea::require_record(const char* what) const {
    if (eof_) throw Error(path(), std::string(what) + ": there is no current record (end of file)");
}

// Checked before the buffer is changed, in this order: a current record, a writable table, then
// the right to write this record. A failure therefore leaves earlier pending changes as they were.
void WorkArea::require_write(const char* what) const {
    require_record(what);
    if (table_->read_only()) throw Error(path(), std::string(what) + ": the table is open read-only");
    if (!table_->may_write(recno_))
        throw LockError(path(), std::string(what) + ": record " + std::to_string(recno_) + " is not locked");
}

// Pending changes must be flushed before this is called, since the next fetch() reads over the
// buffer. The count is refreshed only for a number past the known end of a shared table, so most
// loads cost no file access. False leaves the current record as it was.
bool WorkArea::load(std::uint32_t r) {
    if (r == 0) return false;
    if (r > table_->record_count() && (!table_->shared() || r > table_->refresh_count())) return false;
    // Read when a field is first looked at: a skip or seek that no one reads
    // a field of costs no record read.
    recno_ = r;
    eof_ = false;
    loaded_ = false;
    return true;
}

// Until this runs, buf_ may still hold the bytes of the record left behind, so code that looks
// into the buffer calls it first. At end of file nothing is read: the blanks of set_eof() stand.
void WorkArea::fetch() const {
    if (loaded_) return;
    if (!eof_) table_->read_record(recno_, buf_.data());
    loaded_ = true;
}

bool WorkArea::deleted() const {
    if (eof_) return false;
    fetch();
    return buf_[0] == dbf::kDeletedFlag;
}

// The record number becomes one past the count: 11 for ten records, 1 for an empty table. Pending
// changes are dropped here without being written, so callers flush first.
void WorkArea::set_eof() {
    recno_ = table_->record_count() + 1;
    buf_.assign(buf_.size(), ' ');
    eof_ = true;
    loaded_ = true;
    dirty_ = false;
    keys_pending_ = false;
}

// With nothing hidden and no filter set the record is not even read. A deleted record that is
// hidden is turned away before the filter is asked.
bool WorkArea::visible() {
    if (reg().deleted_hidden && deleted()) return false;
    return !filter_ || filter_(*this);
}

// An appended record whose keys are still owed is blank on disk, so it goes back to blanks;
// another goes back to orig_. keys_pending_ stays set, because the blank record still has to enter
// the indexes.
void WorkArea::discard_changes() {
    if (keys_pending_) buf_.assign(buf_.size(), ' ');
    else if (dirty_) buf_ = orig_;
    dirty_ = false;
}

// Ends the change in the first n indexes, the ones that had begun it. One that fails is marked
// broken and the others are still ended.
void WorkArea::end_changes(std::size_t n) {
    for (std::size_t i = 0; i < n && i < indexes_.size(); ++i) {
        try {
            indexes_[i]->end_change();
        } catch (const Error& e) {
            indexes_[i]->mark_broken(by_full_disk(e));
        }
    }
}

void WorkArea::begin_index_change(std::size_t i) {
    NtxIndex& ix = *indexes_[i];
    ix.begin_change();
    // Opening, closing or committing indexes clears the list, and it starts again with nothing
    // known. This lets a run of changes between two commits pay for one sync per index: OnDisk
    // stays true until commit() takes the counts down. A Covered answer lasts only while no cover
    // has ended since it was noted.
    if (count_state_.size() != indexes_.size()) count_state_.assign(indexes_.size(), CountState::Unknown);
    CountState& state = count_state_[i];
    if (state == CountState::OnDisk || (state == CountState::Covered && cover_mark_ == g_covers_ended)) return;
    if (lag_covered(ix.path())) {
        state = CountState::Covered;
        cover_mark_ = g_covers_ended;
        return;
    }
    // The kernel may write the table's pages back before the commit flushes
    // this index: its count goes first, so that the disk never holds the
    // table's change beside an index that lacks it and counts nothing.
    ix.sync();
    state = CountState::OnDisk;
}

// Writes the pending record in a fixed order: count the change in the indexes, write the memo and
// the record, then change the keys. An error before the record is written drops the change; an
// error in an index afterwards leads to the undoing below. Both flags are needed: a record
// appended and never filled is not dirty but still owes its keys.
void WorkArea::flush_record() {
    if (!dirty_ && !keys_pending_) return;
    const bool was_new = keys_pending_;
    const std::size_t n = indexes_.size();
    std::vector<std::string> before(n), now(n);
    std::vector<char> changes(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        now[i] = indexes_[i]->key().evaluate(buf_.data());
        if (was_new) {
            changes[i] = 1;  // counted in flight by append_blank
            continue;
        }
        before[i] = indexes_[i]->key().evaluate(orig_.data());
        // An index whose key is the same before and after is left alone entirely: changing a price
        // does not touch an index on the name.
        changes[i] = before[i] != now[i];
    }
    const auto end_one = [&](std::size_t i) {
        try {
            indexes_[i]->end_change();
        } catch (const Error& e) {
            indexes_[i]->mark_broken(by_full_disk(e));
        }
    };
    // The indexes whose entries change count the change in flight before the
    // table is touched.
    if (!was_new) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!changes[i]) continue;
            try {
                begin_index_change(i);
            } catch (const Error&) {
                // Nothing is on the table yet, so the indexes counted before the one that failed
                // can end their change with their entries still correct.
                for (std::size_t j = 0; j < i; ++j)
                    if (changes[j]) end_one(j);
                discard_changes();
                throw;
            }
        }
    }
    if (dirty_) {
        try {
            // A memo's new blocks reach the disk before a record pointing to
            // them can: the kernel may write the table's pages back before
            // the commit. Nothing when the record brought no new text.
            if (MemoFile* m = table_->memo(); m && m->file().written() && !lag_covered(m->path())) m->sync();
            table_->write_record(recno_, buf_.data());
        } catch (const Error&) {
            // The change is lost; the area goes on with the record as it was
            // (blank, for one just appended, whose keys are still to be added).
            if (!was_new)
                for (std::size_t i = 0; i < n; ++i)
                    if (changes[i]) end_one(i);
            discard_changes();
            take_back_append();
            throw;
        }
    }
    // Cleared before the index work, so that an error thrown from there does not make the next
    // move write the same record again. was_new keeps what the loops below still need to know.
    dirty_ = false;
    keys_pending_ = false;
    appended_ = false;
    bool moved = false;
    FirstError failed;
    std::size_t failed_at = n;
    std::vector<std::size_t> done;
    for (std::size_t i = 0; i < n; ++i) {
        if (!changes[i]) continue;
        NtxIndex& ix = *indexes_[i];
        try {
            // A new record's key and the end of its change go under one index lock.
            if (was_new) ix.insert_ending_change(now[i], recno_);
            else ix.replace(before[i], now[i], recno_);
        } catch (const Error& e) {
            // Its count stays up: the next open rebuilds it.
            ix.mark_broken(by_full_disk(e));
            if (!failed) {
                failed.keep();
                failed_at = i;
            }
            // A changed record is about to be put back, so going on would only add work to undo. A
            // new record stays in the table, so the remaining indexes must still receive its key.
            if (!was_new) break;
            continue;
        }
        if (!was_new) end_one(i);
        done.push_back(i);
        // order_ counts from 1, so index i controls when i + 1 equals it. Its entry has moved, and
        // the cursor has to be set on the record again.
        moved = moved || int(i) + 1 == order_;
    }
    if (failed && !was_new) {
        // A failed replace leaves the record as it was: the old record is
        // written again and the indexes changed already are changed back.
        bool restored = true, full = false;
        try {
            // With indexes 0, 1 and 2 all changing and index 1 failing, done holds 0 and failed_at
            // is 1: index 0 is changed back, index 1 is already marked broken, and index 2 was
            // only counted, so its change is just ended. Those in done had ended their change, so
            // they count a new one before the record is written again.
            for (std::size_t i : done) begin_index_change(i);
            table_->write_record(recno_, orig_.data());
            for (std::size_t i : done) indexes_[i]->replace(now[i], before[i], recno_);
        } catch (const Error& e) {
            restored = false;
            full = by_full_disk(e);
        }
        for (std::size_t i : done) {
            // When the undoing itself failed, table and index may disagree, so the index is marked
            // broken and not declared complete.
            if (restored) end_one(i);
            else indexes_[i]->mark_broken(full);
        }
        // Those after the failed one were counted but not touched.
        for (std::size_t i = failed_at + 1; i < n; ++i) {
            if (!changes[i]) continue;
            if (restored) end_one(i);
            else indexes_[i]->mark_broken(full);
        }
        buf_ = orig_;
        moved = true;
    }
    if (moved) {
        try {
            position_index();
        } catch (const Error&) {
            // With an index error already kept, that one is reported and a failure to set the
            // cursor is dropped.
            if (!failed) throw;
        }
    }
    failed.rethrow();
}

// Called before the area leaves its record. An append with no index and no field put has nothing
// to flush, so appended_ is cleared here as well: once the area moves on, the record can no longer
// be taken back.
void WorkArea::begin_move() {
    flush_record();
    appended_ = false;
    // The record moved to is read from the file, not from a block read before.
    if (table_->shared()) table_->drop_cache();
}

// Needed when a record was reached by number, the order changed or a key moved: next() and prev()
// go on from the index's own cursor, not from recno_. In record order or at end of file there is
// nothing to set.
void WorkArea::position_index() {
    if (NtxIndex* ix = controlling(); ix && !eof_) {
        fetch();
        ix->position(ix->key().evaluate(buf_.data()), recno_);
    }
}

// ---------------------------------------------------------------- moving

bool WorkArea::first_visible(int dir) {
    // Searches from the top for a positive dir, from the bottom otherwise, and stops on the first
    // record that loads and is visible. On false the area may stand on a hidden record it tried
    // last, so callers go on to set_eof().
    if (NtxIndex* ix = controlling()) {
        for (std::uint32_t r = dir > 0 ? ix->first() : ix->last(); r != 0; r = dir > 0 ? ix->next() : ix->prev()) {
            if (load(r) && visible()) return true;
        }
        return false;
    }
    const std::uint32_t n = reccount();
    if (dir > 0) {
        for (std::uint32_t r = 1; r <= n; ++r)
            if (load(r) && visible()) return true;
    } else {
        for (std::uint32_t r = n; r >= 1; --r)
            if (load(r) && visible()) return true;
    }
    return false;
}

// Moves to the next visible record in the controlling order. As in first_visible(), false can
// leave the area on a hidden record, and the caller must then place it.
bool WorkArea::step(int dir) {
    flush_record();
    if (NtxIndex* ix = controlling()) {
        for (std::uint32_t r = dir > 0 ? ix->next() : ix->prev(); r != 0; r = dir > 0 ? ix->next() : ix->prev()) {
            if (load(r) && visible()) return true;
        }
        return false;
    }
    for (std::uint32_t r = recno_;;) {
        // Checked before the subtraction: the number is unsigned and must not pass below 1.
        // Forward, the end shows when load() refuses the number.
        if (dir < 0 && r <= 1) return false;
        r = dir > 0 ? r + 1 : r - 1;
        if (!load(r)) return false;
        if (visible()) return true;
    }
}

// When the table is empty or no record is visible, both the end and the beginning flag are set;
// otherwise neither is.
void WorkArea::go_top() {
    begin_move();
    bof_ = false;
    if (first_visible(1)) return;
    set_eof();
    bof_ = true;
}

void WorkArea::go_bottom() {
    begin_move();
    bof_ = false;
    if (first_visible(-1)) return;
    set_eof();
    bof_ = true;
}

// Visibility is not asked: a deleted or filtered record can be reached by its number. Zero or a
// number past the end gives end of file.
void WorkArea::go_to(std::uint32_t r) {
    begin_move();
    bof_ = false;
    if (!load(r)) {
        set_eof();
        return;
    }
    position_index();
}

void WorkArea::skip(long n) {
    if (n == 0) {
        begin_move();
        // Skipping by zero writes pending changes and marks the record unread, so the next field
        // access reads it from the file.
        if (!eof_) load(recno_);
        return;
    }
    // A skip goes on with the table's read block: in a shared open a run of
    // next records is served from it while it is young (table.h).
    flush_record();
    bof_ = false;
    if (n > 0) {
        if (eof_) return;
        for (long i = 0; i < n; ++i) {
            if (!step(1)) {
                set_eof();
                return;
            }
        }
        return;
    }
    long left = -n;
    // From end of file the last visible record is itself the first step back: skip(-3) lands on it
    // and then goes two further, and skip(-1) stays on it.
    if (eof_) {
        if (!first_visible(-1)) {
            set_eof();
            bof_ = true;
            return;
        }
        --left;
    }
    for (long i = 0; i < left; ++i) {
        if (!step(-1)) {
            // Running off the top leaves the area on the first visible record with bof_ set, not
            // before it.
            if (!first_visible(1)) set_eof();
            bof_ = true;
            return;
        }
    }
}

// ---------------------------------------------------------------- fields

Value WorkArea::get(std::string_view name) const {
    const int i = field_index(name);
    if (i < 0) throw Error(path(), "no field named " + std::string(name));
    return get(i);
}

Value WorkArea::get(int index) const {
    const auto& s = structure();
    if (index < 0 || std::size_t(index) >= s.size()) throw Error(path(), "no field at position " + std::to_string(index));
    fetch();
    // The blank record has no memo text, so the answer is given without asking the memo file.
    if (eof_ && s[std::size_t(index)].type == 'M') return Value(std::string());
    return field_in(buf_, index);
}

double WorkArea::num(int index) const {
    const auto& s = structure();
    if (index < 0 || std::size_t(index) >= s.size()) throw Error(path(), "no field at position " + std::to_string(index));
    // A numeric field is parsed straight from the buffer with no Value built. Another type goes
    // through get(), whose number() throws when the value is of another kind.
    if (s[std::size_t(index)].type != 'N') return get(index).number();
    fetch();
    return dbf::parse_number(std::string_view(buf_.data() + table_->offsets()[std::size_t(index)],
                                              std::size_t(s[std::size_t(index)].length)));
}

Value WorkArea::field_in(std::string_view record, int index) const {
    const auto& s = structure();
    if (index < 0 || std::size_t(index) >= s.size()) throw Error(path(), "no field at position " + std::to_string(index));
    // The bytes need not come from buf_, but the offsets hold only for a record of exactly this
    // table's length.
    if (record.size() != std::size_t(table_->record_length()))
        throw Error(path(), "a record of " + std::to_string(record.size()) + " bytes is not one of this table");
    const FieldDef& f = s[std::size_t(index)];
    const std::string_view bytes = record.substr(std::size_t(table_->offsets()[std::size_t(index)]), std::size_t(f.length));
    if (f.type == 'M') {
        // Block 0 stands for a field without text and is not read.
        const std::uint32_t block = dbf::parse_memo_block(bytes);
        if (block == 0) return Value(std::string());
        return Value(text::from_cp1250(table_->memo()->read(block)));
    }
    return dbf::decode_value(f, bytes);
}

void WorkArea::put(std::string_view name, const Value& v) {
    const int i = field_index(name);
    if (i < 0) throw Error(path(), "no field named " + std::string(name));
    put(i, v);
}

void WorkArea::put(int index, const Value& v) {
    const auto& s = structure();
    if (index < 0 || std::size_t(index) >= s.size()) throw Error(path(), "no field at position " + std::to_string(index));
    require_write("replace");
    fetch();
    const FieldDef& f = s[std::size_t(index)];
    char* at = buf_.data() + table_->offsets()[std::size_t(index)];
    if (f.type == 'M') {
        if (v.kind() != Value::Kind::Text) throw Error(path(), "type mismatch: memo field " + f.name + " takes text");
        // The text goes to new blocks, so the record on disk keeps its own until
        // it is written; only a text put since then (no record points to it)
        // may be written over.
        const auto field_bytes = [&](const std::string& rec) {
            return std::string_view(rec.data() + (at - buf_.data()), std::size_t(f.length));
        };
        const std::uint32_t old_block = dbf::parse_memo_block(field_bytes(buf_));
        // The block on disk must survive until the new record replaces it. If it is 12, the first
        // put passes 0 and gets a new block, say 20; a second put before the flush finds 20 in the
        // buffer and 12 in orig_, so 20 may be used again. An appended record has nothing on disk
        // to keep while its keys are pending.
        const std::uint32_t on_disk = keys_pending_ ? 0 : dbf::parse_memo_block(field_bytes(dirty_ ? orig_ : buf_));
        std::uint32_t block = 0;
        try {
            block = table_->memo()->write(text::to_cp1250(v.text()), old_block != on_disk ? old_block : 0);
        } catch (const Error&) {
            // The record is not written half filled: what was put since it was
            // last written is dropped (and a record appended for it taken back).
            discard_changes();
            take_back_append();
            throw;
        }
        // orig_ is taken at the first change since the last write and not again: a second copy
        // would already hold the first change, and flush_record() would compute the wrong old keys
        // from it.
        if (!dirty_ && !keys_pending_) orig_ = buf_;
        if (!dbf::format_memo_block_to(block, at, f.length))
            throw Error(path(), "memo field " + f.name + " is too narrow for block " + std::to_string(block));
    } else {
        // The value is encoded in place; encode_value_to leaves the bytes alone when it throws.
        if (!dirty_ && !keys_pending_) orig_ = buf_;
        dbf::encode_value_to(f, v, at, path());
    }
    dirty_ = true;
}

// The view points into the area's own buffer: a later put, append or read of another record
// changes the bytes under it. Copy them to keep them.
std::string_view WorkArea::raw(int index) const {
    if (index < 0 || index >= field_count()) throw Error(path(), "no field at position " + std::to_string(index));
    fetch();
    return std::string_view(buf_.data() + table_->offsets()[std::size_t(index)],
                            std::size_t(structure()[std::size_t(index)].length));
}

void WorkArea::put_raw(int index, std::string_view bytes) {
    if (index < 0 || index >= field_count()) throw Error(path(), "no field at position " + std::to_string(index));
    const FieldDef& f = structure()[std::size_t(index)];
    // The bytes of a memo field are a block number, which has meaning only in this table's own
    // memo file. put_back_raw() takes them, for bytes that came from this table.
    if (f.type == 'M') throw Error(path(), "field " + f.name + " cannot take these bytes as they are");
    put_back_raw(index, bytes);
}

void WorkArea::put_back_raw(int index, std::string_view bytes) {
    if (index < 0 || index >= field_count()) throw Error(path(), "no field at position " + std::to_string(index));
    const FieldDef& f = structure()[std::size_t(index)];
    if (bytes.size() != std::size_t(f.length))
        throw Error(path(), "field " + f.name + " cannot take these bytes as they are");
    require_write("replace");
    fetch();
    if (!dirty_ && !keys_pending_) orig_ = buf_;
    std::memcpy(buf_.data() + table_->offsets()[std::size_t(index)], bytes.data(), bytes.size());
    dirty_ = true;
}

std::vector<Value> WorkArea::scatter() const {
    std::vector<Value> out;
    out.reserve(structure().size());
    for (int i = 0; i < field_count(); ++i) out.push_back(get(i));
    return out;
}

void WorkArea::gather(const std::vector<Value>& values) {
    // A shorter list leaves the remaining fields alone and surplus values are ignored. When a put
    // throws, the values before it usually stay pending in the buffer, except that a failed memo
    // write drops them.
    const int n = std::min(field_count(), int(values.size()));
    for (int i = 0; i < n; ++i) put(i, values[std::size_t(i)]);
}

// ---------------------------------------------------------------- records and locks

bool WorkArea::append_blank() {
    if (table_->read_only()) throw Error(path(), "append: the table is open read-only");
    // A shared append after a changed last record (appending in a loop, no
    // index to keep) writes that record in the same write as the new one.
    const bool merge = table_->shared() && indexes_.empty() && dirty_ && !keys_pending_ && !eof_ &&
                       recno_ == table_->record_count();
    // begin_move() would flush the changed record in a write of its own, so the merged way only
    // drops the cache and leaves the record dirty for append().
    if (merge) table_->drop_cache();
    else begin_move();
    if (blank_.size() != buf_.size()) blank_.assign(buf_.size(), ' ');
    // The new record's keys go in at the next flush; until then the indexes
    // count a change in flight, so that a crash in between is seen.
    std::size_t begun = 0;
    std::uint32_t r = 0;
    // Points at buf_ itself, so the buffer must not be blanked before append() has returned.
    const Table::Changed previous{recno_, buf_.data()};
    bool previous_written = false;
    try {
        // begun is the number of indexes that took the change, so an error or a refusal ends
        // exactly those.
        for (; begun < indexes_.size(); ++begun) begin_index_change(begun);
        r = table_->append(blank_.data(), merge ? &previous : nullptr, &previous_written);
    } catch (const Error&) {
        end_changes(begun);
        if (merge) {
            // The previous record may have reached the file before the append failed. Then its
            // change stands and is no longer pending; otherwise it is dropped like any failed
            // write.
            if (previous_written) {
                dirty_ = false;
            } else {
                discard_changes();
                take_back_append();
            }
        }
        if (!eof_) load(recno_);
        else set_eof();
        throw;
    }
    // No record was added. In the merged case the previous record was not flushed beforehand, so
    // it is written now, and the area stays where it was.
    if (r == 0) {
        end_changes(begun);
        if (merge) flush_record();
        if (!eof_) load(recno_);
        else set_eof();
        return false;
    }
    buf_ = blank_;
    recno_ = r;
    eof_ = bof_ = false;
    loaded_ = true;
    dirty_ = false;
    // Without indexes no keys are owed, and an untouched blank record needs no further write.
    keys_pending_ = !indexes_.empty();
    appended_ = true;
    return true;
}

void WorkArea::take_back_append() noexcept {
    // Acts only while the area still stands on a record it appended and has not settled by a
    // flush, a move or a lock change. When the table refuses, the blank record stays current and
    // its keys stay pending.
    if (!appended_) return;
    appended_ = false;
    try {
        if (!table_->take_back(recno_)) return;
    } catch (const Error&) {
        return;
    }
    // Its keys were counted in flight and never added.
    if (keys_pending_) end_changes(indexes_.size());
    set_eof();
}

void WorkArea::delete_record() {
    require_write("delete");
    fetch();
    // The mark is the record's first byte and is treated like a field change: it waits in the
    // buffer and goes out with the next flush. The record keeps its place until the table is
    // packed.
    if (!dirty_ && !keys_pending_) orig_ = buf_;
    buf_[0] = dbf::kDeletedFlag;
    dirty_ = true;
}

void WorkArea::recall() {
    require_write("recall");
    fetch();
    if (!dirty_ && !keys_pending_) orig_ = buf_;
    buf_[0] = dbf::kLiveFlag;
    dirty_ = true;
}

bool WorkArea::rlock() {
    {
        // The pending record is written while its lock is still held; released first, another
        // program could lock the record and read the old contents. The old locks go before the new
        // one is asked for, so a refusal leaves the area with none.
        Table::ReleaseScope last(*table_);
        flush_record();
        appended_ = false;
        table_->unlock_all();
    }
    if (eof_) return false;
    if (!table_->lock_record(recno_)) return false;
    // Marks the record unread, so that the fields seen under the lock are those in the file now
    // and not those read before it was granted.
    load(recno_);
    return true;
}

bool WorkArea::lock_record(std::uint32_t r) {
    // Unlike rlock(), this keeps the locks already held. The buffer is renewed only when the
    // locked record is the current one.
    flush_record();
    if (!table_->lock_record(r)) return false;
    if (!eof_ && r == recno_) load(recno_);
    return true;
}

bool WorkArea::flock() {
    flush_record();
    appended_ = false;
    if (!table_->lock_file()) return false;
    // Another program may have changed the record before the file lock was granted, so it is read
    // again at the next access.
    if (!eof_) load(recno_);
    return true;
}

void WorkArea::unlock() {
    Table::ReleaseScope last(*table_);
    flush_record();
    appended_ = false;
    table_->unlock_all();
}

void WorkArea::unlock_record(std::uint32_t r) {
    flush_record();
    // Once its lock is given up, an appended record may be used by others and is no longer taken
    // back. Releasing some other record does not affect that.
    if (r == recno_) appended_ = false;
    table_->unlock_record(r);
}

// ---------------------------------------------------------------- scopes

bool WorkArea::in_scope_start(const Scope& s, std::uint32_t& left) {
    // Puts the area on the first record of the scope, or returns false when there is none. The
    // count has two meanings: for Next it is how many records to visit, for Record it is the
    // record's number.
    left = s.count;
    switch (s.range) {
        case Scope::Range::All:
            go_top();
            return !eof_;
        case Scope::Range::Record:
            go_to(s.count);
            return !eof_ && visible();
        case Scope::Range::Next:
            if (s.count == 0) return false;
            [[fallthrough]];
        case Scope::Range::Rest:
            begin_move();
            if (eof_) return false;
            // Next and Rest begin with the current record itself; if it is hidden, with the next
            // visible one. A Next of 0 has already returned without moving.
            if (visible()) return true;
            if (step(1)) return true;
            set_eof();
            return false;
    }
    return false;
}

void WorkArea::eval(const std::function<void(WorkArea&)>& fn, Scope scope) {
    std::uint32_t left = 0;
    if (!in_scope_start(scope, left)) return;
    for (;;) {
        // The while condition ends the run and leaves the area on the record that failed it; the
        // for condition merely passes a record over.
        if (scope.while_ && !scope.while_(*this)) return;
        if (!scope.for_ || scope.for_(*this)) fn(*this);
        if (eof_) return;  // fn may have moved the area to the end
        if (scope.range == Scope::Range::Record) return;
        // Records passed over by the for condition count too: Next 3 from record 5 in plain record
        // order visits 5, 6 and 7 and ends standing on 7, even if only one of them was handed to
        // fn.
        if (scope.range == Scope::Range::Next && --left == 0) return;
        if (!step(1)) {
            set_eof();
            return;
        }
    }
}

std::uint64_t WorkArea::count(Scope scope) {
    std::uint64_t n = 0;
    eval([&](WorkArea&) { ++n; }, std::move(scope));
    return n;
}

std::vector<double> WorkArea::sum(const std::vector<std::string>& names, Scope scope) {
    // Names and types are checked before the area moves, so a wrong name throws with the current
    // record unchanged. With no record in the scope the sums are 0.
    std::vector<int> idx;
    for (const auto& n : names) {
        const int i = field_index(n);
        if (i < 0) throw Error(path(), "no field named " + n);
        if (structure()[std::size_t(i)].type != 'N') throw Error(path(), "field " + n + " is not numeric");
        idx.push_back(i);
    }
    std::vector<double> out(names.size(), 0.0);
    eval(
        [&](WorkArea& a) {
            for (std::size_t k = 0; k < idx.size(); ++k) out[k] += a.get(idx[k]).number();
        },
        std::move(scope));
    return out;
}

bool WorkArea::locate(Predicate p, Scope scope) {
    // Both conditions are stored in the area for continue_locate(), with the for condition folded
    // into the predicate. The range is not stored: after a locate over Next 10, continuing may go
    // on to the end of the table.
    locate_for_ = scope.for_ ? Predicate([p, f = scope.for_](WorkArea& a) { return f(a) && p(a); }) : p;
    locate_while_ = scope.while_;
    found_ = false;
    std::uint32_t left = 0;
    if (!in_scope_start(scope, left)) return false;
    for (;;) {
        if (locate_while_ && !locate_while_(*this)) return false;
        if (locate_for_(*this)) return found_ = true;
        if (scope.range == Scope::Range::Record) return false;
        if (scope.range == Scope::Range::Next && --left == 0) return false;
        if (!step(1)) {
            set_eof();
            return false;
        }
    }
}

bool WorkArea::continue_locate() {
    found_ = false;
    if (!locate_for_) return false;
    begin_move();
    if (eof_) return false;
    for (;;) {
        // Steps before testing, so the record found last is not found again.
        if (!step(1)) {
            set_eof();
            return false;
        }
        if (locate_while_ && !locate_while_(*this)) return false;
        if (locate_for_(*this)) return found_ = true;
    }
}

// ---------------------------------------------------------------- indexes

void WorkArea::add_indexes(const std::vector<std::string>& paths) {
    // Opens the indexes one after another and makes each fit for use before it joins the area. An
    // error leaves those already added in place. The first index of an area becomes the
    // controlling one; later ones only follow the changes.
    flush_record();
    for (const auto& p : paths) {
        const std::string want = index_path(p);
        const auto found = os::find_file(want);
        if (!found) throw Error(want, "index file not found");
        auto ix = std::make_unique<NtxIndex>(NtxIndex::open(*found, structure(), !table_->read_only()));
        if (ix->needs_rebuild()) {
            // A writer died between its table write and its index writes.
            if (table_->read_only())
                throw Error(*found, "index was left half changed by a program that stopped; open the table for "
                                    "writing to rebuild it");
            // Key and uniqueness are copied out first, because the assignment below replaces the
            // index they come from.
            const std::string key = ix->key().text();
            const bool unique = ix->unique();
            // Records appended by others since the last count must enter the rebuilt index too.
            if (table_->shared()) table_->refresh_count();
            *ix = build_from_table(*found, key, unique);
        } else if (ix->left_half_changed()) {
            // A writer died in the middle while others still use the index:
            // it lacks that change, so it is repaired before any seek trusts it.
            if (!repair_shared(*ix, false))
                throw Error(*found, "index was left half changed by a program that stopped and is still in use by "
                                    "other programs; try again in a moment");
        }
        if (!table_->shared()) ix->set_exclusive(true);
        indexes_.push_back(std::move(ix));
        count_state_.clear();
        if (order_ == 0) order_ = 1;
    }
    // The current record does not change when an index is added; the controlling index is set on
    // it, so that a following skip goes on from there.
    position_index();
}

void WorkArea::clear_indexes() {
    flush_record();
    for (auto& ix : indexes_) ix->close();
    indexes_.clear();
    count_state_.clear();
    order_ = 0;
}

bool WorkArea::repair_shared(NtxIndex& ix, bool lagging) {
    std::uint32_t next = 1;
    // Handed to repair() as the way to start reading over: it writes out buffered appends, takes
    // the new count, forgets cached blocks and sends the record source back to record 1. Both
    // lambdas share next for that reason.
    const auto reread = [&] {
        table_->flush();
        table_->refresh_count();
        table_->drop_cache();
        next = 1;
    };
    return ix.repair(structure(), reread, table_records(next), kRepairWait, lagging);
}

// The source keeps a reference to the caller's counter, so that variable must outlive it. It hands
// out deleted and filtered records as well, because an index covers the whole table and not just
// what is visible.
NtxIndex::RecordSource WorkArea::table_records(std::uint32_t& next) {
    next = 1;
    return [this, &next](std::uint32_t& recno, const char*& record) {
        if (next > table_->record_count()) return false;
        record = table_->record_at(next);
        recno = next++;
        return true;
    };
}

NtxIndex WorkArea::build_from_table(const std::string& p, const std::string& key, bool unique) {
    // The new file counts no change in flight: every record it holds must be on disk.
    table_->flush();
    std::uint32_t next = 1;
    return NtxIndex::build(p, key, unique, structure(), table_records(next));
}

void WorkArea::rebuild_indexes() {
    for (int n = 1; n <= int(indexes_.size()); ++n) rebuild_index(n);
}

void WorkArea::rebuild_index(int n) {
    if (n < 1 || n > int(indexes_.size())) throw Error(path(), "no index number " + std::to_string(n));
    flush_record();
    NtxIndex& ix = *indexes_[std::size_t(n - 1)];
    // A shared index is repaired in its own file, which other programs may have open. Only an
    // exclusive one is built anew and exchanged.
    if (table_->shared()) {
        if (!repair_shared(ix, true))
            throw Error(ix.path(), "index is being rebuilt by another program; try again in a moment");
        return;
    }
    const std::string p = ix.path();
    const std::string key = ix.key().text();
    const bool unique = ix.unique();
    // Built before the old one is closed: if the build throws, the area still holds its index
    // object.
    NtxIndex fresh = build_from_table(p, key, unique);
    ix.close();
    ix = std::move(fresh);
    ix.set_exclusive(true);
    count_state_.clear();
}

// Gives pack and zap a function that builds each index over the rewritten records and adds it to
// the same switch as the table. The result refers to built, which must live until the rewrite is
// over. The indexes are built in the area's order, because adopt_rewritten() pairs them by
// position.
RewriteExtras WorkArea::index_rewrites(std::vector<NtxIndex>& built) {
    return [this, &built](const RewriteSource& src, FileSwitch& sw) {
        // A buffer of its own, so the rewrite does not disturb the area's current record.
        std::string rec(buf_.size(), ' ');
        for (auto& ix : indexes_) {
            SideFile& side = sw.add(ix->path(), "new");
            std::uint32_t next = 1;
            built.push_back(NtxIndex::build_side(side, ix->key().text(), ix->unique(), structure(),
                                                 [&](std::uint32_t& recno, const char*& record) {
                                                     // Numbers follow the rewritten source, from 1 to
                                                     // src.count, and not the old table, whose record
                                                     // numbers may no longer hold.
                                                     if (next > src.count) return false;
                                                     src.read(next, rec.data());
                                                     recno = next++;
                                                     record = rec.data();
                                                     return true;
                                                 }));
        }
    };
}

// Called after the table's rewrite has succeeded. Each old index is closed before the new one
// takes its place in the same slot, so order_ goes on naming the same index.
void WorkArea::adopt_rewritten(std::vector<NtxIndex>& built) {
    count_state_.clear();
    for (std::size_t i = 0; i < indexes_.size() && i < built.size(); ++i) {
        indexes_[i]->close();
        *indexes_[i] = std::move(built[i]);
        indexes_[i]->switched_in();
        indexes_[i]->set_exclusive(true);
    }
}

void WorkArea::create_index(const std::string& p, const std::string& key, bool unique) {
    if (table_->read_only()) throw Error(path(), "index: the table is open read-only");
    begin_move();
    if (table_->shared()) table_->refresh_count();
    const std::string file = index_path(p);
    auto built = std::make_unique<NtxIndex>(build_from_table(file, key, unique));
    if (!table_->shared()) built->set_exclusive(true);
    // The new file replaced the old one of that name: an index of the area
    // open on it goes on with the new one.
    const auto same = [&](const std::string& open_path) {
        // Compared as normalized text, so ./a.NTX and a.NTX are the same file; links are not
        // followed.
        return std::filesystem::path(open_path).lexically_normal() == std::filesystem::path(file).lexically_normal();
    };
    auto it = std::find_if(indexes_.begin(), indexes_.end(), [&](const auto& ix) { return same(ix->path()); });
    count_state_.clear();
    if (it != indexes_.end()) {
        (*it)->close();
        *it = std::move(built);
        order_ = int(it - indexes_.begin()) + 1;
    } else {
        indexes_.push_back(std::move(built));
        // The index just created controls from here on: as the third of the area it makes order_
        // 3. One that replaces an open index keeps that index's position.
        order_ = int(indexes_.size());
    }
    go_top();
}

void WorkArea::reindex() {
    if (table_->shared()) throw Error(path(), "reindex needs the table open exclusively");
    flush_record();
    table_->flush();
    rebuild_indexes();
    go_top();
}

void WorkArea::set_order(int n) {
    // Number 0 is allowed and means plain record order. The current record stays the same; only
    // the way onward from it changes.
    if (n < 0 || n > int(indexes_.size())) throw Error(path(), "no index number " + std::to_string(n));
    flush_record();
    order_ = n;
    position_index();
}

bool WorkArea::seek(const Value& key, std::optional<bool> soft) {
    NtxIndex* ix = controlling();
    if (!ix) throw Error(path(), "seek needs a controlling index");
    begin_move();
    bof_ = false;
    found_ = false;
    // The key is built after the flush in begin_move(), and a value of the wrong kind throws here
    // with the area still on its record.
    const std::string k = key_for(ix->key(), key, ix->path());
    bool hit = false;
    std::uint32_t r = ix->seek(k, hit);
    while (r != 0 && !(load(r) && visible())) r = ix->next();
    if (r != 0) {
        // Only the length of the sought key is compared, so SMI finds a record whose key is SMITH.
        // The test is made on the record finally reached, since hidden ones may have been passed
        // over.
        found_ = ix->current_key().compare(0, k.size(), k) == 0;
        // A soft seek that misses stays on the record reached, with found_ false; a plain one goes
        // to end of file. The argument, when given, overrules the process's setting.
        if (found_ || soft.value_or(reg().softseek)) return found_;
    }
    set_eof();
    return false;
}

// ---------------------------------------------------------------- whole table

void WorkArea::commit() {
    flush_record();
    table_->flush();
    // The indexes reach the disk with their counts still up, then the memo
    // and the table, and only then may the counts go down: whatever a power
    // cut keeps, an index that lacks a record of the table counts a change.
    for (auto& ix : indexes_) ix->sync();
    table_->commit();
    for (auto& ix : indexes_) ix->changes_on_disk();
    // The counts are down again, so the next change must bring its count to disk anew.
    count_state_.clear();
}

void WorkArea::pack() {
    if (table_->shared()) throw Error(path(), "pack needs the table open exclusively");
    flush_record();
    std::vector<NtxIndex> built;
    // If the rewrite throws, built is dropped and the area keeps its old index objects. Afterwards
    // record numbers may have changed, so the area starts again at the top.
    table_->pack(index_rewrites(built));
    adopt_rewritten(built);
    go_top();
}

void WorkArea::zap() {
    if (table_->shared()) throw Error(path(), "zap needs the table open exclusively");
    flush_record();
    keys_pending_ = false;
    std::vector<NtxIndex> built;
    table_->zap(index_rewrites(built));
    adopt_rewritten(built);
    go_top();
}

// Goes through all the steps even when one fails, and reports the first error at the end. A second
// call finds no open table and returns, so the destructor may follow an explicit close.
void WorkArea::close() {
    if (!table_ || !table_->is_open()) return;
    FirstError err;
    try {
        flush_record();
    } catch (const Error&) {
        err.keep();
    }
    // The table's buffered appends go to disk before the indexes say their
    // changes are complete.
    bool table_written = false, full = false;
    try {
        table_->flush();
        table_written = true;
    } catch (const Error& e) {
        err.keep();
        full = by_full_disk(e);
    }
    for (auto& ix : indexes_) {
        // Records that did not reach the file may already have keys in the indexes, so none of
        // these may claim to be complete.
        if (!table_written) ix->mark_broken(full);
        try {
            ix->close();
        } catch (const Error&) {
            err.keep();
        }
    }
    indexes_.clear();
    count_state_.clear();
    order_ = 0;
    try {
        table_->close();
    } catch (const Error&) {
        err.keep();
    }
    err.rethrow();
}

// ---------------------------------------------------------------- the process's areas

UseResult use(const std::string& path, const std::string& alias_in, const UseOptions& options) {
    Registry& r = reg();
    const std::string alias =
        upper_ascii(alias_in.empty() ? std::filesystem::path(os::normalize_separators(path)).stem().string() : alias_in);
    // Checked before the file is touched. Aliases are unique in the process without regard to
    // ASCII case, because they are stored in upper case.
    if (area(std::string_view(alias))) {
        UseResult out;
        out.status = OpenStatus::AliasInUse;
        out.reason = "alias " + alias + " is in use";
        return out;
    }
    // Takes the lowest free number: with 1, 2 and 4 open the next area is 3.
    int n = 1;
    while (r.areas.count(n)) ++n;
    std::unique_ptr<WorkArea> a(new WorkArea());
    a->number_ = n;
    a->alias_ = alias;
    a->serial_ = ++r.openings;
    const int before = r.selected;
    UseResult out = WorkArea::open_into(*a, path, options);
    // The area joins the list and is selected only after it has opened fully, so a refused table
    // changes neither.
    if (!out) return out;
    WorkArea& opened = *a;
    r.areas[n] = std::move(a);
    r.selected = n;
    out.area = AreaHandle(opened, options.restore_selection ? std::optional<int>(before) : std::nullopt);
    return out;
}

// ---------------------------------------------------------------- handles

AreaHandle::AreaHandle(WorkArea& area, std::optional<int> restore)
    : area_(&area), number_(area.number()), serial_(area.serial_), restore_(restore) {}

AreaHandle::AreaHandle(AreaHandle&& other) noexcept
    : area_(other.area_), number_(other.number_), serial_(other.serial_), restore_(other.restore_) {
    // The source forgets its area, so that only one handle closes it.
    other.forget();
}

AreaHandle& AreaHandle::operator=(AreaHandle&& other) noexcept {
    if (this == &other) return *this;
    // The area held so far is closed first, and its selection restored, before the other's is
    // taken over.
    reset();
    area_ = other.area_;
    number_ = other.number_;
    serial_ = other.serial_;
    restore_ = other.restore_;
    other.forget();
    return *this;
}

AreaHandle::~AreaHandle() { reset(); }

void AreaHandle::reset() noexcept {
    try {
        close();
    } catch (const std::exception&) {
        // Destructors cannot report; close() does.
    }
}

void AreaHandle::forget() noexcept {
    area_ = nullptr;
    number_ = 0;
    serial_ = 0;
    restore_.reset();
}

WorkArea* AreaHandle::get() const& noexcept {
    if (!area_) return nullptr;
    // The slot may have been closed and opened again meanwhile: only the same
    // opening counts, and the stored pointer is not looked at before that.
    WorkArea* a = area(number_);
    return a && a->serial_ == serial_ ? a : nullptr;
}

WorkArea& AreaHandle::operator*() const& {
    WorkArea* a = get();
    if (!a) throw Error("", "the table handle holds no open work area");
    return *a;
}

WorkArea* AreaHandle::operator->() const { return &**this; }

// Gives up ownership: the area stays open in the process's list until it is closed there, and the
// selection is no longer restored.
WorkArea& AreaHandle::keep() {
    WorkArea& a = **this;
    forget();
    return a;
}

void AreaHandle::close() {
    WorkArea* a = get();
    const std::optional<int> restore = restore_;
    // Forgotten before the close, so that an error from it does not leave a handle that would try
    // again. The selection is restored even when the area was already closed elsewhere.
    forget();
    if (restore) select(*restore);
    if (a) close_area(*a);
}

int selected() { return reg().selected; }

void select(int number) { reg().selected = number; }

bool select(std::string_view alias) {
    WorkArea* a = area(alias);
    // An unknown alias leaves the selection as it was, whereas selecting by number takes a number
    // with no open area.
    if (!a) return false;
    reg().selected = a->number();
    return true;
}

WorkArea& current() {
    WorkArea* a = area(selected());
    if (!a) throw Error("", "no table is open in work area " + std::to_string(selected()));
    return *a;
}

WorkArea* area(std::string_view alias) {
    const std::string want = upper_ascii(alias);
    for (auto& [n, a] : reg().areas)
        if (a->alias() == want) return a.get();
    return nullptr;
}

WorkArea* area(int number) {
    auto& m = reg().areas;
    auto it = m.find(number);
    return it == m.end() ? nullptr : it->second.get();
}

void close_area(WorkArea& a) {
    auto& m = reg().areas;
    auto it = m.find(a.number());
    // An area that is not in the list, such as a detached one, is closed but not destroyed, since
    // someone else owns it.
    if (it == m.end() || it->second.get() != &a) {
        a.close();
        return;
    }
    // Taken out of the list before closing, so the number is free even when the close throws. The
    // area is destroyed on return, and references to it end there.
    std::unique_ptr<WorkArea> owned = std::move(it->second);
    m.erase(it);
    owned->close();
}

void close_area(std::string_view alias) {
    if (WorkArea* a = area(alias)) close_area(*a);
}

void close_area(int number) {
    if (WorkArea* a = area(number)) close_area(*a);
}

void close_all() {
    FirstError err;
    auto& m = reg().areas;
    while (!m.empty()) {
        try {
            // Ends even when closes fail, because close_area() removes the entry before it closes.
            close_area(*m.begin()->second);
        } catch (const Error&) {
            err.keep();
        }
    }
    err.rethrow();
}

void commit_all() {
    for (auto& [n, a] : reg().areas) a->commit();
}

void set_deleted_hidden(bool hidden) { reg().deleted_hidden = hidden; }
bool deleted_hidden() { return reg().deleted_hidden; }
void set_softseek(bool on) { reg().softseek = on; }
bool softseek() { return reg().softseek; }

LagCover::LagCover(const std::vector<std::string>& paths) : pid_(int(::getpid())) {
    for (const std::string& p : paths) {
        std::uint64_t device = 0, inode = 0;
        const auto found = os::find_file(index_path(p));
        // A path without a file is passed over. The entry names the file by device and inode, so
        // an area that opened it under another path is covered too.
        if (!found || !file_identity(*found, device, inode)) continue;
        covered_files().insert({device, inode, pid_});
        files_.emplace_back(device, inode);
    }
}

LagCover::~LagCover() {
    for (const auto& [device, inode] : files_) {
        const auto it = covered_files().find({device, inode, pid_});
        // Erases one entry only: when two covers name the same file, it stays covered until both
        // have ended.
        if (it != covered_files().end()) covered_files().erase(it);
    }
    // Makes each answer noted as Covered out of date, so the next index change asks again and
    // syncs its count if no cover is left.
    ++g_covers_ended;
}

}  // namespace xbase
