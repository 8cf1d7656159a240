// The header panel of a sibling program's document form: the elements each
// builder appends, and the document date's leave action on both Uis (the test
// Ui, and the Qt Ui driven by real key and mouse events).
#include <gtest/gtest.h>

#include <optional>

#include "docs/lists/header_panel.h"
#include "docs_list_fixture.h"
#include "support/calendar_popup.h"
#include "support/qt_script_ui.h"

namespace doclists {
namespace {

// The scripts find the window by this title, so the dialogs and the window() calls share the one
// constant.
constexpr const char* kForm = "Proizvodni nalog";

// The parameter chooses the Ui: false runs the script on the TestUi of the base fixture, true on
// the Qt Ui.
class HeaderPanelTest : public DocsListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        DocsListTest::SetUp();
        document({{"BRJ0_", "X01-0004"}, {"DAT0_", day(2023, 12, 31)}, {"MAGS_", "01"},
                  {"MAGN_", "Magacin gotovih proizvoda"}});
        xbase::WorkArea& list = open_list();
        list.go_top();
        // The calling form holds its document locked while it runs.
        ASSERT_TRUE(list.rlock());
        header_.y = 400;
        // The Qt Ui takes over only after the base set-up, and only for its own parameter.
        if (GetParam()) qt_active_.emplace(qt_);
    }
    void TearDown() override {
        // The scope of the Qt Ui ends before the base is torn down, in the reverse order of SetUp.
        qt_active_.reset();
        DocsListTest::TearDown();
    }
    dialogs::TestUi& ui() { return GetParam() ? static_cast<dialogs::TestUi&>(qt_) : *ui_; }
    // The area is looked up by its alias at each call, so oSPISAK must be open, as SetUp leaves
    // it.
    xbase::WorkArea& list() { return *xbase::area("oSPISAK"); }

    // The calling form: its panel and the header rows.
    dialogs::Dialog form() {
        dialogs::Dialog d;
        d.title = kForm;
        // The panel comes first because the elements of the builders name oStatic3 as their
        // parent.
        d.add(dialogs::group_box(dialogs::pixels(0, 0, 800, 200), "")).with_id("oStatic3");
        docs::NASLOV_DOKUMENTA_BROJ_DOKUMENTA(d, header_);
        docs::NASLOV_DOKUMENTA_VEZA_DOKUMENTA(d, header_);
        docs::NASLOV_DOKUMENTA_PRETHODNI_PDV(d, header_);
        docs::NASLOV_DOKUMENTA_DATUM_VALUTE(d, header_);
        docs::NASLOV_DOKUMENTA_SIFRA_OBJEKTA(d, header_);
        // The button asks for the header to be closed and then refreshes the window, so that the
        // fields show the defaults just written and their new enabled state. It works on the
        // fixture's header_, so the dialog must not outlive the fixture.
        d.add(dialogs::push_button(dialogs::pixels(600, 120, 80, 24), "Naslov", [this](dialogs::Window& w) {
            docs::UKLJUCEN_NASLOV(0, header_);
            w.refresh();
        }));
        return d;
    }
    // The script has to be queued on ui() before this call: read() plays it, and expect_done()
    // then reports steps that were not used.
    void run() {
        dialogs::Dialog d = form();
        dialogs::read(d);
        ui().expect_done();
    }

    docs::DocumentHeader header_;
    // qt_ is declared before qt_active_, so the scope that refers to it is destroyed first.
    testsupport::QtScriptUi qt_{[](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; }};
    std::optional<dialogs::ScopedUi> qt_active_;
};

// The form's header button, as a caller binds UKLJUCEN_NASLOV to it.
TEST_P(HeaderPanelTest, ANewDateFillsTheEmptyDatesAndTheClosedHeaderTakesNoInput) {
    // The document starts with 31.12.2023 and two empty dates. Entering 05.03.2024 fills the link
    // date and the start date when the field is left. The button then closes the header: the empty
    // link number becomes "*", padded to the 12 characters of the field, and the fields stop
    // taking input.
    ui().window(kForm)
        .expect_enabled("DAT0_", true)
        .expect_enabled("BRJ1_", true)
        .set_date("DAT0_", day(2024, 3, 5))
        .expect_value("DAT1_", "05.03.2024")
        .expect_value("VAL1_", "05.03.2024")
        .press("Naslov")
        .expect_value("BRJ1_", "*           ")
        .expect_enabled("DAT0_", false)
        .expect_enabled("BRJ1_", false)
        .expect_enabled("DAT1_", false)
        .expect_enabled("VAL1_", false)
        .expect_value("BRJ0_", "X01-0004    ")
        .close();
    run();
    EXPECT_FALSE(header_.Ukljucen_Naslov);
    EXPECT_EQ(list().date("DAT0_"), day(2024, 3, 5));
    EXPECT_EQ(list().date("DAT1_"), day(2024, 3, 5));
    EXPECT_EQ(list().date("VAL1_"), day(2024, 3, 5));
    // In the header check tests the routine leaves the record unlocked. Here the form already held
    // the lock, so closing the header must not release it.
    EXPECT_TRUE(list().is_locked(list().recno())) << "the form's own lock stays";
    const dialogs::Dialog d = form();
    // The document number and the two object fields are read-only in the form itself.
    for (const char* id : {"BRJ0_", "MAGS_", "MAGN_"}) EXPECT_TRUE(d.find(id)->read_only) << id;
}

TEST_P(HeaderPanelTest, EachDatesCalendarShowsItsTitle) {
    if (!GetParam()) GTEST_SKIP() << "the calendar is the Qt Ui's";
    // Each field is paired with the title its calendar must carry.
    ui().window(kForm)
        .check_window(testsupport::calendar_titles(
            {{"DAT0_", "Datum dokumenta"}, {"DAT1_", "Datum veze"}, {"VAL1_", "Datum starta"}}))
        .close();
    run();
}

// The names appear in the test list, so a failure shows which of the two Uis it came from.
INSTANTIATE_TEST_SUITE_P(BothUis, HeaderPanelTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

class HeaderElementsTest : public DocsListTest {};

// An empty document date brings the focus back and fills nothing: the start date still shows its
// blank mask. Only the real date entered afterwards goes on to the link and start dates.
TEST_F(HeaderElementsTest, LeavingTheDocumentDateEmptyGivesTheFocusBack) {
    document({{"BRJ0_", "X01-0004"}});
    xbase::WorkArea& list = open_list();
    list.go_top();
    ASSERT_TRUE(list.rlock());
    docs::DocumentHeader h;
    dialogs::Dialog d;
    d.title = kForm;
    d.add(dialogs::group_box(dialogs::pixels(0, 0, 800, 200), "")).with_id("oStatic3");
    docs::NASLOV_DOKUMENTA_BROJ_DOKUMENTA(d, h);
    docs::NASLOV_DOKUMENTA_VEZA_DOKUMENTA(d, h);
    docs::NASLOV_DOKUMENTA_DATUM_VALUTE(d, h);
    ui_->window(kForm)
        .set_date("DAT0_", xbase::Date{})
        .expect_focus("DAT0_")
        .expect_value("VAL1_", "  .  .    ")
        .set_date("DAT0_", day(2024, 3, 5))
        .expect_value("DAT1_", "05.03.2024")
        .expect_value("VAL1_", "05.03.2024")
        .close();
    dialogs::read(d);
    ui_->expect_done();
}

// The builders are called one at a time, each on a new dialog, so the elements counted are its
// own. The group box is absent here, which shows that the parent is carried as a name.
TEST_F(HeaderElementsTest, EachBuilderAppendsItsElementsInTabOrderAndKeepsTheSelection) {
    document({{"BRJ0_", "X01-0004"}});
    xbase::WorkArea& list = open_list();
    list.go_top();
    open_items();
    xbase::select("oSPISAK");
    docs::DocumentHeader h;
    h.x = 10;
    h.y = 400;
    // The length of captions is also the expected number of elements. The link builder gives four
    // with veza set and none without it, and the previous tax builder gives none even with veza
    // set.
    struct Case {
        void (*builder)(dialogs::Dialog&, docs::DocumentHeader&);
        bool veza;
        std::vector<std::string> captions;  // of the labels, "" for a field
    };
    const Case cases[] = {
        {docs::NASLOV_DOKUMENTA_BROJ_DOKUMENTA, true,
         {"Broj i datum Dokumenta, i Broj i datum Dokumenta za vezu:", "Broj    ", "", "Datum   ", ""}},
        {docs::NASLOV_DOKUMENTA_VEZA_DOKUMENTA, true, {"Veza    ", "", "Datum   ", ""}},
        {docs::NASLOV_DOKUMENTA_VEZA_DOKUMENTA, false, {}},
        {docs::NASLOV_DOKUMENTA_PRETHODNI_PDV, true, {}},
        {docs::NASLOV_DOKUMENTA_DATUM_VALUTE, true, {"Start   ", ""}},
        {docs::NASLOV_DOKUMENTA_SIFRA_OBJEKTA, true, {"Objekat  ", "", ""}},
    };
    for (const Case& c : cases) {
        // The header h is shared by the cases, and only veza is set anew for each. What the
        // builders store in it is still there after the loop.
        h.veza = c.veza;
        dialogs::Dialog d;
        c.builder(d, h);
        EXPECT_EQ(xbase::selected(), list.number());
        ASSERT_EQ(d.elements.size(), c.captions.size());
        for (std::size_t i = 0; i < d.elements.size(); ++i) {
            const dialogs::Element& e = d.elements[i];
            EXPECT_EQ(e.parent, "oStatic3");
            if (c.captions[i].empty()) {
                EXPECT_NE(e.kind, dialogs::Kind::Text);
            } else {
                EXPECT_EQ(e.caption(), c.captions[i]);
            }
        }
    }
    // The builders also report back through the header: the id of the first field, here the
    // document date, and that of the start date field.
    EXPECT_TRUE(h.prikaz);
    EXPECT_EQ(h.oPrvi, "DAT0_");
    EXPECT_EQ(h.oVAL1, "VAL1_");

    // The start date's tooltip names the document current when it was built.
    dialogs::Dialog d;
    docs::NASLOV_DOKUMENTA_DATUM_VALUTE(d, h);
    EXPECT_EQ(d.elements[0].tooltip, "Datum Starta Proizvodnje Proizvoda datih po Proizvodnom nalogu X01-0004    ");
    // The label and its field carry the same tooltip.
    EXPECT_EQ(d.elements[1].tooltip, d.elements[0].tooltip);
    EXPECT_EQ(d.elements[0].place.row, 70);
    EXPECT_EQ(d.elements[0].place.col, 170);
    dialogs::Dialog o;
    docs::NASLOV_DOKUMENTA_SIFRA_OBJEKTA(o, h);
    EXPECT_EQ(o.elements[0].tooltip, "Šifra i Naziv magacina gotovih proizvoda za koji se radi ovaj dokument.");
    // Element 2 is the second of the two fields after the label; unlike the label it has no
    // tooltip.
    EXPECT_EQ(o.elements[2].place.col, 500);
    EXPECT_TRUE(o.elements[2].tooltip.empty());
    EXPECT_EQ(docs::BMP__DATUM().resource, 3355);
}

}  // namespace
}  // namespace doclists
