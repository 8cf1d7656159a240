/*
 * Builds the description part of an item form: the stock panel matching the session's REFERAT is
 * appended first, then the description panel, both into the dialog list the caller passes in. The
 * elements keep no copy of the session; visibility and text are small functions that read xOkvir2
 * and xx_OPIS whenever the dialog evaluates them. The help button and the description editor work
 * apart from that, one showing a fixed text, the other running on oRADNA.
 */
#include "docs/articles/description_panel.h"

#include <vector>

#include "docs/base/panel_colours.h"
#include "docs/articles/production_order_hooks.h"
#include "docs/articles/stock_panel_switch.h"
#include "docs/articles/stock_price_panel.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/text/lines.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

using dialogs::grid;

using text::join_crlf;

}  // namespace

namespace description_panel {

std::string help_text() {
    return join_crlf({
        "Upis OPISA artikla [Opis]",
        " ",
        "OPIS artikla zbog svoje dužine može da detaljnije",
        "definiše artikal sa dodatnim podacima i informacijama.",
        " ",
        "Bilo da je OPIS artikla preuzet iz šifarnika,",
        "ili je upisan ručno sa tastature u stavku dokumenta, može se",
        "ručnim upisom sa tastature ovaj opis korigovati i menjati.",
        "***",
        "Izmena i korekcija opisa artikla vrši se u registru artikala",
        "i važi za taj artikal bez obzira u kom objektu firme se nalazi.",
        "Postojeći opis artikla može se menjati i iz stavke dokumenta",
        "dugmetom [Opis artikla], ali posle toga se mora ponovo preuzeti",
        "u ovu stavku ponovnim upisom šifre artikla u ovu stavku.",
        " ",
        "Opis artikla štampa se u dokumentu onako kako je upisan.",
    });
}

void HELP_(const std::string& topic) {
    // The comparison is exact and case-sensitive; the panel's button passes "opis" in lower case.
    if (topic == "opis") tolmir::C_PROCITAJ(help_text(), "OPIS");
}

}  // namespace description_panel

void PRIKAZ_ZALIHA_ARTIKLA(dialogs::Dialog& GetList) {
    auto& s = session::session();
    XOKVIR2(0);
    if (s.REFERAT == "PROIZVODNI NALOG") {
        // Set before the hook runs, because the hook is handed the list through this pointer. It
        // is not reset here, so it may be used only while GetList exists.
        GetLista() = &GetList;
        if (article_hooks().artikal_prikaz_zaliha_PN)
            article_hooks().artikal_prikaz_zaliha_PN(*GetLista());
        else
            tolmir::C_GRESKA("Programer", "artikal_prikaz_zaliha_PN");
    } else if (s.REFERAT == "PROIZVODNO TREBOVANJE" || s.REFERAT == "PROIZVODNA RECEPTURA") {
        ARTIKAL_PRIKAZ_ZALIHA_PT(GetList);
    } else {
        dialogs::Box box;
        box.title = "PRIKAZ_ZALIHA_ARTIKLA";
        box.lines = {"== GREŠKA U PROGRAMU =="};
        dialogs::ui().message(box);
    }
    // Runs after each branch, so a form whose stock panel could not be built still gets its
    // description panel.
    ARTIKAL_PRIKAZ_OPISA(GetList);
}

void ARTIKAL_PRIKAZ_OPISA(dialogs::Dialog& GetList) {
    // PRIKAZ_ZALIHA_ARTIKLA has already made this call; a form that appends this panel alone gets
    // it here.
    XOKVIR2(0);
    const dialogs::CellColors frame = platform_colours({2, -2});
    // Only the frame carries the visibility condition; the other four elements name it as their
    // container by its id.
    GetList
        .add(dialogs::group_box(grid(3.5, 0, 71, 5.4), std::string(" Opis Artikla"))
                 .with_id(kDescriptionFrameId)
                 .with_colors(frame.fg, frame.bg))
        .shown_when([] { return session::session().xOkvir2; });
    GetList.add(dialogs::push_button(grid(0, 0, 1.8, 0.6), std::string(" "),
                                     [](dialogs::Window&) { description_panel::HELP_("opis"); })
                    .with_id(kDescriptionHelpId)
                    .inside(kDescriptionFrameId)
                    .with_pointer(dialogs::Pointer::Hand));
    GetList.add(dialogs::text(grid(0.5, 29, 0, 0), std::string("|")).inside(kDescriptionFrameId));
    // Derived from the frame height 5.4, so this mark sits at 4.2. The text below takes 5.4 - 2 =
    // 3.4 in the same way; a new frame height must be changed in all three places.
    GetList.add(dialogs::text(grid(5.4 - 1.2, 29, 0, 0), std::string("|")).inside(kDescriptionFrameId));
    const dialogs::CellColors text = platform_colours({8, -2});
    GetList.add(dialogs::text(grid(1, 1, 69, 5.4 - 2), [] { return session::session().xx_OPIS; })
                    .with_id(kDescriptionTextId)
                    .inside(kDescriptionFrameId)
                    .with_font(dialogs::font("10.Courier"))
                    .with_colors(text.fg, text.bg)
                    .with_wrap());
}

void POZOVI_OPIS_ARTIKLA() {
    // Created before the select so that it remembers the caller's area, which it also restores if
    // OPIS_ARTIKLA throws.
    xbase::SelectionGuard keep;
    xbase::select("oRADNA");
    OPIS_ARTIKLA();
}

}  // namespace docs
