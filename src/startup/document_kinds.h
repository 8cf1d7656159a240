#pragma once
// Document kinds and the table names of the running program's kind, and the
// first step of the production database start.
#include <string>

namespace startup {

// Sets the session's twelve table-name variables (Spi_dok ... Spi_dodDBT) to the
// empty text, then, for a known kind, to the kind's names for the object code
// (database::DBF_NTX_NAME) and returns true. An unknown kind shows the stop
// note "PROGRAMER ERROR" and returns false with the twelve names empty.
// Touches no file and no work area.
bool DOKUMENT_NAZIVI(const std::string& kind, const std::string& object);

// DOKUMENT_NAZIVI, then, when the kind is known, the database start
// (DOKUMENT___DBFNTX with the object's name).
void DOKUMENT(const std::string& kind, const std::string& object);

// DOKUMENT(REFERAT, MAG).
void _4_DATABAZA();

// Declares the session variables of the database start (the eleven names and
// Sta_memoU "*", aTip {"P1"}, aDBspisak, lButton false), then _4_DATABAZA.
// Preconditions: REFERAT, slova and MAG are set; the caller has checked that
// the marker "pro" is absent.
void _3_START_DATABAZE();

}  // namespace startup
