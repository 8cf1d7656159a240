// The menu captions and keys that the products and materials help screens name
// are there: in the order list's menus and keys, or in the main window's Help
// menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "order_list_fixture.h"
#include "orders/help_texts.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "startup/language.h"
#include "startup/main_window.h"

namespace {

using dialogs::TestWindow;

struct Named {
    std::string in_text;   // as the help text names it
    std::string caption;   // the window's caption (empty: a key)
};

class HelpCaptions : public oltest::OrderListTest {};

bool has_caption(const dialogs::Dialog& d, const std::string& caption) {
    return std::any_of(d.elements.begin(), d.elements.end(),
                       [&](const dialogs::Element& e) { return text::trim(e.caption()) == caption; });
}

TEST_F(HelpCaptions, CaptionsAndKeysNamedByTheProductsAndMaterialsHelpAreInTheOrderList) {
    const std::string products = orders::products_help_text();
    const std::string materials = orders::materials_help_text();
    const std::vector<Named> in_products = {
        {"1. PROIZVODI", "1. PROIZVODI"},
        {"N A R U Č E N I  P R O I Z V O D I", "N A R U Č E N I  P R O I Z V O D I"},
        {"Proizvodi prema Narudžbini", "Proizvodi prema Narudžbini"},
        {"Dostupni i Nedostajući proizvodi", "Dostupni i Nedostajući Proizvodi"},
        {"Napravi rezervaciju dostupnih proizvoda", "Napravi rezervaciju dostupnih proizvoda"},
        {"Ukini rezervaciju dostupnih proizvoda", "Ukini rezervaciju dostupnih proizvoda"},
        {"Vidi rezervaciju proizvoda", "Vidi rezervaciju proizvoda"},
        {"Vidi Porudžbinu nedostajućih proizvoda", "Vidi porudžbinu proizvoda"},
        {"Napravi Proizvodni nalog", "Napravi Proizvodni nalog"},
        {"Ukini Proizvodni nalog", "Ukini Proizvodni nalog"},
        {"Vidi Proizvodni nalog", "Vidi Proizvodni nalog"},
        {"2. MATERIJAL", "2. MATERIJAL"},
        {"Formiraj Trebovanje Materijala", "Formiraj Trebovanje Materijala"},
    };
    const std::vector<Named> in_materials = {
        {"P O T R E B A N  M A T E R I J A L", "P O T R E B A N  M A T E R I J A L"},
        {"Formiraj Trebovanje materijala", "Formiraj Trebovanje Materijala"},
        {"Štampaj Trebovanja materijala", "Štampaj Trebovanje Materijala"},
        {"Arhiva Trebovanja materijala", "Arhiva Trebovanja materijala"},
        {"4. Napravi rezervaciju za materijal", "* Napravi rezervaciju za materijal"},
        {"5. Poništi rezervaciju za materijal", "* Poništi rezervaciju za materijal"},
        {"6. Vidi rezervaciju za materijal", "* Vidi rezervaciju za materijal"},
        {"7. Napravi porudžbinu za materijal", "* Napravi porudžbenicu za materijal"},
        {"8. Poništi porudžbinu za materija", "* Poništi porudžbenicu za materijal"},
        {"9. Vidi porudžbinu za materijal", "* Vidi porudžbenicu za materijal"},
        {"programa referata TREBOVANJE MATERIJALA", "PROIZVODNO TREBOVANJE"},
        {"[CTRL][F2].", ""},
    };
    add_three();
    ui_->window(oltest::kTitle3).inspect([&](TestWindow& w) {
        for (const auto& [text, named] : {std::pair{&products, &in_products}, std::pair{&materials, &in_materials}}) {
            for (const Named& n : *named) {
                SCOPED_TRACE(n.in_text);
                EXPECT_NE(text->find(n.in_text), std::string::npos) << "named by the help text";
                if (!n.caption.empty()) {
                    EXPECT_TRUE(w.find(n.caption)) << n.caption;
                } else {
                    const auto& e = w.dialog().elements;
                    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const dialogs::Element& x) {
                        return x.kind == dialogs::Kind::HotKey &&
                               x.key == dialogs::kCtrlModifier + dialogs::function_key(2);
                    }));
                }
            }
        }
    }).press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
}

TEST_F(HelpCaptions, TheMainWindowsHelpMenuHasTheItemsTheMaterialsHelpNames) {
    const std::string materials = orders::materials_help_text();
    for (const char* path : {"Help->[Language]", "Help->Nova Databaza", "Help->Nova Databaza pro"})
        EXPECT_NE(materials.find(path), std::string::npos) << path;
    startup::LANGUAGE_CHANGE();
    dialogs::Dialog d;
    startup::build_main_window(d);
    EXPECT_TRUE(has_caption(d, "Help"));
    EXPECT_TRUE(has_caption(d, "[ Language Local ]"));
    EXPECT_TRUE(has_caption(d, "Nova Databaza"));
    write_program_file("pro", "");
    dialogs::Dialog with_marker;
    startup::build_main_window(with_marker);
    EXPECT_TRUE(has_caption(with_marker, "Nova Databaza pro"));
}

}  // namespace
