// Other processes rewrite whole records under their record locks while
// their writes stall between the first and the second part (as a write(2)
// held up between two pages of the file does), and readers read the table
// over and over without a lock, by scan and by go-to: no read returns a record
// part old, part new. Every field of a record carries the letter of the write
// that put it, so a mixed record shows.
//
// MORVEL_STALL_READS=<n> makes each case a long run: the readers go on until
// they have read n records together, the writers until then. MORVEL_STALL_CASE=<i>
// runs case i alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbf_test_support.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/lock_wait.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace {

using namespace xbase;
using namespace std::chrono_literals;

constexpr int kRows = 12;
constexpr int kWidth = 250;

struct Case {
    const char* what;
    int fields;                       // of kWidth bytes each
    int writers;
    std::chrono::microseconds stall;  // between the two parts of each write
    std::chrono::milliseconds hold;   // with half the fields put, before the rest and the write
    bool sibling;                     // a program with classic POSIX locks and plain pwrite
    std::chrono::milliseconds pause;  // between a writer's writes
};

class StalledWriters : public xbtest::TableTest {
protected:
    std::string table() const { return data("W.DBF"); }
    std::string stop() const { return data("stop"); }

    void make(int fields) {
        Structure s;
        for (int i = 0; i < fields; ++i) s.push_back({"F" + std::to_string(i), 'C', kWidth, 0});
        create_table(table(), s);
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        WorkArea& a = use(table(), "MAKE", o).area.keep();
        for (int r = 0; r < kRows; ++r) {
            ASSERT_TRUE(a.append_blank());
            for (int i = 0; i < fields; ++i) a.put(i, Value(std::string(kWidth, 'A')));
        }
        close_all();
    }

    bool stopped() const { return std::filesystem::exists(stop()); }

    // Our writer: go to a record, lock it, put every field, the record goes to
    // the file at the unlock (each write split by the stall).
    int ours(const Case& c, unsigned seed, int rounds) {
        xbase::testing::set_write_stall([&c](const std::string& p, std::uint64_t, std::size_t n) {
            const bool dbf = p.size() > 4 && p.compare(p.size() - 4, 4, ".DBF") == 0;
            return dbf && n > 1 ? xbase::testing::WriteStall{n / 2, c.stall} : xbase::testing::WriteStall{};
        });
        auto r = use(table(), "W", {});
        if (!r) return 1;
        WorkArea& w = *r.area;
        unsigned state = seed;
        for (int done = 0; rounds > 0 ? done < rounds : !stopped();) {
            state = state * 1103515245u + 12345u;
            w.go_to(1 + (state >> 16) % kRows);
            if (!w.rlock()) continue;
            const char now = w.raw(0)[0];
            const std::string next(kWidth, now == 'Z' ? 'A' : char(now + 1));
            for (int i = 0; i < c.fields; ++i) {
                w.put(i, Value(next));
                if (i == c.fields / 2 && c.hold.count() > 0) std::this_thread::sleep_for(c.hold);
            }
            w.unlock();
            ++done;
            std::this_thread::sleep_for(c.pause);
        }
        return 0;
    }

    // A sibling program: its own record lock (classic POSIX), its own writes.
    int sibling(const Case& c, unsigned seed, int rounds) {
        const int fd = ::open(table().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return 1;
        const std::size_t len = 1 + std::size_t(c.fields) * kWidth;
        const std::uint64_t header = 32 + 32 * std::uint64_t(c.fields) + 1;
        unsigned state = seed;
        for (int done = 0; rounds > 0 ? done < rounds : !stopped();) {
            state = state * 1103515245u + 12345u;
            const std::uint32_t rec = 1 + (state >> 16) % kRows;
            struct flock fl{};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = off_t(kLockBase + rec);
            fl.l_len = 1;
            if (::fcntl(fd, F_SETLK, &fl) != 0) continue;
            const std::uint64_t at = header + (rec - 1) * len + 1;
            char now = 0;
            if (::pread(fd, &now, 1, off_t(at)) != 1) return 2;
            const std::string next(len - 1, now == 'Z' ? 'A' : char(now + 1));
            std::this_thread::sleep_for(c.hold);
            const std::size_t first = next.size() / 2;
            if (::pwrite(fd, next.data(), first, off_t(at)) != ssize_t(first)) return 2;
            std::this_thread::sleep_for(c.stall);
            if (::pwrite(fd, next.data() + first, next.size() - first, off_t(at + first)) !=
                ssize_t(next.size() - first))
                return 2;
            fl.l_type = F_UNLCK;
            ::fcntl(fd, F_SETLK, &fl);
            ++done;
            std::this_thread::sleep_for(c.pause);
        }
        ::close(fd);
        return 0;
    }

    // A reader: scans (by_scan) or goes to records at random until stopped or
    // it has read target records; writes "reads mixed changed" to out. It tells
    // the parent once it has read a first round, so the writers start while it
    // reads, and reads one round more after the stop, so it sees their last writes.
    int reader(xbtest::Child& me, const Case& c, bool by_scan, std::uint64_t target, const std::string& out) {
        auto r = use(table(), "R", {});
        if (!r) return 1;
        WorkArea& a = *r.area;
        std::uint64_t reads = 0, mixed = 0, changed = 0;
        unsigned state = 7;
        const auto check = [&] {
            const char first = a.raw(0)[0];
            bool whole = true;
            for (int i = 0; i < c.fields && whole; ++i)
                whole = a.raw(i).find_first_not_of(first) == std::string_view::npos;
            ++reads;
            mixed += whole ? 0 : 1;
            changed += first != 'A' ? 1 : 0;
        };
        const auto round = [&] {
            if (by_scan) {
                for (a.go_top(); !a.eof(); a.skip()) check();
            } else {
                for (int i = 0; i < kRows; ++i) {
                    state = state * 1103515245u + 12345u;
                    a.go_to(1 + (state >> 16) % kRows);
                    check();
                }
            }
        };
        round();
        me.signal_parent();
        while (target > 0 ? reads < target : !stopped()) round();
        if (target == 0) round();
        testsupport::spit(out, std::to_string(reads) + " " + std::to_string(mixed) + " " + std::to_string(changed));
        return 0;
    }
};

TEST_F(StalledWriters, NoUnlockedReadSeesAHalfWrittenRecord) {
    const char* long_run = std::getenv("MORVEL_STALL_READS");
    const std::uint64_t target = long_run ? std::strtoull(long_run, nullptr, 10) : 0;
    const std::vector<Case> cases = {
        {"20 KB records, every write stalled 20 ms", 80, 2, 20ms, 0ms, false, 20ms},
        {"32.5 KB records, 2 ms stalls, no pause", 130, 2, 2ms, 0ms, false, 0ms},
        {"an edited 20 KB record: its lock held 200 ms, then a 20 ms stall", 80, 1, 20ms, 200ms, false, 0ms},
        {"lock held 50 ms and a 20 ms stall", 80, 2, 20ms, 50ms, false, 0ms},
        {"4 KB records, two writers without pause", 16, 2, 0us, 0ms, false, 0ms},
        {"a sibling program's 20 KB writes, stalled 20 ms", 80, 2, 20ms, 0ms, true, 20ms},
        {"a sibling program's 4 KB writes, stalled 1 ms", 16, 2, 1ms, 0ms, true, 1ms},
    };
    constexpr int kReaders = 3;
    const char* only = std::getenv("MORVEL_STALL_CASE");
    for (std::size_t k = 0; k < cases.size(); ++k) {
        if (only && std::strtoul(only, nullptr, 10) != k) continue;
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        make(c.fields);
        std::filesystem::remove(stop());
        // A fixed count of writes each (in a long run: until the readers are done).
        const int rounds = target > 0 ? 0 : (c.hold > 100ms ? 4 : 12);
        // The writers wait until every reader has read a round.
        std::vector<std::unique_ptr<xbtest::Child>> writers, readers;
        for (int i = 0; i < c.writers; ++i)
            writers.push_back(std::make_unique<xbtest::Child>([&, i](xbtest::Child& me) {
                me.wait_parent();
                return c.sibling ? sibling(c, unsigned(i + 1), rounds) : ours(c, unsigned(i + 1), rounds);
            }));
        for (int i = 0; i < kReaders; ++i)
            readers.push_back(std::make_unique<xbtest::Child>([&, i](xbtest::Child& me) {
                return reader(me, c, i != 1, target / kReaders, data("r" + std::to_string(i)));
            }));
        for (auto& r : readers) ASSERT_TRUE(r->wait_child(60000)) << "a reader did not read its first round";
        for (auto& w : writers) w->release_child();
        if (target > 0) {
            for (auto& r : readers) EXPECT_EQ(r->join(), 0);
            testsupport::spit(stop(), "");
            for (auto& w : writers) EXPECT_EQ(w->join(), 0);
        } else {
            for (auto& w : writers) EXPECT_EQ(w->join(), 0);
            testsupport::spit(stop(), "");
            for (auto& r : readers) EXPECT_EQ(r->join(), 0);
        }
        std::uint64_t reads = 0, mixed = 0, changed = 0;
        for (int i = 0; i < kReaders; ++i) {
            std::uint64_t r = 0, m = 0, ch = 0;
            ASSERT_EQ(std::sscanf(testsupport::slurp(data("r" + std::to_string(i))).c_str(), "%lu %lu %lu", &r, &m,
                                  &ch),
                      3);
            reads += r;
            mixed += m;
            changed += ch;
        }
        EXPECT_EQ(mixed, 0u) << "of " << reads << " records read";
        EXPECT_GT(changed, 0u) << "the readers saw the writers' changes";
        std::printf("%s: %lu records read, %lu mixed\n", c.what, (unsigned long)reads, (unsigned long)mixed);
    }
}

}  // namespace
