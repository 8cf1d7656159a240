#pragma once
// The data menu's upkeep operations on the working object's tables.
#include <string>
#include <vector>

namespace startup {

// Rebuilds the indexes of the production tables and of the offer tables of MAG
// behind the wait box "REKONSTRUKCIJA BAZE PODSATAKA". A table another program
// holds is passed over; the result names those tables (the menu shows nothing).
std::vector<std::string> REKONSTRUKCIJA_PODATAKA();

// The maintenance window "Održavanje podataka" with this program's rebuild.
void ODRZAVANJE_PODATAKA();

// The archive and transfer operation (database::ARHIVA_DLL).
void ARHIVIRANJE_PODATAKA();

}  // namespace startup
