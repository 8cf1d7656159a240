// One index file used by several programs at once: changes seen through the
// version counter, the index lock, and concurrent inserts from two processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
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
};

TEST_F(NtxSharing, ChangesThroughAnotherHandleAreSeen) {
    const std::string path = make_empty("V.NTX");
    NtxIndex a = NtxIndex::open(path, kLayout, true);
    NtxIndex b = NtxIndex::open(path, kLayout, true);
    for (int n = 0; n < 300; ++n) a.insert(key_of(n * 2), std::uint32_t(n + 1));
    bool found = false;
    EXPECT_EQ(b.seek(key_of(100), found), 51u);  // b caches pages now
    EXPECT_TRUE(found);
    // a splits pages b has cached; b must read them again.
    for (int n = 0; n < 300; ++n) a.insert(key_of(n * 2 + 1), std::uint32_t(1000 + n));
    EXPECT_EQ(b.next(), 1050u);                    // key 101, added by a
    EXPECT_EQ(b.seek(key_of(599), found), 1299u);
    b.remove(key_of(0), 1);
    EXPECT_EQ(a.first(), 1000u);                   // key 1
    EXPECT_EQ(a.verify(), 599u);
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
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int rc = 0;
            try {
                NtxIndex ix = NtxIndex::open(path, kLayout, true);
                ix.set_lock_wait(std::chrono::seconds(20));
                // Interleaved keys, so both write the same pages.
                for (int n = 0; n < kPerChild; ++n) {
                    const int k = n * 2 + child;
                    ix.insert(key_of(k), std::uint32_t(k + 1));
                    if (n % 100 == 0) {  // a change of key goes out and comes back
                        ix.remove(key_of(k), std::uint32_t(k + 1));
                        ix.insert(key_of(k), std::uint32_t(k + 1));
                    }
                }
            } catch (...) {
                rc = 1;
            }
            ::_exit(rc);
        }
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
