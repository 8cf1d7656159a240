#pragma once
// Document kinds and the table names of the running program's kind, and the
// first step of the production database start.
#include <string>

#include "database/document_names.h"

namespace startup {

// The table names of a kind for an object (database::DOKUMENT_NAZIVI; the
// order list derives them too, so they live below both).
using database::DOKUMENT_NAZIVI;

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
