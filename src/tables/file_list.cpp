#include "tables/file_list.h"

#include <cctype>

namespace tables {
namespace {

// One file: the name before the code, after it (nullptr: a name without the
// code, the shared lists), and the rest of its description entry.
struct Entry {
    const char* before;
    const char* after;
    const char* description;
};

const Entry kEntries[] = {
    {"0T_POR.DBF", nullptr, "     - LISTA ZA PORUČENO     TAK-ZIN"},
    {"0T_REZ.DBF", nullptr, "     - LISTA ZA REZERVISANO  TAK-ZIN"},
    {"1S_", ".DBF", "      - LISTE ZA REZERVACIJU BROJEVI"},
    {"1T_", ".DBF", "      - LISTE ZA REZERVACIJU STAVKE TAK-ZIN"},
    {"2S_", ".DBF", "      - LISTE ZA PORUČIVANJE BROJEVI"},
    {"2T_", ".DBF", "      - LISTE ZA PORUČIVANJE STAVKE TAK-ZIN"},
    {"FS_", ".DBF", "      - IZDATNICE BROJEVI"},
    {"FS_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"FS_", "_D.NTX", "    - INDEX PO DATUMU DAT0_"},
    {"FT_", ".DBF", "      - IZDATNICE STAVKE MAT,PRO"},
    {"FT_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"KS_", ".DBF", "      - PRIJEMNICE BROJEVI"},
    {"KS_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"KS_", "_D.NTX", "    - INDEX PO DATUMU DAT0_"},
    {"KT_", ".DBF", "      - PRIJEMNICE STAVKE MAT,PRO"},
    {"KT_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"TS_", ".DBF", "      - PROIZVODNA TREBOVANJA BROJEVI"},
    {"TS_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"TS_", "_D.NTX", "    - INDEX PO DATUMU DAT0_"},
    {"TT_", ".DBF", "      - PROIZVODNA TREBOVANJA STAVKE MAT"},
    {"TT_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"XS_", ".DBF", "      - PROIZVODNI NALOZI BROJEVI"},
    {"XS_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"XS_", "_D.NTX", "    - INDEX PO DATUMU DAT0_"},
    {"XT_", ".DBF", "      - PROIZVODNI NALOZI STAVKE PRO"},
    {"XT_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"XX_", ".DBF", "      - DOKUMENT I LICA: KO IZDAJE KO PRIMA"},
    {"XX_", ".DBT", "      - BELEŠKA"},
    {"XX_", ".NTX", "      - INDEX PO BROJU  BRJ0_"},
    {"XO_", ".DBF", "      - DUGAČKI OPIS ARTIKLA PRO"},
    {"XO_", ".DBT", "      - OPIS"},
    {"XO_", ".NTX", "      - INDEX PO JEDINSTVENOM GUID: LINK_"},
    {"XT_", "_T.DBF", "    - TREBOVANJE MATERIJALA STAVKE MAT"},
    {"XT_", "_T.NTX", "    - INDEX PO BROJU NALOGA BRJ0_"},
    {"YS_", ".DBF", "      - PROIZVODNE RECEPTURE BROJEVI PRO"},
    {"YS_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"YS_", "_D.NTX", "    - INDEX PO DATUMU DAT0_"},
    {"YT_", ".DBF", "      - PROIZVODNE RECEPTURE STAVKE MAT"},
    {"YT_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"YS_", "_O.DBF", "    - DEKLARACIJA PROIZVODA PRO"},
    {"YS_", "_O.DBT", "    - OPISNO"},
    {"YS_", "_O.NTX", "    - INDEX PO ŠIFRI PROIZVODA ROBS_"},
    {"YO_", ".DBF", "      - DUGAČKI OPIS ARTIKLA PRO"},
    {"YO_", ".DBT", "      - OPIS"},
    {"YO_", ".NTX", "      - INDEX PO JEDINSTVENOM GUID: LINK_"},
    {"WS_", ".DBF", "      - IZVEŠTAJI O DNEVNOM PAZARU BROJEVI"},
    {"WS_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"WS_", "_D.NTX", "    - INDEX PO DATUMU DAT0_"},
    {"WT_", ".DBF", "        IZVEŠTAJI O DNEVNOM PAZARU STAVKE PRO"},
    {"WT_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"CS_", ".DBF", "      - NARUDŽBENICE OD KUPCA BROJEVI"},
    {"CS_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"CS_", "_D.NTX", "    - INDEX PO DATUMU DAT0_"},
    {"CT_", ".DBF", "      - NARUDŽBENICE OD KUPCA STAVKE PRO"},
    {"CT_", "_B.NTX", "    - INDEX PO BROJU  BRJ0_"},
    {"CT_", "_L.NTX", "    - INDEX PO JEDINSTVENOM GUID: LINK_"},
    {"CC_", ".DBF", "      - DOKUMENT I LICA: KO IZDAJE KO PRIMA"},
    {"CC_", ".DBT", "      - BELEŠKA"},
    {"CC_", ".NTX", "      - INDEX PO JEDINSTVENOM GUID: UUID_"},
    {"CO_", ".DBF", "      - DUGAČKI OPIS ARTIKLA PRO"},
    {"CO_", ".DBT", "      - OPIS"},
    {"CO_", ".NTX", "      - INDEX PO JEDINSTVENOM GUID: LINK_"},
};

std::string name_of(const Entry& e, const std::string& code) {
    return e.after ? std::string(e.before) + code + e.after : std::string(e.before);
}

}  // namespace

bool is_warehouse_code(const std::string& code) {
    return code.size() == 2 && std::isdigit(static_cast<unsigned char>(code[0])) &&
           std::isdigit(static_cast<unsigned char>(code[1]));
}

std::vector<std::string> DATABASE_FILES(const std::string& code) {
    std::vector<std::string> out;
    for (const Entry& e : kEntries) out.push_back(name_of(e, code));
    return out;
}

std::vector<std::string> DATABASE_CONTENT(const std::string& code) {
    std::vector<std::string> out;
    for (const Entry& e : kEntries) out.push_back(name_of(e, code) + e.description);
    return out;
}

}  // namespace tables
