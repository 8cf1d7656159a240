#include "startup/document_kinds.h"

#include "session/session.h"
#include "startup/database_start.h"

namespace startup {

void DOKUMENT(const std::string& kind, const std::string& object) {
    if (DOKUMENT_NAZIVI(kind, object)) DOKUMENT___DBFNTX(kind, object, session::session().MAG_NAZ);
}

void _4_DATABAZA() {
    const auto& s = session::session();
    DOKUMENT(s.REFERAT, s.MAG);
}

void _3_START_DATABAZE() {
    auto& s = session::session();
    for (std::string* v : {&s.Spi_dok, &s.Spi_dokB, &s.Spi_dokD, &s.Sta_dok, &s.Sta_dokB, &s.Sta_memo, &s.Sta_memoU,
                           &s.Sta_memoDBT, &s.Spi_dod, &s.Spi_dodU, &s.Spi_dodDBT})
        *v = "*";
    s.aTip = {"P1"};
    s.aDBspisak = {s.Spi_dok, s.Spi_dokB, s.Spi_dokD, s.Sta_dok,  s.Sta_dokB,  s.Sta_memo,
                   s.Sta_memoU, s.Sta_memoDBT, s.Spi_dod, s.Spi_dodU, s.Spi_dodDBT};
    s.lButton = false;
    // slova, VDK, ROKozna, broj_dokumenta and crsta_dokumenta are declared
    // without a value: they keep what they hold.
    _4_DATABAZA();
}

}  // namespace startup
