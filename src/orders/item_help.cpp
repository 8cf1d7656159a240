#include "orders/item_help.h"

#include <string>
#include <vector>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "orders/item_common.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"

namespace orders {
namespace {

const std::string kCrLf = "\r\n";
const std::string kRule = " " + std::string(72, '_');

std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + kCrLf;
    return out;
}

// ---- The rate texts ----

struct RateText {
    const char* caption;
    std::size_t width;
    bool single_blank_second;  // the second line is one blank, not padded
    std::vector<std::string> body;  // the lines after the heading
};

const std::vector<RateText>& rate_texts() {
    static const std::vector<RateText> t = {
        {"Rabat u % dat naručiocu", 74, true,
         {" ", "RABAT ZA KUPCA po fakturi|računu, uvek se zadaje u % za konkretnu robu,",
          "artikal ili uslugu. Iznos rabata se obracunava i dobija primenom procenta",
          "na prodajnu vrednost dobijenu mnozenjem kolicine i prodajne cene.",
          "Rabat ne umanjuje prodajnu cenu, vec se za rabat umanjuje samo prodajna",
          "vrednost, odnosno iznos za kupca, a rabat ide na teret marze trgovca.",
          "Rabat ne ulazi u osnovicu za dažbine: taksu, akcizu i PDV"}},
        {"Akciza u % na količinu", 71, false,
         {"", "Iznos Akcize propisan je kao stopa (procenat) na osnovicu, a ovde je",
          "osnovica Proizvođačka Prodajna Cena (Vrednost) umanjena za rabat dat",
          "kupcu - naručiocu. Vrednost je Količina pomnožena sa Prodajnom Cenom.", "",
          "Na proizvođačevu prodajnu vrednost umanjenu za rabat, doda se",
          "tako izračunata akciza i dobije se osnovica za obračun PDV.",
          "Može biti samo jedan vid: ili Taksa/Akciza RSD po JMR ili Akciza u %"}},
        {"Akciza u RSD po JMR", 75, false,
         {"", "Iznos Takse ili Akcize propisan je kao dinarski iznos po jedinici mere",
          "a ovde se izračunava tako što se ukupna količina pomnoži sa tim iznosom.",
          "Na dobijeni ukupni dinarski iznos ove takse/akcize, ne utiče ni rabat ni", "PDV.", "",
          "Na proizvođačevu prodajnu vrednost umanjenu za rabat, doda se",
          "tako izračunata taksa/akciza i dobije se osnovica za obračun PDV.",
          "Može biti samo jedan vid: ili Taksa/Akciza RSD po JMR ili Akciza u %"}},
        {"PDV stopa u %", 75, false,
         {"", "Stopa poreza PDV po fakturi|računu, uvek se zadaje u % za konkretnu robu,",
          "materijal, proizvod ili uslugu. Iznos PDV se obracunava i dobija primenom",
          "procenta na prodajnu vrednost dobijenu mnozenjem kolicine i prodajne cene,",
          "koja se prethodno umanji za dati rabat kupcu, a uveća se za takse i akcize",
          "ako ih ima, čime se dobije osnovica za PDV.", "",
          "Propisana stopa PDV preuzima se u stavku računa iz sifarnika artikala, a",
          "može se ručnim upisom sa tastature menjati u stavci racuna na željeni iznos",
          "Na iznos rabata ne obracunava se PDV. Rabat ne ulazi u osnovicu za PDV.", "",
          "Kada se osnovica za obracun PDV formira množenjem količine i cene sa PDV-om",
          "dobija se vrednost u kojoj je već sadrzan iznos PDV po stopi PDV.",
          "Ovaj iznos PDV izračunava se primenom obrnute stope PDV na osnovicu za PDV."}},
    };
    return t;
}

std::string rate_text(const std::string& caption, const std::string& heading_word) {
    for (const RateText& r : rate_texts()) {
        if (caption != r.caption) continue;
        std::string out = text::pad_right(heading_word + r.caption, r.width + (heading_word.size() - 7));
        out += ';';
        for (std::size_t i = 0; i < r.body.size(); ++i) {
            const std::string& l = r.body[i];
            if (i == 0 && r.single_blank_second)
                out += l;
            else
                out += text::length(l) >= r.width ? l : text::pad_right(l, r.width);
            out += ';';
        }
        return out;
    }
    return {};
}

// ---- The field-help catalogue ----

struct Topic {
    std::vector<const char*> keys;
    std::vector<std::string> lines;
};

const std::vector<Topic>& topics() {
    static const std::vector<Topic> t = {
        {{"STAVKA ARTIKLA"},
         {"STAVKA DOKUMENTA - STAVKA ARTIKLA", "",
          "Upisuje se numerička šifra artikla (roba, materijal, proizvod, usluga).",
          "Umesto šifre mogu se upisati početna slova naziva artikla, pa se artikal",
          "traži po nazivu u šifarniku artikala ili usluga.", "",
          "Novi artikal može se dodati u šifarnik artikala i odmah preuzeti u stavku.", "",
          "Posle šifre i podataka o artiklu upisuju se redom ostali podaci", "potrebni za vrednosti stavke.",
          ""}},
        {{"UPIS KOLICINE"},
         {"Upis količine [Kolicina]", "", "Inicijalno = 1, ili direktnim upisom cifre količine sa tastature.",
          "Ne može biti = 0, i ne može se upisati kao negativna.", "",
          "Količina se iskazuje kao broj sa tri decimalna mesta: 12,345 Kg", "",
          "Negativna količina (storno) ne upisuje se ovde: cela stavka se stornira",
          "operacijom Storno u dokumentu, čime svi njeni iznosi postaju negativni.", "", "Upis jedinice mere [Mera]",
          "", "Dobija se automatskim preuzimanjem artikla iz šifarnika artikala",
          "ili direktnim upisom oznake za jedinicu mere sa tastature.", "",
          "Treba poštovati evropske standarde za označavanje jedinice mere:",
          "Kg = kilogram, Kom = komad, l = litar, g = gram, m = metar, i td.", "",
          "Mogu se koristiti i sopstvene oznake Pak = paket, SKL = sklop...",
          "Kada su u pitanju usluge jedinica mere može biti Km = kilometar,",
          "sat = sat, sek = sekunda, Pos = posao, ili se uopšte ne upisuje."}},
        {{"UPIS ROKA PLAĆANJA U FAKTURU ZA KUPCA"},
         {"Upis datuma valute - roka plaćanja [Rok]", "",
          "Ako je u registar kartici artikla ili usluge upisan rok plaćanja u danima,",
          "on se dodaje na datum dokumenta i dobija se datum valute [ Valuta ].",
          "Inače se datum valute upisuje direktno u to polje.", "Broj dana upisuje se tasterom [ F12 ].",
          "Dani se računaju od datuma dokumenta fakture iz zaglavlja [ Broj ].", "",
          "Valuta fakture je najkasnija valuta njenih stavki, kada je uključena",
          "opcija programa za rad sa rokovima plaćanja.",
          "Valuta po stavkama ima smisla samo kada stavke imaju različite rokove,",
          "pa se faktura knjiži u glavnoj knjizi sa iznosom po svakoj valuti."}},
        {{"UPIS ROKA PLAĆANJA U KALKULACIJU CENE"},
         {"Upis broja dana za rok plaćanja i krajnjeg datuma plaćanja [Valuta]", "",
          "Broj dana sa fakture dobavljača dodaje se na datum te fakture, koji je",
          "upisan u zaglavlju kalkulacije kao [ Veza ], ili se datum valute upisuje",
          "direktno u polje [ Valuta ]. Broj dana upisuje se tasterom [ F12 ].", "",
          "Valuta kalkulacije je najkasnija valuta njenih stavki, kada je uključen",
          "rad sa rokovima plaćanja; kalkulacija se tada knjiži sa iznosom po",
          "svakoj valuti."}},
        {{"UPIS CENE PRENOSA PO INTERNOM RAČUNU"},
         {"Upis cene prenosa artikla [CENA]", "",
          "Cena prenosa je cena po kojoj artikal ulazi u zalihe drugog objekta.",
          "Obično je jednaka ceni artikla u tom objektu; inače drugi objekat, ako je",
          "maloprodajni objekat trgovačke robe, mora da uradi nivelaciju cena.",
          "Cena zaliha ovog objekta prikazana je gore levo, a drugog gore desno.",
          "Cena se može promeniti upisom kada se uključi tasterom [ F5 Cena ].",
          "Cena ne sme biti negativna ili nula; negativan iznos nastaje samo",
          "storniranjem cele stavke."}},
        {{"UPIS PRODAJNE CENE U FAKTURU"},
         {"Upis cene [Cena]", "", "Prodajna cena preuzima se iz cenovnika firme, a može se menjati upisom",
          "kada je uključena opcija programa [ Dozvoli izmenu prodajne cene ].",
          "To je cena bez poreza, kome se porez dodaje pri prodaji (veleprodajne",
          "fakture), ili cena u kojoj je porez već sadržan (maloprodajni računi).",
          "Cena ne sme biti negativna ili nula; negativan iznos nastaje samo",
          "storniranjem cele stavke."}},
        {{"UPIS OZNAKE ZA TARIFU"},
         {"Upis oznake za tarifu [Tarifa]", "", "Oznaka tarife nije obavezna. Kada je upisana, automatsko",
          "kontiranje njome gradi analitički konto zaliha, na primer 1340-01-20-A",
          "(sintetički konto 1340, šifra objekta 01, stopa PDV 20, oznaka tarife A),",
          "pa oznake A, B, C čine potkonta. Ranije su delile artikle iste poreske",
          "stope (alkohol, cigarete, kafa). Svaka upotreba otvara nove analitičke", "konte."}},
        {{"UPIS CENE ZA KUPCA U FAKTURU"},
         {"Izračunavanje (cene) vrednosti za kupca [Cena za kupca]", "",
          "Prvo se izračunava vrednost za kupca; cena za kupca je ta vrednost",
          "podeljena količinom, svedena na dve decimale, što je zakonska tačnost",
          "cena i vrednosti. Kada vrednost nastaje iz procenata i iznosa taksi i",
          "akciza, cena ima više decimala (ovde 4), a kupac je svodi na dve",
          "decimale i razliku koja tako nastaje knjiži kao iznos greške."}},
        {{"UPIS SIFRE GP U IZDATNICU MATERIJALA"},
         {"Upis šifre Gotovog Proizvoda [Šifra Proizvoda]", "",
          "U izdatnicu materijala proizvodnom pogonu ili gradilištu može se upisati",
          "šifra proizvoda u koji materijal ulazi, zajedno sa šifrom magacina",
          "gotovih proizvoda. Šifra je broj od \"00001\" do \"99999\".",
          "Iz nje se pravi lista \"Gotov Proizvod - Specifikacija Utrošenog materijala\".",
          "Upis se isključuje tasterom [Veza]."}},
        {{"UPIS SIFRE MGP U IZDATNICU MATERIJALA"},
         {"Upis šifre Magacina Gotovih Proizvoda [Šifra Magacina]", "",
          "Šifra magacina gotovih proizvoda koja ide uz šifru proizvoda, broj od",
          "\"01\" do \"99\". Služi istoj svrsi i isključuje se istim tasterom [Veza]."}},
        {{"UPIS CENE MATERIJALA U IZDATNICU MATERIJALA"},
         {"Izračunavanje (cene) vrednosti za pogon [Proizvodni Pogon]", "",
          "Pri izdavanju pogonu program iz kartice zaliha izračunava prosečnu cenu",
          "artikla i upisuje je umesto prodajne cene. Ta cena ne sme se menjati:",
          "magacin materijala se razdužuje, a pogon zadužuje po ovoj prosečnoj",
          "nabavnoj ceni. Upis ove cene uvek treba isključiti tasterom [ F5 Cena ]."}},
        {{"UPIS CENE ZA KUPCA U PROIZVODNI NALOG", "UPIS CENE ZA KUPCA U PONUDU ZA KUPCA"},
         {"Upis cene za kupca u narudžbenicu kupca i ponudu za kupca", "",
          "Cena za kupca u narudžbenici, ponudi i proizvodnom nalogu napravljenom",
          "iz njih je ili cena iz cenovnika umanjena za rabat kupca, uvećana za",
          "takse i akcize proizvoda i za PDV kada je stopa PDV zadata, ili ugovorena",
          "cena, viša ili niža, koja može a ne mora sadržati te dažbine (što se",
          "kaže u napomeni narudžbenice). Dažbine upisane kao nula smatraju se",
          "sadržanim, a dažbine veće od nule se obračunavaju i dodaju, pa se dobija",
          "konačna cena. Cena je obavezna; za orijentaciju može poslužiti cena iz",
          "cenovnika bez rabata i dažbina. Ponude, fakture i avansni računi",
          "napravljeni iz narudžbenice preuzimaju je kao fakturnu cenu za kupca."}},
        {{"ROK ZA PROIZVODNJU I ISPORUKU PROIZVODA"},
         {"Rok - Krajnji datum za proizvodnju proizvoda", "je datum do koga, po planu proizvodnje, treba",
          "u proizvodnom pogonu proizvesti proizvod i taj", "proizvod treba prijemnicom primiti u magacin",
          "gotovih proizvoda."}},
    };
    return t;
}

// ---- The item help ----

void banner(std::vector<std::string>& out, const char* title) {
    out.push_back(kRule);
    out.push_back("");
    out.push_back(title);
    out.push_back(kRule);
}

void add(std::vector<std::string>& out, std::initializer_list<const char*> lines) {
    for (const char* l : lines) out.push_back(l);
}

}  // namespace

extern const char* const kHelpPLC =
    "Polje: PLC Planska Cena;  ;"
    "Narudžbenica sadrži Plansku Cenu proizvoda PLC (knjigovodstvenu cena proizvoda);"
    "koja u sebi ne sadrži ni taksu, ni akcizu ni PDV, ni planiranu zaradu od prodaje;"
    "proizvoda. Ova cena dobija se obračunom stvarne cene koštanja proizvoda na kraju;"
    "svake poslovne godine i postavlja se kao PLC cena u narednoj poslovnoj godini.;"
    "Po PLC ceni se vode zalihe gotovih proizvoda u magacinu gotovih proizvoda i PLC;"
    "cena ne sme se ni u kom slučaju menjati u toku poslovne godine. Svi ulazi kao i;"
    "svi izlazi za magacin gotovih proizvoda obavljaju se samo po PLC ceni.; ;"
    "PLC cena se upisuje iz cenovnika u Registar Karticu REGK proizvoda iz koje se;"
    "ovde preuzima. Ne može se ovde menjati.; ";
extern const char* const kHelpPPC =
    "Polje: PPC Proizvođačka Prodajna Cena;  ;"
    "Narudžbenica sadrži Proizvođačku Prodajnu Cenu PPC po važećem cenovniku firme;"
    "koja u sebi ne sadrži ni taksu, ni akcizu ni PDV i nije umanjena za dati rabat.;"
    "Narudžbenica prikazuje kao informaciju istu tu cenu umanjenu za dati rabat (ako;"
    "ga ima) uvećanu za taksu, akcizu i PDV (ako ih ima) koju za proizvod plaća kupac;"
    "odnosno naručilac.;"
    "Propisi nalažu da se prodaja proizvoda vrši po cenovniku odnosno po PPC ceni.; ;"
    "Ako se kao prodajna cena proizvoda koristi PPC cena, ova cena se mora prepisati;"
    "u polje: UPC Ugovorena Prodajna Cena, jer Narudžbenica samo iz ovog polja uzima;"
    "prodajnu cenu i prenosi je kao Fakturnu cenu u Dokumenta: Ponudu, Avansni račun,; ;"
    "PPC cena se upisuje iz cenovnika u Registar Karticu REGK proizvoda iz koje se;"
    "ovde preuzima. Ne može se ovde menjati.; ";
extern const char* const kHelpUPC =
    "Polje: UPC Ugovorena Prodajna Cena; ;"
    "A. Proizvod se može prodati po PPC Proizvođačkoj Prodajnoj Ceni:;"
    "Narudžbenica sadrži Proizvođačku Prodajnu Cenu PPC po važećem cenovniku firme;"
    "koja u sebi ne sadrži ni taksu, ni akcizu ni PDV i nije umanjena za dati rabat.;"
    "Narudžbenica prikazuje kao informaciju istu tu cenu umanjenu za dati rabat (ako;"
    "ga ima) uvećanu za taksu, akcizu i PDV (ako ih ima) koju za proizvod plaća kupac;"
    "odnosno naručilac.; ;"
    "B. Poizvod se može prodati i po UPC Ugovorenoj Prodajnoj Ceni koja se ugovara;"
    "sa naručiocem i koja može biti različita od PPC cene:;"
    "Ugovorena Cena će se na isti način korigovati za rabat, taksu, akcizu i PDV (ako;"
    "ih proizvod ima), pa će se time dobiti Puna Ugovorena Prodajna Cena za naručioca.;"
    "PPC cena će ovde poslužiti kao reper za utvrđivanje Ugovorene Prodajne Cene.; ;"
    "Ugovorena Prodajna Cena UPC upisuje se u narudžbenicu kao Prodajna Cena za kupca;"
    "a Puna Ugovorena Prodajna Cena koja sadrži sve dažbine (koju u finalu plaća kupac);"
    "izračunata je iz UPC i prikazana je informativno u narudžbenici.;"
    "Narudžbenica prenosi u Ponudu, Avansni račun, Profakturu, Fakturu i Izdatnicu za;"
    "naručioca, Ugovorenu Prodajnu Cenu (UPC) kao Fakturnu cenu";

std::string rate_help_text(const std::string& caption) { return rate_text(caption, "Polje: "); }
std::string column_help_text(const std::string& caption) { return rate_text(caption, "Kolona: "); }

std::optional<std::string> field_help_text(const std::string& key) {
    for (const Topic& t : topics())
        for (const char* k : t.keys)
            if (key == k) return crlf_lines(t.lines);
    return std::nullopt;
}

void HELP__STAVKA_ARTIKLA(const std::string& key) {
    // An unknown key has no text: no empty box is shown for it.
    if (const auto text = field_help_text(key)) tolmir::C__PROCITAJ(*text, key, 0, "G1");
    dialogs::ui().drop_typeahead();
}

std::string item_help_text(const std::string& program_name) {
    std::vector<std::string> l;
    l.push_back("");
    l.push_back(" PROGRAM: " + program_name);
    l.push_back(kRule);
    l.push_back("");
    l.push_back(" *  S T A V K A  D O K U M E N T A");
    l.push_back(" *  S T A V K A  A R T I K L A  U  L I S T I  A R T I K A L A");
    l.push_back(kRule);
    l.push_back("");
    l.push_back("");
    // The item (17 lines).
    add(l, {" Stavka dokumenta sadrži količinu i cenu jednog artikla (proizvoda) koji",
            " se nudi kupcu ponudom, a na zahtev kupca i narudžbenicom koju je kupac",
            " poslao.",
            "",
            " U stavku se obavezno upisuje numerička šifra artikla: robe, materijala,",
            " proizvoda ili usluge.",
            "",
            " Umesto šifre mogu se upisati početna slova naziva artikla: artikal se",
            " tada traži po nazivu u šifarniku artikala.",
            "",
            " U šifarnik artikala može se dodati novi artikal i odmah ga preuzeti u",
            " ovu stavku.",
            "",
            " Posle šifre i podataka o artiklu, redom se upisuju ostali podaci koji",
            " su potrebni za obračun vrednosti stavke: količina, jedinica mere, rok,",
            " ugovorena cena, rabat, akcize i PDV.",
            " "});
    add(l, {"", ""});
    banner(l, " *  P R O D A J N E  C E N E  P R O I Z V O D A");
    add(l, {"", ""});
    // Selling prices (46 lines).
    add(l, {"  Stavka prikazuje dve prodajne cene proizvoda:",
            "",
            "  PPC - Proizvođačka Prodajna Cena iz važećeg cenovnika firme. Cenovnik",
            "  utvrđuje firma. PPC cena sadrži planiranu zaradu, a ne sadrži ni taksu,",
            "  ni akcizu ni PDV.",
            "",
            "  UPC - Ugovorena Prodajna Cena, dogovorena sa kupcem - naručiocem. I ona",
            "  sadrži planiranu zaradu, a ne sadrži ni taksu, ni akcizu ni PDV.",
            "",
            "  Pri fakturisanju se od cene oduzima rabat, a dodaju se taksa, akciza i",
            "  PDV.",
            "",
            "  UPC je cena koju ponuda i faktura iskazuju kupcu kao prodajnu fakturnu",
            "  cenu.",
            "",
            "  Kada se prodaje po cenovniku, korisnik prepisuje PPC cenu u polje UPC.",
            "",
            "  Kada se prodaje po ugovorenim cenama, korisnik upisuje UPC cenu, a PPC",
            "  cena služi samo kao reper.",
            "",
            "  UPC cena ne bi trebalo da bude niža od PPC cene, jer se time umanjuje",
            "  planirana zarada firme.",
            "",
            "  UPC cena i vrednost prenose se u ponudu i fakturu.",
            "",
            "  Sa rabatom i dažbinama konačna cena se menja, pa je program radi",
            "  informacije prikazuje pod nazivom:",
            "",
            "     \"UPC UGOVORENA PRODAJNA CENA SA DAŽBINAMA\"",
            "",
            "  ili",
            "",
            "     \"UPC UGOVORENA PRODAJNA CENA (-RAB+AKC+PDV)\"",
            "",
            "  To je vrednost po UPC ceni umanjena za rabat, uvećana za obe akcize",
            "  i za PDV, i ta vrednost podeljena količinom.",
            "",
            "  PPC cena se preuzima iz registar kartice proizvoda i ne može se ovde",
            "  menjati.",
            "",
            "  UPC cena se upisuje u stavku i svaka njena promena ponovo obračunava",
            "  stavku.",
            "",
            "  Program ne prepisuje PPC cenu u UPC sam i prihvata UPC cenu nižu od",
            "  PPC cene: tekst iznad je samo savet.",
            "  "});
    add(l, {"", ""});
    banner(l, " *  P L A N S K E  C E N E  P R O I Z V O D A");
    add(l, {"", ""});
    // Planned prices (29 lines).
    add(l, {" Planske cene su knjigovodstvena kategorija i nisu vezane za rad prodaje.",
            " Da bi prodaja i knjigovodstvo radili ispravno, važe četiri pravila:",
            "",
            " 1. Planske cene utvrđuje obračun proizvodnje (cene koštanja) na kraju",
            "    svake poslovne godine. One važe za narednu poslovnu godinu i u toku",
            "    nje se ne menjaju.",
            "",
            " 2. Planska cena svakog proizvoda mora biti upisana u prvoj stavci",
            "    (početno stanje) njegove robno-materijalno-finansijske kartice",
            "    (RMFK), kartice magacina u robnom knjigovodstvu, bez obzira da li",
            "    proizvoda ima na zalihama ili ne.",
            "",
            " 3. Svi ulazi u magacin gotovih proizvoda i svi izlazi iz njega",
            "    obavljaju se samo po planskoj ceni.",
            "",
            " 4. Prodajne cene, PPC ili UPC, ne zavise ni od planske cene ni od",
            "    promena u magacinu: firma ih utvrđuje svojom politikom cena, ispod",
            "    ili iznad planske cene.",
            "",
            " Planska cena PLC prikazuje se u stavci samo radi informacije.",
            " Preuzima se iz registar kartice proizvoda i ne može se ovde menjati.",
            " Kada je u stavci nula, popunjava se iz podataka o artiklu.",
            "",
            " Po planskoj ceni vode se zalihe gotovih proizvoda; razlika između",
            " prodajne i planske cene je zarada ili gubitak od prodaje.",
            "",
            " Vrednost po planskoj ceni je količina pomnožena planskom cenom, a",
            " zbir tih vrednosti prikazuje se u spisku narudžbenica.",
            " "});
    add(l, {""});
    banner(l, " *  RABAT, TAKSA, AKCIZA I PDV");
    add(l, {""});
    // Discount, tax, excise and VAT (17 lines).
    add(l, {" Narudžbenica se zadaje po UPC ceni bez rabata i bez takse, akcize i PDV.",
            "",
            " Kada kupac dobija rabat, a proizvod podleže taksi, akcizi i PDV-u,",
            " ponuda bi to trebalo da iskaže, a faktura mora.",
            "",
            " Zato stavka prihvata i rabat, taksu, akcizu i PDV (dugme Rabat, Akciza,",
            " PDV), a program obračunava i prikazuje cene i vrednosti koje će imati",
            " faktura:",
            "",
            "    - umanjeno za rabat,",
            "    + uvećano za taksu (akcizu po jedinici mere),",
            "    + uvećano za akcizu u procentima,",
            "    + uvećano za PDV.",
            "",
            " Ovi podaci služe prodavcima za razgovor sa kupcima pre nego što se",
            " pošalje ponuda ili faktura.",
            " "});
    add(l, {"", ""});
    banner(l, " *  VARIJANTA PROIZVODA");
    add(l, {""});
    // Variant (14 lines).
    add(l, {" Proizvod koji se pravi u više varijanti ima jednu šifru i jedan naziv",
            " i više oznaka varijanti.",
            "",
            " Varijanta menja samo manje važne osobine proizvoda.",
            "",
            " Varijante se formiraju u proizvodnim recepturama (normativima), gde",
            " svaki proizvod ima šifru, naziv, oznaku varijante i opis varijante.",
            "",
            " Kada naručeni proizvod ima varijante, stavka mora sadržati njegovu",
            " varijantu.",
            "",
            " Varijanta se može samo preuzeti iz receptura proizvoda (dugme Preuzmi",
            " Varijantu ovog Proizvoda), a ne može se upisati.",
            " "});
    add(l, {""});
    l.push_back(kRule);
    l.push_back("");
    l.push_back(" 30.09.2021");
    l.push_back("");
    return crlf_lines(l);
}

void STAVKA_ARTIKLA_HELP() {
    const std::string file = tolmirx::CTXT();
    os::write_file_atomic(file, text::to_cp1250(item_help_text(os::program_name())));
    tolmirx::C_EDIT(file, "STAVKA ARTIKLA", "STAVKA DOKUMENTA", tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    dialogs::ui().drop_typeahead();
}

}  // namespace orders
