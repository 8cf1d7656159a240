// Journals written on one workstation while another one's operations look for
// dead writers' journals in the same folder: a journal being written is never
// taken for a dead writer's, so every write of it succeeds.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "ops/journal.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "support/folders_fixture.h"
#include "support/other_process.h"

namespace {

using JournalWorkstations = testsupport::FoldersTest;

TEST_F(JournalWorkstations, ALiveWritersJournalIsNeverTakenForADeadOnesByAnotherWorkstationsRepair) {
    const std::string table = data_dir_ + "/A.DBF";
    xbase::create_table(table, {{"BRJ0_", 'C', 8, 0}});
    const std::vector<xbase::TableSpec> specs = {{table, "A", xbase::OpenMode::Exclusive, {}, {}}};
    const std::string folder = data_dir_;
    // The other workstation settles journals without pause while this one writes.
    testsupport::OtherProcess other([folder] {
        for (int i = 0; i < 4; ++i) {
            std::thread([folder] {
                for (;;) (void)ops::repair_journals(folder, {});
            }).detach();
        }
        return true;
    });
    ASSERT_TRUE(other.holding());
    int failed = 0;
    std::string first_failure;
    for (int i = 0; i < 400; ++i) {
        try {
            ops::Journal journal("test", "pisanje " + std::to_string(i), specs);
            journal.write();
            journal.commit();
            journal.close();
        } catch (const xbase::Error& e) {
            if (failed++ == 0) first_failure = e.what();
        }
    }
    other.end();
    EXPECT_EQ(failed, 0) << first_failure;
    for (const auto& e : std::filesystem::directory_iterator(data_dir_))
        EXPECT_EQ(e.path().filename().string().rfind("OP-", 0), std::string::npos) << e.path();
}

}  // namespace
