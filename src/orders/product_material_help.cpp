// The help screens of the order list's products and materials menus; both end
// their operations with the same closing notes.
#include "orders/help_texts.h"

namespace orders {
namespace {

constexpr std::string_view kProductsTop = R"TXT(
  KAKO SE RADI SA PROIZVODIMA

  N A R U Č E N I  P R O I Z V O D I

     Operacije sa proizvodima rade se nad narudžbenicom koja je selektovana
     u spisku narudžbenica, iz menija 1. PROIZVODI.

  1. Operacija:
     Proizvodi prema Narudžbini

     Generiše izveštaj o stanju proizvoda potrebnih za narudžbenicu kupca
     koja je trenutno selektovana u spisku narudžbenica.

     Izveštaj se zove

            RADNA LISTA PROIZVODA

     i za svaki proizvod upisan u narudžbenicu daje količine:
        - naručeno
        - postojeće na zalihama
        - rezervisano na zalihama
        - raspoloživo na zalihama (postojeće minus rezervisano)
        - nedostaje
        - za rezervisanje na zalihama za ovu narudžbenicu


     Napomena:
     Ovi podaci potiču iz robnog knjigovodstva preduzeća, koje mora sadržati
     sve promene do trenutka pokretanja operacije.


     Prikazuju se i podaci:
        - šifra, naziv, bar kod i kataloški broj proizvoda
        - opis i varijanta proizvoda
        - planska cena i prodajna cena proizvoda
        - Naručilac: naziv, mesto, adresa, kontakt osoba i datum isporuke
        - mesto isporuke: naziv, mesto, adresa i osoba
        - broj i datum narudžbenice
        - rok isporuke dogovoren sa naručiocem
        - izdavalac radne liste: naziv, korisnik, datum i vreme
        - polja koja ručno popunjava ovlašćeno lice (kontrolor, korektor)
          koje odobrava ili odbija radnu listu



     RADNA LISTA PROIZVODA
     Radnu listu pravi lice koje formira narudžbenicu kupca (Prodavac) i
     predaje je Šef Prodaje na pregled, korekciju i odobrenje.

     Šef Prodaje vraća radnu listu odobrenu ili odbijenu.

     Iz odobrene radne liste prodavac pravi ponudu za kupca
     (PONUDU ZA KUPCA) i ostala dokumenta posla:
        - rezervaciju dostupnih proizvoda
        - porudžbinu nedostajućih proizvoda, sa proizvodnim nalogom i
          proizvodnim trebovanjem materijala i sirovina
        - ponudu
        - profakturu
        - fakturu za kupca

     Radna lista se pravi ponovo pre svake operacije sa proizvodima, iz
     stavki selektovane narudžbenice, tako da uvek prikazuje trenutno
     stanje proizvoda na zalihama.


  2. Operacija:
     Dostupni i Nedostajući proizvodi

     Kada za selektovanu narudžbenicu postoji radna lista, generiše listu

            OPERATIVNA LISTA PROIZVODA

     sa količinama:
        - NARUČENI PROIZVODI
        - RASPOLOŽIVI PROIZVODI
        - NEDOSTAJUĆI PROIZVODI
        - PROIZVODI ZA REZERVISANJE

     Operativna lista je izvod iz radne liste koji prodavac predaje
     Šefu Proizvodnje, i to tek pošto je Šef Prodaje odobrio radnu listu.

     Na osnovu operativne liste Šef Proizvodnje planira proizvodnju
     nedostajućih proizvoda i rokove njihove izrade.

     Operativna lista se može pregledati na ekranu ili odštampati.
     Ako radna lista za narudžbenicu ne postoji, program o tome daje
     poruku i lista se ne generiše.




  R E Z E R V I S A N J E  P R O I Z V O D A

     Rezervisanje se radi za selektovanu narudžbenicu.


  3. Operacija:
     Napravi rezervaciju dostupnih proizvoda

     Kada za selektovanu narudžbenicu postoji radna lista, generišu se dve
     liste:
        - REZERVISANI PROIZVODI NA ZALIHAMA
        - PORUČENI PROIZVODI OD PROIZVODNJE



     LISTA REZERVISANIH PROIZVODA NA ZALIHAMA
     ----------------------------------------
     sadrži količine rezervisane na zalihama za ovu narudžbenicu.
     Ove količine se izdvajaju u magacinu gotovih proizvoda.

     LISTA PORUČENIH PROIZVODA OD PROIZVODNJE
     ----------------------------------------
     sadrži nedostajuće količine koje tek treba proizvesti; zajedno sa
     rezervisanim količinama one čine ono što narudžbenica traži.

     Pokretanjem operacije svi proizvodi i količine koje radna lista
     označava za rezervisanje kopiraju se u listu rezervacija
     (LISTU REZERVACIJA, bazu podataka rezervisanih proizvoda), i otvara
     se tabela

            TABELU REZERVISANJE PROIZVODA

     koja se mora obraditi.
     Za svaki proizvod tabela najpre prikazuje količine:
        - naručeno ovom narudžbenicom
        - već rezervisano
        - nerezervisano (slobodno)
        - rezervisano za ovu narudžbenicu
        - nedostaje (treba proizvesti)

     Svaki proizvod mora se otvoriti komandom

        [REZERVIŠI]

     U obrascu REZERVISANJE PROIZVODA količine se menjaju ili prihvataju
     onakve kakve su prikazane. Nove količine važe tek kada se obrazac
     napusti komandom

         [OK PRIHVATI]

     čime se menja trenutno stanje proizvoda (<TRENUTNO STANJE PROIZVODA>)
     i planovi nabavke materijala, proizvodnje i isporuke.

     Obrazac REZERVISANJE PROIZVODA može se napustiti i bez prihvatanja,
     zatvaranjem prozora; tada ostaju ranije upisane količine.
     Rezervisati se može najviše onoliko koliko je slobodno na zalihama,
     i najviše onoliko koliko je naručeno ovom narudžbenicom.
     Posle obrade svih proizvoda tabela se zatvara.

     Treba voditi računa o sledećem:
        - Kada ništa nije rezervisano, količina poručena od proizvodnje
          mora biti jednaka količini koju je kupac naručio; u suprotnom
          treba ponovo obračunati sa [REZERVIŠI] i potvrditi sa
          [OK PRIHVATI].

        - Kada je rezervisana količina jednaka naručenoj, od proizvodnje
          se ništa ne poručuje, lista proizvoda poručenih od proizvodnje
          sadrži nule i proizvodni nalog nije potreban.

        - Kada je rezervacija veća od nule, količina poručena od
          proizvodnje mora biti jednaka naručenoj količini umanjenoj za
          rezervaciju; u suprotnom treba ponovo obračunati na isti način.

        - Rezervacija veća od nule upisuje se komandom [OK PRIHVATI] u
          listu rezervisanih proizvoda celog preduzeća.

        - Operacija [Ukini rezervaciju dostupnih proizvoda] postavlja sve
          količine liste rezervisanih proizvoda na nulu, a sve količine
          liste poručenih od proizvodnje na količine iz narudžbenice.

     Posle svake promene rezervacije treba ponovo pokrenuti operaciju
     Proizvodi prema Narudžbini, da bi radna lista prikazala nove
     količine.

     Lista rezervacija je zajednička za sve narudžbenice i sve magacine
     gotovih proizvoda, pa rezervacija jedne narudžbenice smanjuje
     raspoložive količine za sve ostale.
     Ista lista rezervacija koristi se i u programima koji prave
     fakture i izdatnice gotovih proizvoda.



     Napomena:
     OVAJ UPIS NE MENJA POSTOJEĆE ZALIHE PROIZVODA U ROBNOM KNJIGOVODSTVU.
     Upis rezervisanih količina ostavlja zalihe robnog knjigovodstva
     nepromenjene, ali ih koristi svaka operacija programa koja izračunava
     raspoložive zalihe: raspoloživo je postojeće umanjeno za rezervisano.




     Posebna napomena:
     Prodavac predaje listu rezervisanih proizvoda Šefu Magacina, koji
     rezervisane količine izdvaja i označava brojem narudžbenice i
     nazivom naručioca.
     Kada se rezervacija ukine operacijom
        Ukini rezervaciju dostupnih proizvoda
     Šef Magacina na osnovu iste liste skida oznake i vraća robu u
     slobodne zalihe.

     Zato se lista rezervisanih proizvoda štampa i posle svake promene
     rezervacije.




  4. Operacija:
     Ukini rezervaciju dostupnih proizvoda

     Za proizvode selektovane narudžbenice sve rezervacije upisane u listu
     rezervacija se brišu (OBRISANE).

     Posle ove operacije proizvodi narudžbenice ponovo su slobodni na
     zalihama, a lista proizvoda poručenih od proizvodnje sadrži sve
     količine iz narudžbenice.

     Rezervacija se posle toga može napraviti ponovo operacijom 3.


  5. Operacija:
     Vidi rezervaciju proizvoda

     Sve rezervacije proizvoda selektovane narudžbenice se prikazuju
     (PRIKAZANE):
        - kada ima rezervisanih proizvoda, prikazuje se lista
          LISTU REZERVISANIH PROIZVODA za pregled ili štampu
        - kada ih nema, prikazuje se poruka da rezervisanih proizvoda nema

     Lista se može odštampati i predati Šefu Magacina.
     Pregled rezervacija ne menja nijedan podatak.




  P O R U Č I V A N J E  P R O I Z V O D A

     Porudžbina se pravi za selektovanu narudžbenicu.


  6. Operacija:
     Napravi Porudžbinu nedostajućih proizvoda

     Izvršava se u okviru operacije 3:
        Napravi rezervaciju dostupnih proizvoda

     Porudžbina nedostajućih proizvoda je dokument koji prodavac predaje
     Šefu Proizvodnje, ili službi koja formira proizvodne naloge, da bi se
     za te količine formirao proizvodni nalog.

     Porudžbina trajno ostaje u bazi podataka i služi za analizu
     poslovanja sa kupcima.

     Svaka narudžbenica ima najviše jednu porudžbinu nedostajućih
     proizvoda, koja se pri svakoj novoj rezervaciji pravi ponovo.


  7. Operacija:
     Ukini Porudžbinu nedostajućih proizvoda

     Izvršava se u okviru operacije 4:
        Ukini rezervaciju dostupnih proizvoda

     Porudžbina napravljena za selektovanu narudžbenicu trajno se uklanja
     iz baze podataka porudžbina.

     Posle toga se za narudžbenicu može napraviti nova porudžbina,
     novom rezervacijom dostupnih proizvoda.

  8. Operacija:
     Vidi Porudžbinu nedostajućih proizvoda

     Pregled ili štampa porudžbine proizvoda napravljene za selektovanu
     narudžbenicu.

     Porudžbina se štampa i predaje službi koja formira proizvodne naloge.



  P R O I Z V O D N I  N A L O G

     Proizvodni nalog se pravi za selektovanu narudžbenicu.


  9. Operacija:
     Napravi Proizvodni nalog

     Proizvodni nalog formira služba koja je za to zadužena, na osnovu
     porudžbine nedostajućih proizvoda
        LISTE PORUČENIH PROIZVODA (OD PROIZVODNJE)
     a može se formirati i ovde, kada je za to zadužena prodaja.

     Formiran ovde iz narudžbenice kupca, proizvodni nalog se formira
     automatski za svaki proizvod upisan u narudžbenicu, sa šiframa,
     nazivima, količinama i cenama preuzetim iz narudžbenice.

     To je predlog zasnovan na narudžbenici (kupca ili za zalihe) i na
     trenutnom stanju zaliha, uz koji idu liste:
                   LISTA REZERVISANIH PROIZVODA NA ZALIHAMA
                   LISTA NEDOSTAJUĆIH PORUČENIH PROIZVODA IZ PROIZVODNJE

     Planiranje proizvodnje ga pregleda, ispravlja i ručno konačno
     uređuje pre nego što ode u proizvodni pogon.

     Proizvodni nalog se upisuje u bazu podataka posebnog programa
        PROIZVODNI NALOG
     gde se može ispravljati, pregledati i štampati, i iz koga se prave
     dalja dokumenta:
                   TREBOVANJE MATERIJALA
                   IZDATNICA MATERIJALA
                   PRIJEMNICA PROIZVODA
                   LISTE ZA REZERVISANJE POSTOJEĆEG DOSTUPNOG MATERIJALA
                   LISTE NEDOSTAJUĆEG MATERIJALA

     Proizvodni nalog se ručno ispravlja prema porudžbini proizvoda iz
     tačke 8, koja ide uz njega.

     Proizvodni nalog nosi isti broj i istu identifikaciju kao
     narudžbenica iz koje je formiran, pa se uvek zna iz koje
     narudžbenice potiče.

     Za narudžbenicu se može formirati samo jedan proizvodni nalog; pre
     formiranja novog, postojeći se mora ukinuti operacijom 10.

     Ako proizvodni nalog za narudžbenicu već postoji, program to javlja
     i ne formira novi.

     Posle formiranja proizvodnog naloga u programu PROIZVODNI NALOG
     pravi se trebovanje materijala prema recepturama proizvoda.

     Trebovanje materijala za narudžbenicu može se napraviti i iz
     menija 2. MATERIJAL, operacijom Formiraj Trebovanje Materijala.


  10.Operacija
     Ukini Proizvodni nalog

     Proizvodni nalog napravljen za selektovanu narudžbenicu trajno se
     uklanja iz baze podataka proizvodnih naloga.


  11. Operacija
      Vidi Proizvodni nalog

      Pregled ili štampa proizvodnog naloga napravljenog za selektovanu
      narudžbenicu.


)TXT";

constexpr std::string_view kClosingNotes = R"TXT(   Posebna napomena:
   -----------------

   Formiranje PROIZVODNOG NALOGA iz podataka selektovane Narudžbenice
   ------------------------------------------------------------------
   Proizvodni nalog koji se formira iz podataka selektovane narudžbenice
   sadrži sve proizvode upisane u tu narudžbenicu, i one koji postoje na
   zalihama i one koji nedostaju.
   Ako je potrebno formirati proizvodni nalog samo za nedostajuće
   proizvode, narudžbenica se duplira, u duplikatu se ostave samo
   nedostajući proizvodi, i proizvodni nalog se formira iz duplikata.
   Kada proizvodne naloge formira druga služba, ta služba dobija listu
   proizvoda poručenih od proizvodnje i na osnovu nje formira proizvodni
   nalog.
   Duplikat narudžbenice ostaje u spisku narudžbenica i može se posle
   formiranja proizvodnog naloga obrisati, a originalna narudžbenica
   ostaje nepromenjena.

   Formiranje TREBOVANJA MATERIJALA iz podataka selektovane Narudžbenice
   ---------------------------------------------------------------------
   Trebovanje materijala koje se formira iz podataka selektovane
   narudžbenice specificira materijal za sve proizvode upisane u tu
   narudžbenicu.
   Ako je potrebno trebovanje materijala samo za nedostajuće proizvode,
   trebovanje se formira iz duplikata narudžbenice u kome su ostavljeni
   samo nedostajući proizvodi.
   Za svaki proizvod mora postojati receptura proizvoda, jer se materijal
   trebovanja preuzima iz receptura.
)TXT";

constexpr std::string_view kProductsEnd = R"TXT(



)TXT";

constexpr std::string_view kMaterialsTop = R"TXT(
  KAKO SE RADI SA MATERIJALOM


  P O T R E B A N  M A T E R I J A L


  Za proizvodnju nedostajućih proizvoda iz narudžbenice kupca troši se
  repromaterijal (sirovina), potrošni materijal i drugi materijal.

  Da bi se naručiocu dala ispravna ponuda (realna prodajna cena, tražen
  kvalitet, rokovi proizvodnje i isporuke koji se mogu ispuniti), mora se
  znati stanje tog materijala: da li ga u magacinu materijala ima dovoljno
  i u odgovarajućem kvalitetu ili se mora nabaviti, po kojim cenama, gde i
  do kada.

  Program ga analizira preko dokumenta TREBOVANJE MATERIJALA, koje se
  automatski generiše iz narudžbenice kupca (NARUDŽBENICE PROIZVODA) ili iz
  proizvodnog naloga (PROIZVODNOG NALOGA), preko receptura proizvoda
  (RECEPTURE PROIZVODA).

  Zato svaki proizvod mora imati recepturu, odnosno listu materijala koji
  je potreban za izradu jedne jedinice mere proizvoda.




  1. Operacija:
     Formiraj Trebovanje materijala

     Za selektovanu narudžbenicu pravi specifikaciju materijala potrebnog
     za proizvodnju svih proizvoda upisanih u narudžbenicu, iz postojećih
     receptura proizvoda.

     Trebovanje se upisuje u bazu podataka trebovanja, arhivu trebovanja
     materijala, gde trajno ostaje i gde se može menjati i dopunjavati.

     Arhivi se pristupa iz posebnog programa za trebovanje materijala
     (TREBOVANJE MATERIJALA), u kome trebovanje služi da se napravi
     izdatnica materijala iz magacina materijala, lista nedostajućeg
     materijala i lista raspoloživog materijala za rezervisanje.

     Ako trebovanje za narudžbenicu već postoji, program pita da li da ga
     obriše i napravi ponovo.




  2. Operacija
     Štampaj Trebovanja materijala

     Pregled i štampa trebovanja napravljenog iz podataka selektovane
     narudžbenice.

     Trebovanje se štampa podeljeno po magacinima materijala ili po
     proizvodima.



  3.  Operacija
      Arhiva Trebovanja materijala

      Lista svih trebovanja u arhivi; izabrano trebovanje može se
      pregledati, štampati i obrisati.

      U arhivi se trebovanje traži po broju ili po datumu.




   Operacije:


      4. Napravi rezervaciju za materijal

      5. Poništi rezervaciju za materijal

      6. Vidi rezervaciju za materijal

      7. Napravi porudžbinu za materijal

      8. Poništi porudžbinu za materija

      9. Vidi porudžbinu za materijal


   dostupne su iz programa referata TREBOVANJE MATERIJALA



)TXT";

constexpr std::string_view kMaterialsEnd = R"TXT(


   ==============
   POSEBNE OPCIJE
   ==============

   (1)
   Meniji programa prebacuju se sa engleskog na srpski jezik i obrnuto
   iz glavnog menija programa:


        Help->[Language]


   (2)
   Konverzija stare baze podataka u novu, kada nova verzija programa
   menja bazu podataka ili donosi novu, obavezna je posle instaliranja
   nove verzije programa, odmah posle njenog prvog pokretanja. Pre
   konverzije treba napraviti zaštitnu kopiju baze podataka. Konverzija
   se pokreće iz glavnog menija programa:


        Help->Nova Databaza

   (2.1)

   Ako ova opcija glasi: 'Nova databaza'
   -------------------------------------
   Ovaj naziv opcije menija označava način rada u kome program pri
   svakom pokretanju proverava ispravnost baze podataka; kod velike
   baze podataka provera traje i usporava svako pokretanje programa.

   (2.2)

   Ako ova opcija glasi: 'Nova databaza pro'
   -----------------------------------------
   Ovaj naziv označava način rada u kome program pri pokretanju uopšte
   ne proverava bazu podataka i smatra je ispravnom. Ovaj način rada
   postavlja se tako što se u folder u kome se nalazi izvršni program
   (EXE program) stavi fajl sa imenom 'pro'. Kod velike baze podataka
   on ne usporava pokretanje, ali posle oštećenja podataka, ili sa
   bazom podataka čija se struktura promenila u odnosu na postojeću,
   program se ruši (crash) sa izveštajem o grešci u bazi podataka.
   Zato ovaj način rada treba koristiti samo kada je baza podataka
   ispravna i kada je posle nove verzije programa već izvršena
   konverzija baze podataka.
   Program se tada mora ponovo pokrenuti, a prva operacija mora biti:


        Help->Nova Databaza pro


   (3)
   Liste rezervacija i liste porudžbina proizvoda ponovo se prave i
   uređuju iz spiska narudžbenica kupaca tasterima:


        [CTRL][F2].

   To treba uraditi kada se na tim listama pojave proizvodi koji im ne
   pripadaju, ili proizvodi bez šifre proizvoda.

)TXT";

std::string joined(std::string_view top, std::string_view end) {
    return std::string(top).append(kClosingNotes).append(end);
}

}  // namespace

std::string products_help_text() { return help_text(joined(kProductsTop, kProductsEnd)); }
std::string materials_help_text() { return help_text(joined(kMaterialsTop, kMaterialsEnd)); }

void HLP1() { show_help_text(products_help_text(), {}, {}); }
void HLP2() { show_help_text(materials_help_text(), {}, {}); }

}  // namespace orders
