// The order form through the scripted Ui: the row lock around it, its toolbar
// commands and its closing, and the special operations on all items.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "orders/list_commands.h"
#include "orders/order_form.h"
#include "orders/order_form_bulk.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"

namespace {

using formtest::FormTest;
using formtest::OtherProcess;

constexpr const char* kTitle = "LOC | NARUDŽBENICA C01-0001 od 05.03.2024";

TEST_F(FormTest, ABusyListRecordOpensNoForm) {
    xbase::area("oSPISAK")->unlock();
    OtherProcess other([&] {
        auto r = xbase::use(data("CS_01.DBF"), "hold", {});
        return r && r.area.keep().rlock();
    });
    ASSERT_TRUE(other.holding());
    xbase::select("oSPISAK");
    orders::DOKUMENT_OBRAZAC_TABELA([] { return orders::_DOKUMENT_OBRAZAC_TABELA(); });
    EXPECT_TRUE(ui_.windows().empty());
    EXPECT_EQ(ui_.boxes_of(dialogs::BoxKind::Error).size(), 1u);
    EXPECT_EQ(xbase::area("oRADNA"), nullptr);
}

TEST_F(FormTest, CommandsWorkOnTheWorkCopyAndEveryWayOutWritesItBack) {
    ui_.window(kTitle)
        .press("Dodaj;Add")
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(w.current_row("oBrowse"), 2); })
        .go_to_row("oBrowse", 0)
        .press("Storno;Cancel")
        .key(dialogs::kEsc);
    xbase::select("oSPISAK");
    EXPECT_TRUE(orders::_DOKUMENT_OBRAZAC_TABELA());
    ui_.expect_done();
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    EXPECT_EQ(xbase::area("oRADNA"), nullptr);
    const auto info = ui_.boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].title, "OK");
    EXPECT_TRUE(formtest::mentions(info[0], "Dokument arhiviran"));
    const auto rows = items_on_disk();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(rows[1].qty, -2);  // cancelled
    EXPECT_EQ(rows[3].code, "00000");   // the added line
    EXPECT_DOUBLE_EQ(xbase::area("oSPISAK")->num("PDV2_"), -200 + 50);
}

TEST_F(FormTest, AFailedWriteBackKeepsTheEditsAndMayGoBackIntoTheForm) {
    OtherProcess other([&] { return hold_row("CT_01.DBF", "L-2"); });
    ASSERT_TRUE(other.holding());
    ui_.window(kTitle).press("Dodaj;Add").press("Exit");
    ui_.answer_yes();  // back into the form
    ui_.window(kTitle)
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(w.current_row("oBrowse"), 0); })
        .press("Exit");
    ui_.answer_no();
    xbase::select("oSPISAK");
    orders::_DOKUMENT_OBRAZAC_TABELA();
    ui_.expect_done();
    const auto errors = ui_.boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_TRUE(formtest::mentions(errors[1], "arhiviran sa greškom."));
    EXPECT_EQ(errors[1].title, "STOP");
    // Declined: the work table stays with the three rows until the next copy.
    ASSERT_NE(xbase::area("oRADNA"), nullptr);
    EXPECT_EQ(xbase::area("oRADNA")->reccount(), 3u);
    EXPECT_TRUE(ui_.boxes_of(dialogs::BoxKind::Info).empty());
}

TEST_F(FormTest, SpecialOperationsSpreadTheFirstItemsValue) {
    ui_.window(kTitle)
        .go_to_row("oBrowse", 1)
        .press("posebne operacije;special operations")
        .key(dialogs::kEsc);
    ui_.window(orders::kSpecialTitle)
        .type("RABP_", "10.0")
        .expect_value("RABD_", "20.00")
        .type("RSD_", "EUR")
        .press("OK");
    xbase::select("oSPISAK");
    orders::_DOKUMENT_OBRAZAC_TABELA();
    ui_.expect_done();
    xbase::WorkArea* list = xbase::area("oSPISAK");
    EXPECT_EQ(list->str("RSD_"), "EUR");
    auto r = xbase::use(data("CT_01.DBF"), "chk2", {xbase::OpenMode::Shared, true, {}});
    ASSERT_TRUE(r);
    r.area->go_to(3);
    EXPECT_DOUBLE_EQ(r.area->num("RABP_"), 10);
    EXPECT_DOUBLE_EQ(r.area->num("RABD_"), 5);
}

TEST(FormTexts, SpecialHelpTextsArePaddedPerText) {
    const std::string unit = orders::special_help_text("JMR Jedinica mere");
    EXPECT_EQ(unit, text::pad_right("Kolona: JMR Jedinica Mere ili UOM Unit of Measurment", 75) + ";" +
                        std::string(75, ' ') + ";" +
                        text::pad_right("U ovu Kolonu upisuje se međunarodnai kod za jedinicu mere artikla.", 75) +
                        ";");
    const std::string cur = orders::special_help_text("Valuta");
    EXPECT_EQ(cur.substr(0, 39), text::pad_right("Kolona: Valuta", 38) + ";");
    const std::string rab = orders::special_help_text("Rabat u % dat naručiocu");
    const std::string head = text::pad_right("Kolona: Rabat u % dat naručiocu", 75) + "; ;";
    EXPECT_EQ(rab.substr(0, head.size()), head);
    EXPECT_TRUE(orders::special_help_text("nešto").empty());
}

}  // namespace

namespace {

TEST_F(FormTest, TheMessageAreaSaysWhatTheCurrentColumnHoldsInBothLanguages) {
    struct Case {
        int column;  // of the grid without the variant column
        const char* message;
    } cases[] = {
        {3, "[5] Količina artikla proizvoda\r\n[5] Product article-Item Quantity"},
        {6, "[8] UPC UGOVORENA PRODAJNA CENA ZA KUPCA\r\n[8] UPC AGREEABLE SELLING PRICE FOR BUYER"},
        {16, "[18] AKCIZA U PROCENTIMA (%) - IZNOS AKCIZE\r\n[18] EXCISE TAX IN PERCENTAGE (%) - EXCISE TAX AMOUNT"},
        {18, "[20] Šifra kao Universally Unique IDentifiers \r\n[20] Code as Universally Unique IDentifiers "},
        {20, "[22] Broj dokumenta narudžbenice\r\n[22] Purchase order document number"},
        {0, "[1] Šifra artikla proizvoda\r\n[1] Product article-Item Code"},
    };
    auto& w = ui_.window(kTitle).expect_caption("oMsgBox", "[1] Šifra artikla proizvoda\r\n[1] Product article-Item Code");
    for (const Case& c : cases) w.go_to_column("oBrowse", c.column).expect_caption("oMsgBox", c.message);
    w.press("Exit");
    xbase::select("oSPISAK");
    orders::_DOKUMENT_OBRAZAC_TABELA();
    ui_.expect_done();
}

}  // namespace
