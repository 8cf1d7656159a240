// Pages "Prikaz cena", "Prikaz količina", "Tip štampe" and "Štampa opisa artikla".
#include "settings/choice_buttons.h"
#include "settings/option_pages.h"

namespace settings {

// The bracketed names repeat the captions in price_display_choices, so a caption changed there has
// to be changed here too. The empty strings become blank lines that separate the two explanations.
std::string prikaz_cena_help() {
    return help_text({
        "",
        "Opcija [ Ne prikazuj cene ] daje sledeći rezultat:",
        "na odštampanom Dokumentu cene i vrednosti su nula",
        "",
        "Opcija [ Prikazuj cene ] daje sledeći rezultat:",
        "na odštampanom dokumentu cene i vrednosti su prikazane",
        "u RSD ili u devizama zadatim putem upisa deviznog kursa.",
        "",
    });
}

// Gives the same explanation twice, first in Serbian and then in English, so a change of meaning
// belongs in both halves. The text starts at grid row 1 in the frame that also holds the buttons,
// whose first row is 15, which limits how far it can grow.
std::string prikaz_kolicina_help() {
    return help_text({
        "Opcija [ Prikazuj naručenu količinu ] daje sledeći rezultat:",
        "na odštampanom Proizvodnom Nalogu prikazana je naručena količina",
        "po narudžbenici - neumanjena za rezervisanu količinu na zalihama.",
        "Opcija [ Prikazuj deo naručene količine ] daje sledeći rezultat:",
        "na odštampanom Proizvodnom Nalogu prikazana je naručena količina",
        "po narudžbenici - umanjena za rezervisanu količinu na zalihama.",
        "",
        "[ Show Ordered Quantity ] option gives following result:",
        "the printed Production Order shows the ordered quantity",
        "per purchase order - not reduced by reserved quantity in stock.",
        "[ Show Part of Ordered Quantity ] option gives following result:",
        "the printed Production Order shows the ordered quantity",
        "per purchase order - reduced by the reserved quantity in stock.",
    });
}

// Explains the two entries of print_form_choices in their order. The buttons begin at row 12 of
// the same frame, so added lines bring the text closer to them.
std::string tip_stampe_help() {
    return help_text({
        "",
        "Opcija [ Štampa se FR obrazac Dokumenta ] daje sledeći rezultat:",
        "odštampani Dokument je formiran iz FastReport generatora i sadrži",
        "okvire, tabele, različite fontove, boje i ostale elemente koji mu",
        "daju profesionalni dizajn.",
        "",
        "Opcija [ Štampa se TXT obrazac Dokumenta ] daje sledeći rezultat:",
        "odštampani Dokument je formiran iz FastReport generatora iz draft",
        "tekst fajla i ne sadrži okvire, tabele, različite fontove, boje i ostale",
        "elemente koji mu daju profesionalni dizajn, ali je jasan i pregledan,",
        "a ekonomičan je u potrošnji printer tonera.",
        "",
    });
}

// Besides the two options, the last paragraph tells the user what an article description may hold
// and where it is entered, since the option has a visible effect only for articles that have one.
std::string stampa_opisa_help() {
    return help_text({
        "",
        "Opcija [ Štampa se opis artikla ] daje sledeći rezultat:",
        "odštampani Dokument ispod naziva artikla ima odštampan opis artikla",
        "ako je uz artikal kao jedan od podataka upisan detaljni opis artikla.",
        "",
        "Opcija [ Ne Štampa se opis artikla ] daje sledeći rezultat:",
        "odštampani Dokument ima odštampan naziv artikla bez opisa artikla.",
        "",
        "Opis artikla je tekst koji može sadržati detaljne podatke o artiklu:",
        "Šifru, varijantu, grupu, vezu, barkod, šifru dobavljača, kataloški",
        "broj, pdv stopu, kao i opis artikla ili bilo šta drugo. Opis artikla",
        "upisuje se uz ostale podatke o artiklu u registar karticu artikla, u",
        "spisku artikala (u Registru artikala).",
    });
}

// The stored value is read anew on each call: true marks option 0 and false marks option 1.
// Picking the second button then runs its table entry and writes false to ne_prikazuj_cene.
bool CFG_PRIKAZCENA(const std::optional<std::string>& caption, const Panel& panel) {
    auto page = page_start(caption.value_or("Prikaz cena"), panel, prikaz_cena_help(), false);
    page.add(choice_buttons(price_display_choices(), price_display_selected()));
    page_read(panel, page);
    return false;
}

// Passes 1 as the selection and 0 as the protected option. A click on the first button leaves the
// selection at 1 and writes nothing, while a click on the second writes true to
// prikazuj_deo_kolicine. Building the page writes nothing by itself.
bool CFG_PRIKAZKOLICINA(const std::optional<std::string>& caption, const Panel& panel) {
    auto page = page_start(caption.value_or("Prikaz kolicina"), panel, prikaz_kolicina_help(), false);
    // The page shows "Prikazuj deo naručene količine" whatever is stored.
    page.add(choice_buttons(quantity_display_choices(), 1, 0));
    page_read(panel, page);
    return false;
}

bool CFG_TIPSTAMPE(const std::optional<std::string>& caption, const Panel& panel) {
    auto page = page_start(caption.value_or("Tip štampe"), panel, tip_stampe_help(), false);
    // One pick stores two keys, FastReport and then stampa_txt_fajla. The buttons take their rows
    // from the table, 12 and 14, so the group is 14 - 12 + 1 = 3 rows high.
    page.add(choice_buttons(print_form_choices(), print_form_selected()));
    page_read(panel, page);
    return true;
}

bool CFG_STAMPA_OPISA_ARTIKLA(const std::optional<std::string>& caption, const Panel& panel) {
    auto page = page_start(caption.value_or("Štampa opisa artikla"), panel, stampa_opisa_help(), false);
    // The selection may be -1 when the stored number is neither 0 nor 1. The first pick replaces
    // it with 0 or 1 and stores the matching number.
    page.add(choice_buttons(article_description_choices(), article_description_selected()));
    page_read(panel, page);
    return false;
}

}  // namespace settings
