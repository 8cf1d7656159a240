/*
 * Carries item fields between a record and memory by one fixed table of field, variable and type.
 * Position i of that table is also position i of an ItemVariables set, so the fill routines copy
 * by index while callers look variables up by name. The two routines at the end apply the same
 * copying to the selected work area.
 */
#include "docs/lists/item_variables.h"

#include <stdexcept>

#include "platform/xbase/workarea.h"

namespace docs {

// A new row needs kItemVariableCount raised with it: too many rows do not compile, and too few
// leave null names at the end that the lookup would then compare. DRAL_ and LINK_ are not carried,
// so code that needs them copies them itself.
const std::array<ItemField, kItemVariableCount>& item_fields() {
    static const std::array<ItemField, kItemVariableCount> f{{
        {"BRJ0_", "BRJ0", 'C'},         {"DAT0_", "DAT0", 'D'},         {"BRJ1_", "BRJ1", 'C'},
        {"DAT1_", "DAT1", 'D'},         {"VAL1_", "VAL1", 'D'},         {"DOBS_", "DOBS", 'C'},
        {"DOBO_", "DOBO", 'C'},         {"MAGS_", "MAGS", 'C'},         {"OPST_", "OPST", 'C'},
        {"ZNAK_", "ZNAK", 'C'},         {"FLAG_", "FLAG", 'C'},         {"STAT_", "_STAT", 'C'},
        {"GRUP_", "GRUP", 'C'},         {"ROBS_", "ROBS", 'C'},         {"ROBN_", "ROBN", 'C'},
        {"MERA_", "MERA", 'C'},         {"KOLI_", "KOLI", 'N'},         {"RABP_", "RABP", 'N'},
        {"RABD_", "RABD", 'N'},         {"CENA_FAK_", "CENA_FAK", 'N'}, {"VRED_FAK_", "VRED_FAK", 'N'},
        {"CENA_NAB_", "CENA_NAB", 'N'}, {"VRED_NAB_", "VRED_NAB", 'N'}, {"CENA_VPR_", "CENA_VPR", 'N'},
        {"VRED_VPR_", "VRED_VPR", 'N'}, {"PPUP_", "PPUP", 'N'},         {"PPOD_", "PPOD", 'N'},
        {"CENA_MPR_", "CENA_MPR", 'N'}, {"VRED_MPR_", "VRED_MPR", 'N'}, {"DKUR_", "DKUR", 'N'},
        {"CENA_DEV_", "CENA_DEV", 'N'}, {"SIFRA_", "SIFRA", 'C'},       {"NAZIV_", "NAZIV", 'C'},
        {"JMERE_", "JMERE", 'C'},       {"KOLIC_", "KOLIC", 'N'},       {"KLON_", "KLON", 'C'},
        {"BCOD_", "BCOD", 'C'},         {"UUID_", "UUID", 'C'},
    }};
    return f;
}

namespace {

// Compares whole names, case included, so "KOLI" finds position 16 and never "KOLIC" at 34. An
// unknown name throws rather than giving a position outside the array.
std::size_t position_of(std::string_view variable) {
    const auto& f = item_fields();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (variable == f[i].variable) return i;
    }
    throw std::out_of_range("no item variable " + std::string(variable));
}

}  // namespace

ItemVariables::ItemVariables() {
    const auto& f = item_fields();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i].type == 'N') values_[i] = 0.0;
        else if (f[i].type == 'D') values_[i] = xbase::empty_date();
        else values_[i] = std::string();
    }
}

// Gives the stored value itself, so a change made through it is what the next
// fill_item_from_variables writes.
xbase::Value& ItemVariables::operator[](std::string_view variable) { return values_[position_of(variable)]; }

const xbase::Value& ItemVariables::operator[](std::string_view variable) const {
    return values_[position_of(variable)];
}

// Fields are read by name, so the table's column order does not matter; variables set earlier are
// all overwritten.
void fill_variables_from_item(const xbase::WorkArea& item, ItemVariables& vars) {
    const auto& f = item_fields();
    for (std::size_t i = 0; i < f.size(); ++i) vars.at(i) = item.get(f[i].field);
}

void fill_item_from_variables(xbase::WorkArea& item, const ItemVariables& vars) {
    const auto& f = item_fields();
    for (std::size_t i = 0; i < f.size(); ++i) item.put(f[i].field, vars.values()[i]);
}

void NAPUNI_VARIJABLE_IZ_STAVKE(ItemVariables& vars) { fill_variables_from_item(xbase::current(), vars); }

void NAPUNI_STAVKU_IZ_VARIJABLI(const ItemVariables& vars) { fill_item_from_variables(xbase::current(), vars); }

}  // namespace docs
