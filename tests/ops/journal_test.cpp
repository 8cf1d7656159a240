// The operation journal: a live writer's journal is left alone, a dead one's
// is undone before its commit and finished after it (never marking again what
// a pack moved), a shared table keeps what others appended meanwhile, the
// caller's own steps run by name, and a file that is not a journal is refused.
#include "ops/journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace {

class OperationJournal : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        for (const char* t : {"A.DBF", "B.DBF"}) xbase::create_table(data_dir_ + "/" + t, {{"BRJ0_", 'C', 8, 0}, {"N_", 'N', 4, 0}});
    }
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }
    std::vector<xbase::TableSpec> specs(xbase::OpenMode a = xbase::OpenMode::Exclusive,
                                        xbase::OpenMode b = xbase::OpenMode::Shared) const {
        return {{data_dir_ + "/A.DBF", "A", a, {}, {}}, {data_dir_ + "/B.DBF", "B", b, {}, {}}};
    }
    // Appends records of the keys to a table, each numbered from n on.
    void add(const char* table, const std::vector<std::string>& keys, int n = 1) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(data_dir_ + "/" + table, "ADD", {});
        ASSERT_TRUE(r);
        for (const auto& k : keys) {
            ASSERT_TRUE(r.area->append_blank());
            // An empty key stands for an append whose values never came.
            if (k.empty()) continue;
            r.area->put("BRJ0_", xbase::Value(k));
            r.area->put("N_", xbase::Value(double(n++)));
        }
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    // "key/n" of every record, "*" before a deleted one, and the count.
    std::string held(const char* table) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(data_dir_ + "/" + table, "PEEK", {});
        std::string s;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            s += std::string(r.area->deleted() ? "*" : "") + text::trim(r.area->str("BRJ0_")) + "/" +
                 std::to_string(int(r.area->num("N_"))) + " ";
        xbase::close_area(*r.area);
        return s;
    }
    int journals() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(data_dir_)) n += e.path().extension() == ".JRN";
        return n;
    }
};

TEST_F(OperationJournal, ALiveWritersJournalIsLeftAndADeadOnesIsTakenBack) {
    add("A.DBF", {"K1", "K2"});
    {
        ops::Journal j("test", "probni posao", specs());
        j.appending(0, 3);
        j.write();
        add("A.DBF", {"K3", "K3"}, 3);
        // This process holds the journal: its writer lives.
        EXPECT_TRUE(ops::repair_journals(data_dir_, {}).empty());
        EXPECT_EQ(journals(), 1);
    }
    // Gone without closing it, as a killed writer goes.
    EXPECT_EQ(ops::repair_journals(data_dir_, {"b.dbf"}),
              std::vector<std::string>{"Nedovršena operacija je poništena: probni posao"});
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(held("A.DBF"), "K1/1 K2/2 ");
    // Closed by its writer: nothing is left to settle.
    {
        ops::Journal j("test", "probni posao", specs());
        j.write();
        j.close();
    }
    EXPECT_EQ(journals(), 0);
}

TEST_F(OperationJournal, ACommittedReplaceIsFinishedAndAMarkedOneOnlyPacked) {
    struct Case {
        const char* what;
        ops::Journal::Phase phase;
        bool packed_before;  // the writer's pack ran: the new records moved down
        const char* left;
    };
    const Case cases[] = {
        {"committed, nothing marked yet", ops::Journal::Phase::Committed, false, "K2/2 K1/3 K1/4 "},
        {"marked and packed, the journal not yet gone", ops::Journal::Phase::Marked, true, "K2/2 K1/3 K1/4 "},
        {"begun: the new records go", ops::Journal::Phase::Begun, false, "K1/1 K2/2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xbase::create_table(data_dir_ + "/A.DBF", {{"BRJ0_", 'C', 8, 0}, {"N_", 'N', 4, 0}});
        add("A.DBF", {"K1", "K2"});
        {
            ops::Journal j("test", "zamena", specs());
            j.appending(0, 3);
            j.removing(0, 2, "BRJ0_", "K1", ops::KeyMatch::Trimmed);
            j.write();
            add("A.DBF", {"K1", "K1"}, 3);
            if (c.packed_before) {
                xbase::UseOptions o;
                o.mode = xbase::OpenMode::Exclusive;
                auto r = xbase::use(data_dir_ + "/A.DBF", "PACK", o);
                ASSERT_TRUE(r);
                r.area->go_to(1);
                r.area->delete_record();
                r.area->pack();
                xbase::close_area(*r.area);
            }
            if (c.phase == ops::Journal::Phase::Committed) j.commit();
            if (c.phase == ops::Journal::Phase::Marked) j.marked();
        }
        const auto notes = ops::repair_journals(data_dir_, {"A.DBF"});
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], c.phase == ops::Journal::Phase::Begun ? "Nedovršena operacija je poništena: zamena"
                                                                  : "Nedovršena operacija je završena: zamena");
        EXPECT_EQ(held("A.DBF"), c.left);
    }
}

TEST_F(OperationJournal, ASharedTableKeepsWhatOthersAppendedMeanwhile) {
    add("B.DBF", {"K1"});
    {
        ops::Journal j("test", "izdatnica", specs());
        j.appending(1, 2, "BRJ0_", "K9");
        j.write();
        // Ours, another program's, and one of ours whose values never came.
        add("B.DBF", {"K9", "X5", ""}, 2);
    }
    ASSERT_EQ(ops::repair_journals(data_dir_, {"B.DBF"}).size(), 1u);
    EXPECT_EQ(held("B.DBF"), "K1/1 *K9/2 X5/3 */0 ");
}

// A record written over: a dead writer that had not committed gets the
// fields back into that record only, found by its key when a pack moved it;
// a committed one is left as written.
TEST_F(OperationJournal, AnOverwrittenRecordGetsItsFieldsBackUnlessCommitted) {
    enum class Then { Nothing, Packed, Deleted };
    struct Case {
        const char* what;
        bool committed;
        Then then;  // what another program did to the table before the repair
        const char* left;
    };
    const Case cases[] = {
        {"begun: put back", false, Then::Nothing, "K1/1 K2/2 K3/3 "},
        {"begun, a pack moved it: found by its key", false, Then::Packed, "K2/2 K3/3 "},
        {"begun, the record deleted since: left", false, Then::Deleted, "K1/1 *K2/9 K3/3 "},
        {"committed: left as written", true, Then::Nothing, "K1/1 K2/9 K3/3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xbase::create_table(data_dir_ + "/B.DBF", {{"BRJ0_", 'C', 8, 0}, {"N_", 'N', 4, 0}});
        add("B.DBF", {"K1", "K2", "K3"});
        {
            ops::Journal j("test", "prepis", specs());
            {
                xbase::SelectionGuard keep;
                auto r = xbase::use(data_dir_ + "/B.DBF", "OVER", {});
                ASSERT_TRUE(r);
                r.area->go_to(2);
                ASSERT_TRUE(r.area->rlock());
                j.overwriting(1, *r.area, "BRJ0_", {"N_"});
                j.write();
                r.area->put("N_", xbase::Value(9.0));
                r.area->unlock();
                xbase::close_area(*r.area);
            }
            if (c.then != Then::Nothing) {
                xbase::SelectionGuard keep;
                xbase::UseOptions o;
                o.mode = xbase::OpenMode::Exclusive;
                auto r = xbase::use(data_dir_ + "/B.DBF", "OTHER", o);
                ASSERT_TRUE(r);
                r.area->go_to(c.then == Then::Packed ? 1 : 2);
                r.area->delete_record();
                if (c.then == Then::Packed) r.area->pack();
                xbase::close_area(*r.area);
            }
            if (c.committed) j.commit();
        }
        const auto notes = ops::repair_journals(data_dir_, {"B.DBF"});
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], c.committed ? "Nedovršena operacija je završena: prepis"
                                        : "Nedovršena operacija je poništena: prepis");
        EXPECT_EQ(held("B.DBF"), c.left);
        EXPECT_EQ(journals(), 0);
    }
}

TEST_F(OperationJournal, TheCallersOwnStepRunsByNameOrTheJournalWaitsForIt) {
    add("B.DBF", {"K1"});
    {
        ops::Journal j("test", "zbir", specs(xbase::OpenMode::Shared));
        j.finishing("copy", {"1", "zbir\tdva"});
        j.commit();
    }
    EXPECT_TRUE(ops::repair_journals(data_dir_, {}).empty());
    EXPECT_EQ(journals(), 1);
    std::vector<std::string> got;
    ops::Finishers f{{"copy", [&](xbase::TableSet& t, const std::vector<std::string>& args) {
                          got = args;
                          got.push_back(t[1].str("BRJ0_"));
                      }}};
    EXPECT_EQ(ops::repair_journals(data_dir_, {}, f).size(), 1u);
    EXPECT_EQ(got, (std::vector<std::string>{"1", "zbir\tdva", "K1      "}));
    EXPECT_EQ(journals(), 0);
}

TEST_F(OperationJournal, OnlyAWholeJournalOfBareNamesIsRead) {
    ops::Journal::Content c;
    c.operation = "op";
    c.what = "100% posla\r\nu\tredu";
    c.phase = ops::Journal::Phase::Committed;
    c.tables = {{"A.DBF", true, {{"A_B.NTX", "BRJ0_+N_"}}}, {"B.DBF", false, {}}};
    c.steps = {{ops::Journal::Step::Kind::Appended, 0, 7, "BRJ0_", "K 1", ops::KeyMatch::Exact, {}, {}, {}},
               {ops::Journal::Step::Kind::Removing, 1, 0, "BRJ0_", " K2", ops::KeyMatch::Trimmed, {}, {}, {}},
               // A record's stored bytes, control bytes and all.
               {ops::Journal::Step::Kind::Overwritten, 1, 2, "BRJ0_", "K2", ops::KeyMatch::Trimmed, {}, {},
                {{"N_", std::string("\0\x01\t%9\n", 6)}, {"BRJ0_", "K2      "}}}};
    const std::string text = ops::Journal::encode(c);
    const auto back = ops::Journal::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(ops::Journal::encode(*back), text);
    EXPECT_EQ(back->what, c.what);
    EXPECT_EQ(back->tables[0].indexes.at(0).second, "BRJ0_+N_");
    EXPECT_EQ(back->steps[1].key, " K2");
    EXPECT_EQ(back->steps[2].before, c.steps[2].before);
    EXPECT_EQ(back->steps[2].recno, 2u);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::string refused[] = {
        text.substr(0, text.size() - 4),            // no end line
        replaced("table\tA.DBF", "table\t../A.DBF"),  // outside its folder
        replaced("phase\tcommitted", "phase\tsome"),
        replaced("appended\t0", "appended\t5"),       // a table it does not list
        replaced("overwritten\t1\t2", "overwritten\t1\t0"),  // no record
        replaced("\tN_\t", "\t\t"),                     // a field without its name
        replaced("MORVEL", "OTHER"),
    };
    for (const std::string& t : refused) EXPECT_FALSE(ops::Journal::decode(t)) << t;
}

}  // namespace
