#pragma once
// The choices of the settings pages and what picking each writes. A pick writes
// its keys at once, in the listed order; closing the window saves nothing.
#include <string>
#include <vector>

#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"

namespace settings {

struct SettingWrite {
    docs::SettingKey key;
    tolmir::IniValue value;
};

// One option button of a page.
struct Choice {
    std::string caption;
    double row;                         // text-grid row inside the page frame
    std::vector<SettingWrite> writes;   // in order
};

// "Prikaz cena": "Ne prikazuj cene" (true), "Prikazuj cene" (false).
const std::vector<Choice>& price_display_choices();
// "Prikaz količina": "Prikazuj naručenu količinu" (protected: never written),
// "Prikazuj deo naručene količine".
const std::vector<Choice>& quantity_display_choices();
// "Tip štampe": the designed form (FastReport true, "FR3"), the text form (false, "TXT").
const std::vector<Choice>& print_form_choices();
// "Štampa opisa artikla": 1, 0.
const std::vector<Choice>& article_description_choices();
// "Varijante Proizvoda": "DA", "NE".
const std::vector<Choice>& product_variant_choices();
// "Cena Zaliha Materijala": "PNCN", "PNCB", "PLCM".
const std::vector<Choice>& material_stock_price_choices();

// Runs the choice's writes in order. The writer's results are not looked at.
void write_choice(const Choice& c);

// Which option a page opens with, from the stored value (0-based index into the
// page's choices; -1 when the stored value matches none of them).
int price_display_selected();        // reads ne_prikazuj_cene
int print_form_selected();           // reads FastReport
int article_description_selected();  // reads stampaj_opis_artikla
int product_variant_selected();      // reads ON_varijanta_proizvoda into the session too
int material_stock_price_selected(); // reads cena_zaliha_materijala

// Writes a code field's key: its number as exactly five digits.
void write_code_field(const docs::SettingKey& key, const std::string& field_text);

}  // namespace settings
