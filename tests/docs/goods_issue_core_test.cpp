// The goods-issue cores called directly with their book and the order
// reference: the store under the numbering lock, the number taken meanwhile,
// and each write of the store and of the whole run made to fail in turn,
// after which a book holds the note whole or not at all.
#include <gtest/gtest.h>

#include "docs/requisitions/goods_issue.h"
#include "docs/requisitions/requisition.h"
#include "requisition_fixture.h"
#include "ops/journal.h"
#include "support/kill_sweep.h"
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
    std::string run_state() const { return book_state() + kSplit + order_.str("STAT_") + "\n"; }

    // Back to the book as set up (its files) and the order's status as it was.
    void reset(const std::map<std::string, std::string>& book) {
        testsupport::put_back_files(data_dir_, book, {"FT_11", "FS_11"});
        xbase::WorkArea& list = *xbase::area("oSPISAK");
        ASSERT_TRUE(list.rlock());
        list.put("STAT_", xbase::Value(status_));
        list.unlock();
        docs::documents_state().izdaj = false;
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
         [&] {
             ui_->answer_yes();
             // A warehouse without its note tells it and the run goes on: done is the note stored.
             return docs::issue_notes_of(order_, order_, run_, docs::documents_state()).ok() &&
                    docs::documents_state().izdaj;
         },
         // The mark is a step of its own: a note stored without it is whole,
         // as when another workstation holds the order's record.
         [](const std::string& before, const std::string& after) {
             return std::vector<std::string>{after.substr(0, after.find(kSplit)) + before.substr(before.find(kSplit))};
         }});
    ui_->expect_done();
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
