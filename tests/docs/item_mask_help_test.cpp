// The item form's help and the help of its fields, by key and document kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docs/lists/item_mask_help.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/folders.h"
#include "session/session.h"

namespace {

using ::testing::ElementsAre;

// Each test calls the help functions directly and reads the boxes they leave in ui_. The document
// kind comes from the session, so it is reset before every test.
class ItemMaskHelp : public ::testing::Test {
protected:
    void SetUp() override { session::reset_session(); }
    // A problem the test UI reports becomes a test failure through this callback.
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    // Must be declared after ui_: members are built in order and destroyed in reverse, so the UI
    // exists for as long as it is installed.
    dialogs::ScopedUi scoped_{ui_};
};

// Some keys give the same text for every kind tried, while valuta and cena depend on the kind:
// valuta speaks of the buyer for FAKTURA, of the supplier for KALKULACIJA, and has no help for
// PROIZVODNI NALOG. Keys must match in full and in case, so koli and KOLICINA find nothing.
TEST_F(ItemMaskHelp, KeysAndKindsChooseTheText) {
    struct Case {
        const char* key;
        const char* kind;
        const char* title;  // nullptr: no help
        // Counts the lines after the heading and the blank line: rabat has 6 here and 8 lines in
        // its box.
        std::size_t body_lines;
    } cases[] = {
        {"kolicina", "PROIZVODNI NALOG", "KOLIČINA I JEDINICA MERE", 16},
        {"mera", "FAKTURA", "KOLIČINA I JEDINICA MERE", 16},
        {"kolicina_stavke", "FAKTURA", "KOLIČINA I JEDINICA MERE", 16},
        {"valuta", "FAKTURA", "ROK PLAĆANJA KUPCA - VALUTA", 22},
        {"valuta", "FAKTURA USLUGA", "ROK PLAĆANJA KUPCA - VALUTA", 22},
        {"valuta", "KALKULACIJA", "ROK PLAĆANJA DOBAVLJAČU - VALUTA", 23},
        {"valuta", "PROIZVODNI NALOG", nullptr, 0},
        {"cena", "INTERNI RACUN", "CENA PRENOSA Artikla u drugi objekat", 18},
        {"cena", "PRENOS", "CENA PRENOSA Artikla u drugi objekat", 18},
        {"cena", "FAKTURA", "PRODAJNA CENA", 13},
        {"cena", "KALKULACIJA", nullptr, 0},
        {"rabat", "", "RABAT ZA KUPCA za Artikal|Uslugu", 6},
        {"pdv", "", "STOPA POREZA - PDV", 12},
        {"tarifa", "", "TARIFNA GRUPA", 10},
        {"kupac", "", "CENA ZA KUPCA za Artikal|Uslugu", 7},
        {"taksa", "", "Taksa ili Akciza Din/Jmr", 8},
        {"akciza", "", "Akciza kao stopa %", 7},
        {"gp1", "", "Šifra Proizvoda", 10},
        {"gp2", "", "Šifra Magacina Proizvoda", 7},
        {"pogon", "", "Proizvodni Pogon", 8},
        {"", "FAKTURA", nullptr, 0},
        {"koli", "FAKTURA", nullptr, 0},
        {"KOLICINA", "FAKTURA", nullptr, 0},
        {"nepoznato", "FAKTURA", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.kind);
        session::session().REFERAT = c.kind;
        // The boxes pile up over the cases, so each case looks only at what it added itself.
        const std::size_t before = ui_.boxes().size();
        const std::optional<int> shown = docs::HELP_D_MASKA(c.key);
        if (!c.title) {
            // Without a text the result is empty and no box appears, which lets a caller tell this
            // from help that was shown.
            EXPECT_FALSE(shown);
            EXPECT_EQ(ui_.boxes().size(), before);
            continue;
        }
        // An empty optional does not equal 0, so this also checks that a result was returned.
        EXPECT_EQ(shown, 0);
        // Stops here if no box was added, since back() would otherwise be the box of an earlier
        // case, or nothing at all.
        ASSERT_EQ(ui_.boxes().size(), before + 1);
        const dialogs::Box& b = ui_.boxes().back();
        EXPECT_EQ(b.kind, dialogs::BoxKind::ReadOnly);
        EXPECT_EQ(b.title, c.title);
        ASSERT_EQ(b.lines.size(), 2 + c.body_lines);
        // The separating line holds one blank and is not an empty string, unlike the second line
        // of the form's help.
        EXPECT_EQ(b.lines[1], " ");
    }
}

TEST_F(ItemMaskHelp, TheQuantityAndDiscountTextsAreTheGivenOnes) {
    // No document kind is set here, because the text for this key does not need one.
    docs::HELP_D_MASKA("mera");
    // This refers to lines inside the newest box, so it is read before the next help call adds
    // another.
    const auto& q = ui_.boxes().back().lines;
    EXPECT_EQ(q[0], "Upis količine [Kolicina]");
    EXPECT_EQ(q[2], "Dobija se automatskim preuzimanjem artikla iz zaliha artikala, ili");
    // One box serves both the quantity and its unit; the second heading stands in the middle of
    // the same text.
    EXPECT_EQ(q[9], "Upis jedinice mere [Mera]");
    // The blank at the end belongs to the expected text.
    EXPECT_EQ(q.back(), "sat = sat, sek = sekunda, Pos = posao, ili se uopšte ne upisuje. ");
    docs::HELP_D_MASKA("rabat");
    EXPECT_THAT(ui_.boxes().back().lines,
                ElementsAre("Upis rabata [Rabat]", " ",
                            "RABAT ZA KUPCA po fakturi|računu, uvek se zadaje u % za konkretnu robu, ",
                            "artikal ili uslugu. Iznos rabata se obracunava i dobija primenom procenta",
                            "na prodajnu vrednost dobijenu mnozenjem kolicine i prodajne cene.",
                            "Rabat ne umanjuje prodajnu cenu, vec se za rabat umanjuje samo prodajna",
                            "vrednost, odnosno iznos za kupca, a rabat ide na teret marze trgovca.",
                            "Na iznos rabata ne obracunava se PDV. Rabat ne ulazi u osnovicu za PDV."));
    docs::HELP_D_MASKA("pdv");
    EXPECT_EQ(ui_.boxes().back().lines[0], "Upis stope poreza [PDV]");
}

TEST_F(ItemMaskHelp, TheFormHelpNamesTheProgram) {
    docs::HELPKARTICA();
    ASSERT_EQ(ui_.boxes().size(), 1u);
    const dialogs::Box& b = ui_.boxes()[0];
    EXPECT_EQ(b.kind, dialogs::BoxKind::ReadOnly);
    EXPECT_EQ(b.title, "S T A V K A  D O K U M E N T A");
    ASSERT_EQ(b.lines.size(), 10u);
    // Compared with the running program's own name rather than a fixed text, because the test
    // program has a different name from the application.
    EXPECT_EQ(b.lines[0], os::program_name());
    EXPECT_EQ(b.lines[1], "");
    EXPECT_EQ(b.lines[2], " STAVKA DOKUMENTA - STAVKA ARTIKLA");
    EXPECT_EQ(b.lines[9], " za izračunavanje vrednosti u ovoj stavci.");
}

}  // namespace
