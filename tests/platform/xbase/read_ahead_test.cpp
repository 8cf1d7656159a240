// Reading records through the read-ahead buffer: long sequential runs, jumps
// and writes in the middle of a run, and a shared open that must see another
// open's change once its block is old, however far its run has come.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

class ReadAhead : public xbtest::TableTest {
protected:
    // n records of 141 bytes: N_ = i, T_ = "t<i>".
    void make(int n) {
        create_table(path(), {{"N_", 'N', 7, 0}, {"T_", 'C', 133, 0}});
        WorkArea& a = open("MAKE", OpenMode::Exclusive);
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(a.append_blank());
            a.put("N_", i);
            a.put("T_", Value("t" + std::to_string(i)));
        }
        close_area(a);
    }
    WorkArea& open(const char* alias, OpenMode mode) {
        UseOptions o;
        o.mode = mode;
        auto r = use(path(), alias, o);
        if (!r) throw Error(path(), r.reason);
        return r.area.keep();
    }
    std::string path() const { return data("R.DBF"); }
};

TEST_F(ReadAhead, LongRunsJumpsAndWritesReadEveryRecordRight) {
    const int n = 9000;  // past the largest read-ahead, so the run refills at full size too
    make(n);
    WorkArea& a = open("A", OpenMode::Exclusive);
    int expect = 1;
    for (a.go_top(); !a.eof(); a.skip(), ++expect) {
        ASSERT_EQ(a.num("N_"), expect == 4001 ? -4001 : expect);
        ASSERT_EQ(a.str("T_").substr(0, 1 + std::to_string(expect).size()), "t" + std::to_string(expect));
        // A write in the middle of a run is what the rest of the run reads.
        if (expect == 4000) {
            a.skip();
            a.put("N_", -4001);
            a.skip(-1);
        }
    }
    EXPECT_EQ(expect, n + 1);
    a.go_to(4001);
    EXPECT_EQ(a.num("N_"), -4001);
    a.put("N_", 4001);
    // Jumps, then short runs from there, both ways.
    for (std::uint32_t start : {8999u, 17u, 5000u, 1u, 9000u}) {
        a.go_to(start);
        for (int k = 0; k < 3 && !a.eof(); ++k, a.skip()) ASSERT_EQ(a.num("N_"), double(start + std::uint32_t(k)));
        a.go_to(start);
        for (int k = 0; k < 3 && !a.bof(); ++k, a.skip(-1)) ASSERT_EQ(a.num("N_"), double(start - std::uint32_t(k)));
    }
    std::vector<double> sums = a.sum({"N_"});
    EXPECT_EQ(sums[0], double(n) * (n + 1) / 2);
}

TEST_F(ReadAhead, SharedRunSeesAnotherOpensChangeOnceItsBlockIsOld) {
    make(3000);
    WorkArea& reader = open("READER", OpenMode::Shared);
    WorkArea& writer = open("WRITER", OpenMode::Shared);
    reader.table().set_read_block_age(std::chrono::milliseconds(1));
    reader.go_top();
    for (int i = 1; i < 2000; ++i) reader.skip();
    ASSERT_EQ(reader.num("N_"), 2000);
    // Records ahead of the reader change while its run goes on.
    for (std::uint32_t r : {2001u, 2500u, 3000u}) {
        writer.go_to(r);
        ASSERT_TRUE(writer.rlock());
        writer.put("N_", -double(r));
        writer.unlock();
    }
    ASSERT_TRUE(writer.append_blank());
    writer.put("N_", 3001);
    writer.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<int> seen;
    for (reader.skip(); !reader.eof(); reader.skip()) seen.push_back(int(reader.num("N_")));
    ASSERT_EQ(seen.size(), 1001u);
    EXPECT_EQ(seen.front(), -2001);
    EXPECT_EQ(seen[499], -2500);
    EXPECT_EQ(seen[500], 2501);
    EXPECT_EQ(seen[999], -3000);
    EXPECT_EQ(seen.back(), 3001);
}

TEST_F(ReadAhead, FieldsAreFoundByNameWithoutRegardToCase) {
    make(1);
    WorkArea& a = open("A", OpenMode::Exclusive);
    EXPECT_EQ(a.field_index("N_"), 0);
    EXPECT_EQ(a.field_index("t_"), 1);
    EXPECT_EQ(a.field_index("T"), -1);
    EXPECT_EQ(a.field_index("T__"), -1);
    EXPECT_EQ(a.field_index(""), -1);
    EXPECT_EQ(a.field_index(std::string_view("T_\0", 3)), -1);
    EXPECT_EQ(a.field_index("T_T_T_T_T_T_T_T_T_"), -1);
    EXPECT_EQ(a.num("n_"), 1);
}

}  // namespace
