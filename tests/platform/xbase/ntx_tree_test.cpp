// The index as a B-tree: inserts and removals against a model, seeks, unique
// keys, and a cursor that keeps its place while the tree changes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"
#include "support/folders_fixture.h"

namespace {

using xbase::NtxIndex;
using Entry = std::pair<std::string, std::uint32_t>;

xbase::Structure layout(int width) { return {{"K_", 'C', width, 0}}; }

std::string pad(std::string s, int width) {
    s.resize(std::size_t(width), ' ');
    return s;
}

// Builds an index over records holding the given keys (record numbers 1, 2, ...).
NtxIndex build(const std::string& path, int width, const std::vector<std::string>& keys, bool unique = false) {
    std::vector<std::string> recs;
    for (const auto& k : keys) recs.push_back(" " + pad(k, width));
    std::size_t i = 0;
    return NtxIndex::build(path, "K_", unique, layout(width), [&](std::uint32_t& recno, const char*& record) {
        if (i == recs.size()) return false;
        record = recs[i].data();
        recno = std::uint32_t(++i);
        return true;
    });
}

std::vector<Entry> walk_forward(NtxIndex& ix) {
    std::vector<Entry> out;
    for (auto r = ix.first(); r; r = ix.next()) out.emplace_back(ix.current_key(), r);
    return out;
}

std::vector<Entry> walk_backward(NtxIndex& ix) {
    std::vector<Entry> out;
    for (auto r = ix.last(); r; r = ix.prev()) out.emplace_back(ix.current_key(), r);
    return out;
}

class NtxTree : public testsupport::FoldersTest {};

TEST_F(NtxTree, RandomInsertsAndRemovalsKeepASortedValidTree) {
    // Key widths giving 66, 18 and 2 items a page: shallow, middling and very
    // deep trees, splits and merges at every level.
    for (int width : {5, 40, 250}) {
        SCOPED_TRACE(width);
        NtxIndex ix = build(data_dir_ + "/R" + std::to_string(width) + ".NTX", width, {});
        std::set<Entry> model;
        std::mt19937 rng{std::uint32_t(width)};
        std::uint32_t recno = 0;
        const int ops = width == 250 ? 1500 : 4000;
        for (int op = 0; op < ops; ++op) {
            const bool grow = op < ops / 2 ? rng() % 4 != 0 : rng() % 3 == 0;
            if (grow || model.empty()) {
                // Few distinct keys: many duplicates.
                const std::string k = pad("k" + std::to_string(rng() % 150), width);
                ix.insert(k, ++recno);
                model.emplace(k, recno);
            } else if (rng() % 10 == 0) {
                ix.remove(pad("absent", width), 1);  // no effect
            } else {
                auto it = model.begin();
                std::advance(it, std::ptrdiff_t(rng() % model.size()));
                ix.remove(it->first, it->second);
                model.erase(it);
            }
            if (op % 500 == 499 || op == ops - 1) {
                ASSERT_EQ(ix.verify(), model.size()) << "after op " << op;
                const std::vector<Entry> want(model.begin(), model.end());
                ASSERT_EQ(walk_forward(ix), want) << "after op " << op;
                ASSERT_EQ(walk_backward(ix), std::vector<Entry>(want.rbegin(), want.rend())) << "after op " << op;
            }
        }
        // Emptying the tree leaves an empty, valid index that grows again.
        for (const auto& [k, r] : model) ix.remove(k, r);
        EXPECT_EQ(ix.verify(), 0u);
        EXPECT_EQ(ix.first(), 0u);
        EXPECT_EQ(ix.last(), 0u);
        ix.insert(pad("again", width), 1);
        EXPECT_EQ(walk_forward(ix), (std::vector<Entry>{{pad("again", width), 1}}));
    }
}

TEST_F(NtxTree, FreedPagesAreReused) {
    NtxIndex ix = build(data_dir_ + "/F.NTX", 40, {});
    for (std::uint32_t r = 1; r <= 2000; ++r) ix.insert(pad(std::to_string(r), 40), r);
    const auto size_full = testsupport::slurp(data_dir_ + "/F.NTX").size();
    for (std::uint32_t r = 1; r <= 2000; ++r) ix.remove(pad(std::to_string(r), 40), r);
    for (std::uint32_t r = 1; r <= 2000; ++r) ix.insert(pad(std::to_string(r), 40), r);
    EXPECT_EQ(ix.verify(), 2000u);
    EXPECT_LE(testsupport::slurp(data_dir_ + "/F.NTX").size(), size_full);
}

TEST_F(NtxTree, SeekAtBothEndsAndOverDuplicates) {
    // Built and grown by insertion: both trees must answer alike.
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) keys.push_back(i % 3 == 0 ? "BB" : i % 3 == 1 ? "DD" : "DF");
    NtxIndex built = build(data_dir_ + "/S1.NTX", 5, keys);
    NtxIndex grown = build(data_dir_ + "/S2.NTX", 5, {});
    for (std::uint32_t r = 1; r <= keys.size(); ++r) grown.insert(pad(keys[r - 1], 5), r);
    for (NtxIndex* ix : {&built, &grown}) {
        struct Case {
            std::string key;
            std::uint32_t recno;  // 0: end of the index
            bool found;
            std::uint32_t last;   // seek_last
        };
        const Case cases[] = {
            {"A", 1, false, 0},       // before the first key: soft lands on the first
            {"", 1, true, 300},       // empty prefix matches everything
            {"BB", 1, true, 298},     // first and last of 100 duplicates
            {"BB   ", 1, true, 298},
            {"BC", 2, false, 0},
            {"D", 2, true, 300},      // prefix over two keys
            {"DD", 2, true, 299},
            {"DE", 3, false, 0},
            {"DF", 3, true, 300},
            {"DG", 0, false, 0},      // after the last key
            {"ZZZZZZZZ", 0, false, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            bool found = !c.found;
            EXPECT_EQ(ix->seek(c.key, found), c.recno);
            EXPECT_EQ(found, c.found);
            EXPECT_EQ(ix->current_recno(), c.recno);
            EXPECT_EQ(ix->seek_last(c.key), c.last);
        }
        bool found = false;
        ix->seek("DD", found);
        EXPECT_EQ(ix->prev(), 298u);  // the last BB comes before the first DD
        ix->seek("DG", found);
        EXPECT_EQ(ix->next(), 1u);    // from the end, next starts over at the top
        EXPECT_TRUE(ix->position(pad("DD", 5), 152));
        EXPECT_EQ(ix->next(), 155u);
        EXPECT_FALSE(ix->position(pad("DD", 5), 153));  // record 153 has DF
        EXPECT_EQ(ix->current_recno(), 0u);
    }
}

TEST_F(NtxTree, UniqueIndexKeepsTheFirstRecordOfAKey) {
    NtxIndex ix = build(data_dir_ + "/U.NTX", 5, {"B", "A", "B", "C", "A"}, true);
    EXPECT_TRUE(ix.unique());
    EXPECT_EQ(walk_forward(ix), (std::vector<Entry>{{pad("A", 5), 2}, {pad("B", 5), 1}, {pad("C", 5), 4}}));
    ix.insert(pad("B", 5), 9);  // the key is there: not added
    ix.insert(pad("D", 5), 6);
    EXPECT_EQ(ix.verify(), 4u);
    ix.remove(pad("B", 5), 3);  // record 3 is not in the index: nothing happens
    EXPECT_EQ(ix.verify(), 4u);
    ix.remove(pad("B", 5), 1);
    EXPECT_EQ(walk_forward(ix), (std::vector<Entry>{{pad("A", 5), 2}, {pad("C", 5), 4}, {pad("D", 5), 6}}));

    NtxIndex again = NtxIndex::open(data_dir_ + "/U.NTX", layout(5), false);
    EXPECT_TRUE(again.unique());
    EXPECT_THROW(again.insert(pad("E", 5), 7), xbase::Error);  // read-only
}

TEST_F(NtxTree, CursorKeepsItsPlaceWhileTheTreeChanges) {
    std::vector<std::string> keys;
    for (int i = 0; i < 500; ++i) keys.push_back(std::to_string(1000 + i));
    NtxIndex ix = build(data_dir_ + "/C.NTX", 5, keys);
    bool found = false;
    ASSERT_EQ(ix.seek("1200", found), 201u);
    // Changes around the cursor, enough to split and merge its page.
    for (std::uint32_t r = 1; r <= 150; ++r) ix.remove(pad(keys[r - 1], 5), r);
    for (std::uint32_t r = 600; r < 700; ++r) ix.insert(pad("1200", 5), r);
    EXPECT_EQ(ix.current_recno(), 201u);
    EXPECT_EQ(ix.next(), 600u);  // the equal keys added after record 201
    EXPECT_EQ(ix.prev(), 201u);
    EXPECT_EQ(ix.prev(), 200u);
    // The current entry itself goes: next and prev go on from where it was.
    ix.remove(pad("1199", 5), 200);
    EXPECT_EQ(ix.next(), 201u);
    ix.remove(pad("1200", 5), 201);
    EXPECT_EQ(ix.prev(), 198u + 1u);  // "1198" is record 199
    ix.replace(pad("1198", 5), pad("9999", 5), 199);
    EXPECT_EQ(ix.next(), 600u);
    EXPECT_EQ(ix.last(), 199u);
    EXPECT_EQ(ix.verify(), 500u - 150u + 100u - 2u);
}

}  // namespace
