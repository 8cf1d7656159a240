#pragma once
// The main window's menu bar, and the starters of the sibling programs that the
// menu and the package's other programs reach from here.
#include "platform/dialogs/dialog.h"

namespace startup {

// Ids of the menu bar and its submenus (the handle variables of the menu).
inline constexpr const char* kMenuBar = "oMenuBar";
inline constexpr const char* kMenuAds = "oMenu_ADS";
inline constexpr const char* kMenuCfg = "oMenu_CFG";
inline constexpr const char* kMenuFirma = "oMenu_FIRMA";
inline constexpr const char* kMenuPodaci = "oMenu_PODACI";
inline constexpr const char* kMenuHelp = "oMenu_HELP";
inline constexpr const char* kMenuKraj = "oMenu_KRAJ";

// Appends the menu bar, its six top-level entries and their items to the
// element list. Declares GEN_HELP, PRG_HELP and WEB_HELP false when they are not
// set yet and lads from APLIKACIJA. The flag changes nothing; full_screen 1 adds
// " Full Screen On|Off" at the end of "Opcije". Presence conditions are fixed
// now; enabled states follow lads and lenable while the window runs.
void MENIBAR(dialogs::Dialog& dialog, bool flag = false, int full_screen = 0);

// Starts LISTOVAR.EXE (PDF printer set-up) of the program folder without
// waiting; a missing file gives the box "Nije nađen fajl".
void LISTOVAR();
// Starts TAKSELO.EXE (VAT rates) likewise; a missing file gives "Nema programa:".
void PDVSTOPE();
// Runs the firms and business-years program MONTAVA.EXE and waits, then sets the
// database up again; with activate, checks the objects register and activates
// the working object afterwards. False when refused or the program is missing.
bool POZOVI_SPISAKFIRMI(bool activate = false);
// Runs the objects register program and ends the program when SP_OB.DBF is
// missing; ends the program when the working object cannot be activated.
void POZOVI_PROVERI_AKTIVIRAJ_OBJEKAT();

}  // namespace startup
