#pragma once
// New files that replace old ones together (pack, zap, a structure
// conversion): each is written whole beside the file it replaces, then a
// commit mark listing the moves is put on disk, then the moves are made and
// the mark removed. A crash before the mark leaves the old files as they were
// (the side files are removed by the next open); a crash after it is finished
// by the next open of the table (settle_table_files). Side files are named
// "<target>.tmp-<tag>"; while one is being written its builder holds an
// exclusive lock on its byte at kOpenLockOffset, so that no other process
// takes a file under construction for a left-over.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/file_io.h"

namespace xbase {

// "<target>.tmp-<tag>".
std::string side_path(const std::string& target, const char* tag);

// The commit mark of a table's files: "X_$.CNV" beside "X.DBF".
std::string commit_mark_path(const std::string& table_path);

// One step the mark lists: a move of a side file over its target, or a removal.
struct SwitchStep {
    enum class Kind { Move, Remove };
    Kind kind = Kind::Move;
    std::string from;  // Move: the side file
    std::string to;    // Move: the target; Remove: the file removed
};

// Puts the mark on disk (written beside, flushed, renamed in, folder flushed).
// Throws Error when it cannot be written.
void write_commit_mark(const std::string& mark, const std::vector<SwitchStep>& steps);

// Makes the steps of a mark (each may be repeated: a move whose side file is
// gone is done already), flushes the folder and removes the mark. after(i) is
// called after step i. Throws Error when a move fails or the mark is damaged
// (the mark then stays).
void finish_commit_mark(const std::string& mark,
                        const std::function<void(std::size_t, std::size_t)>& after = {});

// Removes the side files of target that nobody is building.
void remove_abandoned_sides(const std::string& target);

// What an open of the table does first: a mark left by a crash is finished
// (only while nobody has the table open), then left-over side files of the
// table and its memo file are removed. False when a mark is there that cannot
// be finished now because another program has the table open. Throws Error
// when finishing fails.
bool settle_table_files(const std::string& table_path, const std::string& memo_path);

// A new file beside its target, created empty and held (the lock above);
// removed on destruction unless kept.
class SideFile {
public:
    SideFile(const std::string& target, const char* tag);  // throws Error
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;
    ~SideFile();

    File& file() { return file_; }
    // Hands the descriptor (and the lock it holds) to the file's new owner.
    File take() { return std::move(file_); }
    const std::string& path() const { return path_; }
    const std::string& target() const { return target_; }
    void keep() { keep_ = true; }

private:
    std::string target_, path_;
    File file_;
    bool keep_ = false;
};

// A set of side files switched in together under a commit mark.
class FileSwitch {
public:
    explicit FileSwitch(std::string mark) : mark_(std::move(mark)) {}
    FileSwitch(const FileSwitch&) = delete;
    FileSwitch& operator=(const FileSwitch&) = delete;

    // A new side file for target; the reference stays valid. Moves are made in
    // the reverse order of adding: a table's own file, added first, goes in last.
    SideFile& add(const std::string& target, const char* tag);

    // Flushes every side file still held here, writes the mark and makes the moves. Once the
    // mark is written the side files are kept whatever happens (the next open
    // finishes the switch). Throws Error.
    void commit();

private:
    std::string mark_;
    std::vector<std::unique_ptr<SideFile>> files_;
};

namespace testing {
// Called by FileSwitch::commit after the mark is written (0) and after each
// move (1, 2, ...); tests end the process there.
void set_switch_hook(std::function<void(int)> hook);
}  // namespace testing

}  // namespace xbase
