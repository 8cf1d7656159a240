#pragma once
// Makes each file write of an operation fail in turn (the engine's write
// fault) and checks what the files hold afterwards: the state before the
// operation or the state after its faultless run, or another state the
// caller names as whole, never a part of the writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace testsupport {

// The files of a folder whose names start with one of the prefixes, as bytes.
inline std::map<std::string, std::string> folder_files(const std::string& dir, const std::vector<std::string>& prefixes) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        for (const auto& p : prefixes)
            if (name.rfind(p, 0) == 0) out[name] = slurp(e.path().string());
    }
    return out;
}

// Puts those files back as saved, removing the ones made since.
inline void put_back_files(const std::string& dir, const std::map<std::string, std::string>& saved,
                           const std::vector<std::string>& prefixes) {
    for (const auto& [name, bytes] : folder_files(dir, prefixes))
        if (!saved.count(name)) std::filesystem::remove(dir + "/" + name);
    for (const auto& [name, bytes] : saved) spit(dir + "/" + name, bytes);
}

// Saves those files now, every table closed first; the function puts them
// back as saved, every table closed first.
inline std::function<void()> files_put_back(const std::string& dir, const std::vector<std::string>& prefixes) {
    xbase::close_all();
    return [dir, prefixes, saved = folder_files(dir, prefixes)] {
        xbase::close_all();
        put_back_files(dir, saved, prefixes);
    };
}

struct FaultSweep {
    const char* what;
    std::function<void()> reset;          // back to the state before, between runs
    std::function<std::string()> state;   // what the files hold, as text
    std::function<bool()> op;             // the operation; true when it reports success
    // Further whole states a failed run may leave, from the states before and after.
    std::function<std::vector<std::string>(const std::string& before, const std::string& after)> also = {};
};

// Runs the operation once counting its writes, then once per write with that
// write failing, each time after reset. A run that reports success must leave
// the state after; any other run one of the allowed states. Returns the count
// of writes swept.
inline int sweep_write_faults(const FaultSweep& s) {
    s.reset();
    const std::string before = s.state();
    int writes = 0;
    xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) {
        ++writes;
        return false;
    });
    const bool clean = s.op();
    xbase::testing::set_write_fault({});
    EXPECT_TRUE(clean) << s.what;
    const std::string after = s.state();
    EXPECT_NE(before, after) << s.what;
    const std::vector<std::string> others = s.also ? s.also(before, after) : std::vector<std::string>{};
    for (int k = 1; k <= writes; ++k) {
        s.reset();
        int n = 0;
        std::string failed_at;
        xbase::testing::set_write_fault([&](const std::string& path, std::uint64_t off, std::size_t len) {
            if (++n != k) return false;
            failed_at = path.substr(path.find_last_of('/') + 1) + " at " + std::to_string(off) + ", " + std::to_string(len) + " bytes";
            return true;
        });
        bool done = false;
        try {
            done = s.op();
        } catch (const xbase::Error&) {
        }
        xbase::testing::set_write_fault({});
        const std::string now = s.state();
        bool allowed = now == before || now == after;
        for (const auto& a : others) allowed = allowed || now == a;
        EXPECT_TRUE(allowed) << s.what << ", write " << k << " of " << writes << " failing (" << failed_at << "):\n"
                             << now << "before:\n" << before << "after:\n" << after;
        if (done) {
            EXPECT_EQ(now, after) << s.what << ", write " << k << " failing, yet done";
        }
    }
    s.reset();
    return writes;
}

}  // namespace testsupport
