/*
 * Builds the stock frame by appending elements to the caller's dialog list, after one pass that
 * copies the session's warehouse code and name into IoB and IoB_name, the work record and the
 * external object. The elements hold functions instead of values: each one goes back to the
 * session when called, so later changes to the xx_ variables show without rebuilding the panel.
 * Labels and fields are tied to the frame through its id.
 */
#include "docs/articles/stock_price_panel.h"

#include <cstdio>
#include <functional>
#include <string>

#include "docs/articles/article_handoff.h"
#include "docs/base/panel_colours.h"
#include "docs/articles/stock_panel_switch.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

using dialogs::grid;
using session::Session;

// Gives ten blanks for an invalid date, as wide as a formatted one, so the field keeps its width.
// An unset date therefore never reaches the formatting.
std::string shown_date(const std::chrono::year_month_day& d) {
    if (!d.ok()) return std::string(10, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

}  // namespace

// The warehouse is copied first and the elements are added afterwards. Everything the elements
// keep is either captured by value or looked up in the session, because the local helpers and
// references end with this call.
void ARTIKAL_PRIKAZ_ZALIHA_PT(dialogs::Dialog& GetList) {
    auto& s = session::session();
    XOKVIR2(0);
    s.IoB = s.SIF_MAGMAT;
    s.IoB_name = s.NAZ_MAGMAT;
    // The write is skipped when the area is not open, stands past its last record or has no OPST_
    // column; the steps after it run all the same.
    if (xbase::WorkArea* radna = xbase::area("oRADNA"); radna && !radna->eof() && radna->field_index("OPST_") >= 0)
        radna->put("OPST_", s.SIF_MAGMAT);
    write_external_object(s.SIF_MAGMAT);

    const dialogs::CellColors red_on_white = platform_colours({2, -2});
    GetList
        .add(dialogs::group_box(grid(3.5, 0, 71, 5.4),
                                [] {
                                    const auto& v = session::session();
                                    return "Zalihe objekta [ " + v.SIF_MAGMAT + " ] " + v.NAZ_MAGMAT;
                                })
                 .with_id(kStockFrameId)
                 .with_font(dialogs::font("8.Helv Bold"))
                 .with_colors(red_on_white.fg, red_on_white.bg))
        .shown_when([] { return !session::session().xOkvir2; });

    const dialogs::Font label_font = dialogs::font("8.Helv");
    const auto label = [&](double row, double col, const char* caption) {
        GetList.add(dialogs::text(grid(row, col, 0, 0), std::string(caption))
                        .inside(kStockFrameId)
                        .with_font(label_font)
                        .with_fg(*platform_colour(8))
                        .with_align(dialogs::Align::Left));
    };
    // Returns the added element so that a caller can refine it further, as the first field does
    // with its colours.
    const auto field = [&](double row, double col, const char* variable, const char* picture,
                           std::function<std::string()> shown) -> dialogs::Element& {
        dialogs::Element& e = GetList.add(dialogs::entry(grid(row, col, 0, 0), std::move(shown), {})
                                              .with_id(std::string("GET_") + variable)
                                              .inside(kStockFrameId)
                                              .with_mask(picture)
                                              .with_colors(red_on_white.fg, red_on_white.bg));
        e.as_read_only();
        return e;
    };
    // Captures a member pointer, not the number, so each call formats the current value. The
    // picture is kept as a bare pointer, which holds because callers pass string literals.
    const auto number = [](double Session::*v, const char* picture) {
        return [v, picture] { return text::transform(session::session().*v, picture); };
    };
    // Cuts to the width before padding to it, so the text fills its mask exactly: with width 3,
    // "kg" becomes "kg " and a longer text loses its tail.
    const auto characters = [](std::string Session::*v, std::size_t width) {
        return [v, width] { return text::pad_right(text::left(session::session().*v, width), width); };
    };
    constexpr const char* kPrice = "9999999999.99";

    // Rows accumulate from here: 1, then 2.2 for the price captions, 2.9 for the prices under them
    // and 4.1 for the last line. Changing one step moves everything below it.
    double row = 1;
    label(row, 39, "PDV%");
    label(row, 53, "Grupa");
    label(row, 62, "Rok");
    // This field replaces the fixed colours with a function, so its colours can follow the
    // session's state.
    field(row, 1, "xx_ZALI", "99999999999.999", number(&Session::xx_ZALI, "99999999999.999"))
        .with_colors_when([] { return platform_colours(ABOJASLOVA()); });
    field(row, 20, "xx_MERA", "XXX", characters(&Session::xx_MERA, 3));
    field(row, 26, "xx_DAT0", "XXXXXXXXXX", [] { return shown_date(session::session().xx_DAT0); });
    field(row, 44, "xx_TARI", "X", characters(&Session::xx_TARI, 1));
    field(row, 46, "xx_PPUP", "99999", number(&Session::xx_PPUP, "99999"));
    field(row, 58, "xx_GRUP", "XX", characters(&Session::xx_GRUP, 2));
    field(row, 65.5, "xx_ROK", "999", number(&Session::xx_ROK, "999"));
    row += 1.2;
    label(row, 1, "Fakturna cena         ");
    label(row, 18, "Nabavna cena          ");
    label(row, 36, "Prosečna nabavna cena ");
    label(row, 54, "Tržišna prodajna cena ");
    row += 0.7;
    field(row, 1, "xx_CENA_FAK", kPrice, number(&Session::xx_CENA_FAK, kPrice));
    field(row, 18, "xx_CENA_NAB", kPrice, number(&Session::xx_CENA_NAB, kPrice));
    field(row, 37, "xx_CENA_VPR", kPrice, number(&Session::xx_CENA_VPR, kPrice));
    field(row, 54, "xx_CENA_MPR", kPrice, number(&Session::xx_CENA_MPR, kPrice));
    row += 1.2;
    field(row, 1, "xx_CENA_DEV", kPrice, number(&Session::xx_CENA_DEV, kPrice));
    label(row, 18, "EUR");
}

}  // namespace docs
