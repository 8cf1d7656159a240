/*
 * Keeps the fixed option tables of the settings pages and turns stored settings into the option a
 * page opens on. Each table lists its options in display order, and the functions that find the
 * selected option return a position in that same order, so a table and its reader have to change
 * together. A pick goes the other way: write_choice passes the picked entry's keys and values to
 * docs::write_setting.
 */
#include "settings/choices.h"

#include "settings/readers.h"

namespace settings {
namespace {

namespace k = docs::keys;
using S = std::string;

}  // namespace

const std::vector<Choice>& price_display_choices() {
    // Static because the click handler made by choice_buttons keeps a reference to this table and
    // runs after the call that built the page has returned.
    static const std::vector<Choice> c = {
        {"Ne prikazuj cene", 10, {{k::ne_prikazuj_cene, true}}},
        {"Prikazuj cene", 12, {{k::ne_prikazuj_cene, false}}},
    };
    return c;
}

const std::vector<Choice>& quantity_display_choices() {
    // The first option cannot be chosen, so its write never runs.
    static const std::vector<Choice> c = {
        {"Prikazuj naručenu količinu", 15, {{k::prikazuj_deo_kolicine, false}}},
        {"Prikazuj deo naručene količine", 17, {{k::prikazuj_deo_kolicine, true}}},
    };
    return c;
}

const std::vector<Choice>& print_form_choices() {
    // FastReport first, so that the two keys agree after every pick.
    static const std::vector<Choice> c = {
        {"Štampa se FR obrazac Dokumenta", 12, {{k::FastReport, true}, {k::stampa_txt_fajla, S("FR3")}}},
        {"Štampa se TXT obrazac Dokumenta", 14, {{k::FastReport, false}, {k::stampa_txt_fajla, S("TXT")}}},
    };
    return c;
}

const std::vector<Choice>& article_description_choices() {
    static const std::vector<Choice> c = {
        {"Štampa se opis artikla", 14, {{k::stampaj_opis_artikla, 1.0}}},
        {"Ne štampa se opis artikla", 16, {{k::stampaj_opis_artikla, 0.0}}},
    };
    return c;
}

const std::vector<Choice>& product_variant_choices() {
    static const std::vector<Choice> c = {
        {"Radi se sa Varijantama Proizvoda", 16, {{k::ON_varijanta_proizvoda, S("DA")}}},
        {"Ne radi se sa Varijantama Proizvoda", 18, {{k::ON_varijanta_proizvoda, S("NE")}}},
    };
    return c;
}

const std::vector<Choice>& material_stock_price_choices() {
    static const std::vector<Choice> c = {
        {"Neto Prosečna nabavna cena materijala", 15, {{k::cena_zaliha_materijala, S("PNCN")}}},
        {"Bruto Prosečna nabavna cena materijala", 17, {{k::cena_zaliha_materijala, S("PNCB")}}},
        {"Planska cena materijala", 19, {{k::cena_zaliha_materijala, S("PLCM")}}},
    };
    return c;
}

void write_choice(const Choice& c) {
    for (const auto& w : c.writes) docs::write_setting(w.key, w.value);
}

int price_display_selected() { return docs::read_logical(k::ne_prikazuj_cene) ? 0 : 1; }

// Only FastReport decides the marked button; stampa_txt_fajla is written with it but not consulted
// here.
int print_form_selected() { return docs::read_logical(k::FastReport) ? 0 : 1; }

int article_description_selected() {
    const double v = docs::read_number(k::stampaj_opis_artikla);
    // The comparison is exact: a stored 2 matches neither test and gives -1, which option_buttons
    // turns into choice 0, outside its options numbered from 1.
    if (v == 1) return 0;
    if (v == 0) return 1;
    return -1;
}

int product_variant_selected() { return ON_VARIJANTA_PROIZVODA() == "DA" ? 0 : 1; }

int material_stock_price_selected() {
    const std::string v = docs::read_text(k::cena_zaliha_materijala);
    if (v == "PLCM") return 2;
    if (v == "PNCB") return 1;
    // PNCN ends up here, and so does an empty or unknown code, so this page opens with an option
    // marked whatever is stored.
    return 0;
}

void write_code_field(const docs::SettingKey& key, const std::string& field_text) {
    docs::write_setting(key, five_digit_code(field_text));
}

}  // namespace settings
