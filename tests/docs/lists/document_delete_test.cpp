// Deleting a document from a sibling program's list, and the confirmation
// prompt of the calling programs.
#include <gtest/gtest.h>

#include "docs/lists/document_delete.h"
#include "docs_list_fixture.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "support/box_probe.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"
#include "support/write_fault_sweep.h"

namespace doclists {
namespace {

using dialogs::BoxKind;

class DeleteTest : public DocsListTest {
protected:
    void SetUp() override {
        DocsListTest::SetUp();
        document({{"BRJ0_", "X01-0001"}, {"DOBN_", "Prvi"}});
        target_ = document({{"BRJ0_", "X01-0002"}, {"DOBN_", "Drugi"}});
        document({{"BRJ0_", "X01-0002"}, {"DOBN_", "Drugi, dvaput"}});
        document({{"BRJ0_", "X01-0003"}, {"DOBN_", "Treci"}});
        item({{"BRJ0_", "X01-0001"}, {"ROBS_", "00001"}});
        item({{"BRJ0_", "X01-0002"}, {"ROBS_", "00002"}});
        item({{"BRJ0_", "X01-0002  "}, {"ROBS_", "00003"}});
        item({{"BRJ0_", "X01-0003"}, {"ROBS_", "00004"}});
    }
    // The numbers left in the list and the article codes left in the items.
    std::vector<std::string> numbers_left() const {
        std::vector<std::string> out;
        for (const Fields& f : rows(session::session().docs.Spi_dok)) out.push_back(trimmed(f, "BRJ0_"));
        return out;
    }
    std::vector<std::string> articles_left() const {
        std::vector<std::string> out;
        for (const Fields& f : rows(session::session().docs.Sta_dok)) out.push_back(trimmed(f, "ROBS_"));
        return out;
    }
    xbase::WorkArea& list_on_target() {
        xbase::WorkArea& list = open_list();
        list.set_order(0);
        list.go_to(target_);
        list.set_order(1);
        return list;
    }
    static docs::DocumentDeletion by_number(const std::string& number) {
        docs::DocumentDeletion d;
        d.field = "BRJ0_";
        d.match = ops::KeyMatch::Trimmed;
        d.keys = {number};
        d.blank_numbers = false;
        return d;
    }
    // The deletion's core over tables of its own; true when done.
    static bool delete_core(const std::string& number) {
        xbase::SelectionGuard keep;
        const auto specs = docs::document_delete_tables(session::session());
        xbase::SetResult r = xbase::open_set(specs);
        if (!r) return false;
        ops::Journal journal("document-delete", "brisanje", specs);
        return docs::delete_documents(r.set, by_number(number), journal).outcome.ok();
    }
    // The live records of both tables as each of their indexes finds them.
    static std::string tables_state() {
        const auto& s = session::session();
        std::string out;
        const std::pair<std::string, std::string> indexed[] = {
            {s.docs.Spi_dok, s.docs.Spi_dokB}, {s.docs.Spi_dok, s.docs.Spi_dokD}, {s.docs.Sta_dok, s.docs.Sta_dokB}};
        for (const auto& [file, ix] : indexed)
            out += indexed_rows(file, ix, [](xbase::WorkArea& a) {
                return a.str("BRJ0_") + "|" + (a.field_index("ROBS_") >= 0 ? a.str("ROBS_") : a.str("DOBN_"));
            });
        return out;
    }
    std::uint32_t target_ = 0;
};

TEST_F(DeleteTest, AskedDeletionRemovesEveryRecordAndItemOfTheNumberAndClosesTheList) {
    list_on_target();
    const int caller = xbase::selected();
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(docs::SPISAK_BRISI());
    ui_->expect_done();
    EXPECT_EQ(xbase::area("oSPISAK"), nullptr) << "the caller opens its list again";
    EXPECT_EQ(xbase::area("oRACUNI"), nullptr);
    EXPECT_EQ(xbase::selected(), caller);
    EXPECT_TRUE(session::session().RESTART1);
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"X01-0001", "X01-0003"}));
    EXPECT_EQ(articles_left(), (std::vector<std::string>{"00001", "00004"}));

    const auto b = boxes();
    ASSERT_GE(b.size(), 2u);
    const dialogs::Box& question = b[b.size() - 2];
    EXPECT_EQ(question.kind, BoxKind::Question);
    EXPECT_EQ(question.title, "BRISANJE");
    EXPECT_EQ(question.lines, std::vector<std::string>{"Briše se dokument broj X01-0002"});
    EXPECT_TRUE(question.deletion) << "No is proposed";
    EXPECT_EQ(b.back().title, "OBRISANO");
    EXPECT_EQ(b.back().lines, std::vector<std::string>{"Obrisan je dokument broj X01-0002"});
}

TEST_F(DeleteTest, ModeZeroAsksOnlyTheCodeAndSaysNothingAfter) {
    list_on_target();
    ui_->answer_code("POTVRDA");
    EXPECT_TRUE(docs::SPISAK_BRISI(0));
    ui_->expect_done();
    for (const auto& b : boxes()) EXPECT_NE(b.kind, BoxKind::Question);
    for (const auto& b : boxes()) EXPECT_NE(b.title, "OBRISANO");
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"X01-0001", "X01-0003"}));
}

TEST_F(DeleteTest, RefusalsChangeNothingAndKeepTheListOpen) {
    struct Case {
        const char* what;
        bool allowed;
        bool code;
        bool yes;
    };
    const Case cases[] = {
        {"deleting not allowed", false, true, true},
        {"code not given", true, false, true},
        {"answered no", true, true, false},
    };
    for (const Case& c : cases) {
        tolmir::INI_WRITE("L", "TOLMIRX", "brisanje", c.allowed, tolmir::default_settings_file());
        xbase::WorkArea& list = list_on_target();
        if (c.allowed) {
            if (c.code)
                ui_->answer_code("POTVRDA").answer_no();
            else
                ui_->cancel_code();
        }
        EXPECT_FALSE(docs::SPISAK_BRISI()) << c.what;
        ui_->expect_done();
        ASSERT_NE(xbase::area("oSPISAK"), nullptr) << c.what;
        EXPECT_EQ(&list, xbase::area("oSPISAK")) << c.what;
        EXPECT_FALSE(session::session().RESTART1) << c.what;
        xbase::close_all();
        EXPECT_EQ(numbers_left().size(), 4u) << c.what;
        EXPECT_EQ(articles_left().size(), 4u) << c.what;
    }
}

TEST_F(DeleteTest, ItemsHeldElsewhereGiveTheNetworkMessageAndLeaveTheListClosed) {
    list_on_target();
    open_items();  // another holder of the items (here: a work area of its own)
    xbase::select("oSPISAK");
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(docs::SPISAK_BRISI());
    ui_->expect_done();
    EXPECT_EQ(xbase::area("oSPISAK"), nullptr);
    EXPECT_FALSE(session::session().RESTART1);
    ASSERT_EQ(boxes().back().kind, BoxKind::Error);
    const dialogs::Box last = boxes().back();
    bool named = false;
    for (const auto& l : last.lines) named |= l.find("Stavke dokumenata") != std::string::npos;
    EXPECT_TRUE(named);
    xbase::close_all();
    EXPECT_EQ(numbers_left().size(), 4u);
    EXPECT_EQ(articles_left().size(), 4u);
}

// A dead rewrite's journal over the tables: while another workstation has
// the items open the deletion is refused and settles nothing; with the items
// free it settles the journal under its exclusive open, shows the note with
// the tables let go and deletes.
TEST_F(DeleteTest, AStopLeftOverTheTablesIsSettledOnlyUnderTheExclusiveOpen) {
    leave_dead_rewrite(session::session().docs.Sta_dok, 1, "ROBS_", xbase::Value("99999"));
    const std::string items = tables::data_path(session::session().docs.Sta_dok);
    {
        testsupport::OtherProcess other([&] { return testsupport::hold_table(items, "HELD"); });
        ASSERT_TRUE(other.holding());
        list_on_target();
        ui_->answer_code("POTVRDA").answer_yes();
        EXPECT_TRUE(docs::SPISAK_BRISI());
        ui_->expect_done();
        EXPECT_EQ(boxes().back().title, "MREŽA");
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1) << "nothing settled without the tables";
        EXPECT_EQ(articles_left(), (std::vector<std::string>{"99999", "00002", "00003", "00004"}));
    }
    const std::string list = tables::data_path(session::session().docs.Spi_dok);
    const testsupport::BoxProbeUi& probing = probe_during_repair_notes([list] {
        auto r = xbase::use(list, "OTHER", {});
        return bool(r);
    });
    list_on_target();
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(docs::SPISAK_BRISI());
    ui_->expect_done();
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    EXPECT_EQ(probing.answers(), std::vector<bool>{true}) << "the tables are free while the note is up";
    const auto b = boxes();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[2].lines.front(), "Nedovršena operacija je poništena: storno dokumenta X01-0001");
    EXPECT_EQ(b[3].title, "OBRISANO");
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"X01-0001", "X01-0003"}));
    EXPECT_EQ(articles_left(), (std::vector<std::string>{"00001", "00004"}));
}

// A journal over the items and a table another workstation holds alone
// cannot be settled now: the deletion tells it once, without asking the
// tables again and again, and deletes nothing over it, the tables told as
// busy; the journal stays for a later open.
TEST_F(DeleteTest, AJournalThatCannotBeSettledNowIsToldOnceAndTheDeletionWaitsForIt) {
    const std::string other_table = tables::data_path("ZZ_01.DBF");
    xbase::create_table(other_table, {{"BRJ0_", 'C', 12, 0}, {"N_", 'N', 4, 0}});
    const std::string items = tables::data_path(session::session().docs.Sta_dok);
    testsupport::leave_dead_rewrite({{items, "I", xbase::OpenMode::Shared, {}, {}},
                                     {other_table, "Z", xbase::OpenMode::Shared, {}, {}}},
                                    0, 4, "BRJ0_", "ROBS_", xbase::Value("99999"), "prepis");
    testsupport::OtherProcess other([&] {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        return testsupport::hold_table(other_table, "HELD", o);
    });
    ASSERT_TRUE(other.holding());
    list_on_target();
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(docs::SPISAK_BRISI());
    ui_->expect_done();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[2].title, "NEDOVRŠENA OPERACIJA");
    EXPECT_EQ(b[2].lines.front(), "Nedovršena operacija nije popravljena: prepis (ZZ_01.DBF je zauzeta)");
    EXPECT_EQ(b[3].title, "MREŽA");
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"X01-0001", "X01-0002", "X01-0002", "X01-0003"}));
    EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
}

TEST_F(DeleteTest, ListAtItsEndDeletesOnlyRecordsWithoutANumber) {
    document({{"BRJ0_", ""}, {"DOBN_", "Bez broja"}});
    item({{"BRJ0_", ""}, {"ROBS_", "00009"}});
    xbase::WorkArea& list = open_list();
    list.go_bottom();
    list.skip();
    ASSERT_TRUE(list.eof());
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(docs::SPISAK_BRISI());
    EXPECT_EQ(numbers_left().size(), 4u);
    EXPECT_EQ(articles_left().size(), 4u);
}

// The core on its own: its closing text; each of its writes made to fail in
// turn, then the deletion killed before each write and the tables opened
// again: both tables and their indexes hold the document whole or not at all.
TEST_F(DeleteTest, TheDeletionIsWholeOrAbsentWhicheverWriteFailsOrWhereverItIsKilled) {
    {
        const auto specs = docs::document_delete_tables(session::session());
        xbase::SetResult r = xbase::open_set(specs);
        ASSERT_TRUE(r);
        ops::Journal journal("document-delete", "brisanje", specs);
        const docs::DeletionRun run = docs::delete_documents(r.set, by_number("X01-0003  "), journal);
        EXPECT_TRUE(run.outcome.ok());
        EXPECT_EQ(run.documents, 1u);
    }
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"X01-0001", "X01-0002", "X01-0002"}));
    const std::vector<std::string> prefixes = {"XS_01", "XT_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    const auto op = [] { return delete_core("X01-0002"); };
    EXPECT_GT(testsupport::sweep_write_faults({"deletion", reset, tables_state, op}), 6);
    EXPECT_GT(testsupport::sweep_kills({"deletion", data_dir_, reset, tables_state, op,
                                        [&] { return ops::repair_journals(data_dir_, {"XS_01.DBF"}); }, op}),
              3);
}

// The asked deletion on a full disk from each of its writes on: it ends with
// its box and the program going on, and the box says what the next open
// leaves: the document whole, or, when it says the next open finishes the
// deletion, gone.
TEST_F(DeleteTest, TheDeletionOnAFullDiskEndsWithABoxThatSaysWhatTheNextOpenLeaves) {
    const auto reset = files_put_back({"XS_01", "XT_01", "OP-"});
    const auto op = [&] {
        list_on_target();
        ui_->answer_code("POTVRDA").answer_yes();
        const std::size_t errors = ui_->boxes().size();
        // True only when it told the deletion done.
        return docs::SPISAK_BRISI() && ui_->boxes().size() > errors && ui_->boxes().back().title == "OBRISANO";
    };
    reset();
    const std::string before = tables_state();
    ASSERT_TRUE(op());
    const std::string after = tables_state();
    const auto told_right = [&] {
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
        }
        const dialogs::Box last = ui_->boxes().back();
        (void)ops::repair_journals(data_dir_, {"XS_01.DBF"}, docs::document_delete_finishers());
        const bool finished = !last.lines.empty() && last.lines.front() == docs::kDeletionLeftToFinish;
        return last.title == "BRISANJE" && tables_state() == (finished ? after : before);
    };
    EXPECT_GT(testsupport::sweep_full_disk({"deletion", reset, op, [&] { return ui_->boxes().size(); }, told_right}), 6);
}

// The prompt that shows what it was asked with, and can be closed.
struct PromptUi : dialogs::TestUi {
    PromptUi() : TestUi([](const std::string& m) { ADD_FAILURE() << m; }) {}
    std::optional<std::string> ask_text(const dialogs::Prompt& p) override {
        prompts.push_back(p);
        if (close) return std::nullopt;
        return TestUi::ask_text(p);
    }
    std::vector<dialogs::Prompt> prompts;
    bool close = false;
};

TEST_F(DocsListTest, ConfirmationPromptAcceptsOnlyTheWordOfItsTitle) {
    struct Case {
        const char* word;
        const char* typed;  // nullptr: the window is closed
        bool accepted;
    };
    const Case cases[] = {
        {"BRISANJE", "BRISANJE", true},
        {"BRISANJE", "  BRISANJE  ", true},
        {"BRISANJE", "brisanje", false},
        {"BRISANJE", "", false},
        {"BRISANJE", nullptr, false},
        {"", "", true},
    };
    tolmir::set_master_code("7");
    for (const Case& c : cases) {
        PromptUi ui;
        dialogs::ScopedUi use(ui);
        if (c.typed)
            ui.answer_code(c.typed);
        else
            ui.close = true;
        EXPECT_EQ(docs::ZADAJ_SIFRU(c.word, "Upisati šifru"), c.accepted) << c.word << " / " << (c.typed ? c.typed : "closed");
        ASSERT_EQ(ui.prompts.size(), 1u);
        EXPECT_EQ(ui.prompts[0].title, c.word);
        EXPECT_EQ(ui.prompts[0].label, "Upisati šifru");
        EXPECT_EQ(ui.prompts[0].initial, std::string(20, ' '));
        EXPECT_EQ(ui.prompts[0].width, 20);
        ASSERT_TRUE(ui.prompts[0].font.has_value());
        const auto shown = ui.boxes_of(dialogs::BoxKind::Error);
        if (c.accepted) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, c.word);
            EXPECT_EQ(shown[0].lines, std::vector<std::string>{"Netačna šifra"});
        }
    }
    // No second code: the installation's master code is not taken here.
    PromptUi ui;
    dialogs::ScopedUi use(ui);
    ui.answer_code("7");
    EXPECT_FALSE(docs::ZADAJ_SIFRU("BRISANJE", "Upisati šifru"));
    tolmir::set_master_code("");
}

}  // namespace
}  // namespace doclists
