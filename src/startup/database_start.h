#pragma once
// The production database at start: creation of missing tables or the one-shot
// structure update, the re-index of the production tables, and the manual
// structure update of the main window's Help item.
#include <string>

#include "platform/xbase/lock.h"

namespace startup {

// Serialises the making of the database's tables among the workstations of
// one data folder: an exclusive lock on the first byte of kCreationLockFile
// there, held while a start-up creates or updates tables and gone with the
// process however it ends. While another workstation holds it, the wait box
// kCreationWait shows and the constructor waits for it.
class TableCreationLock {
public:
    TableCreationLock();
    ~TableCreationLock();
    TableCreationLock(const TableCreationLock&) = delete;
    TableCreationLock& operator=(const TableCreationLock&) = delete;

    // False when the lock file cannot be made (a read-only data folder): the
    // start then goes on unserialised, as the tables' own locks allow.
    bool held() const { return lock_.held(); }
    // True when another workstation's creation was waited for.
    bool waited() const { return waited_; }

private:
    int fd_ = -1;           // the lock file, -1 when it could not be opened
    xbase::RangeLock lock_;  // its first byte
    bool waited_ = false;
};

inline constexpr const char* kCreationLockFile = "DATABAZA.LCK";
inline constexpr const char* kCreationWait = "FORMIRANJE BAZE PODATAKA U TOKU NA DRUGOJ RADNOJ STANICI";

// Runs DB_CREATE; the three arguments are not used.
void DOKUMENT___DBFNTX(const std::string& kind, const std::string& object, const std::string& name);

// The database start for MAG. With _DBFUPDATE_ false: the whole-database create
// (missing tables created empty, existing ones untouched). With _DBFUPDATE_
// true: the box "ZAMENA DATABAZE | <program>", then the whole-database update
// (every table converted keeping its records), and, once it has run to the end,
// the update flag is marked done (database::DBFUPDATE_DONE). A table that
// cannot be created or converted ends the program inside the table routines,
// leaving the flag due. A table another user held, and so passed over by the
// index rebuild, is named in a box, and the flag then stays due too. A
// journal of the data folder left unsettled (database::journals_settled)
// stops the update before it converts anything: its note, the box "ZAMENA
// DATABAZE NIJE ZAVRŠENA", the flag due. Sets DATABAZA_OK true at the end.
void DB_CREATE();

// Rebuilds the indexes of every indexed production table of MAG (a table held
// by another program is passed over).
void DATABAZA_INDEKSIRANJE();

// The Help item "Nova Databaza": database::DBF_INIT (which ends the program once
// the replacement is confirmed), with the selected work area restored after a
// No or a refused code.
void DBF_STRUCTURE_UPDATE();

// Recreates the four customer-order tables of MAG empty, announcing each, and
// rebuilds their indexes. No caller in the program.
void DATABAZA_CREATE_AND_INDEX();

// Switched off: shows the stop note "ISKLJUČENO IZ APLIKACIJE" only.
void KOREKCIJA___DATABASE(const std::string& ignored = {});

// Test entry (no caller): REFERAT "FAKTURA", MAG "96", MAG_NAZ "PROIZVODI";
// the stop note with the kind, the object and the data folder; the database
// start of that kind and object (_4_DATABAZA); the selected work area again;
// then the program ends.
[[noreturn]] void TEST_DATABAZA();

// Does nothing.
void _DATABAZA_DOKUMENTACIJA();

}  // namespace startup
