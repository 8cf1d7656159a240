// The order list's help screen.
#include "orders/help_texts.h"

namespace orders {
namespace {

// The template is a view over a literal that lives as long as the program, so it needs no copy and
// no clean-up. In a raw string with the delimiter TXT, quotes, brackets and backslashes need no
// escapes; only a closing bracket followed by TXT and a quote ends the text, so that sequence must
// not be typed into it. Everything between the delimiters is data: blank lines, indents and dated
// lines stay as typed, and a C++ comment placed inside would become part of the help. The &program
// mark near the top goes to help_text together with the program's name.
constexpr std::string_view kOrderListHelp = R"TXT(


 22-10-2025
 PROGRAM: &program

 ________________________________________________________________________


 N A R U D Ž B E N I C A  Z A  K U P C A  I  N A R U Č I O C A

 ________________________________________________________________________


 Program je namenjen službi komercijale ("komercijalu") preduzeća koje
 proizvodi proizvode po narudžbini kupaca ili po narudžbini sopstvenih
 prodajnih objekata ("za zalihe").

 NARUDŽBENICA JE INTERNI-POSLOVNI-NE-KNJIGOVODSTVENI-DOKUMENT koji se
 formira na osnovu usmenog, telefonskog ili e-mail dogovora, ili ugovora
 sa naručiocem, ili na osnovu primljenog "DOKUMENTA O NARUDŽBINI".

 Narudžbenica je osnovni dokument za ERP iz koga slede, ili se iz nje
 automatski generišu, ostali poslovni i knjigovodstveni dokumenti: ponuda,
 profaktura, avansni račun, porudžbenice nedostajućeg materijala za
 dobavljače, liste rezervacija postojećeg materijala za sopstvene
 magacine, proizvodni nalozi nedostajućih proizvoda za sopstvene pogone,
 liste rezervacija postojećih proizvoda za sopstvene magacine gotovih
 proizvoda, liste za pakovanje, transport i isporuku, i na kraju račun
 kupcu ili izdatnica robe sopstvenom prodajnom objektu.

 Zato je narudžbenica izvor podataka za zatvoreni krug
 "Naručivanje - Nabavka i Proizvodnja - Transport Isporuka i Prodaja" i
 ONA MORA SADRŽATI TAČNE PODATKE I SVE POTREBNE PODATKE.

 NARUDŽBENICU FORMIRA SLUŽBA KOMERCIJALE na osnovu zahteva kupaca, ili na
 osnovu zahteva i planova proizvodnje sopstvenih prodajnih objekata.
 Uz narudžbenicu se vodi i "tekstualni dnevnik rada komercijale":
 telefonski kontakti, e-mail poruke, razgovori, zadaci od rukovodstva i
 od drugih službi.

 Narudžbenica sadrži podatke o Naručiocu, o mestu isporuke, o
 Nalogodavcu (ko je izdao narudžbenicu), o Nalogoprimcu (ko je primio
 narudžbenicu), listu naručenih artikala sa šifrom, nazivom, količinom,
 cenom za kupca i iznosom, eventualno "rabat dat kupcu, akcize za proizvod
 i PDV", zatim broj i datum narudžbenice i rok isporuke dogovoren sa
 naručiocem.

 ________________________________________________________________________


 P O J M O V I

 ________________________________________________________________________


  SPISAK DOKUMENATA
  =================
  Spisak dokumenata sadrži sva dokumenta koja su u njega dodata, bilo koje
  vrste: fakture, kalkulacije, interne račune, proizvodne naloge,
  izdatnice, otpremnice, prijemnice, narudžbenice i druga dokumenta.
  U spisku se dokumenta formiraju, obrađuju i trajno čuvaju
  U ARHIVI (U BAZI PODATAKA PROGRAMA).

  DOKUMENT
  ========
  DOKUMENT JE OBRAZAC KOJI IMA:
    NASLOV - (SADRŽI ATRIBUTE-OBELEŽJA DOKUMENTA)
    TABELU - (SADRŽI LISTU STAVKI-ARTIKALA DOKUMENTA)

  NASLOV DOKUMENTA - ATRIBUTI DOKUMENTA
  =====================================
  Da bi dokument bio ispravan, najpre se moraju upisati svi podaci
  naslova dokumenta, njegovi atributi, komandnim dugmetom
                       [DOKUMENT atributi i obeležja]
  Atributi se štampaju na odštampanom primerku dokumenta, i svaki
  prikazani atribut mora biti popunjen.
  Broj dokumenta se ne može menjati.
  Datum dokumenta mora se upisati i mora pripadati poslovnoj
  (knjigovodstvenoj) godini. Upisani datum preuzima se kao datum dokumenta
  veze (dokumenta iz koga je ovaj formiran) kada je taj datum prazan, i
  kao "datum valute" kada je on prazan; oba datuma ("veza", "valuta")
  mogu se zatim ručno ispraviti.

  TABELA DOKUMENTA - LISTA ARTIKALA DOKUMENTA
  ===========================================
  TABELA DOKUMENTA SA STAVKAMA ARTIKALA I STAVKA ARTIKLA
  Artikli se upisuju operacijom
                       [DOKUMENT lista artikala]
  Lista sadrži sve artikle dokumenta, svaki artikal u jednoj stavki
  (redu). U stavci se mora popuniti svako traženo polje. Posle svakog
  upisa stavka se odmah obračunava i rezultati se prikazuju u njenim
  poljima, pa korisnik prati ispravnost upisa i tok obračuna
  (kalkulisanja) nabavke, prijema, prenosa, izdavanja i prodaje.

 ________________________________________________________________________


 N A R U D Ž B E N I C A

 ________________________________________________________________________


 * K O M A N D N I  T A S T E R I  N A  T A S T A T U R I

 [Esc]          Izlaz    - Exit
 [F1]           Uputstvo - Help
 [F2]           Traži/Sortiraj po broju dokumenta
 [F3]           Traži/Sortiraj po datumu dokumenta

                OZNAKA
 [F8]           Postavi oznaku ili Ukini postavljenu oznaku dokumenta
                Označena dokumenta čine grupu nad kojom se mogu izvršiti
                neke operacije:
                - Brisanje iz baze podataka
                - Prenos na internet
                - kopiranje u arhivu
                - slanje e-mailom...

  [1] Prikaz i štampa cena i novčanih iznosa u RSD (po defaultu)
  [2] Prikaz i štampa cena i novčanih iznosa u devizama, po kursu
      upisanom uz narudžbenicu u podacima DOKUMENT, polje [Devizni kurs]
 ________________________________________________________________________



 ________________________________________________________________________

  * T A B E L A  S A  S T A V K A M A  A R T I K A L A

  Tabela stavki artikala - Lista artikala sadrži artikle proizvoda zadate
  šifrom, nazivom, bar kodom, jedinicom mere, količinom, cenom i
  vrednošću. Zove se i LISTA PROIZVODA UZ DOKUMENT i sadrži jedan ili
  više proizvoda. Svaki upis se odmah obračunava, kao što je opisano
  pod pojmovima.

  * K A K O  S E  F O R M I R A  D O K U M E N T
    N A R U D Ž B E N I C A  O D  K U P C A
    RUČNO (upisom sa tastature)

  R U Č N O
  ---------

  -----------------------------------------------
  Klikne se na dugme [ARHIVA NARUDŽBENICA KUPACA]
  -----------------------------------------------
  otvoriće se SPISAK DOKUMENATA odnosno ARHIVA DOKUMENATA

     --------------------------
     Klikne se na dugme [Dodaj]
     --------------------------
     Upiše se broj dokumenta. Program nudi prvi slobodan redni broj,
     koji se može potvrditi, ili se može upisati bilo koji broj
        od 1-9999
        koji još nije zauzet.
     U spisak se pod tim brojem dodaje nov prazan dokument, obrazac bez
     datuma i bez ikakvih drugih podataka, i on postaje selektovan.

     -------------------------------------------------
     Klikne se na dugme [DOKUMENT atributi i obeležja]
     -------------------------------------------------
     Otvara se niz kartica za atribute dokumenta:
     NARUČILAC  --- naručilac proizvoda (kupac ili zalihe)
     ISPORUKA   --- mesto isporuke
     IZDAJE     --- osoba ili služba koja izdaje dokument
     PRIMA      --- osoba ili služba koja prima dokument
     TEKST      --- naslovni i završni tekst dokumenta
     BELEŠKE    --- tekstualne beleške uz dokument
     DOKUMENT   --- broj dokumenta i njegovi obavezni datumi
     Kartice se popunjavaju redom; TEKST i BELEŠKE mogu ostati prazne.
     U kartici DOKUMENT upisuje se samo datum formiranja (izdavanja), a
     ostalo se preuzima iz drugih kartica. Podaci o naručiocu i isporuci
     preuzimaju se iz REGISTRA KUPACA, podaci o izdavaocu i primaocu iz
     REGISTRA ZAPOSLENIH ili iz REGISTRA OBJEKATA preduzeća, a tekstovi
     iz zbirke tekstova; svaki od njih može se upisati i ručno. Beleške
     se uvek upisuju ručno: napomene, uputstva, podsetnici, dnevnici rada
     i druge informacije važne za praćenje narudžbenice.

     --------------------------------------------
     Klikne se na dugme [DOKUMENT lista artikala]
     --------------------------------------------
     Otvara se tabela sa listom artikala u kojoj je prva stavka
               * NOVI ARTIKAL 1 *
     Svaki klik na [Dodaj] dodaje sledeću, * NOVI ARTIKAL 2 * i tako
     redom. Selektuje se jedan artikal i

     ---------------------------
     klikne se na dugme [Obradi]
     ---------------------------
     Otvara se STAVKA ARTIKLA, kartica sa podacima artikla. U polje
     <ŠIFRA> upiše se šifra artikla i pritisne [ENTER]; ili se upiše od
     jednog do pet početnih slova naziva i [ENTER], pa se otvara šifarnik
     artikala na prvom artiklu čiji naziv počinje tim slovima; ili se
     pritisne [ENTER] na praznom polju, pa se otvara šifarnik artikala u
     kome se traži po šifri, nazivu, reči iz naziva, bar kodu, kataloškom
     broju, oznaci veze i šifri dobavljača. U polje <ŠIFRA> može se kasnije
     ponovo ući tasterom [F9]. U polje <KOLIČINA> upisuje se količina
     proizvoda. Kada program radi sa varijantama proizvoda, oznaka
     varijante mora se preuzeti iz recepture proizvoda: klik na dugme
     [Preuzmi Varijantu ovog Proizvoda] otvara listu svih varijanti,
     odnosno svih receptura, te šifre proizvoda, a izabrana se upisuje u
     karticu tasterom [ENTER] ili dvostrukim levim klikom.
     Napomena:
     Za rad sa varijantama potrebna je, u programu RECEPTURE PROIZVODA,
     receptura za svaki proizvod, sa oznakom varijante i njenim opisom.
     Iz te recepture prave se trebovanje materijala i ostala dokumenta
     proizvoda, pa proizvod u proizvodnom nalogu mora tačno odgovarati
     recepturi, preko samo dva podatka: ŠIFRA PROIZVODA i
     OZNAKA (ŠIFRA) VARIJANTE PROIZVODA.

     Klikne se na dugme [x] close ili exit ili kraj
     Kartica se zatvara i program se vraća u listu artikala, koja sada
     sadrži jedan artikal; na isti način dodaje se bilo koji broj artikala.

     PRIKAZ PLANSKIH I PRODAJNIH CENA I VREDNOSTI NA DOKUMENTU
     [CTRL]+[F7]  ne prikazuj cene i vrednosti na dokumentu
                  na štampanom obrascu dokumenta i u pregledu
     [CTRL]+[F8]  prikazuj planske i prodajne cene i vrednosti
                  na štampanom obrascu dokumenta i u pregledu

 ________________________________________________________________________

 P O S E B N O  V A Ž N O
 ________________________________________________________________________




  1. BRISANJE DOKUMENATA IZ SPISKA DOKUMENATA
  ===========================================
  Dokumenta se iz spiska mogu brisati pojedinačno ili sva odjednom.
  Brisanje je delikatna operacija: za nju je potrebna slobodna baza
  podataka, odnosno baza u kojoj nijedan korisnik ne radi sa podacima
  koji se brišu. U suprotnom, brisanje neće biti izvršeno.
  Brisanje treba izbegavati, ili ga obaviti kada niko drugi u mreži ne
  koristi bazu podataka.
  Dokument koji je automatski ili ručno proknjižen u poslovne knjige mora
  se najpre isknjižiti, zatim obrisati ili izmeniti, pa ponovo uknjižiti;
  u suprotnom se podaci u poslovnim knjigama više ne slažu sa dokumentima.
  Jedan dokument briše se komandnim dugmetom [Briši], a sva dokumenta
  tasterima
                  [ALT][DELETE]
  i za to je potreban password.
  Svaka izmena i svako brisanje beleži se u dnevniku rada programa, sa
  šifrom korisnika, datumom i vremenom izmene.

  2. REKONSTRUKCIJA I UREĐENJE PODATAKA U BAZI PODATAKA
  =====================================================
  Baza podataka povezuje podatke preko indeksa, tako da se preko jednog
  podatka (šifre kupca) nalaze podaci koji su sa njim povezani (mesto i
  adresa kupca, njegove fakture). Prinudni prekid rada programa dok se
  baza koristi ili za vreme većeg broja brisanja (nestanak struje,
  blokada hardvera ili bilo koji drugi problem) oštećuje indekse, i neki
  podaci se više ne mogu naći. Tada se pokreće operacija
                   [Podaci]
                   [Rekonstrukcija podataka]
                    ili
                   [Održavanje podataka]
                   [Rekonstrukcija podataka]

  3. ARHIVIRANJE PODATAKA - ZAŠTITNA KOPIJA BAZE PODATAKA
  =======================================================
  Baza podataka programa pripada njegovom korisniku, koji je formira,
  čuva i održava; proizvođač i isporučilac programa je ne formiraju, ne
  održavaju i ne mogu je vratiti ako se izgubi. Formirana godinama, može
  biti uništena u trenutku: virusima, zlonamernim softverom (RansomWare),
  nestručnim radom u operativnom sistemu Windows, ili od strane samih
  korisnika, slučajno ili namerno. Zato korisnik mora stalno praviti
  zaštitne kopije na eksternom mediju (hard disk, USB disk, USB fleš
  memorija, CD). Svaka kopija je najnovija slika cele baze podataka i nosi
  svoj datum i sat; kopija se pravi posle upisa većeg broja podataka ili
  veoma važnih podataka. Posle havarije podaci se vraćaju iz kopija, a
  gubi se samo ono što je upisano posle poslednje kopije. Program nudi
  neke operacije arhiviranja pod [Podaci] i
  [Arhiviranje baze podataka programa]; podjednako služi i svaki drugi
  softverski alat.



 23.03.2023
 05.05.2021
 26.09.2021


)TXT";

}  // namespace

// Couples the template with a name supplied by the caller, so the text can be made for a given
// name without asking the system which program is running and without opening a box. help_text
// gets the template as a read-only view, so one call cannot change the wording that the next one
// starts from. The result is returned by value and belongs to the caller. The template sits in the
// unnamed namespace and cannot be named from other source files, which makes this function their
// way to the wording without the display.
std::string order_list_help_text(const std::string& program) { return help_text(kOrderListHelp, program); }

// Builds the text first, shows it second and returns the same string, so the caller gets exactly
// the wording that was passed on for display. Code that wants the text alone calls
// order_list_help_text. The help states keys and limits as plain words, such as F2 for searching
// by document number and numbers from 1 to 9999. Nothing here ties those words to the code that
// handles the keys or checks the numbers, so when one of them changes, the template has to be
// edited by hand as well.
std::string SPISAK_DOKUMENATA_HELP() {
    // The name is asked for on each call and not stored, so two executables that link this code
    // each pass their own file name to the same template. The result is kept in a local because it
    // is used twice, once for display and once as the return value; building it a second time for
    // the return would repeat the work.
    const std::string text = order_list_help_text(os::running_program_file_name());
    // Both captions also occur in the help text, which says that the archive button opens the
    // SPISAK DOKUMENATA or ARHIVA DOKUMENATA, so keep the wording in step if either is renamed.
    // They are fixed Serbian strings and do not follow the session's language. Display comes
    // before the return, so if this call throws, the caller gets no text.
    show_help_text(text, "SPISAK DOKUMENATA", "ARHIVA DOKUMENATA");
    // The local is const, so the compiler either builds it directly in the caller's object or
    // copies it; a const string cannot be moved from. A caller interested only in the display can
    // ignore the result.
    return text;
}

}  // namespace orders
