#pragma once
// The two start hooks that run once per process before MAIN: the data mode with
// the database client-files check, and the table drivers of that mode.
#include <functional>
#include <string>
#include <vector>

namespace startup {

// The database client files, in the order they are checked.
const std::vector<std::string>& client_files();

// Declares APLIKACIJA ("ADS" when the marker ADS exists in the program folder,
// else "LOC"); unless the marker ADSNO exists, checks the client files and,
// when any is missing, shows the box "ADS SERVER: Nedostaju programi za rad "
// listing their full paths. Sets the date format "dd.mm.yyyy". False when the
// program must end now (after that box).
bool APPSYS();

// Loads the table drivers of the data mode in their fixed order and makes
// "ADSDBE" (server mode) or "DBFNTX" (local mode) the default driver. A driver
// that cannot be loaded shows "Database Engine <name> not loaded" (title
// "STOP") and the result is false: the program must end now, nothing after the
// failing step has run.
bool DBESYS();

// Diagnostic (no caller): one information box "TEST | server.net" with the
// server name of the program folder's server.net (its first line, empty when
// the file is missing), the server drive, the client drive and the database
// address of the session.
void TEST1();

namespace testing {
// Replaces the driver loader (name, usable on its own) -> loaded; empty: the
// table engine's own, which provides every driver of the table.
void set_driver_loader(std::function<bool(const std::string& name, bool usable)> loader);
// The drivers loaded and built so far in this process, in order ("FOXCDX" and
// "DBFNTX" for the compound ones).
const std::vector<std::string>& loaded_drivers();
}  // namespace testing

}  // namespace startup
