#include "orders/pricing.h"

#include "orders/item_common.h"

#include <cmath>

#include "maker/tolmir.h"
#include "platform/text/text.h"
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

void KALKULISI_WITH(std::optional<double> default_vpr, std::optional<double> default_mpr) {
    xbase::WorkArea& w = xbase::current();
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
    tolmir::PLACE("FKvrednost", "VRED_FBR_", a.VRED_FBR_);
    tolmir::PLACE("VPvrednost", "VRED_VPR_", a.VRED_VPR_);
    tolmir::PLACE("MPvrednost", "VRED_MPR_", a.VRED_MPR_);
    tolmir::PLACE("RABAT", "RABD_", a.RABD_);
    tolmir::PLACE("AKCIZA JMR", "VRED_FAK_", a.VRED_FAK_);
    tolmir::PLACE("AKCIZA %", "VRED_NAB_", a.VRED_NAB_);
    tolmir::PLACE("PDV", "PPOD_", a.PPOD_);
    tolmir::PLACE("DEVcena", "CENA_DEV_", a.CENA_DEV_);
    tolmir::PLACE("DEVkurs", "DKUR_", a.DKUR_);

    session::Session& s = session::session();
    s.Cena_zak = a.Cena_zak;
    if (dialogs::Window* panel = s.oCena_zak.get()) panel->refresh();
}

void KALKULISI() {
    const ArticlePrices p = last_article_prices();
    KALKULISI_WITH(p.vpr, p.mpr);
}

namespace {

void spread(const std::string& cPolje) {
    xbase::WorkArea& w = xbase::current();
    if (w.eof()) return;  // no rows: nothing to spread
    const xbase::Value v = w.get(cPolje);
    w.eval([&](xbase::WorkArea& a) { a.put(cPolje, v); });
}

}  // namespace

void KALKULISI1(const std::string& cPolje) {
    xbase::WorkArea& w = xbase::current();
    spread(cPolje);
    session::session().oCena_zak = session::WindowRef{};
    w.go_top();
    while (!w.eof()) {
        // Items keep their own prices: a zero price is not filled from whatever
        // article was read last.
        KALKULISI_WITH(std::nullopt, std::nullopt);
        w.skip();
    }
    xbase::commit_all();
    w.go_top();
}

void KALKULISI2(const std::string& cPolje) {
    xbase::WorkArea& w = xbase::current();
    spread(cPolje);
    xbase::commit_all();
    w.go_top();
}

}  // namespace orders
