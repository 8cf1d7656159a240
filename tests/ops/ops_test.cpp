// What an operation's core returns and how the routine shows it, and the
// order reference a list's routine hands over.
#include <gtest/gtest.h>

#include <memory>

#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "ops/undo.h"
#include "platform/dialogs/test_ui.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace {

// Gives each test an exclusively opened LIST.DBF of three records (C01-0001 to C01-0003, dated 1
// to 3 May 2024, BRJ1_ left blank) and a scripted Ui in place of a real one. The tests change this
// table directly through list_, so record numbers and counts in them are absolute: record 4 is
// already past the end until something is appended.
class Operations : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        // Whatever the scripted Ui complains of becomes a failure of the running test.
        ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        path_ = data_dir_ + "/LIST.DBF";
        xbase::create_table(path_, {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"UUID_", 'C', 36, 0},
                                    {"BRJ1_", 'C', 12, 0}});
        auto r = xbase::use(path_, "LIST", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", xbase::Value("C01-000" + std::to_string(i)));
            r.area->put("DAT0_", xbase::Value(xbase::Date{std::chrono::year{2024}, std::chrono::month{5},
                                                          std::chrono::day{unsigned(i)}}));
            // Only the first two characters are filled; the rest of the 36 is blank padding, which
            // comparisons have to include or cut off.
            r.area->put("UUID_", xbase::Value("u" + std::to_string(i)));
        }
        // The area has to outlive the local result r, so it is kept open here and closed by
        // close_all in TearDown.
        list_ = &r.area.keep();
    }
    // The tables are closed while the Ui still stands, and scoped_ goes before ui_ because it was
    // built on a reference to it. The base's TearDown comes last, once no table of the folder is
    // open.
    void TearDown() override {
        xbase::close_all();
        scoped_.reset();
        ui_.reset();
        FoldersTest::TearDown();
    }
    // Flattens each box to one line, so a case can compare kind, title and text at once: an error
    // titled Stop with one line gives "error Stop: [Nije upisan datum]". An empty line stays
    // visible as "[]".
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const dialogs::Box& b : ui_->boxes()) {
            std::string t = std::string(dialogs::box_kind_name(b.kind)) + " " + b.title + ":";
            for (const std::string& l : b.lines) t += " [" + l + "]";
            out.push_back(t);
        }
        return out;
    }
    std::unique_ptr<dialogs::TestUi> ui_;
    std::unique_ptr<dialogs::ScopedUi> scoped_;
    std::string path_;
    // Not owned; close_all leaves it dangling, so a test that closes and reopens the table must
    // set it again.
    xbase::WorkArea* list_ = nullptr;
};

TEST_F(Operations, EachOutcomeIsShownInItsBoxAndOnlyDoneIsOk) {
    struct Case {
        ops::Outcome outcome;
        bool ok;
        const char* box;  // nullptr: nothing shown
    };
    // A semicolon in a message separates lines, so "GOTOVO;" shows as two, the second empty. A
    // busy outcome carries just the name of what is in use; show puts the fixed network text
    // around it.
    const Case cases[] = {
        {ops::Outcome::done(), true, nullptr},
        {ops::Outcome::done("GOTOVO;", "NASLOV", "V"), true, "info NASLOV: [GOTOVO] []"},
        {ops::Outcome::busy("Trebovanja materijala C01-0007"), false,
         "error MREŽA: [Tabela ili fajl je u upotrebi na mreži.] [Trebovanja materijala C01-0007] "
         "[Pokušajte ponovo kada ga drugi korisnik oslobodi.]"},
        {ops::Outcome::refused(), false, nullptr},
        {ops::Outcome::refused("Nije upisan datum", "Stop"), false, "error Stop: [Nije upisan datum]"},
        {ops::Outcome::failed("NIJE UPISANO;disk pun"), false, "error GREŠKA: [NIJE UPISANO] [disk pun]"},
    };
    for (const Case& c : cases) {
        // Boxes pile up over the cases, so each case is judged by the growth of the list: by none
        // or by exactly one.
        const std::size_t before = ui_->boxes().size();
        EXPECT_EQ(ops::show(c.outcome), c.ok);
        EXPECT_EQ(c.outcome.ok(), c.ok);
        const auto boxes = shown();
        if (!c.box) {
            // The text after << is evaluated only when the check fails, so back() is not called on
            // an empty list in the first case.
            EXPECT_EQ(boxes.size(), before) << boxes.back();
        } else {
            ASSERT_EQ(boxes.size(), before + 1) << c.box;
            EXPECT_EQ(boxes.back(), c.box);
        }
    }
    ui_->expect_done();
}

TEST_F(Operations, AnUnopenedSetIsBusyUnderTheNameOfItsTable) {
    // The fixture's exclusive open of the same file is what makes this shared open fail. The last
    // field of the spec is the name the outcome hands on, not the path or the alias.
    xbase::SetResult r = xbase::open_set({{path_, "AGAIN", xbase::OpenMode::Shared, {}, "Proizvodni nalozi"}});
    ASSERT_FALSE(r);
    const ops::Outcome o = ops::Outcome::of(r);
    EXPECT_EQ(o.kind(), ops::Outcome::Kind::Busy);
    EXPECT_EQ(o.message(), "Proizvodni nalozi");
}

TEST_F(Operations, TheOrderReferenceKeepsItsRecordWhereverTheListGoes) {
    list_->go_to(2);
    // selected() goes by the current work area, so the list is selected explicitly first.
    xbase::select(list_->number());
    const auto ref = ops::OrderRef::selected();
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->list, list_);
    EXPECT_EQ(ref->recno, 2u);
    // Character values keep their field's full width: 8 characters and 4 blanks for a field of 12.
    EXPECT_EQ(ref->BRJ0_, "C01-0002    ");
    EXPECT_EQ(ref->UUID_, "u2" + std::string(34, ' '));
    EXPECT_EQ(ref->DAT0_, (xbase::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{2}}));
    // A change not yet written is seen while the list stands on the record.
    list_->put("BRJ1_", xbase::Value("veza"));
    EXPECT_EQ(ref->str("BRJ1_"), "veza        ");
    // Elsewhere, or past the end, the record is read from the file and the list stays put.
    for (std::uint32_t r : {3u, 4u}) {
        // Record 3 is another order and 4 is past the end. No commit was called, so moving off
        // record 2 must itself make the pending "veza" readable in the file.
        list_->go_to(r);
        EXPECT_EQ(ref->str("BRJ1_"), "veza        ");
        EXPECT_EQ(ref->str("BRJ0_"), "C01-0002    ");
        EXPECT_EQ(list_->recno(), r);
    }
    EXPECT_TRUE(ref->has("UUID_"));
    EXPECT_FALSE(ref->has("STAT_"));
    EXPECT_THROW((void)ref->get("STAT_"), xbase::Error);
    // At the end of the list, or with no table selected, there is no order.
    EXPECT_FALSE(ops::OrderRef::at(*list_));
    // The loop left the list on 4, past its last record, and it is still the selected area.
    EXPECT_FALSE(ops::OrderRef::selected());
    xbase::select(list_->number() + 1);
    EXPECT_FALSE(ops::OrderRef::selected());
}

TEST_F(Operations, TheUndoListTakesBackAppendsAndDeletionsLastFirst) {
    ops::UndoList undo;
    list_->go_to(1);
    // The step is noted before it is done, here and for the appends, so the undo list knows the
    // state to return to.
    undo.deleting(*list_, 1);
    list_->delete_record();
    // One call before the first append covers both: the count goes from 3 to 5 and back to 3.
    undo.appending(*list_);
    ASSERT_TRUE(list_->append_blank());
    list_->put("BRJ0_", xbase::Value("new"));
    ASSERT_TRUE(list_->append_blank());
    list_->commit();
    EXPECT_EQ(list_->reccount(), 5u);
    EXPECT_TRUE(undo.undo());
    EXPECT_TRUE(undo.empty());
    EXPECT_EQ(list_->reccount(), 3u) << "appended records packed away";
    std::vector<std::string> numbers;
    for (list_->go_top(); !list_->eof(); list_->skip()) {
        // Record 1 was marked deleted above; its mark must be gone as well.
        EXPECT_FALSE(list_->deleted());
        numbers.push_back(list_->str("BRJ0_"));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"C01-0001    ", "C01-0002    ", "C01-0003    "}));
    // Committed: nothing is taken back, also when the list goes.
    {
        ops::UndoList done;
        done.appending(*list_);
        ASSERT_TRUE(list_->append_blank());
        done.commit();
    }
    // The three restored records and the one committed append.
    EXPECT_EQ(list_->reccount(), 4u);
}

// A record written over comes back as it was stored before the step, in the
// exclusive list and in a shared one, where only its own record is locked.
TEST_F(Operations, TheUndoListPutsARecordWrittenOverBackAsItWasStored) {
    // The second round reopens the file the first one restored, so the same expected values also
    // prove that the first undo reached the disk.
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        if (shared) {
            xbase::close_all();
            auto r = xbase::use(path_, "LIST", {xbase::OpenMode::Shared, false, {}});
            ASSERT_TRUE(r);
            list_ = &r.area.keep();
        }
        list_->go_to(2);
        // In the shared round a record may be written only under its lock; it is taken before the
        // old content is noted, so no other writer can come between.
        ASSERT_TRUE(list_->rlock());
        ops::UndoList undo;
        undo.replacing(*list_, 2);
        list_->put("BRJ0_", xbase::Value("changed"));
        list_->put("BRJ1_", xbase::Value("added"));
        list_->commit();
        // The list is moved away so that undo has to find record 2 by its noted number, not by
        // where the list stands.
        list_->go_to(3);
        EXPECT_TRUE(undo.undo());
        list_->go_to(2);
        EXPECT_EQ(list_->str("BRJ0_"), "C01-0002    ");
        EXPECT_EQ(list_->str("BRJ1_"), std::string(12, ' '));
        EXPECT_EQ(list_->str("UUID_").substr(0, 2), "u2");
        list_->go_to(1);
        EXPECT_EQ(list_->str("BRJ0_"), "C01-0001    ") << "the other records are left alone";
    }
}

// A record whose memo text was changed gets its text back: the old text stays
// in its blocks, and the record points to them again, read fresh by another
// open of the file.
TEST_F(Operations, TheUndoListPutsAMemoTextWrittenOverBack) {
    xbase::close_all();
    const std::string path = data_dir_ + "/NOTES.DBF";
    xbase::create_table(path, {{"BRJ0_", 'C', 12, 0}, {"OPIS_", 'M', 10, 0}});
    auto r = xbase::use(path, "NOTES", {xbase::OpenMode::Shared, false, {}});
    ASSERT_TRUE(r);
    // No keep() is needed, since r lives to the end of the test.
    xbase::WorkArea& notes = *r.area;
    ASSERT_TRUE(notes.append_blank());
    notes.put("BRJ0_", xbase::Value("C01-0001"));
    notes.put("OPIS_", xbase::Value("prvi opis"));
    notes.commit();
    notes.unlock();

    // One text too long for the old block, then an empty one that clears the field. Both rounds
    // start from "prvi opis", which the first undo must have restored.
    for (const std::string& next : {std::string("drugi, duži opis koji ne staje u stari blok ") + std::string(600, 'x'),
                                    std::string()}) {
        ASSERT_TRUE(notes.rlock());
        ops::UndoList undo;
        undo.replacing(notes, 1);
        notes.put("OPIS_", xbase::Value(next));
        notes.put("BRJ0_", xbase::Value("C01-0009"));
        notes.commit();
        EXPECT_TRUE(undo.undo());
        auto other = xbase::use(path, "OTHER", {xbase::OpenMode::Shared, false, {}});
        ASSERT_TRUE(other);
        other.area->go_to(1);
        EXPECT_EQ(other.area->str("BRJ0_"), "C01-0001    ");
        EXPECT_EQ(other.area->get("OPIS_").text(), "prvi opis");
        // The area that made the change must show the old text too, not just a fresh open.
        notes.go_to(1);
        EXPECT_EQ(notes.get("OPIS_").text(), "prvi opis");
    }
}

}  // namespace
