/*
 * Turns an object's code into the file names of its four offer tables and describes how these are
 * laid out and indexed. PONUDA_NAZIVI puts the names into the session. The other functions change
 * no shared state, so they can be called in any order.
 */
#include "database/offer_names.h"

#include "session/session.h"
#include "tables/layouts.h"

namespace database {

OfferNames offer_names(const std::string& c) {
    OfferNames n;
    n.Spi_dok = "CSP_" + c + ".DBF";
    n.Spi_dokB = "CSP_" + c + "_B.NTX";
    n.Spi_dokD = "CSP_" + c + "_D.NTX";
    n.Sta_dok = "CTP_" + c + ".DBF";
    n.Sta_dokB = "CTP_" + c + "_B.NTX";
    n.Sta_dokL = "CTP_" + c + "_L.NTX";
    n.Sta_memo = "COP_" + c + ".DBF";
    n.Sta_memoL = "COP_" + c + ".NTX";
    n.Sta_memoDBT = "COP_" + c + ".DBT";
    n.Spi_dod = "CCP_" + c + ".DBF";
    n.Spi_dodU = "CCP_" + c + ".NTX";
    n.Spi_dodDBT = "CCP_" + c + ".DBT";
    return n;
}

bool PONUDA_NAZIVI(const std::string& code) {
    session::session().offers = offer_names(code);
    return true;
}

xbase::Structure offer_list_layout() { return tables::NARU_SPISAK1(); }
xbase::Structure offer_items_layout() { return tables::NARU_STAVKE1(); }
xbase::Structure offer_descriptions_layout() { return tables::NARU_OPIS_ARTIKLA1(); }
xbase::Structure offer_special_data_layout() {
    xbase::Structure s = tables::NARU_IZDAJE_PRIMA1();
    // Only a trailing TEFE_ is dropped; the empty test keeps back() from being called on a
    // structure without fields.
    if (!s.empty() && s.back().name == "TEFE_") s.pop_back();
    return s;
}

std::array<OfferTableFiles, 4> offer_table_files(const OfferNames& n) {
    // The rows stand in OfferTable order, so one enum value indexes both this array and
    // kOfferRemovalField.
    return {{{n.Spi_dok, kOfferRemovalField[kOfferList], {{n.Spi_dokB, "BRJ0_"}, {n.Spi_dokD, "DAT0_"}}},
             {n.Sta_dok, kOfferRemovalField[kOfferItems], {{n.Sta_dokB, "BRJ0_"}, {n.Sta_dokL, "LINK_"}}},
             {n.Sta_memo, kOfferRemovalField[kOfferDescriptions], {{n.Sta_memoL, "LINK_"}}},
             {n.Spi_dod, kOfferRemovalField[kOfferSpecialData], {{n.Spi_dodU, "UUID_"}}}}};
}

}  // namespace database
