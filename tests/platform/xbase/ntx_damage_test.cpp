// Damaged index files and failing writes: an Error naming the file, never a
// crash or an endless walk.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/ntx.h"
#include "support/folders_fixture.h"

namespace {

using xbase::NtxIndex;

// Builds small real indexes, then either edits their bytes or makes chosen writes fail, and
// watches how NtxIndex copes. The damage test patches the file's bytes in memory, writes them back
// and runs open, both walks, seek, verify and insert over the result. The write tests install a
// fault hook, insert, clear the hook, and check through position and verify that the failed key is
// absent and the count unchanged. The byte helpers work low byte first, as the patched fields are
// stored.
const xbase::Structure kLayout{{"K_", 'C', 5, 0}};

void put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

std::uint32_t get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

unsigned get16(const std::string& b, std::size_t at) {
    return unsigned(static_cast<unsigned char>(b[at])) | (unsigned(static_cast<unsigned char>(b[at + 1])) << 8);
}

class NtxDamage : public testsupport::FoldersTest {
protected:
    // A two-level index of 1000 keys (or of n).
    std::string make(const std::string& name, std::size_t n = 1000) {
        const std::string path = data_dir_ + "/" + name;
        std::size_t i = 0;
        std::string rec;
        NtxIndex::build(path, "K_", false, kLayout, [&](std::uint32_t& recno, const char*& record) {
            if (i == n) return false;
            // 7 and 1000 share no factor, so with 1000 records each key from 10000 to 10999 comes
            // once, but out of order: 10000, 10007, 10014. The leading space is the record's
            // deletion flag.
            rec = " " + std::to_string(10000 + (i * 7) % 1000);
            // Points into rec, which lives outside the callback so that the bytes are still there
            // after it returns.
            record = rec.data();
            recno = std::uint32_t(++i);
            return true;
        });
        return path;
    }
};

TEST_F(NtxDamage, DamagedFilesGiveAnErrorNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The header fields patched are the root at 4, the free list at 8, the item size at 12, the
    // key length at 14 and the items per page at 18. A page begins with its item count, then
    // 2-byte item offsets; an item starts with its child page and has its key at 8. The huge key
    // length comes with a matching item size, 300 + 8.
    const Case cases[] = {
        {"root outside the file", [](std::string& f) { put32(f, 4, 1024u * 5000u); }},
        {"root not on a page", [](std::string& f) { put32(f, 4, 1030); }},
        {"root at the header", [](std::string& f) { put32(f, 4, 0); }},
        {"key length 0", [](std::string& f) { put16(f, 14, 0); }},
        {"key length huge", [](std::string& f) { put16(f, 14, 300); put16(f, 12, 308); }},
        {"item size wrong", [](std::string& f) { put16(f, 12, 99); }},
        {"too many items a page", [](std::string& f) { put16(f, 18, 400); }},
        {"signature", [](std::string& f) { put16(f, 0, 0x99); }},
        {"root item count", [](std::string& f) { put16(f, get32(f, 4), 5000); }},
        {"item offset outside the page",
         [](std::string& f) {
             const std::uint32_t root = get32(f, 4);
             const std::uint32_t leaf = get32(f, root + get16(f, root + 2));
             // Fourth item of the first leaf: at 1020 only 4 bytes are left on the 1024-byte page,
             // while an item takes 8 + 5.
             put16(f, leaf + 2 + 2 * 3, 1020);
         }},
        {"child outside the file",
         [](std::string& f) {
             const std::uint32_t root = get32(f, 4);
             put32(f, root + get16(f, root + 2 + 2 * 5), 1024u * 9000u);
         }},
        {"cycle to the root",
         [](std::string& f) {
             const std::uint32_t root = get32(f, 4);
             put32(f, root + get16(f, root + 2), root);
         }},
        {"leaf pointing back up",
         [](std::string& f) {
             const std::uint32_t root = get32(f, 4);
             const std::uint32_t leaf = get32(f, root + get16(f, root + 2));
             // Covers one slot more than the item count, since the last offset leads to the child
             // right of the last key.
             for (unsigned i = 0; i <= get16(f, leaf); ++i) put32(f, leaf + get16(f, leaf + 2 + 2 * i), root);
         }},
        {"file cut short", [](std::string& f) { f.resize(1500); }},
        {"header cut short", [](std::string& f) { f.resize(100); }},
        {"keys out of order",
         [](std::string& f) {
             const std::uint32_t root = get32(f, 4);
             // Sorts after each key that was built, though it sits in the root's first item.
             f.replace(root + get16(f, root + 2) + 8, 5, "99999");
         }},
        {"free list into itself",
         [](std::string& f) {
             // The added page heads the free list and names itself as the next free page. Walks do
             // not need that list; the 300 inserts below fill pages and so call for new ones.
             f.resize(f.size() + 1024, '\0');
             const std::uint32_t page = std::uint32_t(f.size() - 1024);
             put32(f, 8, page);
             put16(f, page + 2, 2 + 2 * 67);
             put32(f, page + 2 + 2 * 67, page);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = make("D.NTX");
        std::string bytes = testsupport::slurp(path);
        c.damage(bytes);
        testsupport::spit(path, bytes);
        int errors = 0;
        // Takes only xbase::Error as the expected answer; another exception fails the test. One
        // error at some step is enough, since some damage shows only where it is used.
        auto attempt = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const xbase::Error& e) {
                ++errors;
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        };
        std::optional<NtxIndex> ix;
        attempt([&] { ix.emplace(NtxIndex::open(path, kLayout, true)); });
        if (ix) {
            attempt([&] {
                int steps = 0;
                for (auto r = ix->first(); r; r = ix->next()) ASSERT_LT(++steps, 5000) << "endless walk";
            });
            attempt([&] {
                int steps = 0;
                for (auto r = ix->last(); r; r = ix->prev()) ASSERT_LT(++steps, 5000) << "endless walk";
            });
            attempt([&] {
                bool found = false;
                ix->seek("10500", found);
            });
            attempt([&] { ix->verify(); });
            attempt([&] {
                for (std::uint32_t r = 2000; r < 2300; ++r) ix->insert("10500", r);
                ix->verify();
            });
        }
        EXPECT_GT(errors, 0);
    }
}

TEST_F(NtxDamage, FailedWriteLeavesAValidIndex) {
    const std::string path = make("W.NTX");
    NtxIndex ix = NtxIndex::open(path, kLayout, true);
    // Fail the first write of an insert (the version counter), then the second
    // (the page): either way the tree stays whole and the key is not in it.
    for (int fail_at : {1, 2}) {
        SCOPED_TRACE(fail_at);
        int writes = 0;
        xbase::testing::set_write_fault([&](const std::string& p, std::uint64_t, std::size_t) {
            // Writes to other files are not counted. The hook refers to the local counter, so it
            // is cleared before the counter goes out of scope.
            return p == path && ++writes == fail_at;
        });
        EXPECT_THROW(ix.insert("10500", 5000), xbase::Error);
        xbase::testing::set_write_fault({});
        EXPECT_EQ(ix.verify(), 1000u);
        // The key 10500 is in the index already, for record 501, so the record number is what
        // tells the failed entry apart.
        EXPECT_FALSE(ix.position("10500", 5000));
    }
    ix.insert("10500", 5000);
    EXPECT_TRUE(ix.position("10500", 5000));
    EXPECT_EQ(ix.verify(), 1001u);
}

TEST_F(NtxDamage, FailedSplitLeavesAValidIndex) {
    // A page split writes the new pages before it touches the tree; failing
    // the first write into the tree leaves the old tree whole, in shared and
    // in exclusive use.
    // From an empty index the first split is the root's.
    for (std::size_t start : {0, 1000}) {
        for (bool exclusive : {false, true}) {
            SCOPED_TRACE(std::to_string(start) + (exclusive ? " exclusive" : " shared"));
            const std::string path = make("S.NTX", start);
            NtxIndex ix = NtxIndex::open(path, kLayout, true);
            ix.set_exclusive(exclusive);
            std::uint64_t count = start;
            int failed = 0;
            for (std::uint32_t r = 2000; r < 2400; ++r) {
                int page_writes = 0;
                xbase::testing::set_write_fault([&](const std::string& p, std::uint64_t off, std::size_t n) {
                    // Only updates that split write a second page.
                    return p == path && n == 1024 && off % 1024 == 0 && ++page_writes == 2;
                });
                bool threw = false;
                try {
                    ix.insert("10500", r);
                } catch (const xbase::Error&) {
                    threw = true;
                }
                xbase::testing::set_write_fault({});
                if (threw) {
                    ++failed;
                    EXPECT_FALSE(ix.position("10500", r));
                    ASSERT_EQ(ix.verify(), count);
                    // The same insert again without the fault: the tree has to be usable after the
                    // failure, and it keeps growing so that later splits come.
                    ix.insert("10500", r);
                }
                ++count;
            }
            // Shows that splits were really hit; without a failure the checks in the branch above
            // would never have run.
            EXPECT_GT(failed, 5);
            EXPECT_EQ(ix.verify(), count);
            NtxIndex again = NtxIndex::open(path, kLayout, false);
            EXPECT_EQ(again.verify(), count);
        }
    }
}

}  // namespace
