// A journal a dead workstation left fences its tables until it is settled:
// "Brisanje svih dokumenata" killed after its commit, with another program
// holding the items open, leaves its journal; while it stays, the order
// list's open and an add under the numbering lock stop with its note and
// write nothing; once the tables are free the next open finishes it,
// removing only the records that were there when it began.
#include <gtest/gtest.h>

#include <memory>

#include "docs/base/numbering_lock.h"
#include "docs/lists/list_ops_delete.h"
#include "list_ops_fixture.h"
#include "platform/xbase/file_io.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"

namespace {

class JournalFence : public lotest::ListOpsTest {};

// Kills the process at its first table write after its journal committed.
void die_after_the_commit() {
    auto committed = std::make_shared<bool>(false);
    xbase::add_write_watch([committed](const xbase::File& f, std::uint64_t, const char* b, std::size_t n) {
        *committed = *committed || (f.path().find(".JRN") != std::string::npos &&
                                    std::string_view(b, n).find("phase\tcommitted") != std::string_view::npos);
    });
    xbase::testing::set_write_fault([committed](const std::string& path, std::uint64_t, std::size_t) {
        if (*committed && path.find(".JRN") == std::string::npos) ::_exit(9);
        return false;
    });
}

TEST_F(JournalFence, ADeleteAllLeftPendingStopsEveryWriterAndLaterRemovesOnlyWhatWasThere) {
    xbase::close_all();
    order("0001");
    order("0002");
    put('T', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-0001"}, {"LINK_", "line-1"}});
    // The session's names of the kind's tables, as the list window has them.
    open_list();
    xbase::close_all();
    ASSERT_EQ(testsupport::run_in_child([] {
                  die_after_the_commit();
                  (void)docs::delete_all_documents(std::nullopt);
                  ::_exit(3);
              }),
              9);
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    ASSERT_EQ(rows('S').size(), 2u);
    const std::size_t before = ui_->boxes().size();
    {
        // Another program has the items open: the deletion cannot be finished now.
        testsupport::OtherProcess other(
            [] { return testsupport::hold_table(tables::data_path("CT_01.DBF"), "HELD", {}); });
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01"));
        EXPECT_FALSE(xbase::area("oSPISAK"));
        {
            // An add's numbering lock: it has no finisher for the deletion's
            // step, so it leaves the journal and refuses.
            xbase::SelectionGuard keep;
            auto list = xbase::use(tables::data_path("CS_01.DBF"), "ADD", {});
            ASSERT_TRUE(list);
            {
                const docs::NumberingLock lock(*list.area);
                EXPECT_FALSE(lock.held());
            }
            xbase::close_area(*list.area);
        }
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
        // A sibling program, which knows no journal, adds a document meanwhile.
        order("0003");
    }
    const auto notes = testsupport::repair_notes(ui_->boxes(), before);
    ASSERT_FALSE(notes.empty());
    for (const std::string& n : notes)
        EXPECT_EQ(n.rfind("Nedovršena operacija nije popravljena: ", 0) == 0 || n.rfind("(", 0) == 0, true) << n;
    // The tables free: the list's open finishes the deletion, which takes the
    // records it began with and leaves the one added since.
    const std::size_t settled = ui_->boxes().size();
    ASSERT_TRUE(orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01"));
    xbase::close_all();
    EXPECT_EQ(testsupport::repair_notes(ui_->boxes(), settled),
              std::vector<std::string>{"Nedovršena operacija je završena: brisanje svih dokumenata"});
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    const auto left = rows('S');
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(trimmed(left[0], "BRJ0_"), "C01-0003");
    EXPECT_TRUE(rows('T').empty());
}

}  // namespace
