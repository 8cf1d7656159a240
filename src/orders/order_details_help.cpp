// The help text of the special-data window.
#include <vector>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "orders/order_details.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "session/session.h"

namespace orders {
namespace {

// Adds five lines: a rule, the heading, a rule and two empty lines. The last heading of the text
// drops one of those two with pop_back, so a change to what this ends with changes that place too.
void section(std::vector<std::string>& out, const char* heading) {
    out.push_back("  ------------------------------------");
    out.push_back(heading);
    out.push_back("  ------------------------------------");
    out.push_back("");
    out.push_back("");
}

// Each literal becomes one line of the text, and an empty literal an empty line. Nothing here
// indents or wraps, so an entry brings its own two-blank margin. A comma left out between two
// entries still compiles, because C++ joins neighbouring literals, and the two lines then run
// together into one.
void add(std::vector<std::string>& out, std::initializer_list<const char*> lines) {
    for (const char* l : lines) out.push_back(l);
}

// A count of zero or less adds nothing.
void blank(std::vector<std::string>& out, int n) {
    for (int i = 0; i < n; ++i) out.push_back("");
}

}  // namespace

// Collects the lines without their ends and joins them in one pass at the bottom, so the helpers
// and the pop_back further down work on whole lines. Only the title depends on referat; the rest
// is the same for every document kind. The text is returned before conversion to code page 1250,
// which HELPA does, so letters added here must exist in that code page.
std::string order_details_help_text(const std::string& referat) {
    std::vector<std::string> l;
    // The kind is put in as given, neither trimmed nor checked; an empty one leaves the title
    // ending in a blank. The rule below has a fixed length and does not follow the title's.
    l.push_back("  POSEBNI PODACI ZA DOKUMENT " + referat);
    l.push_back("  =============================================");
    blank(l, 1);
    // The registers listed here are the ones the pick buttons fill the cards from: customers, the
    // firm's objects and employees. A source added to those buttons needs its line here as well.
    add(l, {"  Posebni podaci se štampaju na obrascu dokumenta i služe za praćenje",
            "  posla naručivanja i prodaje sve do isporuke na lokaciju naručioca.",
            "",
            "  Podaci se mogu upisati \"ručno\" sa tastature, po potrebi, ili se mogu",
            "  preuzeti \"automatski\" iz postojećih registara:",
            "",
            "     kupaca,",
            "     objekata firme magacina,",
            "     prodajnih objekata firme,",
            "     proizvodnih pogona firme,",
            "     šifarnika zaposlenih lica u firmi.",
            "",
            "  Preuzeti podaci se posle preuzimanja mogu ručno ispraviti i dopuniti.",
            ""});

    // The block above already ends with an empty entry, so five empty lines come before this
    // heading. The later blocks end with text, and there the gap is exactly the number passed.
    blank(l, 4);
    // This section and the next three follow the order of the cards 1 to 4: orderer, delivery
    // place, issuer, receiver.
    section(l, "  KO JE NARUČILAC");
    l.push_back("  KUPAC ili SOPSTVENI PRODAJNI OBJEKAT");
    blank(l, 1);
    // The dashed rules under the sentences on documentation are entries of their own with a fixed
    // length, so a reworded sentence needs its rule adjusted by hand.
    add(l, {"  Za narudžbinu primljenu od kupca ili od sopstvenog objekta (prodajni",
            "  objekat, skladište, magacin i slično) firma formira dokument:",
            "",
            "  NARUDŽBENICA KUPCA",
            "",
            "  Kupac naručuje:",
            "  - ugovorom: broj ugovora, datum ugovora, ugovoreni datum isporuke,",
            "  - svojom porudžbinom: broj porudžbine, datum porudžbine, zahtevani",
            "    datum isporuke,",
            "  - na drugi način: broj dokumenta, datum dokumenta, datum isporuke.",
            "",
            "  Dokumentacija koja sadrži ove podatke formira se u komercijali",
            "  ---------------------------------------------------------------",
            "",
            "  Sopstveni objekat naručuje:",
            "  - proizvodnim planom firme za period: broj plana, datum plana,",
            "    datum isporuke,",
            "  - odlukom ili nalogom rukovodstva za proizvodnju: broj, datum,",
            "    datum isporuke,",
            "  - na drugi način: broj dokumenta, datum dokumenta, datum isporuke.",
            "",
            "  Dokumentacija koja sadrži ove podatke formira se u službi planiranja",
            "  --------------------------------------------------------------------",
            "",
            "  Ovi podaci se štampaju na narudžbenici kupca i na proizvodnom nalogu,",
            "  a koriste se i kod izrade prijemnice, otpremnice i fakture proizvoda."});

    blank(l, 4);
    section(l, "  MESTO ISPORUKE");
    l.push_back("  KUPAC ili SOPSTVENI PRODAJNI OBJEKAT");
    blank(l, 1);
    // The note on opening a delivery place as a separate customer follows from how card 2 is
    // filled: KOUZIMA_KUP takes the place and address from the chosen customer's record, so
    // another address can be picked only if it has a record of its own.
    add(l, {"  Proizvedeni proizvodi uvek idu u magacin gotovih proizvoda i iz njega",
            "  se isporučuju na navedeno mesto isporuke. Roba kupljena od dobavljača",
            "  uvek ide u magacin veleprodaje i iz njega se isporučuje kupcu ili",
            "  drugim prodajnim objektima firme.",
            "",
            "  Mesto isporuke je:",
            "  - adresa kupca koji je naručio i kupio proizvode,",
            "  - druga adresa koju je kupac naveo u dokumentu kojim potvrđuje",
            "    narudžbinu,",
            "  - adresa magacina gotovih proizvoda koji je naručio radi popune",
            "    zaliha (za dalju prodaju ili, kada se proizvodnja odvija po fazama,",
            "    za dalju proizvodnju),",
            "  - adresa drugog prodajnog objekta firme,",
            "  - adresa koju odredi rukovodstvo firme.",
            "",
            "  Napomena: radi automatskog preuzimanja podataka o mestu isporuke, kada",
            "  se radi o mestu isporuke za kupca a koje nije na adresi firme kupca,",
            "  mora se to mesto isporuke otvoriti kao poseban kupac u registru kupaca.",
            "",
            "  Dokumentacija koja sadrži ove podatke formira se u komercijali",
            "  ---------------------------------------------------------------",
            "  ili u službi planiranja",
            "  -----------------------",
            "",
            "  Ovi podaci se štampaju na dokumentu, a koriste se i kod izrade",
            "  prijemnice, otpremnice i fakture proizvoda."});

    blank(l, 4);
    section(l, "  KO PRAVI I IZDAJE DOKUMENT");
    l.push_back("  ODGOVORNO LICE ili SOPSTVENI OBJEKAT");
    blank(l, 1);
    // The text names the first two sections by their headings in brackets; if those headings
    // change, this entry must change with them.
    add(l, {"  Narudžbenicu kupca, napravljenu na osnovu dokumentacije koju je dao",
            "  kupac ili sopstveni objekat (KO JE NARUČILAC i MESTO ISPORUKE), formira:",
            "  - odgovorno lice kome je taj posao poveren, ili",
            "  - računopolagač prodajnog objekta firme.",
            "",
            "  U oba slučaja mora se znati ime tog lica.",
            "",
            "  Dokumentacija koja sadrži ove podatke formira se u komercijali",
            "  ---------------------------------------------------------------",
            "",
            "  Ime lica se preuzima iz šifarnika zaposlenih firme, a objekat iz",
            "  registra objekata firme."});

    blank(l, 3);
    section(l, "  KO PRIMA DOKUMENT");
    l.push_back("  ODGOVORNO LICE ili FAKTURISTA ili SOPSTVENI OBJEKAT");
    blank(l, 1);
    add(l, {"  Gotova narudžbenica kupca je osnova za izradu profakture, otpremnice",
            "  i fakture, kao i transportne liste i paking lista.",
            "",
            "  Za sopstvene proizvode firme ona je osnova i za proizvodni nalog,",
            "  trebovanje materijala za proizvodnju, listu rezervisanog materijala",
            "  i listu nedostajućeg materijala.",
            "",
            "  Zato narudžbenicu prima odgovorno lice navedeno imenom:",
            "  - šef prodaje,",
            "  - šef proizvodnje,",
            "  - magacioner, ili",
            "  - fakturista.",
            "",
            "  U svakom slučaju mora se znati ime odgovornog lica."});

    blank(l, 3);
    // No line of choices follows this heading, so the two empty lines from section are the whole
    // gap before the text.
    section(l, "  BELEŠKA UZ DOKUMENT");
    add(l, {"  Deo podataka potrebnih za nabavku, proizvodnju, prodaju i isporuku",
            "  mora se dati kao opisna beleška, koja se štampa na obrascu koji ide",
            "  dalje rukovodstvu, proizvodnji, na analizu i u praćenje proizvodnje.",
            "",
            "  U belešku se upisuju i posebni zahtevi kupca za koje standardna",
            "  polja nemaju mesta, svaki telefonski razgovor sa naručiocem (datum,",
            "  sat, trajanje i sadržaj razgovora) i svaka e-pošta primljena od",
            "  naručioca ili poslata naručiocu, sačuvana sa kopiraj-nalepi ili kao",
            "  link.",
            "",
            "  Beleške se ispunjavaju odozdo na gore: najnovije beleške uvek su na početku.",
            "",
            "  Štampanje beleški na narudžbenici kupca može se uključiti i isključiti."});

    blank(l, 3);
    // One section serves two texts of the record, the header and the footer.
    section(l, "  TEKST NASLOVNI I TEKST ZAVRŠNI");
    // Must stay directly after section, whose last line is an empty one; with anything added in
    // between, that line would be removed instead.
    l.pop_back();  // one empty line after this heading
    add(l, {"  Naslovni (heder) tekst objašnjava ponudu kupcu. Kako se ponude,",
            "  profakture i fakture za kupca prave automatski iz narudžbenice kupca,",
            "  ovaj tekst se prenosi u te dokumente i štampa odmah posle njihovog",
            "  naslova (broja i datuma).",
            "",
            "  Završni (footer) tekst zaključuje ponudu uslovima: rok važenja",
            "  ponude, zatezna kamata, poreske olakšice i slično. Štampa se na dnu",
            "  dokumenta, pre potpisa. Za njega važi isto što i za naslovni tekst.",
            "",
            "  Štampanje oba teksta na narudžbenici kupca, pa time i na svakom",
            "  dokumentu koji se iz nje automatski pravi, može se uključiti i",
            "  isključiti."});

    blank(l, 2);
    // This line and the next are fixed text, not taken from the clock or the session.
    l.push_back("  09.06.2021");
    l.push_back("  10.10.2020");
    blank(l, 2);

    // Starting with a line end puts one empty line above the title.
    std::string out = "\r\n";
    // The last line gets its CR LF too. For example, the lines "A" and "" give CR LF, A, CR LF, CR
    // LF.
    for (const std::string& line : l) out += line + "\r\n";
    return out;
}

// Builds the text anew on each call, so the title shows the document kind the session holds at
// that moment.
void HELPA() {
    const std::string file = tolmirx::CTXT();
    // The file has to be written before the viewer is given its name. The conversion comes last,
    // over the whole text, so the kind from REFERAT is converted along with the fixed lines.
    os::write_file_atomic(file, text::to_cp1250(order_details_help_text(session::session().REFERAT)));
    tolmirx::C_EDIT(file, "POSEBNI DODATNI PODACI ZA DOKUMENT", "KNJIGA PROGRAMA",
                    tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    // Comes after C_EDIT returns; placed before it, this could not drop keys queued during that
    // call, and they would be left for the window that asked for help.
    dialogs::ui().drop_typeahead();
}

}  // namespace orders
