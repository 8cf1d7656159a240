/*
 * Finds and shows the help for the item form: a text for a single field, or a general one for the
 * whole form. field_help walks a fixed table and returns the first row that takes both the field's
 * key and the document kind, so one field can have different texts on an invoice and on a
 * calculation. HELP_D_MASKA feeds it the session's current REFERAT and shows the result;
 * HELPKARTICA shows the general text with the program's name on top. Both work with lists of lines
 * that are joined just before display.
 */
#include "docs/lists/item_mask_help.h"

#include <initializer_list>

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/folders.h"
#include "platform/text/lines.h"
#include "session/session.h"

namespace docs {
namespace {

// One help text with the conditions for choosing it. Keys and kinds must both fit, but within each
// list one fitting entry is enough: the first row serves both kolicina and mera, on any document.
struct HelpRow {
    std::vector<std::string> keys;   // the text must begin with one of them
    std::vector<std::string> kinds;  // empty: any kind
    // Travels apart from the lines: HELP_D_MASKA hands it to the viewer as a separate argument, so
    // it does not appear in the joined text.
    std::string title;
    // Becomes the first line of the text. field_help puts a blank line under it, so the body need
    // not start with one.
    std::string heading;
    // One entry per line, broken by hand, since nothing here wraps them. A single space makes a
    // blank line.
    std::vector<std::string> body;
};

// Rows are tried from top to bottom and the first fit wins. No key here is the beginning of
// another, and rows sharing a key list different kinds, so a given text and kind fit one row at
// most. A row that breaks this, say one with the key cenab, would have to stand above the cena
// rows; otherwise they would take its texts for the kinds they list.
const std::vector<HelpRow>& help_rows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls do not build the strings again.
    static const std::vector<HelpRow> rows = {
        {{"kolicina", "mera"},
         {},
         "KOLIČINA I JEDINICA MERE",
         "Upis količine [Kolicina]",
         {"Dobija se automatskim preuzimanjem artikla iz zaliha artikala, ili",
          "inicijalno = 1, ili direktnim upisom cifre količine sa tastature.",
          "Ne može biti = 0, i ne može biti negativna. U oba slučaja je = 1.",
          "Količina se iskazuje kao broj sa tri decimalna mesta: 12,345 Kg ",
          "Ako ima potrebe za negativnom količinom (storno) tada se sa slovom",
          "odnosno tasterom [S] cela stavka stornira: sve se postavi na minus.",
          " ",
          "Upis jedinice mere [Mera]",
          " ",
          "Dobija se automatskim preuzimanjem artikla iz šifarnika artikala",
          "ili direktnim upisom oznake za jedinicu mere sa tastature.",
          "Treba poštovati evropske standarde za označavanje jedinice mere:",
          "Kg = kilogram, Kom = komad, l = litar, g = gram, m = metar, i td.",
          "Mogu se koristiti i sopstvene oznake Pak = paket, SKL = sklop...",
          "Kada su u pitanju usluge jedinica mere može biti Km = kilometar,",
          "sat = sat, sek = sekunda, Pos = posao, ili se uopšte ne upisuje. "}},
        {{"valuta"},
         {"FAKTURA", "FAKTURA USLUGA"},
         "ROK PLAĆANJA KUPCA - VALUTA",
         "Upis broja dana za rok plaćanja i krajnjeg datuma plaćanja [Valuta]",
         {"Rok plaćanja kupca za artikal upisan je u broju dana na kartici",
          "artikla u šifarniku artikala. Pri preuzimanju artikla u stavku",
          "broj dana se dodaje na datum fakture i tako se dobija krajnji",
          "datum plaćanja - valuta stavke fakture.",
          " ",
          "Broj dana se može upisati i direktno, tasterom [F12]: program",
          "pita za broj dana i sam izračunava datum valute stavke od datuma",
          "fakture.",
          " ",
          "Kada je uključeno praćenje rokova plaćanja, valuta dokumenta je",
          "najkasniji datum valute od svih stavki fakture.",
          " ",
          "Posebni rokovi plaćanja po stavkama imaju smisla samo kada se",
          "rokovi za pojedine artikle međusobno razlikuju i kada je aktivna",
          "operacija rokova plaćanja. Tada se jedan dokument u glavnu knjigu",
          "knjiži kao više iznosa, svaki sa svojom valutom.",
          " ",
          "Ako se rokovi po stavkama ne prate, dovoljno je upisati valutu",
          "dokumenta u zaglavlju fakture; valuta stavke se tada ne koristi.",
          " ",
          "Valuta ne može biti pre datuma fakture.",
          "Datum se upisuje u obliku dd.mm.gggg."}},
        {{"valuta"},
         {"KALKULACIJA"},
         "ROK PLAĆANJA DOBAVLJAČU - VALUTA",
         "Upis broja dana za rok plaćanja i krajnjeg datuma plaćanja [Valuta]",
         {"Rok plaćanja dobavljaču je krajnji datum do koga se mora platiti",
          "račun dobavljača za artikal iz ove stavke kalkulacije.",
          " ",
          "Datum valute se može upisati direktno u polje [ Valuta ], ili se",
          "tasterom [F12] upisuje broj dana roka plaćanja, a program sam",
          "izračunava datum valute.",
          " ",
          "Broj dana se računa od datuma računa dobavljača, koji je prikazan",
          "pod [ Veza ] u zaglavlju kalkulacije, a ne od datuma kalkulacije.",
          "Zato pre upisa broja dana treba proveriti da li je datum računa",
          "dobavljača ispravno upisan.",
          " ",
          "Kada je uključeno praćenje rokova plaćanja, valuta dokumenta je",
          "najkasniji datum valute od svih stavki kalkulacije.",
          " ",
          "Posebni rokovi plaćanja po stavkama imaju smisla samo kada se",
          "rokovi za pojedine artikle međusobno razlikuju i kada je aktivna",
          "operacija rokova plaćanja. Tada se obaveza prema dobavljaču u",
          "glavnu knjigu knjiži kao više iznosa, svaki sa svojom valutom.",
          " ",
          "Ako se rokovi po stavkama ne prate, dovoljno je upisati valutu",
          "u zaglavlju kalkulacije.",
          "Datum se upisuje u obliku dd.mm.gggg."}},
        {{"cena"},
         {"INTERNI RACUN", "INTERNI PRENOS", "PRENOS"},
         "CENA PRENOSA Artikla u drugi objekat",
         "Upis cene prenosa artikla [CENA]",
         {"Cena prenosa je cena po kojoj artikal ulazi u zalihe drugog",
          "objekta u koji se artikal prenosi.",
          " ",
          "Po pravilu je jednaka ceni artikla u tom drugom objektu. Ako se",
          "razlikuje, u drugom objektu je potrebna nivelacija cena; to važi",
          "za maloprodajne objekte sa trgovačkom robom.",
          " ",
          "Cena artikla u ovom objektu prikazana je gore levo, a cena artikla",
          "u drugom objektu gore desno, pa se mogu odmah uporediti.",
          " ",
          "Cena prenosa se može menjati samo kada je uključeno [ F5 Cena ].",
          " ",
          "Cena ne sme biti negativna i ne sme biti = 0.",
          " ",
          "Ako je potrebna negativna stavka (storno), cela stavka se",
          "stornira tasterom [S]: količina i sve vrednosti stavke postave",
          "se na minus, a cena ostaje pozitivna.",
          "Cena se upisuje sa dve decimale."}},
        {{"cena"},
         {"FAKTURA", "FAKTURA USLUGA"},
         "PRODAJNA CENA",
         "Upis cene [Cena]",
         {"Prodajna cena se dobija iz šifarnika artikala ili iz cenovnika",
          "pri preuzimanju artikla u stavku fakture.",
          " ",
          "Može se promeniti samo kada je uključena opcija",
          "\"[ Dozvoli izmenu prodajne cene ]\".",
          " ",
          "Za veleprodaju se upisuje cena bez PDV-a, a za maloprodaju",
          "cena sa uračunatim PDV-om.",
          " ",
          "Cena ne sme biti negativna i ne sme biti = 0.",
          " ",
          "Negativna stavka (storno) dobija se tasterom [S]: cela stavka",
          "se stornira, sve vrednosti se postave na minus."}},
        {{"rabat"},
         {},
         "RABAT ZA KUPCA za Artikal|Uslugu",
         "Upis rabata [Rabat]",
         {"RABAT ZA KUPCA po fakturi|računu, uvek se zadaje u % za konkretnu robu, ",
          "artikal ili uslugu. Iznos rabata se obracunava i dobija primenom procenta",
          "na prodajnu vrednost dobijenu mnozenjem kolicine i prodajne cene.",
          "Rabat ne umanjuje prodajnu cenu, vec se za rabat umanjuje samo prodajna",
          "vrednost, odnosno iznos za kupca, a rabat ide na teret marze trgovca.",
          "Na iznos rabata ne obracunava se PDV. Rabat ne ulazi u osnovicu za PDV."}},
        {{"pdv"},
         {},
         "STOPA POREZA - PDV",
         "Upis stope poreza [PDV]",
         {"Stopa PDV-a se zadaje u % za svaki artikal posebno.",
          " ",
          "Porez se obračunava na vrednost dobijenu množenjem količine i",
          "cene, umanjenu za rabat kupca.",
          " ",
          "Stopa se preuzima iz šifarnika artikala, a u stavci dokumenta se",
          "može promeniti.",
          " ",
          "Na iznos rabata se PDV ne obračunava.",
          " ",
          "Kada su cene sa uračunatim PDV-om, iznos poreza se izračunava",
          "preračunatom stopom iz vrednosti sa porezom."}},
        {{"tarifa"},
         {},
         "TARIFNA GRUPA",
         "Upis tarife poreza [Tarifa]",
         {"Oznaka tarife je slovo i nije obavezna.",
          " ",
          "Kada je zadata, automatsko knjiženje sa njom formira analitički",
          "konto zaliha artikala.",
          " ",
          "Primer: 1340-01-18-A",
          "   1340 - konto zaliha",
          "   01   - šifra objekta",
          "   18   - stopa PDV-a",
          "   A    - oznaka tarife"}},
        {{"kupac"},
         {},
         "CENA ZA KUPCA za Artikal|Uslugu",
         "Izračunavanje (cene) vrednosti za kupca [Cena za kupca]",
         {"Osnovna je vrednost za kupca, a cena za kupca se dobija kao",
          "vrednost podeljena sa količinom.",
          " ",
          "Cena za kupca se vodi sa četiri decimale, dok je kupac svodi na",
          "dve decimale.",
          " ",
          "Razliku kupac knjiži kao grešku tog zaokruživanja."}},
        {{"taksa"},
         {},
         "Taksa ili Akciza Din/Jmr",
         "Izračunavanje iznosa takse ili akcize [Taksa/Akciza]",
         {"Iznos takse ili akcize po jedinici mere množi se količinom.",
          "Na njega ne utiču rabat ni porezi.",
          " ",
          "Dodaje se na vrednost proizvođača umanjenu za rabat i tako se",
          "dobija osnovica za PDV.",
          " ",
          "Može se koristiti samo jedno: taksa po jedinici mere ili stopa",
          "akcize. Isključuje se tasterom [Taksa]."}},
        {{"akciza"},
         {},
         "Akciza kao stopa %",
         "Izračunavanje iznosa akcize [Akciza]",
         {"Akciza se zadaje kao stopa u % i obračunava se na vrednost",
          "proizvođača umanjenu za rabat kupca.",
          " ",
          "Iznos akcize ulazi u osnovicu za PDV.",
          " ",
          "Može se koristiti samo jedno: taksa po jedinici mere ili stopa",
          "akcize. Isključuje se tasterom [Akciza]."}},
        {{"gp1"},
         {},
         "Šifra Proizvoda",
         "Upis šifre Gotovog Proizvoda [Šifra Proizvoda]",
         {"Na izdatnici materijala pogonu (ili gradilištu) može se upisati",
          "šifra proizvoda za koji se materijal troši, zajedno sa šifrom",
          "magacina gotovih proizvoda.",
          " ",
          "Šifra proizvoda je broj od 00001 do 99999.",
          " ",
          "Iz ovih podataka se dobija lista",
          "\"Gotov Proizvod - Specifikacija Utrošenog materijala\".",
          " ",
          "Upis se isključuje tasterom [Veza]."}},
        {{"gp2"},
         {},
         "Šifra Magacina Proizvoda",
         "Upis šifre Magacina Gotovih Proizvoda [Šifra Magacina]",
         {"Šifra magacina gotovih proizvoda upisuje se uz šifru proizvoda.",
          "To je broj od 01 do 99.",
          " ",
          "Služi istoj svrsi kao šifra proizvoda: lista",
          "\"Gotov Proizvod - Specifikacija Utrošenog materijala\".",
          " ",
          "Upis se isključuje tasterom [Veza]."}},
        {{"pogon"},
         {},
         "Proizvodni Pogon",
         "Izračunavanje (cene) vrednosti za pogon [Proizvodni Pogon]",
         {"Pri izdavanju materijala pogonu prosečna nabavna cena se",
          "izračunava iz kartice artikla i upisuje kao prodajna cena",
          "stavke; ona se ne sme menjati.",
          " ",
          "Po ovoj ceni se razdužuje magacin materijala i zadužuje pogon.",
          " ",
          "Upis cene treba isključiti tasterom [ F5 Cena ].",
          "Cena se ne upisuje ručno."}},
    };
    return rows;
}

// rfind with position 0 can match only at the very start and does not search further. Case counts:
// cena1 begins with cena, while Cena and cen do not. An empty key would fit any text, so a row
// must not have one.
bool begins_with(const std::string& text, const std::string& key) { return text.rfind(key, 0) == 0; }

// The caller's text may be longer than the row's key, so a field name with a suffix still finds
// its help. The kind is compared whole instead: FAKTURA does not cover FAKTURA USLUGA, which is
// why the invoice rows list both.
bool takes(const HelpRow& row, const std::string& key, const std::string& kind) {
    bool key_matches = false;
    // Once a key has fitted, the || keeps the result and skips further comparisons. A row without
    // keys stays false and is never chosen.
    for (const std::string& k : row.keys) key_matches = key_matches || begins_with(key, k);
    if (!key_matches) return false;
    // Has to come after the key test: placed before it, a row open to every kind would take any
    // field.
    if (row.kinds.empty()) return true;
    for (const std::string& k : row.kinds) {
        if (kind == k) return true;
    }
    return false;
}

// Both help calls below pass through here, so the line ends are decided in one place and the
// stored lines carry none of their own.
std::string joined(const std::vector<std::string>& lines) { return text::join_crlf(lines); }

}  // namespace

// For example, cena1 with PRENOS passes the kolicina row and both valuta rows and stops at the
// fourth, the transfer price; with FAKTURA it goes on to the fifth, the selling price. With
// KALKULACIJA neither cena row fits and the result is empty.
std::optional<FieldHelp> field_help(const std::string& key, const std::string& kind) {
    for (const HelpRow& row : help_rows()) {
        if (!takes(row, key, kind)) continue;
        // The result is a copy put together from heading, blank line and body, so the shared table
        // stays unchanged and the caller may alter what it gets. For tarifa that makes 2 + 10 = 12
        // lines.
        FieldHelp h{row.title, {row.heading, " "}};
        h.lines.insert(h.lines.end(), row.body.begin(), row.body.end());
        return h;
    }
    // An ordinary outcome, not an error: valuta on a PRENOS document ends here, and so does an
    // empty text, since it begins with none of the keys.
    return std::nullopt;
}

// The first line depends on the argument, so the text is assembled at each call instead of being
// kept like the table. Its second line is truly empty, unlike the single space that stands for a
// blank line in the table.
std::vector<std::string> item_form_help(const std::string& program) {
    return {program,
            "",
            " STAVKA DOKUMENTA - STAVKA ARTIKLA",
            " * Mora se upisati brojčana šifra artikla (roba, materijal, proizvod, usluga)",
            " Ako se umesto brojčane šifre upišu početna slova naziva, tada se artikal može",
            " naći po nazivu i u šifarnika artikala ili usluga. Novi artikal se može dodati",
            " u šifarnik artikala pa se odmah može iz šifarnika preuzeti u stavku dokumenta.",
            " Posle upisa šifre artikla u ovu stavku dokumenta i preuzimanja svih podataka",
            " o artiklu mora se sukcesivno i redom izvršiti upis ostalih podataka potrebnih",
            " za izračunavanje vrednosti u ovoj stavci."};
}

void HELPKARTICA() {
    // C__PROCITAJ, with two underscores, is a different routine from the C_PROCITAJ in
    // HELP_D_MASKA and is called with more arguments, so the two names cannot simply be exchanged.
    tolmir::C__PROCITAJ(joined(item_form_help(os::program_name())), "S T A V K A  D O K U M E N T A", 0, "H", "R");
    // Keystrokes still waiting after the help call are discarded; otherwise whatever takes input
    // next would read them as its own.
    dialogs::ui().drop_typeahead();
}

// Returns 0 once a help text was shown and no value when none fits. A caller has to test whether a
// value is present: used as a truth value, the contained 0 would make a shown help look like a
// missing one.
std::optional<int> HELP_D_MASKA(const std::string& cField) {
    // The kind is read from the session at each call, so the same field gets another text as soon
    // as REFERAT changes.
    const std::optional<FieldHelp> h = field_help(cField, session::session().REFERAT);
    if (!h) return std::nullopt;
    tolmir::C_PROCITAJ(joined(h->lines), h->title);
    return 0;
}

}  // namespace docs
