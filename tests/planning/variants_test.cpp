// Product variants: the recipes of a product, the variant taken into the
// edited item, the pick window on both Uis, and the variant-mode switch.
#include <gtest/gtest.h>

#include "maker/tolmir.h"
#include "planning/variants.h"
#include "planning_fixture.h"
#include "platform/dialogs/keys.h"
#include "support/qt_script_ui.h"
#include "tables/layouts.h"

namespace {

using namespace plantest;

// Each case starts from four stored recipes, two of them of product 00101, and one exclusively
// opened work row whose variant code and text differ from those recipes. That way a row that was
// rewritten can be told from one left alone.
class VariantsTest : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        // The blanks round Hrast are deliberate: the cases use them to tell a trimmed text from
        // one copied as stored.
        recipe("00101", "A", "  Hrast  ");
        recipe(" 0101", "X", "leading blank: another code");
        recipe("00102", "A", "another product");
        recipe("00101", "B", "Bukva");
        // The order form's work row of the edited item.
        const std::string work = temp_dir_ + "/RADNA.DBF";
        xbase::create_table(work, tables::NARU_STAVKE1());
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(work, "oRADNA", o);
        ASSERT_TRUE(r) << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("ROBS_", "00101");
        r.area->put("DOBO_", "  A");
        r.area->put("KLON_", "as it was");
        // keep() lets the area stay open after the local result goes out of scope, so the cases
        // can select oRADNA and read the row through item_.
        item_ = &r.area.keep();
    }
    // A failed ASSERT_TRUE in here leaves only the lambda, so SetUp still goes on to the next
    // recipe.
    static void recipe(const std::string& product, const std::string& variant, const std::string& text) {
        with_table("YS_01.DBF", [&](xbase::WorkArea& a) {
            ASSERT_TRUE(a.append_blank());
            a.put("DOBS_", product);
            a.put("DOBO_", variant);
            a.put("KLON_", text);
        });
    }
    // Not owned: it points into the open oRADNA area and is valid only while that area stays open.
    xbase::WorkArea* item_ = nullptr;
};

TEST_F(VariantsTest, TheRecipeTextSaysWhetherTheProductHasVariants) {
    const auto recipes = planning::recipes_of("00101");
    ASSERT_TRUE(recipes);
    ASSERT_EQ(recipes->size(), 2u) << "the code is compared over its five stored characters";
    // In each line the variant code fills its five characters, then comes one blank and the
    // trimmed text. A therefore stands five blanks before Hrast, although the stored text has two
    // leading blanks of its own.
    EXPECT_EQ(planning::recipe_text(*recipes),
              "Proizvod ima Varijante;(isti proizvod ima više različitih receptura - varijanti);"
              "Postoje Recepture za sledeće proizvode:;;00101 A     Hrast;00101 B     Bukva;");
    EXPECT_EQ(planning::recipe_text({recipes->front()}),
              "Proizvod nema Varijante;(isti proizvod nema više različitih receptura);"
              "Receptura postoji samo za proizvod:;;00101 A     Hrast;");
    EXPECT_EQ(planning::recipe_text({}), "Proizvod nema Recepturu;ili je spisak receptura nedostupan;;");
}

TEST_F(VariantsTest, TheItemTakesTheRecipeOfItsTrimmedVariantCodeOrBlanksWhenThereIsNone) {
    // The call takes no argument and works on the selected area, so the item's row has to be
    // selected first.
    xbase::select("oRADNA");
    planning::VARIJANTA_PROIZVODA_PN();
    // The row held A after two blanks. The code is found trimmed and written back from the left of
    // the field.
    EXPECT_EQ(item_->str("DOBO_"), "A    ");
    EXPECT_EQ(text::trim(item_->str("KLON_")), "Hrast");
    ASSERT_EQ(boxes_of(dialogs::BoxKind::ReadOnly).size(), 1u);
    EXPECT_EQ(boxes_of(dialogs::BoxKind::ReadOnly)[0].title, "VarPro :: Varijante Proizvoda");

    // No recipe of 00101 has the code Z, so the code and the old text are both blanked rather than
    // kept.
    item_->put("DOBO_", "Z");
    planning::VARIJANTA_PROIZVODA_PN();
    EXPECT_EQ(item_->str("DOBO_"), "     ");
    EXPECT_EQ(text::trim(item_->str("KLON_")), "");
}

TEST_F(VariantsTest, AnUnreadableRecipeListLeavesTheItemAsItWas) {
    xbase::UseOptions o;
    o.mode = xbase::OpenMode::Exclusive;
    // The exclusive hold lasts to the end of the case, so both calls below fail to open the
    // recipes.
    auto other = xbase::use(tables::data_path("YS_01.DBF"), "OTHER", o);
    ASSERT_TRUE(other);
    xbase::select("oRADNA");
    planning::VARIJANTA_PROIZVODA_PN();
    EXPECT_EQ(item_->str("DOBO_"), "  A  ");
    EXPECT_EQ(text::trim(item_->str("KLON_")), "as it was");
    // False marks the failure; choosing a row and leaving with Esc both return an empty optional.
    EXPECT_EQ(planning::VARIJANTA_PROIZVODA_PN_LIST(), std::optional<bool>(false));
    EXPECT_TRUE(ui_->windows().empty()) << "no pick window without the recipes";
    EXPECT_EQ(xbase::area(planning::kPickAlias), nullptr);
    EXPECT_EQ(boxes_of(dialogs::BoxKind::Error).back().lines[1], "Proizvodna Receptura");
}

TEST_F(VariantsTest, TheSwitchAsksTheCodeAndTurnsTheModeOverInTheSettingsFile) {
    const std::string inif = tolmir::GDE_SAM() + "\\" + "ventorix.ini";
    struct Case {
        std::string stored, written;
    };
    // Only an exact DA is not required for switching off: da and X become NE too, while NE becomes
    // DA.
    for (const Case& c : std::vector<Case>{{"NE", "DA"}, {"", "DA"}, {"DA", "NE"}, {"da", "NE"}, {"X", "NE"}}) {
        tolmir::INI_WRITE("C", "RECEPTURA", "ON_varijanta_proizvoda", c.stored, inif);
        ui_->answer_yes().answer_code("POTVRDA");
        EXPECT_EQ(planning::RAD_SA_VARIJANTAMA_PROIZVODA(), std::nullopt);
        EXPECT_EQ(tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", inif), c.written) << c.stored;
        // The session keeps its own copy of the setting, which has to turn over together with the
        // file.
        EXPECT_EQ(session::session().ON_varijanta_proizvoda, c.written);
        EXPECT_EQ(boxes().back().lines[0], "Uključen je Rad sa Varijantama Proizvoda: " + c.written);
    }
    // The last case of the loop left NE, so a switch made in spite of the cancelled code would
    // show as DA.
    ui_->answer_yes().cancel_code();
    EXPECT_EQ(planning::RAD_SA_VARIJANTAMA_PROIZVODA(), std::optional<bool>(false));
    EXPECT_EQ(tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", inif), "NE");
    ui_->answer_no();
    EXPECT_EQ(planning::RAD_SA_VARIJANTAMA_PROIZVODA(), std::nullopt);
    // The count is in bytes: the 39 characters take 40 because Š is two bytes in UTF-8.
    EXPECT_EQ(planning::planning_state().TXT_VERDANA.substr(0, 40), "RAD SA VIŠE VARIJANTI JEDNOG PROIZVODA;");
    ui_->expect_done();
}

// The pick window, on the test Ui and on the Qt Ui driven by real events.
class VariantPickOnBothUis : public VariantsTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter is true for the Qt Ui; with false the test Ui made by the base fixture stays.
    void SetUp() override {
        VariantsTest::SetUp();
        if (GetParam()) {
            // The scope refers to the old Ui, so it ends before that Ui is replaced, and a new one
            // is opened on the new Ui.
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
            // The new Ui has shown no boxes yet, so an offset counted on the old one would skip
            // some of its own.
            first_box_ = 0;
        }
        xbase::select("oRADNA");
    }
};

TEST_P(VariantPickOnBothUis, EnterTakesTheChosenRowsVariantAsStoredAndEscLeavesTheItem) {
    // The answer is scripted before the call, because the window opens and closes inside it.
    ui_->window(planning::kPickTitle).key(dialogs::kEsc);
    EXPECT_EQ(planning::VARIJANTA_PROIZVODA_PN_LIST(), std::nullopt);
    EXPECT_EQ(item_->str("DOBO_"), "  A  ");
    EXPECT_EQ(xbase::area(planning::kPickAlias), nullptr) << "the pick table is closed both ways out";

    ui_->window(planning::kPickTitle).choose_row("oBrowse", 1);
    // Rows count from 0 among the product's own recipes: row 1 is B, though B is the fourth record
    // of the table. The result is empty after Esc as well, so only the item's fields show what was
    // taken.
    EXPECT_EQ(planning::VARIJANTA_PROIZVODA_PN_LIST(), std::nullopt);
    ui_->expect_done();
    EXPECT_EQ(item_->str("DOBO_"), "B    ");
    EXPECT_EQ(text::trim(item_->str("KLON_")), "Bukva");
    // The pick opens a table of its own, so the caller's selection has to be back afterwards.
    EXPECT_EQ(xbase::current().alias(), "ORADNA");

    ui_->window(planning::kPickTitle).choose_row("oBrowse", 0);
    planning::VARIJANTA_PROIZVODA_PN_LIST();
    EXPECT_EQ(item_->str("KLON_").substr(0, 9), "  Hrast  ") << "copied with its blanks";
}

// The generator ends the case names in TestUi or QtUi instead of an index, so a failure tells
// which Ui it ran on.
INSTANTIATE_TEST_SUITE_P(Uis, VariantPickOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

}  // namespace
