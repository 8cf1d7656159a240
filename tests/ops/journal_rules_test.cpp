// The journal's rules one by one, each with a case only it decides: a pack in
// place another program made is seen, a dead operation's appended records
// are the ones at their places, a record is read again once the repair holds
// its lock, the phase is written before the repair's packs; and what a
// journal file holds is bounded before it is used.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "journal_fixture.h"
#include "platform/xbase/file_io.h"

namespace {

using JournalRules = testsupport::JournalTables;

std::uint32_t le(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = n; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

// Another program's pack that keeps the file: the live records moved up in
// place, the count and the length cut to them.
void pack_in_place(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    unsigned char head[12];
    ASSERT_EQ(::pread(fd, head, sizeof head, 0), ssize_t(sizeof head));
    const std::uint32_t count = le(head + 4, 4), header = le(head + 8, 2), len = le(head + 10, 2);
    std::string records(std::size_t(count) * len, '\0');
    ASSERT_EQ(::pread(fd, records.data(), records.size(), header), ssize_t(records.size()));
    std::string kept;
    for (std::uint32_t r = 0; r < count; ++r)
        if (records[std::size_t(r) * len] != '*') kept.append(records, std::size_t(r) * len, len);
    kept += '\x1A';
    ASSERT_EQ(::pwrite(fd, kept.data(), kept.size(), header), ssize_t(kept.size()));
    const std::uint32_t now = std::uint32_t((kept.size() - 1) / len);
    const unsigned char n[4] = {static_cast<unsigned char>(now), static_cast<unsigned char>(now >> 8),
                                static_cast<unsigned char>(now >> 16), static_cast<unsigned char>(now >> 24)};
    ASSERT_EQ(::pwrite(fd, n, 4, 4), 4);
    ASSERT_EQ(::ftruncate(fd, off_t(header + kept.size())), 0);
    ::close(fd);
}

// Appends records of the keys to A as a writer under its journal does, from
// N_ = n on, and dies: before its commit, or after it when it also removes
// the records of the key before them.
void die_appending(const std::vector<xbase::TableSpec>& tables, const std::string& key, int lines, int n,
                   bool replacing) {
    xbase::SelectionGuard keep;
    xbase::UseOptions o;
    o.mode = tables[0].mode;
    auto a = xbase::use(tables[0].path, "ITEMS", o);
    if (!a) ::_exit(3);
    ops::Journal j("test", "dokument " + key, tables);
    const std::uint32_t before = a.area->reccount();
    j.appending(0, before + 1, "BRJ0_", key);
    if (replacing) j.removing(0, before, "BRJ0_", key, ops::KeyMatch::Trimmed);
    j.write();
    for (int i = 0; i < lines; ++i) {
        if (!a.area->append_blank()) ::_exit(4);
        a.area->put("BRJ0_", xbase::Value(key));
        a.area->put("N_", xbase::Value(double(n + i)));
        a.area->commit();
    }
    a.area->unlock();
    if (replacing) j.commit();
    ::_exit(9);
}

// A table packed in place by another program after the crash keeps its file
// and, when it lost fewer records than the operation appended, more records
// than before: the repair sees the pack by the table's last record then, and
// finds the operation's records, and those its removal holds, by what they
// hold. Without the count recorded at the journal's first write it cannot
// tell where that last record was.
TEST_F(JournalRules, AnotherProgramsPackInPlaceIsSeen) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // A's records, "*" before one deleted
        bool replacing;
        int lines;
        const char* live;  // A's live records after the repair
        const char* note;
    };
    const Case cases[] = {
        {"begun, fewer records packed away than appended", {"X", "*Y", "Z"}, false, 2, "X/1 Z/3 ",
         "Nedovršena operacija je poništena: dokument K"},
        {"begun, more packed away than appended", {"X", "*Y", "*W", "Z"}, false, 1, "X/1 Z/4 ",
         "Nedovršena operacija je poništena: dokument K"},
        {"committed, the old lines moved up", {"*D", "K", "K"}, true, 2, "K/5 K/6 ",
         "Nedovršena operacija je završena: dokument K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_tables();
        int n = 1;
        for (const std::string& k : c.before) add("A.DBF", {k[0] == '*' ? k.substr(1) : k}, n++);
        {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            auto a = xbase::use(data_dir_ + "/A.DBF", "DEL", o);
            ASSERT_TRUE(a);
            for (std::uint32_t r = 1; r <= c.before.size(); ++r)
                if (c.before[r - 1][0] == '*') {
                    a.area->go_to(r);
                    a.area->delete_record();
                }
            xbase::close_area(*a.area);
        }
        const auto tables = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
        ASSERT_EQ(elsewhere([&] { die_appending(tables, "K", c.lines, 5, c.replacing); }), 9);
        pack_in_place(data_dir_ + "/A.DBF");
        EXPECT_EQ(ops::repair_journals(data_dir_, {"A.DBF"}), std::vector<std::string>{c.note});
        EXPECT_EQ(live("A.DBF"), c.live);
        EXPECT_EQ(journals(), 0);
    }
}

// A record another workstation appended with the very values of the dead
// operation's, before it: the operation's is the one at its place.
TEST_F(JournalRules, AnAppendedRecordIsTheOneAtItsPlaceNotOneOfTheSameValues) {
    add("A.DBF", {"K"}, 5);
    const auto tables = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
    ASSERT_EQ(elsewhere([&] { die_appending(tables, "K", 1, 5, false); }), 9);
    EXPECT_EQ(held("A.DBF"), "K/5 K/5 ");
    EXPECT_EQ(ops::repair_journals(data_dir_, {"A.DBF"}),
              std::vector<std::string>{"Nedovršena operacija je poništena: dokument K"});
    EXPECT_EQ(held("A.DBF"), "K/5 *K/5 ");
    EXPECT_EQ(journals(), 0);
}

// A writer under its journal over A (held shared) that appends its lines of
// key K, N_ = 5 on, and dies before its commit; each other letter of plan is
// a line of that key that another program appends between its own (N_ = 1 on).
void die_between_others(const std::vector<xbase::TableSpec>& tables, const std::string& plan,
                        const std::function<void(const std::string&)>& other) {
    xbase::SelectionGuard keep;
    auto a = xbase::use(tables[0].path, "ITEMS", {});
    if (!a) ::_exit(3);
    ops::Journal j("test", "dokument K", tables);
    j.appending(0, a.area->reccount() + 1, "BRJ0_", "K");
    j.write();
    int n = 5;
    for (const char k : plan) {
        if (k != 'K') {
            other(std::string(1, k));
            continue;
        }
        if (!a.area->append_blank()) ::_exit(4);
        a.area->put("BRJ0_", xbase::Value("K"));
        a.area->put("N_", xbase::Value(double(n++)));
        a.area->commit();
        a.area->unlock();
    }
    ::_exit(9);
}

// Packs in place the table the journal saw empty, or whose records past its
// last then alone went, leave that last record where it was: the repair sees
// such a pack by the record counts the writer saw (a table holds fewer only
// after a pack) and by the operation's records found at another of its
// places, and finds them by what they hold; where a place of its own holds
// a record it never wrote there, it cannot tell a pack from a write over it,
// takes nothing and says so.
TEST_F(JournalRules, APackInPlaceTheLastRecordCannotShowIsSeen) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // A's records at the journal's first write
        const char* plan;                 // the writer's lines (K) and others' between them
        std::vector<std::string> after;   // others' appends after the crash
        std::vector<std::uint32_t> deleted;  // marked by another program, then packed in place
        const char* live;                 // A's live records after the repair
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"an empty table, a line of the operation's packed away", {}, "KKK", {}, {2}, "",
         {"Nedovršena operacija je poništena: dokument K"}},
        {"only records past the last then packed away, later appends kept", {"X"}, "KKK", {"L", "L"}, {3},
         "X/1 L/1 L/2 ", {"Nedovršena operacija je poništena: dokument K"}},
        {"another's line between the operation's packed away", {}, "KLK", {}, {2}, "",
         {"Nedovršena operacija je poništena: dokument K"}},
        {"another's line moved into a place of the operation's", {"X"}, "KLK", {"M"}, {3}, "X/1 K/5 K/6 M/1 ",
         {"Nedovršena operacija nije popravljena: dokument K",
          "(ne zna se šta je upisano: A.DBF zapis 4, zapis sklonjen kao OP-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : std::filesystem::directory_iterator(data_dir_)) std::filesystem::remove(e.path());
        make_tables();
        for (const std::string& k : c.before) add("A.DBF", {k}, 1);
        const auto tables = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
        int others = 1;
        ASSERT_EQ(elsewhere([&] {
                      die_between_others(tables, c.plan, [&](const std::string& k) {
                          if (elsewhere([&] { add("A.DBF", {k}, others); }) != 0) ::_exit(5);
                          ++others;
                      });
                  }),
                  9);
        for (const std::string& k : c.after) add("A.DBF", {k}, others++);
        {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            auto a = xbase::use(data_dir_ + "/A.DBF", "DEL", o);
            ASSERT_TRUE(a);
            for (const std::uint32_t r : c.deleted) {
                a.area->go_to(r);
                a.area->delete_record();
            }
            xbase::close_area(*a.area);
        }
        pack_in_place(data_dir_ + "/A.DBF");
        const auto notes = ops::repair_journals(data_dir_, {"A.DBF"});
        ASSERT_EQ(notes.size(), c.notes.size()) << (notes.empty() ? std::string() : notes[0]);
        for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i].rfind(c.notes[i], 0), 0u) << notes[i];
        EXPECT_EQ(live("A.DBF"), c.live);
        EXPECT_EQ(journals(), 0);
    }
}

// Another workstation writes the record between the repair's look at it and
// its lock: read again under the lock, it is left and the note says so,
// before a deletion and before a put-back alike.
TEST_F(JournalRules, ARecordIsReadAgainOnceTheRepairHoldsItsLock) {
    struct Case {
        const char* what;
        const char* table;
        std::function<void()> die;  // the dead writer
        const char* held;           // the table after the repair
        std::vector<std::string> notes;
    };
    const auto tables = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
    const Case cases[] = {
        {"an appended record, to be marked", "A.DBF", [&] { die_appending(tables, "K", 1, 5, false); }, "A/1 K/8 ",
         {"Nedovršena operacija je poništena: dokument K", "(promenjeno posle prekida, ostavljeno: A.DBF zapis 2)"}},
        {"an overwritten record, to be put back", "B.DBF",
         [&] {
             ops::Journal j("test", "prepis", tables);
             overwrite_second(j);
             ::_exit(9);
         },
         "B/1 K/8 ",
         {"Nedovršena operacija je poništena: prepis", "(promenjeno posle prekida, ostavljeno: B.DBF zapis 2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_tables();
        add(c.table, {std::string(c.table).substr(0, 1)}, 1);
        if (std::string(c.table) == "B.DBF") add("B.DBF", {"K"}, 2);
        ASSERT_EQ(elsewhere(c.die), 9);
        // N_ of record 2 becomes 8 on the disk as the repair takes its lock.
        const std::string path = data_dir_ + "/" + c.table;
        auto written = std::make_shared<bool>(false);
        xbase::testing::set_after_record_lock([path, written](const std::string& p, std::uint32_t recno) {
            if (*written || p.find(path.substr(path.size() - 5)) == std::string::npos || recno != 2) return;
            const int fd = ::open(path.c_str(), O_RDWR);
            if (fd < 0) return;
            // Header 97 bytes (two fields), records of 13: N_ of record 2 at 110 + 9.
            *written = ::pwrite(fd, "   8", 4, 110 + 9) == 4;
            ::close(fd);
        });
        const auto notes = ops::repair_journals(data_dir_, {});
        xbase::testing::set_after_record_lock({});
        EXPECT_TRUE(*written);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(held(c.table), c.held);
        EXPECT_EQ(journals(), 0);
    }
}

// The repair killed at each flush of its own (the sync is where its next
// step begins) and run again: the end is that of one run. The phase written
// before the packs (undone, marked) keeps a run again, which finds the
// records by what they hold once the file is another, from taking records
// of the same values for the operation's: those of the document a committed
// one replaced, or those before an append.
TEST_F(JournalRules, ARepairKilledAtEachOfItsFlushesAndRunAgainEndsAsOneRun) {
    struct Case {
        const char* what;
        std::function<void()> die;
        const char* a;  // A after the repair, deleted records too
    };
    const Case cases[] = {
        {"a replacement not committed", [&] { die_replacing(xbase::OpenMode::Exclusive); }, "K/1 K/2 "},
        {"a replacement committed", [&] { die_replacing(xbase::OpenMode::Exclusive, true); }, "K/1 K/2 "},
        {"an append of the values before it", [&] { die_appending(specs(), "K", 2, 1, false); }, "K/1 K/2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool whole = false;
        for (int k = 1; k < 60 && !whole; ++k) {
            SCOPED_TRACE("killed after its flush " + std::to_string(k));
            make_tables();
            ASSERT_TRUE(replace(xbase::OpenMode::Exclusive, "K", 2));
            ASSERT_EQ(elsewhere(c.die), 9);
            const int repairer = elsewhere([&] {
                auto syncs = std::make_shared<int>(0);
                xbase::testing::set_after_sync([syncs, k](const xbase::File&) {
                    if (++*syncs == k) ::_exit(9);
                });
                (void)ops::repair_journals(data_dir_, {});
            });
            whole = repairer == 0;
            (void)ops::repair_journals(data_dir_, {});
            EXPECT_EQ(held("A.DBF"), c.a);
            EXPECT_EQ(held("B.DBF"), "K/2 ");
            EXPECT_EQ(journals(), 0);
            if (HasFailure()) return;
        }
        EXPECT_TRUE(whole);
    }
}

// A repair killed between its marks and the journal's rewrite that says so:
// run again, it packs them away as one run would.
TEST_F(JournalRules, ARepairStoppedAfterItsMarksLeavesNoneMarkedWhenRunAgain) {
    ASSERT_TRUE(replace(xbase::OpenMode::Exclusive, "K", 2));
    ASSERT_EQ(elsewhere([&] { die_replacing(xbase::OpenMode::Exclusive); }), 9);
    EXPECT_EQ(held("A.DBF"), "K/1 K/2 K/1 K/2 ");
    // Killed at its first journal write: the undone rewrite, after the marks.
    ASSERT_EQ(elsewhere([&] {
                  xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
                      if (path.find(".JRN") != std::string::npos) ::_exit(9);
                      return false;
                  });
                  (void)ops::repair_journals(data_dir_, {});
              }),
              9);
    EXPECT_EQ(held("A.DBF"), "K/1 K/2 *K/1 *K/2 ");
    EXPECT_EQ(ops::repair_journals(data_dir_, {}),
              std::vector<std::string>{"Nedovršena operacija je poništena: dokument K"});
    EXPECT_EQ(held("A.DBF"), "K/1 K/2 ");
    EXPECT_EQ(journals(), 0);
}

// A journal file of a size no operation writes is not read whole (a sparse
// file of 2 TB): it is set aside with its note, and the folder's other
// journals are settled all the same. A table name from a journal never goes
// into a note longer than a line, nor makes two of it.
TEST_F(JournalRules, AJournalsSizeAndNamesAreBoundedBeforeTheyAreUsed) {
    {
        const int fd = ::open((data_dir_ + "/OP-0.JRN").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(2) << 40), 0);
        ::close(fd);
    }
    const std::string long_name(100000, 'N');
    testsupport::spit(data_dir_ + "/OP-2.JRN", "MORVEL OPERATION JOURNAL 4\noperation\tx\nwhat\tdugo ime\nphase\tbegun\n"
                                                "table\t" + long_name + ".DBF\tS\nend\n");
    testsupport::spit(data_dir_ + "/OP-3.JRN", "MORVEL OPERATION JOURNAL 4\noperation\tx\nwhat\tdva reda\nphase\tbegun\n"
                                                "table\tA%0AB.DBF\tS\nend\n");
    add("A.DBF", {"A"});
    const auto tables = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
    ASSERT_EQ(elsewhere([&] { die_appending(tables, "K", 1, 5, false); }), 9);
    const auto notes = ops::repair_journals(data_dir_, {});
    ASSERT_FALSE(notes.empty());
    for (const std::string& n : notes) {
        EXPECT_EQ(n.find_first_of("\r\n;"), std::string::npos) << n;
        std::size_t chars = 0;
        for (const char ch : n) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_LE(chars, ops::kNoteWidth) << n;
    }
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Oštećen zapis nedovršene operacije: OP-0.JRN"), 1) << notes[0];
    EXPECT_NE(std::find(notes.begin(), notes.end(), "Nedovršena operacija je poništena: dokument K"), notes.end());
    EXPECT_EQ(live("A.DBF"), "A/1 ");
    EXPECT_EQ(journals(), 0);
    for (const char* aside : {"OP-0.BAD", "OP-2.BAD", "OP-3.BAD"})
        EXPECT_TRUE(std::filesystem::exists(data_dir_ + "/" + aside)) << aside;
}

}  // namespace
