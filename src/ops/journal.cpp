#include "ops/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "maker/tolmir.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"

namespace ops {
namespace {

constexpr const char* kMagic = "MORVEL OPERATION JOURNAL 1";
constexpr const char* kSide = ".tmp-";
constexpr std::uint64_t kLockByte = 0;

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

std::optional<std::string> unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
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
    return f.empty() ? "." : f;
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool same_file(int fd, const std::string& path) {
    struct stat a{}, b{};
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes the bytes under path atomically and returns the new file, locked.
std::pair<xbase::File, xbase::RangeLock> write_atomic(const std::string& path, const std::string& bytes) {
    const std::string side = path + kSide + std::to_string(::getpid());
    std::string error;
    std::optional<xbase::File> f;
    xbase::RangeLock lock;
    // Locked before it has its name, so that no one takes it for a dead writer's.
    // Between its creation and its lock another workstation's repair may take
    // the side file for a dead writer's and remove it: then it is made again.
    for (int attempt = 0;; ++attempt) {
        f = xbase::File::create(side, &error);
        if (!f) throw xbase::Error(side, "cannot write the operation journal: " + error);
        lock = xbase::RangeLock::try_take(f->fd(), kLockByte, 1, xbase::LockKind::Exclusive);
        if (lock.held() && same_file(f->fd(), side)) break;
        lock = {};
        f.reset();
        if (attempt == 100) throw xbase::Error(side, "cannot lock the operation journal");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    try {
        f->write_at(0, bytes.data(), bytes.size());
        f->sync();
        if (std::rename(side.c_str(), path.c_str()) != 0) throw xbase::Error(path, "cannot write the operation journal");
    } catch (const xbase::Error&) {
        ::unlink(side.c_str());
        throw;
    }
    sync_folder(folder_of(path));
    f->set_path(path);
    return {std::move(*f), std::move(lock)};
}

bool matches(const std::string& stored, const std::string& key, KeyMatch m) {
    return m == KeyMatch::Exact ? stored == key : text::trim(stored) == text::trim(key);
}

// A record all of whose fields are blank: an append whose values never came.
bool blank(xbase::WorkArea& a) {
    for (int i = 0; i < a.field_count(); ++i)
        if (!text::trim(a.raw(i)).empty()) return false;
    return true;
}

}  // namespace

Journal::Journal(std::string operation, std::string what, const std::vector<xbase::TableSpec>& tables) {
    content_.operation = std::move(operation);
    content_.what = std::move(what);
    folder_ = tables.empty() ? std::string(".") : folder_of(tables.front().path);
    path_ = folder_ + "/OP-" + os::new_uuid() + ".JRN";
    for (const xbase::TableSpec& t : tables) {
        Table j{base_name(t.path), t.mode == xbase::OpenMode::Exclusive, {}};
        for (const xbase::IndexSpec& ix : t.indexes) j.indexes.emplace_back(base_name(ix.path), ix.key);
        content_.tables.push_back(std::move(j));
    }
}

Journal::~Journal() {
    lock_.release();
    file_.reset();
}

void Journal::appending(int table, std::uint32_t first, std::string field, std::string key) {
    Step s{Step::Kind::Appended, table, first, std::move(field), std::move(key), KeyMatch::Exact, {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

void Journal::removing(int table, std::uint32_t upto, std::string field, std::string key, KeyMatch match) {
    Step s{Step::Kind::Removing, table, upto, std::move(field), std::move(key), match, {}, {}, {}};
    content_.steps.push_back(std::move(s));
}

void Journal::overwriting(int table, xbase::WorkArea& area, std::string field, const std::vector<std::string>& fields) {
    Step s{Step::Kind::Overwritten, table, area.recno(), {}, area.str(field), KeyMatch::Trimmed, {}, {}, {}};
    s.field = std::move(field);
    for (const std::string& f : fields) {
        const int i = area.field_index(f);
        if (i < 0) throw xbase::Error(area.path(), "no field " + f);
        s.before.emplace_back(f, std::string(area.raw(i)));
    }
    content_.steps.push_back(std::move(s));
}

void Journal::finishing(std::string name, std::vector<std::string> args) {
    Step s{Step::Kind::Finish, -1, 0, {}, {}, KeyMatch::Exact, std::move(name), std::move(args), {}};
    content_.steps.push_back(std::move(s));
}

void Journal::write() {
    auto [file, lock] = write_atomic(path_, encode(content_));
    // The new file is locked already; the one it replaced goes with its lock.
    lock_ = std::move(lock);
    file_ = std::move(file);
}

void Journal::close() noexcept {
    if (file_) {
        ::unlink(path_.c_str());
        sync_folder(folder_);
    }
    lock_.release();
    file_.reset();
}

std::string Journal::encode(const Content& c) {
    std::ostringstream o;
    o << kMagic << "\n";
    o << "operation\t" << escaped(c.operation) << "\n";
    o << "what\t" << escaped(c.what) << "\n";
    o << "phase\t" << phase_name(c.phase) << "\n";
    for (const Table& t : c.tables) {
        o << "table\t" << escaped(t.file) << "\t" << (t.exclusive ? "X" : "S");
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
            break;
        }
        o << "\n";
    }
    o << "end\n";
    return o.str();
}

std::optional<Journal::Content> Journal::decode(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic) return std::nullopt;
    Content c;
    bool ended = false;
    const auto number = [](const std::string& s) -> std::optional<long long> {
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
            if (!table || !recno || *table >= (long long)c.tables.size() || *recno > 0xFFFFFFFFLL) return std::nullopt;
            Step s{tag == "appended" ? Step::Kind::Appended : Step::Kind::Removing, int(*table),
                   std::uint32_t(*recno), v[3], {}, KeyMatch::Exact, {}, {}, {}};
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
            Step s{Step::Kind::Overwritten, int(*table), std::uint32_t(*recno), v[3], v[4], KeyMatch::Trimmed,
                   {}, {}, {}};
            for (std::size_t i = 5; i + 1 < v.size(); i += 2) {
                if (v[i].empty()) return std::nullopt;
                s.before.emplace_back(v[i], v[i + 1]);
            }
            c.steps.push_back(std::move(s));
        } else if (tag == "finish" && v.size() >= 2) {
            c.steps.push_back({Step::Kind::Finish, -1, 0, {}, {}, KeyMatch::Exact, v[1], {v.begin() + 2, v.end()}, {}});
        } else {
            return std::nullopt;
        }
    }
    if (!ended) return std::nullopt;
    return c;
}

namespace {

using Content = Journal::Content;
using Step = Journal::Step;

// Puts back the fields of a record the operation wrote over, when the record
// is still the one it was (told by its key).
void put_back(xbase::WorkArea& t, const Step& s) {
    const int key = t.field_index(s.field);
    if (key < 0) throw xbase::Error(t.path(), "no field " + s.field);
    const auto same = [&] { return !t.eof() && !t.deleted() && text::trim(t.get(key).text()) == text::trim(s.key); };
    std::uint32_t at = 0;
    if (s.recno <= t.reccount()) {
        t.go_to(s.recno);
        if (same()) at = s.recno;
    }
    // A pack since moved it: the one record of its key, if any is left.
    for (t.go_top(); at == 0 && !t.eof(); t.skip()) {
        if (!same()) continue;
        const std::uint32_t found = t.recno();
        for (t.skip(); !t.eof(); t.skip())
            if (same()) return;
        at = found;
    }
    if (at == 0) return;
    t.go_to(at);
    if (t.shared() && !t.lock_record(at)) throw xbase::LockError(t.path(), "record " + std::to_string(at) + " is busy");
    for (const auto& [name, bytes] : s.before) {
        const int i = t.field_index(name);
        if (i < 0 || t.structure()[std::size_t(i)].type == 'M' || t.raw(i).size() != bytes.size())
            throw xbase::Error(t.path(), "field " + name + " is not as the operation journal has it");
        if (t.raw(i) != bytes) t.put_raw(i, bytes);
    }
    if (t.shared()) t.unlock();
    t.commit();
}

// Takes back what a journal that had not committed did, the last step first:
// its appended records go (marked as deleted, packed away in exclusive
// tables) and the records it wrote over get their fields back.
void undo(xbase::TableSet& set, const Content& c) {
    std::set<int> dropped;
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
        if (it->kind == Step::Kind::Overwritten) put_back(set[std::size_t(it->table)], *it);
        if (it->kind != Step::Kind::Appended) continue;
        xbase::WorkArea& t = set[std::size_t(it->table)];
        const bool shared = !c.tables[std::size_t(it->table)].exclusive;
        const std::uint32_t last = t.reccount();
        for (std::uint32_t r = std::max<std::uint32_t>(it->recno, 1); r <= last; ++r) {
            t.go_to(r);
            if (t.eof()) break;
            if (t.deleted()) continue;
            // Other programs may have appended to a shared table since.
            if (shared && !it->field.empty() && text::trim(t.str(it->field)) != text::trim(it->key) && !blank(t))
                continue;
            if (t.shared() && !t.lock_record(r)) throw xbase::LockError(t.path(), "record " + std::to_string(r) + " is busy");
            t.delete_record();
            dropped.insert(it->table);
        }
        if (t.shared()) t.unlock();
        t.commit();
    }
    for (int i : dropped)
        if (!set[std::size_t(i)].shared()) set[std::size_t(i)].pack();
}

// Marks the records a committed journal removes.
void mark(xbase::TableSet& set, const Content& c) {
    for (const Step& s : c.steps) {
        if (s.kind != Step::Kind::Removing) continue;
        xbase::WorkArea& t = set[std::size_t(s.table)];
        const std::uint32_t last = s.recno == 0 ? t.reccount() : std::min(s.recno, t.reccount());
        for (std::uint32_t r = 1; r <= last; ++r) {
            t.go_to(r);
            if (t.eof()) break;
            if (t.deleted() || !matches(t.str(s.field), s.key, s.match)) continue;
            if (t.shared() && !t.lock_record(r)) throw xbase::LockError(t.path(), "record " + std::to_string(r) + " is busy");
            t.delete_record();
        }
        if (t.shared()) t.unlock();
        t.commit();
    }
}

void pack(xbase::TableSet& set, const Content& c) {
    std::set<int> packed;
    for (const Step& s : c.steps)
        if (s.kind == Step::Kind::Removing && !set[std::size_t(s.table)].shared() && packed.insert(s.table).second)
            set[std::size_t(s.table)].pack();
}

}  // namespace

// Settles one journal the caller holds locked; the note, or nothing when it
// is left for another time.
struct JournalRepair {
    static std::optional<std::string> settle(const std::string& folder, const std::string& path, xbase::File file,
                                             xbase::RangeLock lock, Content c, const Finishers& finishers) {
        const bool committed = c.phase != Journal::Phase::Begun;
        if (committed) {
            for (const Step& s : c.steps)
                if (s.kind == Step::Kind::Finish && !finishers.count(s.name)) return std::nullopt;
        }
        std::vector<xbase::TableSpec> specs;
        for (std::size_t i = 0; i < c.tables.size(); ++i) {
            const Journal::Table& t = c.tables[i];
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
            specs.push_back(std::move(s));
        }
        const std::string left = "Nedovršena operacija nije popravljena: " + c.what;
        try {
            xbase::SetResult r = xbase::open_set(specs);
            if (!r) return left + " (" + r.name + " je zauzeta)";
            if (!committed) {
                undo(r.set, c);
            } else {
                if (c.phase == Journal::Phase::Committed) {
                    mark(r.set, c);
                    // The marks are made: from here on only the packs are left,
                    // which must not mark again what a pack moved.
                    c.phase = Journal::Phase::Marked;
                    auto [f, l] = write_atomic(path, Journal::encode(c));
                    lock = std::move(l);
                    file = std::move(f);
                }
                pack(r.set, c);
                for (const Step& s : c.steps)
                    if (s.kind == Step::Kind::Finish) finishers.at(s.name)(r.set, s.args);
            }
            r.set.close();
        } catch (const xbase::Error& e) {
            return left + " (" + e.what() + ")";
        }
        ::unlink(path.c_str());
        sync_folder(folder);
        return (committed ? "Nedovršena operacija je završena: " : "Nedovršena operacija je poništena: ") + c.what;
    }
};

std::vector<std::string> repair_journals(const std::string& folder, const std::vector<std::string>& tables,
                                         const Finishers& finishers) {
    std::vector<std::string> notes;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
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
            notes.push_back("Oštećen zapis nedovršene operacije nije upotrebljen: " + name);
            continue;
        }
        bool concerns = tables.empty();
        for (const auto& t : c->tables)
            for (const auto& want : tables) concerns = concerns || text::iequals(t.file, want);
        if (!concerns) continue;
        if (auto note = JournalRepair::settle(folder, path, std::move(*f), std::move(lock), std::move(*c), finishers))
            notes.push_back(std::move(*note));
    }
    return notes;
}

void repair_before(const std::vector<xbase::TableSpec>& tables, const Finishers& finishers) {
    if (tables.empty()) return;
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(base_name(t.path));
    const std::vector<std::string> notes = repair_journals(folder_of(tables.front().path), names, finishers);
    if (notes.empty()) return;
    std::string text;
    for (const auto& n : notes) text += n + ";";
    tolmir::C__PORUKA(text, "NEDOVRŠENA OPERACIJA");
}

}  // namespace ops
