/*
 * Turns an order line's quantity, prices and percentages into its stored amounts. item_inputs
 * reads the line, calculate_item computes without touching a table, and item_overflow tries the
 * results against the line's field widths. price_line joins the three and writes only when every
 * checked amount fits. spread_field repeats this over a whole table, and the KALKULISI functions
 * apply it to the selected work area and the session. The articles state carries default prices in
 * and Cena_zak, with its panel, out.
 */
#include "orders/pricing.h"

#include "orders/item_common.h"

#include <cmath>
#include <cstdio>

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {

// Each amount passes R2 before the next step uses it, so the order of steps affects the result.
// With KOLI_ 10, CENA_FBR_ 100, RABP_ 10, EXTD_ 2, INTD_ 5 and PPUP_ 20: VRED_FBR_ 1000, RABD_
// 100, VRED_FAK_ 20, VRED_NAB_ 45 (5% of 900), PPOD_ 193 (20% of 965) and DKUR_ 1158.
ItemAmounts calculate_item(const ItemInputs& in, std::optional<double> default_vpr,
                           std::optional<double> default_mpr) {
    ItemAmounts a;
    a.KOLI_ = in.KOLI_;
    // A line with an article code counts as at least one piece; a line without a code keeps 0, and
    // its values then come out as 0.
    if (a.KOLI_ == 0 && in.has_code) a.KOLI_ = 1;
    a.CENA_VPR_ = in.CENA_VPR_;
    a.CENA_MPR_ = in.CENA_MPR_;
    // Zero means "no price" here. Without a default it stays zero; CENA_FBR_ has no such fallback.
    if (a.CENA_VPR_ == 0 && default_vpr) a.CENA_VPR_ = *default_vpr;
    if (a.CENA_MPR_ == 0 && default_mpr) a.CENA_MPR_ = *default_mpr;
    const double q = a.KOLI_;

    a.VRED_FBR_ = R2(q * in.CENA_FBR_);
    a.VRED_VPR_ = R2(q * a.CENA_VPR_);
    a.VRED_MPR_ = R2(q * a.CENA_MPR_);

    a.RABD_ = R2(a.VRED_FBR_ * in.RABP_ / 100);
    a.VRED_FAK_ = R2(in.EXTD_ * q);
    a.VRED_NAB_ = R2((a.VRED_FBR_ - a.RABD_) * (in.INTD_ / 100));
    a.PPOD_ = R2((a.VRED_FBR_ - a.RABD_ + a.VRED_FAK_ + a.VRED_NAB_) * (in.PPUP_ / 100));
    // With no UPC value the total and the unit price keep their initial values, even when EXTD_
    // gave an excise amount.
    if (a.VRED_FBR_ != 0) {
        a.DKUR_ = a.VRED_FBR_ - a.RABD_ + a.VRED_NAB_ + a.VRED_FAK_ + a.PPOD_;
        a.CENA_DEV_ = R2(tolmir::NULA(a.DKUR_, q));
    }

    // The same chain on the price-list value, for the panel only.
    const double d = R2(a.VRED_MPR_ * in.RABP_ / 100);
    const double e1 = R2(in.EXTD_ * q);
    const double e2 = R2((a.VRED_MPR_ - d) * (in.INTD_ / 100));
    const double t = R2((a.VRED_MPR_ - d + e1 + e2) * (in.PPUP_ / 100));
    // Cena_zak is not among the stored values, so item_overflow does not check it; price_line
    // hands it to the articles state.
    if (a.VRED_MPR_ != 0) a.Cena_zak = R2(tolmir::NULA(a.VRED_MPR_ - d + e2 + e1 + t, q));
    return a;
}

namespace {

// Stores as tolmir::PLACE does, into the given table rather than the selected
// one: a missing field or a value the field refuses is told and not written.
void place(xbase::WorkArea& a, const std::string& caption, const std::string& field, const xbase::Value& value) {
    if (a.field_index(field) < 0) {
        tolmir::C__GRESKA(caption + ";Nema polja " + field + " u tabeli;" + a.path());
        return;
    }
    // A refused value is reported and swallowed here, so the remaining amounts of the line are
    // still stored.
    try {
        a.put(field, value);
    } catch (const xbase::Error& e) {
        tolmir::C__GRESKA(caption + ";Vrednost nije upisana u polje " + field + ";" + dialogs::failure_text(e));
    }
}

// The stored values of the calculation, in the order they are stored, with
// the names the item dialog gives them.
struct StoredValue {
    const char* field;
    const char* serbian;
    const char* english;
    double ItemAmounts::*value;
};
// The order decides which overflow is reported first. price_line writes these fields with
// statements of its own, so an amount added there needs a row here to be checked beforehand.
constexpr StoredValue kStored[] = {
    {"KOLI_", "Količina", "Quantity", &ItemAmounts::KOLI_},
    {"CENA_VPR_", "PLC Proizvođačka Planska Cena", "PLC planned price", &ItemAmounts::CENA_VPR_},
    {"CENA_MPR_", "PPC Proizvođačka Prodajna Cena", "PPC price-list price", &ItemAmounts::CENA_MPR_},
    {"VRED_FBR_", "UPC vrednost", "UPC value", &ItemAmounts::VRED_FBR_},
    {"VRED_VPR_", "PLC vrednost", "PLC value", &ItemAmounts::VRED_VPR_},
    {"VRED_MPR_", "PPC vrednost", "PPC value", &ItemAmounts::VRED_MPR_},
    {"RABD_", "Rabat", "Discount", &ItemAmounts::RABD_},
    {"VRED_FAK_", "Akciza u RSD po JMR", "Excise per unit", &ItemAmounts::VRED_FAK_},
    {"VRED_NAB_", "Akciza u %", "Excise in %", &ItemAmounts::VRED_NAB_},
    {"PPOD_", "PDV", "VAT", &ItemAmounts::PPOD_},
    {"CENA_DEV_", "Ugovorena cena sa dažbinama", "Agreed price with duties", &ItemAmounts::CENA_DEV_},
    {"DKUR_", "Ukupna vrednost stavke", "Total value of the item", &ItemAmounts::DKUR_},
};

}  // namespace

ItemInputs item_inputs(const xbase::WorkArea& w) {
    ItemInputs in;
    in.KOLI_ = w.num("KOLI_");
    in.has_code = !text::is_blank(w.str("ROBS_"));
    in.CENA_VPR_ = w.num("CENA_VPR_");
    in.CENA_MPR_ = w.num("CENA_MPR_");
    in.CENA_FBR_ = w.num("CENA_FBR_");
    in.RABP_ = w.num("RABP_");
    in.EXTD_ = w.num("EXTD_");
    in.INTD_ = w.num("INTD_");
    in.PPUP_ = w.num("PPUP_");
    return in;
}

// Returns the first amount that does not fit, or nothing when all do; the line itself is only
// read.
std::optional<ItemOverflow> item_overflow(const ItemAmounts& a, const xbase::WorkArea& line) {
    for (const StoredValue& s : kStored) {
        const int i = line.field_index(s.field);
        if (i < 0) continue;  // told when it is stored
        const xbase::FieldDef& f = line.structure()[std::size_t(i)];
        if (f.type != 'N') continue;
        const double v = a.*s.value;
        // A trial formatting with the field's own length and decimals; an empty result means the
        // number does not fit.
        if (!xbase::dbf::format_number(v, f.length, f.decimals)) return ItemOverflow{s.field, s.serbian, s.english, v};
    }
    return std::nullopt;
}

namespace {

// No declared article gives no default at all, which differs from a declared price of 0 only in
// intent: either way a zero price stays zero.
std::optional<double> default_vpr(const session::ArticlesState& articles) {
    return articles.xx_declared ? std::optional<double>(articles.xx_CENA_VPR) : std::nullopt;
}
std::optional<double> default_mpr(const session::ArticlesState& articles) {
    return articles.xx_declared ? std::optional<double>(articles.xx_CENA_MPR) : std::nullopt;
}

}  // namespace

namespace {

// The line's inputs with one of them given another value; a field that is no
// input of the calculation changes none.
ItemInputs inputs_with(const xbase::WorkArea& line, const std::string& field, double value) {
    ItemInputs in = item_inputs(line);
    // A pointer to member picks the input to replace. ROBS_ is not in the chain, so has_code comes
    // from the line as stored.
    double ItemInputs::*input = field == "KOLI_"       ? &ItemInputs::KOLI_
                                : field == "CENA_VPR_" ? &ItemInputs::CENA_VPR_
                                : field == "CENA_MPR_" ? &ItemInputs::CENA_MPR_
                                : field == "CENA_FBR_" ? &ItemInputs::CENA_FBR_
                                : field == "RABP_"     ? &ItemInputs::RABP_
                                : field == "INTD_"     ? &ItemInputs::INTD_
                                : field == "EXTD_"     ? &ItemInputs::EXTD_
                                : field == "PPUP_"     ? &ItemInputs::PPUP_
                                                       : nullptr;
    if (input) in.*input = value;
    return in;
}

}  // namespace

// Tries a single new value before it is stored, with the same defaults the two-argument price_line
// would use.
std::optional<ItemOverflow> overflow_with(const xbase::WorkArea& line, const session::ArticlesState& articles,
                                          const std::string& field, double value) {
    return item_overflow(calculate_item(inputs_with(line, field, value), default_vpr(articles), default_mpr(articles)),
                         line);
}

// Returns the overflow with nothing written, or nothing once the line is priced. It does not
// commit; that is left to the caller.
std::optional<ItemOverflow> price_line(xbase::WorkArea& w, session::ArticlesState& articles,
                                       std::optional<double> default_vpr, std::optional<double> default_mpr) {
    const ItemAmounts a = calculate_item(item_inputs(w), default_vpr, default_mpr);
    // All or nothing: a line never keeps some new values beside old ones.
    if (std::optional<ItemOverflow> o = item_overflow(a, w)) return o;

    // Written back because a 0 may have become 1; the two prices below may likewise have been
    // filled from the defaults.
    w.put("KOLI_", a.KOLI_);
    // Reset on each pricing, whatever they held; the calculation reads neither of them.
    w.put("CENA_FAK_", 0.0);
    w.put("CENA_NAB_", 0.0);
    w.put("CENA_VPR_", a.CENA_VPR_);
    w.put("CENA_MPR_", a.CENA_MPR_);
    place(w, "FKvrednost", "VRED_FBR_", a.VRED_FBR_);
    place(w, "VPvrednost", "VRED_VPR_", a.VRED_VPR_);
    place(w, "MPvrednost", "VRED_MPR_", a.VRED_MPR_);
    place(w, "RABAT", "RABD_", a.RABD_);
    place(w, "AKCIZA JMR", "VRED_FAK_", a.VRED_FAK_);
    place(w, "AKCIZA %", "VRED_NAB_", a.VRED_NAB_);
    place(w, "PDV", "PPOD_", a.PPOD_);
    place(w, "DEVcena", "CENA_DEV_", a.CENA_DEV_);
    place(w, "DEVkurs", "DKUR_", a.DKUR_);

    articles.Cena_zak = a.Cena_zak;
    // The panel may be absent; the figure is kept in the state all the same.
    if (dialogs::Window* panel = articles.oCena_zak.get()) panel->refresh();
    return std::nullopt;
}

std::optional<ItemOverflow> price_line(xbase::WorkArea& line, session::ArticlesState& articles) {
    // The defaults of the article read last, as articles::last_article_prices
    // gives them, but from the state passed in.
    return price_line(line, articles, default_vpr(articles), default_mpr(articles));
}

void tell_item_overflow(const ItemOverflow& o) {
    char value[64];
    // snprintf cuts an extremely long figure to the buffer instead of writing past it.
    std::snprintf(value, sizeof value, "%.2f", o.value);
    if (session::session().english())
        tolmir::C__GRESKA("The value of \"" + o.english + "\" (" + value + ") does not fit its field;the item was not changed",
                         "STOP");
    else
        tolmir::C__GRESKA("Vrednost \"" + o.serbian + "\" (" + value + ") ne staje u svoje polje;stavka nije promenjena",
                         "STOP");
}

// Copies the current row's value of the field to the table's rows, then leaves the table on its
// first row, not on the row it started from.
void spread_field(xbase::WorkArea& w, session::ArticlesState& articles, const std::string& field, bool recalculate) {
    std::optional<xbase::Value> v;
    // Read before the loop moves the record. At end of file there is no value, and a recalculation
    // then only prices the rows again.
    if (!w.eof()) v = w.get(field);
    if (!recalculate) {
        if (v) w.eval([&](xbase::WorkArea& a) { a.put(field, *v); });
    } else {
        // With the reference cleared, price_line finds no panel to refresh for each row. It is not
        // restored afterwards.
        articles.oCena_zak = session::WindowRef{};
        const bool numeric = v && v->kind() == xbase::Value::Kind::Number;
        for (w.go_top(); !w.eof(); w.skip()) {
            if (v) {
                // A row whose amounts would not fit with the value takes
                // none of it: told, and left as it was.
                if (numeric) {
                    // Uses the same empty defaults as the price_line call below, so both judge the
                    // row by the same amounts.
                    const ItemAmounts a = calculate_item(inputs_with(w, field, v->number()), std::nullopt, std::nullopt);
                    if (const std::optional<ItemOverflow> o = item_overflow(a, w)) {
                        tell_item_overflow(*o);
                        // Skips the pricing as well as the new value; the loop still moves on to
                        // the next row.
                        continue;
                    }
                }
                // Pricing follows and may change the value again: a spread KOLI_ of 0 ends as 1 in
                // rows with an article code.
                w.put(field, *v);
            }
            // Items keep their own prices: a zero price is not filled from
            // whatever article was read last.
            if (const std::optional<ItemOverflow> o = price_line(w, articles, std::nullopt, std::nullopt))
                tell_item_overflow(*o);
        }
    }
    // One commit after the loop covers the changes of all rows.
    w.commit();
    w.go_top();
}

// Prices only the current record of the selected area, and does not commit it.
void KALKULISI() {
    if (const std::optional<ItemOverflow> o = price_line(xbase::current(), session::session())) tell_item_overflow(*o);
}

void KALKULISI1(const std::string& cPolje) {
    spread_field(xbase::current(), session::session(), cPolje, true);
    xbase::commit_all();
}

// Spreads the value without pricing, so amounts that depend on the field stay as they were until
// the rows are priced.
void KALKULISI2(const std::string& cPolje) {
    spread_field(xbase::current(), session::session(), cPolje, false);
    xbase::commit_all();
}

}  // namespace orders
