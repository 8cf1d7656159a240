#include "startup/data_menu.h"

#include "database/maintenance.h"
#include "maker/tolmir.h"
#include "session/session.h"
#include "startup/database_start.h"
#include "startup/offer_tables.h"
#include "tables/database.h"

namespace startup {

std::vector<std::string> REKONSTRUKCIJA_PODATAKA() {
    auto& s = session::session();
    if (s.offers.Spi_dok.empty()) PONUDA_NAZIVI(s.object.MAG);
    // The rebuild passes over the tables other users hold; it names them.
    const tables::PassedOver passed;
    tolmir::EC_P("REKONSTRUKCIJA BAZE PODSATAKA");
    DATABAZA_INDEKSIRANJE();
    PONUDE_DATABAZA_INDEKSIRANJE();
    tolmir::EC_K("Rekontrukcija");
    return passed.tables();
}

void ODRZAVANJE_PODATAKA() { database::ODRZAVANJE(REKONSTRUKCIJA_PODATAKA); }

void ARHIVIRANJE_PODATAKA() { database::ARHIVA_DLL(); }

}  // namespace startup
