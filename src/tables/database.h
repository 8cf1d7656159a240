#pragma once
// Whole-database operations over the eight families, in their fixed order, for
// the working object's code in MAG. Each passes its arguments unchanged to the
// families' routines and returns the seconds the run took. (The console that
// offers them, with its explanation and completion boxes, lives elsewhere.)
#include <string>
#include <vector>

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

// The tables that the operations run while a PassedOver lives passed over
// because another user or program held them (a re-index needs the table
// exclusively), each named once, in the order met. Collectors nest: a table
// passed over counts for every one alive.
class PassedOver {
public:
    PassedOver();
    ~PassedOver();
    PassedOver(const PassedOver&) = delete;
    PassedOver& operator=(const PassedOver&) = delete;

    const std::vector<std::string>& tables() const { return tables_; }

private:
    friend void note_passed_over(const std::string& file);
    std::vector<std::string> tables_;  // file names as the routines give them
    PassedOver* outer_;                // the collector alive before this one
};

// Tells every live collector that the routine passed over the table.
void note_passed_over(const std::string& file);

// Every table file (bare name) of the database of MAG: each family's tables,
// in the families' order.
std::vector<std::string> database_tables();

}  // namespace tables
