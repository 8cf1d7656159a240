#include "tables/families.h"

#include <stdexcept>

#include "tables/layouts.h"

namespace tables {
namespace {

// Shorthands for the rows below.
IndexDef by_number(const std::string& file) { return {file, "BRJ0_", false}; }
IndexDef by_date(const std::string& file) { return {file, "DAT0_", false}; }
IndexDef by_link(const std::string& file) { return {file, "LINK_", false}; }

// A document list: cleaned on its date, indexed by number and by date.
TableDef list_table(const std::string& letter, const std::string& stem, xbase::Structure (*layout)(),
                    bool known = true) {
    const std::string base = letter + "S_{MAG}";
    return {base,       stem + "_SPISAK1", stem + "_SPISAK2",
            layout,     known,             false,
            "SPISAK",   Cleanup::PONISTID, {by_number(base + "_B.NTX"), by_date(base + "_D.NTX")}};
}

// The lines of a document list: cleaned on the article code, indexed by number.
TableDef items_table(const std::string& letter, const std::string& stem, xbase::Structure (*layout)(),
                     bool known = true) {
    const std::string base = letter + "T_{MAG}";
    return {base,     stem + "_STAVKE1", stem + "_STAVKE2", layout, known, false,
            "STAVKE", Cleanup::PONISTIS, {by_number(base + "_B.NTX")}};
}

// Long article descriptions, with their memo file, indexed by item identity.
TableDef descriptions_table(const std::string& letter, const std::string& stem, xbase::Structure (*layout)()) {
    const std::string base = letter + "O_{MAG}";
    return {base, stem + "_OPIS_ARTIKLA1", stem + "_OPIS_ARTIKLA2", layout, true, true,
            "YO", Cleanup::PONISTIO,       {by_link(base + ".NTX")}};
}

// A production list without indexes.
TableDef plain_table(const std::string& base, const std::string& routine, xbase::Structure (*layout)()) {
    return {base, routine + "1", routine + "2", layout, true, false, "", Cleanup::None, {}};
}

// The three files of a description table no routine creates.
std::vector<std::string> never_created(const std::string& letter) {
    const std::string base = letter + "O_{MAG}";
    return {base + ".DBF", base + ".DBT", base + ".NTX"};
}

std::vector<FamilyDef> build_families() {
    std::vector<FamilyDef> all;

    all.push_back({Family::RECEPTURA,
                   "RECEPTURA",
                   {list_table("Y", "RECEPTURA", RECEPTURA_SPISAK1),
                    items_table("Y", "RECEPTURA", RECEPTURA_STAVKE1),
                    {"YS_{MAG}_O", "RECEPTURA_DEKLARACIJA_PROIZVODA1", "RECEPTURA_DEKLARACIJA_PROIZVODA2",
                     RECEPTURA_DEKLARACIJA_PROIZVODA1, false, true, "YY", Cleanup::PONISTIO,
                     {{"YS_{MAG}_O.NTX", "ROBS_", false}}},
                    descriptions_table("Y", "RECEPTURA", RECEPTURA_OPIS_ARTIKLA1)},
                   {},
                   "NEUSPELO INDEKSIRANJE RECEPTURE"});

    all.push_back({Family::NALOG,
                   "NALOG",
                   {list_table("X", "NALOG", NALOG_SPISAK1),
                    items_table("X", "NALOG", NALOG_STAVKE1),
                    {"XX_{MAG}", "NALOG_IZDAJE_PRIMA1", "NALOG_IZDAJE_PRIMA2", NALOG_IZDAJE_PRIMA1, true, true, "YY",
                     Cleanup::EmptyNumber, {by_number("XX_{MAG}.NTX")}},
                    descriptions_table("X", "NALOG", NALOG_OPIS_ARTIKLA1),
                    {"XT_{MAG}_T", "NALOG_TREBOVANJE1", "NALOG_TREBOVANJE2", NALOG_TREBOVANJE1, true, false,
                     "STAVKE", Cleanup::PONISTIT, {by_number("XT_{MAG}_T.NTX")}, false}},
                   {},
                   "NEUSPELO INDEKSIRANJE NALOGA"});

    all.push_back({Family::TREBOVANJE,
                   "TREBOVANJE",
                   {list_table("T", "TREBOVANJE", TREBOVANJE_SPISAK1),
                    items_table("T", "TREBOVANJE", TREBOVANJE_STAVKE1)},
                   never_created("T"),
                   "NEUSPELO INDEKSIRANJE TREBOVANJA"});

    all.push_back({Family::PRODAJA,
                   "PRODAJA",
                   {list_table("W", "PRODAJA", PRODAJA_SPISAK1, false),
                    items_table("W", "PRODAJA", PRODAJA_STAVKE1, false)},
                   never_created("W"),
                   "NEUSPELO INDEKSIRANJE MALOPRODAJE"});

    all.push_back({Family::PRIJEMNICA,
                   "PRIJEMNICA",
                   {list_table("K", "PRIJEMNICA", PRIJEMNICA_SPISAK1),
                    items_table("K", "PRIJEMNICA", PRIJEMNICA_STAVKE1)},
                   never_created("K"),
                   "NEUSPELO INDEKSIRANJE PRIJEMNICE"});

    all.push_back({Family::IZDATNICA,
                   "IZDATNICA",
                   {list_table("F", "IZDATNICA", IZDATNICA_SPISAK1),
                    items_table("F", "IZDATNICA", IZDATNICA_STAVKE1)},
                   never_created("F"),
                   "NEUSPELO INDEKSIRANJE IZDATNICE"});

    all.push_back({Family::LISTE,
                   "LISTE",
                   {plain_table("0T_REZ", "REZERVACIJE", REZERVACIJE1),
                    plain_table("0T_POR", "PORUDZBINE", PORUDZBINE1),
                    plain_table("1S_{MAG}", "LISTA_REZERVACIJA_SPISAK", LISTA_REZERVACIJA_SPISAK1),
                    plain_table("1T_{MAG}", "LISTA_REZERVACIJA_STAVKE", LISTA_REZERVACIJA_STAVKE1),
                    plain_table("2S_{MAG}", "LISTA_PORUDZBINA_SPISAK", LISTA_PORUDZBINA_SPISAK1),
                    plain_table("2T_{MAG}", "LISTA_PORUDZBINA_STAVKE", LISTA_PORUDZBINA_STAVKE1)},
                   {},
                   ""});

    // The special data are found by the order's identity, not by its number,
    // but are cleaned on the number like the production order's.
    all.push_back({Family::NARU,
                   "NARU",
                   {list_table("C", "NARU", NARU_SPISAK1),
                    {"CT_{MAG}", "NARU_STAVKE1", "NARU_STAVKE2", NARU_STAVKE1, true, false, "STAVKE",
                     Cleanup::PONISTIS, {by_number("CT_{MAG}_B.NTX"), by_link("CT_{MAG}_L.NTX")}},
                    {"CC_{MAG}", "NARU_IZDAJE_PRIMA1", "NARU_IZDAJE_PRIMA2", NARU_IZDAJE_PRIMA1, true, true, "YY",
                     Cleanup::EmptyNumber, {{"CC_{MAG}.NTX", "UUID_", false}}},
                    descriptions_table("C", "NARU", NARU_OPIS_ARTIKLA1)},
                   {},
                   "NEUSPELO INDEKSIRANJE NARUDŽBENICE"});

    return all;
}

const std::vector<FamilyDef>& all_families() {
    static const std::vector<FamilyDef> families = build_families();
    return families;
}

}  // namespace

std::string cleanup_field(Cleanup c) {
    switch (c) {
        case Cleanup::PONISTID: return "DAT0_";
        case Cleanup::PONISTIS:
        case Cleanup::PONISTIO:
        case Cleanup::PONISTIT: return "ROBS_";
        case Cleanup::EmptyNumber: return "BRJ0_";
        case Cleanup::None: break;
    }
    return "";
}

const FamilyDef& family(Family f) {
    for (const auto& def : all_families())
        if (def.id == f) return def;
    throw std::logic_error("unknown table family");
}

std::string file_name(const std::string& pattern, const std::string& mag) {
    static const std::string kCode = "{MAG}";
    std::string out = pattern;
    const auto at = out.find(kCode);
    if (at != std::string::npos) out.replace(at, kCode.size(), mag);
    return out;
}

std::string table_file(const TableDef& t, const std::string& mag) { return file_name(t.base, mag) + ".DBF"; }

std::string memo_file(const TableDef& t, const std::string& mag) { return file_name(t.base, mag) + ".DBT"; }

std::vector<std::string> index_files(const FamilyDef& f, const std::string& mag) {
    std::vector<std::string> out;
    for (const auto& t : f.tables)
        for (const auto& i : t.indexes) out.push_back(file_name(i.file, mag));
    return out;
}

std::vector<std::string> family_files(const FamilyDef& f, const std::string& mag) {
    std::vector<std::string> out;
    for (const auto& t : f.tables) out.push_back(table_file(t, mag));
    for (const auto& t : f.tables)
        if (t.memo) out.push_back(memo_file(t, mag));
    for (auto& n : index_files(f, mag)) out.push_back(std::move(n));
    for (const auto& p : f.delete_only) out.push_back(file_name(p, mag));
    return out;
}

}  // namespace tables
