#pragma once
// Upkeep of the program's database: the manual replacement, the maintenance
// window, the archive library and the shared library's program starter.
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace database {

// The manual replacement of the database: question "Nova verzija databaze
// PROGRAMA", the access code, then every table closed, the whole-database update
// and the end of the program. A No or a refused code returns with nothing
// changed. The update runs with every table of the database held exclusively
// from before its first change to its end: a table another user holds when it
// begins returns with nothing changed and a box naming every such table, and no
// other user opens a table while it runs. A table passed over all the same is
// named in place of the completion box before the program ends.
void DBF_INIT();

// The maintenance window "Održavanje podataka". Its rebuild button asks, shows
// the wait note and runs rebuild (default: the production tables' re-index),
// which names the tables it had to pass over; "PODACI REKONSTRUISANI" only when
// none was passed over, else a box naming them. Its two deletion buttons ask
// their questions (and the deletion code), then delete every document of the
// kind's tables, or those of a period, with their items, descriptions and
// special data; the completion box follows only a deletion that happened. The
// archive button runs ARHIVA_DLL.
void ODRZAVANJE(std::function<std::vector<std::string>()> rebuild = {});

// The archive library VENTORIX21.DLL of the program folder: absent, the error
// box "VENTORIX21.DLL" titled "Nema fajla". Present, a box saying that no
// outside library is loaded from the program folder (a folder users can
// write); nothing is archived.
void ARHIVA_DLL();

// Starts the program of the program folder with the argument; a missing file
// shows "NEMA PROGRAMA:" and its full path under the title, false. Otherwise the
// windows are disabled while it runs (unless asynchronous, then it runs on its
// own), enabled again afterwards, and the result is true.
bool START_EXE_PROGRAMA(const std::string& file = "XXX.EXE", const std::string& argument = "F",
                        const std::string& title = "STOP", dialogs::Window* owner = nullptr,
                        bool asynchronous = true);

}  // namespace database

namespace database {

// The production re-index of MAG (tables::DATABAZE_PROIZVODNJA_NTX); the tables
// it had to pass over because another user held them.
std::vector<std::string> reindex_production_tables();

// Settles every journal of the data folder, as a replacement of the tables
// must first (it copies the live records only: a journal left would no
// longer find its own); false when one stays, its note shown.
bool journals_settled();

}  // namespace database
