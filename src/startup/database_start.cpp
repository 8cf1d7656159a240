#include "startup/database_start.h"

#include <filesystem>
#include <system_error>

#include "database/maintenance.h"
#include "database/update_flag.h"
#include "maker/tolmir.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "startup/document_kinds.h"
#include "tables/database.h"
#include "tables/family_routines.h"

namespace startup {
namespace {

std::string running_program_file() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("morvel") : exe.filename().string();
}

}  // namespace

void DOKUMENT___DBFNTX(const std::string&, const std::string&, const std::string&) { DB_CREATE(); }

void DB_CREATE() {
    auto& s = session::session();
    const bool update = s._DBFUPDATE_;
    if (!update) tables::DATABAZE_PROIZVODNJA_CREATE();
    if (update) {
        tolmir::C_GRESKA(
            "Startovani program ima staru verziju baze podataka\r"
            "koja će sada biti zamenjena novom verzijom da bi se\r"
            "mogao nastaviti dalji rad programa.\r"
            " \r"
            "Kliknite na OK i sačekajte poruku za kraj operacije\r",
            "ZAMENA DATABAZE | " + running_program_file());
        // A table that cannot be converted ends the program inside the update,
        // so the flag stays due until a later start completes it.
        tables::DATABAZE_PROIZVODNJA_UPDATE();
        database::DBFUPDATE_DONE(running_program_file());
    }
    s.DATABAZA_OK = true;
}

void DATABAZA_INDEKSIRANJE() { tables::DATABAZE_PROIZVODNJA_NTX(); }

void DBF_STRUCTURE_UPDATE() {
    const xbase::SelectionGuard keep;
    database::DBF_INIT();
}

void DATABAZA_CREATE_AND_INDEX() { tables::NARU_DBF_UPDATE(std::nullopt, true, true); }

void KOREKCIJA___DATABASE(const std::string&) { tolmir::STOP("ISKLJUČENO IZ APLIKACIJE", 1); }

void TEST_DATABAZA() {
    {
        xbase::SelectionGuard selection;
        auto& s = session::session();
        s.REFERAT = "FAKTURA";
        s.MAG = "96";
        s.MAG_NAZ = "PROIZVODI";
        tolmir::STOP(s.REFERAT + " " + s.MAG + " " + tolmir::GDE_SAM(), 1);
        _4_DATABAZA();
    }
    tolmir::QUIT_QUIT();
}

void _DATABAZA_DOKUMENTACIJA() {}

}  // namespace startup
