// The index reader against a file written byte by byte from the published
// layout, and the writer's bytes against the same layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"
#include "support/folders_fixture.h"

namespace {

using xbase::NtxIndex;

const xbase::Structure kLayout{{"ROBS_", 'C', 5, 0}, {"ROBN_", 'C', 3, 0}};

void put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

unsigned get16(const std::string& b, std::size_t at) {
    return unsigned(static_cast<unsigned char>(b[at])) | (unsigned(static_cast<unsigned char>(b[at + 1])) << 8);
}

std::uint32_t get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

// Key "ROBS_": 5 bytes, items of 13 bytes, (1022 / 15) - 1 = 67 made even: 66.
constexpr unsigned kMax = 66;
constexpr std::size_t kItems = 2 + 2 * (kMax + 1);  // first byte after the offsets

// Writes one page: the items go into the slots named by slots (the order in
// which they sit in the page need not be key order: the offsets say where each
// one is).
void page(std::string& file, std::size_t at, const std::vector<std::pair<std::uint32_t, std::pair<std::uint32_t, std::string>>>& items,
          std::uint32_t right, const std::vector<unsigned>& slots) {
    put16(file, at, unsigned(items.size()));
    for (unsigned i = 0; i <= kMax; ++i) put16(file, at + 2 + 2 * i, unsigned(kItems + i * 13));
    for (std::size_t i = 0; i <= items.size(); ++i) {
        const std::size_t off = kItems + slots[i] * 13;
        put16(file, at + 2 + 2 * i, unsigned(off));
        if (i == items.size()) {
            put32(file, at + off, right);
        } else {
            put32(file, at + off, items[i].first);
            put32(file, at + off + 4, items[i].second.first);
            file.replace(at + off + 8, 5, items[i].second.second);
        }
    }
}

// Root at 3072 holding "CCCCC" (record 3) between the leaves at 1024
// ("AAAAA" 1, "BBBBB" 2) and 2048 ("DDDDD" 4, "EEEEE" 5); the second leaf
// keeps its items in reverse slots.
std::string fixture() {
    std::string f(4 * 1024, '\0');
    put16(f, 0, 6);
    put16(f, 2, 7);
    put32(f, 4, 3072);
    put32(f, 8, 0);
    put16(f, 12, 13);
    put16(f, 14, 5);
    put16(f, 16, 0);
    put16(f, 18, kMax);
    put16(f, 20, kMax / 2);
    f.replace(22, 5, "ROBS_");
    f[278] = 0;
    page(f, 1024, {{0, {1, "AAAAA"}}, {0, {2, "BBBBB"}}}, 0, {0, 1, 2});
    page(f, 2048, {{0, {4, "DDDDD"}}, {0, {5, "EEEEE"}}}, 0, {5, 3, 0});
    page(f, 3072, {{1024, {3, "CCCCC"}}}, 2048, {0, 1});
    return f;
}

class NtxFormat : public testsupport::FoldersTest {};

TEST_F(NtxFormat, ReadsAHandMadeTree) {
    const std::string path = write_data_file("HAND.NTX", fixture());
    NtxIndex ix = NtxIndex::open(path, kLayout, true);
    EXPECT_EQ(ix.key().text(), "ROBS_");
    EXPECT_EQ(ix.key().length(), 5);
    EXPECT_FALSE(ix.unique());
    std::vector<std::uint32_t> fwd, back;
    for (auto r = ix.first(); r; r = ix.next()) fwd.push_back(r);
    for (auto r = ix.last(); r; r = ix.prev()) back.push_back(r);
    EXPECT_EQ(fwd, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(back, (std::vector<std::uint32_t>{5, 4, 3, 2, 1}));
    bool found = false;
    EXPECT_EQ(ix.seek("CCCCC", found), 3u);
    EXPECT_TRUE(found);
    EXPECT_EQ(ix.current_key(), "CCCCC");
    EXPECT_EQ(ix.next(), 4u);
    EXPECT_EQ(ix.seek("CZ", found), 4u);
    EXPECT_FALSE(found);
    EXPECT_EQ(ix.prev(), 3u);
    EXPECT_EQ(ix.seek("E", found), 5u);
    EXPECT_TRUE(found);
    EXPECT_EQ(ix.seek("F", found), 0u);
    EXPECT_FALSE(found);
    EXPECT_EQ(ix.verify(), 5u);

    // Our writer keeps the other program's tree valid and bumps its counter.
    ix.insert("BBBBC", 6);
    ix.remove("DDDDD", 4);
    EXPECT_EQ(ix.verify(), 5u);
    fwd.clear();
    for (auto r = ix.first(); r; r = ix.next()) fwd.push_back(r);
    EXPECT_EQ(fwd, (std::vector<std::uint32_t>{1, 2, 6, 3, 5}));
    EXPECT_EQ(get16(testsupport::slurp(path), 2), 9u);  // two changes after 7
}

TEST_F(NtxFormat, WriterBytesFollowTheLayout) {
    // Records: flag byte, ROBS_ (5), ROBN_ (3).
    const std::vector<std::string> recs = {" 00020abc", "*00010xyz", " 00020def"};
    std::size_t i = 0;
    NtxIndex ix = NtxIndex::build(data_dir_ + "/W.NTX", "ROBS_", true, kLayout,
                                  [&](std::uint32_t& recno, const char*& record) {
                                      if (i == recs.size()) return false;
                                      record = recs[i].data();
                                      recno = std::uint32_t(++i);
                                      return true;
                                  });
    ix.close();
    const std::string f = testsupport::slurp(data_dir_ + "/W.NTX");
    ASSERT_EQ(f.size(), 2048u);
    EXPECT_EQ(get16(f, 0), 6u);          // signature
    EXPECT_EQ(get32(f, 4), 1024u);       // root
    EXPECT_EQ(get32(f, 8), 0u);          // no free pages
    EXPECT_EQ(get16(f, 12), 13u);        // item size
    EXPECT_EQ(get16(f, 14), 5u);         // key size
    EXPECT_EQ(get16(f, 16), 0u);         // decimals
    EXPECT_EQ(get16(f, 18), kMax);       // items per page
    EXPECT_EQ(get16(f, 20), kMax / 2);   // half of them
    EXPECT_EQ(f.substr(22, 6), std::string("ROBS_\0", 6));
    EXPECT_EQ(f[278], 1);                // unique
    // One leaf: the duplicate key of record 3 is left out of a unique index.
    EXPECT_EQ(get16(f, 1024), 2u);
    for (unsigned s = 0; s <= kMax; ++s) EXPECT_EQ(get16(f, 1024 + 2 + 2 * s), kItems + s * 13) << s;
    const std::size_t a = 1024 + kItems, b = a + 13;
    EXPECT_EQ(get32(f, a), 0u);
    EXPECT_EQ(get32(f, a + 4), 2u);
    EXPECT_EQ(f.substr(a + 8, 5), "00010");
    EXPECT_EQ(get32(f, b), 0u);
    EXPECT_EQ(get32(f, b + 4), 1u);
    EXPECT_EQ(f.substr(b + 8, 5), "00020");
    EXPECT_EQ(get32(f, b + 13), 0u);     // rightmost child of a leaf
}

TEST_F(NtxFormat, WriterTreeOverManyPagesReadsBackInOrder) {
    // 1000 records, at most 66 items a page: three levels would not be needed,
    // two are; the root holds the separators between full leaves.
    std::vector<std::string> recs;
    for (int n = 0; n < 1000; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " %05dabc", (n * 7919) % 1000);
        recs.emplace_back(buf);
    }
    std::size_t i = 0;
    NtxIndex ix = NtxIndex::build(data_dir_ + "/M.NTX", "ROBS_", false, kLayout,
                                  [&](std::uint32_t& recno, const char*& record) {
                                      if (i == recs.size()) return false;
                                      record = recs[i].data();
                                      recno = std::uint32_t(++i);
                                      return true;
                                  });
    EXPECT_EQ(ix.verify(), 1000u);
    const std::string f = testsupport::slurp(data_dir_ + "/M.NTX");
    const std::uint32_t root = get32(f, 4);
    const unsigned leaves = get16(f, root) + 1;
    EXPECT_EQ(f.size(), 1024u * (1 + leaves + 1));
    for (unsigned s = 0; s < leaves; ++s) {
        const std::uint32_t leaf = get32(f, root + get16(f, root + 2 + 2 * s));
        EXPECT_GE(get16(f, leaf), kMax / 2) << "leaf " << s;
    }
    int expect = 0;
    for (auto r = ix.first(); r; r = ix.next(), ++expect) EXPECT_EQ(recs[r - 1].substr(1, 5), ix.current_key());
    EXPECT_EQ(expect, 1000);
}

}  // namespace
