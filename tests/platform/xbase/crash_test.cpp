// A writer killed at random moments (SIGKILL after a random delay, or at a
// random write or step of a file switch): the next open finds every committed
// record with its memo text, and every index agreeing with its table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/file_switch.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;
namespace fs = std::filesystem;

// ID_ and NAME_ each get an index and NOTE_ lives in the memo file, so one record's change touches
// several files that must still agree after a kill.
const Structure kLayout = {{"ID_", 'N', 8, 0}, {"NAME_", 'C', 20, 0}, {"NOTE_", 'M', 10, 0}};
constexpr int kStart = 60;  // records before each round

// Names and memos follow from the id alone, so the parent can work out what a killed child must
// have written.
std::string name_of(int id) { return "name " + std::to_string(id); }
// Long enough to need two memo blocks now and then.
std::string memo_of(int id, int version = 0) {
    // The filler runs from 0 to 540 characters: id 1000 gives 1000 % 7 = 6, so 540, while id 7
    // gives none.
    return "memo " + std::to_string(id) + "/" + std::to_string(version) + std::string(std::size_t(id % 7) * 90, 'x');
}

// Pack and Zap run once and finish; the other operations loop until the child dies.
enum class Op { SharedAppend, ExclusiveAppend, Replace, Pack, Zap, IndexBuild };

// Each round puts the saved files back, forks a child that works on them and reports through a
// pipe, kills it, then opens the table in the parent and compares it with the reports. The parent
// has no area open while the child works, so what it finds comes from the files.
class Crashes : public xbtest::TableTest {
protected:
    void SetUp() override {
        xbtest::TableTest::SetUp();
        create_table(table(), kLayout);
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        WorkArea& a = use(table(), "T", o).area.keep();
        a.create_index(data("T_ID"), "ID_");
        a.create_index(data("T_NAME"), "NAME_");
        for (int id = 1; id <= kStart; ++id) {
            ASSERT_TRUE(a.append_blank());
            a.put("ID_", id);
            a.put("NAME_", Value(name_of(id)));
            a.put("NOTE_", Value(memo_of(id)));
            // Every fourth record is deleted, 15 of the 60, which gives pack() something to
            // remove.
            if (id % 4 == 0) a.delete_record();
        }
        // Closed before the files are copied, so that the copies hold everything written and no
        // open area is inherited by a forked child.
        close_all();
        for (const auto& e : fs::directory_iterator(data_dir_))
            saved_[e.path().filename().string()] = testsupport::slurp(e.path().string());
    }

    std::string table() const { return data("T.DBF"); }
    // The order matters: T_ID becomes order 1, which the Replace work selects to seek by id.
    std::vector<std::string> indexes() const { return {data("T_ID.NTX"), data("T_NAME.NTX")}; }

    // Empties the directory first, so that a file left by one round cannot be blamed on the next.
    void restore() {
        for (const auto& e : fs::directory_iterator(data_dir_)) fs::remove(e.path());
        for (const auto& [name, bytes] : saved_) testsupport::spit(data(name), bytes);
    }

    WorkArea& open(OpenMode mode, const char* alias = "T") {
        UseOptions o;
        o.mode = mode;
        o.indexes = indexes();
        UseResult r = use(table(), alias, o);
        // Thrown in the child, this ends it with status 8; thrown in the parent, it fails the
        // test.
        if (!r) throw Error(table(), r.reason);
        return r.area.keep();
    }

    // The child's work; each finished step is reported on fd as a line.
    void work(Op op, int fd, std::uint32_t seed) {
        std::mt19937 rng(seed);
        // Writes straight to the pipe without a stdio buffer, so a line already sent outlives the
        // SIGKILL.
        const auto say = [fd](const std::string& line) {
            const std::string l = line + "\n";
            if (::write(fd, l.data(), l.size()) != ssize_t(l.size())) ::_exit(3);
        };
        switch (op) {
            case Op::SharedAppend:
            case Op::ExclusiveAppend: {
                WorkArea& a = open(op == Op::SharedAppend ? OpenMode::Shared : OpenMode::Exclusive);
                // Ids from 1000 up cannot collide with the starting records 1 to 60.
                for (int id = 1000;; ++id) {
                    if (!a.append_blank()) ::_exit(4);
                    a.put("ID_", id);
                    a.put("NAME_", Value(name_of(id)));
                    a.put("NOTE_", Value(memo_of(id)));
                    a.commit();
                    a.unlock();
                    // Sent only after the commit: a record killed before this line may or may not
                    // be there, but a reported one must be.
                    say("A " + std::to_string(id));
                }
            }
            case Op::Replace: {
                WorkArea& a = open(OpenMode::Shared);
                for (int v = 1;; ++v) {
                    const int id = int(rng() % kStart) + 1;
                    a.set_order(1);
                    if (!a.seek(Value(double(id)))) ::_exit(5);
                    if (!a.rlock()) ::_exit(6);
                    const std::string name = "renamed " + std::to_string(id) + "-" + std::to_string(v);
                    // Announced before the first put, so the parent knows which new name may
                    // already be on disk if the kill comes before the "C" line.
                    say("T " + std::to_string(id) + " " + name);
                    a.put("NAME_", Value(name));
                    a.put("NOTE_", Value(memo_of(id, v)));
                    a.unlock();
                    say("C " + std::to_string(id));
                }
            }
            case Op::Pack: open(OpenMode::Exclusive).pack(); break;
            case Op::Zap: open(OpenMode::Exclusive).zap(); break;
            case Op::IndexBuild: {
                WorkArea& a = open(OpenMode::Shared);
                for (;;) a.create_index(data("T_NAME"), "NAME_");
            }
        }
        // Reached by Pack and Zap only; the parent matches no tag to it and passes over it.
        say("DONE");
    }

    // Runs one round: the child works until it is killed; returns its reports.
    std::string round(Op op, std::mt19937& rng) {
        int p[2];
        if (::pipe(p) != 0) throw std::runtime_error("pipe");
        // 0 leaves only the timed kill; 1 and 2 add an exit of the child's own, whichever comes
        // first.
        const int how = int(rng() % 3);
        const std::uint32_t seed = rng();
        // Counts writes from 1 to 120 for the write fault; the switch hook takes it modulo 4, so 7
        // means step 3.
        const int at = int(rng() % 120) + 1;
        const auto delay = std::chrono::microseconds(rng() % 40000);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(p[0]);
            // The child must not return into the test runner: each way out is _exit, which also
            // skips destructors that would write out or tidy up what a crash leaves behind.
            try {
                if (how == 1) {
                    // Dies at a random write, as a crash in the middle of it.
                    auto writes = std::make_shared<int>(0);
                    // The counter is shared, so copies of the callback go on with the same count.
                    // With at = 5, four writes pass and the fifth ends the process.
                    xbase::testing::set_write_fault([writes, at](const std::string&, std::uint64_t, std::size_t) {
                        if (++*writes == at) ::_exit(9);
                        return false;
                    });
                } else if (how == 2) {
                    // Dies between the steps of a file switch.
                    xbase::testing::set_switch_hook([at](int step) {
                        if (step == at % 4) ::_exit(9);
                    });
                }
                work(op, p[1], seed);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "crash child: %s\n", e.what());
                ::_exit(8);
            }
            ::_exit(0);
        }
        ::close(p[1]);
        // A child that ends during the sleep stays a zombie until waitpid, so its pid cannot pass
        // to another process before the kill.
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // 9 is a planned death and 0 a finished pack or zap. The other codes, 3 to 6 and 8, mean
        // that a step of the work failed.
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && (WEXITSTATUS(status) == 9 || WEXITSTATUS(status) == 0)))
            << "child status " << status;
        std::string out;
        char buf[4096];
        // Ends at end of file, which comes because the child is dead and the parent has closed its
        // own write end.
        for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
        ::close(p[0]);
        return out;
    }

    // The table as the next open finds it: every index agrees with it.
    std::map<int, std::pair<std::string, std::string>> check_whole(const char* what) {
        std::map<int, std::pair<std::string, std::string>> rows;  // id -> name, memo
        WorkArea& a = open(OpenMode::Exclusive, "CHECK");
        const std::uint32_t n = a.reccount();
        std::string rec(std::size_t(a.table().record_length()), ' ');
        for (int k = 1; k <= a.index_count(); ++k) {
            NtxIndex& ix = a.index(k);
            // Pairs of key and record number, kept with duplicates: a key pointing at the wrong
            // record, a missing one or one entered twice all make the sets differ.
            std::multiset<std::pair<std::string, std::uint32_t>> want, got;
            for (std::uint32_t r = 1; r <= n; ++r) {
                // The wanted key is computed from the record's bytes in the table, not taken from
                // the index under test.
                a.table().read_record(r, rec.data());
                want.insert({ix.key().evaluate(rec.data()), r});
            }
            for (std::uint32_t r = ix.first(); r != 0; r = ix.next()) got.insert({ix.current_key(), r});
            EXPECT_EQ(ix.verify(), n) << what << " " << ix.path();
            EXPECT_TRUE(want == got) << what << ": " << ix.path() << " disagrees with the table";
        }
        // Order 0 walks the table itself, so the rows do not depend on an index.
        a.set_order(0);
        for (a.go_top(); !a.eof(); a.skip()) {
            const int id = int(a.num("ID_"));
            std::string name = a.str("NAME_");
            // Fields come back padded with blanks. For an all-blank name npos + 1 wraps to 0 and
            // the whole string is erased.
            name.erase(name.find_last_not_of(' ') + 1);
            rows[id] = {name, a.str("NOTE_")};  // a memo that cannot be read throws
        }
        // Closed before the search for leftovers, and before the next restore() deletes the files.
        close_area(a);
        // Nothing left over beside the table.
        for (const auto& e : fs::directory_iterator(data_dir_)) {
            const std::string f = e.path().filename().string();
            EXPECT_EQ(f.find(".tmp-"), std::string::npos) << what << ": " << f << " left over";
            EXPECT_EQ(f.find("_$"), std::string::npos) << what << ": " << f << " left over";
        }
        return rows;
    }

    // With deleted_may_go, ids 4, 8 up to 60 may be missing, as after a finished pack. A failed
    // ASSERT leaves only this helper, so the caller checks HasFatalFailure().
    void expect_start_records(const std::map<int, std::pair<std::string, std::string>>& rows, bool deleted_may_go,
                              const char* what) {
        for (int id = 1; id <= kStart; ++id) {
            const auto it = rows.find(id);
            if (id % 4 == 0 && deleted_may_go && it == rows.end()) continue;
            ASSERT_NE(it, rows.end()) << what << ": record " << id << " lost";
        }
    }

    std::map<std::string, std::string> saved_;
};

TEST_F(Crashes, KilledWritersLeaveWholeTablesAndIndexes) {
    // The fixed seed repeats the draws on each run, but where a timed kill lands still depends on
    // scheduling.
    std::mt19937 rng(20261226);
    const Op ops[] = {Op::SharedAppend, Op::ExclusiveAppend, Op::Replace, Op::Pack, Op::Zap, Op::IndexBuild};
    // Matched to ops by position, so a new operation needs an entry in both and a higher loop
    // bound.
    const char* names[] = {"shared append", "exclusive append", "replace", "pack", "zap", "index build"};
    for (int k = 0; k < 6; ++k) {
        for (int r = 0; r < 20; ++r) {
            const std::string what = std::string(names[k]) + " round " + std::to_string(r);
            SCOPED_TRACE(what);
            restore();
            const std::string reports = round(ops[k], rng);
            const auto rows = check_whole(what.c_str());
            std::istringstream in(reports);
            std::string line;
            // Replace: a record shows its last committed name or the one in flight.
            std::map<int, std::pair<std::string, std::string>> replaced;  // id -> committed, in flight
            while (std::getline(in, line)) {
                std::istringstream l(line);
                std::string tag;
                int id = 0;
                l >> tag >> id;
                if (tag == "A") {
                    const auto it = rows.find(id);
                    ASSERT_NE(it, rows.end()) << what << ": committed record " << id << " lost";
                    EXPECT_EQ(it->second.first, name_of(id));
                    EXPECT_EQ(it->second.second, memo_of(id));
                } else if (tag == "T") {
                    std::string rest;
                    std::getline(l, rest);
                    // Before its first replacement a record's committed name is the one from
                    // SetUp.
                    if (!replaced.count(id)) replaced[id].first = name_of(id);
                    // The rest of the line still starts with the blank after the id: " renamed
                    // 12-5" becomes "renamed 12-5".
                    replaced[id].second = rest.substr(1);
                } else if (tag == "C") {
                    // The announced name is now the only one allowed; clearing the second says
                    // that nothing is in flight.
                    replaced[id].first = replaced[id].second;
                    replaced[id].second.clear();
                }
            }
            switch (ops[k]) {
                case Op::Zap:
                    // All or nothing: 0 or 60 rows pass, 30 would mean a zap stopped halfway.
                    EXPECT_TRUE(rows.empty() || rows.size() == std::size_t(kStart)) << what << ": " << rows.size();
                    break;
                case Op::Pack: {
                    expect_start_records(rows, true, what.c_str());
                    // 60 - 15 = 45 rows after a finished pack; an unfinished one must leave all
                    // 60.
                    const std::size_t live = std::size_t(kStart - kStart / 4);
                    EXPECT_TRUE(rows.size() == live || rows.size() == std::size_t(kStart)) << what << ": " << rows.size();
                    break;
                }
                case Op::Replace:
                    expect_start_records(rows, false, what.c_str());
                    for (const auto& [id, seen] : replaced) {
                        const std::string& now = rows.at(id).first;
                        // The new name also passes without its "C" line, since the child may die
                        // between the unlock and the report.
                        EXPECT_TRUE(now == seen.first || (!seen.second.empty() && now == seen.second))
                            << what << ": record " << id << " is " << now << ", committed " << seen.first;
                    }
                    break;
                // Appends and index builds must keep every starting record; unreported appended
                // rows are allowed, so the number of rows is not checked.
                default: expect_start_records(rows, false, what.c_str()); break;
            }
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
