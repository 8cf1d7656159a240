// One index file used by several programs at once: changes seen through the
// version counter, the index lock, and concurrent inserts from two processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/lock.h"
#include "platform/xbase/ntx.h"
#include "support/folders_fixture.h"

namespace {

using xbase::NtxIndex;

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
    const std::string path = make_empty("V.NTX");
    NtxIndex a = NtxIndex::open(path, kLayout, true);
    NtxIndex b = NtxIndex::open(path, kLayout, true);
    fill_and_cache(a, b);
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
    const std::string path = make_empty("N.NTX");
    NtxIndex a = NtxIndex::open(path, kLayout, true);
    NtxIndex b = NtxIndex::open(path, kLayout, true);
    fill_and_cache(a, b);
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
    const std::string path = make_empty("T.NTX");
    NtxIndex a = NtxIndex::open(path, kLayout, true);
    NtxIndex b = NtxIndex::open(path, kLayout, true);
    fill_and_cache(a, b);
    a.insert(key_of(101), 777);  // into the leaf of key 100, which b has cached
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    unsigned char whole[1024], cut[1024];
    ASSERT_EQ(::pread(fd, whole, sizeof whole, 0), 1024);
    std::memcpy(cut, whole, sizeof cut);
    const unsigned version = unsigned(whole[2]) | unsigned(whole[3]) << 8;
    cut[568 + (version % 8) * 24 + 3] = 0;  // the entry's page count, not yet written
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
