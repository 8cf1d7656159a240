#include "startup/main_routine.h"

#include <algorithm>

#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "maker/ventorixs.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "startup/start_hooks.h"
#include "startup/startup_driver.h"

namespace startup {
namespace {

// The session library could not reach the database: working on would work
// against nothing.
void unreachable(const std::string& address) {
    tolmir::C__GRESKA("BAZA PODATAKA NIJE DOSTUPNA:;" + address + "; ;Proverite adresu baze podataka u VENTORIXS.INI.",
                      session::session().APLIKACIJA + " | BAZA PODATAKA");
}

// __DB_PUT and __BAZA, then once more after a switch-over. False when the
// address cannot be reached.
bool resolve_database(bool (*switch_over)()) {
    auto& s = session::session();
    s.DB_adresa = ventorixs::__DB_PUT();
    bool reached = ventorixs::__BAZA();
    if (switch_over()) {
        s.DB_adresa = ventorixs::__DB_PUT();
        reached = ventorixs::__BAZA();
    }
    if (!reached) unreachable(s.DB_adresa);
    return reached;
}

void take_firm_header() { session::session().firm = ventorixo::FIRMA_PODACI(); }

// The application-exit step: every table written and closed.
void application_exit() { xbase::close_all(); }

}  // namespace

// Printouts, exports and work tables all need the temporary folder.
bool temp_folder_ready() {
    const auto fault = os::temp_folder_fault();
    if (!fault) return true;
    tolmir::C__GRESKA("PRIVREMENI FOLDER SE NE MOŽE NAPRAVITI:;" + os::temp_folder() + ";" + *fault, "MORVEL");
    return false;
}

RunEnd MAIN(const std::vector<std::string>& args) {
    auto& s = session::session();
    s.cUser = text::trim(tolmir::USER_NAME());
    const bool server = s.APLIKACIJA == "ADS";
    if (!server && s.APLIKACIJA != "LOC") return RunEnd::Ended;

    s.Server_DRIVE = ventorixs::SERVER_DRIVE();
    if (server && !ventorixs::PROVERI_PRISTUP_SERVERU()) {
        unreachable(ventorixs::__DB_PUT());
        return RunEnd::Quit;
    }
    if (!resolve_database(server ? ventorixs::NAPRAVI_PRELAZ_SA_LOC_NA_ADS : ventorixs::NAPRAVI_PRELAZ_SA_ADS_NA_LOC))
        return RunEnd::Quit;
    take_firm_header();

    const int counter = 0;
    if (server) {
        s.oSession.reset();
        s.oSession = ventorixs::ADS__OPEN_VENTORIX(s.Server_DRIVE, counter);
        if (!s.oSession) {
            unreachable(s.DB_adresa);
            return RunEnd::Quit;
        }
    }

    s.YRESTART = false;
    if (GLAVNI_MENI(args) == StartEnd::Refused) return RunEnd::Quit;
    const bool restart = s.YRESTART;
    if (!restart) application_exit();
    if (server) ventorixs::ADS__CLOSE_VENTORIX(s.Server_DRIVE, s.oSession, counter);
    return restart ? RunEnd::Restart : RunEnd::Ended;
}

int run_program(const std::vector<std::string>& args) {
    if (!temp_folder_ready()) tolmir::QUIT_QUIT();
    // What a killed run left in the temporary folder goes now, not at the
    // next clean exit.
    os::claim_temp_folder();
    if (!APPSYS() || !DBESYS()) tolmir::QUIT_QUIT();
    std::vector<std::string> a(args.begin(), args.begin() + std::min<std::size_t>(args.size(), 4));
    for (;;) {
        const RunEnd end = MAIN(a);
        if (end == RunEnd::Quit) tolmir::QUIT_QUIT();
        if (end == RunEnd::Ended) return 0;
        // The in-process restart after a change of working object: the whole
        // start-up again with the kept arguments.
        a = {session::session().PAR_IZMENA, session::session().PAR_TIP};
    }
}

}  // namespace startup
