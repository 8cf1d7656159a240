#pragma once
// Whole-database operations over the eight families, in their fixed order, for
// the working object's code in MAG. Each passes its arguments unchanged to the
// families' routines and returns the seconds the run took. (The console that
// offers them, with its explanation and completion boxes, lives elsewhere.)
#include "tables/table_routines.h"

namespace tables {

// Each family's _DBF_CREATE.
double DATABAZE_PROIZVODNJA_CREATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
// Each family's _DBF_UPDATE.
double DATABAZE_PROIZVODNJA_UPDATE(OptFile file = {}, OptSwitch messages = {}, OptSwitch recreate = {});
// Each family's _DBF_DELETE, inside the wait box.
double DATABAZE_PROIZVODNJA_DELETE();
// Each family's _INDEKSI but the production lists'; a family whose rebuild
// fails reports it and the next one runs.
double DATABAZE_PROIZVODNJA_NTX();
// Each family's _DBF_UPDATE with no file name, messages off, recreation on.
double DATABAZE_PROIZVODNJA_EMPTYNG();

}  // namespace tables
