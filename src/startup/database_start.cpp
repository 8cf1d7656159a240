#include "startup/database_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "database/maintenance.h"
#include "database/update_flag.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/folders.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "startup/document_kinds.h"
#include "tables/boxes.h"
#include "tables/data_files.h"
#include "tables/database.h"
#include "tables/family_routines.h"

namespace startup {

TableCreationLock::TableCreationLock() {
    fd_ = ::open(tables::data_path(kCreationLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    lock_ = xbase::RangeLock::try_take(fd_, 0, 1, xbase::LockKind::Exclusive);
    if (lock_.held()) return;
    waited_ = true;
    tolmir::EC_P(kCreationWait);
    // The other workstation's creation takes as long as it takes; its end,
    // or the end of its process, frees the lock. Meanwhile the windows get
    // their events, so the wait box is drawn and stays drawn.
    dialogs::Ui& ui = dialogs::ui();
    ui.set_windows_enabled(false);
    while (!(lock_ = xbase::RangeLock::try_take(fd_, 0, 1, xbase::LockKind::Exclusive)).held()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ui.set_windows_enabled(false);
    }
    ui.set_windows_enabled(true);
    tolmir::EC_K();
}

TableCreationLock::~TableCreationLock() {
    lock_.release();
    if (fd_ >= 0) ::close(fd_);
}

void DOKUMENT___DBFNTX(const std::string&, const std::string&, const std::string&) { DB_CREATE(); }

void DB_CREATE() {
    auto& s = session::session();
    const bool update = s._DBFUPDATE_;
    const tables::PassedOver passed;
    if (!update) {
        tables::DATABAZE_PROIZVODNJA_CREATE();
        if (!passed.tables().empty())
            tables::boxes::passed_over("INDEKSI NISU NAPRAVLJENI ZA SVE TABELE", passed.tables(), "BAZA PODATAKA");
    }
    if (update) {
        tolmir::C_GRESKA(
            "Startovani program ima staru verziju baze podataka\r"
            "koja će sada biti zamenjena novom verzijom da bi se\r"
            "mogao nastaviti dalji rad programa.\r"
            " \r"
            "Kliknite na OK i sačekajte poruku za kraj operacije\r",
            "ZAMENA DATABAZE | " + os::running_program_file_name());
        // The conversion copies the live records only: a journal left over
        // the tables stops it, its note shown, and the update stays due.
        if (!database::journals_settled()) {
            tolmir::C__PORUKA("ZAMENA DATABAZE NIJE ZAVRŠENA", "ZAMENA DATABAZE | " + os::running_program_file_name());
            s.DATABAZA_OK = true;
            return;
        }
        // A table that cannot be converted ends the program inside the update,
        // so the flag stays due until a later start completes it.
        tables::DATABAZE_PROIZVODNJA_UPDATE();
        // A table passed over is not up to date: the update stays due.
        if (passed.tables().empty())
            database::DBFUPDATE_DONE(os::running_program_file_name());
        else
            tables::boxes::passed_over("ZAMENA DATABAZE NIJE ZAVRŠENA", passed.tables(),
                                       "ZAMENA DATABAZE | " + os::running_program_file_name());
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
        s.object.MAG = "96";
        s.object.MAG_NAZ = "PROIZVODI";
        tolmir::STOP(s.REFERAT + " " + s.object.MAG + " " + tolmir::GDE_SAM(), 1);
        _4_DATABAZA();
    }
    tolmir::QUIT_QUIT();
}

void _DATABAZA_DOKUMENTACIJA() {}

}  // namespace startup
