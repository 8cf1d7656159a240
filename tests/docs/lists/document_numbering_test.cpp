// Numbering and adding a document from a sibling program's list: the
// proposal by the number index, the next free key by a scan, and the add with
// its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

#include "docs/lists/document_numbering.h"
#include "docs/base/numbering_lock.h"
#include "docs_list_fixture.h"
#include "ops/journal.h"
#include "support/box_probe.h"
#include "support/kill_sweep.h"

namespace doclists {
namespace {

using dialogs::BoxKind;

// The number is padded with zeros to four digits, so key(7) gives "X01-0007" and key(12) gives
// "X01-0012". The expected keys in this file rely on that width.
std::string key(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "X01-%04d", n);
    return b;
}

// Both ways of finding a number are asked on the same list and must agree: NOVI_BROJ gives the
// bare number, NOVI___BROJ the whole key. Neither may move the record pointer or change the
// selected area, because the list window goes on from where it stood.
TEST_F(DocsListTest, ProposalAndScanStartAboveTheRecordCount) {
    struct Case {
        const char* what;
        std::vector<int> numbers;
        std::vector<int> deleted;
        std::vector<int> cancelled;
        int proposal;       // NOVI_BROJ
        const char* free;   // NOVI___BROJ
    };
    // The search begins at the record count plus one and goes up until a number is free. With 4, 5
    // and 9 stored there are 3 records, so it tries 4 (taken), 5 (taken) and stops at 6: the free
    // 1 to 3 lie below the start and the 9 is not reached. Deleted rows that are not packed still
    // count, so five records with three deleted start at 6. With 1, 2 and a cancelled 4 the start
    // is 4, which is taken, and the answer is 5.
    const Case cases[] = {
        {"empty list", {}, {}, {}, 1, "X01-0001"},
        {"1 to 5", {1, 2, 3, 4, 5}, {}, {}, 6, "X01-0006"},
        {"5 records, 3 deleted and not packed", {1, 2, 3, 4, 5}, {2, 3, 4}, {}, 6, "X01-0006"},
        {"3 records holding 4 and 5, 1 to 3 free", {4, 5, 9}, {}, {}, 6, "X01-0006"},
        // A cancelled document's number would be refused by the add: neither proposes it.
        {"the candidate is a cancelled document", {1, 2, 4}, {}, {4}, 5, "X01-0005"},
    };
    for (const Case& c : cases) {
        // The expected values count the records of one case alone, so the kind is set up again
        // before that case writes its first document.
        use_kind(kNalog);
        for (int n : c.numbers) {
            const bool gone = std::find(c.deleted.begin(), c.deleted.end(), n) != c.deleted.end();
            const bool cancelled = std::find(c.cancelled.begin(), c.cancelled.end(), n) != c.cancelled.end();
            // A cancelled document is told by the text in DOBN_; its number stays in BRJ0_ and so
            // stays in use.
            document({{"BRJ0_", key(n)}, {"DOBN_", cancelled ? "== PONISTENO ==" : "Pogon"}}, gone);
        }
        xbase::WorkArea& list = open_list();
        // Record 1 is chosen where there is one, so that a routine which leaves the pointer at the
        // end of its search is noticed. An empty list has no record to go to, and its position is
        // compared as it is.
        if (list.reccount() > 0) list.go_to(1);
        const std::uint32_t at = list.recno();
        EXPECT_EQ(docs::NOVI_BROJ(), c.proposal) << c.what;
        EXPECT_EQ(list.recno(), at) << c.what;
        EXPECT_EQ(docs::NOVI___BROJ(), c.free) << c.what;
        EXPECT_EQ(list.recno(), at) << c.what;
        EXPECT_EQ(xbase::selected(), list.number()) << c.what;
    }
}

// Two records hold 2 and 3: the scan starts at 3, finds it taken and returns 4.
TEST_F(DocsListTest, ScanNeedsNoIndexAndRestoresTheSelectedArea) {
    document({{"BRJ0_", key(2)}});
    document({{"BRJ0_", key(3)}});
    xbase::WorkArea& list = open_list();
    // Order 0 leaves the list without a controlling index, so the scan has to find taken numbers
    // by itself. NOVI_BROJ is not called here.
    list.set_order(0);
    list.go_to(2);
    EXPECT_EQ(docs::NOVI___BROJ(), "X01-0004");
    EXPECT_EQ(list.recno(), 2u);
}

// The same typed number is added under two kinds, to show that the key prefix and the object name
// come from the kind while the other fields get the same start values.
TEST_F(DocsListTest, AddWritesTheKeyAndTheObjectFieldsByKind) {
    struct Case {
        const Kind* kind;
        const char* magn;
        const char* key;
    };
    const Case cases[] = {
        {&kNalog, "Magacin gotovih proizvoda", "X01-0001"},
        {&kTrebovanje, "", "T01-0001"},
    };
    for (const Case& c : cases) {
        use_kind(*c.kind);
        xbase::WorkArea& list = open_list();
        // Only the number is typed; the add builds the whole key, so "1" becomes X01-0001 for one
        // kind and T01-0001 for the other.
        ui_->answer_text("1");
        docs::SPISAK_DODAJ();
        ui_->expect_done();
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back().title, "OTVOREN");
        EXPECT_EQ(boxes().back().lines, std::vector<std::string>{std::string("Novi dokument ") + c.key});
        EXPECT_EQ(text::trim(list.str("BRJ0_")), c.key) << "the list stands on the new record";
        // The add has to release the record it wrote, or other stations could not open the new
        // document.
        EXPECT_FALSE(list.is_locked(list.recno()));
        EXPECT_EQ(xbase::selected(), list.number());
        // The areas are closed before the rows are read again, so the checks below see what was
        // stored in the table and not the state of the open area. The list reference is not used
        // after this point.
        xbase::close_all();
        const auto s = rows(session::session().docs.Spi_dok);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(trimmed(s[0], "BRJ0_"), c.key);
        // These two values are compared untrimmed, because their blanks show the width: one
        // character in ZNAK_, two in OPST_.
        EXPECT_EQ(s[0].at("ZNAK_").text(), " ");
        EXPECT_EQ(trimmed(s[0], "MAGS_"), "01");
        EXPECT_EQ(trimmed(s[0], "MAGN_"), c.magn);
        EXPECT_EQ(s[0].at("OPST_").text(), "  ");
        EXPECT_TRUE(text::is_blank(s[0].at("BRJ1_").text()));
        EXPECT_FALSE(s[0].at("DAT0_").date().ok()) << "the date stays empty";
        EXPECT_TRUE(text::is_blank(s[0].at("UUID_").text())) << "the identity stays empty";
    }
}

// With 1 to 5 stored the prompt must offer 6. The user types 4 instead, which is refused, and then
// 0, which cancels.
TEST_F(DocsListTest, AddProposesTheNextNumberAndRefusesATakenOne) {
    for (int n = 1; n <= 5; ++n) document({{"BRJ0_", key(n)}});
    xbase::WorkArea& list = open_list();

    // A prompt that shows what it was asked with.
    struct Asked : dialogs::TestUi {
        using TestUi::TestUi;
        // The prompt is stored first and then passed on, so the answers queued with answer_text
        // still work as in the plain TestUi.
        std::optional<std::string> ask_text(const dialogs::Prompt& p) override {
            prompts.push_back(p);
            return TestUi::ask_text(p);
        }
        std::vector<dialogs::Prompt> prompts;
    } asked([](const std::string& m) { ADD_FAILURE() << m; });
    // From here on the routines talk to asked, so the boxes are read from asked.boxes() and not
    // from the fixture's boxes(). The scope is declared after asked and therefore ends before it.
    dialogs::ScopedUi use(asked);
    asked.answer_text("4");
    docs::SPISAK_DODAJ();
    asked.expect_done();
    ASSERT_EQ(asked.prompts.size(), 1u);
    EXPECT_EQ(text::trim(asked.prompts[0].initial), "6");
    EXPECT_EQ(asked.prompts[0].title, "Broj dokumenta");
    EXPECT_EQ(asked.prompts[0].label, "Upisati novi Broj dokumenta za novi dokument");
    ASSERT_EQ(asked.boxes().back().kind, BoxKind::Error);
    EXPECT_EQ(asked.boxes().back().title, "STOP");
    EXPECT_EQ(asked.boxes().back().lines, std::vector<std::string>{"Postoji dokument X01-0004"});
    EXPECT_EQ(text::trim(list.str("BRJ0_")), "X01-0004") << "left on the existing document";
    EXPECT_EQ(list.reccount(), 5u);

    // 0 cancels silently and leaves oSPISAK selected.
    const std::size_t shown = asked.boxes().size();
    // A second area is opened and oSPISAK selected again, so that the selection check after the
    // cancel can tell the two areas apart.
    xbase::WorkArea& items = open_items();
    xbase::select("oSPISAK");
    asked.answer_text("0");
    docs::SPISAK_DODAJ();
    // The prompt itself is recorded as a box. A cancel therefore adds exactly one, where a refusal
    // would add an error box as well.
    EXPECT_EQ(asked.boxes().size(), shown + 1) << "only the prompt";
    EXPECT_EQ(list.reccount(), 5u);
    EXPECT_EQ(xbase::selected(), list.number());
    EXPECT_NE(items.number(), list.number());
}

// The list is empty and 3 is free, so the held numbering lock is the only thing that can stop this
// add.
TEST_F(DocsListTest, AddWhileAnotherAddHoldsTheNumberingSaysBusyAndWritesNothing) {
    xbase::WorkArea& list = open_list();
    docs::NumberingLock other(list);
    ASSERT_TRUE(other.held());
    ui_->answer_text("3");
    docs::SPISAK_DODAJ();
    ui_->expect_done();
    ASSERT_EQ(boxes().back().kind, BoxKind::Error);
    const dialogs::Box last = boxes().back();
    bool named = false;
    for (const auto& l : last.lines) named |= l.find("ZAUZETO...") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(list.reccount(), 0u);
}

// A writer that died under the numbering lock left an append to the list:
// the next taker settles it under the lock, but shows the note only once the
// lock is let go, so that another workstation's add is not held up while the
// user reads it.
TEST_F(DocsListTest, TheRepairUnderTheNumberingLockShowsItsNoteOnceTheLockIsLetGo) {
    // The path is worked out once, since the child process and the probe below both open the list
    // by it.
    const std::string path = tables::data_path(session::session().docs.Spi_dok);
    // A forked child inherits the open files of its parent, so the areas are closed first.
    xbase::close_all();
    const pid_t pid = ::fork();
    if (pid == 0) {
        xbase::TableSpec list_table;
        list_table.path = path;
        // The journal is on disk before the record is appended, so the append is already announced
        // when the process ends without closing.
        ops::Journal j("test-add", "dodavanje X01-0007", {list_table});
        j.appending(0, 1);
        j.write();
        document({{"BRJ0_", key(7)}});
        ::_exit(0);  // no close: the journal stays for the next taker
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that failed early would leave other traces than the ones tested, so its exit is
    // checked before the journal is counted.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);

    // The probe runs while the box with this title is shown. It opens the list by a handle of its
    // own and tries for the numbering lock for at most 300 milliseconds; its result is kept in
    // answers(). A list that can't be opened counts as false.
    testsupport::BoxProbeUi probing("NEDOVRŠENA OPERACIJA", [path] {
        xbase::UseOptions o;
        xbase::UseResult r;
        auto other = xbase::WorkArea::open_detached(path, o, r);
        if (!other || !r) return false;
        const docs::NumberingLock lock(*other, std::chrono::milliseconds(300));
        return lock.held();
    }, [](const std::string& m) { ADD_FAILURE() << m; });
    const dialogs::ScopedUi scoped(probing);
    xbase::WorkArea& list = open_list();
    {
        // The inner block sets the moment of release: the lock goes at its closing brace. Inside
        // it the journal is settled and no box has appeared; right after it there is exactly one.
        docs::NumberingLock lock(list);
        ASSERT_TRUE(lock.held());
        EXPECT_TRUE(probing.boxes().empty()) << "no box while the lock is held";
        EXPECT_EQ(testsupport::journals_in(data_dir_), 0) << "settled under the lock, before the check";
        EXPECT_FALSE(docs::number_taken(list, key(7))) << "the dead writer's append is taken back";
    }
    ASSERT_EQ(probing.boxes().size(), 1u);
    EXPECT_EQ(probing.boxes()[0].title, "NEDOVRŠENA OPERACIJA");
    EXPECT_EQ(probing.answers(), std::vector<bool>{true}) << "another workstation takes the lock during the box";
}

}  // namespace
}  // namespace doclists
