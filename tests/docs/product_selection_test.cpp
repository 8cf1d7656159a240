// The product selection list as a recipe program calls it: its recipe list
// YS_01 open under oSPISAK in number order, Spi_dok naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "docs/articles/product_selection.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/both_uis.h"
#include "support/folders_fixture.h"
#include "support/held_table.h"
#include "tables/layouts.h"

namespace {

const char* const kTitle = "IZDVOJENI ARTIKLI (01)";

class SelectionFixture : public testsupport::FoldersTest {
protected:
    // The list is opened twice. The first opening, under the alias mk, fills the table and builds
    // the index, and is closed again. The second, under oSPISAK, is shared and takes YS_01B.NTX as
    // its order, so the caller walks the list by BRJ0_ while the file itself keeps the stored
    // order.
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.REFERAT = "PROIZVODNA RECEPTURA";
        s.docs.Spi_dok = "YS_01.DBF";
        const std::string list = os::join(data_dir_, "YS_01.DBF");
        xbase::create_table(list, tables::RECEPTURA_SPISAK1());
        auto r = xbase::use(list, "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        // Stored out of number order, so that the caller's order is the index's.
        const std::vector<std::vector<const char*>> rows = {
            {"Y01-0004", "00102", "STOLICA TAPACIRANA"}, {"Y01-0001", "00101", "STO TRPEZARIJSKI HRAST"},
            {"Y01-0002", "00102", "STOLICA TAPACIRANA"}, {"Y01-0003", "00103", "KOMODA SA 3 FIOKE"},
            {"Y01-0005", "00104", "polica zidna"},
        };
        for (const auto& row : rows) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", row[0]);
            r.area->put("DOBS_", row[1]);
            r.area->put("DOBN_", row[2]);
        }
        r.area->create_index(os::join(data_dir_, "YS_01B.NTX"), "BRJ0_");
        xbase::close_area(*r.area);
        auto caller = xbase::use(list, "oSPISAK", {xbase::OpenMode::Shared, false, {os::join(data_dir_, "YS_01B.NTX")}});
        ASSERT_TRUE(caller);
        // go_to takes the record number, which follows the order of storing and not the index:
        // record 5 is the last row appended above.
        caller.area->go_to(5);  // the caller stands on Y01-0005
        // The area has to outlive this function's local result, because caller() looks it up by
        // alias during the test and TearDown closes it.
        caller.area.keep();
    }
    // Tables still open, oSPISAK among them, are closed before the base fixture does its own
    // clearing up.
    void TearDown() override {
        xbase::close_all();
        FoldersTest::TearDown();
    }
    // Looks the area up at each call and dereferences it unchecked, so oSPISAK must be open. A
    // test that closes the list must not call this afterwards.
    xbase::WorkArea& caller() { return *xbase::area("oSPISAK"); }
};

class SelectionTest : public SelectionFixture {
protected:
    // A complaint from the scripted windows becomes a test failure through this callback. ui_
    // stands before scoped_ because members are built in order of declaration and destroyed in
    // reverse, so scoped_ refers to a living ui_ throughout.
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

// Records 1 to 4 hold a capital A and are listed; "polica zidna" does not. Row 2, counted from 0,
// is therefore record 3, Y01-0002 with code 00102. That code also belongs to Y01-0004, stored
// earlier, yet the caller must land on Y01-0002, which comes first in the index.
TEST_F(SelectionTest, ChosenProductPositionsTheCallerOnItsFirstRecord) {
    std::vector<std::string> names;
    // The steps are laid down before the call, since the window opens, runs and closes inside
    // PROIZVODI_SELEKCIJA_SPISAK. expect_done then checks that the script was used up.
    ui_.window(kTitle)
        .expect_caption("oNaslov", "POSEBNA SELEKCIJA IZ SPISKA 01")
        .expect_caption("oRec", "A")
        .inspect([&](dialogs::TestWindow& w) {
            const dialogs::Element* b = w.find(docs::kSelectionBrowseId);
            // A failed ASSERT here returns from the lambda alone; the test itself goes on to the
            // later checks.
            ASSERT_NE(b, nullptr);
            for (int row = 0; row < b->source->row_count(); ++row) names.push_back(b->columns[0].text(row));
        })
        .go_to_row(docs::kSelectionBrowseId, 2)
        .press("preuzmi");
    const std::optional<std::string> code = docs::PROIZVODI_SELEKCIJA_SPISAK();
    ui_.expect_done();
    // The word "A" by default, capitals only, in record order.
    EXPECT_EQ(names, (std::vector<std::string>{"STOLICA TAPACIRANA", "STO TRPEZARIJSKI HRAST", "STOLICA TAPACIRANA",
                                               "KOMODA SA 3 FIOKE"}));
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, "00102");
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    EXPECT_EQ(caller().str("BRJ0_"), "Y01-0002    ");  // first of 00102 in number order
    EXPECT_EQ(xbase::area("QLISTA"), nullptr);
    const auto waits = ui_.boxes_of(dialogs::BoxKind::Wait);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].lines, std::vector<std::string>{"Selekcija..."});
}

// Two results must be told apart: leaving by "izlaz" gives an empty string, while "preuzmi" with
// no row to take gives five blanks, the width of a product code. In both the caller stays where it
// was. "STO " does list a row, so that case shows that leaving ignores it.
TEST_F(SelectionTest, LeavingOrChoosingNothingKeepsTheCallersRecord) {
    struct Case {
        std::optional<std::string> word;
        const char* button;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"polica", "izlaz", ""},    // lower case finds the lower-case name; leaving takes nothing
        {"", "preuzmi", "     "},  // an empty word lists nothing; taking from no row is no choice
        {"hrast", "preuzmi", "     "},
        {"STO ", "izlaz", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.value_or("<none>"));
        // Set again in each round, so that a move made by one case cannot hide in the next.
        caller().go_to(4);
        ui_.window(kTitle).expect_caption("oRec", c.word.value_or("A")).press(c.button);
        EXPECT_EQ(docs::PROIZVODI_SELEKCIJA_SPISAK(c.word, "ignored"), c.result);
        ui_.expect_done();
        EXPECT_EQ(caller().recno(), 4u);
    }
}

// The word is sought anywhere in the name, exactly as typed. "STO " misses STOLICA because an L
// follows the O, and "zid" is found in mid-name. An empty word needs a rule of its own, as a plain
// text search would find it everywhere.
TEST_F(SelectionTest, WordWithItsBlanksAndCaseCounts) {
    EXPECT_TRUE(docs::name_holds("STO TRPEZARIJSKI HRAST", "STO "));
    EXPECT_FALSE(docs::name_holds("STOLICA TAPACIRANA", "STO "));
    EXPECT_FALSE(docs::name_holds("STOLICA TAPACIRANA", "stolica"));
    EXPECT_FALSE(docs::name_holds("STOLICA TAPACIRANA", ""));
    EXPECT_TRUE(docs::name_holds("polica zidna", "zid"));
}

TEST_F(SelectionTest, BusyListIsTheNetworkMessageAndNoWindow) {
    // The fixture's own shared opening has to go first, so that "held" can take the file
    // exclusively.
    xbase::close_area("oSPISAK");
    const std::string other = os::join(temp_dir_, "OTHER.DBF");
    xbase::create_table(other, {{"DOBS_", 'C', 5, 0}});
    auto held = xbase::use(os::join(data_dir_, "YS_01.DBF"), "held", {xbase::OpenMode::Exclusive, false, {}});
    ASSERT_TRUE(held);
    // MINE is opened last and so is the current area when the call is made; the refused call must
    // leave it current. The refusal comes back as nullopt, distinct from the empty string and the
    // blanks of a window that was shown.
    auto mine = xbase::use(other, "MINE", {xbase::OpenMode::Exclusive, false, {}});
    ASSERT_TRUE(mine);
    EXPECT_EQ(docs::PROIZVODI_SELEKCIJA_SPISAK(std::string("A")), std::nullopt);
    EXPECT_EQ(xbase::current().alias(), "MINE");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    const auto& lines = ui_.boxes()[0].lines;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Filter Spiska artikala YS_01.DBF") != std::string::npos;
    }));
    EXPECT_TRUE(ui_.windows().empty());
}

// The printout follows the stored order, so Y01-0004 comes before Y01-0002.
TEST_F(SelectionTest, PrintoutHoldsTheListedProducts) {
    ui_.window(kTitle).press("help").press("izlaz");
    ui_.answer_yes();
    docs::PROIZVODI_SELEKCIJA_SPISAK(std::string("STOLICA"));
    ui_.expect_done();
    const auto views = ui_.boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(views.size(), 1u);
    std::vector<std::string> lines;
    for (std::string l : views[0].lines) {
        // Lines of the text may still carry the CR of their CR LF ending; it is cut off so that
        // they compare with plain strings.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    const std::string rule = "  ----- ----- ---------------------------------------- --------------";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "",
                         "  POSEBAN SPISAK RECEPTURA",
                         "   ",
                         rule,
                         "  RBR   ŠIFRA NAZIV PROIZVODA                          BROJ RECEPTURE",
                         rule,
                         "  1     00102 STOLICA TAPACIRANA                       Y01-0004    ",
                         rule,
                         "  2     00102 STOLICA TAPACIRANA                       Y01-0002    ",
                         rule,
                         "   ",
                     }));

    // Answered no: no file, no viewer.
    ui_.window(kTitle).press("help").press("izlaz");
    ui_.answer_no();
    docs::PROIZVODI_SELEKCIJA_SPISAK(std::string("STOLICA"));
    ui_.expect_done();
    // The boxes add up over both runs, so a count still at 1 means that the second run opened no
    // viewer.
    EXPECT_EQ(ui_.boxes_of(dialogs::BoxKind::TextView).size(), 1u);
}

template <class P>
class SelectionBothUis : public SelectionFixture, public testsupport::OnBothUis<P> {};
TYPED_TEST_SUITE(SelectionBothUis, testsupport::BothUis, testsupport::UiNames);

// "STO" without the blank also matches STOLICA, so three rows are listed and row 1 is STO
// TRPEZARIJSKI HRAST, Y01-0001. Members are reached through this-> because a base class depends on
// the type parameter.
TYPED_TEST(SelectionBothUis, RowChosenAndTakenByItsButton) {
    this->ui().window(kTitle).go_to_row(docs::kSelectionBrowseId, 1).press("preuzmi");
    EXPECT_EQ(docs::PROIZVODI_SELEKCIJA_SPISAK(std::string("STO")), "00101");
    EXPECT_EQ(this->caller().str("BRJ0_"), "Y01-0001    ");
    this->ui().expect_done();
}

}  // namespace
