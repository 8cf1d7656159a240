// Pages "Šifre ..." (code ranges), "Varijante Proizvoda" and "Cena Zaliha Materijala".
#include "maker/tolmir.h"
#include "session/session.h"
#include "settings/choice_buttons.h"
#include "settings/option_pages.h"
#include "settings/readers.h"

namespace settings {
namespace {

// The entry field of one code range key, bound to its session variable; leaving
// it writes the key, changed or not.
dialogs::Element code_field(double row, const docs::SettingKey& key, std::string session::Session::*variable) {
    // The callbacks run after this function has returned, so they may hold only what outlives it.
    // The session qualifies: session() hands back one process-wide object, and reset_session()
    // assigns new values into that object instead of replacing it. The pointer to member is
    // captured by value.
    auto& s = session::session();
    auto e = dialogs::entry(
        dialogs::grid(row, 22, 7, 1), [&s, variable] { return s.*variable; },
        [&s, variable](const std::string& v) { s.*variable = v; });
    // Five places that take digits only (no sign): the field shows the number
    // that is written.
    e.with_id(key.key).inside(kPageFrame).with_font(dialogs::font("10.Consolas Bold")).with_mask("99999").as_text();
    // The key is captured by copy because the parameter is a reference that need not outlive the
    // call. The value written comes from the session variable, not from the field, so the entry's
    // setter must have stored the typed text before this action runs.
    e.action = [&s, key, variable](dialogs::Window&) { write_code_field(key, s.*variable); };
    return e;
}

}  // namespace

// One text serves every code range, since CFG_SIFREPROIZVODA passes it whatever its caption is.
// The 00001 to 99999 limits it names match the five-digit mask of code_field, so the two have to
// change together. The ranges it lists are only an example for the user.
std::string sifre_help() {
    return "\r\n" + help_text({
                        "Šifra Proizvoda, Materijala, Robe i Usluga - interna šifra ili SKU",
                        "(Stock Keeping Unit - jedinica za čuvanje zaliha)",
                        "jedinstveni je kôd pomoću koga možete identifikovati svaki",
                        "artikal na zalihama u skladištu.",
                        "Program može imati 99.999 šifri za artikle sa kojima radi i to",
                        "od broja 00001 do 99999 i jedna ista šifra ne sme se ponoviti",
                        "u programu. Međutim, nekada je potrebno, radi preuređenja podataka,",
                        "i organizacije podataka dodeliti šifre od broja do broja. Na primer:",
                        "  - Proizvodi od 00001 do 10000,",
                        "  - Materijal  od 10001 do 20000",
                        "  - Roba        od 20001 do 50000",
                        "  - Usluge     od 90001 do 99999... ili slično",
                        "Tada se artiklima mogu dati samo dodeljene šifre od broja do broja.",
                        "Ako su šifre od broja 00000 do broja 00000 tada se artiklu može dati",
                        "bilo koja šifra.",
                    });
}

// Tells the user the rule behind the switch: a variant keeps the product's code and name but needs
// its own recipe, told apart by a variant mark and description.
std::string varijante_help() {
    return help_text({
        "",
        "RAD SA VIŠE VARIJANTI JEDNOG PROIZVODA",
        "Jedan isti proizvod može se proizvoditi u više varijanti. Varijanta je",
        "isti proizvod ali sa izmenom koja od njega ne pravi novi proizvod, na primer:",
        " - korišćen je za deo proizvoda drugi materijal, korišćen je materijal",
        "   drugog tipa ili kvaliteta, korišćena je drugačija količina materijala,",
        "   korišćena je druga boja, drugo pakovanje, ili je drugi način obrade...",
        "U ovom slučaju svaka Varijanta mora da ima svoju posebnu Recepturu",
        "ali šifra i naziv proizvoda kod svake od tih Receptura ostaju isti, a",
        "menjaju se samo materijali kao i operacije i radni sati mašina i radnika.",
        "Svaka ova Receptura mora uz Šifru proizvoda imati i Oznaku Varijante",
        "proizvoda i Opis Varijante proizvoda, kako bi se u Proizvodnom nalogu",
        "mogao proizvod označiti šifrom proizvoda i oznakom Varijante radi",
        "povezivanja sa recepturom proizvoda. Rad sa Varijantom proizvoda",
        "koristite samo ako vam treba, i tada ga uključite, inače ga isključite.",
        "",
    });
}

// Sets the two ways of valuing material stock side by side: an average purchase price, net or
// gross, worked out again at each receipt, and a planned price that stays fixed for the year.
std::string cena_zaliha_help() {
    return help_text({
        "",
        "Repromaterijal, Sirovine, Materijal i Potrošni materijal",
        "vode se na zalihama po Ponderisanoj Prosečnoj Nabavnoj",
        "Ceni (PNC) koja može biti Bruto ili Neto cena i koja se",
        "uvek iznova izračunava pri svakom ulazu artikla na zalihe.",
        "Međutim, mogu se u ovom programu voditi i po Planskoj Ceni",
        "(PLC) koja se za svaki artikal postavlja na početku godine",
        "i ne sme se menjati u toku godine.",
        "",
        "Ako se materijal učestalo nabavlja od dobavljača bez cene",
        "i odmah šalje u proizvodnju, a cena stiže kasnije u fakturi,",
        "ispravno rešenje je vođenje materijala po planskoj ceni.",
        "Ako se ulaz i izlaz materijala mogu voditi hronološki po",
        "nastanku i po ispravnim cenama materijala, ispravno rešenje je",
        "vođenje materijala po prosečnoj nabavnoj ceni neto ili bruto.",
        "",
    });
}

// The formulas are only described here, not calculated. With 20 units received for 2400 and 5
// issued for 900, the net average is (2400 - 900) / (20 - 5) = 100, while the gross average
// ignores issues and gives 2400 / 20 = 120.
std::string cene_explanation() {
    return help_text({
        "Neto Prosečna Nabavna Cena Materijala",
        "dobija se kada se ukupni saldo = ulaz-izlaz vrednosti",
        "podeli sa ukupnim ulazom zalihe = ulaz-izlaz količine",
        "",
        "Bruto Prosečna Nabavna Cena Materijala",
        "dobija se kada se ukupni ulaz vrednosti",
        "podeli sa ukupnim ulazom količine",
        "",
        "Planska Cena Materijala",
        "je zadnja nabavna cena materijala u protekloj godini",
        "i predstavlja planiranu cenu materijala u ovoj godini",
        "",
        "Važno:",
        "Prva stavka knjiženja na magacinskoj kartici materijala",
        "(RMFK kartica) koja je najčešće Početno Stanje (PS)",
        "odnosno stanje po popisu sa kraja prošle poslovne godine",
        "mora sadržati jednu od ove tri cene.",
        "I u slučaju kada su zalihe jednake nuli u prvu stavku na",
        "magacinskoj kartici mora se upisati jedna od ovih cena.",
    });
}

// The caption is both the page title and the key that selects the code range, so rewording a
// caption also changes what code_range_for is asked for. Without a caption the products page
// opens. The result is true even when no range matches.
bool CFG_SIFREPROIZVODA(const std::optional<std::string>& caption, const Panel& panel) {
    const std::string c = caption.value_or("Šifre Proizvoda");
    auto page = page_start(c, panel, sifre_help(), true);
    // A caption without a range gives a null pointer; the page then still opens, with its help
    // text but no entry fields.
    if (const CodeRange* kind = code_range_for(c)) {
        // Must come before the page is read: the fields show whatever their session variables
        // hold, and leaving a field writes that value back even if untouched, so an outdated
        // variable would end up in the settings.
        load_code_range(*kind);
        // The label starts at column 2 and is 20 wide, so it ends at column 22, where code_field
        // places the entry.
        page.add(dialogs::text(dialogs::grid(16, 2, 20, 1), kind->from_label))
            .inside(kPageFrame)
            .with_font(parameters().ofont);
        page.add(code_field(16, kind->from, kind->from_var));
        page.add(dialogs::text(dialogs::grid(18, 2, 20, 1), kind->to_label))
            .inside(kPageFrame)
            .with_font(parameters().ofont);
        page.add(code_field(18, kind->to, kind->to_var));
    }
    page_read(panel, page);
    return true;
}

bool CFG_VARIJANTEPROIZVODA(const std::optional<std::string>& caption, const Panel& panel) {
    auto page = page_start(caption.value_or("Varijante Proizvoda"), panel, varijante_help(), true);
    // The selected choice is looked up once, while the page is being built, so the buttons start
    // from the setting as it stood at opening.
    page.add(choice_buttons(product_variant_choices(), product_variant_selected()));
    page_read(panel, page);
    return true;
}

// Same build as the variants page, plus a button for the price formulas. The nullopt given to
// choice_buttons only fills the optional third argument so that the width after it can be passed.
bool CFG_CENAZALIHAMATERIJALA(const std::optional<std::string>& caption, const Panel& panel) {
    auto page = page_start(caption.value_or("Cena Zaliha Materijala"), panel, cena_zaliha_help(), true);
    // Narrower than the help box, so that the "Cene" button beside it stays free.
    page.add(choice_buttons(material_stock_price_choices(), material_stock_price_selected(), std::nullopt, 42));
    // The page's own help box already holds cena_zaliha_help, so the formulas open in a box of
    // their own. HLP1 is defined further down and needs its declaration from a header.
    page.add(dialogs::push_button(dialogs::grid(18, 46, 14, 3), "Cene", [](dialogs::Window&) { HLP1(); }))
        .inside(kPageFrame)
        .with_font(parameters().ofont);
    page_read(panel, page);
    return true;
}

// Passes on fixed text only and reads nothing from the page or the session, so it can be called
// from anywhere.
void HLP1() { tolmir::C__PROCITAJ(cene_explanation(), "Cene", 0, "H"); }

}  // namespace settings
