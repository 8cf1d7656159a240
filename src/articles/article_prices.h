#pragma once
// The prices of the article read last and the stock panel's full price-list
// price of the current item; the order lines' pricing (orders/pricing.h)
// builds on them.
#include <optional>

namespace articles {

// Rounding to two decimals, half away from zero, on the value's fifteen
// significant digits (so 1.005 rounds to 1.01 as it reads).
double R2(double x);

// The planned and the price-list price of the article read last (the xx_
// variables of the article lookup); nothing before any article has been read.
struct ArticlePrices {
    std::optional<double> vpr, mpr;
};
ArticlePrices last_article_prices();

// CENA_ZAK: the first value of the panel's full price-list price, from the
// article's price-list price (xx_CENA_MPR) and the current item's amounts per
// unit with VAT as a factor; stored in session Cena_zak and returned.
// Precondition: the item's table (oRADNA) is the selected work area.
double CENA_ZAK();

}  // namespace articles
