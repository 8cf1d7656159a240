#include "orders/pricing.h"

#include "orders/item_common.h"

#include <cmath>

#include "maker/tolmir.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {

ItemAmounts calculate_item(const ItemInputs& in, std::optional<double> default_vpr,
                           std::optional<double> default_mpr) {
    ItemAmounts a;
    a.KOLI_ = in.KOLI_;
    if (a.KOLI_ == 0 && in.has_code) a.KOLI_ = 1;
    a.CENA_VPR_ = in.CENA_VPR_;
    a.CENA_MPR_ = in.CENA_MPR_;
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
    if (a.VRED_FBR_ != 0) {
        a.DKUR_ = a.VRED_FBR_ - a.RABD_ + a.VRED_NAB_ + a.VRED_FAK_ + a.PPOD_;
        a.CENA_DEV_ = R2(tolmir::NULA(a.DKUR_, q));
    }

    // The same chain on the price-list value, for the panel only.
    const double d = R2(a.VRED_MPR_ * in.RABP_ / 100);
    const double e1 = R2(in.EXTD_ * q);
    const double e2 = R2((a.VRED_MPR_ - d) * (in.INTD_ / 100));
    const double t = R2((a.VRED_MPR_ - d + e1 + e2) * (in.PPUP_ / 100));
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
    try {
        a.put(field, value);
    } catch (const xbase::Error& e) {
        tolmir::C__GRESKA(caption + ";Vrednost nije upisana u polje " + field + ";" + e.what());
    }
}

}  // namespace

void price_line(xbase::WorkArea& w, session::ArticlesState& articles, std::optional<double> default_vpr,
                std::optional<double> default_mpr) {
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
    const ItemAmounts a = calculate_item(in, default_vpr, default_mpr);

    w.put("KOLI_", a.KOLI_);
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
    if (dialogs::Window* panel = articles.oCena_zak.get()) panel->refresh();
}

void price_line(xbase::WorkArea& line, session::ArticlesState& articles) {
    // The defaults of the article read last, as articles::last_article_prices
    // gives them, but from the state passed in.
    std::optional<double> vpr, mpr;
    if (articles.xx_declared) {
        vpr = articles.xx_CENA_VPR;
        mpr = articles.xx_CENA_MPR;
    }
    price_line(line, articles, vpr, mpr);
}

void spread_field(xbase::WorkArea& w, session::ArticlesState& articles, const std::string& field, bool recalculate) {
    if (!w.eof()) {
        const xbase::Value v = w.get(field);
        w.eval([&](xbase::WorkArea& a) { a.put(field, v); });
    }
    if (recalculate) {
        articles.oCena_zak = session::WindowRef{};
        w.go_top();
        while (!w.eof()) {
            // Items keep their own prices: a zero price is not filled from
            // whatever article was read last.
            price_line(w, articles, std::nullopt, std::nullopt);
            w.skip();
        }
    }
    w.commit();
    w.go_top();
}

void KALKULISI() { price_line(xbase::current(), session::session()); }

void KALKULISI1(const std::string& cPolje) {
    spread_field(xbase::current(), session::session(), cPolje, true);
    xbase::commit_all();
}

void KALKULISI2(const std::string& cPolje) {
    spread_field(xbase::current(), session::session(), cPolje, false);
    xbase::commit_all();
}

}  // namespace orders
