/*
 * Moves one record between table fields and named variables, driven by two field tables that list
 * each field's type letter and name. The letter decides both the variable's prefix and its empty
 * value, so declaring, loading, storing and emptying all follow the same table. The named routines
 * work on the selected work area and on one variable map held in the session, so the right area
 * must be selected before the call. The array comparison at the end stands apart and touches
 * neither.
 */
#include "orders/work_table_transfer.h"

#include <array>

#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

struct SetField {
    char type;  // 'L', 'D', 'C', 'N'
    const char* name;
};

// In the order every routine of the set handles them: kind by kind.
const std::vector<SetField>& list_set() {
    static const std::vector<SetField> f = {
        {'L', "CEK_"},  {'D', "DAT0_"}, {'D', "DAT1_"}, {'D', "VAL1_"}, {'C', "BRJ0_"}, {'C', "BRJ1_"},
        {'C', "DOBS_"}, {'C', "DOBO_"}, {'C', "DOBN_"}, {'C', "MAGS_"}, {'C', "MAGN_"}, {'C', "OPST_"},
        {'C', "ZNAK_"}, {'C', "FLAG_"}, {'C', "STAT_"}, {'C', "MARK_"}, {'C', "DOBI_"}, {'C', "DOBM_"},
        {'C', "UUID_"}, {'N', "DKUR_"}, {'N', "ZBIR_"}, {'N', "DKUP_"}, {'N', "PDV1_"}, {'N', "PDV2_"},
        {'N', "PDVO_"}, {'N', "KURS_"},
    };
    return f;
}

// Fields such as DAT0_, BRJ0_ and UUID_ stand in the list set too and give the same variable
// names. Loading an item therefore overwrites those values loaded from a list record, and
// releasing either set removes them for both.
const std::vector<SetField>& item_set() {
    static const std::vector<SetField> f = {
        {'D', "DAT0_"},     {'D', "DAT1_"},     {'D', "VAL1_"},     {'C', "BRJ0_"},     {'C', "BRJ1_"},
        {'C', "DOBS_"},     {'C', "DOBO_"},     {'C', "MAGS_"},     {'C', "OPST_"},     {'C', "ZNAK_"},
        {'C', "FLAG_"},     {'C', "STAT_"},     {'C', "GRUP_"},     {'C', "ROBS_"},     {'C', "ROBN_"},
        {'C', "MERA_"},     {'C', "TARI_"},     {'C', "KLON_"},     {'C', "BCOD_"},     {'C', "UUID_"},
        {'C', "LINK_"},     {'N', "KOLI_"},     {'N', "CENA_FBR_"}, {'N', "VRED_FBR_"}, {'N', "RABP_"},
        {'N', "RABD_"},     {'N', "CENA_FAK_"}, {'N', "VRED_FAK_"}, {'N', "EXTP_"},     {'N', "EXTD_"},
        {'N', "INTP_"},     {'N', "INTD_"},     {'N', "CENA_NAB_"}, {'N', "VRED_NAB_"}, {'N', "RUCP_"},
        {'N', "RUCD_"},     {'N', "CENA_VPR_"}, {'N', "VRED_VPR_"}, {'N', "PPUP_"},     {'N', "PPAP_"},
        {'N', "PPUD_"},     {'N', "PPZD_"},     {'N', "PPOD_"},     {'N', "CENA_MPR_"}, {'N', "VRED_MPR_"},
        {'N', "DKUR_"},     {'N', "CENA_DEV_"}, {'N', "DRAL_"},
    };
    return f;
}

// Text falls to the default branch: 100 blanks whatever the width of the field.
xbase::Value empty_value(char type) {
    switch (type) {
        case 'L': return xbase::Value(false);
        case 'D': return xbase::Value(xbase::empty_date());
        case 'N': return xbase::Value(0.0);
        default: return xbase::Value(std::string(100, ' '));
    }
}

std::string variable_name(const SetField& f) {
    const char letter = f.type == 'L' ? 'l' : f.type == 'D' ? 'd' : f.type == 'N' ? 'n' : 'c';
    return std::string(1, letter) + f.name;
}

void declare(const std::vector<SetField>& set, int mode) {
    auto& vars = transfer_variables();
    for (const SetField& f : set) {
        // Mode 1 also resets a variable that already holds a value, so declare before loading, not
        // after.
        if (mode == 1)
            vars[variable_name(f)] = empty_value(f.type);
        else
            vars.erase(variable_name(f));
    }
}

const std::vector<SetField>& fields_of(TransferSet set) { return set == TransferSet::List ? list_set() : item_set(); }

}  // namespace

TransferVariables& transfer_variables() { return session::session().transfer_variables; }

void variables_from_fields(TransferSet set, const xbase::WorkArea& a, TransferVariables& vars) {
    for (const SetField& f : fields_of(set)) vars[variable_name(f)] = a.get(f.name);
}

void fields_from_variables(TransferSet set, xbase::WorkArea& a, const TransferVariables& vars) {
    for (const SetField& f : fields_of(set)) {
        const auto it = vars.find(variable_name(f));
        // A missing variable still causes a write: its field is emptied, not left alone. For items
        // this includes LINK_, which empty_fields spares, so load or set cLINK_ before storing
        // over an existing item.
        a.put(f.name, it == vars.end() ? empty_value(f.type) : it->second);
    }
}

void empty_fields(TransferSet set, xbase::WorkArea& a) {
    // The item set leaves the item's identity alone.
    const char* keep = set == TransferSet::Item ? "LINK_" : nullptr;
    // The names are compared as text, since comparing the pointers would not reliably match equal
    // literals. For the list set keep is null and every field is emptied.
    for (const SetField& f : fields_of(set))
        if (!keep || std::string(f.name) != keep) a.put(f.name, empty_value(f.type));
}

void S__VARIJABLE_POLJA(int mode) { declare(list_set(), mode); }
void T__VARIJABLE_POLJA(int mode) { declare(item_set(), mode); }
void S__VARIJABLE_PUNIIZ_POLJA() { variables_from_fields(TransferSet::List, xbase::current(), transfer_variables()); }
void T__VARIJABLE_PUNIIZ_POLJA() { variables_from_fields(TransferSet::Item, xbase::current(), transfer_variables()); }
void S__POLJA_PUNIIZ_VARIJABLI() { fields_from_variables(TransferSet::List, xbase::current(), transfer_variables()); }
void T__POLJA_PUNIIZ_VARIJABLI() { fields_from_variables(TransferSet::Item, xbase::current(), transfer_variables()); }
void S__POLJA_PRAZNI() { empty_fields(TransferSet::List, xbase::current()); }
void T__POLJA_PRAZNI() { empty_fields(TransferSet::Item, xbase::current()); }

bool ACOMPARE(const std::vector<ArrayItem>& first, const std::vector<ArrayItem>& second) {
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto& a = first[i].v;
        const auto& b = second[i].v;
        // Checked before std::get, which throws when the two elements hold different alternatives.
        // Index 1 is an inner array and is compared by recursion: {1, {2, 3}} against {1, {2, 4}}
        // passes the first element, then fails inside the second at 3 and 4.
        if (a.index() != b.index()) return false;
        if (a.index() == 1) {
            if (!ACOMPARE(std::get<1>(a), std::get<1>(b))) return false;
        } else {
            const xbase::Value& x = std::get<0>(a);
            const xbase::Value& y = std::get<0>(b);
            if (x.kind() != y.kind() || !(x == y)) return false;
        }
    }
    // Two empty arrays also end here, as equal.
    return true;
}

}  // namespace orders
