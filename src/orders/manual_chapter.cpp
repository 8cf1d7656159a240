// The program book's chapter on production orders.
#include "maker/tolmir.h"
#include "orders/help_texts.h"

namespace orders {
namespace {

constexpr std::string_view kManualChapter = R"TXT(
 --------------------------------
  P R O I Z V O D N I  N A L O G
 --------------------------------

  &program


  ŠTA NAJMANJE TREBA ZNATI O PROIZVODNJI U PROGRAMU VENTORIX ™
  -------------------------------------------------------------

  Ovo poglavlje opisuje najmanje što korisnik mora znati o proizvodnji.


  OBJEKTI (magacini, skladišta i prozvodne hale)
  Za vođenje knjigovodstva proizvodnog preduzeća program zahteva tri objekta:

   1. Magacin repromaterijala i sirovina
   2. Proizvodni Pogon ili Proizvodna Jedinica (fabrika, radilište i sl.)
   3. Magacin gotovih proizvoda (u krugu proizvodnog pogona)
  Svaki objekat ima svoju šifru i svoj tip u registru objekata preduzeća.


  ULAZNE, INTERNE i IZLAZNE FAKTURE  (posebni programi - referati)
  Svaki objekat ima svoja dokumenta, a svako od njih vodi poseban program.

   Magacin materijala:
     Prijemnica materijala
     Interni Račun materijala (prenos materijala u druge objekte preduzeća)
     Izdatnica materijala u proizvodnju
     Faktura materijala externom kupcu
   Proizvodni pogon:
     nema faktura (pogonsko knjigovodstvo je poseban deo)
   Magacin gotovih proizvoda:
     Prijemnica gotovih proizvoda
     Interni račun gotovih proizvoda (prenos proizvoda u druge objekte preduzeća)
     Faktura gotovih proizvoda externom kupcu
  Ove fakture se obrađuju, kontiraju i knjiže u finansijsko i robno knjigovodstvo
  preduzeća, u ostale poslovne knjige i poreske evidencije. Zakonom je propisano
  kako se prave, njihov sadržaj i u nekim slučajevima i njihov oblik.



  PROIZVODNA DOKUMENTA (posebni programi - referati)
  Proizvodna dokumenta su:
   1. Proizvodna Receptura ili Proizvodni Normativi
   2. Proizvodni Nalog
   3. Prozvodno Trebovanje materijala za proizvodnju
  Ona se prave u toku poslovnog procesa da bi se on pratio po sopstvenim pravilima
  preduzeća. Ne knjiže se u knjigovodstvo, poslovne knjige ni poreske evidencije, a
  zakonom nije propisano ni njihovo pravljenje, ni sadržaj, ni oblik. U ovoj verziji
  programa ona štede i ponovljeni upis istih podataka u različita dokumenta i
  evidencije.


     1.1. Receptura je lista naziva i količina materijala potrebnih
          za izradu jednog proizvoda. Svaki proizvod ima svoju
          recepturu, odnosno normativ.

     2.1. Proizvodni nalog je lista naziva i količina proizvoda koja se
          kao nalog ili plan rada šalje proizvodnom pogonu koji će te
          proizvode izraditi.

     3.1. Trebovanje je lista naziva i količina materijala potrebnih za
          izradu zadate količine jednog proizvoda, koja se šalje
          magacinu materijala da bi on izdao materijal u proizvodni
          pogon naveden na trebovanju.
  Sva tri dokumenta su dokumenta magacina gotovih proizvoda.


  Proizvodna dokumenta povezuju objekte preduzeća: materijal iz magacina materijala
  ide u pogon, a proizvodi iz pogona u magacin gotovih proizvoda.




   AUTOMATIZACIJA POSLA
   Posao se automatizuje na dva načina, preko dva sistema:

     A. Trebovanje materijala - Izdatnica materijala
     B. Proizvodni nalog - Proizvodna receptura - Trebovanje
        materijala - Izdatnica materijala

   A. Trebovanje materijala - Izdatnica materijala
   Za zadatu količinu jednog proizvoda pravi se trebovanje materijala
   ručnim upisom stavki materijala. Materijal trebovanja može se
   nalaziti u različitim magacinima materijala. Iz trebovanja se
   automatski pravi izdatnica
   IZDATNICA MATERIJALA U PROIZVODNJU,
   po jedna za svaki magacin materijala.
   Proizvodna trebovanja se vode u programu tog naziva, u njegovoj
   Knjizi - Spisku trebovanja.

   B. Proizvodni nalog - Proizvodna receptura - Trebovanje materijala
      - Izdatnica materijala. Proizvodni nalog za više proizvoda
   zadatih nazivom i količinom pravi se ručnim upisom stavki
   proizvoda. Iz njega se automatski pravi trebovanje materijala za
   svaki proizvod, a iz tih trebovanja izdatnice za svaki magacin
   materijala. Trebovanje svakog proizvoda preuzima materijal iz
   postojećih receptura (normativa).
   Proizvodni nalozi se vode u programu tog naziva, u njegovoj
   Knjizi - Spisku Proizvodnih naloga. Trebovanja generisana iz
   proizvodnih naloga ostaju u toj istoj knjizi, a ne u knjizi
   trebovanja materijala, i nisu ista niti su povezana sa trebovanjima
   programa PROIZVODNA TREBOVANJA.




  P R O G R A M  P R O I Z V O D N I  N A L O G
  Ovaj program radi zajedno sa programima:

  Dokumenta koja slede iz proizvodnog naloga prave se u programima:

  1. PROIZVODNA RECEPTURA
  2. PROIZVODNO TREBOVANJE
  3. IZDATNICA MATERIJALA
  4. PRIJEMNICA GOTOVIH PROIZVODA U MAGACIN GOTOVIH PROIZVODA
  5. INTERNI RAČUN ZA PRENOS GOTOVIH PROIZVODA IZ MAGACINA
     GOTOVIH PROIZVODA U MALOPRODAJU

  U sistemu reinženjeringa, sa nalogom iz prodajnih dokumenata, radi i sa:

  6. FAKTURA GOTOVIH PROIZVODA IZ MAGACINA GOTOVIH PROIZVODA
  7. DNEVNI IZVEŠTAJ ZA PRODATE GOTOVE PROIZVODE IZ REGISTAR KASE U MALOPRODAJI
  8. RAČUN KUPCU ZA PRODATE GOTOVE PROIZVODE IZ REGISTAR KASE U MALOPRODAJI

  Sam za sebe je elektronska beležnica zahteva; sa tim programima rad je automatski.



  Veza programa:

  6. FAKTURA G.P. IZ MAGACINA --->|
  7. DNEVNI IZVEŠTAJ IZ KASE  --->|---> 0. PROIZVODNI-->
  8. RAČUN IZ MALOPRODAJE ------->|        NALOG


                  |-->RECEPTURA-->TREBOVANJE MATERIJALA-->IZDATNICA MATERIJALA
  0. PROIZVODNI-->|-->PRIJEMNICA G.P. U MAGACIN G.P.
     NALOG        |-->INTERNI RAČUN PRENOSA G.P. U MALOPRODAJU


  Proizvodni nalog je lista gotovih proizvoda zadatih šifrom, nazivom i planskom
  cenom, koja se kao plan proizvodnje šalje proizvodnom pogonu. Proizvodni nalog
  pripada objektu magacin gotovih proizvoda (Tip P1), iz njega preuzima podatke o
  proizvodima i dokument je tog magacina, u koji se proizvodi primaju kada budu
  izrađeni.

  U ovom programu proizvodni nalog pojednostavljuje specifikaciju materijala za veću
  količinu proizvoda (TREBOVANJE MATERIJALA) i izdatnice materijala (IZDATNICA
  MATERIJALA) za proizvodni pogon, i to sve preko dokumenta RECEPTURA PROIZVODA.


  RECEPTURA PROIZVODA je dokument magacina gotovih proizvoda koji po količini i ceni
  specificira materijal potreban za izradu jedne jedinice mere jednog proizvoda.


  Recepture se prave jednom i važe za svaki nalog sa njihovim proizvodom.


  Kada se proizvod promeni, menja se i receptura, a novi nalozi je preuzimaju.



  KAKO SE RADI SA PROIZVODNIM NALOGOM:

  Primer rada od praznog preduzeća do izdatnice materijala:
  Šifre objekata i proizvoda u primeru su proizvoljne.

  1. Formira se objekat magacin materijala, na primer 01.
     Objekat se formira u registru objekata preduzeća, sa tipom M1.

  2. Otvori se knjiga prijemnica materijala tog magacina.
     U njoj se vode sve prijemnice materijala tog magacina.

  3. Materijal, poluproizvodi i sirovine stave se na zalihe tog
     magacina prijemnicom, po šifri, nazivu, količini i prosečnoj
     nabavnoj ceni i vrednosti.

  4. Otvori se knjiga izdatnica materijala u proizvodnju tog
     magacina.

  5. Formira se objekat proizvodni pogon, na primer 02.
     Pogon je tipa PJ i nema svoje fakture.

  6. Formira se objekat magacin gotovih proizvoda, na primer 03.
     Magacin gotovih proizvoda je tipa P1.

  7. Otvori se knjiga prijemnica proizvoda tog magacina.
     U njoj se vode sve prijemnice proizvoda tog magacina.

  8. Proizvodi se stave na zalihe tog magacina prijemnicom, po
     šifri, nazivu, količini i planskoj ceni i planskoj vrednosti.
     Planska cena je cena po kojoj se proizvod vodi na zalihama.

  9. Za magacin 03 otvori se knjiga RECEPTURA PROIZVODA i u njoj se
     napravi receptura proizvoda 00033 od materijala magacina
     materijala 01. Ako su proizvodu potrebni i materijali magacina
     materijala 11, receptura mora sadržati i njih, i tako dalje.
     Receptura se pravi jednom za svaki proizvod.

  10. Za magacin 03 napravi se PROIZVODNI NALOG sa listom proizvoda
      koje će izraditi jedan izabrani pogon (ovde 02), među njima i
      proizvod 00033.
      Nalog se može napraviti i automatski iz prodajnih dokumenata.

  11. Iz knjige proizvodnih naloga, za taj nalog, automatski se pravi
      TREBOVANJE MATERIJALA iz proizvodnog naloga i receptura magacina
      03: lista proizvoda sa materijalima koji su svakom od njih
      potrebni, bez obzira u kom magacinu materijala se nalaze, sa
      kompletnom specifikacijom po količini, ceni i vrednosti.
      Za svaku stavku materijala daje se njena
      LOKACIJU MATERIJALA: šifra i naziv magacina materijala u kome se
      nalazi, i njeno
      ODREDISTE: šifra i naziv proizvodnog pogona u koji ide.
      Trebovanje se može pregledati na ekranu pre štampe.
      Trebovanje se štampa na dva načina:

      a)
      podeljeno po magacinima materijala: svaki magacin sa
      proizvodima i njihovim materijalima koji se u njemu nalaze,
      tako da svaki magacin dobija svoj spisak materijala;

      b)
      podeljeno po proizvodima: svaki proizvod sa materijalima koji
      su mu potrebni, tako da pogon zna šta je potrebno za svaki
      proizvod.

  12. Iz trebovanja automatski sledi izdatnica
      IZDATNICA MATERIJALA
      kojom se materijal šalje u proizvodnju: ona skida materijal sa
      zaliha magacina materijala i zadužuje njime proizvodni pogon
      (nedovrsena proizvodnja). Trebovanje sa materijalima više
      magacina materijala, na primer 01 i 11, daje po jednu izdatnicu
      za svaki magacin.
      Izdatnica materijala je knjigovodstveni dokument i zato se
      pravi tek kada je materijal stvarno izdat.

      Izdatnica trajno ostaje u knjizi izlaznih RACUNA/FAKTURA, gde se
      može štampati, pregledati ili ispraviti, a zatim se automatski
      kontira i knjiži u robno i finansijsko knjigovodstvo i u
      evidencije za PDV i poreske prijave.

      Proizvodni nalog i trebovanje trajno ostaju u knjizi proizvodnih
      naloga radi pregleda, štampe i ispravke, i nikada se ne knjiže ni
      u jedno knjigovodstvo ni u poslovnu knjigu.

      Ako se proizvodni nalog ispravi posle pravljenja trebovanja,
      trebovanje i izdatnice se prave ponovo.

   Proizvodni nalog i trebovanje daju internu evidenciju pogona o
   materijalima i proizvodima između tri objekta i podatke za dalje
   analize proizvodnje.

   Receptura daje tehnološki i tehnički sastav proizvoda i podatke za
   obračun njegove proizvodne cene.
   Recepture se ažuriraju kada se promene cene materijala.

   PRIJEMNICA MATERIJALA, IZDATNICA MATERIJALA i PRIJEMNICA PROIZVODA
   daju podatke finansijskog i robnog knjigovodstva i automatski se
   kontiraju i knjiže.

   Tako su sva tri objekta povezana dokumentima i njihove zalihe
   se uvek slažu sa stvarnim stanjem.




  RECEPTURE PROIZVODA
  OD REPRO MATERIJALA PO PROSECNOJ NABAVNOJ (PNC) CENI

  Za svaku šifru proizvoda bilo kog magacina gotovih proizvoda može se napraviti
  receptura materijala koji se ugrađuje u taj proizvod ili troši za njegovu izradu.


  Materijal jedne recepture potiče samo iz jednog magacina materijala:
  svaki magacin materijala ima svoje recepture, a proizvod koji koristi materijal
  dva ili više magacina materijala zahteva posebnu recepturu za svaki od njih.


  Receptura automatski preuzima podatke o materijalu i trenutne cene
  materijala iz magacina materijala. Kada se cene promene, postojeće
  recepture mogu se automatski ažurirati, tako da svaka dobije svoju
  vrednost, cenu koštanja jedinice mere svog proizvoda
     (KOSTANJA JEDINICE MERE PROIZVODA).
  U tu cenu se preko recepture mogu ugraditi troškovi proizvodnje i porez.



  PRIMENA:
  Proizvodni nalog se pravi za zadatu listu proizvoda.
  Iz njega se, preko postojećih receptura, automatski generiše dokument
     TREBOVANJE-IZDATNICA MATERIJALA
  kojim se materijal šalje u proizvodni pogon. Automatskim knjiženjem njegove
  izdatnice automatski se završava poručivanje i prijem materijala u proizvodnu
  jedinicu preduzeća. Tako se iz jednog upisa liste proizvoda dobijaju sva dokumenta
  proizvodnje.





  BROJ DOKUMENTA PROIZVODNOG NALOGA
  ----------------------------------

  Primer za broj naloga: X96F1231, X96I1231, X96R1231, X96K1231, X96-1231

  X96  - slovo X označava proizvodni nalog, a 96 je objekat, magacin
         gotovih proizvoda

  F    - nalog je automatski generisan iz fakture proizvoda izdatih iz
         magacina gotovih proizvoda

  I    - nalog je automatski generisan iz internog računa kojim se
         proizvodi prenose u maloprodaju

  R    - nalog je automatski generisan iz računa maloprodaje
         prodavnice sopstvenih proizvoda

  K    - nalog je automatski generisan iz dnevnog pazara kase
         (DNEVNOG PAZARA KASE) prodavnice sopstvenih proizvoda

  -    - nalog je napravljen ručno: stavke proizvoda naloga upisane su
         ručno

  1231 - redni broj naloga. Nalog automatski generisan za period
         dobija kao mesec i dan poslednji datum perioda: za period
         01.12.2009 do 31.12.2009 broj je 1231 (12 je mesec, 31 je
         dan). Zato automatski nalozi imaju samo brojeve od 0101 do
         1231, a ostali brojevi, najbolje od 2000 do 9999, služe za
         ručno napravljene naloge.




  PROIZVODNI NALOG SE MOŽE FORMIRATI RUČNO ILI AUTOMATSKI
  od verzije 09.06.2009
  -----------------------------------------------------------------------------

  Ručno napravljen nalog ima ručno upisane proizvode i služi za
  STANDARDNI SISTEM PROIZVODNJE.

  Za proizvode koji se prave za zalihe koraci su, redom:
   - proizvodni nalog,
   - trebovanje materijala iz magacina materijala,
   - izdatnica materijala u proizvodnju,
  uvek pre nego što se proizvodi izrade; zatim se proizvodi primaju u
  magacin gotovih proizvoda prijemnicom, prodaju kupcu fakturom i
  internim računom prenose u sopstvenu maloprodaju.

  Ručni nalog se pravi u programu PROIZVODNI NALOG upisom stavki
  proizvoda, kao i svaki drugi dokument.

  Automatski nalog preuzima listu prodatih proizvoda iz jednog od četiri izvora:

   - faktura gotovih proizvoda prodatih kupcima,
   - internih računa kojima se gotovi proizvodi prenose u maloprodaju
     sopstvenih proizvoda,
   - računa koje maloprodaja sopstvenih proizvoda izdaje kupcima,
   - dnevnog izveštaja (pazara) kase te maloprodaje.

  Zato obuhvata samo proizvode čija je prodaja registrovana izdatim i
  upisanim računom.

  Automatski nalog se pravi za period, od prvog do poslednjeg
  datuma perioda, i nosi broj prema poslednjem datumu perioda.

  Tako se za prodate proizvode automatski dobija i njihova
  proizvodnja, bez ponovnog upisa.

  Automatski nalog služi da se generišu trebovanje materijala, izdatnica materijala
  u proizvodnju i prijemnica proizvoda u magacin gotovih proizvoda, a samo izuzetno
  i interni račun gotovih proizvoda u sopstvenu maloprodaju: kada se preuzimaju samo
  podaci maloprodaje i važi samo sistem


     SVE ŠTO JE DANAS PRODATO DANAS JE I PROIZVEDENO - NEMA ZALIHA

  odnosno u proizvodnji koja proizvod pravi i prodaje istog dana (peciva u pekari,
  mleko u mlekari, obroci u restoranu) i ne drži zalihe gotovih proizvoda.


        Važna napomena:
        Prodaja sopstvenih proizvoda u maloprodaji preuzima se u
        proizvodni nalog ili iz računa maloprodaje izdatih kupcima,
        ili iz dnevnih izveštaja kase (dnevnog pazara), a nikada iz
        oba izvora.
        Dnevni izveštaji se uvek mogu automatski preneti iz kase u
        račune maloprodaje i preuzeti odatle.
        Kada se prodaja sopstvene maloprodaje preuzima u proizvodni
        nalog da bi se na kraju generisali izdatnica materijala,
        prijemnica proizvoda i pre svega interni račun kojim se
        proizvodi prenose u maloprodaju, ne sme se vršiti preuzimanje
        iz Internog računa.
        Dvostruko preuzimanje iste prodaje dalo bi dvostruku
        proizvodnju i dvostruko skidanje materijala sa zaliha.
        Interni račun se u tom slučaju generiše iz proizvodnog
        naloga, a ne preuzima se u njega.


)TXT";

}  // namespace

std::string manual_chapter_text(const std::string& program, const std::string& version) {
    return help_text(kManualChapter, program + " " + version);
}

void TEKST_KNJIGA_PROGRAMA() { show_help_text(manual_chapter_text(os::running_program_file_name(), tolmir::GDE_VER()), {}, {}); }

}  // namespace orders
