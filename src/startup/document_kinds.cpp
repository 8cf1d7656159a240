#include "startup/document_kinds.h"

#include "session/session.h"
#include "startup/database_start.h"

namespace startup {

void DOKUMENT(const std::string& kind, const std::string& object) {
    if (DOKUMENT_NAZIVI(kind, object)) DOKUMENT___DBFNTX(kind, object, session::session().object.MAG_NAZ);
}

void _4_DATABAZA() {
    const auto& s = session::session();
    DOKUMENT(s.REFERAT, s.object.MAG);
}

void _3_START_DATABAZE() {
    auto& s = session::session();
    for (std::string* v :
         {&s.docs.Spi_dok, &s.docs.Spi_dokB, &s.docs.Spi_dokD, &s.docs.Sta_dok, &s.docs.Sta_dokB, &s.docs.Sta_memo,
          &s.Sta_memoU, &s.docs.Sta_memoDBT, &s.docs.Spi_dod, &s.docs.Spi_dodU, &s.docs.Spi_dodDBT})
        *v = "*";
    s.aTip = {"P1"};
    s.aDBspisak = {s.docs.Spi_dok, s.docs.Spi_dokB, s.docs.Spi_dokD, s.docs.Sta_dok,  s.docs.Sta_dokB,  s.docs.Sta_memo,
                   s.Sta_memoU, s.docs.Sta_memoDBT, s.docs.Spi_dod, s.docs.Spi_dodU, s.docs.Spi_dodDBT};
    s.lButton = false;
    // slova, VDK, ROKozna, broj_dokumenta and crsta_dokumenta are declared
    // without a value: they keep what they hold.
    _4_DATABAZA();
}

}  // namespace startup
