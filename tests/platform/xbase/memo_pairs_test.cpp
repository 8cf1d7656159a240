// A memo writer killed before each of its file writes, and read without a
// lock while it writes: a record and its memo text always come as one pair,
// the committed one or the new one.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf_test_support.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

// Checks from the version number whether a record and its memo belong together: text_of derives
// the text from id and version, so a reader can recompute what NOTE_ has to hold beside the VER_
// it read. The first test restores the saved files, forks a writer that exits before its nth
// write, and raises n until the change runs through. The second keeps a writer changing one record
// while the parent reads without locks and counts mismatches. Both rely on ids being equal to
// record numbers.
const Structure kLayout = {{"ID_", 'N', 6, 0}, {"VER_", 'N', 6, 0}, {"NOTE_", 'M', 10, 0}};
constexpr int kRecords = 5;

// The text a record of that version holds: one, two or three blocks, or none.
std::string text_of(int id, int ver) {
    // Picked by version modulo 4, so successive versions shrink, grow and empty the memo. Version
    // 2 of record 1 starts with "text 1/2 " and is filled with c up to 1300 characters.
    static const std::size_t lengths[] = {700, 20, 1300, 0};
    const std::size_t n = lengths[ver % 4];
    if (n == 0) return {};
    std::string t = "text " + std::to_string(id) + "/" + std::to_string(ver) + " ";
    t.resize(n, char('a' + ver % 26));
    return t;
}

class MemoPairs : public xbtest::TableTest {
protected:
    void SetUp() override {
        xbtest::TableTest::SetUp();
        create_table(table(), kLayout);
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        WorkArea& a = use(table(), "T", o).area.keep();
        for (int id = 1; id <= kRecords; ++id) {
            ASSERT_TRUE(a.append_blank());
            a.put("ID_", id);
            a.put("VER_", 0);
            a.put("NOTE_", Value(text_of(id, 0)));
        }
        close_all();
        saved_ = {testsupport::slurp(table()), testsupport::slurp(data("T.DBT"))};
    }

    std::string table() const { return data("T.DBF"); }

    void restore() {
        testsupport::spit(table(), saved_[0]);
        testsupport::spit(data("T.DBT"), saved_[1]);
    }

    WorkArea& open(OpenMode mode) {
        UseOptions o;
        o.mode = mode;
        UseResult r = use(table(), "T", o);
        if (!r) throw Error(table(), r.reason);
        return r.area.keep();
    }

    // Every record's text is the one of its version; returns id -> version.
    std::vector<int> check_pairs(const std::string& what) {
        // Ids 1 to 6 index it directly and slot 0 stays unused; -1 remains for an id that no
        // record carries.
        std::vector<int> ver(kRecords + 2, -1);
        WorkArea& a = open(OpenMode::Exclusive);
        for (a.go_top(); !a.eof(); a.skip()) {
            const int id = int(a.num("ID_"));
            if (id < 1 || id > kRecords + 1) {
                // Only an appended record not filled yet may be blank.
                EXPECT_EQ(a.recno(), std::uint32_t(kRecords + 1)) << what;
                EXPECT_EQ(a.str("NOTE_"), "") << what;
                continue;
            }
            ver[std::size_t(id)] = int(a.num("VER_"));
            EXPECT_EQ(a.str("NOTE_"), text_of(id, ver[std::size_t(id)])) << what << ": record " << id;
        }
        close_all();
        return ver;
    }

    std::vector<std::string> saved_;
};

TEST_F(MemoPairs, AWriterKilledBeforeEachWriteLeavesRecordsWithTheirOwnTexts) {
    struct Case {
        const char* what;
        int id;   // the record changed
        int ver;  // its version after the change
        std::function<void(WorkArea&)> change;
    };
    const auto replace = [](int id, int ver, bool twice) {
        return [id, ver, twice](WorkArea& a) {
            a.go_to(std::uint32_t(id));
            // Status 4 is neither 0 nor 9, so the parent reports a refused lock instead of taking
            // it for a kill.
            if (!a.rlock()) ::_exit(4);
            if (twice) a.put("NOTE_", Value(text_of(id, ver + 1)));  // a scratch text, then the real one
            a.put("VER_", ver);
            a.put("NOTE_", Value(text_of(id, ver)));
            a.unlock();
        };
    };
    const Case cases[] = {
        {"a shorter text, fitting the old blocks", 1, 1, replace(1, 1, false)},
        {"a longer text", 2, 2, replace(2, 2, false)},
        {"a text put twice before the record is written", 3, 1, replace(3, 1, true)},
        {"an emptied text", 4, 3, replace(4, 3, false)},
        {"an appended record", kRecords + 1, 2,
         [](WorkArea& a) {
             if (!a.append_blank()) ::_exit(4);
             a.put("ID_", kRecords + 1);
             a.put("VER_", 2);
             a.put("NOTE_", Value(text_of(kRecords + 1, 2)));
             a.commit();
             a.unlock();
         }},
    };
    for (const Case& c : cases) {
        bool finished = false;
        // Each pass lets one more write through, until the child finishes with fewer than at
        // writes. The bound of 100 ends a change that never gets there.
        for (int at = 1; !finished && at < 100; ++at) {
            const std::string what = std::string(c.what) + ", killed before write " + std::to_string(at);
            SCOPED_TRACE(what);
            restore();
            xbtest::Child child([&](xbtest::Child&) {
                auto writes = std::make_shared<int>(0);
                xbase::testing::set_write_fault([writes, at](const std::string&, std::uint64_t, std::size_t) {
                    // Exits without running destructors, so nothing is tidied up or flushed on the
                    // way out, as in a real kill. With at = 3, two writes go ahead and the third
                    // does not; returning false lets a write proceed.
                    if (++*writes == at) ::_exit(9);
                    return false;
                });
                c.change(open(OpenMode::Shared));
                return 0;
            });
            const int status = child.join();
            ASSERT_TRUE(status == 9 || status == 0) << "child status " << status;
            finished = status == 0;
            const std::vector<int> ver = check_pairs(what);
            // The changed record is the old one or the new one, never lost.
            const int old_ver = c.id > kRecords ? -1 : 0;
            // An appended record has no old version, so -1, meaning it is absent or still blank,
            // counts as its old state; the five saved records are at version 0.
            EXPECT_TRUE(ver[std::size_t(c.id)] == old_ver || ver[std::size_t(c.id)] == c.ver)
                << what << ": version " << ver[std::size_t(c.id)];
            if (finished) {
                EXPECT_EQ(ver[std::size_t(c.id)], c.ver) << what;
            }
            if (HasFatalFailure()) return;
        }
        EXPECT_TRUE(finished) << c.what << ": the change never finished";
    }
}

TEST_F(MemoPairs, AReaderWithoutALockSeesTheOldPairOrTheNewOne) {
    constexpr int kVersions = 600;
    // A record whose bytes cross a page of the file is copied in two parts by
    // a read and by a write, which makes a mixed read far more likely.
    const std::string head = testsupport::slurp(table()).substr(8, 4);
    // Bytes 8 to 11 of the table hold the header length and the record length, low byte first; the
    // casts keep a byte above 127 from turning negative.
    const std::size_t header = std::size_t(std::uint8_t(head[0])) | std::size_t(std::uint8_t(head[1])) << 8;
    const std::size_t length = std::size_t(std::uint8_t(head[2])) | std::size_t(std::uint8_t(head[3])) << 8;
    int across = 1;
    // Stops at the first record whose first and last byte lie in different 4096-byte pages. With a
    // header of 130 and a length of 23, record 173 takes bytes 4086 to 4108 and crosses at 4096.
    while ((header + std::size_t(across - 1) * length) / 4096 == (header + std::size_t(across) * length - 1) / 4096)
        ++across;
    {
        WorkArea& a = open(OpenMode::Exclusive);
        // Ids go on as record numbers, which the reader's walk compares. One record follows the
        // crossing one, so the change is not at the end of the table.
        for (int id = kRecords + 1; id <= across + 1; ++id) {
            ASSERT_TRUE(a.append_blank());
            a.put("ID_", id);
            a.put("VER_", 0);
            a.put("NOTE_", Value(text_of(id, 0)));
        }
        close_all();
    }
    struct Case {
        const char* what;
        int id;
    };
    const Case cases[] = {{"a record within a page", 1}, {"a record across a page of the file", across}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xbtest::Child writer([&](xbtest::Child& self) {
            WorkArea& a = open(OpenMode::Shared);
            self.signal_parent();
            // The last version, 600, is a multiple of 4 and so ends on a 700-character text, not
            // an empty one.
            for (int v = 1; v <= kVersions; ++v) {
                a.go_to(std::uint32_t(c.id));
                if (!a.rlock()) return 4;
                a.put("VER_", v);
                a.put("NOTE_", Value(text_of(c.id, v)));
                a.unlock();
            }
            return 0;
        });
        ASSERT_TRUE(writer.wait_child());
        WorkArea& a = open(OpenMode::Shared);
        int ver = 0, reads = 0, mixed = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The last version stays in the table once written, so the reader meets it at the latest
        // after the writer is done; the time limit ends the loop if the writer stops early.
        while (ver != kVersions && std::chrono::steady_clock::now() < until) {
            // A record read alone, then a walk that reads the table in blocks.
            a.go_to(std::uint32_t(c.id));
            ver = int(a.num("VER_"));
            ++reads;
            if (a.str("NOTE_") != text_of(c.id, ver)) ++mixed;
            for (a.go_top(); !a.eof(); a.skip()) {
                const int id = int(a.num("ID_"));
                ++reads;
                if (id != int(a.recno()) || a.str("NOTE_") != text_of(id, int(a.num("VER_")))) ++mixed;
            }
        }
        EXPECT_EQ(writer.join(), 0);
        EXPECT_EQ(ver, kVersions) << "the writer's last version was never seen";
        EXPECT_EQ(mixed, 0) << "in " << reads << " reads";
        close_all();
    }
}

}  // namespace
