#pragma once
// The one-shot structure update after a program update: the key _dbfupdate_ of
// section DBFUPDATE in SEVRANT1.INI of the data folder; 0 or missing means due.
#include <string>

namespace database {

// SEVRANT1.INI of the data folder.
std::string update_flag_file();

// Declares _DBFUPDATE_: true when the key is 0 or missing. Only reads: the flag
// is consumed by DBFUPDATE_DONE once the update has run to its end, so a start
// that skips or fails the update leaves it due. Returns _DBFUPDATE_.
bool __DBFUPDATE__CONTROL__();

// Marks the update done: _dbfupdate_ = 1, _date_ = today ("dd.mm.yyyy"),
// _prog_ = program name + " " + version. False when the file cannot be written.
bool DBFUPDATE_DONE(const std::string& program = {});

}  // namespace database
