// Items entered through the order form and the item dialog on both Uis: the
// test Ui and the Qt Ui driven by real key and mouse events. Codes, quantities
// and prices are typed and the fields left with Tab or Enter; the dialog shows
// the amounts at once and the lines are stored with them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "articles/article_lookup.h"
#include "docs/articles/article_register.h"
#include "form_fixture.h"
#include "orders/item_dialog.h"
#include "orders/item_help.h"
#include "orders/order_form.h"
#include "platform/dialogs/keys.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "session/session.h"
#include "support/qt_script_ui.h"

namespace {

using dialogs::Leave;
using formtest::FormTest;

constexpr const char* kTitle = "LOC | NARUDŽBENICA C01-0001 od 05.03.2024";
constexpr const char* kItem = orders::kItemDialogTitle;

class ItemEntry : public FormTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        FormTest::SetUp();
        make_articles();
        if (GetParam()) qt_active_.emplace(qt_);
    }
    void TearDown() override {
        qt_active_.reset();
        FormTest::TearDown();
    }

    dialogs::TestUi& ui() { return GetParam() ? static_cast<dialogs::TestUi&>(qt_) : ui_; }

    void make_articles() {
        xbase::create_table(data("OS_01.DBF"), docs::article_register_layout());
        auto r = xbase::use(data("OS_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        xbase::WorkArea& a = *r.area;
        const auto add = [&](const char* code, const char* name, double vpr, double mpr, double stock) {
            ASSERT_TRUE(a.append_blank());
            a.put("ROBS_", code);
            a.put("ROBN_", name);
            a.put("PPUP_", 20.0);
            a.put("ZALI_", stock);
            a.put("MERA_", "KOM");
            a.put("CENA_VPR_", vpr);
            a.put("CENA_MPR_", mpr);
            a.put("MAGS_", "01");
        };
        add("00031", "SIR", 300, 400, 7);
        add("00045", "JOGURT", 60, 70, -2);
        add("00050", "KAJMAK", 500, 600, 0);
        a.create_index(data("OS_01_S.NTX"), "ROBS_");
        a.create_index(data("OS_01_N.NTX"), "ROBN_");
        xbase::close_area(a);
    }

    void run_form() {
        xbase::select("oSPISAK");
        orders::_DOKUMENT_OBRAZAC_TABELA();
        ui().expect_done();
    }

    // The stored line of that code: value, VAT and full amount.
    struct Stored {
        double qty = -1, value = -1, vat = -1, amount = -1;
    };
    Stored stored(const std::string& code) {
        xbase::SelectionGuard g;
        auto r = xbase::use(data("CT_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
        EXPECT_TRUE(r);
        Stored s;
        if (!r) return s;
        if (r.area->locate([&](xbase::WorkArea& a) { return text::trim(a.str("ROBS_")) == code; })) {
            s = {r.area->num("KOLI_"), r.area->num("VRED_FBR_"), r.area->num("PPOD_"), r.area->num("DKUR_")};
        }
        xbase::close_area(*r.area);
        return s;
    }

    testsupport::QtScriptUi qt_{[](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; }};
    std::optional<dialogs::ScopedUi> qt_active_;
};

// The error boxes of that title shown so far.
std::vector<dialogs::Box> titled(const dialogs::TestUi& ui, const std::string& title) {
    std::vector<dialogs::Box> out;
    for (const dialogs::Box& b : ui.boxes_of(dialogs::BoxKind::Error)) {
        if (b.title == title) out.push_back(b);
    }
    return out;
}

// One new line by the keyboard: F3 opens the code field, the code, price and
// quantity are typed and each field left as given, Esc ends the dialog.
void new_item(dialogs::TestUi& ui, const char* code, const char* price, Leave price_leave, const char* qty,
              Leave qty_leave, const char* value) {
    ui.window(kItem)
        .key(dialogs::function_key(3))
        .expect_focus(articles::kCodeFieldId)
        .type(articles::kCodeFieldId, code, Leave::Enter)
        .type("CENA_FBR_", price, price_leave)
        .type("KOLI_", qty, qty_leave)
        .expect_value("VRED_FBR_", value)  // shown at once
        .key(dialogs::kEsc);
}

// "Dodaj;Add" has no key of its own and is clicked; Tab opens the new line.
TEST_P(ItemEntry, ThreeItemsTypedAndLeftWithTabOrEnterAreShownAndStoredWithTheirAmounts) {
    auto& ui = this->ui();
    constexpr int kTab = 9;
    ui.window(kTitle)
        .press("Dodaj;Add")
        .key(kTab)
        .press("Dodaj;Add")
        .key(kTab)
        .press("Dodaj;Add")
        .key(kTab)
        .key(dialogs::kEsc);
    new_item(ui, "31", "10", Leave::Tab, "3", Leave::Tab, "30.00");
    new_item(ui, "45", "2.5", Leave::Enter, "4", Leave::Enter, "10.00");
    new_item(ui, "50", "7900", Leave::Tab, "2", Leave::Enter, "15800.00");
    run_form();

    struct Want {
        const char* code;
        double qty, value;
    } const wants[] = {{"00031", 3, 30}, {"00045", 4, 10}, {"00050", 2, 15800}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.code);
        const Stored s = stored(w.code);
        EXPECT_DOUBLE_EQ(s.qty, w.qty);
        EXPECT_DOUBLE_EQ(s.value, w.value);
        EXPECT_DOUBLE_EQ(s.vat, w.value * 0.2);
        EXPECT_DOUBLE_EQ(s.amount, w.value * 1.2);
    }
}

TEST_P(ItemEntry, AnItemSavedWithTheFormIsShownAgainWhenTheFormIsReopened) {
    auto& ui = this->ui();
    ui.window(kTitle).press("Dodaj;Add").press("Obradi;Edit").key(dialogs::kEsc);
    new_item(ui, "31", "10", Leave::Tab, "3", Leave::Enter, "30.00");
    run_form();
    // Reopened over the list as the order list opens it again: the third line
    // is the one added, seen with its amounts.
    open_list();
    ui.window(kTitle).go_to_row("oBrowse", 2).press("Pregledaj;See").key(dialogs::kEsc);
    ui.window(kItem)
        .expect_value(articles::kCodeFieldId, "00031")
        .expect_value("KOLI_", "3.000")
        .expect_value("CENA_FBR_", "10.00")
        .expect_value("VRED_FBR_", "30.00")
        .press("Exit");
    run_form();
}

// The line's description typed longer than its window's line is kept broken
// between words.
TEST_P(ItemEntry, ALongDescriptionLineIsKeptBrokenBetweenWords) {
    auto& ui = this->ui();
    const std::string typed = "Ploca stola je ugravirana logom hotela i zasticena dvostrukim slojem laka";
    ui.window(kTitle).press("Obradi;Edit").key(dialogs::kEsc);
    ui.window(kItem).press("Opis;artikla").press("Exit");
    ui.window("OPIS ARTIKLA 00012").type("OPIS_", typed).press("OK");
    run_form();
    xbase::SelectionGuard g;
    auto r = xbase::use(data("CO_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.area->locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "L-1"; }));
    EXPECT_EQ(r.area->str("OPIS_"), "Ploca stola je ugravirana logom hotela i zasticena dvostrukim\r\nslojem laka");
    xbase::close_area(*r.area);
}

TEST_P(ItemEntry, AChangedQuantityOfAnExistingItemIsStoredWithItsNewValue) {
    auto& ui = this->ui();
    ui.window(kTitle).press("Dodaj;Add").press("Obradi;Edit").press("Obradi;Edit").key(dialogs::kEsc);
    new_item(ui, "31", "10", Leave::Tab, "3", Leave::Tab, "30.00");
    ui.window(kItem).type("KOLI_", "5", Leave::Enter).expect_value("KOLI_", "5.000").expect_value("VRED_FBR_", "50.00").press("Exit");
    run_form();
    const Stored s = stored("00031");
    EXPECT_DOUBLE_EQ(s.qty, 5);
    EXPECT_DOUBLE_EQ(s.value, 50);
    EXPECT_DOUBLE_EQ(s.amount, 60);
}

TEST_P(ItemEntry, TooManyDigitsInTheQuantityAreRefusedWithABoxAndNoneIsDropped) {
    auto& ui = this->ui();
    ui.window(kTitle).press("Dodaj;Add").press("Obradi;Edit").key(dialogs::kEsc);
    ui.window(kItem)
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "31")
        .type_refused("KOLI_", "12345678901")
        .expect_focus("KOLI_")
        .type("KOLI_", "2")
        .press("Exit");
    run_form();
    const auto refused = titled(ui, "NEISPRAVAN BROJ");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].lines.at(0), "Broj 12345678901 ne staje u polje:");
    EXPECT_DOUBLE_EQ(stored("00031").qty, 2);
}

// Typed as the grid shows it, with the decimal comma, and in forms that mean
// something else: the last are refused and the price stays.
TEST_P(ItemEntry, APriceIsTakenAsTheProgramShowsItAndAnUnreadableOneIsRefused) {
    auto& ui = this->ui();
    ui.window(kTitle).press("Dodaj;Add").key(9).press("Obradi;Edit").key(dialogs::kEsc);
    new_item(ui, "31", "1,250.50", Leave::Tab, "2", Leave::Tab, "2501.00");
    ui.window(kItem)
        .type("CENA_FBR_", "1250,75")
        .expect_value("VRED_FBR_", "2501.50")
        .type_refused("CENA_FBR_", "1.250,50")
        .type_refused("CENA_FBR_", "1,25,0")
        .type_refused("CENA_FBR_", "1.2.5")
        .type("CENA_FBR_", "1,250.50", Leave::Enter)
        .press("Exit");
    run_form();
    EXPECT_EQ(titled(ui, "NEISPRAVAN BROJ").size(), 3u);
    const Stored s = stored("00031");
    EXPECT_DOUBLE_EQ(s.value, 2501);
    EXPECT_DOUBLE_EQ(s.amount, 2501 * 1.2);
}

// 123456789 pieces at 9000 make an agreed value of 13 digits, which its
// field (15, 2) cannot hold: nothing of the line changes and the box names
// the value.
TEST_P(ItemEntry, AQuantityWhoseValueWouldNotFitIsRefusedAndTheLineKeepsEveryValue) {
    auto& ui = this->ui();
    ui.window(kTitle).press("Dodaj;Add").key(9).press("Obradi;Edit").key(dialogs::kEsc);
    new_item(ui, "50", "9000", Leave::Tab, "3", Leave::Tab, "27000.00");
    ui.window(kItem)
        .type_refused("KOLI_", "123456789")
        .expect_focus("KOLI_")
        .expect_value("VRED_FBR_", "27000.00")
        .key(dialogs::kEsc);  // leaves the dialog from the field, the typed text given up
    run_form();
    const auto stops = titled(ui, "STOP");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].lines, (std::vector<std::string>{"Vrednost \"UPC vrednost\" (1111111101000.00) ne staje u svoje polje",
                                                        "stavka nije promenjena"}));
    auto r = xbase::use(data("CT_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.area->locate([](xbase::WorkArea& a) { return text::trim(a.str("ROBS_")) == "00050"; }));
    const struct {
        const char* field;
        double value;
    } kept[] = {{"KOLI_", 3},        {"CENA_FBR_", 9000}, {"VRED_FBR_", 27000}, {"VRED_VPR_", 1500},
                {"VRED_MPR_", 1800}, {"RABD_", 0},        {"PPOD_", 5400},      {"DKUR_", 32400}};
    for (const auto& k : kept) EXPECT_DOUBLE_EQ(r.area->num(k.field), k.value) << k.field;
    xbase::close_area(*r.area);
}

// A negative quantity is refused on leaving the dialog, but a cancelled line
// (its quantity negated by the cancellation) may keep its own.
TEST_P(ItemEntry, ANegativeQuantityIsRefusedUnlessTheLineIsCancelled) {
    auto& ui = this->ui();
    ui.window(kTitle)
        .press("Dodaj;Add")
        .key(9)
        .press("Obradi;Edit")
        .press("Storno;Cancel")
        .press("Obradi;Edit")
        .key(dialogs::kEsc);
    new_item(ui, "31", "10", Leave::Tab, "3", Leave::Tab, "30.00");
    ui.window(kItem).type("KOLI_", "-2").press("Exit").key(dialogs::kEsc).type("KOLI_", "4").press("Exit");
    ui.window(kItem).expect_value("KOLI_", "-4.000").press("Exit");
    run_form();
    const auto stops = titled(ui, "STOP");
    ASSERT_EQ(stops.size(), 2u) << "Exit and Esc, each refused once";
    for (const auto& b : stops) EXPECT_EQ(b.lines, std::vector<std::string>{"Količina neispravna"});
    const Stored s = stored("00031");
    EXPECT_DOUBLE_EQ(s.qty, -4);
    EXPECT_DOUBLE_EQ(s.value, -40);
}

TEST_P(ItemEntry, TheStockFieldTakesItsWarningColoursAfterACodeChange) {
    auto& ui = this->ui();
    const auto warning_fg = dialogs::palette(0), warning_bg = dialogs::palette(3), normal_fg = dialogs::palette(2);
    ui.window(kTitle).press("Dodaj;Add").press("Obradi;Edit").key(dialogs::kEsc);
    ui.window(kItem)
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "45")  // stock -2
        .expect_colors(articles::kStockFieldId, warning_fg, warning_bg)
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "31")  // stock 7
        .expect_colors(articles::kStockFieldId, normal_fg, std::nullopt)
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "50")  // stock 0
        .expect_colors(articles::kStockFieldId, warning_fg, warning_bg)
        .press("Exit");
    run_form();
}

// Two new lines carry the placeholder 00000: a code not in the list leaves the
// first with it, which the second carries, so the code is refused as a
// duplicate and left blank. The change-code button opens the field again and
// the next code typed is taken.
TEST_P(ItemEntry, AfterADuplicateRefusalTheChangeCodeButtonOpensTheFieldAgain) {
    auto& ui = this->ui();
    ui.window(kTitle).press("Dodaj;Add").press("Dodaj;Add").go_to_row("oBrowse", 2).press("Obradi;Edit").key(dialogs::kEsc);
    ui.window(kItem)
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "99999", Leave::Enter)
        .expect_value(articles::kCodeFieldId, "     ")
        .expect_enabled(articles::kCodeFieldId, false)
        .press("Šifra;artikla")
        .expect_focus(articles::kCodeFieldId)
        .type(articles::kCodeFieldId, "99999", Leave::Enter)  // still no code: the field stays open
        .expect_enabled(articles::kCodeFieldId, true)
        .expect_focus(articles::kCodeFieldId)
        .type(articles::kCodeFieldId, "31", Leave::Enter)
        .expect_value(articles::kCodeFieldId, "00031")
        .expect_enabled(articles::kCodeFieldId, false)
        .type("CENA_FBR_", "10")
        .type("KOLI_", "2", Leave::Enter)
        .press("Exit");
    run_form();
    const auto errors = ui.boxes_of(dialogs::BoxKind::Error);
    // After the placeholder's on opening: the code not found, the duplicate,
    // the code not found again; the code then typed is refused no more.
    ASSERT_EQ(errors.size(), 4u);
    const dialogs::Box& missing = errors[1];
    const dialogs::Box& duplicate = errors[2];
    EXPECT_EQ(errors[3].title, "STOP 99999");
    EXPECT_EQ(missing.title, "STOP 99999");
    EXPECT_EQ(duplicate.title, "GREŠKA - ERROR");
    EXPECT_EQ(duplicate.lines.at(0), "S T O P  Š I F R A 00000");
    const Stored s = stored("00031");
    EXPECT_DOUBLE_EQ(s.qty, 2);
    EXPECT_DOUBLE_EQ(s.value, 20);
}

TEST_P(ItemEntry, TheDialogsHelpNamesTheRunningProgramOnItsSecondLine) {
    auto& ui = this->ui();
    ui.window(kTitle).press("Dodaj;Add").press("Obradi;Edit").key(dialogs::kEsc);
    ui.window(kItem).key(dialogs::function_key(1)).press("Šifra;artikla").type(articles::kCodeFieldId, "31").press("Exit");
    run_form();
    const auto views = ui.boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].title, "STAVKA ARTIKLA");
    ASSERT_GE(views[0].lines.size(), 2u);
    EXPECT_EQ(text::trim(views[0].lines[1]), "PROGRAM: TEST_MORVEL");
}

INSTANTIATE_TEST_SUITE_P(BothUis, ItemEntry, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

TEST(ItemHelp, TheSecondLineNamesTheRunningProgram) {
    EXPECT_EQ(os::program_name(), "TEST_MORVEL");
    const std::string text = orders::item_help_text(os::program_name());
    EXPECT_EQ(text.substr(0, text.find("\r\n", 2) + 2), "\r\n PROGRAM: TEST_MORVEL\r\n");
}

}  // namespace
