#pragma once
// Session variables of start-up, the database start and the language (data mode details, server session, database-start variables).
// Session inherits this struct, so its members are reached as session().NAME.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "maker/ventorixo.h"
#include "maker/ventorixs.h"
#include "session/table_names.h"

namespace session {

struct StartupState {
    // ---- Main routine and server session ----
    // Server drive of the session library.
    std::string Server_DRIVE;
    // The open server session (server mode only; empty otherwise).
    std::shared_ptr<ventorixs::ServerSession> oSession;
    // The default table driver of the data mode: "DBFNTX" or "ADSDBE".
    std::string default_driver;

    // ---- Start arguments and document kind ----
    std::string PAR_IZMENA = "T";   // first start argument: may the working object change
    std::string PAR_TIP = "  ";     // second start argument: an object type
    bool OBJEKTI_IZMENA = true;     // PAR_IZMENA begins with "T"
    std::string XTIP;               // object type; button 10 sets it to PAR_TIP again
    std::string naziv_dokumenta;    // the kind's display name, "Narudzbenica Kupca"
    std::string XREF;               // = naziv_dokumenta
    std::string aOTIP = "P1";       // the object kind the activation asks for
    std::vector<std::string> aTip;  // {"P1"}; read by nothing
    bool lButton = false;           // XRADI after the activation; read by nothing

    // ---- Firm header data (the object library's FIRMA_PODACI) ----
    ventorixo::FirmHeader firm;

    // ---- Database start ----
    // True when the one-shot structure update is due in this start.
    bool _DBFUPDATE_ = false;
    // Declared (true) only when the database step runs; false afterwards ends the start.
    std::optional<bool> DATABAZA_OK;
    // Names no kind gives a file; stays "*".
    std::string Sta_memoU;
    // The eleven names' values when the database start began; read by nothing.
    std::vector<std::string> aDBspisak;
    // Declared without a value; read by nothing that runs.
    std::string VDK, ROKozna, broj_dokumenta, crsta_dokumenta;

    // ---- Offer tables of the working object (PONUDA_NAZIVI) ----
    // The offer names in the roles of a document kind's (PSpi_dok is offers.Spi_dok).
    DocumentNames offers;

    // ---- Language ----
    // "[ Language English ]" or "[ Language Local ]", the language in force.
    std::string cLang;

    // ---- Window utilities ----
    // The main window's size {width, height} as the size hot key last read it.
    std::pair<int, int> aHV{0, 0};
    // The top-left position GORE last computed {x, y}.
    std::pair<int, int> aPos{0, 0};
    // Set false by the spare object button's builder; read by nothing.
    bool RESTART = false;
};

}  // namespace session
