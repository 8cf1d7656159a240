// A workstation dies (or its disk fills) at a chosen write of an operation,
// another one works on the tables, then the repair runs: it takes back or
// finishes the dead operation's own records only, wherever the other one's
// work moved them, from whatever part of the journal a crash of the machine
// keeps, and the same when it is itself stopped and run again.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "journal_fixture.h"
#include "platform/xbase/file_io.h"
#include "support/kill_sweep.h"

namespace {

using JournalCrash = testsupport::JournalTables;

enum class Stop { Kill, FullDisk };

// In a child: stops at the write that brings the dead operation's record of
// the number to B.DBF (the head of its document), once every watch has seen it.
void stop_at_the_heads_write(Stop how) {
    auto head_next = std::make_shared<bool>(false);
    auto full = std::make_shared<bool>(false);
    xbase::add_write_watch([head_next](const xbase::File& f, std::uint64_t, const char* bytes, std::size_t n) {
        *head_next = f.path().size() >= 5 && f.path().compare(f.path().size() - 5, 5, "B.DBF") == 0 &&
                     std::string_view(bytes, n).find("K       ") != std::string_view::npos;
    });
    // The fault comes after every watch, the journal's own writes included.
    xbase::testing::set_write_fault([head_next, full, how](const std::string& path, std::uint64_t, std::size_t) {
        const bool head = *head_next && path.find("B.DBF") != std::string::npos;
        if (head && how == Stop::Kill) ::_exit(9);
        // A full disk stays full: every write fails from here on.
        *full = *full || head;
        return *full;
    });
}

// A document replaced by one of the same number and the same records (a
// requisition made again from an unchanged order): the undo of the new one
// never takes the old one's records, however the new one stopped.
TEST_F(JournalCrash, AnUndoNeverTakesTheIdenticalRecordsOfTheDocumentItReplaces) {
    struct Case {
        const char* what;
        xbase::OpenMode mode;
        Stop stop;
    };
    const Case cases[] = {
        {"a full disk at the head's write: its undo fails too", xbase::OpenMode::Exclusive, Stop::FullDisk},
        {"a full disk at the head's write, shared tables", xbase::OpenMode::Shared, Stop::FullDisk},
        {"killed between the journal's write and the head's", xbase::OpenMode::Shared, Stop::Kill},
        {"killed between the journal's write and the head's, exclusive", xbase::OpenMode::Exclusive, Stop::Kill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_tables();
        ASSERT_TRUE(replace(c.mode, "K", 2));
        const int status = elsewhere([&] {
            stop_at_the_heads_write(c.stop);
            ::_exit(replace(c.mode, "K", 2) ? 0 : 5);
        });
        ASSERT_EQ(status, c.stop == Stop::Kill ? 9 : 5);
        ASSERT_EQ(journals(), 1);
        // The other workstation's document after the crash.
        ASSERT_EQ(elsewhere([&] { add("A.DBF", {"M"}, 7); }), 0);
        EXPECT_EQ(ops::repair_journals(data_dir_, {"A.DBF"}),
                  std::vector<std::string>{"Nedovršena operacija je poništena: dokument K"});
        EXPECT_EQ(live("A.DBF"), "K/1 K/2 M/7 ");
        EXPECT_EQ(live("B.DBF"), "K/2 ");
        EXPECT_EQ(journals(), 0);
    }
}

// The repair killed before each of its own writes, then run again, leaves
// what a whole repair leaves: the stored document, not the new one.
TEST_F(JournalCrash, ARepairStoppedAndRunAgainDoesWhatTheFirstWould) {
    for (const xbase::OpenMode mode : {xbase::OpenMode::Shared, xbase::OpenMode::Exclusive}) {
        SCOPED_TRACE(mode == xbase::OpenMode::Shared ? "shared" : "exclusive");
        bool whole = false;
        for (int k = 1; k < 100 && !whole; ++k) {
            SCOPED_TRACE("the repair killed before its write " + std::to_string(k));
            make_tables();
            ASSERT_TRUE(replace(mode, "K", 2));
            // Dead with the new document written, before its commit.
            ASSERT_EQ(elsewhere([&] { die_replacing(mode); }), 9);
            const int repairer = elsewhere([&] {
                auto writes = std::make_shared<int>(0);
                xbase::testing::set_write_fault([writes, k](const std::string&, std::uint64_t, std::size_t) {
                    if (++*writes == k) ::_exit(9);
                    return false;
                });
                (void)ops::repair_journals(data_dir_, {});
            });
            whole = repairer == 0;
            const auto notes = ops::repair_journals(data_dir_, {});
            if (!whole) {
                EXPECT_EQ(notes, std::vector<std::string>{"Nedovršena operacija je poništena: dokument K"});
            }
            EXPECT_EQ(live("A.DBF"), "K/1 K/2 ");
            EXPECT_EQ(live("B.DBF"), "K/2 ");
            EXPECT_EQ(journals(), 0);
            if (HasFailure()) return;
        }
        EXPECT_TRUE(whole);
    }
}

// Another program deletes a record before the dead operation's and packs the
// table before the repair: the operation's records moved down, and the place
// the journal has for one holds another of its records (or a blank one of it).
TEST_F(JournalCrash, AfterAnotherProgramsPackTheDeadOperationsRecordsAreFoundByWhatTheyHold) {
    bool whole = false;
    int kills = 0;
    for (int k = 1; k < 200 && !whole; ++k) {
        SCOPED_TRACE("killed before write " + std::to_string(k));
        make_tables();
        add("A.DBF", {"X", "X"});
        add("B.DBF", {"X"}, 2);
        const int status = elsewhere([&] {
            auto writes = std::make_shared<int>(0);
            xbase::testing::set_write_fault([writes, k](const std::string&, std::uint64_t, std::size_t) {
                if (++*writes == k) ::_exit(9);
                return false;
            });
            ::_exit(replace(xbase::OpenMode::Shared, "K", 3) ? 0 : 5);
        });
        ASSERT_TRUE(status == 0 || status == 9) << status;
        whole = status == 0;
        if (whole) break;
        ++kills;
        const bool left = journals() == 1;
        ASSERT_EQ(elsewhere([&] { delete_and_pack("A.DBF", 1); }), 0);
        const auto notes = ops::repair_journals(data_dir_, {"A.DBF"});
        const bool finished = live("B.DBF") == "X/2 K/3 ";
        if (finished) {
            EXPECT_EQ(live("A.DBF"), "X/2 K/1 K/2 K/3 ");
        } else {
            EXPECT_EQ(live("A.DBF"), "X/2 ");
            EXPECT_EQ(live("B.DBF"), "X/2 ");
        }
        if (left) {
            EXPECT_EQ(notes, std::vector<std::string>{finished ? "Nedovršena operacija je završena: dokument K"
                                                                : "Nedovršena operacija je poništena: dokument K"});
        }
        EXPECT_EQ(journals(), 0);
        if (HasFailure()) return;
    }
    EXPECT_TRUE(whole);
    EXPECT_GT(kills, 10);
}

// How much of each file the last flush of it made safe from a crash of the
// machine, told by the child that writes them.
struct Flushed {
    int n = 0;
    std::uint64_t inode[64] = {}, size[64] = {};
};

// Killed before each write, with the journal cut to the length its last
// flush made safe and the tables as written: a crash of the machine that
// kept every table write and lost the journal's unflushed end. That end only
// ever holds blank records (a shared append's claim of its slot); one the
// cut journal no longer knows is left blank, no one's data.
TEST_F(JournalCrash, AJournalCutToWhatItsLastFlushKeptStillSettlesTheOperation) {
    void* shared = ::mmap(nullptr, sizeof(Flushed), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* flushed = new (shared) Flushed;
    for (const xbase::OpenMode mode : {xbase::OpenMode::Shared, xbase::OpenMode::Exclusive}) {
        const char* what = mode == xbase::OpenMode::Shared ? "shared tables" : "exclusive tables";
        int cut = 0;
        bool blank_left = false;  // a blank record the cut journal does not know may stay
        const auto without_blanks = [](const std::string& records) {
            std::string out;
            for (std::size_t at = 0, end; (end = records.find(' ', at)) != std::string::npos; at = end + 1)
                if (records.compare(at, end - at, "/0") != 0) out += records.substr(at, end - at + 1);
            return out;
        };
        testsupport::KillSweep s{
            what,
            data_dir_,
            [&] {
                make_tables();
                add("A.DBF", {"X"});
                add("B.DBF", {"X"});
                *flushed = Flushed{};
                blank_left = false;
            },
            [&] {
                const std::string shown = live("A.DBF") + "| " + live("B.DBF");
                return blank_left ? without_blanks(shown) : shown;
            },
            [&] {
                xbase::testing::set_after_sync([flushed](const xbase::File& f) {
                    if (f.path().find("/OP-") == std::string::npos || f.path().find(".JRN") == std::string::npos) return;
                    struct stat st{};
                    if (::fstat(f.fd(), &st) != 0) return;
                    int i = 0;
                    while (i < flushed->n && flushed->inode[i] != st.st_ino) ++i;
                    if (i == 64) return;
                    flushed->inode[i] = st.st_ino;
                    flushed->size[i] = std::uint64_t(st.st_size);
                    flushed->n = std::max(flushed->n, i + 1);
                });
                return replace(mode, "P", 13);
            },
            [&] {
                const std::string path = journal_path();
                struct stat st{};
                if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
                    for (int i = 0; i < flushed->n; ++i)
                        if (flushed->inode[i] == st.st_ino && flushed->size[i] < std::uint64_t(st.st_size)) {
                            const std::string tail = testsupport::slurp(path).substr(flushed->size[i]);
                            std::size_t lines = 0;
                            for (std::size_t at = 0, end; (end = tail.find('\n', at)) != std::string::npos; at = end + 1) {
                                const std::string line = tail.substr(at, end - at);
                                const std::size_t values = line.rfind('\t');
                                EXPECT_TRUE(line.rfind("more\t", 0) == 0 &&
                                            line.find_first_not_of(' ', values + 1) == std::string::npos)
                                    << line;
                                ++lines;
                            }
                            EXPECT_EQ(lines, 1u) << tail;
                            std::filesystem::resize_file(path, flushed->size[i]);
                            blank_left = true;
                            ++cut;
                        }
                }
                *flushed = Flushed{};
                return ops::repair_journals(data_dir_, {});
            },
            [&] { return replace(mode, "P", 13); },
        };
        EXPECT_GT(testsupport::sweep_kills(s), 30) << what;
        // Every shared line's slot claim was cut once at least; an exclusive
        // table's appends write their values at once.
        if (mode == xbase::OpenMode::Shared) {
            EXPECT_GE(cut, 13) << what;
        } else {
            EXPECT_EQ(cut, 0) << what;
        }
    }
    ::munmap(shared, sizeof(Flushed));
}

// A crash of the machine that kept the blank record a shared append claimed
// but not the journal's line for it (added unflushed, as the write of the
// record's values flushes it): the journal does not know that record. The
// repair takes back the operation's records, leaves the blank one as it
// leaves another workstation's, and says the operation was taken back.
TEST_F(JournalCrash, ABlankRecordTheJournalDoesNotKnowIsLeftBlank) {
    struct Case {
        const char* what;
        bool packed;  // another program packs the table before the repair
        const char* items;
    };
    const Case cases[] = {
        {"the records where they were written", false, "X/1 *P/1 /0 "},
        {"the table packed before the repair", true, "*P/1 /0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_tables();
        add("A.DBF", {"X"});
        add("B.DBF", {"X"});
        const int status = elsewhere([&] {
            // The journal's length its last flush kept, before each write's
            // own watches run (this one is told first).
            auto flushed = std::make_shared<std::uint64_t>(0), kept = std::make_shared<std::uint64_t>(0);
            auto second = std::make_shared<bool>(false);
            xbase::testing::set_after_sync([flushed](const xbase::File& f) {
                if (f.path().find("/OP-") != std::string::npos) *flushed = f.size();
            });
            xbase::add_write_watch([flushed, kept, second](const xbase::File& f, std::uint64_t, const char* b, std::size_t n) {
                *kept = *flushed;
                *second = f.path().find("A.DBF") != std::string::npos &&
                          std::string_view(b, n).find("P          2") != std::string_view::npos;
            });
            // Stopped at the write of the second line's values, its blank
            // record written: the journal as a crash then keeps it.
            xbase::testing::set_write_fault([this, kept, second](const std::string&, std::uint64_t, std::size_t) {
                if (!*second) return false;
                std::filesystem::resize_file(journal_path(), *kept);
                ::_exit(9);
            });
            (void)replace(xbase::OpenMode::Shared, "P", 2);
        });
        ASSERT_EQ(status, 9);
        ASSERT_EQ(journals(), 1);
        ASSERT_EQ(held("A.DBF"), "X/1 P/1 /0 ");
        if (c.packed) {
            ASSERT_EQ(elsewhere([&] { delete_and_pack("A.DBF", 1); }), 0);
        }
        EXPECT_EQ(ops::repair_journals(data_dir_, {"A.DBF"}),
                  std::vector<std::string>{"Nedovršena operacija je poništena: dokument P"});
        EXPECT_EQ(held("A.DBF"), c.items);
        EXPECT_EQ(live("B.DBF"), "X/1 ");
        EXPECT_EQ(journals(), 0);
    }
}

// A record appended to a shared table costs the journal one flush: the claim
// of its slot (a blank record) is flushed with its values.
TEST_F(JournalCrash, ASharedAppendedRecordCostsTheJournalOneFlush) {
    auto flushes = std::make_shared<int>(0);
    xbase::testing::set_after_sync([flushes](const xbase::File& f) {
        if (f.path().find("/OP-") != std::string::npos) ++*flushes;
    });
    const auto flushes_of = [&](int lines) {
        make_tables();
        *flushes = 0;
        EXPECT_TRUE(replace(xbase::OpenMode::Shared, "K", lines));
        return *flushes;
    };
    const int one = flushes_of(1);
    EXPECT_EQ(flushes_of(21) - one, 20);
    xbase::testing::set_after_sync({});
}

// Journals of older programs: the first version tells its records by key and
// number only (settled so, it took another workstation's append made after
// the crash), the second was not written ahead (its records may lack the
// last ones written). Neither is settled where it cannot tell; the note says
// so and the journal is set aside.
TEST_F(JournalCrash, AnOlderProgramsJournalIsLeftWithANoteThatSaysSo) {
    struct Case {
        int version;
        const char* why;  // the note's second line
    };
    const Case cases[] = {
        {1, "(zapis starije verzije programa, sklonjen kao OP-1.BAD)"},
        {2, "(ne zna se šta je upisano: A.DBF zapis 2, zapis sklonjen kao OP-1.BAD)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        make_tables();
        std::filesystem::remove(data_dir_ + "/OP-1.BAD");
        add("A.DBF", {"A"});
        ASSERT_EQ(elsewhere([&] {
                      // A workstation still on the program that wrote such journals.
                      ops::Journal::Content j;
                      j.version = c.version;
                      j.operation = "test";
                      j.what = "dokument K";
                      j.tables = {{"A.DBF", true, {}}, {"B.DBF", false, {}}};
                      j.steps = {
                          {ops::Journal::Step::Kind::Appended, 0, 2, "", "", ops::KeyMatch::Exact, {}, {}, {}, {}, {}}};
                      {
                          std::ofstream f(data_dir_ + "/OP-1.JRN", std::ios::binary);
                          f << ops::Journal::encode(j);
                      }
                      add("A.DBF", {"K"}, 11);
                      ::_exit(9);
                  }),
                  9);
        ASSERT_EQ(elsewhere([&] { add("A.DBF", {"M"}, 7); }), 0);
        EXPECT_EQ(ops::repair_journals(data_dir_, {"A.DBF"}),
                  (std::vector<std::string>{"Nedovršena operacija nije popravljena: dokument K", c.why}));
        EXPECT_EQ(held("A.DBF"), "A/1 K/11 M/7 ");
        EXPECT_TRUE(std::filesystem::exists(data_dir_ + "/OP-1.BAD"));
        EXPECT_TRUE(ops::repair_journals(data_dir_, {"A.DBF"}).empty());
    }
}

// What a journal says is bounded before it is used: a note is one line of at
// most 80 characters, quoting the first line of the description, and why it
// is so on a line of its own when both do not fit; a record number past the
// table's end, with no pack to explain it, is not acted on.
TEST_F(JournalCrash, AJournalsNumbersAndTextsAreBoundedBeforeUse) {
    add("B.DBF", {"K1", "K2"});
    struct Case {
        const char* what;
        std::string description;
        std::uint32_t overwritten;  // the record an overwrite step names, 0: none
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"a description of many lines", "izdatnica 7\n" + std::string(10 << 20, 'y'), 0,
         {"Nedovršena operacija je poništena: izdatnica 7"}},
        {"a line longer than a line", std::string(80, 'x') + "zzz", 0,
         {"Nedovršena operacija je poništena: " + std::string(44, 'x') + "…"}},
        {"a record past the table's end", "prepis", 99,
         {"Nedovršena operacija nije popravljena: prepis",
          "(ne zna se šta je upisano: B.DBF zapis 99, zapis sklonjen kao OP-1.BAD)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(data_dir_ + "/OP-1.BAD");
        const std::vector<xbase::TableSpec> tables = specs(xbase::OpenMode::Shared, xbase::OpenMode::Shared);
        ASSERT_EQ(elsewhere([&] {
                      auto b = xbase::use(tables[1].path, "WRITER", {});
                      b.area->go_to(2);
                      ops::Journal j("test", c.description, tables);
                      if (c.overwritten) j.overwriting(1, *b.area, "BRJ0_", {"N_"});
                      j.write();
                      std::filesystem::rename(j.path(), data_dir_ + "/OP-1.JRN");
                      if (c.overwritten) {
                          // The record number as a damaged journal has it.
                          std::string text = testsupport::slurp(data_dir_ + "/OP-1.JRN");
                          const std::string from = "overwritten\t1\t2\t";
                          text.replace(text.find(from), from.size(), "overwritten\t1\t" + std::to_string(c.overwritten) + "\t");
                          testsupport::spit(data_dir_ + "/OP-1.JRN", text);
                      }
                      ::_exit(9);
                  }),
                  9);
        const auto notes = ops::repair_journals(data_dir_, {"B.DBF"});
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(held("B.DBF"), "K1/1 K2/2 ");
        EXPECT_EQ(journals(), 0);
    }
}

}  // namespace
