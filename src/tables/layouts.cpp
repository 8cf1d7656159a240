#include "tables/layouts.h"

#include <cstddef>
#include <span>

namespace tables {
namespace {

// One field as the tables below write it; turned into xbase::FieldDef on return.
struct Field {
    const char* name;
    char type;
    int length;
    int decimals;
};

xbase::Structure make(std::span<const Field> fields, std::size_t count) {
    xbase::Structure s;
    s.reserve(count);
    for (std::size_t i = 0; i < count && i < fields.size(); ++i)
        s.push_back({fields[i].name, fields[i].type, fields[i].length, fields[i].decimals});
    return s;
}

xbase::Structure make(std::span<const Field> fields) { return make(fields, fields.size()); }

// Requisition lines: recipe items, production-order lines, the requisition
// scratch, requisition items and the lines of the reservation and order lists.
// Records are copied between these tables position by position.
constexpr Field kRequisitionItems[] = {
    {"BRJ0_", 'C', 12, 0},     {"DAT0_", 'D', 8, 0},      {"BRJ1_", 'C', 12, 0},     {"DAT1_", 'D', 8, 0},
    {"VAL1_", 'D', 8, 0},      {"DOBS_", 'C', 5, 0},      {"DOBO_", 'C', 5, 0},      {"MAGS_", 'C', 2, 0},
    {"OPST_", 'C', 2, 0},      {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 25, 0},
    {"GRUP_", 'C', 25, 0},     {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"MERA_", 'C', 3, 0},
    {"KOLI_", 'N', 13, 3},     {"CENA_FBR_", 'N', 13, 2}, {"VRED_FBR_", 'N', 15, 2}, {"RABP_", 'N', 5, 2},
    {"RABD_", 'N', 15, 2},     {"CENA_FAK_", 'N', 13, 2}, {"VRED_FAK_", 'N', 15, 2}, {"EXTP_", 'N', 5, 1},
    {"EXTD_", 'N', 15, 2},     {"INTP_", 'N', 5, 1},      {"INTD_", 'N', 15, 2},     {"CENA_NAB_", 'N', 13, 2},
    {"VRED_NAB_", 'N', 15, 2}, {"RUCP_", 'N', 13, 2},     {"RUCD_", 'N', 15, 2},     {"CENA_VPR_", 'N', 13, 2},
    {"VRED_VPR_", 'N', 15, 2}, {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
    {"PPUD_", 'N', 15, 2},     {"PPZD_", 'N', 15, 2},     {"PPOD_", 'N', 15, 2},     {"CENA_MPR_", 'N', 13, 2},
    {"VRED_MPR_", 'N', 15, 2}, {"DKUR_", 'N', 13, 2},     {"CENA_DEV_", 'N', 13, 2}, {"DRAL_", 'N', 7, 0},
    {"SIFRA_", 'C', 5, 0},     {"NAZIV_", 'C', 25, 0},    {"JMERE_", 'C', 3, 0},     {"KOLIC_", 'N', 15, 3},
    {"KLON_", 'C', 100, 0},    {"BCOD_", 'C', 25, 0},     {"UUID_", 'C', 36, 0},     {"LINK_", 'C', 36, 0},
};

// Requisition list: production-order lists, requisition lists and the headers
// of the reservation and order lists.
constexpr Field kRequisitionList[] = {
    {"BRJ0_", 'C', 12, 0},  {"DAT0_", 'D', 8, 0},   {"BRJ1_", 'C', 12, 0},  {"DAT1_", 'D', 8, 0},
    {"VAL1_", 'D', 8, 0},   {"DOBS_", 'C', 5, 0},   {"DOBO_", 'C', 5, 0},   {"DOBN_", 'C', 40, 0},
    {"MAGS_", 'C', 2, 0},   {"MAGN_", 'C', 25, 0},  {"OPST_", 'C', 2, 0},   {"ZNAK_", 'C', 1, 0},
    {"FLAG_", 'C', 1, 0},   {"STAT_", 'C', 25, 0},  {"DKUR_", 'N', 13, 2},  {"ZBIR_", 'N', 15, 2},
    {"SIFRA_", 'C', 5, 0},  {"NAZIV_", 'C', 25, 0}, {"JMERE_", 'C', 3, 0},  {"KOLIC_", 'N', 15, 3},
    {"KLON_", 'C', 100, 0}, {"BCOD_", 'C', 25, 0},  {"UUID_", 'C', 36, 0},
};

// Recipe list: the requisition list with the five work-time and cost fields
// after ZBIR_.
constexpr Field kRecipeList[] = {
    {"BRJ0_", 'C', 12, 0},  {"DAT0_", 'D', 8, 0},   {"BRJ1_", 'C', 12, 0},  {"DAT1_", 'D', 8, 0},
    {"VAL1_", 'D', 8, 0},   {"DOBS_", 'C', 5, 0},   {"DOBO_", 'C', 5, 0},   {"DOBN_", 'C', 40, 0},
    {"MAGS_", 'C', 2, 0},   {"MAGN_", 'C', 25, 0},  {"OPST_", 'C', 2, 0},   {"ZNAK_", 'C', 1, 0},
    {"FLAG_", 'C', 1, 0},   {"STAT_", 'C', 25, 0},  {"DKUR_", 'N', 13, 2},  {"ZBIR_", 'N', 15, 2},
    {"SATB_", 'N', 10, 2},  {"SATC_", 'N', 10, 2},  {"SATP_", 'N', 10, 2},  {"SATZ_", 'N', 10, 2},
    {"PSCP_", 'N', 15, 2},  {"SIFRA_", 'C', 5, 0},  {"NAZIV_", 'C', 25, 0}, {"JMERE_", 'C', 3, 0},
    {"KOLIC_", 'N', 15, 3}, {"KLON_", 'C', 100, 0}, {"BCOD_", 'C', 25, 0},  {"UUID_", 'C', 36, 0},
};

// Product declarations: the table has 16 fields, four of them memos, but only
// the first and the last are known by name. Just these two are laid out, so a
// missing table can be made; an existing one is never converted to this.
constexpr Field kProductDeclarations[] = {
    {"ROBS_", 'C', 5, 0},
    {"UUID_", 'C', 36, 0},
};

// Long article descriptions, one record per item, found by LINK_.
constexpr Field kDescriptions[] = {
    {"BRJ0_", 'C', 12, 0}, {"ROBS_", 'C', 5, 0},    {"FLAG_", 'C', 1, 0},  {"VEZA_", 'C', 15, 0},
    {"OPIS_", 'M', 10, 0}, {"DOBO_", 'C', 5, 0},    {"KLON_", 'C', 100, 0}, {"UUID_", 'C', 36, 0},
    {"LINK_", 'C', 36, 0}, {"TEFE_", 'L', 1, 0},
};

// Who orders, issues, receives and takes delivery, with the three note memos.
constexpr Field kIssuerReceiver[] = {
    {"BRJ0_", 'C', 12, 0},    {"KOTREBA_", 'C', 15, 0}, {"OBJ0_", 'C', 4, 0},     {"PIB0_", 'C', 12, 0},
    {"MBR0_", 'C', 12, 0},    {"NAZ0_", 'C', 40, 0},    {"NAU0_", 'C', 40, 0},    {"MES0_", 'C', 25, 0},
    {"ADR0_", 'C', 25, 0},    {"TEL0_", 'C', 25, 0},    {"LIC0_", 'C', 25, 0},    {"DOK0_", 'C', 25, 0},
    {"BRO0_", 'C', 25, 0},    {"DTD0_", 'D', 8, 0},     {"DTI0_", 'D', 8, 0},     {"KOPRAVI_", 'C', 15, 0},
    {"OBJ1_", 'C', 4, 0},     {"NAZ1_", 'C', 40, 0},    {"MES1_", 'C', 25, 0},    {"ADR1_", 'C', 25, 0},
    {"TEL1_", 'C', 25, 0},    {"LIC1_", 'C', 25, 0},    {"KOPRIMA_", 'C', 15, 0}, {"OBJ2_", 'C', 4, 0},
    {"NAZ2_", 'C', 40, 0},    {"MES2_", 'C', 25, 0},    {"ADR2_", 'C', 25, 0},    {"TEL2_", 'C', 25, 0},
    {"LIC2_", 'C', 25, 0},    {"KOUZIMA_", 'C', 15, 0}, {"OBJ3_", 'C', 4, 0},     {"NAZ3_", 'C', 40, 0},
    {"NAU3_", 'C', 40, 0},    {"MES3_", 'C', 25, 0},    {"ADR3_", 'C', 25, 0},    {"TEL3_", 'C', 25, 0},
    {"LIC3_", 'C', 25, 0},    {"NOTE_", 'M', 10, 0},    {"NOTE1_", 'M', 10, 0},   {"NOTE2_", 'M', 10, 0},
    {"UUID_", 'C', 36, 0},    {"TEFE_", 'L', 1, 0},
};

// Goods-issue and goods-received note lists.
constexpr Field kNoteList[] = {
    {"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0},  {"BRJ1_", 'C', 22, 0}, {"DAT1_", 'D', 8, 0},
    {"VAL1_", 'D', 8, 0},  {"DOBS_", 'C', 4, 0},  {"DOBO_", 'C', 1, 0},  {"DOBN_", 'C', 40, 0},
    {"MAGS_", 'C', 2, 0},  {"MAGN_", 'C', 25, 0}, {"OPST_", 'C', 2, 0},  {"ZNAK_", 'C', 1, 0},
    {"FLAG_", 'C', 1, 0},  {"STAT_", 'C', 1, 0},  {"DKUR_", 'N', 15, 2}, {"ZBIR_", 'N', 15, 2},
    {"DKUP_", 'N', 15, 2}, {"PDV1_", 'N', 15, 2}, {"PDV2_", 'N', 15, 2}, {"PDVO_", 'N', 1, 0},
    {"CEK_", 'L', 1, 0},   {"MARK_", 'C', 10, 0}, {"DOBI_", 'C', 4, 0},  {"DOBM_", 'C', 40, 0},
    {"BUDZ_", 'N', 1, 0},  {"SEF0_", 'C', 20, 0}, {"SEF1_", 'N', 10, 0}, {"SEF2_", 'C', 20, 0},
    {"SEF3_", 'C', 20, 0}, {"SEF4_", 'C', 20, 0}, {"SEF5_", 'L', 1, 0},  {"SEF6_", 'L', 1, 0},
    {"SEF7_", 'N', 1, 0},  {"SET_", 'C', 1, 0},   {"SEF_", 'C', 1, 0},   {"EEPP_", 'C', 5, 0},
};

// Goods-issue and goods-received note lines.
constexpr Field kNoteLines[] = {
    {"BRJ0_", 'C', 12, 0},     {"DAT0_", 'D', 8, 0},      {"BRJ1_", 'C', 22, 0},     {"DAT1_", 'D', 8, 0},
    {"VAL1_", 'D', 8, 0},      {"DOBS_", 'C', 4, 0},      {"DOBO_", 'C', 1, 0},      {"MAGS_", 'C', 2, 0},
    {"OPST_", 'C', 2, 0},      {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
    {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"MERA_", 'C', 3, 0},
    {"KOLI_", 'N', 13, 3},     {"CENA_FBR_", 'N', 13, 2}, {"VRED_FBR_", 'N', 15, 2}, {"RABP_", 'N', 5, 1},
    {"RABD_", 'N', 15, 2},     {"CENA_FAK_", 'N', 13, 2}, {"VRED_FAK_", 'N', 15, 2}, {"EXTP_", 'N', 5, 1},
    {"EXTD_", 'N', 15, 2},     {"INTP_", 'N', 5, 1},      {"INTD_", 'N', 15, 2},     {"CENA_NAB_", 'N', 13, 2},
    {"VRED_NAB_", 'N', 15, 2}, {"RUCP_", 'N', 13, 4},     {"RUCD_", 'N', 15, 2},     {"CENA_VPR_", 'N', 13, 2},
    {"VRED_VPR_", 'N', 15, 2}, {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
    {"PPUD_", 'N', 15, 2},     {"PPZD_", 'N', 15, 2},     {"PPOD_", 'N', 15, 2},     {"CENA_MPR_", 'N', 13, 2},
    {"VRED_MPR_", 'N', 15, 2}, {"DKUR_", 'N', 13, 2},     {"CENA_DEV_", 'N', 13, 2}, {"DRAL_", 'N', 13, 0},
};

// The daily-takings list has 22 fields from BRJ0_ to MARK_; the note list's
// first 22 fields run over exactly that span.
constexpr std::size_t kSalesListFields = 22;

// Shared list of reserved (and of ordered) articles, one file for all objects.
constexpr Field kReservations[] = {
    {"BRJ0_", 'C', 12, 0},   {"DAT0_", 'D', 8, 0},     {"MAGS_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},
    {"KOLI_", 'N', 15, 3},   {"KOLP_", 'N', 15, 3},    {"MERA_", 'C', 3, 0},      {"CENA_", 'N', 15, 2},
    {"UUID_", 'C', 36, 0},   {"DOBO_", 'C', 10, 0},    {"KLON_", 'C', 100, 0},    {"BCOD_", 'C', 13, 0},
    {"ROBN_", 'C', 25, 0},   {"VEZA_", 'C', 15, 0},    {"KBRO_", 'C', 25, 0},     {"KOPRAVI_", 'C', 15, 0},
    {"OBJ1_", 'C', 4, 0},    {"NAZ1_", 'C', 40, 0},    {"LIC1_", 'C', 25, 0},     {"DATETIME_", 'C', 25, 0},
    {"FLAG_", 'L', 1, 0},
};

// Customer-order list.
constexpr Field kOrderList[] = {
    {"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0},  {"BRJ1_", 'C', 12, 0}, {"DAT1_", 'D', 8, 0},
    {"VAL1_", 'D', 8, 0},  {"DOBS_", 'C', 4, 0},  {"DOBO_", 'C', 5, 0},  {"DOBN_", 'C', 40, 0},
    {"MAGS_", 'C', 2, 0},  {"MAGN_", 'C', 25, 0}, {"OPST_", 'C', 2, 0},  {"ZNAK_", 'C', 25, 0},
    {"FLAG_", 'C', 1, 0},  {"STAT_", 'C', 25, 0}, {"DKUR_", 'N', 15, 2}, {"ZBIR_", 'N', 15, 2},
    {"DKUP_", 'N', 15, 2}, {"PDV1_", 'N', 15, 2}, {"PDV2_", 'N', 15, 2}, {"PDVO_", 'N', 1, 0},
    {"CEK_", 'L', 1, 0},   {"MARK_", 'C', 10, 0}, {"DOBI_", 'C', 4, 0},  {"DOBM_", 'C', 40, 0},
    {"KURS_", 'N', 10, 2}, {"RSD_", 'C', 3, 0},   {"UUID_", 'C', 36, 0},
};

// Customer-order items; the item work table of the order form has it too.
constexpr Field kOrderItems[] = {
    {"BRJ0_", 'C', 12, 0},     {"DAT0_", 'D', 8, 0},      {"BRJ1_", 'C', 12, 0},     {"DAT1_", 'D', 8, 0},
    {"VAL1_", 'D', 8, 0},      {"DOBS_", 'C', 4, 0},      {"DOBO_", 'C', 5, 0},      {"MAGS_", 'C', 2, 0},
    {"OPST_", 'C', 2, 0},      {"ZNAK_", 'C', 25, 0},     {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 25, 0},
    {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"MERA_", 'C', 3, 0},
    {"KOLI_", 'N', 13, 3},     {"CENA_FBR_", 'N', 13, 2}, {"VRED_FBR_", 'N', 15, 2}, {"RABP_", 'N', 5, 1},
    {"RABD_", 'N', 15, 2},     {"CENA_FAK_", 'N', 13, 2}, {"VRED_FAK_", 'N', 15, 2}, {"EXTP_", 'N', 5, 1},
    {"EXTD_", 'N', 15, 2},     {"INTP_", 'N', 5, 1},      {"INTD_", 'N', 15, 2},     {"CENA_NAB_", 'N', 13, 2},
    {"VRED_NAB_", 'N', 15, 2}, {"RUCP_", 'N', 13, 4},     {"RUCD_", 'N', 15, 2},     {"CENA_VPR_", 'N', 13, 2},
    {"VRED_VPR_", 'N', 15, 2}, {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
    {"PPUD_", 'N', 15, 2},     {"PPZD_", 'N', 15, 2},     {"PPOD_", 'N', 15, 2},     {"CENA_MPR_", 'N', 13, 2},
    {"VRED_MPR_", 'N', 15, 2}, {"DKUR_", 'N', 13, 2},     {"CENA_DEV_", 'N', 13, 2}, {"DRAL_", 'N', 7, 0},
    {"KLON_", 'C', 100, 0},    {"BCOD_", 'C', 25, 0},     {"UUID_", 'C', 36, 0},     {"LINK_", 'C', 36, 0},
};

}  // namespace

xbase::Structure RECEPTURA_SPISAK1() { return make(kRecipeList); }
xbase::Structure RECEPTURA_STAVKE1() { return make(kRequisitionItems); }
xbase::Structure RECEPTURA_DEKLARACIJA_PROIZVODA1() { return make(kProductDeclarations); }
xbase::Structure RECEPTURA_OPIS_ARTIKLA1() { return make(kDescriptions); }

xbase::Structure NALOG_SPISAK1() { return make(kRequisitionList); }
xbase::Structure NALOG_STAVKE1() { return make(kRequisitionItems); }
xbase::Structure NALOG_IZDAJE_PRIMA1() { return make(kIssuerReceiver); }
xbase::Structure NALOG_OPIS_ARTIKLA1() { return make(kDescriptions); }
xbase::Structure NALOG_TREBOVANJE1() { return TREBOVANJE_STAVKE1(); }

xbase::Structure TREBOVANJE_SPISAK1() { return make(kRequisitionList); }
xbase::Structure TREBOVANJE_STAVKE1() { return make(kRequisitionItems); }
xbase::Structure TREBOVANJE_OPIS_ARTIKLA1() { return make(kDescriptions); }

// No reader or writer of the retail-sales tables gives their fields beyond the
// first and the last; they are laid out as the goods-issue list (its first 22
// fields, BRJ0_ to MARK_) and the goods-issue lines (44 fields, BRJ0_ to DRAL_).
// The family never converts an existing table to these layouts.
xbase::Structure PRODAJA_SPISAK1() { return make(kNoteList, kSalesListFields); }
xbase::Structure PRODAJA_STAVKE1() { return make(kNoteLines); }
xbase::Structure PRODAJA_OPIS_ARTIKLA1() { return make(kDescriptions); }

xbase::Structure PRIJEMNICA_SPISAK1() { return make(kNoteList); }
xbase::Structure PRIJEMNICA_STAVKE1() { return make(kNoteLines); }
xbase::Structure PRIJEMNICA_OPIS_ARTIKLA1() { return make(kDescriptions); }

xbase::Structure IZDATNICA_SPISAK1() { return make(kNoteList); }
xbase::Structure IZDATNICA_STAVKE1() { return make(kNoteLines); }
xbase::Structure IZDATNICA_OPIS_ARTIKLA1() { return make(kDescriptions); }

xbase::Structure REZERVACIJE1() { return make(kReservations); }
xbase::Structure PORUDZBINE1() { return REZERVACIJE1(); }
xbase::Structure LISTA_REZERVACIJA_SPISAK1() { return TREBOVANJE_SPISAK1(); }
xbase::Structure LISTA_REZERVACIJA_STAVKE1() { return TREBOVANJE_STAVKE1(); }
xbase::Structure LISTA_PORUDZBINA_SPISAK1() { return TREBOVANJE_SPISAK1(); }
xbase::Structure LISTA_PORUDZBINA_STAVKE1() { return TREBOVANJE_STAVKE1(); }

xbase::Structure NARU_SPISAK1() { return make(kOrderList); }
xbase::Structure NARU_STAVKE1() { return make(kOrderItems); }
xbase::Structure NARU_IZDAJE_PRIMA1() { return NALOG_IZDAJE_PRIMA1(); }
xbase::Structure NARU_OPIS_ARTIKLA1() { return NALOG_OPIS_ARTIKLA1(); }

xbase::Structure stock_card_layout() {
    return {
        {"ROBS_", 'C', 5, 0},      {"DAT0_", 'D', 8, 0},      {"NALO_", 'C', 8, 0},      {"VDOK_", 'C', 2, 0},
        {"BRJ0_", 'C', 12, 0},     {"URO_", 'N', 15, 3},      {"IRO_", 'N', 15, 3},      {"DUG_", 'N', 15, 2},
        {"POT_", 'N', 15, 2},      {"CENA_FAK_", 'N', 13, 2}, {"CENA_NAB_", 'N', 13, 2}, {"CENA_VPR_", 'N', 13, 2},
        {"CENA_MPR_", 'N', 13, 2}, {"CENA_DEV_", 'N', 13, 2}, {"PPUP_", 'N', 6, 2},      {"GRUP_", 'C', 2, 0},
        {"STAT_", 'C', 10, 0},     {"MERA_", 'C', 3, 0},      {"TARI_", 'C', 1, 0},
    };
}

std::string stock_cards_file(const std::string& object) { return "OT_" + object + ".DBF"; }
std::string stock_cards_index(const std::string& object) { return "OT_" + object + "_S.NTX"; }

int record_length(const xbase::Structure& layout) {
    int n = 1;
    for (const auto& f : layout) n += f.length;
    return n;
}

bool has_memo_field(const xbase::Structure& layout) {
    for (const auto& f : layout)
        if (f.type == 'M') return true;
    return false;
}

}  // namespace tables
