// Entries bound to a field of a work area's current record: what each field
// type shows, what typing stores into it, the shape a field gives its entry,
// and nothing read or written past the end of the table.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/dialogs/field_binding.h"
#include "platform/dialogs/mask.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "support/both_uis.h"
#include "support/folders_fixture.h"

namespace {

using namespace dialogs;

// Gives each test a fresh STAV.DBF with a single record and one field each of type C, N, D and L,
// opened under the alias oSTAV. The functions under test find the record by alias and field name
// alone, so area_ has to stay open while they are called. The first tests call them directly; the
// last suite adds a Ui to the same setup and types into a window.
class FieldBinding : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        const std::string path = data_dir_ + "/STAV.DBF";
        xbase::Table::create(path, {{"NAZ_", 'C', 8, 0}, {"KOLI_", 'N', 10, 2}, {"DATI_", 'D', 8, 0}, {"POT_", 'L', 1, 0}});
        auto r = xbase::use(path, "oSTAV");
        ASSERT_TRUE(r) << r.reason;
        area_ = std::move(r.area);
        ASSERT_TRUE(area_->append_blank());
        area_->put("NAZ_", std::string("hrast"));
        area_->put("KOLI_", 12.5);
        area_->put("DATI_", xbase::Date{std::chrono::year{2026}, std::chrono::month{3}, std::chrono::day{1}});
        area_->put("POT_", true);
    }
    void TearDown() override {
        // The handle is let go and the areas closed before the base class tears down the folders
        // the table lies in.
        area_ = {};
        xbase::close_all();
        FoldersTest::TearDown();
    }
    xbase::AreaHandle area_;
};

TEST_F(FieldBinding, EachFieldTypeShowsAndStoresWhatIsTyped) {
    // A character field shows its blanks up to the width of 8; the number below comes without
    // padding.
    EXPECT_EQ(field_text("oSTAV", "NAZ_"), "hrast   ");
    EXPECT_EQ(field_text("oSTAV", "KOLI_"), "12.50");
    EXPECT_EQ(field_text("oSTAV", "DATI_"), "01.03.2026");
    EXPECT_EQ(field_text("oSTAV", "POT_"), "T");
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;  // after the store
    } const cases[] = {
        {"NAZ_", "bukva", "bukva   "},
        {"KOLI_", "1250,5", "1250.50"},       // the decimal comma
        {"KOLI_", " -7.25 ", "-7.25"},
        {"KOLI_", "3 kom", "3.00"},           // the leading number
        {"KOLI_", "", "0.00"},
        {"DATI_", "24.12.2026", "24.12.2026"},
        {"DATI_", "nije datum", "24.12.2026"},  // kept
        {"DATI_", "  ", "          "},  // cleared: the empty date
        {"POT_", "f", "F"},
        {"POT_", "t", "T"},
    };
    // The cases share one record and run in order: "nije datum" must leave the 24.12.2026 stored
    // by the case before it.
    for (const Case& c : cases) {
        store_field_text("oSTAV", c.field, c.typed);
        EXPECT_EQ(field_text("oSTAV", c.field), c.shown) << c.field << " typed \"" << c.typed << "\"";
    }
}

TEST_F(FieldBinding, PastTheEndNothingIsShownOrStored) {
    // There is one record, so a single skip reaches the end.
    area_->skip();
    ASSERT_TRUE(area_->eof());
    EXPECT_EQ(field_text("oSTAV", "KOLI_"), "");
    // Must change nothing; going back to the record below shows 12.5 and not 99.
    store_field_text("oSTAV", "KOLI_", "99");
    EXPECT_EQ(field_text("oNEMA", "KOLI_"), "") << "no area of that alias";
    area_->go_top();
    EXPECT_EQ(area_->get("KOLI_").number(), 12.5);
}

TEST_F(FieldBinding, AnEntryTakesTheFieldsWidthAlignmentAndDigits) {
    const Element number = field_entry(grid(1, 1, 0, 1), "oSTAV", "KOLI_");
    EXPECT_EQ(number.id, "KOLI_");
    EXPECT_EQ(number.width_chars, 10);
    EXPECT_EQ(number.align, Align::Right);
    EXPECT_EQ(number.mask, numeric_mask(10, 2));
    const Element name = field_entry(grid(1, 1, 0, 1), "oSTAV", "NAZ_");
    EXPECT_EQ(name.width_chars, 8);
    EXPECT_EQ(name.align, Align::Left);
    EXPECT_EQ(name.mask, "");
    const Element date = field_entry(grid(1, 1, 0, 1), "oSTAV", "DATI_");
    // No width is taken from the field, though it is 8 wide in the table and a shown date needs
    // ten characters.
    EXPECT_EQ(date.width_chars, 0) << "a date keeps its own shape";
    Element given = entry(grid(1, 1, 0, 1), [] { return std::string(); }, [](const std::string&) {});
    given.with_width(4).with_mask("9999");
    // Only fills in what the entry has not set: width 4 and mask "9999" win over the field's 10
    // and its numeric mask.
    shaped_as_field(given, "oSTAV", "KOLI_");
    EXPECT_EQ(given.width_chars, 4);
    EXPECT_EQ(given.mask, "9999");
    const Element shown = field_display(grid(1, 1, 0, 1), "oSTAV", "KOLI_");
    EXPECT_TRUE(shown.read_only);
    EXPECT_FALSE(shown.enabled());
}

// FieldBinding brings the test base class and the open record, OnBothUis the Ui, so each typed
// test gets a new table for each Ui.
template <class P>
class FieldBindingOnBothUis : public FieldBinding, public testsupport::OnBothUis<P> {};
TYPED_TEST_SUITE(FieldBindingOnBothUis, testsupport::BothUis, testsupport::UiNames);

TYPED_TEST(FieldBindingOnBothUis, AWindowsEntryStoresIntoTheRecordWhenLeft) {
    auto& ui = this->ui();
    Dialog d;
    d.title = "Stavka";
    // The entry takes the field's name as its id, which is how the script finds it.
    d.add(field_entry(grid(1, 1, 0, 1), "oSTAV", "KOLI_"));
    d.add(push_button(grid(3, 1, 10, 2), "Kraj", [](Window& w) { w.close(); }));
    ui.window("Stavka").expect_value("KOLI_", "12.50").type("KOLI_", "1,250.75").expect_value("KOLI_", "1250.75").press("Kraj");
    read(d);
    ui.expect_done();
    // Read from the work area itself, so the number has reached the record and not just the
    // window.
    EXPECT_EQ(this->area_->get("KOLI_").number(), 1250.75);
}

}  // namespace
