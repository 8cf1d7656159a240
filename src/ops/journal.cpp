/*
 * Records what a multi-table operation is about to do, so that an operation cut short can be
 * undone or completed later. The writer describes its steps, calls write() before touching the
 * tables, and close() at the end; meanwhile a write watch adds the actual record bytes to the
 * journal's tail. A lock on the journal marks its writer as alive. The repair scans a folder for
 * journals it can lock, decodes them and settles each: a begun one is undone from its last step
 * back, a committed one gets its removals marked, packed and finished. Records are recognised by
 * their contents, so later changes by others are left alone.
 */
#include "ops/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "maker/tolmir.h"
#include "platform/xbase/dbf_format.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace ops {
namespace {

// Journals with this first line hold no record bytes, so the repair settles them by key and record
// number. The version is kept when such a journal is rewritten.
constexpr const char* kMagic1 = "MORVEL OPERATION JOURNAL 1";
constexpr const char* kMagic = "MORVEL OPERATION JOURNAL 2";
// Joined to the journal's path with the process number and a counter, as in "OP-x.JRN.tmp-4711-1".
// repair_in looks for the same text to recognise a write that never got its final name.
constexpr const char* kSide = ".tmp-";
// Writer and repair must lock the same byte, or a repair would settle the journal of an operation
// still running.
constexpr std::uint64_t kLockByte = 0;

// Keeps tabs and line ends free to act as separators: a tab becomes "%09", a line feed "%0A" and
// the percent sign itself "%25". The cast to unsigned matters, because a byte above 0x7F may be
// negative as a char and would then count as a control byte.
std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Control bytes too: a stored record's bytes may hold any.
        if (c == '%' || static_cast<unsigned char>(c) < 0x20) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// The reverse of escaped(). Nothing is returned for a broken escape, so that a damaged value is
// refused instead of being taken in altered.
std::optional<std::string> unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: in "%41" the last index is 2 and passes, while "%4" at the
        // end of the text fails.
        if (i + 2 >= s.size()) return std::nullopt;
        const std::string hex(s.substr(i + 1, 2));
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 2) return std::nullopt;
        out += char(v);
        i += 2;
    }
    return out;
}

// Empty fields are kept, so "a", an empty field and "b" give three entries. Even an empty line
// gives one entry, which is why decode can look at the first without asking.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        out.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return out;
        from = tab + 1;
    }
}

const char* phase_name(Journal::Phase p) {
    switch (p) {
    case Journal::Phase::Begun:
        return "begun";
    case Journal::Phase::Committed:
        return "committed";
    case Journal::Phase::Marked:
        return "marked";
    }
    return "begun";
}

std::string base_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string folder_of(const std::string& path) {
    const std::string f = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent, and the folder is then the current one.
    return f.empty() ? "." : f;
}

// A rename or an unlink is a change of the folder, and syncing the file alone does not make it
// last through a power cut. A failure here is not reported.
void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Tells whether the open file is still the one under that name, by device and inode. After the
// name was removed or given to another file the answer is no, though the descriptor still works.
bool same_file(int fd, const std::string& path) {
    struct stat a{}, b{};
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes the bytes under path atomically and returns the new file, locked.
std::pair<xbase::File, xbase::RangeLock> write_atomic(const std::string& path, const std::string& bytes) {
    // Together with the process number this gives every attempt a fresh side name, also when one
    // process writes several journals.
    static unsigned made = 0;
    for (int attempt = 0;; ++attempt) {
        const std::string side = path + kSide + std::to_string(::getpid()) + "-" + std::to_string(++made);
        std::string error;
        std::optional<xbase::File> f = xbase::File::create(side, &error);
        if (!f) throw xbase::Error(side, "cannot write the operation journal: " + error);
        // Locked before it has its name. A repair's scan may take the new file
        // for a dead writer's between its creation and the lock: then it holds
        // the file or has removed it, and the write goes to another one.
        xbase::RangeLock lock = xbase::RangeLock::try_take(f->fd(), kLockByte, 1, xbase::LockKind::Exclusive);
        if (!lock.held() || !same_file(f->fd(), side)) {
            // Attempts 0 to 49 go on to another side file; the one numbered 50 gives up with the
            // error.
            if (attempt < 50) continue;
            throw xbase::Error(side, "cannot lock the operation journal");
        }
        try {
            // The bytes are flushed before the rename, so the journal's name never leads to
            // half-written contents: a reader finds either the whole old journal or the whole new
            // one.
            f->write_at(0, bytes.data(), bytes.size());
            f->sync();
            if (std::rename(side.c_str(), path.c_str()) != 0)
                throw xbase::Error(path, "cannot write the operation journal");
        } catch (const xbase::Error&) {
            ::unlink(side.c_str());
            throw;
        }
        sync_folder(folder_of(path));
        // The handle takes on the final name. The lock belongs to the file and not to its name, so
        // it holds through the rename.
        f->set_path(path);
        return {std::move(*f), std::move(lock)};
    }
}

bool matches(const std::string& stored, const std::string& key, KeyMatch m) {
    // Trimmed lets "12" and "12 " be the same key; Exact keeps them apart.
    return m == KeyMatch::Exact ? stored == key : text::trim(stored) == text::trim(key);
}

// A record all of whose fields are blank: an append whose values never came.
bool blank(xbase::WorkArea& a) {
    for (int i = 0; i < a.field_count(); ++i)
        if (!text::trim(a.raw(i)).empty()) return false;
    return true;
}

bool blank_bytes(std::string_view record) {
    // Starts at 1 because byte 0 of a record is its deletion flag. Zero bytes count as blank as
    // well as spaces do.
    for (std::size_t i = 1; i < record.size(); ++i)
        if (record[i] != ' ' && record[i] != '\0') return false;
    return true;
}

// The low byte comes first: 0x21 followed by 0x01 is 0x0121, or 289.
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The layout of a table file, read from its header.
xbase::dbf::Layout layout_of(const xbase::File& f) {
    unsigned char prefix[32];
    // Two reads are needed: the header's full length stands at bytes 8 and 9 of the prefix, and
    // the field descriptions lie in the part beyond it.
    f.read_at(0, prefix, sizeof prefix);
    std::string head(le16(prefix + 8), '\0');
    f.read_at(0, head.data(), head.size());
    return xbase::dbf::decode_layout(head, f.size(), f.path());
}

}  // namespace

// Only describes the operation; nothing is on disk until write(). The journal goes into the first
// table's folder and names the tables without a path, so all of them must be in that folder for a
// repair to find them. paths_ and content_.tables run in step, and a step's table number is an
// index into both.
Journal::Journal(std::string operation, std::string what, const std::vector<xbase::TableSpec>& tables) {
    content_.operation = std::move(operation);
    content_.what = std::move(what);
    folder_ = tables.empty() ? std::string(".") : folder_of(tables.front().path);
    path_ = folder_ + "/OP-" + os::new_uuid() + ".JRN";
    for (const xbase::TableSpec& t : tables) {
        paths_.push_back(t.path);
        Table j{base_name(t.path), t.mode == xbase::OpenMode::Exclusive, {}};
        for (const xbase::IndexSpec& ix : t.indexes) j.indexes.emplace_back(base_name(ix.path), ix.key);
        content_.tables.push_back(std::move(j));
    }
}

// Does not delete the journal file: an object that goes without close() leaves it behind,
// unlocked, for the next repair. The watch must go first because it calls into this object.
Journal::~Journal() {
    if (watch_ != 0) xbase::remove_write_watch(watch_);
    lock_.release();
    file_.reset();
}

// first is the lowest record number the operation's new records can have. The repair also treats
// blank records from that number on as the operation's own.
void Journal::appending(int table, std::uint32_t first, std::string field, std::string key) {
    Step s{Step::Kind::Appended, table, first, std::move(field), std::move(key), KeyMatch::Exact, {}, {}, {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

// upto limits the removal to the records that were there before, so new records with the same key
// are not taken; 0 means the whole table.
void Journal::removing(int table, std::uint32_t upto, std::string field, std::string key, KeyMatch match) {
    Step s{Step::Kind::Removing, table, upto, std::move(field), std::move(key), match, {}, {}, {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

// The area must stand on the record to be changed and still hold the old values. The raw bytes of
// the named fields become the values an undo puts back, and their places within the record let
// watch() pick the new values out of a written block.
void Journal::overwriting(int table, xbase::WorkArea& area, std::string field, const std::vector<std::string>& fields) {
    Step s{Step::Kind::Overwritten, table, area.recno(), {}, area.str(field), KeyMatch::Trimmed, {}, {}, {}, {}, {}};
    // Moved only now, since the key value above was read through it.
    s.field = std::move(field);
    std::vector<std::pair<int, int>> spans;
    for (const std::string& f : fields) {
        const int i = area.field_index(f);
        if (i < 0) throw xbase::Error(area.path(), "no field " + f);
        s.before.emplace_back(f, std::string(area.raw(i)));
        spans.emplace_back(area.table().offsets()[std::size_t(i)], area.structure()[std::size_t(i)].length);
    }
    content_.steps.push_back(std::move(s));
    // spans_ runs parallel to the steps; steps of other kinds keep an empty entry, which watch()
    // passes over.
    spans_.resize(content_.steps.size());
    spans_.back() = std::move(spans);
}

// Belongs to no table, hence -1. The name picks the function that the repair calls with these
// arguments once the operation has committed.
void Journal::finishing(std::string name, std::vector<std::string> args) {
    Step s{Step::Kind::Finish, -1, 0, {}, {}, KeyMatch::Exact, std::move(name), std::move(args), {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

// Has to run before the table writes it describes, and may run again whenever steps are added.
// What the watch has learnt is kept in the steps too, so a rewrite takes the old tail into the new
// body.
void Journal::write() {
    hold_removed();
    const std::string text = encode(content_);
    auto [file, lock] = write_atomic(path_, text);
    // The tail starts right behind the text just written.
    size_ = text.size();
    // The new file is locked already; the one it replaced goes with its lock.
    lock_ = std::move(lock);
    file_ = std::move(file);
    if (watch_ == 0) {
        // Remembered so that a forked child, which inherits the watch, does not write into its
        // parent's journal.
        pid_ = int(::getpid());
        watch_ = xbase::add_write_watch(
            [this](const xbase::File& f, std::uint64_t off, const char* bytes, std::size_t n) { watch(f, off, bytes, n); });
    }
}

// The records a removal takes, as they are before the operation writes.
void Journal::hold_removed() {
    // A step already read is not read again by a later write(), because by then the operation may
    // have changed the very records it was to preserve.
    held_.resize(content_.steps.size(), false);
    for (std::size_t i = 0; i < content_.steps.size(); ++i) {
        Step& s = content_.steps[i];
        if (s.kind != Step::Kind::Removing || held_[i]) continue;
        const std::string& path = paths_[std::size_t(s.table)];
        std::string error;
        std::optional<xbase::File> f = xbase::File::open(path, xbase::File::Access::ReadOnly, &error);
        if (!f) throw xbase::Error(path, "cannot read the table for the operation journal: " + error);
        const xbase::dbf::Layout l = layout_of(*f);
        int field = -1;
        for (std::size_t k = 0; k < l.fields.size(); ++k)
            if (text::iequals(l.fields[k].name, s.field)) field = int(k);
        if (field < 0) throw xbase::Error(path, "no field " + s.field);
        const std::size_t len = l.header.record_length;
        // Zero means up to the last record; a limit beyond the end is brought down to the record
        // count.
        const std::uint32_t last = s.recno == 0 ? l.header.record_count : std::min(s.recno, l.header.record_count);
        const auto at = std::size_t(l.offsets[std::size_t(field)]);
        const auto width = std::size_t(l.fields[std::size_t(field)].length);
        // Read in blocks: a removal's table can hold hundreds of thousands of records.
        const std::uint32_t per_block = std::uint32_t(std::max<std::size_t>(1, (1u << 20) / std::max<std::size_t>(len, 1)));
        std::string block;
        for (std::uint32_t r = 1; r <= last; r += per_block) {
            // The last block is shorter: with 10000 records and blocks of 5242, the second one
            // starts at 5243 and has 4758.
            const std::uint32_t n = std::min(per_block, last - r + 1);
            block.resize(std::size_t(n) * len);
            f->read_at(l.header.header_length + std::uint64_t(r - 1) * len, block.data(), block.size());
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::string_view record(block.data() + std::size_t(k) * len, len);
                // Records already marked as deleted are not part of what this removal takes.
                if (record[0] == '*') continue;
                if (matches(std::string(record.substr(at, width)), s.key, s.match))
                    s.records.emplace_back(r + k, std::string(record));
            }
        }
        held_[i] = true;
    }
}

// Before bytes reach a table of the journal: the appended records and the
// overwritten fields they carry go in the journal first.
void Journal::watch(const xbase::File& f, std::uint64_t off, const char* bytes, std::size_t n) {
    // The journal's own files are left out by the start of their path, which covers the side names
    // too; otherwise writing the journal would call the watch again.
    if (!file_ || int(::getpid()) != pid_ || f.path().rfind(path_, 0) == 0) return;
    auto seen = seen_.find(f.path());
    if (seen == seen_.end()) {
        int t = -1;
        struct stat a{};
        const bool stated = ::fstat(f.fd(), &a) == 0;
        // A table opened under another spelling of its path is still recognised by device and
        // inode. The answer, also -1 for a foreign file, is kept per path so that this search runs
        // once for each.
        for (std::size_t i = 0; i < paths_.size() && t < 0; ++i) {
            struct stat b{};
            if (paths_[i] == f.path() ||
                (stated && ::stat(paths_[i].c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino))
                t = int(i);
        }
        seen = seen_.emplace(f.path(), t).first;
    }
    const int t = seen->second;
    if (t < 0) return;
    auto shape = shape_.find(t);
    if (shape == shape_.end()) {
        unsigned char prefix[12];
        // A header too short to read is not remembered, so the next write asks again.
        if (f.read_some_at(0, prefix, sizeof prefix) != sizeof prefix) return;
        shape = shape_.emplace(t, std::make_pair(std::uint32_t(le16(prefix + 8)), std::uint32_t(le16(prefix + 10)))).first;
    }
    const auto [head, len] = shape->second;
    // A write that ends within the header carries no records.
    if (len == 0 || off + n <= head) return;
    // The first record that begins inside the write, counted from 0 and rounded up. With a header
    // of 100, records of 50 and a write at 175 this is (75 + 49) / 50 = 2, the record that begins
    // at 200.
    std::uint64_t k = off <= head ? 0 : (off - head + len - 1) / len;
    std::string tail;
    // Only records that lie wholly within the write are looked at. In the same example a write of
    // 80 bytes ends at 255, which takes in the record from 200 to 250 and not the one after it.
    for (; head + (k + 1) * len <= off + n; ++k) {
        const std::uint32_t recno = std::uint32_t(k + 1);
        const std::string_view record(bytes + (head + k * len - off), len);
        // One record can concern several steps, for example when it is appended and then
        // overwritten, so the search does not stop at the first.
        for (std::size_t i = 0; i < content_.steps.size(); ++i) {
            Step& s = content_.steps[i];
            if (s.table != t) continue;
            if (s.kind == Step::Kind::Appended && recno >= s.recno) {
                auto it = std::find_if(s.records.begin(), s.records.end(), [&](const auto& x) { return x.first == recno; });
                if (it == s.records.end()) {
                    // An append often writes an empty record first. It is not journalled, since
                    // the repair takes blank records from the step's first number on without that.
                    if (blank_bytes(record)) continue;
                    s.records.emplace_back(recno, std::string(record));
                } else if (it->second.size() != record.size() ||
                           it->second.compare(1, std::string::npos, record.substr(1)) != 0) {
                    // The deletion flag alone is no news: a record is told by its fields.
                    it->second = std::string(record);
                } else {
                    continue;
                }
                // Step number, record number and the whole record; a later line for the same
                // record replaces an earlier one when read.
                tail += "more\t" + std::to_string(i) + "\t" + std::to_string(recno) + "\t" + escaped(std::string(record)) + "\n";
            } else if (s.kind == Step::Kind::Overwritten && recno == s.recno && i < spans_.size() &&
                       spans_[i].size() == s.before.size()) {
                for (std::size_t j = 0; j < spans_[i].size(); ++j) {
                    const auto [at, width] = spans_[i][j];
                    if (std::size_t(at + width) > record.size()) continue;
                    const std::string value(record.substr(std::size_t(at), std::size_t(width)));
                    // The value from before is the repair's to accept anyway:
                    // a write putting it back (an undo here) needs no journal write.
                    if (value == s.before[j].second) continue;
                    // Starts as a copy of the old values, so fields not written yet count as
                    // unchanged and both lists keep the same length and order.
                    if (s.after.size() != s.before.size()) s.after = s.before;
                    if (s.after[j].second == value) continue;
                    s.after[j].second = value;
                    tail += "moreafter\t" + std::to_string(i) + "\t" + std::to_string(j) + "\t" + escaped(value) + "\n";
                }
            }
        }
    }
    // The tail must be written before this returns, while the table still has its old bytes; a
    // stop in between leaves a journal that knows more than the table, which the repair can deal
    // with.
    if (!tail.empty()) add_to_tail(tail);
}

// What the watch learns is added at the journal's end, in the file under its
// name, before the table's bytes are written: the repair reads it after the
// body. A whole rewrite per record would cost a rename and two flushes each,
// and grow with the records kept; the flushes come with the next write().
// A line a stop cut short is not read.
void Journal::add_to_tail(const std::string& lines) {
    file_->write_at(size_, lines.data(), lines.size());
    // Moved on only after the write went through, so a failed addition is written over by the next
    // one.
    size_ += lines.size();
}

// Ends the operation for good: with the file gone there is nothing left to repair. The name is
// removed while the lock is still held, or a repair could lock the journal in between and settle a
// finished operation.
void Journal::close() noexcept {
    if (watch_ != 0) xbase::remove_write_watch(watch_);
    watch_ = 0;
    if (file_) {
        ::unlink(path_.c_str());
        sync_folder(folder_);
    }
    lock_.release();
    file_.reset();
}

// One line per entry, with fields parted by tabs. Lines of values follow the step they belong to,
// so decode attaches them to the last step read, and "end" proves that the body is whole.
std::string Journal::encode(const Content& c) {
    std::ostringstream o;
    o << (c.version == 1 ? kMagic1 : kMagic) << "\n";
    o << "operation\t" << escaped(c.operation) << "\n";
    o << "what\t" << escaped(c.what) << "\n";
    o << "phase\t" << phase_name(c.phase) << "\n";
    for (const Table& t : c.tables) {
        o << "table\t" << escaped(t.file) << "\t" << (t.exclusive ? "X" : "S");
        // Index files come as pairs of name and key, which gives a table line an odd number of
        // fields; decode checks for that.
        for (const auto& [file, key] : t.indexes) o << "\t" << escaped(file) << "\t" << escaped(key);
        o << "\n";
    }
    for (const Step& s : c.steps) {
        switch (s.kind) {
        case Step::Kind::Appended:
            o << "appended\t" << s.table << "\t" << s.recno << "\t" << escaped(s.field) << "\t" << escaped(s.key);
            break;
        case Step::Kind::Removing:
            o << "removing\t" << s.table << "\t" << s.recno << "\t" << escaped(s.field) << "\t"
              << (s.match == KeyMatch::Exact ? "E" : "T") << "\t" << escaped(s.key);
            break;
        case Step::Kind::Finish:
            o << "finish\t" << escaped(s.name);
            for (const auto& a : s.args) o << "\t" << escaped(a);
            break;
        case Step::Kind::Overwritten:
            o << "overwritten\t" << s.table << "\t" << s.recno << "\t" << escaped(s.field) << "\t" << escaped(s.key);
            for (const auto& [f, bytes] : s.before) o << "\t" << escaped(f) << "\t" << escaped(bytes);
            if (!s.after.empty()) {
                // Begins a second line inside the step's own; the line end below the switch then
                // closes whichever of the two came last.
                o << "\nafter";
                for (const auto& [f, bytes] : s.after) o << "\t" << escaped(f) << "\t" << escaped(bytes);
            }
            break;
        }
        o << "\n";
        for (const auto& [recno, bytes] : s.records) o << "written\t" << recno << "\t" << escaped(bytes) << "\n";
    }
    o << "end\n";
    return o.str();
}

// Gives nothing as soon as one entry is not understood, so a repair never acts on half a journal.
// Each tag is accepted only with its exact number of fields.
std::optional<Journal::Content> Journal::decode(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || (line != kMagic && line != kMagic1)) return std::nullopt;
    Content c;
    c.version = line == kMagic ? 2 : 1;
    bool ended = false;
    const auto number = [](const std::string& s) -> std::optional<long long> {
        // Ten digits fit easily into the result, so the conversion cannot overflow. 4294967296
        // still passes here and is turned away by the callers' check against 0xFFFFFFFF.
        if (s.empty() || s.size() > 10) return std::nullopt;
        for (char ch : s)
            if (ch < '0' || ch > '9') return std::nullopt;
        return std::stoll(s);
    };
    while (std::getline(in, line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        // The line is split first and its fields are decoded afterwards, so a tab inside a value
        // does not part it.
        std::vector<std::string> f = split_tabs(line);
        std::vector<std::string> v;
        for (const auto& x : f) {
            auto u = unescaped(x);
            if (!u) return std::nullopt;
            v.push_back(std::move(*u));
        }
        const std::string& tag = v[0];
        if (tag == "operation" && v.size() == 2) {
            c.operation = v[1];
        } else if (tag == "what" && v.size() == 2) {
            c.what = v[1];
        } else if (tag == "phase" && v.size() == 2) {
            if (v[1] == "begun") c.phase = Phase::Begun;
            else if (v[1] == "committed") c.phase = Phase::Committed;
            else if (v[1] == "marked") c.phase = Phase::Marked;
            else return std::nullopt;
        } else if (tag == "table" && v.size() >= 3 && v.size() % 2 == 1 && (v[2] == "X" || v[2] == "S")) {
            Table t{v[1], v[2] == "X", {}};
            for (std::size_t i = 3; i + 1 < v.size(); i += 2) t.indexes.emplace_back(v[i], v[i + 1]);
            // Bare names only: a journal never reaches outside its folder.
            if (t.file.empty() || t.file.find('/') != std::string::npos) return std::nullopt;
            for (const auto& ix : t.indexes)
                if (ix.first.empty() || ix.first.find('/') != std::string::npos) return std::nullopt;
            c.tables.push_back(std::move(t));
        } else if ((tag == "appended" && v.size() == 5) || (tag == "removing" && v.size() == 6)) {
            const auto table = number(v[1]);
            const auto recno = number(v[2]);
            // The table number must point at a table line already read, so tables stand before
            // steps. Record number 0 is allowed here, for a removal over the whole table, but not
            // for an overwritten record below.
            if (!table || !recno || *table >= (long long)c.tables.size() || *recno > 0xFFFFFFFFLL) return std::nullopt;
            Step s{tag == "appended" ? Step::Kind::Appended : Step::Kind::Removing,
                   int(*table),
                   std::uint32_t(*recno),
                   v[3],
                   {},
                   KeyMatch::Exact,
                   {},
                   {},
                   {},
                   {},
                   {}};
            if (tag == "appended") {
                s.key = v[4];
            } else {
                if (v[4] != "E" && v[4] != "T") return std::nullopt;
                s.match = v[4] == "E" ? KeyMatch::Exact : KeyMatch::Trimmed;
                s.key = v[5];
            }
            c.steps.push_back(std::move(s));
        } else if (tag == "overwritten" && v.size() >= 7 && v.size() % 2 == 1) {
            const auto table = number(v[1]);
            const auto recno = number(v[2]);
            if (!table || !recno || *table >= (long long)c.tables.size() || *recno == 0 || *recno > 0xFFFFFFFFLL ||
                v[3].empty())
                return std::nullopt;
            Step s{Step::Kind::Overwritten, int(*table), std::uint32_t(*recno), v[3], v[4], KeyMatch::Trimmed, {}, {}, {},
                   {}, {}};
            // Five fields come first (tag, table, record, key field, key), then at least one pair
            // of field name and old bytes; hence the minimum of seven and the odd count.
            for (std::size_t i = 5; i + 1 < v.size(); i += 2) {
                if (v[i].empty()) return std::nullopt;
                s.before.emplace_back(v[i], v[i + 1]);
            }
            c.steps.push_back(std::move(s));
        } else if (tag == "finish" && v.size() >= 2) {
            c.steps.push_back(
                {Step::Kind::Finish, -1, 0, {}, {}, KeyMatch::Exact, v[1], {v.begin() + 2, v.end()}, {}, {}, {}});
        } else if (c.version == 2 && tag == "written" && v.size() == 3 && !c.steps.empty() &&
                   (c.steps.back().kind == Step::Kind::Appended || c.steps.back().kind == Step::Kind::Removing)) {
            const auto recno = number(v[1]);
            if (!recno || *recno == 0 || *recno > 0xFFFFFFFFLL || v[2].empty()) return std::nullopt;
            c.steps.back().records.emplace_back(std::uint32_t(*recno), v[2]);
        } else if (c.version == 2 && tag == "after" && !c.steps.empty() && c.steps.back().kind == Step::Kind::Overwritten &&
                   c.steps.back().after.empty() && v.size() == 2 * c.steps.back().before.size() + 1) {
            Step& s = c.steps.back();
            for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
                // The new values must name the same fields in the same order and with the same
                // lengths as the old ones, because put_back compares the two lists by position.
                if (v[i] != s.before[(i - 1) / 2].first || v[i + 1].size() != s.before[(i - 1) / 2].second.size())
                    return std::nullopt;
                s.after.emplace_back(v[i], v[i + 1]);
            }
        } else {
            return std::nullopt;
        }
    }
    // Without the end line the body was cut short, and steps may be missing from it.
    if (!ended) return std::nullopt;
    // The tail: what the writer learnt of its writes after the body was
    // written. A last line without its end is one a stop cut short.
    while (std::getline(in, line)) {
        // The stream reaches its end within a line only when that line has no line feed, which is
        // how a cut line is told from a whole one.
        if (in.eof()) break;
        std::vector<std::string> v;
        for (const auto& x : split_tabs(line)) {
            auto u = unescaped(x);
            if (!u) return std::nullopt;
            v.push_back(std::move(*u));
        }
        if (c.version != 2 || v.size() != 4) return std::nullopt;
        const auto step = number(v[1]);
        const auto at = number(v[2]);
        if (!step || !at || *step >= (long long)c.steps.size()) return std::nullopt;
        Step& s = c.steps[std::size_t(*step)];
        if (v[0] == "more" && s.kind == Step::Kind::Appended && *at > 0 && *at <= 0xFFFFFFFFLL && !v[3].empty()) {
            const auto recno = std::uint32_t(*at);
            auto it = std::find_if(s.records.begin(), s.records.end(), [&](const auto& x) { return x.first == recno; });
            if (it == s.records.end())
                s.records.emplace_back(recno, v[3]);
            else
                it->second = v[3];
        } else if (v[0] == "moreafter" && s.kind == Step::Kind::Overwritten && *at < (long long)s.before.size() &&
                   v[3].size() == s.before[std::size_t(*at)].second.size()) {
            // Built up as watch() does it: the old values first, then the fields that were
            // written, one by one.
            if (s.after.size() != s.before.size()) s.after = s.before;
            s.after[std::size_t(*at)].second = v[3];
        } else {
            return std::nullopt;
        }
    }
    return c;
}

// Reads what it can of a journal that decode refused. Only the table lines matter, and those that
// cannot be decoded are skipped, so the result may be empty.
std::vector<std::string> Journal::tables_named(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("table\t", 0) != 0) continue;
        const std::vector<std::string> f = split_tabs(line);
        if (f.size() < 2) continue;
        if (auto name = unescaped(f[1]); name && !name->empty() && name->find('/') == std::string::npos)
            out.push_back(*name);
    }
    return out;
}

namespace {

using Content = Journal::Content;
using Step = Journal::Step;
using Areas = std::vector<xbase::WorkArea*>;

// What a repair left because someone changed it after the crash.
using Left = std::vector<std::string>;

void lock_or_throw(xbase::WorkArea& t, std::uint32_t r) {
    // A table open exclusively needs no record locks.
    if (t.shared() && !t.lock_record(r)) throw xbase::LockError(t.path(), "record " + std::to_string(r) + " is busy");
}

// ---- journals of the first version: records told by key and number

// Puts back the fields of a record the operation wrote over, when the record
// is still the one it was (told by its key).
void put_back_by_key(xbase::WorkArea& t, const Step& s) {
    const int key = t.field_index(s.field);
    if (key < 0) throw xbase::Error(t.path(), "no field " + s.field);
    const auto same = [&] { return !t.eof() && !t.deleted() && text::trim(t.get(key).text()) == text::trim(s.key); };
    std::uint32_t at = 0;
    // The old record number is tried first; the whole table is searched only when that record is
    // gone or has another key.
    if (s.recno <= t.reccount()) {
        t.go_to(s.recno);
        if (same()) at = s.recno;
    }
    // A pack since moved it: the one record of its key, if any is left.
    for (t.go_top(); at == 0 && !t.eof(); t.skip()) {
        if (!same()) continue;
        const std::uint32_t found = t.recno();
        // A second record with the same key makes it unclear which one was meant, so nothing is
        // changed.
        for (t.skip(); !t.eof(); t.skip())
            if (same()) return;
        at = found;
    }
    if (at == 0) return;
    t.go_to(at);
    lock_or_throw(t, at);
    for (const auto& [name, bytes] : s.before) {
        // The bytes fit only a field of the same length. Memo fields are refused, since the record
        // holds just a reference to their text.
        const int i = t.field_index(name);
        if (i < 0 || t.structure()[std::size_t(i)].type == 'M' || t.raw(i).size() != bytes.size())
            throw xbase::Error(t.path(), "field " + name + " is not as the operation journal has it");
        if (t.raw(i) != bytes) t.put_raw(i, bytes);
    }
    if (t.shared()) t.unlock();
    t.commit();
}

void take_back_by_key(xbase::WorkArea& t, const Step& s, bool shared, bool& dropped) {
    const std::uint32_t last = t.reccount();
    // In an exclusive table everything from the first number on is the operation's. In a shared
    // one a record must also carry the key or be blank: with a first number of 101, a live record
    // 103 with another key stays.
    for (std::uint32_t r = std::max<std::uint32_t>(s.recno, 1); r <= last; ++r) {
        t.go_to(r);
        if (t.eof()) break;
        if (t.deleted()) continue;
        // Other programs may have appended to a shared table since.
        if (shared && !s.field.empty() && text::trim(t.str(s.field)) != text::trim(s.key) && !blank(t)) continue;
        lock_or_throw(t, r);
        t.delete_record();
        dropped = true;
    }
    if (t.shared()) t.unlock();
    t.commit();
}

void mark_by_key(xbase::WorkArea& t, const Step& s) {
    // These journals have no record bytes to compare with, so the limit and the key alone decide,
    // and every live match is marked.
    const std::uint32_t last = s.recno == 0 ? t.reccount() : std::min(s.recno, t.reccount());
    for (std::uint32_t r = 1; r <= last; ++r) {
        t.go_to(r);
        if (t.eof()) break;
        if (t.deleted() || !matches(t.str(s.field), s.key, s.match)) continue;
        lock_or_throw(t, r);
        t.delete_record();
    }
    if (t.shared()) t.unlock();
    t.commit();
}

// ---- records told by what was written

std::string_view field_of(xbase::WorkArea& t, const std::string& record, int i) {
    // Offsets count from the start of the record with its deletion flag, the way the journal keeps
    // it. A record too short for the field gives an empty view.
    const std::size_t at = std::size_t(t.table().offsets()[std::size_t(i)]);
    const std::size_t width = std::size_t(t.structure()[std::size_t(i)].length);
    if (at + width > record.size()) return {};
    return std::string_view(record).substr(at, width);
}

// Whether the current record holds what the journal has of it: every field
// the same (blank counts as the operation's own when blank_ok: a write that
// never came).
bool holds(xbase::WorkArea& t, const std::string& record, bool blank_ok) {
    // A length other than the table's means that its structure has changed since, and then no
    // record can match.
    if (t.eof() || t.deleted() || record.size() != std::size_t(t.table().record_length())) return false;
    for (int i = 0; i < t.field_count(); ++i) {
        const std::string_view now = t.raw(i);
        if (now != field_of(t, record, i) && !(blank_ok && text::trim(now).empty())) return false;
    }
    return true;
}

std::string where(xbase::WorkArea& t, std::uint32_t r) {
    return base_name(t.path()) + " zapis " + std::to_string(r);
}

// Finds for each of the records the live record holding it: where it was
// first, else anywhere (a pack moved it); each record found once. 0: none.
std::vector<std::uint32_t> find_records(xbase::WorkArea& t, const std::vector<std::pair<std::uint32_t, std::string>>& records,
                                        bool blank_ok, std::set<std::uint32_t>& taken) {
    std::vector<std::uint32_t> at(records.size(), 0);
    const std::uint32_t last = t.reccount();
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::uint32_t r = records[k].first;
        // A number past the end, or a record already found for another entry, is left to the
        // search below.
        if (r == 0 || r > last || taken.count(r)) continue;
        t.go_to(r);
        if (holds(t, records[k].second, blank_ok)) {
            at[k] = r;
            taken.insert(r);
        }
    }
    // The exact ones first, so that a half-blank record takes none that is whole elsewhere.
    for (const bool loose : {false, true}) {
        if (loose && !blank_ok) break;
        // Most of the work is saved when all records are still in their old places: the table is
        // then not scanned.
        if (std::find(at.begin(), at.end(), 0u) == at.end()) break;
        for (std::uint32_t r = 1; r <= last; ++r) {
            if (taken.count(r)) continue;
            t.go_to(r);
            if (t.eof()) break;
            if (t.deleted()) continue;
            // A live record goes to the first entry still without one. Two journal entries with
            // equal bytes thus need two live records and cannot both claim the same one.
            for (std::size_t k = 0; k < records.size(); ++k) {
                if (at[k] != 0 || !holds(t, records[k].second, loose)) continue;
                at[k] = r;
                taken.insert(r);
                break;
            }
        }
    }
    return at;
}

// Takes back the records an operation appended: those that still hold what
// it wrote, and blank ones from its first number on (appended, the values
// never written).
void take_back(xbase::WorkArea& t, const Step& s, bool& dropped) {
    // One not found never reached the table (the journal goes first) or is
    // gone; a new record is no one else's to change.
    std::set<std::uint32_t> taken;
    (void)find_records(t, s.records, true, taken);
    // Blank records are not in the journal, because watch() passes them over, so they are looked
    // for here by number.
    const std::uint32_t last = t.reccount();
    for (std::uint32_t r = std::max<std::uint32_t>(s.recno, 1); r <= last; ++r) {
        if (taken.count(r)) continue;
        t.go_to(r);
        if (t.eof()) break;
        if (!t.deleted() && blank(t)) taken.insert(r);
    }
    // The numbers are collected first and the marking is done afterwards; dropped tells undo()
    // that the table has something to pack.
    for (const std::uint32_t r : taken) {
        t.go_to(r);
        lock_or_throw(t, r);
        t.delete_record();
        dropped = true;
    }
    if (t.shared()) t.unlock();
    t.commit();
}

// Puts back the fields of a record the operation wrote over, while every one
// of them still holds the value from before or the operation's own.
void put_back(xbase::WorkArea& t, const Step& s, Left& left) {
    const int key = t.field_index(s.field);
    if (key < 0) throw xbase::Error(t.path(), "no field " + s.field);
    std::vector<int> fields;
    // All fields are checked before the first is written, so a table that no longer fits the
    // journal is left as it was.
    for (const auto& [name, bytes] : s.before) {
        const int i = t.field_index(name);
        if (i < 0 || t.structure()[std::size_t(i)].type == 'M' || t.raw(i).size() != bytes.size())
            throw xbase::Error(t.path(), "field " + name + " is not as the operation journal has it");
        fields.push_back(i);
    }
    const auto keyed = [&] { return !t.eof() && !t.deleted() && text::trim(t.get(key).text()) == text::trim(s.key); };
    // With an old value "10" and a journalled new value "12", a field holding either of them fits,
    // and one holding "15" was changed by someone else. When no new values were journalled, only
    // the old ones fit.
    const auto fits = [&] {
        if (!keyed()) return false;
        for (std::size_t j = 0; j < fields.size(); ++j) {
            const std::string_view now = t.raw(fields[j]);
            if (now != s.before[j].second && (s.after.size() != s.before.size() || now != s.after[j].second)) return false;
        }
        return true;
    };
    std::uint32_t at = 0;
    bool keyed_elsewhere = false;
    if (s.recno <= t.reccount()) {
        t.go_to(s.recno);
        if (fits()) at = s.recno;
        else keyed_elsewhere = keyed();
    }
    if (at == 0) {
        // A pack since moved it: the one record of its key that fits.
        std::vector<std::uint32_t> fitting;
        const std::uint32_t last = t.reccount();
        for (std::uint32_t r = 1; r <= last; ++r) {
            t.go_to(r);
            if (t.eof()) break;
            if (fits()) fitting.push_back(r);
            else keyed_elsewhere = keyed_elsewhere || keyed();
        }
        // Several fitting records leave the choice open, so none is changed and the record is
        // reported.
        if (fitting.size() == 1) at = fitting.front();
        else if (!fitting.empty()) keyed_elsewhere = true;
    }
    if (at == 0) {
        // Reported only when a live record still has the key. If none has, there is nothing to put
        // back and no note is made.
        if (keyed_elsewhere) left.push_back(where(t, s.recno));
        return;
    }
    t.go_to(at);
    lock_or_throw(t, at);
    // Fields that already have their old value are not written, so running the undo a second time
    // changes nothing.
    for (std::size_t j = 0; j < fields.size(); ++j)
        if (t.raw(fields[j]) != s.before[j].second) t.put_raw(fields[j], s.before[j].second);
    if (t.shared()) t.unlock();
    t.commit();
}

// Marks the records a committed removal takes: those still as they were.
// claimed: the records the operation appended, which are not the old ones.
void mark_held(xbase::WorkArea& t, const Step& s, std::set<std::uint32_t> claimed, Left& left) {
    std::set<std::uint32_t>& taken = claimed;
    // Old records must match in every field here; a blank field does not count as a match, unlike
    // with appended records.
    const std::vector<std::uint32_t> at = find_records(t, s.records, false, taken);
    const int key = t.field_index(s.field);
    if (key < 0) throw xbase::Error(t.path(), "no field " + s.field);
    for (std::size_t k = 0; k < at.size(); ++k) {
        if (at[k] == 0) {
            // Marked already, or packed away, is no change of someone else's;
            // a record of the key that no longer holds what was found is.
            const std::uint32_t last = t.reccount();
            // Looks for one changed record for each missing entry and remembers it as taken, so
            // two missing entries do not report the same record twice.
            for (std::uint32_t r = 1; r <= last; ++r) {
                if (taken.count(r)) continue;
                t.go_to(r);
                if (t.eof()) break;
                if (t.deleted() || !matches(t.str(s.field), s.key, s.match)) continue;
                left.push_back(where(t, r));
                taken.insert(r);
                break;
            }
            continue;
        }
        t.go_to(at[k]);
        lock_or_throw(t, at[k]);
        t.delete_record();
    }
    if (t.shared()) t.unlock();
    t.commit();
}

// Takes back what a journal that had not committed did, the last step first:
// its appended records go (marked as deleted, packed away in exclusive
// tables) and the records it wrote over get their fields back.
void undo(const Areas& set, const Content& c, Left& left) {
    std::set<int> dropped;
    // Backwards, so that a record written over twice ends with its oldest values. Removals need no
    // undoing, because their records are marked only after the commit.
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
        xbase::WorkArea* t = it->table >= 0 ? set[std::size_t(it->table)] : nullptr;
        if (!t) continue;
        bool drop = false;
        if (it->kind == Step::Kind::Overwritten) {
            if (c.version == 1) put_back_by_key(*t, *it);
            else put_back(*t, *it, left);
        } else if (it->kind == Step::Kind::Appended) {
            if (c.version == 1) take_back_by_key(*t, *it, !c.tables[std::size_t(it->table)].exclusive, drop);
            else take_back(*t, *it, drop);
        }
        if (drop) dropped.insert(it->table);
    }
    // Packing renumbers the records, so it waits until all steps, which go by number first, are
    // done. Shared tables keep their marked records.
    for (int i : dropped)
        if (!set[std::size_t(i)]->shared()) set[std::size_t(i)]->pack();
}

// Marks the records a committed journal removes.
void mark(const Areas& set, const Content& c, Left& left) {
    for (const Step& s : c.steps) {
        if (s.kind != Step::Kind::Removing) continue;
        xbase::WorkArea& t = *set[std::size_t(s.table)];
        if (c.version == 1) {
            mark_by_key(t, s);
            continue;
        }
        // Records that the operation itself appended may equal the ones it removes. They are
        // claimed first, so that the search for an old record cannot end at its replacement.
        std::set<std::uint32_t> claimed;
        for (const Step& a : c.steps)
            if (a.kind == Step::Kind::Appended && a.table == s.table) (void)find_records(t, a.records, false, claimed);
        mark_held(t, s, std::move(claimed), left);
    }
}

void pack(const Areas& set, const Content& c) {
    std::set<int> packed;
    // Each table is packed once, however many removals it has; the set's insert tells whether it
    // is the first time.
    for (const Step& s : c.steps)
        if (s.kind == Step::Kind::Removing && !set[std::size_t(s.table)]->shared() && packed.insert(s.table).second)
            set[std::size_t(s.table)]->pack();
}

// A table of the caller's, open for the repair with the journal's indexes as
// well; its own come back after.
class Borrowed {
public:
    // wanted: the journal's index files with their keys.
    Borrowed(xbase::WorkArea& a, const std::vector<std::pair<std::string, std::string>>& wanted)
        : area_(a), order_(a.order()) {
        // The paths are noted before anything is added, because the destructor reopens exactly
        // this list.
        for (int i = 1; i <= a.index_count(); ++i) had_.push_back(a.index(i).path());
        for (const auto& [path, key] : wanted) {
            const std::string name = base_name(path);
            // Names are compared without their folder and without regard to case, so an index the
            // caller already has open is not opened twice.
            if (std::any_of(had_.begin(), had_.end(), [&](const std::string& h) { return text::iequals(base_name(h), name); }))
                continue;
            changed_ = true;
            // As the exclusive open builds a missing one.
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) a.add_indexes({path});
            else a.create_index(path, key);
        }
    }
    ~Borrowed() {
        // When nothing was added the caller's indexes are left alone. Otherwise they are reopened
        // and the old order is set again; an error is swallowed because a destructor must not
        // throw.
        if (!changed_) return;
        try {
            area_.clear_indexes();
            area_.add_indexes(had_);
            area_.set_order(order_);
        } catch (const xbase::Error&) {
        }
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    xbase::WorkArea& area_;
    std::vector<std::string> had_;
    int order_ = 0;
    bool changed_ = false;
};

using Lent = std::vector<std::pair<std::string, xbase::WorkArea*>>;  // a bare table name, the caller's open area

xbase::WorkArea* lent(const Lent& open, const std::string& file) {
    for (const auto& [name, area] : open)
        if (text::iequals(name, file)) return area;
    return nullptr;
}

}  // namespace

// Settles one journal the caller holds locked; the note, or nothing when it
// is left for another time.
struct JournalRepair {
    // Takes the file and its lock over, so the journal stays locked until this returns. A note
    // that the operation was not repaired leaves the journal in place for a later try; the file is
    // removed only after all steps went through.
    static std::optional<std::string> settle(const std::string& folder, const std::string& path, xbase::File file,
                                             xbase::RangeLock lock, Content c, const Finishers& finishers,
                                             const Lent& open) {
        const bool committed = c.phase != Journal::Phase::Begun;
        bool finishes = false;
        if (committed) {
            for (const Step& s : c.steps) {
                if (s.kind != Step::Kind::Finish) continue;
                // Checked before any table is opened: a program without the needed function
                // changes nothing and says nothing, and the journal waits for one that has it.
                if (!finishers.count(s.name)) return std::nullopt;
                finishes = true;
            }
        }
        std::vector<xbase::TableSpec> specs;
        // Maps a journal table to its place in the set opened here, with -1 for one lent by the
        // caller. If the second of three tables is lent, this becomes 0, -1, 1.
        std::vector<int> own(c.tables.size(), -1);
        Areas areas(c.tables.size(), nullptr);
        for (std::size_t i = 0; i < c.tables.size(); ++i) {
            const Journal::Table& t = c.tables[i];
            // The caller's exclusive open is the one the journal's steps go
            // through; a step of the caller's own needs a set of the repair's.
            if (!finishes) areas[i] = lent(open, t.file);
            if (areas[i]) continue;
            xbase::TableSpec s;
            s.path = folder + "/" + t.file;
            s.alias = "_JRN" + std::to_string(i);
            s.mode = t.exclusive ? xbase::OpenMode::Exclusive : xbase::OpenMode::Shared;
            // A shared table is only marked (no key changes), so its indexes
            // stay closed: one a crash left half changed is the operation's
            // own to rebuild. An exclusive one is packed with them.
            if (t.exclusive)
                for (const auto& [ix, key] : t.indexes) s.indexes.push_back({folder + "/" + ix, key});
            s.name = t.file;
            own[i] = int(specs.size());
            specs.push_back(std::move(s));
        }
        const std::string left_note = "Nedovršena operacija nije popravljena: " + c.what;
        Left left;
        try {
            // The tables are opened together, and one that is busy ends the repair before anything
            // has been changed.
            xbase::SetResult r = xbase::open_set(specs);
            if (!r) return left_note + " (" + r.name + " je zauzeta)";
            std::vector<std::unique_ptr<Borrowed>> borrowed;
            for (std::size_t i = 0; i < c.tables.size(); ++i) {
                if (own[i] >= 0) {
                    areas[i] = &r.set[std::size_t(own[i])];
                    continue;
                }
                std::vector<std::pair<std::string, std::string>> wanted;
                if (c.tables[i].exclusive)
                    for (const auto& [ix, key] : c.tables[i].indexes) wanted.emplace_back(folder + "/" + ix, key);
                borrowed.push_back(std::make_unique<Borrowed>(*areas[i], wanted));
            }
            // The phase decides the direction: before the commit everything is taken back, after
            // it the rest is carried out.
            if (!committed) {
                undo(areas, c, left);
            } else {
                if (c.phase == Journal::Phase::Committed) {
                    mark(areas, c, left);
                    // The marks are made: from here on only the packs are left,
                    // which must not mark again what a pack moved.
                    c.phase = Journal::Phase::Marked;
                    // The new phase is on disk before the first pack. A stop after this point
                    // leads the next repair straight to the packs, without another search for
                    // records to mark.
                    auto [f, l] = write_atomic(path, Journal::encode(c));
                    lock = std::move(l);
                    file = std::move(f);
                }
                pack(areas, c);
                // With a finishing step no table is lent, so r.set holds all the journal's tables
                // in their order. A stop before the journal is removed makes these calls run
                // again, so a finisher must bear being repeated.
                for (const Step& s : c.steps)
                    if (s.kind == Step::Kind::Finish) finishers.at(s.name)(r.set, s.args);
            }
            for (xbase::WorkArea* a : areas) a->commit();
            // Gives the caller's tables their own indexes back while the journal still exists.
            borrowed.clear();
            r.set.close();
        } catch (const xbase::Error& e) {
            return left_note + " (" + e.what() + ")";
        }
        ::unlink(path.c_str());
        sync_folder(folder);
        std::string note =
            (committed ? "Nedovršena operacija je završena: " : "Nedovršena operacija je poništena: ") + c.what;
        if (!left.empty()) {
            note += " (ostavljeno jer je posle prekida promenjeno: ";
            for (std::size_t i = 0; i < left.size(); ++i) note += (i ? ", " : "") + left[i];
            note += ")";
        }
        return note;
    }
};

namespace {

std::vector<std::string> repair_in(const std::string& folder, const std::vector<std::string>& tables,
                                   const Finishers& finishers, const Lent& open) {
    std::vector<std::string> notes;
    // The names are gathered before any work, since the loop removes and renames files in the same
    // folder. Sorting makes the order independent of the file system.
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // No tables given means that every journal concerns the caller; otherwise one shared name is
    // enough, compared without regard to case.
    const auto concerns = [&](const std::vector<std::string>& files) {
        bool yes = tables.empty();
        for (const auto& t : files)
            for (const auto& want : tables) yes = yes || text::iequals(t, want);
        return yes;
    };
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        const bool side = name.find(std::string(".JRN") + kSide) != std::string::npos;
        if (name.rfind("OP-", 0) != 0 || (!side && !text::iequals(std::filesystem::path(name).extension().string(), ".JRN")))
            continue;
        std::optional<xbase::File> f = xbase::File::open(path, xbase::File::Access::ReadWrite);
        if (!f) continue;
        xbase::RangeLock lock = xbase::RangeLock::try_take(f->fd(), kLockByte, 1, xbase::LockKind::Exclusive);
        // Held: its writer is alive. Another name now: settled or rewritten meanwhile.
        if (!lock.held() || !same_file(f->fd(), path)) continue;
        if (side) {
            // A journal write that never got its name.
            ::unlink(path.c_str());
            continue;
        }
        std::string bytes(std::size_t(f->size()), '\0');
        try {
            f->read_at(0, bytes.data(), bytes.size());
        } catch (const xbase::Error&) {
            continue;
        }
        std::optional<Content> c = Journal::decode(bytes);
        if (!c) {
            // Told once, to the operations over the tables it names as far as
            // that can be read, and set aside.
            const std::vector<std::string> named = Journal::tables_named(bytes);
            // If the readable names are all of other tables, the journal is left for the
            // operations that use those. If no name can be read, it is reported here.
            if (!named.empty() && !concerns(named)) continue;
            const std::string aside = set_aside_name(name);
            // The new ending keeps the next scan from taking the file up again, and its contents
            // stay on disk.
            if (std::rename(path.c_str(), (folder + "/" + aside).c_str()) != 0) continue;
            sync_folder(folder);
            notes.push_back("Oštećen zapis nedovršene operacije nije upotrebljen: " + name + " (sklonjen kao " + aside +
                            ")");
            continue;
        }
        std::vector<std::string> files;
        for (const auto& t : c->tables) files.push_back(t.file);
        // Leaving the loop body here also gives up the lock, so another program can settle the
        // journal.
        if (!concerns(files)) continue;
        if (auto note =
                JournalRepair::settle(folder, path, std::move(*f), std::move(lock), std::move(*c), finishers, open))
            notes.push_back(std::move(*note));
    }
    return notes;
}

void show(const std::vector<std::string>& notes) {
    if (notes.empty()) return;
    // Each note becomes a line of one box, parted by ";"; without notes no box appears.
    std::string text;
    for (const auto& n : notes) text += n + ";";
    tolmir::C__PORUKA(text, "NEDOVRŠENA OPERACIJA");
}

std::vector<std::string> bare_names(const std::vector<xbase::TableSpec>& tables) {
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(base_name(t.path));
    return names;
}

}  // namespace

std::string set_aside_name(const std::string& journal_name) {
    // Only the ending changes: "OP-1.JRN" becomes "OP-1.BAD".
    const std::string stem = std::filesystem::path(journal_name).stem().string();
    return stem + ".BAD";
}

std::vector<std::string> repair_journals(const std::string& folder, const std::vector<std::string>& tables,
                                         const Finishers& finishers) {
    return repair_in(folder, tables, finishers, {});
}

// For callers that already have their tables open, which the repair could otherwise not open a
// second time if they are held exclusively. open is matched to tables by position, and a null
// entry counts as not open.
std::vector<std::string> repair_journals_through(const std::vector<xbase::TableSpec>& tables,
                                                 const std::vector<xbase::WorkArea*>& open,
                                                 const Finishers& finishers) {
    if (tables.empty()) return {};
    Lent lent_areas;
    for (std::size_t i = 0; i < tables.size() && i < open.size(); ++i)
        if (open[i]) lent_areas.emplace_back(base_name(tables[i].path), open[i]);
    return repair_in(folder_of(tables.front().path), bare_names(tables), finishers, lent_areas);
}

// The folder is that of the first table, so tables of one call are expected to lie together.
std::vector<std::string> repair_journals_of(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers) {
    if (tables.empty()) return {};
    return repair_journals(folder_of(tables.front().path), bare_names(tables), finishers);
}

// To be called before the operation opens its own tables, because the repair has to open them
// itself.
void repair_before(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers) {
    show(repair_journals_of(tables, finishers));
}

void repair_through(const std::vector<xbase::TableSpec>& tables, const std::vector<xbase::WorkArea*>& open,
                    const Finishers& finishers) {
    show(repair_journals_through(tables, open, finishers));
}

void show_repair_notes(const std::vector<std::string>& notes) { show(notes); }

// Uses the folder and the bare names this journal was built with, so an operation can settle what
// earlier ones left on its tables before it starts.
void Journal::repair_before(const Finishers& finishers) const {
    std::vector<std::string> names;
    for (const Table& t : content_.tables) names.push_back(t.file);
    if (names.empty()) return;
    show(repair_journals(folder_, names, finishers));
}

}  // namespace ops
