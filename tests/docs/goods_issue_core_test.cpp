// The goods-issue cores called directly with their book and the order
// reference: the store under the numbering lock, the number taken meanwhile,
// and each write of the store and of the whole run made to fail in turn, or
// killed, or the disk full from it: after which a book holds the note whole
// with the order's mark, or neither.
#include <gtest/gtest.h>

#include "docs/requisitions/goods_issue.h"
#include "docs/requisitions/requisition.h"
#include "requisition_fixture.h"
#include "ops/journal.h"
#include "docs/base/numbering_lock.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/repair_under_lock.h"
#include "support/write_fault_sweep.h"
#include "tables/layouts.h"

namespace {

using namespace reqtest;

constexpr const char* kNote = "I11-0007    ";
constexpr const char* kSplit = "-- status\n";

class GoodsIssueCores : public RequisitionTest {
protected:
    // A requisition of one product over two materials of warehouse 11, and a
    // note of another order already in that warehouse's book.
    void SetUp() override {
        RequisitionTest::SetUp();
        session::session().REFERAT = "PROIZVODNI NALOG";
        item("00101", 4, 1000, 1500);
        recipe("00101", "10001", 2.5, 10, 12, "11");
        recipe("00101", "10002", 0.5, 2, 3, "11");
        open_order_list();
        ui_->answer_yes();
        ASSERT_TRUE(docs::TREBOVANJE_NAPRAVI_OBRISI());
        put("FT_11.DBF", {{"BRJ0_", "I11-0001"}, {"ROBS_", "99999"}, {"KOLI_", 1.0}}, {"FT_11_B.NTX"});
        put("FS_11.DBF", {{"BRJ0_", "I11-0001"}, {"ZBIR_", 9.0}}, {"FS_11_B.NTX", "FS_11_D.NTX"});
        order_ = *ops::OrderRef::at(*xbase::area("oSPISAK"));
        run_ = docs::NoteRun{"01", "PROIZVODNI NALOG", {"21", "PROIZVODNI POGON"}};
        first_box_ = ui_->boxes().size();
    }

    // The note of warehouse 11 from the stored requisition.
    docs::Note note() const {
        std::vector<std::vector<xbase::Value>> lines;
        for (const Fields& f : rows("TT_01.DBF")) {
            std::vector<xbase::Value> v;
            for (const xbase::FieldDef& d : tables::TREBOVANJE_STAVKE1()) v.push_back(f.at(d.name));
            lines.push_back(v);
        }
        std::vector<std::string> refused;
        const auto w = docs::total_by_warehouse(lines, tables::TREBOVANJE_STAVKE1(), refused);
        EXPECT_EQ(w.size(), 1u);
        return docs::note_of("11", kNote, kNumber, w.at(0), run_.plant);
    }
    static ops::Outcome store(const docs::Note& n) {
        xbase::SetResult r = xbase::open_set(docs::note_tables("11"));
        if (!r) return ops::Outcome::of(r);
        ops::Outcome o = docs::store_note(r.set, n);
        r.set.close();
        return o;
    }

    // Live records found through an index for a key, read on its own.
    static int live_by_index(const std::string& file, const std::string& index, const std::string& key) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.indexes = {tables::data_path(index)};
        auto r = xbase::use(tables::data_path(file), "PEEKI", o);
        if (!r) return -1;
        int n = 0;
        if (r.area->seek(xbase::Value(key), false))
            for (; !r.area->eof() && r.area->str("BRJ0_") == key; r.area->skip()) n += r.area->deleted() ? 0 : 1;
        xbase::close_area(*r.area);
        return n;
    }
    // The book's live records and what its indexes find of both notes.
    static std::string book_state() {
        std::string s;
        for (const Fields& f : rows("FT_11.DBF"))
            s += "line " + trimmed(f, "BRJ0_") + " " + trimmed(f, "ROBS_") + " " + std::to_string(num(f, "KOLI_")) + "\n";
        for (const Fields& f : rows("FS_11.DBF"))
            s += "head " + trimmed(f, "BRJ0_") + " " + std::to_string(num(f, "ZBIR_")) + " " + trimmed(f, "DOBN_") + "\n";
        for (const char* key : {kNote, "I11-0001    "})
            s += std::string("by index ") + key + std::to_string(live_by_index("FT_11.DBF", "FT_11_B.NTX", key)) + " " +
                 std::to_string(live_by_index("FS_11.DBF", "FS_11_B.NTX", key)) + "\n";
        return s;
    }
    static std::string run_state() { return book_state() + kSplit + stored_status() + "\n"; }

    // Back to the book as set up (its files) and the order's status as it was.
    void reset(const std::map<std::string, std::string>& book) {
        // A journal a run left for the next open goes too.
        testsupport::put_back_files(data_dir_, book, {"FT_11", "FS_11", "OP-"});
        xbase::WorkArea& list = *xbase::area("oSPISAK");
        ASSERT_TRUE(list.rlock());
        list.put("STAT_", xbase::Value(status_));
        list.unlock();
        docs::documents_state().izdaj = false;
    }

    // The whole run for the order as the production programs start it, its
    // outcome shown: done when a note was stored.
    bool run(dialogs::TestUi& ui) {
        let_go_of_order();
        ui.answer_yes();
        return ops::show(docs::issue_notes_of(order_, order_, run_, docs::documents_state())) &&
               docs::documents_state().izdaj;
    }
    std::vector<std::string> settle() {
        let_go_of_order();
        return ops::repair_journals(data_dir_, {"FS_11.DBF"});
    }

    ops::OrderRef order_;
    docs::NoteRun run_;
    std::string status_ = "TM";
};

TEST_F(GoodsIssueCores, TheStoreLeavesTheBookWithTheWholeNoteOrWithoutIt) {
    const auto book = testsupport::folder_files(data_dir_, {"FT_11", "FS_11"});
    const docs::Note n = note();
    ASSERT_EQ(n.lines.size(), 2u);
    const int writes = testsupport::sweep_write_faults(
        {"store", [&] { reset(book); }, book_state, [&] { return store(n).ok(); }});
    EXPECT_GT(writes, 3);
    ASSERT_TRUE(store(n).ok());
    EXPECT_EQ(live_by_index("FT_11.DBF", "FT_11_B.NTX", kNote), 2);
    EXPECT_EQ(live_by_index("FS_11.DBF", "FS_11_B.NTX", kNote), 1);
}

TEST_F(GoodsIssueCores, ANumberStoredMeanwhileIsRefusedUnderTheLockAndTheBookStays) {
    const docs::Note n = note();
    ASSERT_TRUE(store(n).ok());
    const std::string stored = book_state();
    const ops::Outcome again = store(n);
    EXPECT_EQ(again.kind(), ops::Outcome::Kind::Refused);
    EXPECT_EQ(again.title(), "Postoji : IZDATNICA MATERIJALA broj I11-0007");
    EXPECT_EQ(book_state(), stored);
    // The check before the question says the same for the stored number and
    // lets a free one pass.
    EXPECT_EQ(docs::check_note_number("FS_11.DBF", "11", kNote, kNumber, "IZDATNICA MATERIJALA").title(), again.title());
    EXPECT_TRUE(docs::check_note_number("FS_11.DBF", "11", "I11-0008", kNumber, "IZDATNICA MATERIJALA").ok());
    ui_->expect_done();
}

// Another workstation storing the same note holds the book's numbering lock
// from its check of the number to its last write: a store here meanwhile waits
// for the lock, gives up as busy and adds nothing; the book keeps one note.
TEST_F(GoodsIssueCores, ANoteStoredWhileAnotherWorkstationStoresTheNumberWaitsAndAddsNothing) {
    const docs::Note n = note();
    xbase::close_all();
    testsupport::Workstation other([&n](testsupport::Workstation& ws) {
        pause_at_first_write(ws, "FT_11.DBF");
        return store(n).ok();
    });
    ASSERT_TRUE(other.wait_point());
    const ops::Outcome meanwhile = store(n);
    EXPECT_EQ(meanwhile.kind(), ops::Outcome::Kind::Busy);
    EXPECT_EQ(live_by_index("FS_11.DBF", "FS_11_B.NTX", kNote), 0);
    other.go();
    ASSERT_TRUE(other.join());
    EXPECT_EQ(live_by_index("FT_11.DBF", "FT_11_B.NTX", kNote), 2);
    EXPECT_EQ(live_by_index("FS_11.DBF", "FS_11_B.NTX", kNote), 1);
}

TEST_F(GoodsIssueCores, TheWholeRunLeavesTheNoteAndTheMarkOrNothing) {
    const auto book = testsupport::folder_files(data_dir_, {"FT_11", "FS_11"});
    // The cores go by the reference, wherever the list stands.
    xbase::area("oSPISAK")->go_bottom();
    xbase::area("oSPISAK")->skip();
    testsupport::sweep_write_faults(
        {"run",
         [&] {
             xbase::area("oSPISAK")->go_top();
             reset(book);
             xbase::area("oSPISAK")->skip();
         },
         [&] { return run_state(); },
         // A warehouse without its note tells it and the run goes on: done is the note stored.
         [&] { return run(*ui_); }});
    ui_->expect_done();
}

// The order's mark is the note's last write in its journal: a run killed
// anywhere leaves, after the next open, the note with the mark or neither.
TEST_F(GoodsIssueCores, ARunKilledBeforeEachWriteLeavesTheNoteWithTheMarkOrNeither) {
    const auto book = testsupport::folder_files(data_dir_, {"FT_11", "FS_11"});
    const int kills = testsupport::sweep_kills({"goods-issue run", data_dir_, [&] { reset(book); },
                                                [&] { return run_state(); }, [&] { return run(*ui_); },
                                                [&] { return settle(); }, [&] { return run(*ui_); }});
    EXPECT_GT(kills, 5);
}

// A full disk at any write of the run: a box tells it, the program goes on,
// and what the box says is what the next open leaves.
TEST_F(GoodsIssueCores, ARunOnAFullDiskEndsWithABoxAndLeavesTheNoteWithTheMarkOrNeither) {
    const auto book = testsupport::folder_files(data_dir_, {"FT_11", "FS_11"});
    reset(book);
    const std::string before = run_state();
    EXPECT_GT(testsupport::sweep_full_disk({"goods-issue run", [&] { reset(book); }, [&] { return run(*ui_); },
                                            [&] { return ui_->boxes().size(); },
                                            testsupport::as_before_once_settled(
                                                before, [&] { (void)settle(); }, [&] { return run_state(); })}),
              5);
}

// The note's repair runs under the book's numbering lock: with another
// workstation holding it, a half-made note's journal stays and nothing is made;
// with the lock free the run settles it, stores the note and tells the repair
// once the lock is let go.
TEST_F(GoodsIssueCores, ADeadWritersNoteIsSettledOnlyUnderTheBooksNumberingLock) {
    const auto book = testsupport::folder_files(data_dir_, {"FT_11", "FS_11"});
    const auto take = [] {
        xbase::UseOptions o;
        o.read_only = false;
        if (!testsupport::hold_table(tables::data_path("FS_11.DBF"), "HOLD", o)) return false;
        return xbase::area("HOLD")->lock_record(docs::NumberingLock::kRecord);
    };
    testsupport::check_repair_under_lock(
        {"goods-issue note", data_dir_, [&] { reset(book); }, [&](dialogs::TestUi& ui) { return run(ui); },
         take, take},
        *ui_);
    EXPECT_EQ(live_by_index("FS_11.DBF", "FS_11_B.NTX", kNote), 1);
    EXPECT_NE(order_.str("STAT_").find("IM"), std::string::npos);
}

TEST_F(GoodsIssueCores, ANoteKilledBeforeEachWriteIsWholeOrGoneAfterTheNextOpen) {
    const auto book = testsupport::folder_files(data_dir_, {"FT_11", "FS_11"});
    std::vector<std::vector<xbase::Value>> lines;
    for (const Fields& f : rows("TT_01.DBF")) {
        std::vector<xbase::Value> v;
        for (const xbase::FieldDef& d : tables::TREBOVANJE_STAVKE1()) v.push_back(f.at(d.name));
        lines.push_back(v);
    }
    std::vector<std::string> refused;
    const auto w = docs::total_by_warehouse(lines, tables::TREBOVANJE_STAVKE1(), refused);
    ASSERT_EQ(w.size(), 1u);
    const auto make = [&] {
        ui_->answer_yes();
        return docs::make_note("11", kNote, kNumber, w.at(0), run_, docs::documents_state()).ok();
    };
    const int kills = testsupport::sweep_kills(
        {"goods-issue note", data_dir_, [&] { reset(book); }, book_state, make,
         [&] { return ops::repair_journals(data_dir_, {"FS_11.DBF"}); }, make});
    // The journal's own write, the lines, the header and their indexes.
    EXPECT_GT(kills, 5);
}

}  // namespace
