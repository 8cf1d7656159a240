#pragma once
// The finished-goods warehouse code prompt of the service console: asks for a
// two-digit code, checks it against the firm's objects register SP_OB.DBF of
// the data folder, and on success makes it the session's warehouse and opens
// the console (UNBLOCKING). Without the register the entry is taken unchecked,
// as a two-digit code; the console's operations refuse a code that is not two
// digits.
#include <string>

#include "platform/dialogs/dialog.h"

namespace tables {

enum class WarehouseCheck {
    Accepted,          // a finished-goods warehouse (type P1) of the register
    NoRegister,        // SP_OB.DBF is missing
    RegisterBusy,      // the register cannot be opened
    NotFound,          // no object of that code
    NotFinishedGoods,  // the object is not of type P1
};

struct WarehouseChoice {
    WarehouseCheck result = WarehouseCheck::NotFound;
    std::string code;  // the register's code (Accepted)
    std::string name;  // its NAZIV1_ (Accepted)
};

// The entry's check against the register (a bare name in the data folder).
// The register's code is compared without its padding blanks.
WarehouseChoice check_warehouse_code(const std::string& entry, const std::string& register_file = "SP_OB.DBF");

// The prompt's proposal: the numeric value of the code's leading digits as two
// digits ("1" and "01" give "01"; no leading digits, "**", give "00").
std::string warehouse_proposal(const std::string& mag);

// Asks for the code ("Šifra", "Magacin GP") with the proposal from MAG. An
// empty answer sets MAG to the proposal and changes nothing else. An accepted
// code sets MAG, MAG_NAZ, OBJEKATIME (code, blank, name) and UNBLOCKING, and
// refreshes the console window when given; without the register the entry's
// numeric value as two digits becomes MAG and MAG_NAZ stays. A refused one
// shows why and leaves the session as it was. The selected work area is
// selected again.
void SIFRA_MAGACINA_GOTOVIH_PROIZVODA(dialogs::Window* console = nullptr);

}  // namespace tables
