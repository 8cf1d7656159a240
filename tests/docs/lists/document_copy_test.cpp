// Duplicating a document of a sibling program's list: its list record, items
// and (production orders) address record under a new number.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "docs/lists/document_copy.h"
#include "docs_list_fixture.h"
#include "ops/journal.h"
#include "docs/base/numbering_lock.h"
#include "support/box_probe.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/other_process.h"
#include "support/kill_sweep.h"
#include "support/write_fault_sweep.h"

namespace doclists {
namespace {

using dialogs::BoxKind;

class CopyTest : public DocsListTest {
protected:
    // A production order X01-0001 with three items and its address record,
    // and X01-0002 beside it.
    void source_documents() {
        source_ = document({{"BRJ0_", "X01-0001"}, {"DAT0_", day(2024, 3, 1)}, {"DOBS_", "00017"},
                            {"DOBN_", "Pogon 17"}, {"DOBO_", "AB"}, {"KLON_", "staro"}, {"ZBIR_", 1234.5},
                            {"STAT_", "PT"}, {"UUID_", "uuid-source"}});
        document({{"BRJ0_", "X01-0002"}, {"UUID_", "uuid-other"}});
        for (int i = 1; i <= 3; ++i)
            item({{"BRJ0_", "X01-0001"}, {"DAT0_", day(2024, 3, 1)}, {"ROBS_", "0000" + std::to_string(i)},
                  {"KOLI_", double(i)}, {"UUID_", "uuid-source"}, {"LINK_", "link-" + std::to_string(i)}});
        item({{"BRJ0_", "X01-0002"}, {"ROBS_", "00009"}, {"UUID_", "uuid-other"}, {"LINK_", "link-9"}});
        if (!session::session().Spi_dokX.empty() && session::session().REFERAT == "PROIZVODNI NALOG")
            address({{"BRJ0_", "X01-0001"}, {"NAZ0_", "Izdaje"}, {"UUID_", "uuid-source"}});
    }
    xbase::WorkArea& list_on_source() {
        xbase::WorkArea& list = open_list();
        list.set_order(0);
        list.go_to(source_);
        list.set_order(1);
        return list;
    }
    std::vector<Fields> of(const std::string& file, const std::string& number) {
        std::vector<Fields> out;
        for (const Fields& f : rows(file))
            if (trimmed(f, "BRJ0_") == number) out.push_back(f);
        return out;
    }
    // The copy's core over its own opening of the list, standing on the
    // source, with fixed identities; its outcome.
    ops::Outcome copy_core(const std::string& key) {
        xbase::SelectionGuard keep;
        const auto& s = session::session();
        xbase::UseOptions o;
        o.indexes = {tables::data_path(s.docs.Spi_dokB), tables::data_path(s.docs.Spi_dokD)};
        auto l = xbase::use(tables::data_path(s.docs.Spi_dok), "COPYLIST", o);
        EXPECT_TRUE(l) << l.reason;
        l.area->go_to(source_);
        const auto source = ops::OrderRef::at(*l.area);
        const auto specs = docs::document_copy_tables(s);
        xbase::SetResult r = xbase::open_set(specs);
        if (!r) return ops::Outcome::of(r);
        auto journaled = specs;
        journaled.push_back(docs::journal_list_table(*l.area, "Spisak dokumenata"));
        ops::Journal journal("document-copy", "dupliranje", journaled);
        int links = 0;
        const docs::CopyState state{key, "copy-uuid", day(2024, 6, 1),
                                    [&] { return "link-" + std::to_string(++links); }};
        ops::Outcome done = docs::copy_document(r.set, *source, state, &journal);
        EXPECT_EQ(text::trim(l.area->str("BRJ0_")), done.ok() ? key : "X01-0001")
            << "the list stands on the copy, else on the source";
        r.set.close();
        xbase::close_area(*l.area);
        return done;
    }
    // The kind's tables' live records as their indexes find them.
    static std::string tables_state() {
        const auto& s = session::session();
        std::string out;
        const std::pair<std::string, std::string> indexed[] = {{s.docs.Spi_dok, s.docs.Spi_dokB},
                                                               {s.docs.Spi_dok, s.docs.Spi_dokD},
                                                               {s.docs.Sta_dok, s.docs.Sta_dokB},
                                                               {s.Spi_dokX, s.Spi_dokXX}};
        for (const auto& [file, ix] : indexed) {
            if (!std::filesystem::exists(tables::data_path(file))) continue;
            out += indexed_rows(file, ix, [](xbase::WorkArea& a) {
                // The copy by its identity: a re-run after a repair takes another
                // number, the taken-back copy's still counting as taken.
                const std::string uuid = text::trim(a.str("UUID_"));
                std::string line = (uuid == "copy-uuid" ? std::string("copy") : a.str("BRJ0_")) + "|" + uuid;
                if (a.field_index("LINK_") >= 0) line += "|" + text::trim(a.str("LINK_"));
                return line;
            });
        }
        return out;
    }
    std::uint32_t source_ = 0;
};

TEST_F(CopyTest, ProductionOrderIsCopiedWithItsItemsAndAddressUnderNewIdentities) {
    source_documents();
    xbase::WorkArea& list = list_on_source();
    const int caller = xbase::selected();
    ui_->answer_text("7").answer_yes();
    docs::DUPLIRANJE_DOKUMENTA();
    ui_->expect_done();
    EXPECT_EQ(xbase::selected(), caller);
    EXPECT_EQ(text::trim(list.str("BRJ0_")), "X01-0007") << "the list stands on the copy";
    EXPECT_EQ(xbase::area("oRACUNI"), nullptr);
    EXPECT_EQ(xbase::area("oDODATAK"), nullptr);

    const auto b = boxes();
    const dialogs::Box& prompt = b[0];
    EXPECT_EQ(prompt.title, "Dupliranje");
    EXPECT_EQ(prompt.lines, std::vector<std::string>{"Duplira se dokument bro X01-0001 u novi broj:"});
    const dialogs::Box& question = b[1];
    EXPECT_EQ(question.title, "Dupliranje dokumenta");
    EXPECT_EQ(question.lines,
              (std::vector<std::string>{"Duplira se dokument broj X01-0001", "u duplikat dokument broj X01-0007", ""}));
    EXPECT_EQ(b.back().title, "Duplirano");
    EXPECT_EQ(b.back().lines, (std::vector<std::string>{"Dupliran je dokument broj X01-0001",
                                                        "u novi dokument sa brojem X01-0007"}));
    xbase::close_all();

    const auto& s = session::session();
    const auto heads = of(s.docs.Spi_dok, "X01-0007");
    ASSERT_EQ(heads.size(), 1u);
    const Fields& h = heads[0];
    const std::string uuid = h.at("UUID_").text();
    EXPECT_EQ(text::length(text::trim(uuid)), 36u);
    EXPECT_EQ(h.at("DAT0_").date(), today());
    EXPECT_EQ(trimmed(h, "DOBO_"), "DP");
    EXPECT_EQ(trimmed(h, "KLON_"), "Duplirani Dokument");
    EXPECT_EQ(trimmed(h, "DOBN_"), "Pogon 17") << "partner, amounts and status as the source";
    EXPECT_EQ(h.at("ZBIR_").number(), 1234.5);
    EXPECT_EQ(trimmed(h, "STAT_"), "PT");
    EXPECT_EQ(rows(s.docs.Spi_dok).size(), 3u);

    const auto lines = of(s.docs.Sta_dok, "X01-0007");
    ASSERT_EQ(lines.size(), 3u);
    std::set<std::string> links;
    for (const Fields& f : lines) {
        EXPECT_EQ(f.at("UUID_").text(), uuid);
        EXPECT_EQ(f.at("DAT0_").date(), today());
        links.insert(trimmed(f, "LINK_"));
    }
    EXPECT_EQ(links.size(), 3u) << "each item its own identity";
    for (const char* old : {"link-1", "link-2", "link-3"}) EXPECT_EQ(links.count(old), 0u);
    EXPECT_EQ(rows(s.docs.Sta_dok).size(), 7u);

    const auto extra = of(s.Spi_dokX, "X01-0007");
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].at("UUID_").text(), uuid);
    EXPECT_EQ(trimmed(extra[0], "NAZ0_"), "Izdaje");

    // The source is unchanged.
    const auto src = of(s.docs.Spi_dok, "X01-0001");
    ASSERT_EQ(src.size(), 1u);
    EXPECT_EQ(trimmed(src[0], "UUID_"), "uuid-source");
    EXPECT_EQ(of(s.docs.Sta_dok, "X01-0001").size(), 3u);
}

TEST_F(CopyTest, RequisitionCopiesListAndItemsOnlyAndProposesTheNextFreeKey) {
    use_kind(kTrebovanje);  // no address table exists for it
    source_ = document({{"BRJ0_", "T01-0001"}, {"UUID_", "uuid-source"}});
    document({{"BRJ0_", "T01-0003"}, {"DOBN_", "== PONISTENO =="}});
    item({{"BRJ0_", "T01-0001"}, {"ROBS_", "00001"}, {"UUID_", "uuid-source"}});
    list_on_source();
    struct Asked : dialogs::TestUi {
        using TestUi::TestUi;
        std::optional<std::string> ask_text(const dialogs::Prompt& p) override {
            prompts.push_back(p);
            return TestUi::ask_text(p);
        }
        std::vector<dialogs::Prompt> prompts;
    } asked([](const std::string& m) { ADD_FAILURE() << m; });
    dialogs::ScopedUi use(asked);
    asked.answer_text("4").answer_yes();
    docs::DUPLIRANJE_DOKUMENTA();
    asked.expect_done();
    ASSERT_EQ(asked.prompts.size(), 1u);
    // Two records: the scan starts at 3, which a cancelled document holds.
    EXPECT_EQ(asked.prompts[0].initial, "0004");
    EXPECT_EQ(asked.prompts[0].width, 4);
    EXPECT_EQ(asked.boxes().back().title, "Duplirano");
    xbase::close_all();
    EXPECT_EQ(of(session::session().docs.Spi_dok, "T01-0004").size(), 1u);
    EXPECT_EQ(of(session::session().docs.Sta_dok, "T01-0004").size(), 1u);
}

TEST_F(CopyTest, ATakenNumberIsRefusedAndNothingIsCopied) {
    source_documents();
    xbase::WorkArea& list = list_on_source();
    ui_->answer_text("2");
    docs::DUPLIRANJE_DOKUMENTA();
    ui_->expect_done();
    ASSERT_EQ(boxes().back().kind, BoxKind::Error);
    EXPECT_EQ(boxes().back().lines, std::vector<std::string>{"Postoji Dokument sa brojem X01-0002"});
    EXPECT_EQ(list.recno(), source_) << "kept on the source";
    xbase::close_all();
    EXPECT_EQ(rows(session::session().docs.Spi_dok).size(), 2u);
    EXPECT_EQ(rows(session::session().docs.Sta_dok).size(), 4u);
}

TEST_F(CopyTest, AnEmptyAnswerOrANoEndsItAndZerosAreAskedAgain) {
    source_documents();
    list_on_source();
    ui_->answer_text("");
    docs::DUPLIRANJE_DOKUMENTA();
    ui_->answer_text("5").answer_no();
    docs::DUPLIRANJE_DOKUMENTA();
    // Zeros (or letters) give no document number: the prompt comes again.
    ui_->answer_text("0000").answer_text("ab").answer_text("");
    docs::DUPLIRANJE_DOKUMENTA();
    ui_->expect_done();
    for (const auto& b : boxes()) EXPECT_NE(b.title, "Duplirano");
    xbase::close_all();
    EXPECT_EQ(rows(session::session().docs.Spi_dok).size(), 2u);
    EXPECT_EQ(rows(session::session().docs.Sta_dok).size(), 4u);
}

TEST_F(CopyTest, BusyItemsTableIsReportedAndNothingStaysOpen) {
    source_documents();
    list_on_source();
    {
        // Another program holds the items exclusively.
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        ASSERT_TRUE(testsupport::hold_table(tables::data_path(session::session().docs.Sta_dok), "HOLDER", o));
    }
    ui_->answer_text("8").answer_yes();
    docs::DUPLIRANJE_DOKUMENTA();
    ui_->expect_done();
    const dialogs::Box last = boxes().back();
    bool named = false;
    for (const auto& l : last.lines) named |= l.find("Stavke materijala") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(xbase::area("oRACUNI"), nullptr);
    xbase::close_all();
    EXPECT_EQ(rows(session::session().docs.Spi_dok).size(), 2u);
}

// The core on its own, for a production order (with its address record) and
// a requisition (without): a key another station took meanwhile is refused
// with the routine's text; the copy gets the identities it is given.
TEST_F(CopyTest, TheCoreRefusesATakenKeyAndOtherwiseCopiesUnderTheGivenIdentities) {
    for (const Kind* k : {&kNalog, &kTrebovanje}) {
        SCOPED_TRACE(k->referat);
        use_kind(*k);
        source_documents();
        const std::string before = tables_state();
        const ops::Outcome taken = copy_core("X01-0002");
        EXPECT_EQ(taken.kind(), ops::Outcome::Kind::Refused);
        EXPECT_EQ(taken.message(), "Postoji Dokument sa brojem X01-0002");
        EXPECT_EQ(tables_state(), before);

        const ops::Outcome done = copy_core("X01-0007");
        ASSERT_TRUE(done.ok());
        EXPECT_EQ(done.title(), "Duplirano");
        EXPECT_EQ(done.message(), "Dupliran je dokument broj X01-0001\ru novi dokument sa brojem X01-0007");
        std::vector<std::string> links;
        for (const Fields& f : of(session::session().docs.Sta_dok, "X01-0007")) links.push_back(trimmed(f, "LINK_"));
        EXPECT_EQ(links, (std::vector<std::string>{"link-1", "link-2", "link-3"}));
        const bool address = k == &kNalog;
        EXPECT_EQ(address ? of(session::session().Spi_dokX, "X01-0007").size() : 0u, address ? 1u : 0u);
        EXPECT_EQ(of(session::session().docs.Spi_dok, "X01-0007").at(0).at("DAT0_").date(), day(2024, 6, 1));
        EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    }
}

// The copy on a full disk from each of its writes on: it ends with its box
// and the program going on, and once the next open settled what was left
// there is no copy, as the box says.
TEST_F(CopyTest, TheCopyOnAFullDiskEndsWithABoxAndLeavesNoCopy) {
    source_documents();
    const auto reset = files_put_back({"XS_01", "XT_01", "XX_01", "OP-"});
    const auto op = [&] {
        list_on_source();
        ui_->answer_text("7").answer_yes();
        const std::size_t from = ui_->boxes().size();
        docs::DUPLIRANJE_DOKUMENTA();
        return ui_->boxes().size() > from && ui_->boxes().back().title == "Duplirano";
    };
    reset();
    const auto told_right = testsupport::as_before_once_settled(
        tables_state(), [&] { (void)ops::repair_journals(data_dir_, {"XS_01.DBF"}); }, [] { return tables_state(); });
    EXPECT_GT(testsupport::sweep_full_disk({"copy", reset, op, [&] { return ui_->boxes().size(); }, told_right}), 6);
}

// A dead rewrite's journal over the items alone (one the list's numbering
// lock does not settle): while another workstation holds the numbering lock
// the copy is refused and settles nothing; with the lock free it settles the
// journal under the lock, shows the note with the lock let go before it asks
// for the number, and copies the rows as the repair left them.
TEST_F(CopyTest, AStopLeftOverTheItemsIsSettledOnlyUnderTheNumberingLock) {
    source_documents();
    leave_dead_rewrite(session::session().docs.Sta_dok, 1, "ROBS_", xbase::Value("99999"), true);
    const std::string list_path = tables::data_path(session::session().docs.Spi_dok);
    const auto numbering_lock_free = [list_path] {
        xbase::UseResult r;
        auto other = xbase::WorkArea::open_detached(list_path, {}, r);
        return other && r && docs::NumberingLock(*other, std::chrono::milliseconds(300)).held();
    };
    {
        testsupport::OtherProcess other([list_path] {
            xbase::UseResult r;
            static std::unique_ptr<xbase::WorkArea> area;
            area = xbase::WorkArea::open_detached(list_path, {}, r);
            static std::unique_ptr<docs::NumberingLock> held;
            held = std::make_unique<docs::NumberingLock>(*area);
            return held->held();
        });
        ASSERT_TRUE(other.holding());
        list_on_source();
        ui_->answer_text("7").answer_yes();
        docs::DUPLIRANJE_DOKUMENTA();
        ui_->expect_done();
        EXPECT_EQ(boxes().back().title, "MREŽA");
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1) << "nothing settled without the lock";
        xbase::close_all();
        EXPECT_TRUE(of(session::session().docs.Spi_dok, "X01-0007").empty());
    }
    const testsupport::BoxProbeUi& probing = probe_during_repair_notes(numbering_lock_free);
    const std::size_t before = boxes().size();
    list_on_source();
    ui_->answer_text("7").answer_yes();
    docs::DUPLIRANJE_DOKUMENTA();
    ui_->expect_done();
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    EXPECT_EQ(probing.answers(), std::vector<bool>{true}) << "the numbering lock is free while the note is up";
    const auto b = boxes();
    ASSERT_GE(b.size(), before + 3);
    EXPECT_EQ(b[before].lines.front(), "Nedovršena operacija je poništena: storno dokumenta X01-0001");
    EXPECT_EQ(b[before + 1].title, "Dupliranje") << "asked once told";
    EXPECT_EQ(b.back().title, "Duplirano");
    xbase::close_all();
    std::vector<std::string> articles;
    for (const Fields& f : of(session::session().docs.Sta_dok, "X01-0007")) articles.push_back(trimmed(f, "ROBS_"));
    EXPECT_EQ(articles, (std::vector<std::string>{"00001", "00002", "00003"})) << "the rows as the repair left them";
}

// Each write of the copy made to fail in turn, then the copy killed before
// each write and the tables opened again: every table and index shows the
// copy whole or not at all, and the copy can be made again.
TEST_F(CopyTest, TheCopyIsWholeOrAbsentWhicheverWriteFailsOrWhereverItIsKilled) {
    source_documents();
    const std::vector<std::string> prefixes = {"XS_01", "XT_01", "XX_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    const auto op = [&] { return copy_core("X01-0007").ok(); };
    EXPECT_GT(testsupport::sweep_write_faults({"copy", reset, tables_state, op}), 6);
    EXPECT_GT(testsupport::sweep_kills({"copy", data_dir_, reset, tables_state, op,
                                        [&] { return ops::repair_journals(data_dir_, {"XS_01.DBF"}); },
                                        [&] { return copy_core("X01-0008").ok(); }}),
              3);
}

}  // namespace
}  // namespace doclists
