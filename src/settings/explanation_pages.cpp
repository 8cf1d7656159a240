/*
 * Builds settings pages that hold explanatory text and no controls, and shows the general help in
 * a box of its own. A page routine settles its caption, gets its text from a help function, lets
 * page_start build the frame and text, and hands the result to page_read for the panel. No setting
 * is read or written here. The help functions return plain text without touching the window, so
 * they can be called on their own.
 */
#include "settings/explanation_pages.h"

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"

namespace settings {

// The leading empty string puts a blank line between the frame's caption and the text.
std::string dokument_help() {
    return help_text({
        "",
        "Dokument NARUDŽBENICA KUPCA",
        "može se podesiti od strane korisnika programa tako da u ekranskom",
        "pregledu ili u štampi ima formu i sadržaj koji se postave na željene",
        "putem konfigurisanja i podešavanja programa.",
    });
}

// Describes the rate for the user; the page built from it has no field to enter one, since the
// rate belongs to each document. By the rule given in the text, a rate of 118 shows an amount of
// 1180 RSD as 10 after key [2], and key [1] brings back RSD. Rates 1 and 0 both mean plain RSD.
std::string devizni_kurs_help() {
    return help_text({
        "",
        "Devizni kurs se može podesiti od strane korisnika programa",
        "tako što se zada kurs devizne valute prema RSD kao numerik",
        "na primer ako je kurs 118 RSD za 1 EUR devizni kurs se zada",
        "kao broj 118, ako je kurs 98,67 RSD za 1 USD devizni kurs se",
        "zada kao broj 98,67 i tako dalje za bilo koju stranu valutu.",
        "",
        "Program će tada u ekranskom i štampanom prikazu Dokumenta",
        "svaki iznos u RSD deliti sa zadatim Deviznim kursom i tako",
        "dobijen iznos prikazivaće se i štampaće se u Dokumentu.",
        "",
        "Devizni kurs se upisuje u svaki dokument u spisku dokumenata",
        "i važi samo za taj dokument u koji je upisan.",
        "",
        "ako je upisan kurs=1 ili 0,",
        "dokument će prikazivati i štampati RSD (dinare).",
        "",
        "ako je upisan kurs 118",
        "dokument će inicijalno prikazivati i štampati RSD,",
        "a sa tasterom [2] prikazivaće i štampaće sve iznose kao:",
        "   RSD/118",
        "sa tasterom [1] vraća se na RSD.",
    });
}

// The caption is the lookup key and must match exactly, including case and trailing blanks. A
// caption renamed where the page is called therefore needs the same change here, or the page loses
// its text.
std::string artikli_help(const std::string& caption) {
    if (caption == "Artikli") {
        return help_text({
            "",
            "Artikli su Roba, Materijal, Proizvodi i Usluge.",
            "(Na engleskom: Article, Inventory, Item)",
            "Rad sa artiklima može se podesiti od strane korisnika",
            "programa putem konfigurisanja i podešavanja programa.",
        });
    }
    if (caption == "Proizvodi") {
        return help_text({
            "",
            "Proizvodi su artikli koji se nalaze na zalihama magacina",
            "gotovih proizvoda a cena zaliha je planska cena proizvoda",
            "(PLC)",
        });
    }
    if (caption == "Materijal") {
        return help_text({
            "",
            "Materijali, Repromaterijali i Sirovine su artikli koji",
            "se nalaze na zalihama magacina materijala a cena zaliha",
            "je Prosečna Nabavna Cena (PNC) ili Planska Cena (PLCM)",
            "materijala.",
        });
    }
    if (caption == "Roba") {
        return help_text({
            "",
            "Robe su artikli koji se nalaze na zalihama magacina",
            "veleprodaje ili u prodavnici maloprodaje a cena zaliha",
            "je veleprodajna cena (VPC) cena bez pdv, ili maloprodajna",
            "cena (MPC) cena sa pdv.",
        });
    }
    if (caption == "Usluge") {
        return help_text({
            "",
            "Usluge su artikli koji se nalaze na spisku artikala",
            "objekta iz koga se prodaju usluge. To može biti objekat",
            "veleprodaje ili objekat maloprodaje usluga a cena usluga",
            "je veleprodajna cena (VPC) cena bez pdv, ili maloprodajna",
            "cena (MPC) cena sa pdv.",
        });
    }
    // An unknown caption gives an empty string, so CFG_ARTIKLI still builds the frame with its
    // caption but shows no explanation inside it.
    return {};
}

// Tells the user what the colours of option descriptions mean: red options are chosen at the start
// of the business year and must stay unchanged during it, black ones may change at any time. The
// red argument of page_start gives a page's text the matching colour, so the wording and that use
// belong together.
std::string podesavanje_help() {
    return help_text({
        "",
        "KONFIGURACIJA I PODEŠAVANJE PROGRAMA ZA RAD",
        "",
        "Opcije za konfiguraciju i podešavanje programa za rad su mnogobrojne.",
        "",
        "Važno:",
        "",
        "Ako je opis opcije dat crvenim slovima ta opcija se bira na početku",
        "poslovne godine i u toku poslovne godine ne sme se menjati inače će",
        "doći do netačnog rada programa odnosno do dobijanja netačnih rezultata",
        "iz programa.",
        "",
        "Ako je opis opcije dat crnim slovima ta opcija je promenljiva i može",
        "se menjati odnosno može se uključiti i isključiti po potrebi korisnika",
        "bilo kada u toku rada sa programom.",
        "",
    });
}

// The page passed to page_read is a temporary that lives until that call returns.
bool CFG_DOKUMENT(const std::optional<std::string>& caption, const Panel& panel) {
    page_read(panel, page_start(caption.value_or("Dokument"), panel, dokument_help(), false));
    return false;
}

// Differs from CFG_DOKUMENT in returning true; the value is fixed and says nothing about whether
// the page was built or what the user did.
bool CFG_DEVIZNIKURS(const std::optional<std::string>& caption, const Panel& panel) {
    page_read(panel, page_start(caption.value_or("Devizni kurs"), panel, devizni_kurs_help(), false));
    return true;
}

bool CFG_ARTIKLI(const std::optional<std::string>& caption, const Panel& panel) {
    const std::string c = caption.value_or("Artikli");
    // Only the frame gets the padded caption, "Roba" with 26 blanks after it for example. The text
    // is looked up with the unpadded one, because the padded form would match none of the names in
    // artikli_help.
    page_read(panel, page_start(text::pad_right(c, 30), panel, artikli_help(c), false));
    return false;
}

// Unlike the page routines, this one takes no panel and builds no page: C__PROCITAJ receives the
// text and the title directly.
void CFG_PODESAVANJE_UPUTSTVO() {
    tolmir::C__PROCITAJ(podesavanje_help(), "PODEŠAVANJE PROGRAMA ZA RAD", 0, "G1", "B");
    // No key pressed to close the box reaches the settings window.
    dialogs::ui().drop_typeahead();
}

}  // namespace settings
