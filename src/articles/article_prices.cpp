#include "articles/article_prices.h"

#include <cstdlib>

#include "platform/xbase/dbf_format.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace articles {

double R2(double x) {
    // The table engine's own decimal rounding, so that a computed amount and the
    // stored one never differ by a cent.
    const auto s = xbase::dbf::format_number(x, 40, 2);
    if (!s) return x;
    return std::strtod(s->c_str(), nullptr);
}

ArticlePrices last_article_prices() {
    const session::Session& s = session::session();
    if (!s.xx_declared) return {};
    return {s.xx_CENA_VPR, s.xx_CENA_MPR};
}

double CENA_ZAK() {
    const xbase::WorkArea& w = xbase::current();
    const double q = w.num("KOLI_");
    double rab = 0, ext = 0, intd = 0;
    if (q != 0) {
        rab = w.num("RABD_") / q;
        ext = w.num("VRED_FAK_") / q;
        intd = w.num("VRED_NAB_") / q;
    }
    session::Session& s = session::session();
    double p = last_article_prices().mpr.value_or(0) - rab + ext + intd;
    p = R2(p * (1 + w.num("PPUP_") / 100));
    s.Cena_zak = p;
    return p;
}

}  // namespace articles
