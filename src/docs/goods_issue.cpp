#include "docs/goods_issue.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "docs/requisition.h"
#include "docs/requisition_common.h"
#include "docs/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"
#include "tables/layouts.h"

namespace docs {
namespace {

constexpr const char* kNoteName = "IZDATNICA MATERIJALA";

int position(const xbase::Structure& layout, const char* name) {
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (text::iequals(layout[i].name, name)) return int(i);
    return -1;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + ";";
    return s;
}

bool index_usable(const std::string& name) {
    const auto p = os::find_file(tables::data_path(name));
    return p && xbase::NtxIndex::usable(*p);
}

void damaged_book_box(const std::string& IMAG) {
    tolmir::C__GRESKA(join({"OŠTEĆENI PODACI IZDATNICA MATERIJALA", "za objekat magacina materijala sa šifrom:",
                            "                           " + IMAG, "Startuj program za IZDATNICE MATERIJALA",
                            "iz tog objekta, pa iz tog programa izvrši", "operaciju:",
                            "           [Rekonstrukcija podataka]", "zatim iz ovog programa ponovi ovu operaciju", ""}),
                      "OSTEĆENJE PODATAKA IZDATNICA MATERIJALA", 0, "11.Verdana");
}

// Stores the values of a requisition line into the book's fields of the same
// names (texts cut to the book's width); fields the book lacks are dropped.
void put_by_name(xbase::WorkArea& dst, const xbase::Structure& layout, const std::vector<xbase::Value>& v) {
    for (std::size_t i = 0; i < layout.size() && i < v.size(); ++i) {
        const int to = dst.field_index(layout[i].name);
        if (to < 0 || dst.structure()[std::size_t(to)].type != layout[i].type) continue;
        dst.put(to, v[i]);
    }
}

}  // namespace

std::optional<Plant> working_plant(const std::string& SIF_MAGPRO, const std::string& NAZ_MAGPRO) {
    const std::string code = text::trim(SIF_MAGPRO);
    if (code.empty() || code == "00") return std::nullopt;
    return Plant{code, text::trim(NAZ_MAGPRO)};
}

std::vector<WarehouseLines> total_by_warehouse(const std::vector<std::vector<xbase::Value>>& lines,
                                               const xbase::Structure& layout, std::vector<std::string>& refused) {
    static const char* const summed[] = {"KOLI_", "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_", "RABD_"};
    std::vector<int> sums;
    for (const char* name : summed)
        if (const int p = position(layout, name); p >= 0) sums.push_back(p);
    const int opst = position(layout, "OPST_");
    const int robs = position(layout, "ROBS_");

    std::map<std::string, std::map<std::string, NoteLine>> groups;
    std::set<std::string> refused_seen;
    for (const auto& v : lines) {
        const std::string raw = v[std::size_t(opst)].text();
        const auto code = material_warehouse_code(raw);
        if (!code) {
            if (refused_seen.insert(raw).second) refused.push_back(raw);
            continue;
        }
        auto& by_article = groups[*code];
        const std::string article = v[std::size_t(robs)].text();
        auto it = by_article.find(article);
        if (it == by_article.end()) {
            by_article.emplace(article, NoteLine{v});
            continue;
        }
        for (int p : sums)
            it->second.values[std::size_t(p)] =
                xbase::Value(it->second.values[std::size_t(p)].number() + v[std::size_t(p)].number());
    }
    std::vector<WarehouseLines> out;
    for (auto& [code, by_article] : groups) {
        WarehouseLines w{code, {}};
        for (auto& [article, l] : by_article) w.lines.push_back(std::move(l));
        out.push_back(std::move(w));
    }
    return out;
}

std::string BROJ_IZDATNICE(const std::optional<std::string>& cMag, const std::optional<std::string>& cBRJ0) {
    const auto code = material_warehouse_code(cMag.value_or("00"));
    if (!code) return {};
    const long n = std::lround(text_number(text::mid(cBRJ0.value_or("0000"), 4, 4)));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04ld", n);
    return "I" + *code + "-" + digits;
}

std::string PROMENI_BROJ_DOKUMENTA(const std::string& IBRJ0, const std::string& cOrder, const std::string& cName) {
    xbase::SelectionGuard keep;
    const DocumentsState& st = documents_state();
    Opened list = open_table(st.ISpi_dok, "ISPISAK", xbase::OpenMode::Shared);
    if (!list) {
        tolmir::S_NET(cName);
        return " ";
    }
    bool found = false;
    for (list.table->go_top(); !list.table->eof(); list.table->skip()) {
        if (!list.table->deleted() && same_number(list.table->str("BRJ0_"), IBRJ0)) {
            found = true;
            break;
        }
    }
    list.table.close();
    if (!found) return IBRJ0;
    const std::string n = text::trim(IBRJ0);
    tolmir::C__GRESKA(join({"M A G A C I N  " + st.IMAG, " ", cName, "dokument broj " + n,
                            "formiran je iz proizvodnog naloga: ", "               " + cOrder,
                            "postoji u spisku dokumenata referata:", cName, " ",
                            "Da bi se ponovo formirao pod istim brojem",
                            "dokument se prvo mora obrisati iz spiska."}),
                      "Postoji : " + cName + " broj " + n, 0, "V");
    return " ";
}

bool IZDATNICA(const std::string& IMAG_in, std::string cNo, const std::string& cOrder, const WarehouseLines& w,
               const Plant& plant) {
    xbase::SelectionGuard keep;
    const auto code = material_warehouse_code(IMAG_in);
    if (!code) {
        refuse_warehouse_code(IMAG_in);
        return false;
    }
    const std::string& IMAG = *code;
    DocumentsState& st = documents_state();
    st.IMAG = IMAG;
    st.ISpi_dok = "FS_" + IMAG + ".DBF";
    st.ISpi_dokB = "FS_" + IMAG + "_B.NTX";
    st.ISpi_dokD = "FS_" + IMAG + "_D.NTX";
    st.ISta_dok = "FT_" + IMAG + ".DBF";
    st.ISta_dokB = "FT_" + IMAG + "_B.NTX";

    if (!tables::data_file_exists(st.ISpi_dok)) {
        tolmir::C__GRESKA(join({"NEMA KNJIGE IZDATNICA MATERIJALA", "za objekat magacina materijala sa šifrom:",
                                "                           " + IMAG, " ", "Startuj program za IZDATNICE MATERIJALA",
                                "iz tog objekta, a on će formirati tu knjigu,",
                                "pa iz ovog programa ponovi ovu operaciju.", ""}),
                          "NEMA KNJIGE IZDATNICA MATERIJALA", 0, "11.Verdana");
        return false;
    }
    if (!tables::data_file_exists(st.ISta_dok)) {
        damaged_book_box(IMAG);
        return false;
    }
    // A book whose index files are gone is indexed again for its own warehouse.
    const bool indexes_whole = index_usable(st.ISpi_dokB) && index_usable(st.ISpi_dokD) && index_usable(st.ISta_dokB);
    if (!indexes_whole && (!tables::IZDATNICA_INDEKSI_MAGACINA(IMAG) || !index_usable(st.ISpi_dokB) ||
                           !index_usable(st.ISpi_dokD) || !index_usable(st.ISta_dokB))) {
        damaged_book_box(IMAG);
        return false;
    }

    cNo = PROMENI_BROJ_DOKUMENTA(cNo, cOrder, kNoteName);
    if (text::is_blank(cNo)) return false;

    const std::string& referat = session::session().REFERAT;
    std::string source;
    if (referat == "PROIZVODNI NALOG") {
        source = "iz PROIZVODNOG NALOGA ";
    } else if (referat == "PROIZVODNO TREBOVANJE") {
        source = "iz PROIZVODNOG TREBOVANJA ";
    } else {
        tolmir::STOP("Programer se negde zezno", 1);
        return false;
    }
    if (!tolmir::C__NEDA("Formira se:;" + std::string(kNoteName) + " " + text::trim(cNo) + ";za magacin materijala " +
                             IMAG + ";" + source + text::trim(cOrder),
                         std::string("Formira se ") + kNoteName, 0, "V"))
        return false;

    const std::string wait = "FORMIRANJE IZDATNICE MATERIJALA " + cNo;
    tolmir::EC_P(wait);
    struct WaitCloser {
        ~WaitCloser() { tolmir::EC_K(); }
    } wait_closer;

    const xbase::Structure layout = tables::TREBOVANJE_STAVKE1();
    const std::string mark = text::from_cp1250("\xFE");
    std::string req_number;
    xbase::Date req_date = xbase::empty_date();
    if (!w.lines.empty()) {
        req_number = w.lines.front().values[line::BRJ0_].text();
        req_date = w.lines.front().values[line::DAT0_].date();
    }
    std::vector<std::vector<xbase::Value>> note;
    double total = 0;
    for (const NoteLine& l : w.lines) {
        std::vector<xbase::Value> v = l.values;
        v[line::BRJ0_] = xbase::Value(cNo);
        v[line::DAT0_] = xbase::Value(req_date);
        v[line::BRJ1_] = v[line::SIFRA_];
        v[line::DAT1_] = xbase::Value(req_date);
        v[line::OPST_] = v[line::MAGS_];
        v[line::DOBO_] = xbase::Value("R");
        v[line::MAGS_] = xbase::Value(IMAG);
        v[line::GRUP_] = xbase::Value(" ");
        v[9] = xbase::Value("6");  // ZNAK_
        v[line::FLAG_] = xbase::Value(mark);
        v[11] = xbase::Value(mark);  // STAT_
        total += v[line::VRED_VPR_].number();
        note.push_back(std::move(v));
    }

    Opened items = open_table(st.ISta_dok, "ISTAVKE", xbase::OpenMode::Shared, {{st.ISta_dokB, "BRJ0_"}});
    Opened list = items ? open_table(st.ISpi_dok, "ISPISAK", xbase::OpenMode::Shared,
                                     {{st.ISpi_dokB, "BRJ0_"}, {st.ISpi_dokD, "DAT0_"}})
                        : Opened{};
    if (!items || !list) {
        items.table = TableHandle();
        tolmir::EC_K();
        tolmir::S_NET("Izdatnica za magacin " + IMAG + " nedostupna");
        return false;
    }
    const std::uint32_t items_before = items.table->reccount();
    const std::uint32_t list_before = list.table->reccount();
    try {
        for (const auto& v : note) {
            if (!items.table->append_blank()) throw xbase::Error(st.ISta_dok, "append refused");
            put_by_name(*items.table, layout, v);
        }
        items.table->unlock();
        items.table->commit();
        xbase::WorkArea& h = *list.table;
        if (!h.append_blank()) throw xbase::Error(st.ISpi_dok, "append refused");
        h.put("BRJ0_", xbase::Value(cNo));
        h.put("DAT0_", xbase::Value(req_date));
        h.put("BRJ1_", xbase::Value(req_number));
        h.put("DAT1_", xbase::Value(req_date));
        h.put("VAL1_", xbase::Value(req_date));
        h.put("DOBS_", xbase::Value(plant.code));
        h.put("DOBO_", xbase::Value("R"));
        h.put("DOBN_", xbase::Value(plant.name));
        h.put("MAGS_", xbase::Value(IMAG));
        h.put("MAGN_", xbase::Value("MATERIJAL ZA PROIZVODNJU"));
        h.put("OPST_", xbase::Value("00"));
        h.put("ZNAK_", xbase::Value(" "));
        h.put("FLAG_", xbase::Value(" "));
        h.put("STAT_", xbase::Value(" "));
        h.put("DKUR_", xbase::Value(0.0));
        h.put("ZBIR_", xbase::Value(total));
        h.unlock();
        h.commit();
        items.table.close();
        list.table.close();
    } catch (const xbase::Error& e) {
        drop_appended(*items.table, items_before + 1);
        drop_appended(*list.table, list_before + 1);
        items.table = TableHandle();
        list.table = TableHandle();
        tolmir::EC_K();
        tolmir::C__GRESKA("NIJE FORMIRANA IZDATNICA MATERIJALA " + text::trim(cNo) + ";" + e.what(), kNoteName);
        return false;
    }
    tolmir::EC_K("GENERISANJE IZDATNICE MATERIJALA " + cNo + " ZAVRSENO");
    st.izdaj = true;
    const std::string n = text::trim(cNo);
    tolmir::C__PORUKA(join({"FORMIRANA JE IZDATNICA MATERIJALA " + n, "Izdatnica se nalazi kao dokument u programu:",
                            "IZDATNICA MATERIJALA za magacin materijala " + IMAG, " ",
                            "Iz programa IZDATNICA MATERIJALA izdatnica se može",
                            "pregledati, menjati, obrisati i automatski knjižiti", "u poslovne knjige firme.", ""}),
                      "IZDATNICA MATERIJALA Br." + n, 0, "V");
    return true;
}

bool IZDATNICU_NAPRAVI(const std::string& BRJ0, const Plant& plant) {
    xbase::SelectionGuard keep;
    const auto& s = session::session();
    Opened req = open_table("TT_" + s.MAG + ".DBF", "TREBOVANJA", xbase::OpenMode::Shared);
    if (!req) {
        tolmir::S_NET("ARHIVA TREBOVANJA");
        return false;
    }
    tolmir::EC_P();
    std::vector<std::vector<xbase::Value>> lines;
    for (req.table->go_top(); !req.table->eof(); req.table->skip()) {
        if (!req.table->deleted() && req.table->str("BRJ0_") == BRJ0) {
            lines.push_back(req.table->scatter());
            lines.back().resize(line::kFields);
        }
    }
    req.table.close();
    tolmir::EC_K();
    if (lines.empty()) {
        tolmir::C__GRESKA("Ne postoji Trebovanje materijala broj: " + BRJ0 + ";" +
                              "Izdatnica materijala se ne može formirati." + ";" + " ",
                          "NE POSTOJI TREBOVANJE");
        return false;
    }
    std::vector<std::string> refused;
    const auto warehouses = total_by_warehouse(lines, tables::TREBOVANJE_STAVKE1(), refused);
    for (const std::string& code : refused) refuse_warehouse_code(code);
    for (const WarehouseLines& w : warehouses) {
        DocumentsState& st = documents_state();
        st.IBRJ0 = BROJ_IZDATNICE(w.code, BRJ0);
        st.IMAG = w.code;
        IZDATNICA(st.IMAG, st.IBRJ0, BRJ0, w, plant);
    }
    return true;
}

void IZDATNICU_NAPRAVI_() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* cur = xbase::area(xbase::selected());
    if (!cur || cur->eof()) return;
    const std::string number = cur->str("BRJ0_");
    documents_state().izdaj = false;
    const session::Session& s = session::session();
    const std::optional<Plant> plant = working_plant(s.SIF_MAGPRO, s.NAZ_MAGPRO);
    if (!plant) {
        tolmir::C_GRESKA("Nije upisana šifra proizvodnog pogona", "Stop");
        return;
    }
    try {
        IZDATNICU_NAPRAVI(number, *plant);
    } catch (const xbase::Error& e) {
        tolmir::EC_K();
        tolmir::C__GRESKA(std::string("NIJE FORMIRANA IZDATNICA MATERIJALA;") + e.what(), kNoteName);
    }
    if (documents_state().izdaj) mark_order("IM");
}

}  // namespace docs
