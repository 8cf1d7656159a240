// The stock and price panel of the item dialog.
#include <cstdio>
#include <memory>

#include "articles/article_lookup.h"
#include "articles/article_prices.h"
#include "maker/tolmir.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace articles {
namespace {

using dialogs::grid;

// A number in a picture of that many characters and decimals; a value that
// does not fit shows as asterisks, as the pictures do.
std::string picture_number(double v, int width, int decimals) {
    return text::transform(v, text::field_picture(width, decimals));
}

std::string picture_date(const std::chrono::year_month_day& d) {
    if (!d.ok()) return std::string(10, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

std::optional<dialogs::Color> palette_code(int code) {
    // Negative codes stand for the window's own colour.
    if (code < 0) return std::nullopt;
    return dialogs::palette(code);
}

}  // namespace

std::pair<int, int> ABOJASLOVA() {
    std::pair<int, int> pair{2, -2};
    const xbase::WorkArea* radna = xbase::area("oRADNA");
    if (radna && !text::is_blank(radna->str("ROBS_")) && session::session().xx_ZALI <= 0) pair = {0, 3};
    return pair;
}

void ARTIKAL2_PRIKAZ_ZALIHA_ARTIKLA(dialogs::Dialog& GetList) {
    auto& s = session::session();
    const dialogs::Font caption_font = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, false);
    const dialogs::Font value_font = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);

    GetList.add(dialogs::group_box(grid(4.5, 0, 80, 7), "Zalihe objekta (" + s.IoB + ") " + s.object.MAG_NAZ)
                    .with_id(kPanelId)
                    .with_font(caption_font));

    const auto value = [&](double row, double col, std::function<std::string()> shown,
                           const std::string& id = {}) -> dialogs::Element& {
        dialogs::Element& e =
            GetList.add(dialogs::entry(grid(row, col, 0, 0), std::move(shown), {}).inside(kPanelId).with_font(value_font));
        e.as_read_only();
        if (!id.empty()) e.with_id(id);
        return e;
    };
    const auto label = [&](double row, double col, const std::string& caption) {
        GetList.add(dialogs::text(grid(row, col, 0, 0), caption).inside(kPanelId).with_font(caption_font));
    };

    constexpr const char* kPrice = "9999999999.99";
    double row = 1.5;
    // The stock's colours are checked again at every refresh: a new article's
    // negative or zero stock shows in the warning colours.
    value(row, 1, [] { return picture_number(session::session().xx_ZALI, 15, 3); }, kStockFieldId)
        .with_mask("99999999999.999")
        .with_colors_when([] {
            const auto [fg, bg] = ABOJASLOVA();
            return dialogs::CellColors{palette_code(fg), palette_code(bg)};
        });
    value(row, 20, [] { return text::pad_right(text::left(session::session().xx_MERA, 3), 3); }, "xx_MERA").with_mask("XXX");
    label(row, 43, "Pdv %");
    label(row, 59, "Grupa");
    label(row, 70, "Rok");
    value(row, 28, [] { return picture_date(session::session().xx_DAT0); }, "xx_DAT0").with_mask("XXXXXXXXXX");
    value(row, 49, [] { return text::pad_right(text::left(session::session().xx_TARI, 1), 1); }, "xx_TARI").with_mask("X");
    // Half a column to the right of its place: the one-character field before it
    // needs its frame, which a character cell of the screen font does not hold.
    value(row, 51.5, [] { return picture_number(session::session().xx_PPUP, 5, 0); }, "xx_PPUP").with_mask("99999");
    value(row, 65, [] { return text::pad_right(text::left(session::session().xx_GRUP, 2), 2); }, "xx_GRUP").with_mask("XX");
    value(row, 74, [] { return picture_number(session::session().xx_ROK, 3, 0); }, "xx_ROK").with_mask("999");

    row += 1.6;
    label(row, 1, "CENE:");
    label(row + 0.7, 1, "Devizna cena");
    label(row, 18, "PLC Proizvođačka");
    label(row + 0.7, 18, "Planska Cena");
    label(row, 37, "PPC Proizvođačka");
    label(row + 0.7, 37, "Prodajna Cena ");
    label(row, 54, "PPC Cena uvećana");
    label(row + 0.7, 54, "sa dažbinama (plaća kupac)");

    row += 2;
    value(row, 1, [] { return picture_number(session::session().xx_CENA_DEV, 13, 2); }, "xx_CENA_DEV").with_mask(kPrice);
    value(row, 18, [] { return picture_number(session::session().xx_CENA_VPR, 13, 2); }, "xx_CENA_VPR").with_mask(kPrice);
    value(row, 37, [] { return picture_number(session::session().xx_CENA_MPR, 13, 2); }, "xx_CENA_MPR").with_mask(kPrice);

    {
        xbase::SelectionGuard keep;
        if (xbase::select("oRADNA")) s.Cena_zak = R2(CENA_ZAK());
    }
    s.oCena_zak = session::WindowRef{};
    value(row, 54, [] { return picture_number(session::session().Cena_zak, 13, 2); }, kCustomerPriceFieldId)
        .with_mask(kPrice);

    // The panel's price field is redrawn by the item calculation while the window is open.
    auto holder = std::make_shared<session::OpenWindow>();
    dialogs::Action before = GetList.on_open;
    GetList.on_open = [holder, before](dialogs::Window& w) {
        holder->bind(w);
        session::session().oCena_zak = holder->ref();
        if (before) before(w);
    };
}

}  // namespace articles
