/*
 * Supplies the help of the document form: short tooltips for the header fields and a longer text
 * shown in a viewer. The tooltips are plain strings, two of which depend on the document kind in
 * the session. The long text takes one path: its lines are built with the running program's name,
 * converted, written to a file and opened from there.
 */
#include "docs/lists/header_help.h"

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/lines.h"
#include "session/session.h"

namespace docs {
namespace {

// Read from the session at each call, so the tooltips follow the current REFERAT. Only this exact
// text counts; the kind "RECEPTURA" gets the general wording.
bool recipe() { return session::session().REFERAT == "PROIZVODNA RECEPTURA"; }

constexpr const char* kHelpTitle = "NASLOV DOKUMENTA I TABELA DOKUMENTA";

}  // namespace

// The semicolons divide this text into short pieces, as in the other tooltips. Keep them when
// rewording, and use none as ordinary punctuation.
std::string TOOLTIP_BRJ0() {
    return "Broj Dokumenta mora biti upisan i upisuje se;iz operacije dodavanja novog dokumenta u spisak;"
           "dokumenata. Izmena ovog broja nije moguća. Može;se samo obrisati a zatim dodati novi drugi broj.";
}

std::string TOOLTIP_DAT0() {
    // The first literal is made a std::string because two plain literals cannot be joined with +.
    return std::string("Datum Dokumenta mora biti upisan i mora biti:;") +
           "- jedan od datuma GODINE RADA koju ste zadali,;  kao godinu u kojoj su dozvoljena knjiženja.";
}

std::string TOOLTIP_VEZA() {
    return "Broj dokumenta za vezu, odnosno broj;dokumenta na osnovu koga se radi;ovaj dokument: poslovni radni "
           "plan,;narudžbenica, ugovor, trebovanje...";
}

std::string TOOLTIP_DAT1() { return "Datum dokumenta za vezu je datum;izdavanja upisan na dokumentu za vezu"; }

std::string TOOLTIP_VAL1() {
    return "Rok prijema proizvoda;je krajnji rok predaje;gotovog proizvoda iz;Proizvodnog pogona u;Magacin gotovih "
           "proizvoda.";
}

std::string TOOLTIP_DOBS() {
    // The same field holds a product in a recipe and a production unit otherwise, so the code
    // range named changes as well: 00001-99999 here, 00-99 below.
    if (recipe())
        return "Šifra Proizvoda koji se proizvodi po ovoj recepturi.;upisuje se kao broj od 00001-99999, ili se "
               "umesto;šifre upiše prazno i pritisne se taster Enter,;da se otvori spisak-šifarnik gotovih proizvoda.";
    return "Šifra sopstvenog proizvodnog pogona iz koga;se primaju poluproizvodi i gotovi proizvodi;upisuje se kao "
           "broj od 00-99, ili se umesto;šifre upiše prazno i pritisne se taster Enter,;da se otvori "
           "spisak-šifarnik objekata firme.";
}

std::string TOOLTIP_DOBN() {
    // Has to branch on the same test as TOOLTIP_DOBS, or the code and the name beside it would be
    // explained as different things.
    if (recipe())
        return "Naziv Proizvoda koji se proizvodi po ovoj recepturi.;Preuzima se iz spiska-šifarnika - gotovih "
               "proizvoda.";
    return "Naziv sopstvenog proizvodnog pogona u koji;se šalje repromaterijal iz ovog objekta";
}

std::string TOOLTIP_MAGS() { return "Šifra i Naziv magacina gotovih proizvoda;za koji se radi ovaj dokument."; }

// Returns one element per line, without line ends, and empty strings for blank lines; HELPOBRAZAC
// adds the line ends when it writes the file. The text promises behaviour that lives in the header
// routines, such as filling empty link and start dates but leaving filled ones alone, so a change
// there needs a change here.
std::vector<std::string> form_help_lines(const std::string& program) {
    return {
        "",
        "",
        "  " + program,
        "",
        "  NASLOV DOKUMENTA I TABELA DOKUMENTA SA STAVKAMA ARTIKALA",
        "  ========================================================",
        "",
        "  NASLOV DOKUMENTA",
        "  ================",
        "",
        "  Moraju se upisati svi podaci koji su prikazani u naslovu dokumenta. ",
        "  Broj dokumenta se ne može menjati.",
        "",
        "  Datum dokumenta se mora upisati i on mora biti dozvoljen odnosno ",
        "  mora pripadati poslovnoj računovodstvenoj godini.",
        "",
        "  Sa tasterom [F12] u datum dokumenta upisuje se sistemski datum. ",
        "",
        "  Posle upisa datuma dokumenta automatski se upisani datum prihvata i ",
        "  kao datum dokumenta za vezu (dokument na osnovu koga se formira ovaj ",
        "  dokument) samo ako je datum dokumenta za za vezu neupisan. ",
        "",
        "  Automatski se upisani datum dokumenta prihvata i kao datum valute ",
        "  dokumenta - samo ako je datum valute neupisan. ",
        "",
        "  I datum dokumenta za vezu (veza) i datum valute (valuta)",
        "  mogu se na dalje ručno korigovati. Izvršena korekcija ostaje kao trajna.",
        "",
        "",
        "  TABELA DOKUMENTA",
        "  ================",
        "",
        "  TABELA SA STAVKAMA ARTIKALA I STAVKA ARTIKLA",
        "",
        "  Tabela stavki artikala sadrži sve artikle specificirane u dokumentu ",
        "  i svaki artikal je jedna stavka na tabeli.",
        "",
        "  U stavku dokumenta a u za to postavljena polja moraju se upisati svi ",
        "  traženi podaci. ",
        "",
        "  Posle upisa svakog podatka vrši se automatski obračun stavke i prikaz ",
        "  rezultata tog obračuna u poljima stavke. Na ovaj način korisnik",
        "  vizuelno prati i kontroliše ispravnost upisa podataka i tok obračuna ",
        "  (tok kalkulisanja) nabavke, prijema, prenosa, izdavanja i prodaje.",
        "",
        "",
        "",
    };
}

void HELPOBRAZAC() {
    const std::string file = tolmirx::CTXT();
    const std::string program = os::running_program_file_name();
    // Not checked, as the viewer reports a file it cannot show.
    os::write_file_atomic(file, text::to_cp1250(text::crlf_lines(form_help_lines(program))));
    // The font must be able to show the code page 1250 letters just written, such as š and ž.
    const dialogs::Font off = tolmir::FONT_CODEPAGE(10, "Consolas", 238, false);
    tolmirx::C_EDIT(file, kHelpTitle, kHelpTitle, off);
    // Keys still waiting when the viewer returns are discarded, so they do not land in the form's
    // fields.
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
