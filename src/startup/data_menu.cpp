#include "startup/data_menu.h"

#include "database/maintenance.h"
#include "maker/tolmir.h"
#include "session/session.h"
#include "startup/database_start.h"
#include "startup/offer_tables.h"

namespace startup {

std::vector<std::string> REKONSTRUKCIJA_PODATAKA() {
    auto& s = session::session();
    if (s.PSpi_dok.empty()) PONUDA_NAZIVI(s.MAG);
    std::vector<std::string> tables = database::indexed_production_tables();
    tables.insert(tables.end(), {s.PSpi_dok, s.PSta_dok, s.PSta_memo, s.PSpi_dod});
    // Tables held elsewhere are passed over by the rebuild; note them first.
    std::vector<std::string> held = database::tables_held_elsewhere(tables);
    tolmir::EC_P("REKONSTRUKCIJA BAZE PODSATAKA");
    DATABAZA_INDEKSIRANJE();
    PONUDE_DATABAZA_INDEKSIRANJE();
    tolmir::EC_K("Rekontrukcija");
    return held;
}

void ODRZAVANJE_PODATAKA() { database::ODRZAVANJE(REKONSTRUKCIJA_PODATAKA); }

void ARHIVIRANJE_PODATAKA() { database::ARHIVA_DLL(); }

}  // namespace startup
