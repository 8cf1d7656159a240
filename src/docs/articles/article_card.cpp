#include "docs/articles/article_card.h"

#include <cmath>
#include <cstdio>

#include "docs/articles/general_descriptions.h"
#include "docs/base/list_ops_common.h"
#include "docs/articles/object_price_groups.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

constexpr const char* kRule = "____________________________________________";  // 44
constexpr std::size_t kDescriptionLimit = 342;
constexpr std::size_t kNamePiece = 42;

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// A numeric field as text with the decimals the field carries, no leading blanks.
std::string number_text(const xbase::WorkArea& a, const char* field) {
    const int at = a.field_index(field);
    if (at < 0) return "0";
    return fixed(a.num(field), a.structure()[std::size_t(at)].decimals);
}

int field_decimals(const xbase::WorkArea& a, const char* field) {
    const int at = a.field_index(field);
    return at < 0 ? 0 : a.structure()[std::size_t(at)].decimals;
}

std::string dotted(const std::string& label, std::size_t label_width, const std::string& value) {
    return text::pad_right(label, label_width, '.') + text::pad_left(value, 13, '.');
}

struct PriceLabels {
    const char* fak;
    const char* nab;
    const char* vpr;
    const char* mpr;
    bool planned;  // the first two lines show 0
};

PriceLabels price_labels(const std::string& type) {
    switch (price_group(type)) {
    case PriceGroup::Retail: return {"Cena Fakturna", "Cena Nabavna", "Cena bez PDV", "Cena sa PDV (zalihe)", false};
    case PriceGroup::Wholesale:
        return {"Cena Fakturna", "Cena Nabavna", "Cena bez PDV (zalihe)", "Cena sa PDV", false};
    case PriceGroup::Average:
        return {"Cena Fakturna", "Cena Nabavna", "Cena Prosečna (zalihe)", "Cena Prodajna (cenovnik)", false};
    case PriceGroup::Planned: return {"", "", "Cena Planska (zalihe)", "Cena Prodajna (cenovnik)", true};
    case PriceGroup::None: break;
    }
    return {"Cena 1 FAK fakturna", "Cena 2 NAB nabavna", "Cena 3 VPR,PNC,PLC", "Cena 4 MPR,TPC,PPC", false};
}

// CR LF pairs become ";", then the first 342 characters, trimmed.
std::string description_lines(const std::string& description) {
    if (empty_text(description)) return "Nema opisa artikla";
    std::string joined;
    for (std::size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '\r' && i + 1 < description.size() && description[i + 1] == '\n') {
            joined += ';';
            ++i;
        } else {
            joined += description[i];
        }
    }
    return text::trim(text::left(joined, kDescriptionLimit));
}

}  // namespace

std::string RoundedQuantity::text() const { return fixed(value, decimals); }

RoundedQuantity KOLICINA___DECIMALI(double quantity, int carried) {
    const std::string t = fixed(quantity, carried);
    const auto at = [&](std::size_t from_end) { return t.size() >= from_end ? t[t.size() - from_end] : ' '; };
    int decimals = 0;
    if (at(1) != '0')
        decimals = 3;
    else if (at(2) != '0')
        decimals = 2;
    else if (at(3) != '0')
        decimals = 1;
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(quantity * scale) / scale;
    return {rounded, decimals};
}

std::string article_kind_word(const std::string& stat) {
    if (stat.starts_with('R')) return "Roba";
    if (stat.starts_with('P')) return "Proizvod";
    if (stat.starts_with('K')) return "Komisiona roba";
    if (stat.starts_with('U')) return "Usluga";
    if (stat.starts_with('M')) return "Materijal";
    return text::trim(stat + " Neoznačeno");
}

void VRSTA_ARTIKLA() {
    auto& s = session::session();
    s.vrstaartikla = "*";
    s.vrstaartikla = article_kind_word(xbase::current().str("STAT_"));
}

std::string register_card_text(const xbase::WorkArea& reg, const std::string& object_type,
                               const std::string& supplier, const std::string& description) {
    const auto str = [&](const char* f) { return reg.str(f); };
    const auto trimmed = [&](const char* f) { return text::trim(reg.str(f)); };
    const RoundedQuantity stock = KOLICINA___DECIMALI(reg.num("ZALI_"), field_decimals(reg, "ZALI_"));
    const RoundedQuantity minimum = KOLICINA___DECIMALI(reg.num("OSNO_AKC_"), field_decimals(reg, "OSNO_AKC_"));
    const PriceLabels labels = price_labels(object_type);

    std::vector<std::string> l;
    l.push_back("Šifra: " + str("ROBS_") + " " + str("ROBN_") + " " + str("MERA_"));
    l.push_back(kRule);
    l.push_back("Vrsta artikla (" + article_kind_word(str("STAT_")) + ")");
    l.push_back("Grupa          " + str("GRUP_"));
    l.push_back("Kataloški broj " + trimmed("DOBK_"));
    l.push_back("BarCod         " + trimmed("ROBK_"));
    l.push_back("Dobavljač      " + str("DOBS_"));
    l.push_back(text::trim(supplier));
    l.push_back("Veza (Link)    " + str("VEZA_"));
    l.push_back("Tarifa         " + str("TARI_"));
    l.push_back("PDV stopa %    " + number_text(reg, "PPUP_"));
    l.push_back("Datum izmene   " + dmy(reg.date("DAT0_")));
    l.push_back("Broj dana      " + number_text(reg, "ROK_"));
    l.push_back(" ");
    l.push_back(dotted("ZALIHE", 15, stock.text()));
    l.push_back(dotted("Min.zalihe", 15, minimum.text()));
    const auto price = [&](const char* label, const char* field, bool zero) {
        l.push_back(dotted(label, 25, zero ? "0" : number_text(reg, field)));
    };
    price(labels.fak, "CENA_FAK_", labels.planned);
    price(labels.nab, "CENA_NAB_", labels.planned);
    price(labels.vpr, "CENA_VPR_", false);
    price(labels.mpr, "CENA_MPR_", false);
    price("Cena Devizna", "CENA_DEV_", false);
    price("Cena Prosečna", "CENA_PRO_", false);
    l.push_back(kRule);
    l.push_back("Dugački naziv:");
    const std::string long_name = reg.field_index("NAME_") >= 0 ? reg.str("NAME_") : std::string();
    for (std::size_t k = 0; k < 5; ++k) l.push_back(text::trim(text::mid(long_name, k * kNamePiece, kNamePiece)));
    l.push_back("Opis : ");
    l.push_back(description_lines(description));

    std::string out;
    for (std::size_t i = 0; i < l.size(); ++i) out += (i ? ";" : "") + l[i];
    return out;
}

std::string supplier_name(const std::string& code) {
    if (text::trim(code).empty()) return {};
    if (!tables::data_file_exists("DOB.DBF") || !tables::data_file_exists("DOB_S.NTX")) return {};
    xbase::SelectionGuard keep;
    try {
        xbase::UseResult r = xbase::use(tables::data_path("DOB.DBF"), "", {});
        if (!r) return {};
        r.area->add_indexes({tables::data_path("DOB_S.NTX")});
        return r.area->seek(xbase::Value(code), false) ? r.area->str("KUDN_") : std::string();
    } catch (const xbase::Error&) {
        return {};  // an unreadable register shows no name, as a busy one does
    }
}

std::string REGK_PREGLED___(const std::string& code) {
    xbase::SelectionGuard keep;
    auto& s = session::session();
    s.vrstaartikla.clear();
    const int noted = xbase::selected();
    const std::string description = OPIS_ARTIKLA_CITANJE(code);
    xbase::select(noted);
    const std::string supplier = supplier_name(xbase::current().str("DOBS_"));
    xbase::select(noted);
    VRSTA_ARTIKLA();
    return register_card_text(xbase::current(), s.IoB_tip, supplier, description);
}

void REGK___PREGLED(const std::string& code) {
    const std::string card = REGK_PREGLED___(code);
    tolmir::ALERTBOX(card, {"     OK     "}, "REGISTAR KARTICA ARTIKLA", "10.Courier New");
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
