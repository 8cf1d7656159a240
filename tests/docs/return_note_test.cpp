// The return note as a trade program calls it from its document list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doc_caller_fixture.h"
#include "docs/base/key_tones.h"
#include "docs/lists/list_ops_storno.h"
#include "docs/lists/return_note.h"
#include "ops/journal.h"
#include "support/box_probe.h"
#include "support/dead_rewrite.h"
#include "support/full_disk_sweep.h"
#include "support/kill_sweep.h"
#include "support/write_fault_sweep.h"

namespace {

using testsupport::ymd;
using ::testing::ElementsAre;

class ReturnNote : public testsupport::DocumentCaller {
protected:
    void SetUp() override {
        DocumentCaller::SetUp();
        session::session().REFERAT = "KALKULACIJA";
        session::session().naziv_dokumenta = "KALKULACIJA CENA";
        add_document("K01-0001", ymd(2024, 7, 1));
        ASSERT_TRUE(list().rlock());
        list().put("OPST_", "R0");
        list().put("ZBIR_", 150.0);
        list().unlock();
        item_ = add_item("K01-0001", "00001", 3, 150);
        other_ = add_item("K01-0002", "00001", 5, 20);
        items().go_to(item_);
        ASSERT_TRUE(items().rlock());
        items().put("RABD_", -4.0);  // a negative amount of an ordinary document
        items().put("PPOD_", 30.0);
        items().put("CENA_VPR_", 50.0);
        items().unlock();
        stand_on("K01-0001");
        xbase::select("oSPISAK");
    }
    // Answers the question with the button and runs the routine.
    void run(int button) {
        ui_.answer_choice(button);
        xbase::select("oSPISAK");
        docs::POVRACAJ();
        ui_.expect_done();
        items().go_to(item_);
        list().skip(0);
    }
    std::string report() {
        const auto infos = ui_.boxes_of(dialogs::BoxKind::Info);
        return infos.empty() ? std::string() : infos.back().title + ": " + infos.back().lines.front();
    }
    std::uint32_t item_ = 0, other_ = 0;
};

TEST_F(ReturnNote, ADocumentBecomesAReturnNoteAndBack) {
    run(1);
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    const dialogs::Box question = ui_.boxes_of(dialogs::BoxKind::Alert).front();
    EXPECT_EQ(question.title, "DOKUMENT");
    EXPECT_THAT(question.lines, ElementsAre("Kalkulacija Cena K01-0001 prevodi se u Povratnicu:"));
    EXPECT_EQ(items().str("FLAG_"), "<");
    EXPECT_EQ(items().num("KOLI_"), -3);
    EXPECT_EQ(items().num("VRED_VPR_"), -150);
    EXPECT_EQ(items().num("RABD_"), -4);
    EXPECT_EQ(items().num("PPOD_"), -30);
    EXPECT_EQ(items().num("CENA_VPR_"), 50) << "unit prices keep their sign";
    EXPECT_EQ(list().str("OPST_"), "PO");
    EXPECT_EQ(list().num("ZBIR_"), -150);
    EXPECT_EQ(report(), "FORMIRAN DOKUMENT: POVRATNICA ARTIKALA DOBAVLJAČU K01-0001");
    ASSERT_EQ(ui_.tones().size(), 1u) << "one tone per item";
    EXPECT_EQ(ui_.tones()[0].frequency, docs::tones::kReturnNoteItem);

    // Asked again on the return note: the signs are set, not flipped.
    run(1);
    EXPECT_THAT(ui_.boxes_of(dialogs::BoxKind::Alert).back().lines,
                ElementsAre("Povratnica artikala K01-0001 prevodi se u Dokument:"));
    EXPECT_EQ(ui_.boxes_of(dialogs::BoxKind::Alert).back().title, "POVRATNICA");
    EXPECT_EQ(items().num("KOLI_"), -3);
    EXPECT_EQ(list().num("ZBIR_"), -150);

    run(2);
    EXPECT_EQ(items().str("FLAG_"), " ");
    EXPECT_EQ(items().num("KOLI_"), 3);
    EXPECT_EQ(items().num("RABD_"), 4) << "a negative amount of the document becomes positive";
    EXPECT_EQ(list().str("OPST_"), "R0");
    EXPECT_EQ(list().num("ZBIR_"), 150);
    EXPECT_EQ(report(), "FORMIRAN DOKUMENT: Kalkulacija Cena K01-0001");
    items().go_to(other_);
    EXPECT_EQ(items().num("KOLI_"), 5) << "another document's item";
    EXPECT_EQ(items().str("FLAG_"), " ");
}

TEST_F(ReturnNote, KindsGiveTheirTypeAndReport) {
    EXPECT_EQ(docs::return_note_report("KALKULACIJA", "Kalkulacija", "K1  ", -1), "POVRATNICA ARTIKALA DOBAVLJAČU K1");
    EXPECT_EQ(docs::return_note_report("INTERNI RACUN", "Interni Racun", "K1", -1), "POVRATNICA ARTIKALA U MAGACIN K1");
    EXPECT_EQ(docs::return_note_report("FAKTURA", "Faktura", "K1", -0.01), "POVRATNICA ARTIKALA OD KUPCA K1");
    EXPECT_EQ(docs::return_note_report("FAKTURA", "Faktura", "K1", 0), "Faktura K1");
    EXPECT_EQ(docs::capitalized_words("ŠIFARNIK  ROBE i usluga"), "Šifarnik  Robe I Usluga");

    session::session().REFERAT = "FAKTURA";
    session::session().naziv_dokumenta = "FAKTURA";
    run(1);
    run(2);
    EXPECT_EQ(list().str("OPST_"), "03");
}

TEST_F(ReturnNote, AnAllZeroDocumentIsMarkedAndReportedByName) {
    ASSERT_TRUE(items().rlock());
    for (const docs::StornoField& f : docs::storno_fields()) items().put(f.field, 0.0);
    items().unlock();
    ASSERT_TRUE(list().rlock());
    list().put("ZBIR_", 0.0);
    list().unlock();
    run(1);
    EXPECT_EQ(items().str("FLAG_"), "<");
    EXPECT_EQ(items().num("KOLI_"), 0);
    EXPECT_EQ(list().str("OPST_"), "PO");
    EXPECT_EQ(report(), "FORMIRAN DOKUMENT: Kalkulacija Cena K01-0001");
}

TEST_F(ReturnNote, ExitOrABusyTableChangesNothing) {
    run(3);
    ui_.answer_choice(0);
    docs::POVRACAJ();
    EXPECT_EQ(ui_.boxes().size(), 2u) << "only the two questions";

    // Another station uses the items table.
    auto other = xbase::use(items_path_, "other", {xbase::OpenMode::Shared, false, {items_index_}});
    ASSERT_TRUE(other);
    other.area->go_to(other_);
    ASSERT_TRUE(other.area->rlock());
    run(1);
    EXPECT_EQ(ui_.boxes().back().title, "MREŽA");
    EXPECT_THAT(ui_.boxes().back().lines, ::testing::Contains("ZAUZETO..."));
    other.area->unlock();

    // Another station holds the list record: asked again, then given up.
    auto other_list = xbase::use(list_path_, "other_list", {xbase::OpenMode::Shared, false, {}});
    ASSERT_TRUE(other_list);
    other_list.area->go_to(list().recno());
    ASSERT_TRUE(other_list.area->rlock());
    const std::size_t before = ui_.boxes().size();
    run(1);
    const std::vector<dialogs::Box> boxes(ui_.boxes().begin() + std::ptrdiff_t(before), ui_.boxes().end());
    ASSERT_EQ(boxes.size(), 1u + docs::kReturnNoteListTries);
    for (int i = 1; i < docs::kReturnNoteListTries; ++i)
        EXPECT_THAT(boxes[std::size_t(i)].lines, ::testing::Contains("PONOVI...")) << i;
    EXPECT_THAT(boxes.back().lines, ElementsAre(docs::kReturnNoteGivenUp));

    EXPECT_EQ(items().num("KOLI_"), 3);
    EXPECT_EQ(items().str("FLAG_"), " ");
    EXPECT_EQ(list().str("OPST_"), "R0");
    EXPECT_EQ(list().num("ZBIR_"), 150);
    EXPECT_TRUE(ui_.tones().empty());
}

// A conversion that died after it wrote its first item's quantity leaves its journal;
// while another workstation holds the list record the conversion is refused
// and settles nothing, then it settles the journal under its own locks,
// shows the note with them let go and converts the document once.
TEST_F(ReturnNote, AStopLeftOverTheTablesIsSettledOnlyUnderTheConversionsLocks) {
    const std::uint32_t document = list().recno();
    testsupport::leave_dead_rewrite(docs::storno_journal_tables(items_path_, list_path_), 0, item_, "LINK_", "KOLI_",
                                    xbase::Value(-3.0), "povratnica K01-0001");
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    const std::string list_path = list_path_;
    {
        testsupport::OtherProcess other([&] {
            xbase::UseResult r;
            static std::unique_ptr<xbase::WorkArea> held;
            held = xbase::WorkArea::open_detached(list_path, {}, r);
            return held && r && held->lock_record(document);
        });
        ASSERT_TRUE(other.holding());
        run(1);
        EXPECT_THAT(ui_.boxes().back().lines, ElementsAre(docs::kReturnNoteGivenUp));
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1) << "nothing settled without the lock";
        EXPECT_EQ(items().num("KOLI_"), -3);
    }
    testsupport::BoxProbeUi probing("NEDOVRŠENA OPERACIJA", [&] {
        auto r = xbase::use(list_path, "OTHER", {});
        return r && r.area->lock_record(document);
    }, [](const std::string& m) { ADD_FAILURE() << m; });
    {
        const dialogs::ScopedUi scoped(probing);
        probing.answer_choice(2);
        xbase::select("oSPISAK");
        docs::POVRACAJ();
        probing.expect_done();
    }
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    ASSERT_EQ(probing.boxes().size(), 3u);
    EXPECT_EQ(probing.boxes()[1].title, "NEDOVRŠENA OPERACIJA");
    EXPECT_THAT(probing.boxes()[1].lines, ::testing::Contains("Nedovršena operacija je poništena: povratnica K01-0001"));
    EXPECT_EQ(probing.boxes()[2].title, "FORMIRAN DOKUMENT");
    EXPECT_EQ(probing.answers(), std::vector<bool>{true}) << "the list record is free while the note is up";
    items().go_to(item_);
    EXPECT_EQ(items().num("KOLI_"), 3) << "taken back, then set positive";
    list().go_to(document);
    EXPECT_EQ(list().str("OPST_"), "R0");
}

// The conversion of a document of five items, killed before each of its
// writes or on a full disk from each of them: the items and the list's type
// and total are the document's or the return note's whole once the next open
// settled what was left, never a part; a full disk ends with a box.
class ReturnNoteWhole : public ReturnNote {
protected:
    void SetUp() override {
        ReturnNote::SetUp();
        for (int i = 2; i <= 5; ++i) add_item("K01-0001", "0000" + std::to_string(i), i, 10.0 * i);
        xbase::close_all();
        saved_ = testsupport::folder_files(data_dir_, kPrefixes);
    }
    // The files as before, no table open (a child forked then shares none of their locks).
    void reset() {
        xbase::close_all();
        testsupport::put_back_files(data_dir_, saved_, kPrefixes);
    }
    void open_tables() {
        ASSERT_TRUE(testsupport::hold_table(list_path_, "oSPISAK", {xbase::OpenMode::Shared, false, {}}));
        ASSERT_TRUE(testsupport::hold_table(items_path_, "oRACUNI", {xbase::OpenMode::Shared, false, {items_index_}}));
        stand_on("K01-0001");
        xbase::select("oSPISAK");
    }
    // The items' flag and signed fields, the list's type and total, read afresh.
    std::string state() const {
        std::string s;
        xbase::SelectionGuard keep;
        for (const std::string& path : {items_path_, list_path_}) {
            xbase::UseOptions o;
            o.read_only = true;
            auto r = xbase::use(path, "PEEK", o);
            if (!r) return "cannot open " + path;
            for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
                if (r.area->deleted()) continue;
                s += r.area->str("BRJ0_") + "|";
                for (const char* f : path == items_path_ ? std::vector<const char*>{"FLAG_", "KOLI_", "VRED_VPR_", "RABD_"}
                                                         : std::vector<const char*>{"OPST_", "ZBIR_"})
                    s += std::string(r.area->raw(r.area->field_index(f))) + "|";
                s += "\n";
            }
            xbase::close_area(*r.area);
        }
        return s;
    }
    // The conversion as the program runs it on its open list; the tables are closed afterwards.
    bool convert() {
        open_tables();
        ui_.answer_choice(1);
        xbase::select("oSPISAK");
        const std::size_t before = ui_.boxes_of(dialogs::BoxKind::Error).size();
        docs::POVRACAJ();
        const bool done = ui_.boxes_of(dialogs::BoxKind::Error).size() == before;
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
            // The disk is still full when the test closes the tables.
        }
        return done;
    }
    std::vector<std::string> next_open() { return ops::repair_journals(data_dir_, {"XT_01.DBF", "XS_01.DBF"}); }
    static inline const std::vector<std::string> kPrefixes = {"XS_01", "XT_01", "OP-"};
    std::map<std::string, std::string> saved_;
};

TEST_F(ReturnNoteWhole, AConversionKilledBeforeEachWriteIsWholeOrNotAtAllAfterTheNextOpen) {
    EXPECT_GT(testsupport::sweep_kills({"return note", data_dir_, [&] { reset(); }, [&] { return state(); },
                                        [&] { return convert(); }, [&] { return next_open(); },
                                        [&] { return convert(); }}),
              5);
}

TEST_F(ReturnNoteWhole, AConversionOnAFullDiskEndsWithABoxAndLeavesTheDocumentWhole) {
    // The box says the document was not changed: so it is once the next open settled what was left.
    reset();
    const auto told_right =
        testsupport::as_before_once_settled(state(), [&] { (void)next_open(); }, [&] { return state(); });
    EXPECT_GT(testsupport::sweep_full_disk({"return note", [&] { reset(); }, [&] { return convert(); },
                                            [&] { return ui_.boxes().size(); }, told_right}),
              5);
}

}  // namespace
