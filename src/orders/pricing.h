#pragma once
// The item calculation of a customer-order line: from the quantity, the three
// unit prices (PLC CENA_VPR_, PPC CENA_MPR_, UPC CENA_FBR_), the discount rate,
// the excise per unit of measure (EXTD_), the excise rate (INTD_) and the VAT
// rate, every amount of the line, each rounded to two decimals at its step
// (half away from zero, the rounding the table engine stores with), and the
// full price-list price per unit published in session Cena_zak.
#include <optional>
#include <string>

#include "articles/article_prices.h"

namespace xbase {
class WorkArea;
}
namespace session {
struct ArticlesState;
}

namespace orders {

// Rounding to two decimals (articles::R2).
using articles::R2;

// What the calculation reads of a line.
struct ItemInputs {
    double KOLI_ = 0;
    bool has_code = false;  // ROBS_ is not blank
    double CENA_VPR_ = 0, CENA_MPR_ = 0, CENA_FBR_ = 0;
    double RABP_ = 0, EXTD_ = 0, INTD_ = 0, PPUP_ = 0;
};

// What it gives back.
struct ItemAmounts {
    double KOLI_ = 0;
    double CENA_VPR_ = 0, CENA_MPR_ = 0;   // after the defaults for zero prices
    double VRED_FBR_ = 0, VRED_VPR_ = 0, VRED_MPR_ = 0;
    double RABD_ = 0, VRED_FAK_ = 0, VRED_NAB_ = 0, PPOD_ = 0;
    double CENA_DEV_ = 0;  // full agreed price per unit
    double DKUR_ = 0;      // full agreed value of the line (not rounded again)
    double Cena_zak = 0;   // full price-list price per unit
};

// The calculation without a table. A zero PLC or PPC takes the default when
// one is given and stays zero otherwise. A zero quantity becomes 1 when the
// line has an article code.
ItemAmounts calculate_item(const ItemInputs& in, std::optional<double> default_vpr,
                           std::optional<double> default_mpr);

// What a line's record holds of the calculation's inputs (its current record).
ItemInputs item_inputs(const xbase::WorkArea& line);

// A value of the calculation that its field of the line cannot hold.
struct ItemOverflow {
    std::string field;    // "VRED_VPR_"
    std::string serbian;  // what the item dialog calls it
    std::string english;
    double value = 0;
};

// The first value of a (in the order they are stored) that does not fit the
// width and decimals of its field in line; nothing when every one fits.
std::optional<ItemOverflow> item_overflow(const ItemAmounts& a, const xbase::WorkArea& line);

// The calculation of the line's current record with one input replaced (one
// of KOLI_, CENA_FBR_, RABP_, INTD_, EXTD_, PPUP_), with the zero-price
// defaults of the article read last: the first value that would not fit.
// Stores nothing.
std::optional<ItemOverflow> overflow_with(const xbase::WorkArea& line, const session::ArticlesState& articles,
                                          const std::string& field, double value);

// The line's calculation on its record: recalculates the current record of
// line in place, zero prices PLC and PPC taking the defaults given (nothing:
// they stay zero), publishes the full price-list price in articles.Cena_zak
// and redraws the stock and price panel held in articles.oCena_zak, when one
// is open. Every value is worked out first: when one does not fit its field,
// nothing is stored and that value is returned. Selects nothing.
std::optional<ItemOverflow> price_line(xbase::WorkArea& line, session::ArticlesState& articles,
                                       std::optional<double> default_vpr, std::optional<double> default_mpr);
// The same with the zero-price defaults of the article read last
// (articles.xx_CENA_VPR, xx_CENA_MPR once an article has been declared).
std::optional<ItemOverflow> price_line(xbase::WorkArea& line, session::ArticlesState& articles);

// Spreading one item field over all rows of work, from its current record;
// with recalculate every row is priced again (zero prices are left alone, so
// no item takes prices of an article it does not carry; the panel is
// forgotten, not redrawn; a row whose amounts would not fit with the value
// takes none of it, nor its new amounts, and the calculation's box tells it).
// At the end of the table nothing is spread. Commits work and ends on its
// first row.
void spread_field(xbase::WorkArea& work, session::ArticlesState& articles, const std::string& field, bool recalculate);

// KALKULISI: price_line on the current record of the selected work area
// (oRADNA) with the session's article state; a value that would not fit is
// told in a box naming it, and the record is left as it was.
void KALKULISI();

// The box telling that a value of the item calculation does not fit its field,
// naming it in the program's language.
void tell_item_overflow(const ItemOverflow& o);

// The panel's full price-list price of the current item (articles::CENA_ZAK).
using articles::CENA_ZAK;

// Spreading one item field over all rows of the selected work area (the work
// table): spread_field with (KALKULISI1) or without (KALKULISI2) the
// recalculation. Both commit every open table and end on the first row.
void KALKULISI1(const std::string& cPolje);
void KALKULISI2(const std::string& cPolje);

}  // namespace orders
