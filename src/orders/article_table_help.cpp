// The help screen of the order form's article table.
#include "orders/help_texts.h"

namespace orders {
namespace {

constexpr std::string_view kArticleTableHelp = R"TXT(

  PROGRAM: &program


  TABELA DOKUMENTA - LISTA ARTIKALA DOKUMENTA
  ===========================================

  TABELA DOKUMENTA SA STAVKAMA ARTIKALA I STAVKA ARTIKLA
  "Lista artikala", koja se zove i "Tabela stavki artikala", sadrži sve
  artikle specificirane u dokumentu: svaki artikal je jedna stavka.

  U stavku artikla obavezno se upisuju svi traženi podaci, u polja
  koja su za njih predviđena.

  Posle upisa svake vrednosti stavka se odmah obračunava, a rezultati tog
  obračuna prikazuju se u poljima stavke.

  Tako korisnik na ekranu prati i proverava ispravnost upisanih podataka
  i tok obračuna (kalkulisanja) nabavke, prijema, prenosa, izdavanja i
  prodaje.

  Tabela sa stavkama artikala sadrži artikle proizvoda zadate šifrom,
  nazivom, bar kodom, jedinicom mere, količinom, cenom i vrednošću
  proizvoda.

  Tabela se zove i "LISTA PROIZVODA UZ DOKUMENT", a jedna
  "LISTA PROIZVODA" sadrži jedan ili više proizvoda.



  BRISANJE ARTIKALA IZ LISTE ARTIKALA
  ===================================

  Upisane stavke mogu se brisati iz tabele pojedinačno, jedna po jedna,
  ili sve odjednom. Brisanje je osetljiva operacija: za nju je potrebna
  slobodna baza podataka, odnosno baza u kojoj nijedan drugi korisnik ne
  radi sa podacima koji se brišu.
  U suprotnom, brisanje neće biti izvršeno.
  Brisanje treba izbegavati, a ako je potrebno, obaviti ga onda kada
  nijedan drugi korisnik u mreži ne koristi bazu podataka, na primer na
  kraju radnog dana.

  Dokument čiji se podaci brišu ili menjaju, a koji je ranije automatski
  ili ručno proknjižen u poslovne knjige, mora se najpre isknjižiti iz
  tih knjiga, zatim obrisati ili izmeniti, i na kraju ponovo uknjižiti.
  U suprotnom nastaje greška u knjigovodstvenim podacima, jer se podaci u
  poslovnim knjigama više ne slažu sa podacima u dokumentaciji.
  Zato se brisanje i izmene knjiženih dokumenata rade pažljivo.

  Pojedinačni dokument briše se komandnim dugmetom [Briši], a svi
  dokumenti iz spiska-arhive dokumenata brišu se tasterima:

                  [ALT][DELETE]

  i za to je potreban password.
  Svaka izmena i svako brisanje podataka beleži se u dnevniku rada
  programa, sa šifrom korisnika, datumom izmene i vremenom izmene.



)TXT";

}  // namespace

std::string article_table_help_text(const std::string& program) { return help_text(kArticleTableHelp, program); }

std::string LISTA_ARTIKALA_HELP() {
    const std::string text = article_table_help_text(os::running_program_file_name());
    show_help_text(text, "LISTA ARTIKALA UZ DOKUMENT", "TABELA DOKUMENTA - LISTA ARTIKALA");
    return text;
}

}  // namespace orders
