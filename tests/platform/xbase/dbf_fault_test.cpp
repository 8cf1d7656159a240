// Writes made to fail at each step of append, replace, pack and zap: the
// table (and its memo file) is afterwards either as it was or as it should
// become, and other readers still read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/text/text.h"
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
        WorkArea& a = use(data("F.DBF"), "F", o).area.keep();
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
    // prepare runs without faults first. An op that appends several records
    // may also leave the first of them, each whole (a record appended for
    // values that could not be written is taken back).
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
            // Some of the op's records whole, none of them blank.
            const bool partial = appends > 0 && now.size() > before.size() && now.compare(0, before.size(), before) == 0 &&
                                 after.compare(0, now.size(), now) == 0 && now.back() == '\n';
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
    int record_length_ = 0;
};

TEST_F(WriteFaults, EachStepLeavesTheTableWhole) {
    const auto open = [&](OpenMode m) -> WorkArea& {
        auto r = use(data("F.DBF"), "F", {m, false, {data("F_N")}});
        if (!r) throw Error("F.DBF", r.reason);
        return r.area.keep();
    };
    check("shared append", [&] {
        WorkArea& a = open(OpenMode::Shared);
        if (!a.append_blank()) throw Error("F", "append refused");
        a.put("NAME_", Value("new"));
        a.put("NOTE_", Value(std::string(900, 'n')));
        a.unlock();
    });
    check("shared appends in a row, no index", [&] {
        auto r = use(data("F.DBF"), "F", {OpenMode::Shared, false, {}});
        if (!r) throw Error("F.DBF", r.reason);
        WorkArea& a = r.area.keep();  // closed by check(), which sees a failed close
        for (int i = 0; i < 2; ++i) {
            if (!a.append_blank()) throw Error("F", "append refused");
            a.put("NAME_", Value("new"));
            a.put("QTY_", 7.5);
        }
        a.unlock();
    }, {}, 2);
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

// Every entry of the index against the table's records.
void expect_index_agrees(WorkArea& a) {
    NtxIndex& ix = a.index(1);
    std::multiset<std::pair<std::string, std::uint32_t>> want, got;
    std::string rec(std::size_t(a.table().record_length()), ' ');
    for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
        a.table().read_record(r, rec.data());
        want.insert({ix.key().evaluate(rec.data()), r});
    }
    for (std::uint32_t r = ix.first(); r != 0; r = ix.next()) got.insert({ix.current_key(), r});
    EXPECT_EQ(ix.verify(), a.reccount());
    EXPECT_TRUE(want == got);
}

TEST_F(WriteFaults, AFailedMemoWriteDropsTheHalfFilledRecord) {
    const auto on = [](const char* ext) {
        xbase::testing::set_write_fault([ext](const std::string& p, std::uint64_t, std::size_t) {
            return p.size() > 4 && p.compare(p.size() - 4, 4, ext) == 0;
        });
    };
    {
        WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Shared, false, {data("F_N")}}).area.keep();
        a.go_to(2);
        ASSERT_TRUE(a.rlock());
        a.put("NAME_", Value("changed"));
        on(".DBT");
        EXPECT_THROW(a.put("NOTE_", Value(std::string(2000, 'm'))), Error);
        xbase::testing::set_write_fault({});
        EXPECT_EQ(a.str("NAME_").substr(0, 5), "rec 2");
        // A new record is taken back, in a shared open and in an exclusive one.
        ASSERT_TRUE(a.append_blank());
        a.put("NAME_", Value("half"));
        on(".DBT");
        EXPECT_THROW(a.put("NOTE_", Value("text")), Error);
        xbase::testing::set_write_fault({});
        EXPECT_TRUE(a.eof());
        EXPECT_EQ(a.reccount(), 3u);
        close_all();
    }
    {
        WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Exclusive, false, {data("F_N")}}).area.keep();
        ASSERT_TRUE(a.append_blank());
        on(".DBT");
        EXPECT_THROW(a.put("NOTE_", Value("text")), Error);
        xbase::testing::set_write_fault({});
        EXPECT_EQ(a.reccount(), 3u);
        close_all();
    }
    WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Exclusive, false, {data("F_N")}}).area.keep();
    ASSERT_EQ(a.reccount(), 3u);
    a.go_to(2);
    EXPECT_EQ(a.str("NAME_").substr(0, 5), "rec 2");
    EXPECT_EQ(a.str("NOTE_"), "memo 2");
    expect_index_agrees(a);
}

// A record appended for values that cannot be written is taken back, unless
// another program appended after it meanwhile: then it stays, blank.
TEST_F(WriteFaults, AFailedAppendIsTakenBackWhileItIsTheLastRecord) {
    const auto fail_records = [&] {
        xbase::testing::set_write_fault([&](const std::string& p, std::uint64_t off, std::size_t n) {
            // The record's own write (the append writes the record with the end mark).
            return p.size() > 4 && p.compare(p.size() - 4, 4, ".DBF") == 0 && off > 32 && n == std::size_t(record_length_);
        });
    };
    {
        WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Shared, false, {data("F_N")}}).area.keep();
        record_length_ = a.table().record_length();
        ASSERT_TRUE(a.append_blank());
        a.put("NAME_", Value("lost"));
        fail_records();
        EXPECT_THROW(a.unlock(), Error);
        xbase::testing::set_write_fault({});
        EXPECT_TRUE(a.eof());
        EXPECT_EQ(a.reccount(), 3u);
        // The next append takes the number.
        ASSERT_TRUE(a.append_blank());
        EXPECT_EQ(a.recno(), 4u);
        a.put("NAME_", Value("kept"));
        a.unlock();
        // Another program's append after ours: ours stays.
        ASSERT_TRUE(a.append_blank());
        a.put("NAME_", Value("blank"));
        WorkArea& other = use(data("F.DBF"), "OTHER", {OpenMode::Shared, false, {data("F_N")}}).area.keep();
        ASSERT_TRUE(other.append_blank());
        other.unlock();
        fail_records();
        EXPECT_THROW(a.unlock(), Error);
        xbase::testing::set_write_fault({});
        EXPECT_EQ(a.reccount(), 6u);
        close_all();
    }
    WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Exclusive, false, {data("F_N")}}).area.keep();
    ASSERT_EQ(a.reccount(), 6u);
    a.go_to(4);
    EXPECT_EQ(text::trim(a.str("NAME_")), "kept");
    a.go_to(5);
    EXPECT_EQ(text::trim(a.str("NAME_")), "");
    expect_index_agrees(a);
}

TEST_F(WriteFaults, NoSpaceOnTheIndexMidChange) {
    // The change count goes up first (the index's first write); every index
    // write after it fails, as on a full disk.
    const auto fail_index_after_first = [] {
        auto n = std::make_shared<int>(0);
        xbase::testing::set_write_fault([n](const std::string& p, std::uint64_t, std::size_t) {
            return p.find(".NTX") != std::string::npos && ++*n >= 2;
        });
    };
    {
        WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Shared, false, {data("F_N")}}).area.keep();
        // A failed replace leaves the record as it was.
        a.go_to(1);
        ASSERT_TRUE(a.rlock());
        a.put("NAME_", Value("zzz"));
        fail_index_after_first();
        EXPECT_THROW(a.unlock(), Error);
        xbase::testing::set_write_fault({});
        EXPECT_EQ(a.str("NAME_").substr(0, 5), "rec 1");
        // The index is no longer trusted here...
        EXPECT_THROW(a.seek(Value("rec")), Error);
        close_all();
    }
    {
        // ...and rebuilt by the next open.
        WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Shared, false, {data("F_N")}}).area.keep();
        expect_index_agrees(a);
        a.go_to(1);
        EXPECT_EQ(a.str("NAME_").substr(0, 5), "rec 1");
        // An append whose key cannot be written: the record stays, the index is rebuilt with it.
        ASSERT_TRUE(a.append_blank());
        a.put("NAME_", Value("rec 4"));
        fail_index_after_first();
        EXPECT_THROW(a.unlock(), Error);
        xbase::testing::set_write_fault({});
        close_all();
    }
    WorkArea& a = use(data("F.DBF"), "F", {OpenMode::Shared, false, {data("F_N")}}).area.keep();
    EXPECT_EQ(a.reccount(), 4u);
    expect_index_agrees(a);
    EXPECT_TRUE(a.seek(Value("rec 4")));
    EXPECT_EQ(a.recno(), 4u);
}

TEST_F(WriteFaults, CutDamagedOrHalfChangedIndexesAreNotUsable) {
    const std::string good = data("F_N.NTX");
    EXPECT_TRUE(NtxIndex::usable(good));
    EXPECT_FALSE(NtxIndex::usable(data("NONE.NTX")));
    const std::string bytes = testsupport::slurp(good);
    testsupport::spit(data("CUT.NTX"), bytes.substr(0, 1500));
    EXPECT_FALSE(NtxIndex::usable(data("CUT.NTX")));
    testsupport::spit(data("HEAD.NTX"), bytes.substr(0, 1024));
    EXPECT_FALSE(NtxIndex::usable(data("HEAD.NTX")));
    testsupport::spit(data("ZERO.NTX"), std::string(bytes.size(), '\0'));
    EXPECT_FALSE(NtxIndex::usable(data("ZERO.NTX")));
    // A writer that died with a change counted in flight.
    {
        NtxIndex ix = NtxIndex::open(good, xbtest::all_types(), true);
        ix.begin_change();
    }
    EXPECT_FALSE(NtxIndex::usable(good));
    // While a writer has it open the count may be its own change.
    NtxIndex ix = NtxIndex::open(good, xbtest::all_types(), true);
    EXPECT_TRUE(ix.needs_rebuild());
}

TEST(WriteErrors, AFullDiskIsToldFromOtherFailedWrites) {
    // The injected fault stands for a full disk.
    xbase::testing::set_write_fault([](const std::string&, std::uint64_t, std::size_t) { return true; });
    auto tmp = File::open("/dev/null", File::Access::ReadWrite);
    ASSERT_TRUE(tmp);
    EXPECT_THROW(tmp->write_at(0, "x", 1), DiskFullError);
    xbase::testing::set_write_fault({});
    if (auto full = File::open("/dev/full", File::Access::ReadWrite)) {
        EXPECT_THROW(full->write_at(0, "x", 1), DiskFullError);
    }
    // Any other failure is a plain Error.
    auto read_only = File::open("/dev/null", File::Access::ReadOnly);
    ASSERT_TRUE(read_only);
    try {
        read_only->write_at(0, "x", 1);
        ADD_FAILURE() << "a write through a read-only descriptor succeeded";
    } catch (const DiskFullError&) {
        ADD_FAILURE() << "a refused descriptor taken for a full disk";
    } catch (const Error&) {
    }
}

}  // namespace
