/*
 * Gives the register's fields in their order in the table, each with its name, type, width and
 * decimals.
 */
#include "docs/articles/article_register.h"

namespace docs {

xbase::Structure article_register_layout() {
    // The width of a number includes the point and the decimals: ZALI_ with 15 and 3 leaves 11
    // places before the point, sign included.
    return {
        {"ROBS_", 'C', 5, 0},      {"GRUP_", 'C', 2, 0},      {"ROBN_", 'C', 25, 0},      {"DOBK_", 'C', 25, 0},
        {"ROBK_", 'C', 25, 0},     {"DOBS_", 'C', 4, 0},      {"VEZA_", 'C', 15, 0},      {"TARI_", 'C', 1, 0},
        {"PPUP_", 'N', 6, 2},      {"PPAP_", 'N', 10, 2},     {"ZALI_", 'N', 15, 3},      {"MERA_", 'C', 3, 0},
        {"ROK_", 'N', 4, 0},       {"CENA_FAK_", 'N', 13, 2}, {"CENA_NAB_", 'N', 13, 2}, {"CENA_VPR_", 'N', 13, 2},
        {"CENA_MPR_", 'N', 13, 2}, {"CENA_DEV_", 'N', 13, 2}, {"CENA_PRO_", 'N', 13, 2}, {"OSNO_AKC_", 'N', 13, 3},
        {"MAGS_", 'C', 2, 0},      {"DAT0_", 'D', 8, 0},      {"STAT_", 'C', 10, 0},      {"FLAG_", 'C', 1, 0},
    };
}

}  // namespace docs
