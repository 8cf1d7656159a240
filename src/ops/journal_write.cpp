// The journal's writer and its write-ahead rule: whatever a repair needs to
// find and check a table write is at the journal's end, flushed, before the
// write reaches the table's file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "ops/journal.h"
#include "ops/journal_files.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/error.h"

namespace ops {

using namespace journal_files;

// What the watch has added to the journal, to tell news from a write again.
struct Journal::Versions {
    // An appending step's records: every version written (whole bytes).
    std::unordered_map<std::size_t, std::unordered_map<std::uint32_t, std::vector<std::string>>> appended;
    std::map<int, std::vector<std::size_t>> appending;  // table: its appending steps, in their order
    std::map<std::pair<int, std::uint32_t>, std::vector<std::size_t>> overwritten;  // table, record: steps
    std::unordered_map<std::size_t, std::vector<std::vector<std::string>>> afters;  // step: per field, values written
};

namespace {

std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The layout of a table file, read from its header.
xbase::dbf::Layout layout_of(const xbase::File& f) {
    unsigned char prefix[32];
    f.read_at(0, prefix, sizeof prefix);
    std::string head(le16(prefix + 8), '\0');
    f.read_at(0, head.data(), head.size());
    return xbase::dbf::decode_layout(head, f.size(), f.path());
}

bool same_fields(std::string_view a, std::string_view b) {
    // The deletion flag alone is no news: a record is told by its fields.
    return a.size() == b.size() && a.substr(1) == b.substr(1);
}

}  // namespace

Journal::Journal(std::string operation, std::string what, const std::vector<xbase::TableSpec>& tables)
    : versions_(std::make_shared<Versions>()) {
    content_.operation = std::move(operation);
    content_.what = std::move(what);
    content_.writer_boot = this_boot();
    content_.writer_host = this_host();
    folder_ = tables.empty() ? std::string(".") : folder_of(tables.front().path);
    path_ = folder_ + "/OP-" + os::new_uuid() + ".JRN";
    for (const xbase::TableSpec& t : tables) {
        paths_.push_back(t.path);
        memo_paths_.push_back(xbase::Table::memo_path_for(t.path));
        Table j{base_name(t.path), t.mode == xbase::OpenMode::Exclusive, {}};
        for (const xbase::IndexSpec& ix : t.indexes) {
            j.indexes.emplace_back(base_name(ix.path), ix.key);
            index_paths_.push_back(ix.path);
        }
        content_.tables.push_back(std::move(j));
    }
}

Journal::~Journal() {
    memo_cover_.reset();
    cover_.reset();
    if (watch_ != 0) xbase::remove_write_watch(watch_);
    lock_.release();
    file_.reset();
}

void Journal::appending(int table, std::uint32_t first, std::string field, std::string key) {
    Step s{Step::Kind::Appended, table, first, std::move(field), std::move(key), KeyMatch::Exact, {}, {}, {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

void Journal::removing(int table, std::uint32_t upto, std::string field, std::string key, KeyMatch match) {
    Step s{Step::Kind::Removing, table, upto, std::move(field), std::move(key), match, {}, {}, {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

void Journal::overwriting(int table, xbase::WorkArea& area, std::string field, const std::vector<std::string>& fields) {
    Step s{Step::Kind::Overwritten, table, area.recno(), {}, area.str(field), KeyMatch::Trimmed, {}, {}, {}, {}, {}};
    s.field = std::move(field);
    std::vector<std::pair<int, int>> spans;
    for (const std::string& f : fields) {
        const int i = area.field_index(f);
        if (i < 0) throw xbase::Error(area.path(), "no field " + f);
        s.before.emplace_back(f, std::string(area.raw(i)));
        spans.emplace_back(area.table().offsets()[std::size_t(i)], area.structure()[std::size_t(i)].length);
    }
    content_.steps.push_back(std::move(s));
    spans_.resize(content_.steps.size());
    spans_.back() = std::move(spans);
}

void Journal::finishing(std::string name, std::vector<std::string> args) {
    Step s{Step::Kind::Finish, -1, 0, {}, {}, KeyMatch::Exact, std::move(name), std::move(args), {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

void Journal::write() {
    const std::size_t from = logged_;
    hold_removed(from);
    if (!file_) {
        content_.shapes.clear();
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            Shape s;
            s.table = int(i);
            std::optional<xbase::File> f = xbase::File::open(paths_[i], xbase::File::Access::ReadOnly);
            unsigned char head[12];
            if (!f || !identity(paths_[i], s.device, s.inode) || f->read_some_at(0, head, sizeof head) != sizeof head)
                continue;  // not there yet: its records are told by their places only
            s.count = std::uint32_t(head[4] | (head[5] << 8) | (head[6] << 16) | (std::uint32_t(head[7]) << 24));
            // The last record, by which a repair sees a pack in place.
            const std::uint32_t len = le16(head + 10);
            if (s.count > 0 && len > 0) {
                std::string last(len, '\0');
                if (f->read_some_at(le16(head + 8) + std::uint64_t(s.count - 1) * len, last.data(), len) == len)
                    s.last = std::move(last);
            }
            content_.shapes.push_back(std::move(s));
        }
        const std::string text = encode(content_);
        auto [file, lock] = write_atomic(path_, text);
        size_ = text.size();
        // The new file is locked already.
        lock_ = std::move(lock);
        file_ = std::move(file);
        cover_.emplace(index_paths_);
        if (content_.phase == Phase::Begun) memo_cover_.emplace(memo_paths_);
    } else {
        std::string lines;
        for (std::size_t i = from; i < content_.steps.size(); ++i) add_step_lines(lines, content_.steps[i], content_.version);
        if (content_.phase != logged_phase_) lines += phase_line(content_.phase);
        if (!lines.empty()) add_to_log(lines);
    }
    logged_ = content_.steps.size();
    logged_phase_ = content_.phase;
    if (content_.phase != Phase::Begun) memo_cover_.reset();
    for (std::size_t i = from; i < logged_; ++i) {
        const Step& s = content_.steps[i];
        if (s.kind == Step::Kind::Appended) versions_->appending[s.table].push_back(i);
        if (s.kind == Step::Kind::Overwritten) versions_->overwritten[{s.table, s.recno}].push_back(i);
    }
    if (watch_ == 0) {
        pid_ = int(::getpid());
        watch_ = xbase::add_write_watch(
            [this](const xbase::File& f, std::uint64_t off, const char* bytes, std::size_t n) { watch(f, off, bytes, n); });
    }
}

// The records the removals from step from on take, as they are before the
// operation writes: one pass over each table for all its removals' keys.
void Journal::hold_removed(std::size_t from) {
    std::map<int, std::vector<std::size_t>> by_table;
    for (std::size_t i = from; i < content_.steps.size(); ++i)
        if (content_.steps[i].kind == Step::Kind::Removing) by_table[content_.steps[i].table].push_back(i);
    for (const auto& [table, steps] : by_table) {
        const std::string& path = paths_[std::size_t(table)];
        std::string error;
        std::optional<xbase::File> f = xbase::File::open(path, xbase::File::Access::ReadOnly, &error);
        if (!f) throw xbase::Error(path, "cannot read the table for the operation journal: " + error);
        const xbase::dbf::Layout l = layout_of(*f);
        // The steps by the field they look at and the key it holds.
        struct Look {
            std::size_t at = 0, width = 0;
            KeyMatch match = KeyMatch::Exact;
            std::unordered_map<std::string, std::vector<std::size_t>> keys;
        };
        std::vector<Look> looks;
        std::uint32_t last = 0;
        for (const std::size_t i : steps) {
            const Step& s = content_.steps[i];
            int field = -1;
            for (std::size_t k = 0; k < l.fields.size(); ++k)
                if (text::iequals(l.fields[k].name, s.field)) field = int(k);
            if (field < 0) throw xbase::Error(path, "no field " + s.field);
            const auto at = std::size_t(l.offsets[std::size_t(field)]);
            const auto width = std::size_t(l.fields[std::size_t(field)].length);
            auto look = std::find_if(looks.begin(), looks.end(),
                                     [&](const Look& x) { return x.at == at && x.width == width && x.match == s.match; });
            if (look == looks.end()) look = looks.insert(looks.end(), Look{at, width, s.match, {}});
            look->keys[s.match == KeyMatch::Exact ? s.key : text::trim(s.key)].push_back(i);
            last = std::max(last, s.recno == 0 ? l.header.record_count : std::min(s.recno, l.header.record_count));
        }
        const std::size_t len = l.header.record_length;
        // Read in blocks: a removal's table can hold hundreds of thousands of records.
        const std::uint32_t per_block = std::uint32_t(std::max<std::size_t>(1, (1u << 20) / std::max<std::size_t>(len, 1)));
        std::string block;
        for (std::uint32_t r = 1; r <= last; r += per_block) {
            const std::uint32_t n = std::min(per_block, last - r + 1);
            block.resize(std::size_t(n) * len);
            f->read_at(l.header.header_length + std::uint64_t(r - 1) * len, block.data(), block.size());
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::string_view record(block.data() + std::size_t(k) * len, len);
                if (record[0] == '*') continue;
                for (const Look& look : looks) {
                    if (look.at + look.width > len) continue;
                    const std::string_view value = record.substr(look.at, look.width);
                    const auto hit = look.keys.find(look.match == KeyMatch::Exact ? std::string(value) : text::trim(value));
                    if (hit == look.keys.end()) continue;
                    for (const std::size_t i : hit->second) {
                        Step& s = content_.steps[i];
                        if (s.recno == 0 || r + k <= s.recno) s.records.emplace_back(r + k, std::string(record));
                    }
                }
            }
        }
    }
}

int Journal::table_of(const xbase::File& f) {
    auto seen = seen_.find(f.path());
    if (seen == seen_.end()) {
        int t = -1;
        struct stat a{};
        const bool stated = ::fstat(f.fd(), &a) == 0;
        for (std::size_t i = 0; i < paths_.size() && t < 0; ++i) {
            struct stat b{};
            if (paths_[i] == f.path() ||
                (stated && ::stat(paths_[i].c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino))
                t = int(i);
        }
        seen = seen_.emplace(f.path(), t).first;
    }
    return seen->second;
}

// Before bytes reach a table of the journal: the appended records and the
// overwritten fields they carry go to the journal's end first, flushed. A
// write of blank records only (a shared append's claim of its slot) is added
// unflushed: the write of the record's values comes next and its flush keeps
// both, and a crash in between leaves at most a blank record the journal
// does not know, which the repair leaves as it leaves another's.
void Journal::watch(const xbase::File& f, std::uint64_t off, const char* bytes, std::size_t n) {
    if (!file_ || int(::getpid()) != pid_ || f.path().rfind(path_, 0) == 0) return;
    const int t = table_of(f);
    if (t < 0) return;
    auto shape = shape_.find(t);
    if (shape == shape_.end()) {
        unsigned char prefix[12];
        if (f.read_some_at(0, prefix, sizeof prefix) != sizeof prefix) return;
        shape = shape_.emplace(t, std::make_pair(std::uint32_t(le16(prefix + 8)), std::uint32_t(le16(prefix + 10)))).first;
    }
    const auto [head, len] = shape->second;
    note_seen(f, t);
    if (len == 0 || off + n <= head) return;
    std::string lines;
    const auto appending = versions_->appending.find(t);
    bool content = false;  // lines that must be on the disk before the write
    for (std::uint64_t k = off <= head ? 0 : (off - head + len - 1) / len; head + (k + 1) * len <= off + n; ++k) {
        const auto recno = std::uint32_t(k + 1);
        const std::string_view record(bytes + (head + k * len - off), len);
        if (appending != versions_->appending.end()) {
            // A record is kept once: by the first appending step it falls in.
            for (const std::size_t i : appending->second) {
                if (recno < content_.steps[i].recno) continue;
                std::vector<std::string>& known = versions_->appended[i][recno];
                if (std::none_of(known.begin(), known.end(), [&](const std::string& v) { return same_fields(v, record); })) {
                    known.emplace_back(record);
                    add_more_line(lines, i, recno, record);
                    content = content || !blank_record(record);
                }
                break;
            }
        }
        const auto over = versions_->overwritten.find({t, recno});
        if (over == versions_->overwritten.end()) continue;
        for (const std::size_t i : over->second) {
            const Step& s = content_.steps[i];
            if (i >= spans_.size() || spans_[i].size() != s.before.size()) continue;
            std::vector<std::vector<std::string>>& afters = versions_->afters[i];
            afters.resize(s.before.size());
            for (std::size_t j = 0; j < spans_[i].size(); ++j) {
                const auto [at, width] = spans_[i][j];
                if (std::size_t(at + width) > record.size()) continue;
                const std::string_view value = record.substr(std::size_t(at), std::size_t(width));
                // The value from before is the repair's to accept anyway: a
                // write putting it back (an undo here) needs no journal write.
                if (value == s.before[j].second ||
                    std::find(afters[j].begin(), afters[j].end(), value) != afters[j].end())
                    continue;
                afters[j].emplace_back(value);
                lines += more_after_line(i, j, value);
                content = true;
            }
        }
    }
    if (!lines.empty()) add_to_log(lines, content);
}

// The table's record count as its file holds it before this write. It tells
// of writes done, so it needs no flush of its own: it goes with the next
// lines that are flushed (a log cut short lacks at most a count).
void Journal::note_seen(const xbase::File& f, int table) {
    unsigned char count[4];
    if (f.read_some_at(4, count, sizeof count) != sizeof count) return;
    const std::uint32_t now = std::uint32_t(count[0] | (count[1] << 8) | (count[2] << 16) | (std::uint32_t(count[3]) << 24));
    std::uint32_t& seen = content_.seen[table];
    seen = std::max(seen, now);
}

// The log's lines go at the journal's end and, when flush, are flushed (with
// every line added before them) before the caller goes on. A write that fails
// leaves no part of its lines: the file is cut back, so what follows is read
// after the last whole line.
void Journal::add_to_log(const std::string& given, bool flush) {
    std::string counts;
    if (flush)
        for (const auto& [table, count] : content_.seen)
            if (logged_seen_[table] < count) counts += seen_line(table, count);
    const std::string lines = counts + given;
    try {
        file_->write_at(size_, lines.data(), lines.size());
        if (flush) file_->sync();
    } catch (const xbase::Error&) {
        try {
            file_->truncate(size_);
        } catch (const xbase::Error&) {
        }
        throw;
    }
    size_ += lines.size();
    if (flush)
        for (const auto& [table, count] : content_.seen) logged_seen_[table] = count;
}

void Journal::close() noexcept {
    if (watch_ != 0) xbase::remove_write_watch(watch_);
    watch_ = 0;
    if (file_) {
        ::unlink(path_.c_str());
        sync_folder(folder_);
    }
    memo_cover_.reset();
    cover_.reset();
    lock_.release();
    file_.reset();
}

}  // namespace ops
