#include "settings/readers.h"

#include <cmath>
#include <cstdio>

#include "docs/base/exchange_rate.h"

namespace settings {
namespace {

using docs::keys::ON_varijanta_proizvoda;
using session::Session;

const std::array<CodeRange, 4> kCodeRanges = {{
    {"Šifre Proizvoda", docs::keys::od_sifre_proizvoda, docs::keys::do_sifre_proizvoda,
     &Session::od_sifre_proizvoda, &Session::do_sifre_proizvoda, "Proizvodi idu od šifre ",
     "Proizvodi idu do šifre "},
    {"Šifre Materijala", docs::keys::od_sifre_materijala, docs::keys::do_sifre_materijala,
     &Session::od_sifre_materijala, &Session::do_sifre_materijala, "Materijali idu od šifre ",
     "Materijali idu do šifre "},
    {"Šifre Robe", docs::keys::od_sifre_robe, docs::keys::do_sifre_robe, &Session::od_sifre_robe,
     &Session::do_sifre_robe, "Robe idu od šifre ", "Robe idu do šifre "},
    {"Šifre Usluga", docs::keys::od_sifre_us, docs::keys::do_sifre_us, &Session::od_sifre_us, &Session::do_sifre_us,
     "Usluge idu od šifre ", "Usluge idu do šifre "},
}};

}  // namespace

void declare_variant_setting() {
    Session& s = session::session();
    s.inif = tolmir::GDE_SAM() + "\\" + "ventorix.ini";
    s.ON_varijanta_proizvoda = tolmir::INI_READ_C(ON_varijanta_proizvoda.section, ON_varijanta_proizvoda.key, s.inif);
    if (s.ON_varijanta_proizvoda.empty()) {
        tolmir::INI_WRITE(ON_varijanta_proizvoda.type, ON_varijanta_proizvoda.section, ON_varijanta_proizvoda.key,
                          std::string("NE"), s.inif);
    }
}

double DEVIZNI___KURS() { return docs::DEVIZNI___KURS(); }

bool TIP_STAMPE() { return docs::read_logical(docs::keys::FastReport); }

tolmir::IniValue TIP_STAMPE(double n) {
    if (n == 1) return docs::read_text(docs::keys::stampa_txt_fajla);
    return TIP_STAMPE();
}

double STAMPA__OPISA_ARTIKLA() { return docs::read_number(docs::keys::stampaj_opis_artikla); }

std::string ON_VARIJANTA_PROIZVODA() {
    std::string& v = session::session().ON_varijanta_proizvoda;
    v = docs::read_text(ON_varijanta_proizvoda);
    return v;
}

const std::array<CodeRange, 4>& code_ranges() { return kCodeRanges; }

const CodeRange* code_range_for(const std::string& caption) {
    for (const auto& k : kCodeRanges) {
        if (caption == k.caption) return &k;
    }
    return nullptr;
}

void load_code_range(const CodeRange& kind) {
    Session& s = session::session();
    s.*(kind.from_var) = docs::read_text(kind.from);
    s.*(kind.to_var) = docs::read_text(kind.to);
    if (docs::text_number(s.*(kind.from_var)) >= 1 && docs::text_number(s.*(kind.to_var)) <= 99999) return;
    docs::write_setting(kind.from, std::string("00000"));
    docs::write_setting(kind.to, std::string("00000"));
    s.*(kind.from_var) = docs::read_text(kind.from);
    s.*(kind.to_var) = docs::read_text(kind.to);
}

void SIFRE_PROIZVODA() { load_code_range(kCodeRanges[0]); }
void SIFRE_MATERIJALA() { load_code_range(kCodeRanges[1]); }
void SIFRE_ROBE() { load_code_range(kCodeRanges[2]); }
void SIFRE_USLUGA() { load_code_range(kCodeRanges[3]); }

std::string five_digit_code(const std::string& field_text) {
    const double n = std::trunc(docs::text_number(field_text));
    if (!(n >= 0 && n <= 99999)) return "00000";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", int(n));
    return buf;
}

}  // namespace settings
