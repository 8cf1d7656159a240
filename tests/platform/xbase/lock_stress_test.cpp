// Two processes append to and change one shared table with two indexes, a
// fixed count of rounds each; afterwards every appended record is there exactly once and every
// index agrees with the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "dbf_test_support.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

// Sets up a table and two indexes in one process, lets two child processes run the same worker on
// them at once, then judges the result from a fresh open. Each worker numbers its own records from
// 0 and reports its count in a text file, since its exit status carries only success or the kind
// of refusal. The checks compare views that must agree: the numbers per writer, the keys computed
// from the table and the walk through the first index.
class Stress : public xbtest::TableTest {};

constexpr int kRounds = 150;  // appends of each process

int worker(const std::string& table, const std::vector<std::string>& indexes, const std::string& tag,
           const std::string& count_file) {
    UseOptions o;
    o.indexes = indexes;
    auto r = use(table, "W", o);
    if (!r) {
        std::fprintf(stderr, "worker %s: open refused: %s\n", tag.c_str(), r.reason.c_str());
        return 1;
    }
    WorkArea& a = *r.area;
    // The test is about integrity, not timing: on a loaded machine (sanitizers,
    // every core busy) the other process may hold an index lock for a while.
    a.table().set_lock_wait(std::chrono::seconds(15));
    for (int i = 1; i <= a.index_count(); ++i) a.index(i).set_lock_wait(std::chrono::seconds(15));
    std::mt19937 rng(std::random_device{}());
    int seq = 0;
    while (seq < kRounds) {
        if (!a.append_blank()) {
            std::fprintf(stderr, "worker %s: append refused after %d records\n", tag.c_str(), seq);
            return 2;
        }
        a.put("WHO_", Value(tag));
        a.put("SEQ_", seq++);
        a.put("K_", Value(std::string(1, char('a' + rng() % 26))));
        a.unlock();
        // Runs after rounds 3, 6 and so on to 150, so 50 times a process. The record may be the
        // other process's, so WHO_ and SEQ_ stay as they are and the later count per writer still
        // holds.
        if (seq % 3 == 0) {
            // The remainder runs from 0 to the count less one, so adding 1 gives a record number
            // that exists.
            a.go_to(1 + rng() % a.reccount());
            if (a.rlock()) {
                a.put("V_", a.num("V_") + 1);
                a.put("K_", Value(std::string(1, char('a' + rng() % 26))));
                a.unlock();
            }
        }
    }
    testsupport::spit(count_file, std::to_string(seq));
    return 0;
}

TEST_F(Stress, TwoProcessesAppendAndChangeOneSharedTable) {
    const std::string table = data("S.DBF");
    create_table(table, {{"WHO_", 'C', 1, 0}, {"SEQ_", 'N', 8, 0}, {"K_", 'C', 2, 0}, {"V_", 'N', 6, 0}});
    {
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        WorkArea& a = use(table, "MAKE", o).area.keep();
        a.create_index(data("S_K"), "K_+STR(SEQ_,8)");
        a.create_index(data("S_W"), "WHO_+STR(SEQ_,8)", true);
        close_all();
    }
    const std::vector<std::string> indexes{data("S_K.NTX"), data("S_W.NTX")};
    xbtest::Child one([&](xbtest::Child&) { return worker(table, indexes, "A", data("a.txt")); });
    xbtest::Child two([&](xbtest::Child&) { return worker(table, indexes, "B", data("b.txt")); });
    ASSERT_EQ(one.join(), 0);
    ASSERT_EQ(two.join(), 0);
    const std::map<std::string, int> appended{{"A", std::stoi(testsupport::slurp(data("a.txt")))},
                                              {"B", std::stoi(testsupport::slurp(data("b.txt")))}};
    EXPECT_EQ(appended.at("A"), kRounds);
    EXPECT_EQ(appended.at("B"), kRounds);

    UseOptions o;
    o.indexes = indexes;
    WorkArea& a = use(table, "CHECK", o).area.keep();
    ASSERT_EQ(a.reccount(), std::uint32_t(appended.at("A") + appended.at("B")));
    std::map<std::string, std::vector<int>> seen;
    std::vector<std::pair<std::string, std::uint32_t>> by_key;
    // Order 0 walks in record order, so the expected keys come from the table itself and not from
    // an index under test.
    a.set_order(0);
    for (a.go_top(); !a.eof(); a.skip()) {
        seen[a.str("WHO_")].push_back(int(a.num("SEQ_")));
        char seq[16];
        // Pads as STR(SEQ_,8) in the index key does: 7 becomes seven spaces and a 7.
        std::snprintf(seq, sizeof seq, "%8d", int(a.num("SEQ_")));
        by_key.emplace_back(a.str("K_") + seq, a.recno());
    }
    for (const auto& [who, n] : appended) {
        auto& v = seen[who];
        std::sort(v.begin(), v.end());
        std::vector<int> want(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i) want[std::size_t(i)] = i;
        EXPECT_EQ(v, want) << who;
    }
    // Both workers can draw the same letter for the same number, giving equal keys; the pair then
    // sorts by record number, and the index has to yield them in that order too.
    std::sort(by_key.begin(), by_key.end());
    std::vector<std::pair<std::string, std::uint32_t>> walked;
    NtxIndex& k = a.index(1);
    for (auto r = k.first(); r != 0; r = k.next()) walked.emplace_back(k.current_key(), r);
    EXPECT_EQ(walked, by_key);
    EXPECT_EQ(a.index(1).verify(), a.reccount());
    EXPECT_EQ(a.index(2).verify(), a.reccount());
}

}  // namespace
