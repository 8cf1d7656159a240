#include "tables/boxes.h"

#include "maker/tolmir.h"

namespace tables::boxes {

void created(const std::string& file) { tolmir::C_PORUKA("Create: " + file); }
void converted(const std::string& file) { tolmir::C__PORUKA("Promenjena struktura za: " + file, "OK", 0, "G1"); }
void conversion_failed(const std::string& file, bool disk_full) {
    std::string text = "Neuspela promena strukture za: " + file;
    if (disk_full) text += ";Na disku nema dovoljno mesta.";
    tolmir::C__GRESKA(text, "STOP", 0, "G1");
}
void check_failed(const std::string& file) { tolmir::S_NET("Neuspela kontrola strukture za: " + file); }
void programmer_error() { tolmir::STOP("GREŠKA PROGRAMERA"); }
void indexing_failed(const std::string& text) {
    tolmir::EC_K();
    tolmir::C_GRESKA(text + "\r", "INDEKSIRANJE NO");
}

void passed_over(const std::string& heading, const std::vector<std::string>& files, const std::string& title) {
    std::string text = heading + "; ;Tabele koje drugi korisnik drži otvorenim:";
    for (const auto& f : files) text += ";" + f;
    text += "; ;Ponovite operaciju kada svi korisnici izađu iz programa.";
    tolmir::C__GRESKA(text, title);
}

void wait_open(const std::string& file) { tolmir::EC_P(file); }
void wait_close() { tolmir::EC_K(); }

void damaged_and_quit(const std::string& file) {
    tolmir::C__GRESKA("OŠTEĆEN JE FAJL " + file + ";RESTARTUJ PROGRAM", "STOP", 0, "G3");
    tolmir::QUIT_QUIT();
}

void busy_and_quit(const std::string& file) {
    tolmir::S_NET(file);
    tolmir::QUIT_QUIT();
}

}  // namespace tables::boxes
