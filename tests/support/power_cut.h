#pragma once
// Cuts the power after each flush of an operation: the operation runs once in
// a child that records every flush (each file's bytes as the flush left them,
// the folder's names and files at each flush of the folder); then, for each
// flush in turn, the folder is laid out as a disk would keep it had the power
// failed right after that flush (the names as of the folder's last flush,
// each file as of its own last flush, one never flushed empty) and the next
// open runs: the operation is whole or absent, whole once every flush of the
// run is kept (the run said it was done), and every index holds exactly the
// keys of its table's records. The kernel may also write a table's pages back
// on its own, before their flush: before each write of a table the child
// records the table as it stands, and the folder is laid out once more with
// that table so (its writes until then on the disk) and every other file as
// of its last flush before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ops/journal_files.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/workarea.h"
#include "support/kill_sweep.h"

namespace testsupport {

namespace power_cut {

namespace fs = std::filesystem;

inline std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The folder's files: name and inode.
inline std::map<std::string, std::uint64_t> names(const std::string& folder) {
    std::map<std::string, std::uint64_t> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        struct stat st{};
        if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0)
            out[e.path().filename().string()] = std::uint64_t(st.st_ino);
    }
    return out;
}

// One flush as the child recorded it, or a table's pages before one of its
// writes (early: written back by the kernel on its own).
struct Flush {
    bool folder = false;
    bool early = false;
    std::uint64_t inode = 0;                      // a file's
    std::string bytes;                            // ... what it held
    std::map<std::string, std::uint64_t> listed;  // a folder's names
};

// In the child: each flush goes to a file of its own in events, numbered.
inline void record_flushes(const std::string& folder, const std::string& events) {
    auto seq = std::make_shared<int>(0);
    const auto next = [seq, events] {
        char name[32];
        std::snprintf(name, sizeof name, "/%06d", ++*seq);
        return events + name;
    };
    xbase::testing::set_after_sync([next](const xbase::File& f) {
        struct stat st{};
        if (::fstat(f.fd(), &st) != 0) return;
        std::string bytes(std::size_t(st.st_size), '\0');
        bytes.resize(f.read_some_at(0, bytes.data(), bytes.size()));
        write_bytes(next() + ".file." + std::to_string(st.st_ino), bytes);
    });
    xbase::testing::set_after_folder_sync([next, folder](const std::string& synced) {
        std::error_code ec;
        if (!fs::equivalent(synced, folder, ec)) return;
        std::string text;
        for (const auto& [name, inode] : names(folder)) text += name + "\t" + std::to_string(inode) + "\n";
        write_bytes(next() + ".folder", text);
    });
    // Told before each write (and cut) of any file, header writes too.
    xbase::testing::set_write_fault([next](const std::string& path, std::uint64_t, std::size_t) {
        std::string ext = fs::path(path).extension().string();
        for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
        struct stat st{};
        if (ext != ".DBF" || ::stat(path.c_str(), &st) != 0) return false;
        write_bytes(next() + ".early." + std::to_string(st.st_ino), bytes_of(path));
        return false;
    });
}

inline std::vector<Flush> read_flushes(const std::string& events) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(events)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    std::vector<Flush> out;
    for (const std::string& path : files) {
        Flush f;
        const std::string name = fs::path(path).filename().string();
        const std::string bytes = bytes_of(path);
        if (name.find(".folder") != std::string::npos) {
            f.folder = true;
            for (std::size_t at = 0, end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
                const std::string line = bytes.substr(at, end - at);
                const std::size_t tab = line.find('\t');
                f.listed[line.substr(0, tab)] = std::stoull(line.substr(tab + 1));
            }
        } else {
            f.early = name.find(".early.") != std::string::npos;
            f.inode = std::stoull(name.substr(name.rfind('.') + 1));
            f.bytes = bytes;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// What the disk keeps of each name and file after the first `kept` flushes;
// with early, one table's pages besides, written back before their flush.
struct Disk {
    std::map<std::string, std::uint64_t> listed;
    std::map<std::uint64_t, std::string> bytes;
};
inline Disk disk_after(const std::map<std::string, std::uint64_t>& initial_names,
                       const std::map<std::uint64_t, std::string>& initial_bytes, const std::vector<Flush>& flushes,
                       std::size_t kept, const Flush* early = nullptr) {
    Disk d{initial_names, initial_bytes};
    for (std::size_t i = 0; i < kept; ++i) {
        if (flushes[i].early) continue;
        if (flushes[i].folder) d.listed = flushes[i].listed;
        else d.bytes[flushes[i].inode] = flushes[i].bytes;
    }
    if (early) d.bytes[early->inode] = early->bytes;
    return d;
}

// Lays the folder out as the disk keeps it.
inline void lay_out(const std::string& folder, const Disk& disk) {
    const std::map<std::string, std::uint64_t>& listed = disk.listed;
    const std::map<std::uint64_t, std::string>& bytes = disk.bytes;
    // Written in place, as the tests' own put-backs do: areas the test keeps
    // open stay on the same files.
    for (const auto& [name, inode] : names(folder))
        if (!listed.count(name)) fs::remove(fs::path(folder) / name);
    for (const auto& [name, inode] : listed) {
        const auto it = bytes.find(inode);
        write_bytes((fs::path(folder) / name).string(), it == bytes.end() ? std::string() : it->second);
    }
}

// The table an index of the folder belongs to: the longest table name its
// own name begins with (CT_01_B.NTX: CT_01.DBF).
inline std::string table_of(const std::string& folder, const std::string& index) {
    const std::string stem = fs::path(index).stem().string();
    std::string best;
    for (const auto& e : fs::directory_iterator(folder)) {
        const fs::path p = e.path();
        std::string ext = p.extension().string();
        for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string table = p.stem().string();
        if (ext == ".DBF" && stem.rfind(table, 0) == 0 && table.size() > best.size()) best = table;
    }
    return best.empty() ? std::string() : (fs::path(folder) / (best + ".DBF")).string();
}

// Each of the indexes (names in the folder), opened with its table as the
// next open does, holds each record's key once (a unique one: each key once,
// of a record that has it) and nothing else. Returns what disagrees, empty
// when all agree.
inline std::string indexes_disagree(const std::string& folder, const std::set<std::string>& indexes) {
    std::string out;
    for (const std::string& name : indexes) {
        const std::string index = (fs::path(folder) / name).string();
        if (!fs::exists(index)) continue;
        const std::string table = table_of(folder, index);
        if (table.empty()) continue;
        try {
            xbase::UseResult r;
            auto a = xbase::WorkArea::open_detached(table, {xbase::OpenMode::Shared, false, {index}}, r);
            if (!a) {
                out += index + ": " + r.reason + "\n";
                continue;
            }
            xbase::NtxIndex& ix = a->index(1);
            std::multiset<std::pair<std::string, std::uint32_t>> want, got;
            std::set<std::string> keys;
            std::string rec(std::size_t(a->table().record_length()), ' ');
            for (std::uint32_t n = 1; n <= a->reccount(); ++n) {
                a->table().read_record(n, rec.data());
                const std::string key = ix.key().evaluate(rec.data());
                if (ix.unique()) keys.insert(key);
                else want.insert({key, n});
            }
            std::set<std::string> got_keys;
            for (std::uint32_t n = ix.first(); n != 0; n = ix.next()) {
                if (!ix.unique()) {
                    got.insert({ix.current_key(), n});
                    continue;
                }
                const std::string key = ix.current_key();
                got_keys.insert(key);
                a->table().read_record(n, rec.data());
                if (n > a->reccount() || ix.key().evaluate(rec.data()) != key) out += index + ": " + key + " off its record\n";
            }
            if (want != got || keys != got_keys)
                out += index + ": " + std::to_string(ix.unique() ? got_keys.size() : got.size()) + " entries for " +
                       std::to_string(a->reccount()) + " records\n";
            a->close();
        } catch (const xbase::Error& err) {
            out += index + ": " + err.what() + "\n";
        }
    }
    return out;
}

}  // namespace power_cut

// Runs s.op once in a child recording its flushes, then for each flush
// (and for none) lays the folder out as a power cut right after it leaves
// the disk, runs s.repair (the next open) and checks the state and every
// index. Returns the number of flushes, or -1 when the run failed.
inline int sweep_power_cuts(const KillSweep& s) {
    namespace fs = std::filesystem;
    s.reset();
    const std::string before = s.state();
    const std::map<std::string, std::uint64_t> initial_names = power_cut::names(s.folder);
    std::map<std::uint64_t, std::string> initial_bytes;
    for (const auto& [name, inode] : initial_names)
        initial_bytes[inode] = power_cut::bytes_of((fs::path(s.folder) / name).string());
    const std::string events = s.folder + "-flushes";
    fs::remove_all(events);
    fs::create_directories(events);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The run's boot, which the power cut ends: the next open is another's.
        ops::journal_files::pretend_boot("00000000-0000-4000-8000-000000000001");
        power_cut::record_flushes(s.folder, events);
        bool done = false;
        try {
            done = s.op();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", s.what, e.what());
        }
        ::_exit(done ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << s.what << ": the run";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const std::string after = s.state();
    EXPECT_NE(after, before) << s.what;
    // The indexes the run changed.
    std::set<std::string> changed;
    for (const auto& [name, inode] : power_cut::names(s.folder)) {
        std::string ext = fs::path(name).extension().string();
        for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
        const auto was = initial_names.find(name);
        if (ext == ".NTX" && (was == initial_names.end() ||
                              power_cut::bytes_of((fs::path(s.folder) / name).string()) != initial_bytes[was->second]))
            changed.insert(name);
    }
    const std::vector<power_cut::Flush> flushes = power_cut::read_flushes(events);
    fs::remove_all(events);
    // Each state: the flushes kept, and the table written back early (none).
    std::vector<std::pair<std::size_t, const power_cut::Flush*>> cuts;
    std::size_t flushed = 0;
    for (std::size_t i = 0; i < flushes.size(); ++i) {
        if (!flushes[i].early) {
            cuts.emplace_back(i, nullptr);
            ++flushed;
            continue;
        }
        // Only where the table's pages differ from what its flushes keep.
        const power_cut::Disk d = power_cut::disk_after(initial_names, initial_bytes, flushes, i);
        const auto was = d.bytes.find(flushes[i].inode);
        if (was == d.bytes.end() || was->second != flushes[i].bytes) cuts.emplace_back(i, &flushes[i]);
    }
    cuts.emplace_back(flushes.size(), nullptr);
    for (const auto& [kept, early] : cuts) {
        std::size_t nth = 0, writes = 0;
        for (std::size_t i = 0; i < kept; ++i) (flushes[i].early ? writes : nth) += 1;
        const std::string where =
            std::string(s.what) + ", power cut after flush " + std::to_string(nth) + " of " + std::to_string(flushed) +
            (early ? ", a table's pages written back early before table write " + std::to_string(writes + 1)
                   : std::string());
        power_cut::lay_out(s.folder, power_cut::disk_after(initial_names, initial_bytes, flushes, kept, early));
        std::string left;
        try {
            (void)s.repair();
            left = s.state();
        } catch (const std::exception& e) {
            ADD_FAILURE() << where << ": " << e.what();
            break;
        }
        if (kept == flushes.size()) {
            EXPECT_EQ(left, after) << where << ": the run said it was done";
        } else {
            EXPECT_TRUE(left == before || left == after)
                << where << ":\n" << left << "before:\n" << before << "after:\n" << after;
        }
        EXPECT_EQ(power_cut::indexes_disagree(s.folder, changed), "") << where;
        if (::testing::Test::HasFailure()) break;
    }
    s.reset();
    return int(flushed);
}

}  // namespace testsupport
