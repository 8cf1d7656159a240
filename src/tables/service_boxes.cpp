#include "tables/service_boxes.h"

#include <cstdio>

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/text/lines.h"

namespace tables::boxes {
namespace {

// The lines of a CR LF (or CR) text; a break after the last line ends it.
std::vector<std::string> box_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

const std::vector<std::string> kBoxA = {
    "FUNCTION DATABAZE_PROIZVODNJA_CREATE() ",
    " ",
    "I N I C I J A L I Z A C I J A  D A T A B A Z E  ",
    "Inicijalizacija i kontrola se izvršavaju na startu svakog Programa.",
    "Izvršavanje ove operacije je jako brzo, ne usporava start Programa.",
    " ",
    "Proverava postojanje DBF fajla:",
    "Ako ne postoji DBF fajl, DBF fajl se kreira. Za to se izdaje poruka.",
    "Ako postoji DBF fajl na HDD, tada nema akcije, Program ide dalje.",
    " ",
    "Proverava postojanje NTX fajla:",
    "Ako ne postoji NTX fajl, NTX fajl se kreira bez izdavanja poruke.",
    "Ako postoji NTX fajl na HDD, tada nema akcije, Program ide dalje.",
};

const std::vector<std::string> kBoxB = {
    "FUNCTION DATABAZE_PROIZVODNJA_UPDATE() ",
    " ",
    "PROMENA STRUKTURE DATABAZE (NOVA VERZIJA DBF/DBT/NTX FAJLOVA)",
    "Posle izmene strukture databaze zbog unapređenja i poboljšanja rada",
    "koja je izvedena u Programu (PRG), potrebno je iz Programa izmeniti",
    "strukturu databaze na disku računara, čime se dobija nova databaza.",
    "Treba u tu NOVU databazu preuzeti sve podatke iz STARE databaze.",
    " ",
    "Ova operacija zahteva jednokorisnički rad Programa, odnosno prekid",
    "rada sa Programom od strane svih korisnika Programa na mreži",
    " ",
    "Ako ne postoji DBF fajl, DBF fajl se kreira i za to se izdaje poruka",
    "Ako postoji DBF fajl na HDD poredi mu se struktura sa PRG strukturom",
    "Ako nisu iste menja se struktura u DBF fajlu na HDD na PRG strukturu",
    "i za to se izdaje poruka i preuzimaju se podaci iz stare u novu DBF.",
    " ",
    "Svaki indeksni fajl databaze se ponovo kreira, databaza se indeksira.",
    "Ova operacija izvršava se bez izdavanja poruka i bez progressbar-a.",
};

const std::vector<std::string> kBoxC = {
    "FUNCTION DATABAZE_PROIZVODNJA_DELETE() ",
    " ",
    "FIZIČKO BRISANJE DATABAZE FAJLOVA SA HDD DISKA RAČUNARA",
    "Obrisaće sve DBF, DBT, NTX fajlove databaze proizvodnje sa HDD diska",
    "računara bez mogućnosti vraćanja tih fajlova. Iz tog razloga pre ove",
    "operacije obavezno treba napraviti arhivsku kopiju databaze fajlova",
    "na neki od eksternih nosioca podataka (HDD ili USB disk, USB...)",
    " ",
    "Ova operacija zahteva jednokorisnički rad Programa, odnosno prekid",
    "rada sa Programom od strane svih korisnika Programa na mreži",
};

const std::vector<std::string> kBoxD = {
    "FUNCTION DATABAZE_PROIZVODNJA_NTX() ",
    " ",
    "INDEKSIRANJE DATABAZE FAJLOVA - REKONSTRUKCIJA DATABAZE PODATAKA",
    "vrši indeksiranje - formira indekse (sortira i uređuje) podatke kako",
    "bi se moglo svakom traženom podatku trenutno pristupiti. Neispravni",
    "indeksi dovešće do nepronalaženja traženih podataka ili do prekida u",
    "radu programa. Ova operacija može se vršiti bilo kada bez opasnosti",
    "po očuvanje podataka u databazi. Treba je vršiti uvek posle nastalih",
    "problema u Programu zbog nasilnog prekida programa i slično.",
    " ",
    "Ova operacija zahteva jednokorisnički rad Programa, odnosno prekid",
    "rada sa Programom od strane svih korisnika Programa na mreži",
};

// An emptying run recreates every table: its box says that the data go.
const std::vector<std::string> kBoxEmpty = {
    "PRAŽNJENJE DATABAZE PROIZVODNJE - BRISANJE SVIH PODATAKA",
    " ",
    "Svaka tabela databaze proizvodnje ovog objekta kreira se ponovo, prazna.",
    "Svi podaci (dokumenta, stavke, opisi) biće nepovratno obrisani.",
    "Iz zajedničkih lista 0T_REZ.DBF i 0T_POR.DBF brišu se samo zapisi",
    "ovog objekta; zapisi drugih objekata ostaju.",
    " ",
    "Pre ove operacije obavezno treba napraviti arhivsku kopiju databaze fajlova.",
    " ",
    "Ova operacija zahteva jednokorisnički rad Programa, odnosno prekid",
    "rada sa Programom od strane svih korisnika Programa na mreži",
};

const std::vector<std::string> kFamilyCreate = {
    "CREATE baze podataka na startu aplikacije:",
    " ",
    "- Ako nema DBF ili NTX fajla - kreira se",
    "- Ako ima  DBF ili NTX fajla - nema akcije",
    " ",
    "IZVRŠAVA SE I U VIŠEKORISNIČKOM RADU:",
    "(više korisnika na mreži radi sa programom)",
};

const std::vector<std::string> kFamilyUpdate = {
    "UPDATE baze podataka komandom iz aplikacije:",
    "Kod DBF fajla uvek se kontroliše DBF struktura.",
    "Pogrešna struktura se ispravi pa se posle toga",
    "izvrši prenos podataka iz stare u novu strukturu.",
    "Ako nema DBF fajla - kreira se, a uvek se kreira",
    "NTX fajl",
    " ",
    "NE IZVRŠAVA SE U VIŠEKORISNIČKOM RADU:",
    "Koriguju se na disku računara svi DBF fajlovi",
    "baze podataka pod uslovom da ih niko ne koristi",
    "na mreži u momentu korigovanja i prenosa podataka",
};

const std::vector<std::string> kFamilyDelete = {
    "DELETE baze podataka komandom iz aplikacije:",
    " ",
    "NE IZVRŠAVA SE U VIŠEKORISNIČKOM RADU:",
    "Brišu se sa diska računara svi DBF,DBT,NTX",
    "fajlovi baze podataka pod uslovom da ih niko",
    "ne koristi preko mreže u momentu brisanja.",
};

const std::vector<std::string> kFamilyIndex = {
    "INDEKSIRANJE baze podataka komandom iz aplikacije:",
    " ",
    "NE IZVRŠAVA SE U VIŠEKORISNIČKOM RADU:",
    "Indeksiraju se na diska računara svi DBF fajlovi",
    "baze podataka pod uslovom da ih niko ne koristi",
    "preko mreže u momentu indeksiranja.",
};

}  // namespace

std::string crlf_text(const std::vector<std::string>& lines) { return text::crlf_lines(lines); }

bool confirm(const std::string& text, const std::string& title) {
    dialogs::Box b;
    b.kind = dialogs::BoxKind::Question;
    b.title = title;
    b.lines = box_lines(text);
    return dialogs::ui().ask_yes_no(b);
}

void notice(const std::string& text, const std::string& title) {
    dialogs::Box b;
    b.kind = dialogs::BoxKind::Info;
    b.title = title;
    b.lines = box_lines(text);
    dialogs::ui().message(b);
}

std::string explanation_title(Explanation e) {
    switch (e) {
        case Explanation::Create: return "A. FULL DATABASE CREATE";
        case Explanation::Update: return "B. FULL DATABASE UPDATE";
        case Explanation::Delete: return "C. FULL DATABASE DELETE";
        case Explanation::Index: return "D. FULL DATABASE INDEXING";
        case Explanation::Empty: return "FULL DATABASE EMPTYING";
    }
    return {};
}

std::vector<std::string> explanation_lines(Explanation e) {
    switch (e) {
        case Explanation::Create: return kBoxA;
        case Explanation::Update: return kBoxB;
        case Explanation::Delete: return kBoxC;
        case Explanation::Index: return kBoxD;
        case Explanation::Empty: return kBoxEmpty;
    }
    return {};
}

bool explain(Explanation e) { return confirm(crlf_text(explanation_lines(e)), explanation_title(e)); }

void operation_canceled() { notice("OPERATION CANCELED", "OK"); }

std::string seconds_text(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", seconds);
    return buf;
}

void operation_completed(std::optional<double> seconds) {
    notice("OPERATION COMPLETED", "OK " + (seconds ? seconds_text(*seconds) : std::string()));
}

std::string family_title(FamilyOperation op) {
    switch (op) {
        case FamilyOperation::Create: return "CREATE DATABASE";
        case FamilyOperation::Update: return "UPDATE DATABASE";
        case FamilyOperation::Delete: return "DELETE DATABASE";
        case FamilyOperation::Index: return "DATABASE INDEXING";
    }
    return {};
}

std::vector<std::string> family_lines(FamilyOperation op) {
    switch (op) {
        case FamilyOperation::Create: return kFamilyCreate;
        case FamilyOperation::Update: return kFamilyUpdate;
        case FamilyOperation::Delete: return kFamilyDelete;
        case FamilyOperation::Index: return kFamilyIndex;
    }
    return {};
}

bool explain_family(FamilyOperation op) { return confirm(crlf_text(family_lines(op)), family_title(op)); }

void operation_done() { notice("OPERATION IS DONE", "OK"); }

void lists_have_no_indexes() { notice("LISTE nemaju indekse i NTX fajlove", "OK"); }

void table_busy(const std::string& file) { tolmir::S_NET(file); }

void console_warehouse(const std::string& mag, const std::string& objekatime) {
    notice(crlf_text({
               "DATABAZA PROIZVODNJE ZA OBJEKAT: MAGACIN GOTOVIH PROIZVODA",
               "Databaza proizvodnje formira se samo za objekat firme tip P1",
               "        16. Proizvodi: zalihe u magacinu (PLC Planska Cena)",
               "koji se zadaje izborom tog objekta iz REGISTRA OBJEKATA FIRME",
               "Ako objekat nije magacin gotovih proizvoda operacije su blokirane",
               " ",
               "OVA BAZA PODATAKA FORMIRA SE I KORISTI SE ZA OBJEKAT:",
               " ",
               std::string(21, ' ') + objekatime,
               " ",
               "Sadržaj ove baze podataka dat je pod naslovima [Files] i [Content]",
           }),
           "D A T A B A Z A  P R O I Z V O D N J E  Z A  O B J E K A T  " + mag);
}

void no_message(const std::string& text) { notice(text, ""); }

void warehouse_refused(WarehouseCheck why, const std::string& entry) {
    switch (why) {
        case WarehouseCheck::RegisterBusy: return tolmir::S_NET("REGISTAR OBJEKATA FIRME");
        case WarehouseCheck::NotFound:
            return tolmir::C_GRESKA("U REGISTRU OBJEKATA FIRME NE POSTOJI OBJEKAT  " + entry, "STOP");
        case WarehouseCheck::NotFinishedGoods:
            return tolmir::C_GRESKA("OBJEKAT  " + entry + "  NIJE MAGACIN GOTOVIH PROIZVODA", "STOP");
        case WarehouseCheck::NoRegister:
        case WarehouseCheck::Accepted: break;
    }
}

void bad_warehouse_code(const std::string& mag) {
    tolmir::C__GRESKA("ŠIFRA MAGACINA NIJE ISPRAVNA: " + mag + ";Šifra magacina gotovih proizvoda ima dve cifre.",
                      "STOP");
}

}  // namespace tables::boxes
