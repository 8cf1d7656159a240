// The operation journal: a live writer's journal is left alone, a dead one's
// is undone before its commit and finished after it (never marking again what
// a pack moved), a shared table keeps what others appended meanwhile, the
// caller's own steps run by name, and a file that is not a journal is refused.
#include "ops/journal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ops/undo.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "journal_fixture.h"

namespace {

using OperationJournal = testsupport::JournalTables;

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
        // It names its writer: this machine since its start, and this host.
        const auto read = ops::Journal::decode(testsupport::slurp(journal_path()));
        ASSERT_TRUE(read);
        std::string boot = testsupport::slurp("/proc/sys/kernel/random/boot_id");
        while (!boot.empty() && boot.back() == '\n') boot.pop_back();
        char host[256] = {};
        ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
        EXPECT_EQ(read->writer_boot, boot);
        EXPECT_EQ(read->writer_host, std::string(host).substr(0, 64));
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
        add("B.DBF", {"K9"}, 2);
        EXPECT_EQ(elsewhere([&] { add("B.DBF", {"X5"}, 3); }), 0);
        add("B.DBF", {""});
    }
    ASSERT_EQ(ops::repair_journals(data_dir_, {"B.DBF"}).size(), 1u);
    EXPECT_EQ(held("B.DBF"), "K1/1 *K9/2 X5/3 */0 ");
}

// A writer that dies leaves its journal; other programs work on the tables
// before the repair runs. The repair takes back or finishes only what the
// dead writer wrote, found by what it holds, wherever a pack moved it.
TEST_F(OperationJournal, TheRepairTouchesOnlyWhatTheDeadWriterWrote) {
    enum class Then { Append, Pack, Document };
    struct Case {
        const char* what;
        xbase::OpenMode mode;  // of A, the table the writer appends to
        bool commit;
        Then then;           // what another program does before the repair
        const char* left_a;  // A as the repair leaves it
        const char* left_b;
    };
    const Case cases[] = {
        // Exclusive, no key: its append and another program's after it.
        {"begun, then another program's append", xbase::OpenMode::Exclusive, false, Then::Append,
         "A/1 K/2 B/3 M/7 ", ""},
        {"begun, then a pack", xbase::OpenMode::Exclusive, false, Then::Pack, "K/2 B/3 ", ""},
        {"committed, then a pack", xbase::OpenMode::Exclusive, true, Then::Pack, "B/3 K/11 K/12 ", ""},
        // Shared: the same number made whole by another program meanwhile.
        {"begun, then another program's document of the number", xbase::OpenMode::Shared, false, Then::Document,
         "A/1 K/2 B/3 *K/11 K/7 K/8 ", "A/1 K/7 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"A.DBF", "B.DBF"})
            xbase::create_table(data_dir_ + "/" + t, {{"BRJ0_", 'C', 8, 0}, {"N_", 'N', 4, 0}});
        add("A.DBF", {"A"}, 1);
        add("A.DBF", {"K"}, 2);
        add("A.DBF", {"B"}, 3);
        add("B.DBF", {"A"}, 1);
        const std::vector<xbase::TableSpec> tables = specs(c.mode, xbase::OpenMode::Shared);
        const int status = elsewhere([&] {
            xbase::UseOptions o;
            o.mode = c.mode;
            auto a = xbase::use(tables[0].path, "WRITER", o);
            if (!a) ::_exit(2);
            ops::Journal j("test", "zamena", tables);
            j.appending(0, a.area->reccount() + 1, "BRJ0_", "K");
            if (c.then != Then::Document) j.removing(0, 3, "BRJ0_", "K", ops::KeyMatch::Trimmed);
            j.appending(1, 2, "BRJ0_", "K");
            j.write();
            for (int n : {11, 12}) {
                if (!a.area->append_blank()) ::_exit(2);
                a.area->put("BRJ0_", xbase::Value("K"));
                a.area->put("N_", xbase::Value(double(n)));
                a.area->commit();
                if (!c.commit) ::_exit(9);
            }
            j.commit();
            ::_exit(9);
        });
        ASSERT_EQ(status, 9);
        ASSERT_EQ(journals(), 1);
        EXPECT_EQ(elsewhere([&] {
                      if (c.then == Then::Append) add("A.DBF", {"M"}, 7);
                      if (c.then == Then::Pack) delete_and_pack("A.DBF", 1);
                      if (c.then == Then::Document) {
                          add("A.DBF", {"K", "K"}, 7);
                          add("B.DBF", {"K"}, 7);
                      }
                  }),
                  0);
        const auto notes = ops::repair_journals(data_dir_, {"A.DBF"});
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], c.commit ? "Nedovršena operacija je završena: zamena"
                                     : "Nedovršena operacija je poništena: zamena");
        EXPECT_EQ(held("A.DBF"), c.left_a);
        if (*c.left_b) {
            EXPECT_EQ(held("B.DBF"), c.left_b);
        }
        EXPECT_EQ(journals(), 0);
    }
}

// A record the dead writer wrote over and another program wrote over again
// after it died is left as the other program has it, and the note says so.
TEST_F(OperationJournal, ARecordChangedAfterTheCrashIsLeftAndTheNoteSaysSo) {
    add("B.DBF", {"K1", "K2"});
    const std::vector<xbase::TableSpec> tables = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
    ASSERT_EQ(elsewhere([&] {
                  auto b = xbase::use(tables[1].path, "WRITER", {});
                  b.area->go_to(2);
                  if (!b.area->rlock()) ::_exit(2);
                  ops::Journal j("test", "prepis", tables);
                  j.overwriting(1, *b.area, "BRJ0_", {"N_"});
                  j.write();
                  b.area->put("N_", xbase::Value(5.0));
                  b.area->commit();
                  ::_exit(9);
              }),
              9);
    ASSERT_EQ(elsewhere([&] {
                  auto b = xbase::use(tables[1].path, "OTHER", {});
                  b.area->go_to(2);
                  if (!b.area->rlock()) ::_exit(2);
                  b.area->put("N_", xbase::Value(8.0));
                  b.area->commit();
              }),
              0);
    EXPECT_EQ(ops::repair_journals(data_dir_, {"B.DBF"}),
              (std::vector<std::string>{"Nedovršena operacija je poništena: prepis",
                                        "(promenjeno posle prekida, ostavljeno: B.DBF zapis 2)"}));
    EXPECT_EQ(held("B.DBF"), "K1/1 K2/8 ");
}

// The undo of a failed write in this process takes its own appended records
// only: another program's append after them stays.
TEST_F(OperationJournal, TheInProcessUndoTakesOnlyItsOwnAppends) {
    add("B.DBF", {"A"});
    {
        auto b = xbase::use(data_dir_ + "/B.DBF", "WRITER", {});
        ASSERT_TRUE(b);
        ops::UndoList undo;
        undo.appending(*b.area);
        ASSERT_TRUE(b.area->append_blank());
        b.area->put("BRJ0_", xbase::Value("K"));
        b.area->commit();
        EXPECT_EQ(elsewhere([&] { add("B.DBF", {"M"}, 7); }), 0);
        EXPECT_TRUE(undo.undo());
        xbase::close_area(*b.area);
    }
    EXPECT_EQ(held("B.DBF"), "A/1 *K/0 M/7 ");
}

// A repair scan looping in another process never takes a living writer's
// journal file for a dead one's.
TEST_F(OperationJournal, AScanningRepairNeverRemovesALiveWritersFile) {
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    std::vector<pid_t> scanners;
    for (int i = 0; i < 4; ++i) {
        const pid_t scanner = ::fork();
        if (scanner == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
            [[maybe_unused]] const auto w = ::write(ready[1], "r", 1);
            // Until the writer is done: its end closes the pipe.
            char c;
            while (::read(stop[0], &c, 1) < 0) (void)ops::repair_journals(data_dir_, {});
            ::_exit(0);
        }
        scanners.push_back(scanner);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    for (std::size_t i = 0; i < scanners.size(); ++i) {
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
    }
    ::close(ready[0]);
    int failed = 0, written = 0;
    for (int round = 0; round < 150; ++round) {
        ops::Journal j("test", "probni posao", specs());
        j.appending(0, 1);
        try {
            j.write();
            j.commit();
            written += 2;
        } catch (const xbase::Error&) {
            ++failed;
        }
        j.close();
    }
    ::close(stop[1]);
    for (const pid_t scanner : scanners) {
        int status = 0;
        ::waitpid(scanner, &status, 0);
    }
    EXPECT_EQ(failed, 0) << "of " << written;
    EXPECT_EQ(journals(), 0);
}

// A journal that cannot be read is told once, to the operations over its
// tables, and set aside.
TEST_F(OperationJournal, ADamagedJournalIsToldOnceAndSetAside) {
    {
        std::ofstream f(data_dir_ + "/OP-1.JRN", std::ios::binary);
        f << "MORVEL OPERATION JOURNAL 2\noperation\ttest\ntable\tB.DBF\tS\nappended\t0\t1";
    }
    // Not told to an operation over other tables.
    EXPECT_TRUE(ops::repair_journals(data_dir_, {"A.DBF"}).empty());
    // Another workstation's operation over it is told.
    EXPECT_EQ(elsewhere([&] {
                  const auto notes = ops::repair_journals(data_dir_, {"B.DBF"});
                  ::_exit(notes == std::vector<std::string>{"Oštećen zapis nedovršene operacije: OP-1.JRN",
                                                            "(nije upotrebljen, sklonjen kao OP-1.BAD)"}
                              ? 0
                              : 1);
              }),
              0);
    EXPECT_TRUE(ops::repair_journals(data_dir_, {"B.DBF"}).empty());
    EXPECT_TRUE(ops::repair_journals(data_dir_, {}).empty());
    EXPECT_TRUE(std::filesystem::exists(data_dir_ + "/OP-1.BAD"));
    EXPECT_FALSE(std::filesystem::exists(data_dir_ + "/OP-1.JRN"));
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
            overwrite_second(j);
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
    // Where its step is not known the journal stays, told, and fences its tables.
    bool pending = false;
    EXPECT_EQ(ops::repair_journals(data_dir_, {}, {}, &pending),
              (std::vector<std::string>{"Nedovršena operacija nije popravljena: zbir (ne može se završiti odavde)"}));
    EXPECT_TRUE(pending);
    EXPECT_EQ(journals(), 1);
    std::vector<std::string> got;
    ops::Finishers f{{"copy", [&](ops::RepairTables& t, const std::vector<std::string>& args) {
                          got = args;
                          got.push_back(t[1].str("BRJ0_"));
                      }}};
    EXPECT_EQ(ops::repair_journals(data_dir_, {}, f, &pending).size(), 1u);
    EXPECT_FALSE(pending);
    EXPECT_EQ(got, (std::vector<std::string>{"1", "zbir\tdva", "K1      "}));
    EXPECT_EQ(journals(), 0);
}

// An operation settles its tables under its own locks, through its own
// areas: the repair's steps and the caller's finisher may take and let go
// records there, but the records the caller held stay held.
TEST_F(OperationJournal, ARepairThroughLentSharedAreasKeepsTheCallersLocks) {
    const auto shared = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
    add("B.DBF", {"K1", "K2", "K3"});
    {
        ops::Journal j("test", "prepis", shared);
        overwrite_second(j);
    }
    // Gone before its commit: put back. Its own open of B would be refused the
    // caller's record 2, so the caller lends its area.
    xbase::SelectionGuard keep;
    auto own = xbase::use(data_dir_ + "/B.DBF", "MINE", {});
    ASSERT_TRUE(own);
    ASSERT_TRUE(own.area->lock_record(2));
    ASSERT_TRUE(own.area->lock_record(3));
    bool pending = false;
    const auto busy = ops::repair_journals_of(shared, {}, &pending);
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(busy[0].rfind("Nedovršena operacija nije popravljena: prepis", 0), 0u) << busy[0];
    EXPECT_TRUE(pending);
    EXPECT_EQ(journals(), 1);
    EXPECT_EQ(ops::repair_journals_through({shared[1]}, {&*own.area}),
              std::vector<std::string>{"Nedovršena operacija je poništena: prepis"});
    EXPECT_EQ(held("B.DBF"), "K1/1 K2/2 K3/3 ");
    const auto lockable = [&](std::uint32_t recno) {
        return elsewhere([&] {
                   auto r = xbase::use(data_dir_ + "/B.DBF", "OTHER", {});
                   ::_exit(r && r.area->lock_record(recno) ? 0 : 1);
               }) == 0;
    };
    EXPECT_FALSE(lockable(2));
    EXPECT_FALSE(lockable(3));
    EXPECT_TRUE(lockable(1));

    // A committed one's own step, through the lent area: what it locks it
    // lets go, what the caller held stays.
    {
        ops::Journal j("test", "zbir", shared);
        j.finishing("bump", {"1", "3"});
        j.commit();
    }
    ops::Finishers f{{"bump", [](ops::RepairTables& t, const std::vector<std::string>& args) {
                          for (const std::string& a : args) {
                              xbase::WorkArea& b = t[1];
                              const auto recno = std::uint32_t(std::stoul(a));
                              b.go_to(recno);
                              ops::StepLock lock(b, recno);
                              b.put("N_", xbase::Value(b.num("N_") + 10));
                              lock.release();
                          }
                      }}};
    EXPECT_EQ(ops::repair_journals_through({shared[1]}, {&*own.area}, f),
              std::vector<std::string>{"Nedovršena operacija je završena: zbir"});
    EXPECT_EQ(held("B.DBF"), "K1/11 K2/2 K3/13 ");
    EXPECT_FALSE(lockable(2));
    EXPECT_FALSE(lockable(3));
    EXPECT_TRUE(lockable(1));
    EXPECT_EQ(journals(), 0);

    // One over a table its writer held alone is left for an exclusive open:
    // a shared area lent here could not pack it.
    add("A.DBF", {"K1"});
    {
        ops::Journal j("test", "brisanje", specs());
        j.removing(0, 1, "BRJ0_", "K1", ops::KeyMatch::Exact);
        j.commit();
    }
    auto items = xbase::use(data_dir_ + "/A.DBF", "ITEMS", {});
    ASSERT_TRUE(items);
    pending = false;
    EXPECT_EQ(ops::repair_journals_through({specs()[0]}, {&*items.area}, {}, &pending),
              std::vector<std::string>{"Nedovršena operacija nije popravljena: brisanje (A.DBF je zauzeta)"});
    EXPECT_TRUE(pending);
    EXPECT_EQ(journals(), 1);
    EXPECT_EQ(held("A.DBF"), "K1/1 ");
}

TEST_F(OperationJournal, OnlyAWholeJournalOfBareNamesIsRead) {
    ops::Journal::Content c;
    c.operation = "op";
    c.what = "100% posla\r\nu\tredu";
    c.phase = ops::Journal::Phase::Committed;
    c.tables = {{"A.DBF", true, {{"A_B.NTX", "BRJ0_+N_"}}}, {"B.DBF", false, {}}};
    c.shapes = {{1, 2049, 18446744073709551615ull, 4294967295u, std::string(" K2  \0\n   1", 11)}};
    c.seen = {{1, 9}};
    c.writer_boot = "0f3c2a9e-51d4-4b7a-9c1e-7d2b8a6f4e10";
    c.writer_host = "radna-stanica.firma%1";
    // The records as written, control bytes and all.
    c.steps = {{ops::Journal::Step::Kind::Appended, 0, 7, "BRJ0_", "K 1", ops::KeyMatch::Exact, {}, {}, {}, {},
                {{7, std::string(" K 1     \0\x01\t%", 13)}, {9, " K 1        2"}}},
               {ops::Journal::Step::Kind::Removing, 1, 0, "BRJ0_", " K2", ops::KeyMatch::Trimmed, {}, {}, {}, {},
                {{1, " K2         1"}}},
               {ops::Journal::Step::Kind::Overwritten, 1, 2, "BRJ0_", "K2", ops::KeyMatch::Trimmed, {}, {},
                {{"N_", std::string("\0\x01\t%9\n", 6)}, {"BRJ0_", "K2      "}},
                {{"N_", std::string("\n\n   7", 6)}, {"BRJ0_", "K2      "}},
                {}}};
    const std::string text = ops::Journal::encode(c);
    const auto back = ops::Journal::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(ops::Journal::encode(*back), text);
    EXPECT_EQ(back->what, c.what);
    EXPECT_EQ(back->shapes, c.shapes);
    EXPECT_EQ(back->seen, c.seen);
    EXPECT_EQ(back->writer_boot, c.writer_boot);
    EXPECT_EQ(back->writer_host, c.writer_host);
    EXPECT_EQ(back->tables[0].indexes.at(0).second, "BRJ0_+N_");
    EXPECT_EQ(back->steps[1].key, " K2");
    EXPECT_EQ(back->steps[2].before, c.steps[2].before);
    EXPECT_EQ(back->steps[2].after, c.steps[2].after);
    EXPECT_EQ(back->steps[2].recno, 2u);
    EXPECT_EQ(back->steps[0].records, c.steps[0].records);
    EXPECT_EQ(back->steps[1].records, c.steps[1].records);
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
        replaced("written\t7", "written\t0"),        // no record
        replaced("written\t7", "written\t6"),        // below the step's first record
        replaced("shape\t1", "shape\t2"),            // a table it does not list
        replaced("after\tN_", "after\tBRJ0_"),      // not the fields it kept
        replaced("\nwritten\t7", "\nfinish\tx\nwritten\t7"),  // records of a step that has none
        replaced("last\t1", "last\t0"),            // the last record of a table it has no shape of
        // Names that would make a note two lines, or of a file name's length no table has.
        replaced("table\tA.DBF", "table\tA%0A.DBF"),
        replaced("table\tA.DBF", "table\tA;B.DBF"),
        replaced("table\tA.DBF", "table\t" + std::string(65, 'A')),
        replaced("\tA_B.NTX", "\tA%0D_B.NTX"),
        // A writer's boot id is the kernel's 36 characters, its host printable and bounded.
        replaced("7d2b8a6f4e10", "7d2b8a6f4e1"),
        replaced("7d2b8a6f4e10", "7d2b8a6f4e1x"),
        replaced("radna-stanica", "radna stanica"),
        replaced("radna-stanica", "radna%0Astanica"),
        replaced("radna-stanica", std::string(60, 'r')),
        replaced("seen\t1", "seen\t2"),           // a table it does not list
        replaced("seen\t1\t9", "seen\t1\t99999999999"),
    };
    for (const std::string& t : refused) EXPECT_FALSE(ops::Journal::decode(t)) << t;
    // No operation writes more than 64 tables.
    std::string many = text;
    for (int i = 0; i < 62; ++i) many.insert(many.find("shape\t"), "table\tT" + std::to_string(i) + ".DBF\tS\n");
    EXPECT_TRUE(ops::Journal::decode(many));
    many.insert(many.find("shape\t"), "table\tT.DBF\tS\n");
    EXPECT_FALSE(ops::Journal::decode(many));

    // What the writer learnt after the body is added behind it, a line
    // each: a version of an appended record, a value an overwritten field got,
    // a step, the phase. The log is read up to its first line that is not
    // whole (a crash cut it there: what follows never reached a table).
    const std::string log = "seen\t1\t12\n"
                            "seen\t1\t10\n"
                            "more\t0\t11\t K 1        3\n"
                            "more\t0\t9\t K 1        4\n"
                            "moreafter\t2\t1\tK3      \n"
                            "finish\tcopy\t1\n"
                            "phase\tmarked\n";
    const auto logged = ops::Journal::decode(text + log + "more\t0\t12\t K 1");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->steps[0].records,
              (std::vector<std::pair<std::uint32_t, std::string>>{{7, std::string(" K 1     \0\x01\t%", 13)},
                                                                  {9, " K 1        2"},
                                                                  {11, " K 1        3"},
                                                                  {9, " K 1        4"}}));
    EXPECT_EQ(logged->steps[2].after.back(), (std::pair<std::string, std::string>{"BRJ0_", "K3      "}));
    ASSERT_EQ(logged->steps.size(), 4u);
    EXPECT_EQ(logged->steps[3].args, std::vector<std::string>{"1"});
    EXPECT_EQ(logged->phase, ops::Journal::Phase::Marked);
    EXPECT_EQ(logged->seen.at(1), 12u);  // the highest count the writer saw
    const std::string cut_lines[] = {
        "more\t1\t3\t K2         2\n",  // a removal's records are kept with its step only
        "more\t7\t3\tx\n",              // no such step
        "more\t0\t6\t K 1        3\n",  // below the step's first record
        "moreafter\t2\t1\tK3\n",        // not the field's width
        "phase\tsome\n",
        std::string("\0\0\0\0\n", 5),  // what a crash may leave of an unflushed end
    };
    for (const std::string& t : cut_lines) {
        const auto read = ops::Journal::decode(text + t + log);
        ASSERT_TRUE(read) << t;
        EXPECT_EQ(read->steps.size(), 3u) << t;
        EXPECT_EQ(read->phase, ops::Journal::Phase::Committed) << t;
    }
    // The second version had no log but that tail: any other line there
    // makes it unreadable.
    ops::Journal::Content old = c;
    old.version = 2;
    const std::string second = ops::Journal::encode(old);
    ASSERT_TRUE(ops::Journal::decode(second + "more\t0\t11\t K 1        3\n"));
    EXPECT_EQ(ops::Journal::decode(second)->version, 2);
    EXPECT_FALSE(ops::Journal::decode(second + "phase\tmarked\n"));
    // A journal of the fourth version reads without a writer or counts; its
    // body has no room for them.
    ops::Journal::Content fourth = c;
    fourth.version = 4;
    const auto four = ops::Journal::decode(ops::Journal::encode(fourth));
    ASSERT_TRUE(four);
    EXPECT_EQ(four->version, 4);
    EXPECT_TRUE(four->writer_boot.empty() && four->writer_host.empty() && four->seen.empty());
    EXPECT_FALSE(ops::Journal::decode(replaced("MORVEL OPERATION JOURNAL 5", "MORVEL OPERATION JOURNAL 4")));
}

}  // namespace
