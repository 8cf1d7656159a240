/*
 * Replaces a table's files as one step that can be finished after a crash. New contents are built
 * in locked side files; FileSwitch::commit flushes them, writes a commit mark listing the renames,
 * and finish_commit_mark carries the list out and deletes the mark last. Until the mark is in
 * place the old files stand, and from then on the switch can only go forward. settle_table_files
 * picks up an interrupted switch by replaying its mark, then clears side files that nobody holds.
 */
#include "platform/xbase/file_switch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/xbase/error.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/lock_wait.h"

namespace xbase {
namespace {

namespace fs = std::filesystem;

// Every tag a side file of this engine carries.
constexpr const char* kSideTags[] = {"new", "pack", "zap", "create"};

// Kept as a function-local static, so it is constructed on first use, whichever caller comes
// first.
std::function<void(int)>& hook() {
    static std::function<void(int)> h;
    return h;
}

void reached(int step) {
    if (hook()) hook()(step);
}

bool exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// A bare file name has no parent path, and opening an empty path would fail, so "." stands for the
// current folder.
std::string folder_of(const std::string& path) {
    const std::string f = fs::path(path).parent_path().string();
    return f.empty() ? "." : f;
}

// The folder of the file at path.
void sync_folder_of(const std::string& path) { sync_folder(folder_of(path)); }

// Names in the mark's own folder are kept bare, so that the mark stays true
// when the folder is reached under another path.
std::string relative_to(const std::string& mark, const std::string& path) {
    if (fs::path(path).parent_path() == fs::path(mark).parent_path()) return fs::path(path).filename().string();
    return path;
}

// Undoes relative_to: a bare name belongs to the mark's folder, and a name with a folder is taken
// as it is.
std::string resolve(const std::string& mark, const std::string& name) {
    if (fs::path(name).has_parent_path()) return name;
    return (fs::path(mark).parent_path() / name).string();
}

std::vector<SwitchStep> read_mark(const std::string& mark) {
    std::string text;
    {
        auto f = File::open(mark, File::Access::ReadOnly);
        if (!f) throw Error(mark, "cannot read the commit mark");
        text.resize(std::size_t(f->size()));
        // Trimmed to what was really read, in case the file became shorter after its size was
        // taken.
        text.resize(f->read_some_at(0, text.data(), text.size()));
    }
    std::vector<SwitchStep> steps;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> parts;
        std::size_t at = 0;
        // Splits at tabs and keeps empty parts, so that the checks below can reject them. "MOVE",
        // a side name and a target give three parts, "REMOVE" and a name give two; anything else
        // is taken as damage, before a single step has been carried out.
        for (;;) {
            const auto tab = line.find('\t', at);
            parts.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (parts[0] == "MOVE" && parts.size() == 3 && !parts[1].empty() && !parts[2].empty())
            steps.push_back({SwitchStep::Kind::Move, resolve(mark, parts[1]), resolve(mark, parts[2])});
        else if (parts[0] == "REMOVE" && parts.size() == 2 && !parts[1].empty())
            steps.push_back({SwitchStep::Kind::Remove, {}, resolve(mark, parts[1])});
        else
            throw Error(mark, "damaged commit mark");
    }
    return steps;
}

}  // namespace

namespace testing {
void set_switch_hook(std::function<void(int)> h) { hook() = std::move(h); }
}  // namespace testing

std::string side_path(const std::string& target, const char* tag) { return target + ".tmp-" + tag; }

// The extension is dropped, so data/CUST.DBF has its mark at data/CUST_$.CNV.
std::string commit_mark_path(const std::string& table_path) {
    const fs::path p(table_path);
    return (p.parent_path() / (p.stem().string() + "_$.CNV")).string();
}

void write_commit_mark(const std::string& mark, const std::vector<SwitchStep>& steps) {
    std::string text;
    for (const auto& s : steps) {
        if (s.kind == SwitchStep::Kind::Move)
            text += "MOVE\t" + relative_to(mark, s.from) + "\t" + relative_to(mark, s.to) + "\n";
        else
            text += "REMOVE\t" + relative_to(mark, s.to) + "\n";
    }
    // The same name side_path gives for the tag "new", so remove_abandoned_sides finds a left-over
    // of the mark too.
    const std::string side = mark + ".tmp-new";
    {
        std::string why;
        auto f = File::create(side, &why);
        if (!f) throw Error(mark, "cannot write the commit mark: " + why);
        // Held like any side file, so that it is known for a left-over only once we are gone.
        try_lock_range(f->fd(), kOpenLockOffset, 1, LockKind::Exclusive);
        try {
            f->write_at(0, text.data(), text.size());
            // The text must be on disk before the rename; otherwise a crash could leave a mark in
            // place with missing contents.
            f->sync();
        } catch (const Error&) {
            f->close();
            std::remove(side.c_str());
            throw;
        }
    }
    // The rename makes the mark appear whole or not at all. It is the point of decision: before it
    // no target has been touched, after it the steps must be carried out.
    if (std::rename(side.c_str(), mark.c_str()) != 0) {
        std::remove(side.c_str());
        throw Error(mark, std::string("cannot write the commit mark: ") + std::strerror(errno));
    }
    sync_folder_of(mark);
}

void finish_commit_mark(const std::string& mark, const std::function<void(std::size_t, std::size_t)>& after) {
    const std::vector<SwitchStep> steps = read_mark(mark);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const SwitchStep& s = steps[i];
        if (s.kind == SwitchStep::Kind::Move) {
            // A missing source is accepted because a run cut short may already have moved it. That
            // lets the whole list be replayed from the start. Any other failure throws and leaves
            // the mark for a later attempt.
            if (std::rename(s.from.c_str(), s.to.c_str()) != 0 && errno != ENOENT)
                throw Error(s.to, std::string("cannot put the new file in place: ") + std::strerror(errno));
            sync_folder_of(s.to);
        } else {
            std::remove(s.to.c_str());
        }
        if (after) after(i, steps.size());
    }
    // Changes in the mark's folder are flushed before the mark goes. If the mark's removal reached
    // the disk first, a crash could leave steps undone with nothing to replay them from.
    sync_folder_of(mark);
    std::remove(mark.c_str());
    sync_folder_of(mark);
}

// Tries the target with each tag, such as CUST.DBF.tmp-pack. A side file that cannot be opened for
// writing, or whose lock is held, is left alone.
void remove_abandoned_sides(const std::string& target) {
    for (const char* tag : kSideTags) {
        const std::string p = side_path(target, tag);
        if (!exists(p)) continue;
        auto f = File::open(p, File::Access::ReadWrite);
        if (!f) continue;
        // Its builder holds this lock for as long as it writes the file.
        if (!try_lock_range(f->fd(), kOpenLockOffset, 1, LockKind::Exclusive)) continue;
        std::remove(p.c_str());
    }
}

bool settle_table_files(const std::string& table_path, const std::string& memo_path) {
    const std::string mark = commit_mark_path(table_path);
    if (exists(mark)) {
        // Only with the table to ourselves: whoever holds it may be switching
        // its files right now.
        std::optional<File> held;
        if (exists(table_path)) {
            held = File::open(table_path, File::Access::ReadWrite);
            if (!held) held = File::open(table_path, File::Access::ReadOnly);
            if (held && !(try_lock_range(held->fd(), kOpenLockOffset, 1, LockKind::Exclusive) &&
                          try_whole_file_lock(held->fd(), LockKind::Exclusive)))
                return false;
        }
        finish_commit_mark(mark);
    }
    // Must come after the mark is finished: until then the side files may be the only copies of
    // the new contents that its MOVE steps need. For the same reason, the early return above
    // leaves them in place.
    remove_abandoned_sides(mark);
    remove_abandoned_sides(table_path);
    if (!memo_path.empty()) remove_abandoned_sides(memo_path);
    return true;
}

// The lock on the byte at kOpenLockOffset lasts as long as file_ stays open and tells
// remove_abandoned_sides that the side file is still in use.
SideFile::SideFile(const std::string& target, const char* tag) : target_(target), path_(side_path(target, tag)) {
    std::string why;
    auto f = File::create(path_, &why);
    if (!f) throw Error(target, "cannot create the new file beside it: " + why);
    file_ = std::move(*f);
    if (!try_lock_range(file_.fd(), kOpenLockOffset, 1, LockKind::Exclusive)) {
        file_.close();
        throw Error(target, "another program is writing " + path_);
    }
}

// Without keep_, a build given up half way, by an exception for instance, takes its side file with
// it.
SideFile::~SideFile() {
    if (!keep_) std::remove(path_.c_str());
}

// Each SideFile is allocated on its own, so the returned reference stays valid when later calls
// make the vector grow.
SideFile& FileSwitch::add(const std::string& target, const char* tag) {
    files_.push_back(std::make_unique<SideFile>(target, tag));
    return *files_.back();
}

void FileSwitch::commit() {
    std::vector<SwitchStep> steps;
    // Steps run in reverse order of add, so the file added first is moved last.
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
        SideFile& f = **it;
        // New contents must be on disk before the mark names them, since a replay moves them into
        // place without looking inside.
        if (f.file().is_open()) f.file().sync();
        steps.push_back({SwitchStep::Kind::Move, f.path(), f.target()});
    }
    write_commit_mark(mark_, steps);
    // Only once the mark exists do the side files belong to it. If writing it throws, they are
    // still removed by their destructors and the old files stay in use.
    for (auto& f : files_) f->keep();
    reached(0);
    // The hook gets 0 once the mark is written and i + 1 after step i, so a switch of two files
    // reports 0, 1 and 2.
    finish_commit_mark(mark_, [](std::size_t i, std::size_t) { reached(int(i) + 1); });
}

}  // namespace xbase
