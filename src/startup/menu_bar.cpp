/*
 * Builds the main window's menu as a flat list of elements, in which each item names its parent
 * submenu by id, and starts the sibling programs that some items need. Whether an item exists is
 * settled once, while the list is built; whether it can be used is asked later through callbacks
 * that read the session afresh. A change of firm takes its own path: POZOVI_SPISAKFIRMI runs the
 * other program, renews the database address and may pass on to POZOVI_PROVERI_AKTIVIRAJ_OBJEKAT,
 * which replaces the session's working object.
 */
#include "startup/menu_bar.h"

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/ventorixo.h"
#include "maker/ventorixs.h"
#include "objects/sibling_programs.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "session/session.h"
#include "startup/data_menu.h"
#include "tables/data_files.h"

namespace startup {

namespace {

using dialogs::Window;

dialogs::Picture bitmap(int number) {
    dialogs::Picture p;
    p.resource = number;
    return p;
}

// An item of a submenu with its picture.
dialogs::Element& item(dialogs::Dialog& d, const char* parent, const char* caption, int picture,
                       dialogs::Action action) {
    // The new element is returned by reference so that the caller can chain enabled_when in the
    // same statement.
    return d.add(dialogs::menu_item(parent, caption, std::move(action))).with_picture(bitmap(picture));
}

// Starts a program of the program folder without waiting; a missing file gives
// the error box with its full path under the title.
void start_unwaited(const std::string& file, const std::string& missing_title) {
    // The full path serves the error boxes; the search and the start both take the bare file name.
    const std::string path = os::join(tolmir::GDE_EXE(), file);
    if (os::find_program(file).empty()) {
        tolmir::C_GRESKA(path, missing_title);
        return;
    }
    // A file that was found can still fail to start; the box then shows the system's error under
    // the path, after a carriage return.
    const os::RunResult r = os::run_program(file, {}, false);
    if (!r.started) tolmir::C_GRESKA(path + "\r" + r.error, missing_title);
}

// Stays silent when every table was rebuilt.
void rebuild_indexes() {
    const std::vector<std::string> skipped = REKONSTRUKCIJA_PODATAKA();
    if (skipped.empty()) return;
    // Tables in use by other programs keep their old indexes; the user learns which.
    std::string lines = "Tabele u upotrebi nisu rekonstruisane:";
    // Each name gets a semicolon in front, so skipped tables A and B give "Tabele u upotrebi nisu
    // rekonstruisane:;A;B".
    for (const std::string& t : skipped) lines += ";" + t;
    tolmir::C__PORUKA(lines, "Rekonstrukcija ® podataka");
}

}  // namespace

void MENIBAR(dialogs::Dialog& d, bool, int full_screen) {
    session::Session& s = session::session();
    // An unset flag becomes false because the Help items below dereference all three; a value that
    // is already set is kept.
    for (std::optional<bool>* help : {&s.GEN_HELP, &s.PRG_HELP, &s.WEB_HELP}) {
        if (!help->has_value()) *help = false;
    }
    d.add(dialogs::menu_bar(kMenuBar));
    // Must come before the next line, which takes the submenu's caption from it. The caption stays
    // as built, while the two items below follow later changes of lads.
    s.lads = s.APLIKACIJA == "ADS";
    d.add(dialogs::submenu(kMenuBar, s.lads ? "ADS" : "LOC", kMenuAds));
    item(d, kMenuAds, " Rad sa ADS serverom", 58, [](Window&) { tolmirx::ADS_SERVER(); })
        .enabled_when([] { return session::session().lads; });
    item(d, kMenuAds, " Rad bez ADS servera", 59, [](Window&) { tolmirx::LOC_SERVER(); })
        .enabled_when([] { return !session::session().lads; });
    d.add(dialogs::menu_separator(kMenuAds));
    item(d, kMenuAds, " Kraj", 205, [](Window& w) { w.close(); });

    // Shared by "Opcije", "Firma" and "Podaci". The first submenu, "Help" and "Kraj" carry no such
    // condition, so the window can be closed from the menu while lenable is false.
    const auto enabled = [] { return session::session().lenable; };
    d.add(dialogs::submenu(kMenuBar, "Opcije", kMenuCfg)).enabled_when(enabled);
    item(d, kMenuCfg, " Gde se arhiviraju podaci", 94, [](Window&) { tolmir::CFG_ZIPDRAJV_CHECKBOX(); });
    item(d, kMenuCfg, " Čime se pregledaju podaci", 92, [](Window&) { tolmir::CFG_EDITOR_CHECKBOX(); });
    item(d, kMenuCfg, " Čime se štampaju podaci", 93, [](Window&) { tolmir::CFG_PRINTER_CHECKBOX(); });
    item(d, kMenuCfg, " Instalacija PDF printera", 206, [](Window&) { LISTOVAR(); });
    // Exactly 1 is tested: 0, 2 or any other value leaves the item out.
    if (full_screen == 1) {
        d.add(dialogs::menu_separator(kMenuCfg));
        item(d, kMenuCfg, " Full Screen On|Off", 96, [](Window& w) {
            tolmirx::FULLSCREENMENU(w);
            w.refresh();
        });
    }

    d.add(dialogs::submenu(kMenuBar, "Firma", kMenuFirma)).enabled_when(enabled);
    item(d, kMenuFirma, " Lokacija Baze podataka programa", 210, [](Window&) { tolmir::LOKACIJA_PROGRAMA_DATABASE(); });

    d.add(dialogs::submenu(kMenuBar, "Podaci", kMenuPodaci)).enabled_when(enabled);
    item(d, kMenuPodaci, " Rekonstrukcija ® podataka", 54, [](Window&) { rebuild_indexes(); });
    d.add(dialogs::menu_separator(kMenuPodaci));
    item(d, kMenuPodaci, " Održavanje baze podataka programa", 424, [](Window&) { ODRZAVANJE_PODATAKA(); });
    item(d, kMenuPodaci, " Arhiviranje baze podataka programa", 56, [](Window&) { ARHIVIRANJE_PODATAKA(); });
    d.add(dialogs::menu_separator(kMenuPodaci));
    item(d, kMenuPodaci, " PDV stope sa kojima program radi", 213, [](Window&) { PDVSTOPE(); });

    d.add(dialogs::submenu(kMenuBar, "Help", kMenuHelp));
    // The flags are read here once, so setting one after the list is built adds no item.
    if (*s.GEN_HELP) item(d, kMenuHelp, " Generalni help", 53, [](Window&) { tolmirx::GENERALNI_HELP("exe"); });
    if (*s.PRG_HELP) item(d, kMenuHelp, " Knjiga programa", 100, [](Window&) { tolmirx::KNJIGA_PROGRAMA("pdf"); });
    if (*s.WEB_HELP) item(d, kMenuHelp, " Internet help", 100, [](Window&) { tolmirx::WEB_HELP(); });
    d.add(dialogs::menu_separator(kMenuHelp));
    item(d, kMenuHelp, " O programu", 201, [](Window&) { tolmir::O_PROGRAMU(session::session().cProgramName); });
    item(d, kMenuHelp, " Podaci o autoru", 202, [](Window&) { tolmir::XC_AUTOR1(); });

    // This entry has no items under it and acts itself, closing the window just as " Kraj" in the
    // first submenu does.
    d.add(dialogs::submenu(kMenuBar, "Kraj", kMenuKraj)).with_action([](Window& w) { w.close(); });
}

void LISTOVAR() { start_unwaited("LISTOVAR.EXE", "Nije nađen fajl"); }

void PDVSTOPE() { start_unwaited("TAKSELO.EXE", "Nema programa:"); }

// The three refusals come before any session field is written, so after false the address and the
// working object are as they were.
bool POZOVI_SPISAKFIRMI(bool activate) {
    session::Session& s = session::session();
    if (s.PAR_IZMENA != "T") {
        tolmir::C__PROCITAJ("Promena firme i poslovne godine moguća je;samo kod samostalnog rada ovog programa.",
                            "Promena firme i poslovne godine", 0, "H", "B");
        return false;
    }
    if (!tolmirx::OVLASCENJA(1)) return false;
    if (os::find_program("MONTAVA.EXE").empty()) {
        tolmir::C_PORUKA("Spisak firmi i poslovnih godina", "Nema programa");
        return false;
    }
    tolmir::START_EXE_PROGRAMA("MONTAVA.EXE", {}, {}, s.main_window.get(), false);
    // Read only after MONTAVA.EXE has returned, so that a change made there is picked up.
    s.DB_adresa = ventorixs::__DB_PUT();
    ventorixs::__BAZA();
    // Without activate nothing here renews s.object, and the caller must see to the working object
    // itself.
    if (activate) POZOVI_PROVERI_AKTIVIRAJ_OBJEKAT();
    return true;
}

void POZOVI_PROVERI_AKTIVIRAJ_OBJEKAT() {
    session::Session& s = session::session();
    // Activation needs the register, so a missing table hands over to the program that keeps it,
    // and this process ends instead of waiting for the result.
    if (!tables::data_file_exists("SP_OB.DBF")) {
        objects::start_sibling("SKAVELIN.EXE", "F", "REGISTAR OBJEKATA", s.main_window.get());
        tolmir::QUIT_QUIT();
    }
    const ventorixo::Activation a = ventorixo::OBJEKAT_AKTIVIRAJ();
    // Tested before the session is written, so a failed activation does not replace the working
    // object.
    if (!a.active) tolmir::QUIT_QUIT();
    s.object = a.object;
    // Set after the copy, which overwrites the whole record including XRADI. MAG "01" gives true,
    // "**" gives false.
    s.object.XRADI = s.object.MAG != "**";
}

}  // namespace startup
