#include "docs/code_list/code_entry_panel.h"

#include <vector>

#include "docs/code_list/article_activation.h"
#include "docs/articles/article_picker.h"
#include "docs/articles/description_panel.h"
#include "docs/base/key_tones.h"
#include "docs/base/panel_colours.h"
#include "docs/articles/production_order_hooks.h"
#include "maker/tolmir.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/ui.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

using dialogs::grid;

using text::join_crlf;

// The panel's edge: the item line its routines and entries show and take.
xbase::WorkArea* work_item() {
    xbase::WorkArea* a = xbase::area("oRADNA");
    return a && !a->eof() ? a : nullptr;
}

std::string item_code() {
    const xbase::WorkArea* a = work_item();
    return a ? a->str("ROBS_") : std::string();
}

bool starts_with_digit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// The panel's labels of the code and name columns.
std::string tt1 = "ŠIFRA";
std::string tt2 = "NAZIV ARTIKLA            ";

}  // namespace

void UPIS_SIFRE_ARTIKLA(dialogs::Dialog& GetList) {
    auto& s = session::session();
    const xbase::WorkArea* radna = work_item();
    s.yROBS = radna ? radna->str("ROBS_") : std::string(5, ' ');
    s.yROBN = radna ? radna->str("ROBN_") : std::string(25, ' ');
    s.upissifre = false;
    const dialogs::Font helv = dialogs::font("8.Helv");
    const dialogs::Pointer aCUR = dialogs::Pointer::Hand;

    GetList.add(dialogs::group_box(grid(0, 0, 71, 3.4), std::string("Artikal")).with_id(kArticlePanelId));
    GetList.add(dialogs::push_button(grid(1, 41, 14, 1.0), std::string("Opis  F11"),
                                     [](dialogs::Window&) { POZOVI_OPIS_ARTIKLA(); })
                    .with_id(kDescriptionButtonId)
                    .with_font(helv)
                    .with_tooltip("Pregled i izmena dugačkog naziva;dodatnog detaljnog opisa artikla.")
                    .with_key(dialogs::function_key(11))
                    .with_pointer(aCUR));
    GetList.add(dialogs::push_button(grid(1, 56, 14, 1.0), std::string("Šifarnik  F12"),
                                     [](dialogs::Window&) { __SIFARNIK_ARTIKALA(); })
                    .with_id(kCodeListButtonId)
                    .with_font(helv)
                    .with_tooltip("Šifarnik gotovih proizvoda")
                    .with_key(dialogs::function_key(12))
                    .with_pointer(aCUR));

    const dialogs::CellColors label = platform_colours({9, 15});
    const dialogs::CellColors value = platform_colours({10, 0});
    const auto shown = [](dialogs::Element e) {
        e.as_read_only();
        return e;
    };
    tt1 = "ŠIFRA";
    GetList.add(shown(dialogs::entry(grid(1, 2, 0, 0), [] { return tt1; }, {}))
                    .with_colors(label.fg, label.bg)
                    .with_width(5)
                    .with_pointer(aCUR)
                    .with_tooltip("Šifra mora biti upisana kao broj od 00000 do 99999;Ako se, umesto broja, upišu "
                                  "početna slova naziva,;ulazi se u šifarnik u kome se artikal/usluga traži;po nazivu, "
                                  "barkodu, kataloškom broju, reči u nazivu,;i ostalom, i preuzima se ovde u stavku "
                                  "dokumenta."));
    tt2 = "NAZIV ARTIKLA            ";
    GetList.add(shown(dialogs::entry(grid(1, 10, 0, 0), [] { return tt2; }, {}))
                    .with_colors(label.fg, label.bg)
                    .with_width(25));

    GetList.add(dialogs::push_button(grid(2, 0, 1.8, 0.6), std::string(" "),
                                     [](dialogs::Window&) { code_panel::HELP_("sifra"); })
                    .with_id(kCodeHelpId)
                    .with_pointer(aCUR));
    GetList.add(dialogs::push_button(grid(2, 8.5, 1.8, 0.6), std::string(" "),
                                     [](dialogs::Window&) {
                                         code_panel::HELP_("naziv");
                                         code_panel::HELP_("opis");
                                     })
                    .with_id(kNameHelpId)
                    .with_pointer(aCUR));
    GetList.add(shown(dialogs::entry(grid(2, 10, 0, 0), [] { return session::session().yROBN; }, {}))
                    .with_id(kNameId)
                    .with_fg(*value.fg)
                    .with_width(25)
                    .with_pointer(aCUR)
                    .with_tooltip("Naziv, kao i svi ostali podaci,;preuzimaju se sa šifre-kartice"));
    // An article set that was never declared has no catalogue number yet.
    if (!s.xx_declared) s.xx_DOBK = std::string(25, ' ');
    GetList.add(shown(dialogs::entry(grid(2, 41, 0, 0), [] { return session::session().xx_DOBK; }, {}))
                    .with_id(kCatalogueId)
                    .with_fg(*value.fg)
                    .with_width(25)
                    .with_pointer(aCUR)
                    .with_tooltip("Kataloški broj je interna;šifra proizvođača-dobavljača."));

    s.upissifre = false;
    s.upissifre = text::is_blank(item_code());
    GetList.add(dialogs::entry(
                    grid(2, 2, 0, 0), [] { return session::session().yROBS; },
                    [](const std::string& v) { session::session().yROBS = v; })
                    .with_id(kCodeId)
                    .with_mask("XXXXX")
                    .with_width(5)
                    .enabled_when([] { return session::session().upissifre; })
                    .when_focused([](dialogs::Window&) { ULAZ_SIFRE_ARTIKLA(); })
                    .with_action([](dialogs::Window& w) { IZLAZ_SIFRE_ARTIKLA(w); }));
}

void ULAZ_SIFRE_ARTIKLA() { dialogs::ui().beep(80, tones::kLength); }

void IZLAZ_SIFRE_ARTIKLA(dialogs::Window& GetList) {
    auto& s = session::session();
    const std::string typed = s.yROBS;
    if (s.REFERAT == "PROIZVODNI NALOG") {
        AKTIVIRAJ_SIFARNIK_ARTIKALA(typed);
        const std::string sifraproizvoda = item_code();
        if (article_hooks().ucitavanje_zaliha_artikla)
            article_hooks().ucitavanje_zaliha_artikla(sifraproizvoda);
        else
            tolmir::C_GRESKA("Programer", "ucitavanje_zaliha_artikla");
    } else if (s.REFERAT == "PROIZVODNA RECEPTURA" || s.REFERAT == "PROIZVODNO TREBOVANJE") {
        // Text that is no number keeps no code ("00000" is no article) until
        // the code list gives one.
        if (xbase::WorkArea* w = work_item())
            w->put("ROBS_", starts_with_digit(typed) ? normalize_article_code(typed) : std::string(5, ' '));
        AKTIVIRAJ_SIFARNIK_ARTIKALA(typed);
        UCITAVANJE_ZALIHA_ARTIKLA_EXTERNO();
    } else {
        tolmir::C_GRESKA("Programer", "IZLAZ_SIFRE_ARTIKLA");
    }
    s.upissifre = false;
    GetList.refresh();
    s.yROBS = item_code();
    if (text::is_blank(s.yROBS)) {
        s.upissifre = true;
        GetList.refresh();
        GetList.focus(kCodeId);
    }
}

namespace code_panel {

void HELP_(const std::string& topic) {
    if (topic == "sifra") {
        tolmir::C_PROCITAJ(join_crlf({"Upis ŠIFRE artikla [Šifra]",
                                      " ",
                                      "Ako se ne upiše šifra artikla, već se pritisne",
                                      "    taster [ Esc ] jednom ili dva puta ",
                                      "na prazno polje za šifru, tada se prekida rad.",
                                      " ",
                                      "Ako se upiše broj od 1 do 99999 tada se artikal",
                                      "sa tim brojem automatski preuzima iz šifarnika, ako tu",
                                      "postoji, odnosno preuzimaju se svi podaci u dokument.",
                                      " ",
                                      "Ako se upišu početna slova naziva ili se ostavi prazno,",
                                      "    pa se pritisne taster [ Enter ] ",
                                      "otvara se spisak artikala uređen po abecedi naziva",
                                      "iz koga se vrši izbor artikla i preuzimanje izabrane",
                                      "stavke sa [ Enter ] u dokument."}),
                           "ŠIFRA");
    } else if (topic == "naziv") {
        tolmir::C_PROCITAJ(join_crlf({"Upis NAZIVA artikla [Naziv]",
                                      " ",
                                      "NAZIV artikla upisuje se iz Registra artikala",
                                      "upisom podataka u Registar Karticu artikla.",
                                      "U ovu stavku dokumenta preuzima se iz kartice artikla",
                                      "uvek kada se upiše Šifra artikla i pritisne [Enter].",
                                      " ",
                                      "Naziv artikla štampa se u dokumentu kako je upisan."}),
                           "NAZIV");
    } else if (topic == "opis") {
        tolmir::C_PROCITAJ(join_crlf({"Upis OPISA artikla [Opis]",
                                      " ",
                                      "OPIS artikla zbog svoje dužine može da detaljnije",
                                      "definiše artikal sa dodatnim podacima i informacijama.",
                                      " ",
                                      "Bilo da je OPIS artikla preuzet iz šifarnika,",
                                      "ili je upisan ručno sa tastature u stavku dokumenta, može se",
                                      "ručnim upisom sa tastature ovaj opis korigovati i menjati.",
                                      " ",
                                      "Izmena i korekcija opisa artikla vrši se u registru artikala",
                                      "i važi za taj artikal bez obzira u kom objektu firme se nalazi.",
                                      "Postojeći opis artikla može se menjati i iz stavke dokumenta",
                                      "dugmetom [Opis artikla], ali posle toga se mora ponovo preuzeti",
                                      "u ovu stavku ponovnim upisom šifre artikla u ovu stavku.",
                                      " ",
                                      " ",
                                      "Opis artikla/usluge štampa se u dokumentu onako kako je upisan."}),
                           "OPIS");
    }
}

}  // namespace code_panel

}  // namespace docs
