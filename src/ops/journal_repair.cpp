// The repair's rules: which records of a table are a dead operation's, and
// what is done with them.
//
// - A record is the operation's when it is at the place the journal recorded
//   and holds one of the versions the operation wrote there (a blank one only
//   when the operation wrote it blank). A removal takes a record at its place
//   while it holds what it held when the journal was written.
// - Only after a pack the repair can tell (the table's file is another one
//   than at the journal's first write, or holds fewer records than then or
//   than its writer saw, or its records moved: moved_in_place) does it find
//   records by what they hold, in the order a pack keeps: the removals'
//   records first, then the operation's own after them; a blank one only
//   where no more blank ones lie between its own found than it wrote blank;
//   never where more records hold what it wrote than it wrote.
// - What cannot be told so (a journal of the first version, one of the second
//   whose records do not account for the table, a record number past the
//   table's end, a place its writer saw its record reach holding another's
//   record) is not guessed at: the repair does what is certain, says that
//   it could not settle the operation and sets the journal aside.
// - Each rewrite of the journal comes before the packs, so a repair stopped
//   anywhere and run again does what the first run would have.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <unordered_map>

#include "maker/tolmir.h"
#include "ops/journal.h"
#include "ops/journal_files.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace ops {

using namespace journal_files;

namespace {

using Content = Journal::Content;
using Step = Journal::Step;
using Areas = std::vector<xbase::WorkArea*>;

// What a repair could not do as the journal says.
struct Findings {
    std::vector<std::string> left;     // changed by someone else after the crash
    std::vector<std::string> unclear;  // where the journal cannot tell what is the operation's
};

std::string listed(const std::vector<std::string>& places) {
    constexpr std::size_t kShown = 5;
    std::string out;
    for (std::size_t i = 0; i < places.size() && i < kShown; ++i) out += (i ? ", " : "") + places[i];
    if (places.size() > kShown) out += ", …";
    return out;
}

std::string where(xbase::WorkArea& t, std::uint32_t r) {
    return base_name(t.path()) + " zapis " + std::to_string(r);
}

bool same_fields(std::string_view a, std::string_view b) { return a.size() == b.size() && a.substr(1) == b.substr(1); }

// A record to mark as deleted, and what it held when it was found: one of
// these it must still hold once it is locked.
struct Doomed {
    std::uint32_t recno;
    std::vector<const std::string*> holds;
};

// Marks the records as deleted, each under its lock in a shared table and
// only while it still holds what it was found by (another workstation may
// have changed it before the lock); one changed is left and told.
void delete_records(xbase::WorkArea& t, const std::vector<Doomed>& records, Findings& out) {
    for (const Doomed& d : records) {
        t.go_to(d.recno);
        StepLock lock(t, d.recno);
        const std::string now(t.table().record_at(d.recno), std::size_t(t.table().record_length()));
        if (now[0] == '*') continue;
        if (std::none_of(d.holds.begin(), d.holds.end(), [&](const std::string* h) { return same_fields(now, *h); })) {
            out.left.push_back(where(t, d.recno));
            continue;
        }
        t.delete_record();
        lock.release();
    }
    t.commit();
}

// The record's bytes now.
std::string record(xbase::WorkArea& t, std::uint32_t r) {
    return std::string(t.table().record_at(r), std::size_t(t.table().record_length()));
}

// The records a table's appending steps wrote: each with every version.
struct Ours {
    std::uint32_t recno;
    std::vector<const std::string*> versions;
    bool blank_only() const {
        return std::all_of(versions.begin(), versions.end(), [](const std::string* v) { return blank_record(*v); });
    }
    bool holds(std::string_view now) const {
        return std::any_of(versions.begin(), versions.end(), [&](const std::string* v) { return same_fields(now, *v); });
    }
};

std::vector<Ours> ours_of(const Content& c, int table) {
    std::map<std::uint32_t, std::vector<const std::string*>> by_recno;
    for (const Step& s : c.steps)
        if (s.kind == Step::Kind::Appended && s.table == table)
            for (const auto& [recno, bytes] : s.records) by_recno[recno].push_back(&bytes);
    std::vector<Ours> out;
    for (auto& [recno, versions] : by_recno) out.push_back({recno, std::move(versions)});
    return out;
}

// A pack in place that the table's shape at the first write cannot show (the
// table was empty then, or only records past its last then went): from the
// fifth version on the journal knows the highest record count its writer saw
// in the file, which only a pack lowers, and a place of the operation's that
// holds what the operation wrote at another of its places only was moved
// there.
bool moved_in_place(const Content& c, int table, xbase::WorkArea& t) {
    if (c.version < 5) return false;
    const std::uint32_t now = t.reccount();
    if (const auto seen = c.seen.find(table); seen != c.seen.end() && now < seen->second) return true;
    const std::vector<Ours> ours = ours_of(c, table);
    for (const Ours& o : ours) {
        if (o.recno == 0 || o.recno > now) continue;
        const std::string bytes = record(t, o.recno);
        if (bytes[0] == '*' || blank_record(bytes) || o.holds(bytes)) continue;
        for (const Ours& other : ours)
            if (other.recno != o.recno && !other.blank_only() && other.holds(bytes)) return true;
    }
    return false;
}

// Whether a place of the operation's that holds a record it never wrote there
// (and not its key) may have been moved into by a pack: the writer saw the
// table hold that place, so its own record had reached it, and only another
// program's pack or a write over it since can have changed it, which the
// journal cannot tell apart.
bool moved_or_written_over(const Content& c, int table, std::uint32_t recno, std::string_view now) {
    if (c.version < 5 || now[0] == '*' || blank_record(now)) return false;
    const auto seen = c.seen.find(table);
    return seen != c.seen.end() && recno <= seen->second;
}

// Whether the table was packed (or its file put anew) since the journal's
// first write: then records are no longer where the journal saw them. A pack
// in place keeps the file: it shows as fewer records than the table had then,
// or as its last record then moved away, or as moved_in_place tells. (A
// record the journal tells of past the end is no sign of one: its write may
// never have come.)
bool packed_since(const Content& c, int table, xbase::WorkArea& t) {
    if (c.version < 3) return false;
    if (moved_in_place(c, table, t)) return true;
    for (const Journal::Shape& s : c.shapes) {
        if (s.table != table) continue;
        std::uint64_t device = 0, inode = 0;
        if (!identity(t.path(), device, inode)) return true;
        const std::uint32_t now = t.reccount();
        if (device != s.device || inode != s.inode || now < s.count) return true;
        // A record the operation wrote over is told by its own step.
        const bool overwritten = std::any_of(c.steps.begin(), c.steps.end(), [&](const Step& x) {
            return x.kind == Step::Kind::Overwritten && x.table == table && x.recno == s.count;
        });
        return !s.last.empty() && !overwritten && !same_fields(record(t, s.count), s.last);
    }
    return false;
}

// The records a table's removals hold, by their number then.
std::vector<std::pair<std::uint32_t, const std::string*>> held_of(const Content& c, int table) {
    std::map<std::uint32_t, const std::string*> by_recno;
    for (const Step& s : c.steps)
        if (s.kind == Step::Kind::Removing && s.table == table)
            for (const auto& [recno, bytes] : s.records) by_recno.emplace(recno, &bytes);
    return {by_recno.begin(), by_recno.end()};
}

// Where the records are after a pack, found by what they hold (live records
// only) in one pass over the table. 0: not found.
struct Found {
    std::vector<std::uint32_t> held, ours;
    bool clear = true;
};

Found find_after_pack(xbase::WorkArea& t, const std::vector<std::pair<std::uint32_t, const std::string*>>& held,
                      const std::vector<Ours>& ours) {
    Found f;
    f.held.assign(held.size(), 0);
    f.ours.assign(ours.size(), 0);
    const std::uint32_t last = t.reccount();
    std::unordered_map<std::string, std::vector<std::uint32_t>> at;  // fields: live records holding them
    std::vector<std::uint32_t> blanks;
    for (std::uint32_t r = 1; r <= last; ++r) {
        const std::string_view bytes(t.table().record_at(r), std::size_t(t.table().record_length()));
        if (bytes[0] == '*') continue;
        if (blank_record(bytes)) blanks.push_back(r);
        else at[std::string(bytes.substr(1))].push_back(r);
    }
    std::set<std::uint32_t> used;
    const auto next_after = [&](const std::string& version, std::uint32_t after) -> std::uint32_t {
        if (version.empty()) return 0;
        const auto it = at.find(version.substr(1));
        if (it == at.end()) return 0;
        for (auto p = std::upper_bound(it->second.begin(), it->second.end(), after); p != it->second.end(); ++p)
            if (!used.count(*p)) return *p;
        return 0;
    };
    std::uint32_t prev = 0;
    for (std::size_t k = 0; k < held.size(); ++k) {
        if (const std::uint32_t p = next_after(*held[k].second, prev)) {
            f.held[k] = p;
            used.insert(p);
            prev = p;
        }
    }
    const std::uint32_t held_end = prev;
    // Where more records past the removals' hold a version than the
    // operation wrote with it, which are its own cannot be told.
    std::unordered_map<std::string, int> written;
    for (const Ours& o : ours)
        for (const std::string* v : o.versions)
            if (!blank_record(*v)) ++written[v->substr(1)];
    for (const auto& [fields, n] : written) {
        const auto it = at.find(fields);
        if (it == at.end()) continue;
        const auto past = std::count_if(it->second.begin(), it->second.end(),
                                        [&](std::uint32_t p) { return p > held_end && !used.count(p); });
        if (past > n) f.clear = false;
    }
    prev = held_end;
    for (std::size_t k = 0; k < ours.size(); ++k) {
        if (ours[k].blank_only()) continue;
        std::uint32_t best = 0;
        for (const std::string* v : ours[k].versions) {
            if (blank_record(*v)) continue;
            const std::uint32_t p = next_after(*v, prev);
            if (p != 0 && (best == 0 || p < best)) best = p;
        }
        if (best != 0) {
            f.ours[k] = best;
            used.insert(best);
            prev = best;
        }
    }
    // Records not found by what the operation wrote last that it wrote blank
    // first (an append whose values may never have come): the blank ones
    // between its records found around them (or past the removals' before
    // the first), when there are no more of them.
    const auto maybe_blank = [&](std::size_t k) {
        return f.ours[k] == 0 && std::any_of(ours[k].versions.begin(), ours[k].versions.end(),
                                             [](const std::string* v) { return blank_record(*v); });
    };
    for (std::size_t k = 0; k < ours.size();) {
        if (!maybe_blank(k)) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < ours.size() && f.ours[end] == 0) ++end;
        std::uint32_t low = held_end, high = last + 1;
        for (std::size_t j = k; j-- > 0;)
            if (f.ours[j] != 0) {
                low = f.ours[j];
                break;
            }
        if (end < ours.size()) high = f.ours[end];
        std::vector<std::uint32_t> between;
        for (const std::uint32_t b : blanks)
            if (b > low && b < high) between.push_back(b);
        std::size_t maybe = 0;
        for (std::size_t j = k; j < end; ++j) maybe += maybe_blank(j) ? 1 : 0;
        if (between.size() <= maybe) {
            for (std::size_t j = k, b = 0; j < end && b < between.size(); ++j)
                if (maybe_blank(j)) f.ours[j] = between[b++];
        } else {
            f.clear = false;
        }
        k = end;
    }
    return f;
}

// Takes back the records a table's appending steps wrote; whether any is
// marked now (by this run or by one stopped before its packs).
bool take_back(const Content& c, int table, xbase::WorkArea& t, Findings& out) {
    const std::vector<Ours> ours = ours_of(c, table);
    std::vector<Doomed> take;
    std::uint32_t first = 0;
    std::vector<std::pair<std::string, std::string>> keys;  // field, key
    for (const Step& s : c.steps)
        if (s.kind == Step::Kind::Appended && s.table == table) {
            first = first == 0 ? s.recno : std::min(first, s.recno);
            if (!s.field.empty() && !s.key.empty() && t.field_index(s.field) >= 0) keys.emplace_back(s.field, s.key);
        }
    bool marked = false;
    if (packed_since(c, table, t)) {
        const Found f = find_after_pack(t, held_of(c, table), ours);
        // Where it cannot tell which are its own it takes none.
        if (!f.clear) {
            out.unclear.push_back(base_name(t.path()));
            return false;
        }
        for (std::size_t k = 0; k < f.ours.size(); ++k)
            if (f.ours[k] != 0) take.push_back({f.ours[k], ours[k].versions});
        // Marked ones a run stopped before its packs left are not looked
        // for: any deleted record makes the pack worth it.
        for (std::uint32_t r = 1; r <= t.reccount() && !marked; ++r) marked = t.table().record_at(r)[0] == '*';
    } else {
        const std::uint32_t last = t.reccount();
        std::set<std::uint32_t> mine;
        bool unclear = false;
        for (const Ours& o : ours) {
            if (o.recno == 0 || o.recno > last) continue;
            const std::string now = record(t, o.recno);
            if (o.holds(now)) {
                mine.insert(o.recno);
                if (now[0] != '*') take.push_back({o.recno, o.versions});
                else marked = true;
                continue;
            }
            if (now[0] == '*') continue;
            t.go_to(o.recno);
            const bool keyed = std::any_of(keys.begin(), keys.end(), [&](const auto& k) {
                return text::trim(t.str(k.first)) == text::trim(k.second);
            });
            if (keyed) {
                out.left.push_back(where(t, o.recno));
                mine.insert(o.recno);
            } else if (moved_or_written_over(c, table, o.recno, now)) {
                out.unclear.push_back(where(t, o.recno));
                unclear = true;
            }
        }
        // Where it cannot tell which are its own it takes none.
        if (unclear) return false;
        // A journal of the second version was not written ahead: a record
        // past its first number that it does not account for may be its own.
        if (c.version < 3 && first != 0)
            for (std::uint32_t r = first; r <= last; ++r)
                if (!mine.count(r) && record(t, r)[0] != '*') {
                    out.unclear.push_back(where(t, r));
                    break;
                }
    }
    delete_records(t, take, out);
    return marked || !take.empty();
}

// Marks the records a committed journal's removals of the table take: those
// still as they were.
void mark_held(const Content& c, int table, xbase::WorkArea& t, Findings& out) {
    const auto held = held_of(c, table);
    if (held.empty()) return;
    std::vector<Doomed> mark;
    if (packed_since(c, table, t)) {
        const Found f = find_after_pack(t, held, ours_of(c, table));
        for (std::size_t k = 0; k < f.held.size(); ++k)
            if (f.held[k] != 0) mark.push_back({f.held[k], {held[k].second}});
    } else {
        const std::uint32_t last = t.reccount();
        for (const auto& [recno, bytes] : held) {
            if (recno > last) {
                // Fewer records than when the journal was written, and no pack seen.
                out.unclear.push_back(where(t, recno));
                continue;
            }
            const std::string now = record(t, recno);
            if (now[0] == '*') continue;  // marked already
            if (same_fields(now, *bytes)) mark.push_back({recno, {bytes}});
            else out.left.push_back(where(t, recno));
        }
    }
    delete_records(t, mark, out);
}

// Puts back the fields of a record the operation wrote over, while every one
// of them still holds the value from before or one the operation wrote.
void put_back(const Content& c, xbase::WorkArea& t, const Step& s, Findings& out) {
    const int key = t.field_index(s.field);
    if (key < 0) throw xbase::Error(t.path(), "no field " + s.field);
    std::vector<int> fields;
    for (const auto& [name, bytes] : s.before) {
        const int i = t.field_index(name);
        if (i < 0 || t.structure()[std::size_t(i)].type == 'M' || t.raw(i).size() != bytes.size())
            throw xbase::Error(t.path(), "field " + name + " is not as the operation journal has it");
        fields.push_back(i);
    }
    const auto keyed = [&] { return !t.eof() && !t.deleted() && text::trim(t.get(key).text()) == text::trim(s.key); };
    const auto fits = [&] {
        if (!keyed()) return false;
        for (std::size_t j = 0; j < fields.size(); ++j) {
            const std::string_view now = t.raw(fields[j]);
            if (now == s.before[j].second) continue;
            const bool written = std::any_of(s.after.begin(), s.after.end(), [&](const auto& a) {
                return a.first == s.before[j].first && a.second == now;
            });
            if (!written) return false;
        }
        return true;
    };
    std::uint32_t at = 0;
    const std::uint32_t last = t.reccount();
    // Whether the record can have moved: after a pack, or in a journal that
    // cannot tell one.
    const int table = s.table;
    const bool moved = c.version < 3 || packed_since(c, table, t);
    if (s.recno <= last) {
        t.go_to(s.recno);
        if (fits()) at = s.recno;
        else if (!moved) {
            // Deleted since: no one's to put back; otherwise someone else's now.
            if (!t.deleted()) out.left.push_back(where(t, s.recno));
            return;
        }
    } else if (!moved) {
        out.unclear.push_back(where(t, s.recno));
        return;
    }
    if (at == 0) {
        // The one record of its key that fits.
        std::vector<std::uint32_t> fitting;
        bool keyed_elsewhere = false;
        for (std::uint32_t r = 1; r <= last; ++r) {
            t.go_to(r);
            if (t.eof()) break;
            if (fits()) fitting.push_back(r);
            else keyed_elsewhere = keyed_elsewhere || keyed();
        }
        if (fitting.size() == 1) at = fitting.front();
        else if (!fitting.empty() || keyed_elsewhere) out.left.push_back(where(t, s.recno));
    }
    if (at == 0) return;
    t.go_to(at);
    StepLock lock(t, at);
    // Read again under the lock: another workstation may have written it since.
    if (!fits()) {
        out.left.push_back(where(t, at));
        return;
    }
    for (std::size_t j = 0; j < fields.size(); ++j)
        if (t.raw(fields[j]) != s.before[j].second) t.put_raw(fields[j], s.before[j].second);
    lock.release();
    t.commit();
}

// Takes back what a journal that had not committed did, the last step first.
// The exclusive tables that have records to pack away.
std::set<int> undo(const Areas& set, const Content& c, Findings& out) {
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it)
        if (it->kind == Step::Kind::Overwritten && it->table >= 0) put_back(c, *set[std::size_t(it->table)], *it, out);
    std::set<int> dropped, seen;
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
        if (it->kind != Step::Kind::Appended || !seen.insert(it->table).second) continue;
        xbase::WorkArea& t = *set[std::size_t(it->table)];
        if (take_back(c, it->table, t, out) && !t.shared()) dropped.insert(it->table);
    }
    return dropped;
}

void mark(const Areas& set, const Content& c, Findings& out) {
    std::set<int> seen;
    for (const Step& s : c.steps)
        if (s.kind == Step::Kind::Removing && seen.insert(s.table).second)
            mark_held(c, s.table, *set[std::size_t(s.table)], out);
}

// The exclusive tables whose steps leave records to pack away.
std::set<int> to_pack(const Areas& set, const Content& c, Step::Kind kind) {
    std::set<int> out;
    for (const Step& s : c.steps)
        if (s.kind == kind && s.table >= 0 && !set[std::size_t(s.table)]->shared()) out.insert(s.table);
    return out;
}

// A table of the caller's, open for the repair with the journal's indexes as
// well; its own come back after.
class Borrowed {
public:
    // wanted: the journal's index files with their keys.
    Borrowed(xbase::WorkArea& a, const std::vector<std::pair<std::string, std::string>>& wanted)
        : area_(a), order_(a.order()) {
        for (int i = 1; i <= a.index_count(); ++i) had_.push_back(a.index(i).path());
        for (const auto& [path, key] : wanted) {
            const std::string name = base_name(path);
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

// Sets a journal aside where the repair no longer looks; its new name.
std::optional<std::string> set_aside(const std::string& folder, const std::string& path) {
    const std::string aside = set_aside_name(base_name(path));
    if (std::rename(path.c_str(), (folder + "/" + aside).c_str()) != 0) return std::nullopt;
    sync_folder(folder);
    return aside;
}

// A journal's index file as it stands in the folder (a name without an
// extension is an .NTX), or nothing when it is not there.
std::optional<std::string> index_file(const std::string& folder, const std::string& name) {
    std::string p = folder + "/" + name;
    if (!std::filesystem::path(p).has_extension()) p += ".NTX";
    return os::find_file(p);
}

// Whether the writer's page cache is the one this repair reads through: a
// writer in the same boot of this host. Otherwise what the writer's system
// had not yet written back may be lost, an index's pages behind its table's
// with no count on the disk telling it.
bool writer_cache_kept(const Content& c) {
    return !c.writer_boot.empty() && c.writer_boot == this_boot() && c.writer_host == this_host();
}

// The journal's indexes of each of its tables, rebuilt from the table before
// anything trusts them (open in the table's area meanwhile, as its own).
void rebuild_lagging_indexes(const std::string& folder, const Content& c, const Areas& areas) {
    for (std::size_t i = 0; i < c.tables.size(); ++i) {
        std::vector<std::pair<std::string, std::string>> wanted;
        // One that cannot be opened is trusted by no open either: its rebuild is the opener's.
        for (const auto& [ix, key] : c.tables[i].indexes)
            if (const auto found = index_file(folder, ix); found && xbase::NtxIndex::openable(*found))
                wanted.emplace_back(*found, key);
        if (wanted.empty()) continue;
        xbase::WorkArea& a = *areas[i];
        Borrowed open(a, wanted);
        for (int n = 1; n <= a.index_count(); ++n)
            if (std::any_of(wanted.begin(), wanted.end(),
                            [&](const auto& w) { return text::iequals(base_name(w.first), base_name(a.index(n).path())); }))
                a.rebuild_index(n);
    }
}

// Every file of the journal's tables on the disk, the dead writer's changes
// the page cache still holds among them, before the journal goes: with it
// goes what tells the next open that an index may lag its table.
void flush_journal_files(const std::string& folder, const Content& c) {
    std::vector<std::optional<std::string>> files;
    for (const Journal::Table& t : c.tables) {
        files.push_back(os::find_file(folder + "/" + t.file));
        files.push_back(os::find_file((std::filesystem::path(folder) / t.file).replace_extension(".DBT").string()));
        for (const auto& [ix, key] : t.indexes) files.push_back(index_file(folder, ix));
    }
    for (const std::optional<std::string>& f : files) {
        if (!f) continue;
        std::optional<xbase::File> file = xbase::File::open(*f, xbase::File::Access::ReadOnly);
        if (file) file->sync();
    }
}

}  // namespace

// What became of one journal: its note, and whether it is still there for
// a later repair.
struct Settling {
    std::string note, why;  // the note, and why (when told)
    bool left = false;
};

// Settles one journal the caller holds locked.
struct JournalRepair {
    static Settling settle(const std::string& folder, const std::string& path, xbase::File file, xbase::RangeLock lock,
                           Content c, const Finishers& finishers, const Lent& open) {
        const std::string what = journal_files::quoted(c.what);
        const std::string not_settled = "Nedovršena operacija nije popravljena: " + what;
        const auto left = [&](const std::string& why) { return Settling{not_settled, why, true}; };
        if (c.version < 2) {
            // Its records are told by key and number only, which a pack or
            // another workstation's append since makes wrong.
            const auto aside = set_aside(folder, path);
            if (!aside) return left("zapis se ne može skloniti");
            return {not_settled, "zapis starije verzije programa, sklonjen kao " + *aside, false};
        }
        const bool committed = c.phase == Journal::Phase::Committed || c.phase == Journal::Phase::Marked;
        // Its own step is finished only where it is known: elsewhere the
        // journal stays, and so do its tables.
        if (committed)
            for (const Step& s : c.steps)
                if (s.kind == Step::Kind::Finish && !finishers.count(s.name))
                    return left("ne može se završiti odavde");
        std::vector<xbase::TableSpec> specs;
        std::vector<int> own(c.tables.size(), -1);
        Areas areas(c.tables.size(), nullptr);
        for (std::size_t i = 0; i < c.tables.size(); ++i) {
            const Journal::Table& t = c.tables[i];
            // The caller's open is the one the journal's steps go through:
            // another open of the process would be refused the caller's locks.
            areas[i] = lent(open, t.file);
            // An operation over tables it held alone is settled by an exclusive
            // open; a shared one lent here can neither pack nor tell that no
            // one else reads them: left for that open.
            if (areas[i] && t.exclusive && areas[i]->shared()) return left(t.file + " je zauzeta");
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
        Findings found;
        try {
            xbase::SetResult r = xbase::open_set(specs);
            if (!r) return left(r.name + " je zauzeta");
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
            if (!writer_cache_kept(c)) rebuild_lagging_indexes(folder, c, areas);
            // Each rewrite of the journal before the packs: a pack moves the
            // records, which a run again must not look for where they were.
            const auto rewrite = [&](Journal::Phase p) {
                c.phase = p;
                auto [f, l] = write_atomic(path, Journal::encode(c));
                lock = std::move(l);
                file = std::move(f);
            };
            std::set<int> packs;
            if (c.phase == Journal::Phase::Begun) {
                packs = undo(areas, c, found);
                if (!packs.empty() && found.unclear.empty()) rewrite(Journal::Phase::Undone);
            } else if (c.phase == Journal::Phase::Undone) {
                packs = to_pack(areas, c, Step::Kind::Appended);
            } else {
                if (c.phase == Journal::Phase::Committed) {
                    mark(areas, c, found);
                    // The marks are made: from here on only the packs are left.
                    if (found.unclear.empty()) rewrite(Journal::Phase::Marked);
                }
                packs = to_pack(areas, c, Step::Kind::Removing);
            }
            if (found.unclear.empty()) {
                for (const int i : packs) areas[std::size_t(i)]->pack();
                if (committed)
                    for (const Step& s : c.steps)
                        if (s.kind == Step::Kind::Finish) {
                            RepairTables tables(areas);
                            finishers.at(s.name)(tables, s.args);
                        }
            }
            for (xbase::WorkArea* a : areas) a->commit();
            borrowed.clear();
            r.set.close();
            if (found.unclear.empty()) flush_journal_files(folder, c);
        } catch (const xbase::Error& e) {
            return left(e.what());
        }
        if (!found.unclear.empty()) {
            const auto aside = set_aside(folder, path);
            return {not_settled,
                    "ne zna se šta je upisano: " + listed(found.unclear) +
                        (aside ? ", zapis sklonjen kao " + *aside : std::string()),
                    !aside};
        }
        ::unlink(path.c_str());
        sync_folder(folder);
        std::string note =
            (committed ? "Nedovršena operacija je završena: " : "Nedovršena operacija je poništena: ") + what;
        return {note, found.left.empty() ? std::string() : "promenjeno posle prekida, ostavljeno: " + listed(found.left),
                false};
    }
};

namespace {

// A note as the box shows it: one line (a ';' would break the box's line) of
// at most kNoteWidth characters.
std::string one_line(std::string note) {
    for (char& ch : note)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == ';' || ch == 0x7F) ch = ' ';
    std::size_t chars = 0;
    for (std::size_t i = 0; i < note.size(); ++i)
        if ((static_cast<unsigned char>(note[i]) & 0xC0) != 0x80 && chars++ == kNoteWidth - 1) {
            // The last place is the mark that something was left out, unless
            // the rest fits in it.
            std::size_t rest = 0;
            for (std::size_t j = i; j < note.size(); ++j) rest += (static_cast<unsigned char>(note[j]) & 0xC0) != 0x80;
            if (rest > 1) return note.substr(0, i) + "…";
            break;
        }
    return note;
}

std::size_t width(const std::string& s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// The note and why, in brackets behind it when the line holds both, else
// on a line of its own.
void tell(std::vector<std::string>& notes, const std::string& note, const std::string& why) {
    std::string first = one_line(note);
    if (!why.empty()) {
        std::string behind = one_line("(" + why + ")");
        if (width(first) + 1 + width(behind) <= kNoteWidth) {
            first += " " + behind;
        } else {
            notes.push_back(std::move(first));
            first = std::move(behind);
        }
    }
    notes.push_back(std::move(first));
}

// A journal no operation writes at that size is not read: its bytes would
// be read whole before its tables are looked at.
constexpr std::uint64_t kMaxJournal = std::uint64_t(256) << 20;

// alone: only the journals whose writer held every table alone.
std::vector<std::string> repair_in(const std::string& folder, const std::vector<std::string>& tables,
                                   const Finishers& finishers, const Lent& open, bool* pending, bool alone = false,
                                   const Waits& waits = {}) {
    if (pending) *pending = false;
    std::vector<std::string> notes;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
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
        std::string bytes;
        std::optional<Content> c;
        try {
            if (f->size() <= kMaxJournal) {
                bytes.resize(std::size_t(f->size()));
                f->read_at(0, bytes.data(), bytes.size());
                c = Journal::decode(bytes);
            }
        } catch (const xbase::Error&) {
            // Unread, it is still there: its tables are not to be written.
            if (pending) *pending = true;
            tell(notes, "Zapis nedovršene operacije se ne može pročitati: " + name, {});
            continue;
        }
        if (!c) {
            // Told once, to the operations over the tables it names as far as
            // that can be read, and set aside.
            const std::vector<std::string> named = Journal::tables_named(bytes);
            if (!named.empty() && !concerns(named)) continue;
            const auto aside = set_aside(folder, path);
            if (!aside) {
                if (pending) *pending = true;
                tell(notes, "Oštećen zapis nedovršene operacije: " + name, "ne može se skloniti");
                continue;
            }
            tell(notes, "Oštećen zapis nedovršene operacije: " + name, "nije upotrebljen, sklonjen kao " + *aside);
            continue;
        }
        std::vector<std::string> files;
        for (const auto& t : c->tables) files.push_back(t.file);
        if (!concerns(files)) continue;
        if (alone && std::any_of(c->tables.begin(), c->tables.end(), [](const Journal::Table& t) { return !t.exclusive; }))
            continue;
        if (waits && waits(*c)) continue;
        Settling s = JournalRepair::settle(folder, path, std::move(*f), std::move(lock), std::move(*c), finishers, open);
        if (s.left && pending) *pending = true;
        tell(notes, s.note, s.why);
    }
    return notes;
}

void show(const std::vector<std::string>& notes) {
    if (notes.empty()) return;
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

StepLock::StepLock(xbase::WorkArea& area, std::uint32_t recno) : area_(area), recno_(recno) {
    if (area.is_locked(recno)) return;
    if (!area.lock_record(recno)) throw xbase::LockError(area.path(), "record " + std::to_string(recno) + " is busy");
    taken_ = true;
}

StepLock::~StepLock() {
    if (!taken_) return;
    try {
        area_.unlock_record(recno_);
    } catch (const xbase::Error&) {
        // The write failed and was given up: only the lock is left to let go.
        area_.table().unlock_record(recno_);
    }
}

void StepLock::release() {
    if (!taken_) return;
    taken_ = false;
    try {
        area_.unlock_record(recno_);
    } catch (const xbase::Error&) {
        area_.table().unlock_record(recno_);
        throw;
    }
}

std::vector<std::string> repair_journals(const std::string& folder, const std::vector<std::string>& tables,
                                         const Finishers& finishers, bool* pending) {
    return repair_in(folder, tables, finishers, {}, pending);
}

std::vector<std::string> repair_journals_through(const std::vector<xbase::TableSpec>& tables,
                                                 const std::vector<xbase::WorkArea*>& open,
                                                 const Finishers& finishers, bool* pending, const Waits& waits) {
    if (pending) *pending = false;
    if (tables.empty()) return {};
    Lent lent_areas;
    for (std::size_t i = 0; i < tables.size() && i < open.size(); ++i)
        if (open[i]) lent_areas.emplace_back(base_name(tables[i].path), open[i]);
    return repair_in(folder_of(tables.front().path), bare_names(tables), finishers, lent_areas, pending, false, waits);
}

std::vector<std::string> repair_journals_of(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers,
                                            bool* pending) {
    if (pending) *pending = false;
    if (tables.empty()) return {};
    return repair_journals(folder_of(tables.front().path), bare_names(tables), finishers, pending);
}

std::vector<std::string> repair_exclusive_journals_of(const std::vector<xbase::TableSpec>& tables,
                                                      const Finishers& finishers, bool* pending) {
    if (pending) *pending = false;
    if (tables.empty()) return {};
    return repair_in(folder_of(tables.front().path), bare_names(tables), finishers, {}, pending, true);
}

void repair_before(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers) {
    show(repair_journals_of(tables, finishers));
}

void repair_through(const std::vector<xbase::TableSpec>& tables, const std::vector<xbase::WorkArea*>& open,
                    const Finishers& finishers) {
    show(repair_journals_through(tables, open, finishers));
}

void show_repair_notes(const std::vector<std::string>& notes) { show(notes); }

void Journal::repair_before(const Finishers& finishers) const {
    std::vector<std::string> names;
    for (const Table& t : content_.tables) names.push_back(t.file);
    if (names.empty()) return;
    show(repair_journals(folder_, names, finishers));
}

}  // namespace ops
