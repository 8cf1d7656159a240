// Field assignment and field checks of the selected work area, and a browse
// over a work area in its controlling order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maker/tolmir.h"
#include "platform/dialogs/test_ui.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "support/held_table.h"

namespace {

using ::testing::ElementsAre;

class Fields : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        path_ = data_dir_ + "/KUP.DBF";
        xbase::Table::create(path_, {{"SIFRA_", 'C', 4, 0}, {"NAZIV_", 'C', 20, 0}, {"IZNOS_", 'N', 8, 2}});
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        ASSERT_TRUE(testsupport::hold_table(path_, "KUP", o));
        for (const char* n : {"Marko", "Ana", "Žarko"}) {
            ASSERT_TRUE(xbase::current().append_blank());
            xbase::current().put("NAZIV_", n);
        }
        xbase::current().commit();
    }
    void TearDown() override {
        xbase::close_area("KUP");
        FoldersTest::TearDown();
    }

    std::string path_;
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi active_{ui_};
};

TEST_F(Fields, PlaceWritesTheCurrentRecordAndNamesTheCaptionWhenItCannot) {
    xbase::current().go_to(2);
    EXPECT_TRUE(tolmir::PLACE("IZNOS", "IZNOS_", 12.5));
    EXPECT_EQ(xbase::current().num("IZNOS_"), 12.5);
    EXPECT_TRUE(ui_.boxes().empty());

    EXPECT_FALSE(tolmir::PLACE("RABAT", "RABP_", 3.0));
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].kind, dialogs::BoxKind::Error);
    EXPECT_EQ(ui_.boxes()[0].lines[0], "RABAT");
    EXPECT_EQ(ui_.boxes()[0].lines[1], "Nema polja RABP_ u tabeli");

    EXPECT_FALSE(tolmir::PLACE("PROSEČNA CENA", "IZNOS_", 1e12)) << "too wide for N 8.2";
    EXPECT_EQ(ui_.boxes().back().lines[0], "PROSEČNA CENA");
    EXPECT_EQ(xbase::current().num("IZNOS_"), 12.5);

    EXPECT_TRUE(tolmir::POSTOJI_POLJE("naziv_"));
    EXPECT_FALSE(tolmir::POSTOJI_POLJE("NAZIV"));
    xbase::select(9);
    EXPECT_FALSE(tolmir::POSTOJI_POLJE("NAZIV_")) << "no table in the selected area";
    EXPECT_FALSE(tolmir::PLACE("NAZIV", "NAZIV_", "x"));
    xbase::select("KUP");
}

TEST_F(Fields, PlaceIntoAnAreaGivesTheTextInsteadOfABox) {
    xbase::WorkArea& kup = xbase::current();
    kup.go_to(1);
    xbase::select(9);  // another area selected: the one given is written
    EXPECT_EQ(tolmir::place_into(kup, "IZNOS", "IZNOS_", 3.25), std::nullopt);
    EXPECT_EQ(kup.num("IZNOS_"), 3.25);
    const std::optional<std::string> missing = tolmir::place_into(kup, "RABAT", "RABP_", 1.0);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->substr(0, 31), "RABAT;Nema polja RABP_ u tabeli");
    const std::optional<std::string> wide = tolmir::place_into(kup, "S-Vrednost", "IZNOS_", -1e7);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->substr(0, 42), "S-Vrednost;Vrednost nije upisana u polje I");
    EXPECT_EQ(kup.num("IZNOS_"), 3.25);
    EXPECT_TRUE(ui_.boxes().empty());
    xbase::select("KUP");
}

TEST_F(Fields, ABrowseOverAWorkAreaFollowsItsControllingOrder) {
    xbase::current().create_index(temp_dir_ + "/KUPN.NTX", "NAZIV_");
    auto src = std::make_shared<dialogs::WorkAreaSource>("KUP");
    ASSERT_EQ(src->row_count(), 3);
    const dialogs::Column name = dialogs::field_column(src, "NAZIV_", "Naziv", 20);
    EXPECT_THAT((std::vector<std::string>{name.text(0), name.text(1), name.text(2)}), ElementsAre("Ana", "Marko", "Žarko"));
    src->go_to_row(2);
    EXPECT_EQ(xbase::current().recno(), 3u);
    EXPECT_EQ(src->current_row(), 2);
    name.text(0);
    EXPECT_EQ(xbase::current().recno(), 3u) << "reading a cell leaves the current record";

    xbase::current().append_blank();
    xbase::current().put("NAZIV_", "Bora");
    xbase::current().commit();
    EXPECT_EQ(src->row_count(), 3) << "new rows show on refresh";
    src->refresh();
    EXPECT_EQ(src->row_count(), 4);
    EXPECT_EQ(name.text(1), "Bora");
    EXPECT_EQ(src->current_row(), 1);
}

}  // namespace
