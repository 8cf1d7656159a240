// Writes made to fail at each step of append, replace, pack and zap: the
// table (and its memo file) is afterwards either as it was or as it should
// become, and other readers still read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

const char* kDump = R"PY(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict')
for kind, recs in (('L', t), ('D', t.deleted)):
    for r in recs:
        print(kind, repr(list(r.values())))
)PY";

class WriteFaults : public xbtest::TableTest {
protected:
    void SetUp() override {
        xbtest::TableTest::SetUp();
        create_table(data("F.DBF"), xbtest::all_types());
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        WorkArea& a = *use(data("F.DBF"), "F", o).area;
        a.create_index(data("F_N"), "NAME_");
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(a.append_blank());
            a.put("NAME_", Value("rec " + std::to_string(i)));
            a.put("QTY_", i * 1.25);
            a.put("NOTE_", Value("memo " + std::to_string(i)));
        }
        close_all();
        for (const char* f : {"F.DBF", "F.DBT", "F_N.NTX"}) saved_.push_back(testsupport::slurp(data(f)));
    }
    void restore() {
        const char* files[] = {"F.DBF", "F.DBT", "F_N.NTX"};
        for (int i = 0; i < 3; ++i) testsupport::spit(data(files[i]), saved_[std::size_t(i)]);
    }
    std::string dump() {
        const auto r = xbtest::run_python(kDump, {data("F.DBF")});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output;
    }
    // Runs op once without faults to learn the result and the number of writes,
    // then once per write with that write failing.
    // prepare runs without faults first. An op that appends records and then
    // fills them may also leave some of its records appended and not filled
    // (each append and each replace is whole on its own).
    void check(const char* name, const std::function<void()>& op, const std::function<void()>& prepare = {},
               int appends = 0) {
        const auto start = [&] {
            restore();
            if (prepare) {
                prepare();
                close_all();
            }
        };
        start();
        const std::string before = dump();
        int writes = 0;
        xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) {
            ++writes;
            return false;
        });
        op();
        close_all();
        xbase::testing::set_write_fault({});
        const std::string after = dump();
        ASSERT_NE(before, after) << name;
        for (int k = 1; k <= writes; ++k) {
            start();
            int n = 0;
            bool failed = false;
            xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) { return ++n == k; });
            try {
                op();
                close_all();
            } catch (const Error&) {
                failed = true;
            }
            try {
                close_all();
            } catch (const Error&) {
                failed = true;
            }
            xbase::testing::set_write_fault({});
            const std::string now = dump();
            const bool partial = appends > 0 && now.compare(0, before.size(), before) == 0 &&
                                 std::count(now.begin() + long(before.size()), now.end(), '\n') <= appends;
            EXPECT_TRUE(now == before || now == after || partial) << name << " write " << k << "\n" << now;
            if (!failed) {
                EXPECT_EQ(now, after) << name << " write " << k;
            }
            // Our own reading agrees and the table still takes an append.
            auto r = use(data("F.DBF"), "CHECK", {OpenMode::Exclusive, false, {}});
            ASSERT_TRUE(r) << r.reason;
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("NOTE_", Value("after"));
            close_all();
        }
    }
    std::vector<std::string> saved_;
};

TEST_F(WriteFaults, EachStepLeavesTheTableWhole) {
    const auto open = [&](OpenMode m) -> WorkArea& {
        auto r = use(data("F.DBF"), "F", {m, false, {data("F_N")}});
        if (!r) throw Error("F.DBF", r.reason);
        return *r.area;
    };
    check("shared append", [&] {
        WorkArea& a = open(OpenMode::Shared);
        if (!a.append_blank()) throw Error("F", "append refused");
        a.put("NAME_", Value("new"));
        a.put("NOTE_", Value(std::string(900, 'n')));
        a.unlock();
    }, {}, 1);
    check("buffered append", [&] {
        WorkArea& a = open(OpenMode::Exclusive);
        for (int i = 0; i < 2; ++i) {
            a.append_blank();
            a.put("NAME_", Value("new"));
        }
        a.commit();
    }, {}, 2);
    check("replace", [&] {
        WorkArea& a = open(OpenMode::Shared);
        a.go_to(2);
        if (!a.rlock()) throw Error("F", "lock refused");
        a.put("NOTE_", Value(std::string(1500, 'c')));  // longer: new blocks
        a.put("NAME_", Value("changed"));
        a.put("QTY_", 99.5);
        a.unlock();
    });
    check(
        "pack", [&] { open(OpenMode::Exclusive).pack(); },
        [&] {
            WorkArea& a = open(OpenMode::Exclusive);
            a.go_to(2);
            a.delete_record();
        });
    check("zap", [&] { open(OpenMode::Exclusive).zap(); });
}

}  // namespace
