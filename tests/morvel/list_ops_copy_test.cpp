// Duplicating an order: its list record, special data, items and descriptions
// under a new number and new identities.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "docs/base/list_ops_common.h"
#include "list_ops_fixture.h"
#include "ops/journal.h"
#include "orders/list_operations.h"
#include "orders/order_copy.h"
#include "dead_journal.h"
#include "docs/base/numbering_lock.h"
#include "orders/item_lines.h"
#include "orders/order_form.h"
#include "orders/order_save.h"
#include "platform/dialogs/keys.h"
#include "support/box_probe.h"
#include "support/full_disk_sweep.h"
#include "support/kill_sweep.h"
#include "support/power_cut.h"
#include "support/other_process.h"
#include "support/write_fault_sweep.h"

namespace lotest {
namespace {

class ListOpsCopyTest : public ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        order("0001");
        put('S', {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 3, 1)}, {"DOBS_", "0042"}, {"DOBN_", "Kupac doo"},
                  {"ZNAK_", "X"}, {"STAT_", "U RADU"}, {"FLAG_", "a"}, {"ZBIR_", 500.0}, {"PDV2_", 120.0},
                  {"UUID_", "src"}});
        // Two items of the same article, each with its own description.
        for (const char* link : {"L1", "L2"}) {
            put('T', {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 3, 1)}, {"ROBS_", "00010"}, {"KOLI_", 2.0},
                      {"CENA_FBR_", 125.0}, {"UUID_", "src"}, {"LINK_", link}});
            put('O', {{"BRJ0_", "C01-0005"}, {"ROBS_", "00010"}, {"UUID_", "src"}, {"LINK_", link},
                      {"OPIS_", std::string("opis ") + link}});
        }
        put('T', {{"ROBS_", "00099"}, {"UUID_", "src"}});  // emptied in the form
        put('T', {{"BRJ0_", "C01-0005"}, {"ROBS_", "00077"}, {"UUID_", "other"}, {"LINK_", "L9"}});
        put('C', {{"BRJ0_", "C01-0005"}, {"UUID_", "src"}});
        open_list();
        list().go_to(2);
    }

    // The copy's core over its own opening of the list, standing on the
    // source, with fixed identities; its outcome.
    static ops::Outcome copy_core(const std::string& number) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : files('S').indexes) o.indexes.push_back(tables::data_path(i));
        auto l = xbase::use(tables::data_path("CS_01.DBF"), "COPYLIST", o);
        EXPECT_TRUE(l) << l.reason;
        l.area->go_to(2);
        const auto source = ops::OrderRef::at(*l.area);
        const auto specs = orders::order_copy_tables(session::session());
        xbase::SetResult r = xbase::open_set(specs);
        if (!r) return ops::Outcome::of(r);
        ops::Journal journal("order-copy", "dupliranje", orders::order_copy_journal_tables(specs, *l.area));
        int links = 0;
        const orders::OrderCopy copy{number, "copy-uuid", day(2024, 6, 1),
                                     [&] { return "link-" + std::to_string(++links); }};
        ops::Outcome done = orders::copy_order(r.set, *source, copy, &journal);
        EXPECT_EQ(text::trim(l.area->str("BRJ0_")), done.ok() ? number : "C01-0005")
            << "the list stands on the copy, else on the source";
        r.set.close();
        xbase::close_area(*l.area);
        return done;
    }
    // copy_core to C01-0012 in a child killed at its k-th write (of the file
    // whose name ends with only, when given): the child's exit status (9:
    // killed, 0: the copy was whole before it), -1 when it did not exit.
    static int copy_killed_at(int k, const std::string& only = {}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int writes = 0;
            xbase::testing::set_write_fault([&writes, k, only](const std::string& path, std::uint64_t, std::size_t) {
                if (path.ends_with(only) && ++writes == k) ::_exit(9);
                return false;
            });
            ::_exit(copy_core("C01-0012").ok() ? 0 : 3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Each table's live records as every one of its indexes finds them.
    static std::string tables_state() {
        std::string s;
        for (const char t : {'S', 'T', 'O', 'C'}) {
            for (const std::string& ix : files(t).indexes) {
                xbase::SelectionGuard keep;
                xbase::UseOptions o;
                o.indexes = {tables::data_path(ix)};
                auto r = xbase::use(tables::data_path(files(t).dbf), "PEEK", o);
                EXPECT_TRUE(r) << r.reason;
                s += ix + "\n";
                for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
                    if (r.area->deleted()) continue;
                    xbase::WorkArea& a = *r.area;
                    // The copy by its identity: a re-run after a repair takes another
                    // number, the taken-back copy's still counting as taken.
                    const std::string uuid = text::trim(a.str("UUID_"));
                    s += (uuid == "copy-uuid" ? std::string("copy") : a.str("BRJ0_")) + "|" + uuid;
                    if (a.field_index("LINK_") >= 0) s += "|" + text::trim(a.str("LINK_"));
                    s += "\n";
                }
                xbase::close_area(*r.area);
            }
        }
        return s;
    }
};

TEST_F(ListOpsCopyTest, CopiesEveryRowOfTheSourceIdentityUnderNewNumberAndIdentities) {
    ui_->answer_text("12").answer_yes();
    EXPECT_TRUE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
    ui_->expect_done();
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "prompt Dupliranje: [Duplira se dokument broj 0005 u novi broj:]",
                           "question COPY - DUPLIKAT: [Duplira se dokument broj C01-0005] [u duplikat dokument broj "
                           "C01-0012] []",
                           "info COPY - DUPLIKAT: [Dupliran je dokument broj C01-0005] [u novi dokument sa brojem "
                           "C01-0012] [ ] [Kopija je identična sa originalom] [pa podatke kopije treba izmeniti.] []",
                       }));
    EXPECT_EQ(text::trim(list().str("BRJ0_")), "C01-0012") << "the list stands on the copy";
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");

    const auto s = rows('S');
    ASSERT_EQ(s.size(), 3u);
    const Fields& c = s[2];
    const std::string uuid = text_of(c, "UUID_");
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(c.at("DAT0_").date(), docs::today_date());
    EXPECT_EQ(trimmed(c, "ZNAK_"), "COPY");
    for (const char* same : {"DOBS_", "DOBN_", "STAT_", "FLAG_"}) EXPECT_EQ(c.at(same), s[1].at(same)) << same;
    EXPECT_EQ(c.at("ZBIR_").number(), 500);
    EXPECT_EQ(c.at("PDV2_").number(), 120);

    const auto cc = rows('C');
    ASSERT_EQ(cc.size(), 2u);
    EXPECT_EQ(trimmed(cc[1], "BRJ0_"), "C01-0012");
    EXPECT_EQ(text_of(cc[1], "UUID_"), uuid);

    std::vector<Fields> items, memos;
    for (const Fields& f : rows('T'))
        if (text_of(f, "UUID_") == uuid) items.push_back(f);
    for (const Fields& f : rows('O'))
        if (text_of(f, "UUID_") == uuid) memos.push_back(f);
    ASSERT_EQ(items.size(), 2u) << "neither the emptied row nor another order's row is copied";
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(rows('T').size(), 6u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(trimmed(items[i], "BRJ0_"), "C01-0012");
        EXPECT_EQ(items[i].at("DAT0_").date(), docs::today_date());
        EXPECT_EQ(items[i].at("KOLI_").number(), 2);
        EXPECT_EQ(items[i].at("CENA_FBR_").number(), 125);
        EXPECT_EQ(text_of(items[i], "LINK_").size(), 36u);
        // Each description follows its own item, not the first item of the article.
        EXPECT_EQ(text_of(memos[i], "LINK_"), text_of(items[i], "LINK_"));
        EXPECT_EQ(text_of(memos[i], "OPIS_"), "opis L" + std::to_string(i + 1));
        EXPECT_EQ(trimmed(memos[i], "BRJ0_"), "C01-0012");
    }
    EXPECT_NE(text_of(items[0], "LINK_"), text_of(items[1], "LINK_"));
}

TEST_F(ListOpsCopyTest, ARefusedOrCancelledCopyWritesNothingAndStaysOnTheSource) {
    struct Case {
        std::function<void(dialogs::TestUi&)> script;
        std::string last_box;
    };
    const Case cases[] = {
        {[](dialogs::TestUi& u) { u.answer_text("1"); }, "error GREŠKA: [Postoji Dokument sa brojem C01-0001]"},
        {[](dialogs::TestUi& u) { u.answer_text("0"); }, "prompt Dupliranje: [Duplira se dokument broj 0005 u novi broj:]"},
        {[](dialogs::TestUi& u) { u.answer_text("7").answer_no(); },
         "question COPY - DUPLIKAT: [Duplira se dokument broj C01-0005] [u duplikat dokument broj C01-0007] []"},
    };
    for (const Case& c : cases) {
        first_box_ = ui_->boxes().size();
        c.script(*ui_);
        EXPECT_FALSE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
        ui_->expect_done();
        EXPECT_EQ(shown().back(), c.last_box);
        EXPECT_EQ(list().recno(), 2u);
        EXPECT_EQ(rows('S').size(), 2u);
        EXPECT_EQ(rows('T').size(), 4u);
    }
}

TEST_F(ListOpsCopyTest, AnItemsTableThatCannotBeOpenedStopsTheCopyBeforeAnythingIsWritten) {
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult held;
    auto items = xbase::WorkArea::open_detached(tables::data_path("CT_01.DBF"), ex, held);
    ASSERT_TRUE(held);
    ui_->answer_text("12").answer_yes();
    EXPECT_FALSE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
    items->close();
    EXPECT_EQ(shown().back(), net("Stavke artikala"));
    EXPECT_EQ(rows('S').size(), 2u);
    EXPECT_EQ(list().recno(), 2u);
    EXPECT_FALSE(xbase::area("SM"));
}

// A table whose file cannot be read whole is named as a busy one: here the
// descriptions' index.
TEST_F(ListOpsCopyTest, ADamagedIndexIsNamedAsItsBusyTableWouldBe) {
    testsupport::spit(tables::data_path("CO_01.NTX"), "not an index");
    ui_->answer_text("12").answer_yes();
    EXPECT_FALSE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
    EXPECT_EQ(shown().back(), net("Opis artikla"));
    EXPECT_EQ(rows('S').size(), 2u);
    EXPECT_EQ(rows('T').size(), 4u);
    EXPECT_EQ(list().recno(), 2u);
}

// The core on its own: a number another station took meanwhile is refused
// with the routine's text; the copy gets the identities it is given.
TEST_F(ListOpsCopyTest, TheCoreRefusesATakenNumberAndOtherwiseCopiesUnderTheGivenIdentities) {
    xbase::close_area("oSPISAK");
    const std::string before = tables_state();
    const ops::Outcome taken = copy_core("C01-0001");
    EXPECT_EQ(taken.kind(), ops::Outcome::Kind::Refused);
    EXPECT_EQ(taken.message(), "Postoji Dokument sa brojem C01-0001");
    EXPECT_EQ(tables_state(), before);

    const ops::Outcome done = copy_core("C01-0012");
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done.title(), "COPY - DUPLIKAT");
    EXPECT_EQ(done.message(), "Dupliran je dokument broj C01-0005;u novi dokument sa brojem C01-0012; ;"
                              "Kopija je identična sa originalom;pa podatke kopije treba izmeniti.;");
    std::vector<std::string> links;
    for (const Fields& f : rows('T'))
        if (trimmed(f, "UUID_") == "copy-uuid") links.push_back(trimmed(f, "LINK_"));
    EXPECT_EQ(links, (std::vector<std::string>{"link-1", "link-2"}));
    const auto head = rows('S').back();
    EXPECT_EQ(head.at("DAT0_").date(), day(2024, 6, 1));
    EXPECT_EQ(trimmed(head, "BRJ0_"), "C01-0012");
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

// Each write of the copy made to fail in turn, then the copy killed before
// each write and the tables opened again: every table and index shows the
// copy whole or not at all, and the copy can be made again.
// A power cut after each flush of the run leaves the same after the next
// open (the run whole once it said so), and every index it changed agrees
// with its table.
TEST_F(ListOpsCopyTest, TheCopyIsWholeOrAbsentWhicheverWriteFailsOrWhereverItIsKilled) {
    xbase::close_area("oSPISAK");
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "CC_01", "OP-"};
    const auto source = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, source, prefixes); };
    const auto op = [] { return copy_core("C01-0012").ok(); };
    EXPECT_GT(testsupport::sweep_write_faults({"copy", reset, tables_state, op}), 8);
    const testsupport::KillSweep copy_sweep{"copy", data_dir_, reset, tables_state, op,
                                            [&] { return ops::repair_journals(data_dir_, {"CS_01.DBF"}); },
                                            [&] { return copy_core("C01-0013").ok(); }};
    EXPECT_GT(testsupport::sweep_kills(copy_sweep), 4);
    EXPECT_GT(testsupport::sweep_power_cuts(copy_sweep), 3);
}

// A deletion of another order's line that a writer left half done: the copy
// settles it under the list's numbering lock and not before, so another
// workstation holding that lock leaves the copy refused and the journal as it
// is; once the lock is free the copy settles it, copies, and shows the note
// with the lock let go (another workstation's add goes on meanwhile).
TEST_F(ListOpsCopyTest, TheCopySettlesWhatADeadWriterLeftUnderTheNumberingLockAndNotBefore) {
    xbase::close_area("oSPISAK");
    const orders::DocumentContext doc = orders::document_context(session::session());
    testsupport::leave_dead_journal([&] {
        ops::Journal j("order-form-item-delete", "brisanje artikla 00077", orders::item_tables(doc));
        // The row's LINK_ and UUID_ as stored (36 characters).
        const auto stored = [](const char* v) { return (v + std::string(36, ' ')).substr(0, 36); };
        j.finishing(orders::kBlankRowsStep,
                    {doc.Sta_dokB, doc.Sta_dokL, doc.Sta_memoL, "0", "4", stored("L9"), stored("other")});
        j.commit();
    });
    const auto l9_blanked = [] {
        bool blanked = true;
        for (const Fields& f : rows('T'))
            if (trimmed(f, "ROBS_") == "00077") blanked = false;
        return blanked;
    };
    const auto take_numbering_lock = [] { return testsupport::take_numbering_lock(tables::data_path("CS_01.DBF")); };
    {
        testsupport::OtherProcess other(take_numbering_lock);
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(copy_core("C01-0012").kind(), ops::Outcome::Kind::Busy);
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
        EXPECT_FALSE(l9_blanked());
        EXPECT_TRUE(boxes().empty());
    }
    testsupport::BoxProbeUi probe("NEDOVRŠENA OPERACIJA", take_numbering_lock);
    {
        const dialogs::ScopedUi scoped(probe);
        EXPECT_TRUE(copy_core("C01-0012").ok());
    }
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    EXPECT_TRUE(l9_blanked());
    const std::vector<std::string> notes = testsupport::repair_notes(probe.boxes(), 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Nedovršena operacija je završena: brisanje artikla 00077");
    EXPECT_EQ(probe.answers(), std::vector<bool>{true});
}

// A copy another workstation left unfinished while this one had the list
// open is told before the next copy here asks for its number: the note first,
// then the prompt and the question, and the copy made.
TEST_F(ListOpsCopyTest, WhatAnEarlierCopyLeftIsToldBeforeTheNextCopyIsAskedFor) {
    for (int k = 1; testsupport::journals_in(data_dir_) == 0; ++k) {
        ASSERT_LT(k, 400) << "no stop left the copy's journal";
        ASSERT_EQ(copy_killed_at(k), 9) << "the copy ended before a journal was left";
    }
    list().go_to(2);
    ui_->answer_text("13").answer_yes();
    EXPECT_TRUE(orders::SPISAK_DUPLIRANJE_DOKUMENTA());
    ui_->expect_done();
    std::vector<std::string> titles;
    for (const dialogs::Box& b : boxes()) titles.push_back(b.title);
    ASSERT_EQ(titles, (std::vector<std::string>{"NEDOVRŠENA OPERACIJA", "Dupliranje", "COPY - DUPLIKAT", "COPY - DUPLIKAT"}));
    EXPECT_EQ(boxes()[0].lines.at(0).rfind("Nedovršena operacija je ", 0), 0u) << boxes()[0].lines.at(0);
    EXPECT_NE(boxes()[0].lines.at(0).find("dupliranje"), std::string::npos) << boxes()[0].lines.at(0);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

// The copy from the list on a disk that fills at each of its writes in turn:
// it ends with its box and the program running, and once the next open
// settled what was left nothing of the copy is there.
TEST_F(ListOpsCopyTest, OnAFullDiskTheCopyEndsWithItsBoxAndLeavesNothing) {
    xbase::close_area("oSPISAK");
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "CC_01", "OP-"};
    const auto source = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] {
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
        }
        testsupport::put_back_files(data_dir_, source, prefixes);
    };
    const auto copy = [&] {
        open_list();
        list().go_to(2);
        ui_->answer_text("12").answer_yes();
        return orders::SPISAK_DUPLIRANJE_DOKUMENTA();
    };
    reset();
    const auto settle = [&] { (void)ops::repair_journals(data_dir_, {"CS_01.DBF"}); };
    EXPECT_GT(testsupport::sweep_full_disk({"copy", reset, copy, [&] { return ui_->boxes().size(); },
                                            testsupport::as_before_once_settled(tables_state(), settle, tables_state)}),
              8);
}

// A copy stopped at its end, which the next open takes back (its records
// stay, marked as deleted, in the shared tables), leaves its number free:
// copying to that number again makes the copy, and the list and its number
// index hold the number once, on the new copy.
TEST_F(ListOpsCopyTest, ACopyTakenBackByTheRepairLeavesItsNumberFree) {
    xbase::close_area("oSPISAK");
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "CC_01", "OP-"};
    const auto source = testsupport::folder_files(data_dir_, prefixes);
    // Every list record of the number, deleted or not: whether each is deleted.
    const auto holders = [] {
        std::vector<bool> out;
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "PEEK", {});
        EXPECT_TRUE(r);
        for (std::uint32_t n = 1; r && n <= r.area->reccount(); ++n) {
            r.area->go_to(n);
            if (text::trim(r.area->str("BRJ0_")) == "C01-0012") out.push_back(r.area->deleted());
        }
        if (r) xbase::close_area(*r.area);
        return out;
    };
    int taken_back = 0;
    for (int k = 1; k < 400; ++k) {
        testsupport::put_back_files(data_dir_, source, prefixes);
        const int status = copy_killed_at(k);
        if (status == 0) break;
        ASSERT_EQ(status, 9);
        (void)ops::repair_journals(data_dir_, {"CS_01.DBF"});
        if (holders() != std::vector<bool>{true}) continue;
        ++taken_back;
        EXPECT_TRUE(copy_core("C01-0012").ok()) << "killed before write " << k;
        EXPECT_EQ(holders(), std::vector<bool>{false}) << "killed before write " << k;
        xbase::UseOptions o;
        o.indexes = {tables::data_path("CS_01_B.NTX")};
        auto l = xbase::use(tables::data_path("CS_01.DBF"), "PEEK", o);
        ASSERT_TRUE(l);
        EXPECT_TRUE(l.area->seek(xbase::Value("C01-0012"), false));
        EXPECT_EQ(text::trim(l.area->str("UUID_")), "copy-uuid");
        EXPECT_FALSE(l.area->deleted());
        xbase::close_area(*l.area);
        if (HasFailure()) break;
    }
    EXPECT_GT(taken_back, 0) << "no stop left a copy taken back";
    testsupport::put_back_files(data_dir_, source, prefixes);
}


// Another workstation's copy killed after its append to the list (before
// its number is written, or after): the repair takes the record back, marked
// as deleted, and the next rebuild of the list's indexes takes it in. The
// order list shows the orders alone and counts them in its title, and the
// form, asked for on that record, opens nothing and stores nothing into it.
TEST_F(ListOpsCopyTest, ACopyKilledAfterItsAppendShowsInNoListAndLeavingItsRowStoresNothing) {
    xbase::close_area("oSPISAK");
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "CC_01", "OP-"};
    const auto source = testsupport::folder_files(data_dir_, prefixes);
    // The list's record 3 through a work area of its own: deleted, number; nullopt when there is none.
    const auto list_record = [](std::uint32_t n) -> std::optional<std::pair<bool, std::string>> {
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "PEEK", {});
        EXPECT_TRUE(r);
        if (!r) return std::nullopt;
        std::optional<std::pair<bool, std::string>> out;
        if (n <= r.area->reccount()) {
            r.area->go_to(n);
            out.emplace(r.area->deleted(), text::trim(r.area->str("BRJ0_")));
        }
        xbase::close_area(*r.area);
        return out;
    };
    // Killed before the list's third write (the append is its record and its
    // count) and before its fourth (the number written too).
    for (const auto& [kill_at, number] : {std::pair{3, ""}, std::pair{4, "C01-0012"}}) {
        SCOPED_TRACE(kill_at);
        testsupport::put_back_files(data_dir_, source, prefixes);
        ASSERT_EQ(copy_killed_at(kill_at, "CS_01.DBF"), 9) << "the copy was not killed";
        (void)ops::repair_journals(data_dir_, {"CS_01.DBF"});
        const std::pair<bool, std::string> taken_back{true, number};
        ASSERT_EQ(list_record(3), taken_back) << "the copy's record taken back";
        const std::size_t items = rows('T').size(), descriptions = rows('O').size();
        // The next rebuild of the list's indexes: the list's open builds those it misses.
        for (const auto& ix : files('S').indexes) std::filesystem::remove(tables::data_path(ix));

        orders::ListOperations ops;
        ops._DOKUMENT_OBRAZAC_TABELA = [] { return orders::_DOKUMENT_OBRAZAC_TABELA(); };
        ui_->window("LOC | NARUDŽBENICE  ( 2 )")
            .inspect([](dialogs::TestWindow& w) {
                const dialogs::Element* b = w.find("oBrowse");
                ASSERT_TRUE(b && b->source);
                ASSERT_EQ(b->source->row_count(), 2);
                EXPECT_EQ(text::trim(b->columns[0].text(0)), "C01-0001");
                EXPECT_EQ(text::trim(b->columns[0].text(1)), "C01-0005");
                EXPECT_FALSE(xbase::current().deleted()) << "the list stands on an order";
                EXPECT_EQ(w.current_row("oBrowse"), 0);
                // As a search by number could leave it: on the taken-back record.
                xbase::current().go_to(3);
            })
            .key(dialogs::vk::Tab)
            .key(dialogs::kEsc);
        EXPECT_TRUE(orders::SPISAK(ops));
        ui_->expect_done();
        EXPECT_EQ(list_record(3), taken_back) << "nothing stored into it";
        EXPECT_EQ(rows('T').size(), items) << "no item stored for it";
        EXPECT_EQ(rows('O').size(), descriptions);
        if (HasFailure()) break;
    }
    testsupport::put_back_files(data_dir_, source, prefixes);
}

}  // namespace
}  // namespace lotest
