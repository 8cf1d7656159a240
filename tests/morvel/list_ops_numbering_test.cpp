// Numbering and adding an order: the proposal, the add with the proposed and a
// typed number, the refusals, and two processes adding at the same time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "docs/lists/document_numbering.h"
#include "docs/base/list_ops_common.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "ops/journal.h"
#include "support/full_disk_sweep.h"
#include "support/kill_sweep.h"
#include "support/power_cut.h"
#include "support/workstation.h"
#include "support/write_fault_sweep.h"

namespace lotest {
namespace {

using dialogs::BoxKind;

std::string seq(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%04d", n);
    return b;
}

TEST_F(ListOpsTest, ProposalStartsAfterTheRecordCountAndSkipsEveryTakenNumber) {
    struct Case {
        const char* what;
        std::vector<int> numbers;
        std::vector<int> cancelled;
        int proposal;
    };
    const Case cases[] = {
        {"empty list", {}, {}, 1},
        {"1-4 and 7 of 5 records", {1, 2, 3, 4, 7}, {}, 6},
        {"6 and 7 taken, 4 and 5 below the start", {1, 2, 3, 6, 7}, {}, 8},
        {"a cancelled order's number is taken too", {1, 2, 4}, {4}, 5},
    };
    for (const Case& c : cases) {
        xbase::close_all();
        tables::NARU_DBF_UPDATE({}, false, true);
        xbase::close_all();
        for (int n : c.numbers) {
            const bool cancelled = std::find(c.cancelled.begin(), c.cancelled.end(), n) != c.cancelled.end();
            order(seq(n), day(2024, 5, 7), cancelled ? "== PONISTENO ==" : "Kupac");
        }
        open_list();
        list().go_to(1);
        list().set_order(2);
        EXPECT_EQ(orders::NOVI_BROJ(), c.proposal) << c.what;
        EXPECT_EQ(list().order(), 1) << c.what;
        EXPECT_EQ(list().recno(), 1u) << c.what;
    }
}

TEST_F(ListOpsTest, ProposalIsZeroWhenNoFourDigitNumberIsLeft) {
    {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "BULK", o);
        ASSERT_TRUE(r) << r.reason;
        for (int i = 0; i < 9999; ++i) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", "X" + seq(i));
        }
        r.area->create_index(tables::data_path("CS_01_B.NTX"), "BRJ0_");
        r.area->create_index(tables::data_path("CS_01_D.NTX"), "DAT0_");
        xbase::close_area(*r.area);
    }
    open_list();
    EXPECT_EQ(orders::NOVI_BROJ(), 0);
    // The user may still type a free number.
    ui_->answer_text("17");
    EXPECT_TRUE(orders::SPISAK_DODAJ_DOKUMENT());
    EXPECT_EQ(text::trim(list().str("BRJ0_")), "C01-0017");
}

TEST_F(ListOpsTest, AddWithTheProposedNumberWritesTheListAndSpecialDataRecords) {
    order("0001");
    order("0002");
    open_list();
    list().go_top();
    xbase::select(1);  // the caller's area is selected again afterwards
    xbase::select("oSPISAK");
    ui_->answer_text("3");
    EXPECT_TRUE(orders::SPISAK_DODAJ_DOKUMENT());
    ui_->expect_done();
    EXPECT_EQ(shown(), (std::vector<std::string>{"prompt Broj dokumenta: [Upisati novi Broj dokumenta za novi dokument]",
                                                 "info OTVOREN: [Novi dokument C01-0003]"}));
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    EXPECT_EQ(list().order(), 1);
    EXPECT_EQ(list().str("BRJ0_"), "C01-0003    ");

    const auto s = rows('S');
    ASSERT_EQ(s.size(), 3u);
    const Fields& n = s[2];
    EXPECT_EQ(n.at("DAT0_").date(), docs::today_date());
    EXPECT_EQ(text_of(n, "ZNAK_"), std::string(25, ' '));
    EXPECT_EQ(text_of(n, "MAGS_"), "01");
    EXPECT_EQ(trimmed(n, "MAGN_"), "Magacin gotovih proizvoda");
    EXPECT_EQ(text_of(n, "OPST_"), "  ");
    EXPECT_TRUE(text::trim(text_of(n, "DOBN_")).empty());
    const std::string uuid = text_of(n, "UUID_");
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid.find(' '), std::string::npos);

    const auto c = rows('C');
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(text_of(c[0], "BRJ0_"), "C01-0003    ");
    EXPECT_EQ(text_of(c[0], "UUID_"), uuid);
    // The special data is found by its identity index.
    auto sd = xbase::use(tables::data_path("CC_01.DBF"), "SDCHK", {{}, false, {tables::data_path("CC_01.NTX")}});
    ASSERT_TRUE(sd);
    EXPECT_TRUE(sd.area->seek(xbase::Value(uuid), false));
}

// The add's journal names the indexes it changes, so that its repair after a
// crash of the machine rebuilds them: each file it writes reaches the disk
// once, none twice for an index's first change.
TEST_F(ListOpsTest, AnAddFlushesEachFileItWritesOnce) {
    order("0001");
    open_list();
    auto flushed = std::make_shared<std::map<std::string, int>>();
    xbase::testing::set_after_sync([flushed](const xbase::File& f) {
        const std::string name = std::filesystem::path(f.path()).filename().string();
        if (name.rfind("CS_01", 0) == 0 || name.rfind("CC_01", 0) == 0) ++(*flushed)[name];
    });
    ui_->answer_text("2");
    EXPECT_TRUE(orders::SPISAK_DODAJ_DOKUMENT());
    xbase::testing::set_after_sync({});
    EXPECT_EQ(*flushed, (std::map<std::string, int>{
                            {"CC_01.DBF", 1}, {"CC_01.NTX", 1}, {"CS_01.DBF", 1}, {"CS_01_B.NTX", 1}, {"CS_01_D.NTX", 1}}));
}

TEST_F(ListOpsTest, TypedNumbersAreZeroFilledRefusedWhenTakenAndCancelledByZero) {
    order("0001");
    order("0004", day(2024, 5, 7), "== PONISTENO ==");
    order("0002");
    open_list();
    list().go_to(3);
    struct Case {
        const char* typed;  // nullptr: the entry is cancelled
        bool result;
        std::vector<std::string> boxes;  // after the prompt
        std::string stands_on;           // number of the current record afterwards
        std::size_t records;
    };
    const Case cases[] = {
        {"0", false, {}, "C01-0002", 3},
        {nullptr, false, {}, "C01-0002", 3},
        {"1", true, {"error STOP: [Postoji dokument C01-0001]"}, "C01-0001", 3},
        {"4", true, {"error STOP: [Postoji dokument C01-0004]"}, "C01-0004", 3},
        {"12", true, {"info OTVOREN: [Novi dokument C01-0012]"}, "C01-0012", 4},
        // The entry takes four digits; more are cut off.
        {"12345", true, {"info OTVOREN: [Novi dokument C01-1234]"}, "C01-1234", 5},
    };
    for (const Case& c : cases) {
        first_box_ = ui_->boxes().size();
        if (c.typed)
            ui_->answer_text(c.typed);
        else
            ui_->cancel_text();
        EXPECT_EQ(orders::SPISAK_DODAJ_DOKUMENT(), c.result) << (c.typed ? c.typed : "cancel");
        auto b = shown();
        ASSERT_FALSE(b.empty());
        b.erase(b.begin());
        EXPECT_EQ(b, c.boxes) << (c.typed ? c.typed : "cancel");
        EXPECT_EQ(text::trim(list().str("BRJ0_")), c.stands_on) << (c.typed ? c.typed : "cancel");
        EXPECT_EQ(rows('S').size(), c.records) << (c.typed ? c.typed : "cancel");
        list().go_to(3);
    }
}

TEST_F(ListOpsTest, AddWithoutTheSpecialDataTableKeepsTheListRecordAndSaysNothingOfIt) {
    open_list();
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult held;
    auto other = xbase::WorkArea::open_detached(tables::data_path("CC_01.DBF"), ex, held);
    ASSERT_TRUE(held);
    ui_->answer_text("1");
    EXPECT_TRUE(orders::SPISAK_DODAJ_DOKUMENT());
    other->close();
    EXPECT_EQ(shown().back(), "info OTVOREN: [Novi dokument C01-0001]");
    EXPECT_EQ(rows('S').size(), 1u);
    EXPECT_TRUE(rows('C').empty());
}

// An add killed before each of its writes, or on a full disk from each of
// them: the list record and its special-data record are both there or
// neither once the next numbering lock settled what was left, and a full
// disk ends with a box.
// A power cut after each flush of the run leaves the same after the next
// open (the run whole once it said so), and every index it changed agrees
// with its table.
TEST_F(ListOpsTest, AnAddIsBothRecordsOrNeitherAfterAKillOrAFullDisk) {
    order("0001");
    put('C', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-0001"}});
    xbase::close_all();
    const std::vector<std::string> prefixes = {"CS_01", "CC_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] {
        xbase::close_all();
        testsupport::put_back_files(data_dir_, saved, prefixes);
    };
    // The live records of both tables by number, and how many of each.
    const auto state = [&] {
        std::string out;
        for (const char t : {'S', 'C'}) {
            const auto r = rows(t);
            out += std::string(1, t) + " " + std::to_string(r.size()) + ":";
            for (const Fields& f : r) out += " " + trimmed(f, "BRJ0_");
            out += "\n";
        }
        return out;
    };
    const auto add = [&] {
        open_list();
        ui_->answer_text("2");
        orders::SPISAK_DODAJ_DOKUMENT();
        const bool added = !ui_->boxes().empty() && ui_->boxes().back().title == "OTVOREN";
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
            // The disk is still full when the test closes the tables.
        }
        return added;
    };
    const auto next_open = [&] {
        return ops::repair_journals(data_dir_, {"CS_01.DBF", "CC_01.DBF"});
    };
    const testsupport::KillSweep add_sweep{"add", data_dir_, reset, state, add, next_open, add};
    EXPECT_GT(testsupport::sweep_kills(add_sweep), 3);
    EXPECT_GT(testsupport::sweep_power_cuts(add_sweep), 3);

    reset();
    const auto told_right =
        testsupport::as_before_once_settled(state(), [&] { (void)next_open(); }, state);
    EXPECT_GT(testsupport::sweep_full_disk({"add", reset, add, [&] { return ui_->boxes().size(); }, told_right}), 3);
}

// The worker of the add for a caller that chose the number takes the one
// core: a number that is there is refused, a free one gets both records.
TEST_F(ListOpsTest, TheAddOfAChosenNumberChecksItUnderTheNumberingLock) {
    order("0001");
    open_list();
    EXPECT_FALSE(orders::SPISAK_DODAJ_DOKUMENT_("C01-0001", "uuid-again"));
    EXPECT_EQ(shown().back(), "error STOP: [Postoji dokument C01-0001]");
    EXPECT_TRUE(orders::SPISAK_DODAJ_DOKUMENT_("C01-0005", "uuid-0005"));
    EXPECT_EQ(shown().back(), "info OTVOREN: [Novi dokument C01-0005]");
    xbase::close_all();
    const auto s = rows('S');
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(trimmed(s[1], "UUID_"), "uuid-0005");
    const auto c = rows('C');
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(trimmed(c[0], "UUID_"), "uuid-0005");
}

// Two processes add orders as fast as they can, each taking the proposal and
// trying again when another took that number first. No number may come out
// twice and every order reported as opened must be in the list.
TEST_F(ListOpsTest, TwoProcessesAddingAtOnceGetDifferentNumbersAndLoseNoOrder) {
    constexpr int kEach = 25;
    const auto worker = [&]() -> int {
        dialogs::TestUi quiet;  // answers come one add at a time
        dialogs::ScopedUi use(quiet);
        if (!orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01")) return 2;
        int opened = 0;
        for (int tries = 0; opened < kEach && tries < 20 * kEach; ++tries) {
            xbase::select("oSPISAK");
            const std::size_t before = quiet.boxes().size();
            quiet.answer_text(std::to_string(orders::NOVI_BROJ()));
            orders::SPISAK_DODAJ_DOKUMENT();
            for (std::size_t i = before; i < quiet.boxes().size(); ++i)
                if (quiet.boxes()[i].title == "OTVOREN") ++opened;
        }
        xbase::close_all();
        return opened == kEach ? 0 : 1;
    };
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) _exit(worker());
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a process could not open its orders";
    }
    const auto s = rows('S');
    EXPECT_EQ(s.size(), std::size_t(2 * kEach));
    std::set<std::string> numbers, identities;
    for (const Fields& f : s) {
        numbers.insert(trimmed(f, "BRJ0_"));
        identities.insert(text_of(f, "UUID_"));
    }
    EXPECT_EQ(numbers.size(), s.size()) << "a number was given twice";
    EXPECT_EQ(identities.size(), s.size());
    EXPECT_EQ(rows('C').size(), s.size()) << "every order has its special data";
}

// The main program adds orders in one process while a sibling program adds
// to the same list through the shared library in another: both take the one
// numbering lock, so no number comes out twice and no added order is lost.
TEST_F(ListOpsTest, TheMainProgramAndTheLibrarysAddInAnotherProcessNeverShareANumber) {
    constexpr int kEach = 25;
    // Adds until kEach documents are opened; each try takes the proposal, and
    // a number another process took meanwhile is refused and tried again.
    const auto add_all = [&](bool library) {
        dialogs::TestUi quiet;
        dialogs::ScopedUi use(quiet);
        if (!orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01")) return false;
        int opened = 0;
        for (int tries = 0; opened < kEach && tries < 20 * kEach; ++tries) {
            xbase::select("oSPISAK");
            const std::size_t before = quiet.boxes().size();
            if (library) {
                quiet.answer_text(std::to_string(docs::NOVI_BROJ()));
                docs::SPISAK_DODAJ();
            } else {
                quiet.answer_text(std::to_string(orders::NOVI_BROJ()));
                orders::SPISAK_DODAJ_DOKUMENT();
            }
            for (std::size_t i = before; i < quiet.boxes().size(); ++i)
                if (quiet.boxes()[i].title == "OTVOREN") ++opened;
        }
        xbase::close_all();
        return opened == kEach;
    };
    testsupport::Workstation sibling([&](testsupport::Workstation&) { return add_all(true); });
    EXPECT_TRUE(add_all(false)) << "the main program could not open its orders";
    EXPECT_TRUE(sibling.join()) << "the sibling program could not open its documents";

    const auto s = rows('S');
    EXPECT_EQ(s.size(), std::size_t(2 * kEach));
    std::set<std::string> numbers;
    std::size_t with_identity = 0;
    for (const Fields& f : s) {
        numbers.insert(trimmed(f, "BRJ0_"));
        if (!text::is_blank(text_of(f, "UUID_"))) ++with_identity;
    }
    EXPECT_EQ(numbers.size(), s.size()) << "a number was given twice";
    EXPECT_EQ(with_identity, std::size_t(kEach)) << "the main program's orders carry their identity";
}

}  // namespace
}  // namespace lotest
