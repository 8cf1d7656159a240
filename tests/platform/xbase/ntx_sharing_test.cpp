// One index file used by several programs at once: changes seen through the
// version counter, the index lock, and concurrent inserts from two processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/ntx.h"
#include "support/folders_fixture.h"

namespace {

using xbase::NtxIndex;
namespace xt = xbase::testing;

const xbase::Structure kLayout{{"K_", 'C', 8, 0}};

std::string key_of(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", n);
    return buf;
}

class NtxSharing : public testsupport::FoldersTest {
protected:
    std::string make_empty(const std::string& name) {
        const std::string path = data_dir_ + "/" + name;
        NtxIndex::build(path, "K_", false, kLayout, [](std::uint32_t&, const char*&) { return false; });
        return path;
    }

    // a puts in the even keys 0 .. 598 (records 1 .. 300); b, another open of
    // the file, then seeks key 100, so that it holds that way in its cache.
    static void fill_and_cache(NtxIndex& a, NtxIndex& b) {
        for (int n = 0; n < 300; ++n) a.insert(key_of(n * 2), std::uint32_t(n + 1));
        bool found = false;
        EXPECT_EQ(b.seek(key_of(100), found), 51u);
        EXPECT_TRUE(found);
    }

    // A new index with the keys of fill_and_cache, put in by a, and another
    // open b that holds the way to key 100 in its cache.
    struct TwoOpens {
        std::string path;
        NtxIndex a, b;
    };
    TwoOpens two_opens(const std::string& name, bool b_writable = true) {
        const std::string path = make_empty(name);
        NtxIndex a = NtxIndex::open(path, kLayout, true);
        NtxIndex b = NtxIndex::open(path, kLayout, b_writable);
        fill_and_cache(a, b);
        return {path, std::move(a), std::move(b)};
    }

    // The header as the file has it (whole) and as a change writing it may
    // leave it for a moment (cut): the counter moved, the log entry's page
    // count not yet written.
    static void whole_and_cut(int fd, unsigned char (&whole)[1024], unsigned char (&cut)[1024]) {
        ASSERT_EQ(::pread(fd, whole, sizeof whole, 0), 1024);
        std::memcpy(cut, whole, sizeof cut);
        const unsigned version = unsigned(whole[2]) | unsigned(whole[3]) << 8;
        cut[568 + (version % 8) * 24 + 3] = 0;
    }

    // A process of its own that opens the index for writing and runs body on
    // it; its exit status is 0 when body ran through.
    static pid_t fork_writer(const std::string& path, const std::function<void(NtxIndex&)>& body) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        int rc = 0;
        try {
            NtxIndex ix = NtxIndex::open(path, kLayout, true);
            ix.set_lock_wait(std::chrono::seconds(20));
            body(ix);
        } catch (...) {
            rc = 1;
        }
        ::_exit(rc);
    }
};

TEST_F(NtxSharing, ChangesThroughAnotherHandleAreSeen) {
    auto [path, a, b] = two_opens("V.NTX");
    bool found = false;
    // a splits pages b has cached; b must read them again.
    for (int n = 0; n < 300; ++n) a.insert(key_of(n * 2 + 1), std::uint32_t(1000 + n));
    EXPECT_EQ(b.next(), 1050u);                    // key 101, added by a
    EXPECT_EQ(b.seek(key_of(599), found), 1299u);
    b.remove(key_of(0), 1);
    EXPECT_EQ(a.first(), 1000u);                   // key 1
    EXPECT_EQ(a.verify(), 599u);
}

// Our writers name the pages of each change in the header, so that a reader
// drops only those; another program names none, and the reader must then
// read every page again, whatever older names the header still holds.
TEST_F(NtxSharing, AChangeThatNamesNoPagesDropsTheWholeCache) {
    auto [path, a, b] = two_opens("N.NTX");
    bool found = false;
    // Named changes elsewhere in the tree: b keeps the pages of key 100.
    a.insert(key_of(900), 900);
    a.insert(key_of(901), 901);
    EXPECT_EQ(b.seek(key_of(100), found), 51u);
    EXPECT_TRUE(found);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct Case {
        const char* what;
        int from, to;  // keys of the change (odd, so that they go in beside the even ones)
    };
    // Each change goes to the leaf of key 100, which b has cached; the header
    // is then put back as it was before the change but for its version, root
    // and free list, as another program's change would leave it.
    const Case cases[] = {
        {"one change", 101, 101},
        {"a change after more than the names kept", 103, 139},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(b.seek(key_of(100), found), 51u);
        unsigned char head[1024], now[1024];
        ASSERT_EQ(::pread(fd, head, sizeof head, 0), 1024);
        for (int k = c.from; k <= c.to; k += 2) a.insert(key_of(k), std::uint32_t(5000 + k));
        ASSERT_EQ(::pread(fd, now, sizeof now, 0), 1024);
        std::memcpy(head, now, 12);
        ASSERT_EQ(::pwrite(fd, head, sizeof head, 0), 1024);
        EXPECT_EQ(b.seek(key_of(c.from), found), std::uint32_t(5000 + c.from));
        EXPECT_TRUE(found);
        EXPECT_EQ(b.next(), std::uint32_t((c.from + 1) / 2 + 1));  // the even key after it
    }
    ::close(fd);
    EXPECT_EQ(b.verify(), 322u);
}

// A reader that reads the header while another writer is writing it may get
// it cut anywhere: here its counter moved while its log entry (still being
// written) names no page. The reader must not take that for the whole change
// and go on with its cached leaf, which the change rewrote.
TEST_F(NtxSharing, AHeaderReadWhileAChangeIsWrittenIsNotTakenForTheChange) {
    auto [path, a, b] = two_opens("T.NTX");
    a.insert(key_of(101), 777);  // into the leaf of key 100, which b has cached
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    unsigned char whole[1024], cut[1024];
    whole_and_cut(fd, whole, cut);
    // The writer holds the index lock while its header is half written.
    ASSERT_TRUE(xbase::try_lock_range(fd, xbase::ntx::kLockOffset, 1, xbase::LockKind::Exclusive));
    ASSERT_EQ(::pwrite(fd, cut, sizeof cut, 0), 1024);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::pwrite(fd, whole, sizeof whole, 0), 1024);
        xbase::unlock_range(fd, xbase::ntx::kLockOffset, 1);
    });
    bool found = false;
    EXPECT_EQ(b.seek(key_of(101), found), 777u);
    EXPECT_TRUE(found);
    writer.join();
    ::close(fd);
}

// The header a read takes counts only when nobody held the index lock after
// the read and a second read, begun after that, shows the same bytes: a
// header cut by a change under way (here its counter moved while its log
// entry names no page) is never taken for the change, whether the change
// ended before the lock test or began after it.
TEST_F(NtxSharing, AHeaderIsTakenOnlyFromTwoReadsThatAgreeAroundAFreeLock) {
    struct Case {
        const char* what;
        bool cut_before_test;  // else cut after the lock test, whole after the second read
    };
    for (const Case c : {Case{"a change that ended before the lock test", true},
                         Case{"a change that began after the lock test", false}}) {
        SCOPED_TRACE(c.what);
        auto [path, a, b] = two_opens(c.cut_before_test ? "B.NTX" : "A.NTX");
        a.insert(key_of(101), 777);  // into the leaf of key 100, which b has cached
        const int fd = ::open(path.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        unsigned char whole[1024], cut[1024];
        whole_and_cut(fd, whole, cut);
        const auto begin_change = [&] {
            ASSERT_TRUE(xbase::try_lock_range(fd, xbase::ntx::kLockOffset, 1, xbase::LockKind::Exclusive));
            ASSERT_EQ(::pwrite(fd, cut, sizeof cut, 0), 1024);
        };
        const auto end_change = [&] {
            ASSERT_EQ(::pwrite(fd, whole, sizeof whole, 0), 1024);
            xbase::unlock_range(fd, xbase::ntx::kLockOffset, 1);
        };
        int header_reads = 0;
        bool tested = false;
        if (c.cut_before_test) begin_change();
        xt::set_after_read([&](const std::string& p, std::uint64_t off, std::size_t n) {
            if (p != path || off != 0 || n != 1024) return;
            ++header_reads;
            if (header_reads == 1 && c.cut_before_test) end_change();
            if (header_reads == 2 && !c.cut_before_test) end_change();
        });
        xt::set_after_lock_test([&](int, std::uint64_t off, std::uint64_t) {
            if (off != xbase::ntx::kLockOffset || tested) return;
            tested = true;
            if (!c.cut_before_test) begin_change();
        });
        bool found = false;
        EXPECT_EQ(b.seek(key_of(101), found), 777u);
        EXPECT_TRUE(found);
        xt::set_after_read({});
        xt::set_after_lock_test({});
        EXPECT_TRUE(tested);
        ::close(fd);
    }
}

// A writer's one write of its counter and log entry held back halfway (after
// the entry's mark and page count, before the pages it names) in another
// process, begun just after the reader found the lock free and ended just
// after the reader read the header again: the reader must not drop the pages
// the half-written entry names and keep the leaf the change rewrote.
TEST_F(NtxSharing, AHeaderWriteHeldBackHalfwayInAnotherProcessIsNotTakenForTheChange) {
    auto [path, a, b] = two_opens("H.NTX");
    a.insert(key_of(900), 900);  // elsewhere in the tree: b finds the header moved
    xbtest::Child writer([&](xbtest::Child& self) {
        NtxIndex w = NtxIndex::open(path, kLayout, true);
        self.wait_parent();
        bool held = false;
        xt::set_write_hold([&](const std::string& p, std::uint64_t off, std::size_t n) {
            xt::WriteHold st;
            // The change's first header write ends with its 24-byte log entry.
            if (p != path || off != 2 || n < 600 || held) return st;
            held = true;
            st.first = n - 20;
            st.between = [&] {
                self.signal_parent();
                self.wait_parent();
            };
            return st;
        });
        w.insert(key_of(101), 777);  // into the leaf of key 100, which b has cached
        self.signal_parent();
        return held ? 0 : 1;
    });
    int step = 0;
    xt::set_after_lock_test([&](int, std::uint64_t off, std::uint64_t) {
        if (step != 1 || off != xbase::ntx::kLockOffset) return;
        step = 2;
        writer.release_child();              // its change begins ...
        EXPECT_TRUE(writer.wait_child());    // ... and holds its header write halfway
    });
    xt::set_after_read([&](const std::string& p, std::uint64_t off, std::size_t n) {
        if (step != 2 || p != path || off != 0 || n != 1024) return;
        step = 3;
        writer.release_child();              // the rest, the pages, the lock let go
        EXPECT_TRUE(writer.wait_child());
    });
    step = 1;
    bool found = false;
    EXPECT_EQ(b.seek(key_of(101), found), 777u);
    EXPECT_TRUE(found);
    xt::set_after_lock_test({});
    xt::set_after_read({});
    EXPECT_EQ(step, 3);
    EXPECT_EQ(writer.join(), 0);
    EXPECT_EQ(b.verify(), 302u);
}

// Each change of ours names its pages in the header's log, so that another
// open drops only those: after a change of one leaf it reads that leaf again
// and no other page.
TEST_F(NtxSharing, AReaderReadsAgainOnlyThePagesAChangeNamed) {
    const std::string path = make_empty("C.NTX");
    NtxIndex a = NtxIndex::open(path, kLayout, true);
    NtxIndex b = NtxIndex::open(path, kLayout, false);
    for (int n = 0; n < 3000; ++n) a.insert(key_of(n * 2), std::uint32_t(n + 1));
    bool found = false;
    EXPECT_EQ(b.seek(key_of(1000), found), 501u);
    int page_reads = 0;
    xt::set_after_read([&](const std::string& p, std::uint64_t off, std::size_t) {
        if (p == path && off >= 1024) ++page_reads;
    });
    a.insert(key_of(1001), 7777);  // into the leaf b has cached, no split
    const int a_reads = page_reads;
    EXPECT_EQ(b.seek(key_of(1001), found), 7777u);
    EXPECT_TRUE(found);
    xt::set_after_read({});
    EXPECT_EQ(a_reads, 0) << "the writer had the way cached";
    EXPECT_EQ(page_reads - a_reads, 1) << "the reader read more than the changed leaf";
}

// A writer killed between the pages of a split leaves the tree half written:
// a reader already open, with the old pages cached, refuses to walk it (it
// would meet entries twice or miss them) and so does a writer already open,
// until an open repairs it; then both go over to the repaired file.
TEST_F(NtxSharing, AWriterKilledBetweenThePagesOfASplitIsNoticedByOpensAlreadyOpen) {
    auto [path, a, b] = two_opens("K.NTX", false);
    for (auto r = b.first(); r; r = b.next()) {
    }
    xbtest::Child dying([&](xbtest::Child& self) {
        NtxIndex w = NtxIndex::open(path, kLayout, true);
        int page_writes = 0;
        xt::set_write_fault([&](const std::string& p, std::uint64_t off, std::size_t n) {
            if (p != path) return false;
            if (off == 2 && n >= 600) page_writes = 0;  // a change begins
            if (n == 1024 && off % 1024 == 0 && ++page_writes == 3) ::_exit(9);  // the split's last page
            return false;
        });
        for (int k = 0; k < 200; ++k) {
            w.insert(key_of(101 + 2 * k), std::uint32_t(5000 + k));  // beside key 100, until a split
            self.signal_parent();
        }
        return 1;
    });
    EXPECT_EQ(dying.join(), 9);
    int committed = 0;
    while (dying.wait_child(0)) ++committed;
    ASSERT_GT(committed, 0);
    // What the index must hold: the even keys 0 .. 598 and the writer's committed ones.
    std::vector<std::string> keys;
    for (int n = 0; n < 300; ++n) keys.push_back(key_of(n * 2));
    for (int k = 0; k < committed; ++k) keys.push_back(key_of(101 + 2 * k));
    std::sort(keys.begin(), keys.end());
    EXPECT_THROW(b.first(), xbase::Error);
    bool found = false;
    EXPECT_THROW(b.seek(key_of(100), found), xbase::Error);
    EXPECT_THROW(a.insert(key_of(1), 9999), xbase::Error);
    {
        NtxIndex repairer = NtxIndex::open(path, kLayout, true);
        ASSERT_TRUE(repairer.left_half_changed());
        std::vector<std::pair<std::uint32_t, std::string>> records;
        for (int n = 0; n < 300; ++n) records.push_back({std::uint32_t(n + 1), " " + key_of(n * 2)});
        for (int k = 0; k < committed; ++k) records.push_back({std::uint32_t(5000 + k), " " + key_of(101 + 2 * k)});
        std::sort(records.begin(), records.end());
        std::size_t next = 0;
        ASSERT_TRUE(repairer.repair(
            kLayout, [] {},
            [&](std::uint32_t& recno, const char*& record) {
                if (next == records.size()) return false;
                recno = records[next].first;
                record = records[next].second.data();
                ++next;
                return true;
            },
            std::chrono::seconds(5)));
    }
    std::vector<std::string> walked;
    for (auto r = b.first(); r; r = b.next()) walked.push_back(b.current_key());
    EXPECT_EQ(walked, keys);
    a.insert(key_of(1), 9999);
    EXPECT_EQ(a.verify(), keys.size() + 1);
}

// Readers read pages without the lock while a writer changes them: every
// key there before is found, with its record, in every seek.
TEST_F(NtxSharing, ReadersBesideAWriterFindEveryKey) {
    const std::string path = make_empty("R.NTX");
    constexpr int kKeys = 400;
    {
        NtxIndex ix = NtxIndex::open(path, kLayout, true);
        for (int n = 0; n < kKeys; ++n) ix.insert(key_of(n * 10), std::uint32_t(n + 1));
    }
    const pid_t pid = fork_writer(path, [](NtxIndex& ix) {
        // Keys between the readers' keys split the pages they read.
        for (int n = 0; n < 4000; ++n) {
            const int k = (n * 7919) % (kKeys * 10);
            if (k % 10 == 0) continue;
            ix.insert(key_of(k), std::uint32_t(100000 + k));
        }
    });
    ASSERT_GE(pid, 0);
    NtxIndex ix = NtxIndex::open(path, kLayout, false);
    ix.set_lock_wait(std::chrono::seconds(20));
    int wrong = 0, seeks = 0, status = 0;
    for (bool writer_done = false; !writer_done || seeks < 1000; ++seeks) {
        if (!writer_done) writer_done = ::waitpid(pid, &status, WNOHANG) == pid;
        const int n = (seeks * 37) % kKeys;
        bool found = false;
        if (ix.seek(key_of(n * 10), found) != std::uint32_t(n + 1) || !found) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "in " << seeks << " seeks";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ix.verify(), std::uint64_t(kKeys + 4000 - 4000 / 10));
}

TEST_F(NtxSharing, HeldLockIsWaitedForABoundedTime) {
    const std::string path = make_empty("L.NTX");
    NtxIndex ix = NtxIndex::open(path, kLayout, true);
    ix.insert(key_of(1), 1);
    ix.set_lock_wait(std::chrono::milliseconds(30));
    bool found = false;
    EXPECT_EQ(ix.seek(key_of(1), found), 1u);
    // Opened, its pages not read yet.
    NtxIndex fresh = NtxIndex::open(path, kLayout, false);
    fresh.set_lock_wait(std::chrono::milliseconds(30));
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    {
        // Another program updating: its exclusive lock blocks writers, and
        // readers that need pages from the file; pages read before it began
        // are still the tree as it was, and are read on from the cache.
        xbase::RangeLock other = xbase::RangeLock::try_take(fd, 1000000000, 1, xbase::LockKind::Exclusive);
        ASSERT_TRUE(other.held());
        EXPECT_THROW(ix.insert(key_of(2), 2), xbase::Error);
        EXPECT_THROW(fresh.seek(key_of(1), found), xbase::Error);
        EXPECT_EQ(ix.seek(key_of(1), found), 1u);
        EXPECT_TRUE(found);
    }
    {
        // Another program reading: we may read along, but not write.
        xbase::RangeLock other = xbase::RangeLock::try_take(fd, 1000000000, 1, xbase::LockKind::Shared);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(ix.first(), 1u);
        EXPECT_THROW(ix.insert(key_of(2), 2), xbase::Error);
    }
    ix.insert(key_of(2), 2);
    EXPECT_EQ(ix.verify(), 2u);
    ::close(fd);
}

TEST_F(NtxSharing, TwoProcessesInsertingAtOnceLeaveEveryKey) {
    const std::string path = make_empty("P.NTX");
    constexpr int kPerChild = 1500;
    std::vector<pid_t> kids;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = fork_writer(path, [child](NtxIndex& ix) {
            // Interleaved keys, so both write the same pages.
            for (int n = 0; n < kPerChild; ++n) {
                const int k = n * 2 + child;
                ix.insert(key_of(k), std::uint32_t(k + 1));
                if (n % 100 == 0) {  // a change of key goes out and comes back
                    ix.remove(key_of(k), std::uint32_t(k + 1));
                    ix.insert(key_of(k), std::uint32_t(k + 1));
                }
            }
        });
        ASSERT_GE(pid, 0);
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    NtxIndex ix = NtxIndex::open(path, kLayout, false);
    EXPECT_EQ(ix.verify(), std::uint64_t(2 * kPerChild));
    int n = 0;
    for (auto r = ix.first(); r; r = ix.next(), ++n) {
        EXPECT_EQ(ix.current_key(), key_of(n));
        EXPECT_EQ(r, std::uint32_t(n + 1));
    }
    EXPECT_EQ(n, 2 * kPerChild);
}

}  // namespace
