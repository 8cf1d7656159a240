// An index's change count on the disk before its table's change can be: a
// write outside any journal flushes it at the index's first change, one under
// a journal leaves that to the journal's repair.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "ops/journal_fixture.h"
#include "support/power_cut.h"

namespace {

class IndexLag : public testsupport::JournalTables {
protected:
    std::string table() const { return data_dir_ + "/A.DBF"; }
    std::vector<std::string> index_files() const { return {data_dir_ + "/A_B.NTX", data_dir_ + "/A_N.NTX"}; }
    // A.DBF with records a/1 and b/2, indexed by number and by line.
    void reset() {
        std::filesystem::remove_all(data_dir_);
        std::filesystem::create_directories(data_dir_);
        make_tables();
        add("A.DBF", {"a", "b"});
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(table(), "MAKE", o);
        ASSERT_TRUE(r);
        r.area->create_index(index_files()[0], "BRJ0_");
        r.area->create_index(index_files()[1], "N_");
        xbase::close_area(*r.area);
    }
    xbase::UseResult open(xbase::OpenMode mode) {
        xbase::UseOptions o;
        o.mode = mode;
        o.indexes = index_files();
        return xbase::use(table(), "LAG", o);
    }
    // The records with a number: a shared append's claim of its slot, still
    // blank, is no record of anyone's yet.
    std::string numbered() {
        const std::string all = held("A.DBF");
        std::string s;
        for (std::size_t at = 0, end; (end = all.find(' ', at)) != std::string::npos; at = end + 1)
            if (all[at] != '/') s += all.substr(at, end - at + 1);
        return s;
    }
};

// One record appended, or one record's keys changed, through a work area and
// committed, shared and exclusive: wherever the power fails, the kernel
// having written the table's pages back early or not, every index the next
// open trusts holds its table's keys.
TEST_F(IndexLag, AWriteOutsideAJournalLeavesNoIndexBehindItsTableWhereverThePowerFails) {
    struct Case {
        const char* what;
        xbase::OpenMode mode;
        bool append;
    };
    const Case cases[] = {
        {"a shared append", xbase::OpenMode::Shared, true},
        {"a shared change of keys", xbase::OpenMode::Shared, false},
        {"an exclusive append", xbase::OpenMode::Exclusive, true},
        {"an exclusive change of keys", xbase::OpenMode::Exclusive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto op = [&] {
            auto r = open(c.mode);
            if (!r) return false;
            if (c.append) {
                if (!r.area->append_blank()) return false;
            } else {
                r.area->set_order(0);
                r.area->go_to(1);
                if (c.mode == xbase::OpenMode::Shared && !r.area->rlock()) return false;
            }
            r.area->put("BRJ0_", xbase::Value("c"));
            r.area->put("N_", xbase::Value(7.0));
            r.area->commit();
            r.area->unlock();
            xbase::close_area(*r.area);
            return true;
        };
        const testsupport::KillSweep sweep{c.what, data_dir_, [&] { reset(); }, [&] { return numbered(); }, op,
                                           [] { return std::vector<std::string>{}; }, op};
        EXPECT_GE(testsupport::sweep_power_cuts(sweep), 3);
    }
}

// A writer under a journal dies before its commit, its table's and indexes'
// changes in the page cache only (this boot, so the repair rebuilds nothing):
// before the repair lets the journal go, which tells the next open after a
// power cut that those indexes may lag, every file of its tables is on the disk.
TEST_F(IndexLag, ARepairPutsEveryFileOfItsTablesOnTheDiskBeforeItsJournalGoes) {
    reset();
    const std::vector<xbase::TableSpec> specs{
        {table(), "A", xbase::OpenMode::Shared, {{index_files()[0], "BRJ0_"}, {index_files()[1], "N_"}}, {}}};
    ASSERT_EQ(elsewhere([&] {
                  ops::Journal j("LAG", "dokument c", specs);
                  j.appending(0, 3);
                  j.write();
                  auto r = open(xbase::OpenMode::Shared);
                  for (const char* key : {"c", "d"}) {
                      if (!r.area->append_blank()) ::_exit(3);
                      r.area->put("BRJ0_", xbase::Value(key));
                      r.area->put("N_", xbase::Value(5.0));
                  }
                  r.area->write_changes();
                  ::_exit(9);
              }),
              9);
    auto flushed = std::make_shared<std::set<std::string>>();
    xbase::testing::set_after_sync(
        [flushed](const xbase::File& f) { flushed->insert(std::filesystem::path(f.path()).filename().string()); });
    EXPECT_EQ(ops::repair_journals(data_dir_, {"A.DBF"}),
              std::vector<std::string>{"Nedovršena operacija je poništena: dokument c"});
    xbase::testing::set_after_sync({});
    EXPECT_EQ(*flushed, (std::set<std::string>{"A.DBF", "A_B.NTX", "A_N.NTX"}));
    EXPECT_EQ(testsupport::power_cut::indexes_disagree(data_dir_, {"A_B.NTX", "A_N.NTX"}), "");
}

// A dead writer's journal whose indexes lost their last pages with no count
// on the disk (as after a power cut): the repair rebuilds them when the
// journal was written in another boot or on another host, and only then
// (in this boot on this host the page cache it reads through is the
// writer's, and an index cannot have lost what it holds).
TEST_F(IndexLag, ARepairRebuildsTheIndexesOfAJournalOfAnotherBootOrHost) {
    struct Case {
        const char* what;
        bool other_boot, other_host;
    };
    const Case cases[] = {
        {"this boot on this host", false, false},
        {"another boot", true, false},
        {"another host", false, true},
    };
    const std::vector<xbase::TableSpec> specs{
        {table(), "A", xbase::OpenMode::Shared, {{index_files()[0], "BRJ0_"}, {index_files()[1], "N_"}}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const std::string index_before = testsupport::power_cut::bytes_of(index_files()[0]);
        ASSERT_EQ(elsewhere([&] {
                      ops::Journal j("LAG", "dokument c", specs);
                      j.appending(0, 3);
                      j.write();
                      auto r = open(xbase::OpenMode::Shared);
                      if (!r.area->append_blank()) ::_exit(3);
                      r.area->put("BRJ0_", xbase::Value("c"));
                      r.area->put("N_", xbase::Value(5.0));
                      r.area->commit();
                      ::_exit(9);
                  }),
                  9);
        std::string journal;
        for (const auto& e : std::filesystem::directory_iterator(data_dir_))
            if (e.path().extension() == ".JRN") journal = e.path().string();
        ASSERT_FALSE(journal.empty());
        std::optional<ops::Journal::Content> content = ops::Journal::decode(testsupport::power_cut::bytes_of(journal));
        ASSERT_TRUE(content);
        ASSERT_FALSE(content->writer_boot.empty());
        if (c.other_boot) content->writer_boot = "00000000-0000-4000-8000-000000000002";
        if (c.other_host) content->writer_host = "druga-stanica";
        testsupport::power_cut::write_bytes(journal, ops::Journal::encode(*content));
        // The number index as the disk had it before the writer's change.
        testsupport::power_cut::write_bytes(index_files()[0], index_before);
        EXPECT_EQ(ops::repair_journals(data_dir_, {"A.DBF"}),
                  std::vector<std::string>{"Nedovršena operacija je poništena: dokument c"});
        const std::string disagree = testsupport::power_cut::indexes_disagree(data_dir_, {"A_B.NTX"});
        EXPECT_EQ(disagree.empty(), c.other_boot || c.other_host) << disagree;
    }
}

// What that costs: a write outside a journal flushes each index it changed
// twice (its first change, its commit), the table once; under a journal over
// the table and its indexes each of them once.
TEST_F(IndexLag, AnIndexChangedOutsideAJournalCostsOneMoreFlush) {
    auto flushed = std::make_shared<std::map<std::string, int>>();
    xbase::testing::set_after_sync([flushed](const xbase::File& f) {
        ++(*flushed)[std::filesystem::path(f.path()).filename().string()];
    });
    const auto appending = [&](bool journaled) {
        reset();
        flushed->clear();
        std::optional<ops::Journal> j;
        if (journaled) {
            j.emplace("LAG", "A",
                      std::vector<xbase::TableSpec>{
                          {table(), "A", xbase::OpenMode::Shared, {{index_files()[0], "BRJ0_"}, {index_files()[1], "N_"}}, {}}});
            j->appending(0, 3);
            j->write();
        }
        auto r = open(xbase::OpenMode::Shared);
        for (int n = 0; n < 20; ++n) {
            EXPECT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", xbase::Value("k" + std::to_string(n)));
            r.area->put("N_", xbase::Value(double(10 + n)));
        }
        r.area->commit();
        r.area->unlock();
        xbase::close_area(*r.area);
        if (j) j->close();
        return std::map<std::string, int>{{"A.DBF", (*flushed)["A.DBF"]},
                                          {"A_B.NTX", (*flushed)["A_B.NTX"]},
                                          {"A_N.NTX", (*flushed)["A_N.NTX"]}};
    };
    EXPECT_EQ(appending(false), (std::map<std::string, int>{{"A.DBF", 1}, {"A_B.NTX", 2}, {"A_N.NTX", 2}}));
    EXPECT_EQ(appending(true), (std::map<std::string, int>{{"A.DBF", 1}, {"A_B.NTX", 1}, {"A_N.NTX", 1}}));
    xbase::testing::set_after_sync({});
}

}  // namespace
