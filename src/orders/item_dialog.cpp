#include "orders/item_dialog.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "articles/article_lookup.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "orders/item_common.h"
#include "orders/item_help.h"
#include "platform/dialogs/ui.h"
#include "orders/list_alias.h"
#include "orders/pricing.h"
#include "orders/work_table.h"
#include "planning/variants.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "settings/readers.h"

namespace orders {
namespace {

constexpr const char* kMoneyPicture = "999999999999.99";

// The item dialog's window edge: its entries find the work line by its alias
// on each event; the pricing they call takes the line.
// Prices the work line, telling a value that would not fit (the line is then
// left as it was).
void price_work_line() {
    xbase::WorkArea* line = xbase::area(kWorkAlias);
    if (!line || line->eof()) return;
    if (const std::optional<ItemOverflow> o = price_line(*line, session::session())) tell_item_overflow(*o);
}

// A typed input of the calculation is refused, with the box naming the value,
// when the line priced with it would hold a value that does not fit its field.
bool fits_priced(const char* field, const std::string& typed) {
    const xbase::WorkArea* line = xbase::area(kWorkAlias);
    if (!line || line->eof()) return true;
    const std::optional<ItemOverflow> o =
        overflow_with(*line, session::session(), field, std::strtod(text::trim(typed).c_str(), nullptr));
    if (o) tell_item_overflow(*o);
    return !o;
}

// An entry on a work-table field that recalculates the line when its value
// was changed; a value with which the line would not fit its fields is refused.
dialogs::Element recalculating_entry(dialogs::Place p, const char* field) {
    auto changed = std::make_shared<bool>(false);
    dialogs::Element e = dialogs::entry(
        p, [field] { return field_text(kWorkAlias, field); },
        [field, changed](const std::string& t) {
            const std::string before = field_text(kWorkAlias, field);
            store_field_text(kWorkAlias, field, t);
            *changed = field_text(kWorkAlias, field) != before;
        });
    e.id = field;
    shaped_as_field(e, kWorkAlias, field);
    e.valid = [field](const std::string& t) { return fits_priced(field, t); };
    e.action = [changed](dialogs::Window& w) {
        if (!*changed) return;
        *changed = false;
        price_work_line();
        w.refresh();
    };
    return e;
}

// A new article brings its own prices and VAT rate: the line is priced again
// as soon as the code field has taken one, so no line is stored with the new
// prices beside the old amounts.
void recalculate_on_new_article(dialogs::Dialog& d) {
    for (dialogs::Element& e : d.elements) {
        if (e.id != articles::kCodeFieldId) continue;
        e.action = [leave = std::move(e.action)](dialogs::Window& w) {
            xbase::WorkArea* line = xbase::area(kWorkAlias);
            const std::string before = line && !line->eof() ? line->str("ROBS_") : std::string();
            if (leave) leave(w);
            line = xbase::area(kWorkAlias);
            if (!line || line->eof() || line->str("ROBS_") == before) return;
            price_work_line();
            w.refresh();
        };
    }
}

dialogs::Element money_display(dialogs::Place p, const char* field) {
    return field_display(p, kWorkAlias, field).with_mask(kMoneyPicture).with_id(field);
}

dialogs::Element help_button(double row, std::function<void()> show, const dialogs::Font& f) {
    return dialogs::push_button(dialogs::grid(row, 0.5, 2.4, 1), "?", [show = std::move(show)](dialogs::Window&) {
               show();
           })
        .with_font(f);
}

}  // namespace

bool STOPIZLAZ(bool view_mode, bool cancelled) {
    if (view_mode) return true;
    const xbase::WorkArea* w = xbase::area(kWorkAlias);
    if (!w || w->eof()) return true;
    const double quantity = w->num("KOLI_");
    if (quantity == 0 || (quantity < 0 && !cancelled)) {
        tolmir::C_GRESKA("Količina neispravna", "STOP");
        return false;
    }
    if (text::is_blank(w->str("ROBS_"))) {
        tolmir::C_GRESKA("Šifra artikla nije upisana", "STOP");
        return false;
    }
    return true;
}

void _TABELA_OBRADI_STAVKU_ARTIKLA(bool edit_kljuc) {
    session::Session& s = session::session();
    s.date_format = "dd.mm.yyyy";
    {
        const xbase::WorkArea& cur = xbase::current();
        if (text::trim(cur.str("BRJ0_")) == "PONISTENO") {
            tolmir::C__GRESKA("Stavka je poništena - ne može se koristiti");
            return;
        }
    }
    xbase::select(kWorkAlias);
    xbase::WorkArea& w = xbase::current();
    if (w.eof()) return;
    // The cancellation negates the quantity: such a line may keep it.
    const bool cancelled = w.num("KOLI_") < 0;
    if (empty_date(w.date("VAL1_"))) {
        if (const xbase::WorkArea* list = xbase::area(kListAlias)) w.put("VAL1_", list->date("VAL1_"));
    }

    dialogs::Dialog d;
    d.title = kItemDialogTitle;
    articles::ARTIKAL1_UCITAVANJE_ZALIHA_ARTIKLA();
    s.EDITOVANJE_STAVKE = true;
    articles::ARTIKAL3_UPIS_SIFRE_ARTIKLA(d, edit_kljuc);
    recalculate_on_new_article(d);
    articles::ARTIKAL2_PRIKAZ_ZALIHA_ARTIKLA(d);
    price_work_line();

    const dialogs::Font fo1 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, false);
    const dialogs::Font fo2 = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);
    dialogs::Color co0, co1, co2, co3, co4;
    dialogs::Font of1, of2, of3, of4;
    dialogs::Pointer aCUR = dialogs::Pointer::Default, oCUR = dialogs::Pointer::Default;
    tolmirx::I2018(co0, co1, co2, co3, co4, of1, of2, of3, of4, aCUR, oCUR);
    const dialogs::DynBool editable = [edit_kljuc] { return !edit_kljuc; };

    double row = 12.5;
    d.add(help_button(row, [] { HELP__STAVKA_ARTIKLA("UPIS KOLICINE"); }, fo1));
    d.add(dialogs::text(dialogs::grid(row, 4, 0, 1), "Količina")).with_font(fo1);
    d.add(recalculating_entry(dialogs::grid(row, 21, 0, 1), "KOLI_")).with_font(fo2).enabled_when(editable);
    d.add(field_entry(dialogs::grid(row, 38, 0, 1), kWorkAlias, "MERA_")).with_font(fo2).enabled_when(editable);
    d.add(help_button(row, [] { HELP__STAVKA_ARTIKLA("ROK ZA PROIZVODNJU I ISPORUKU PROIZVODA"); }, fo1)).place.col = 46;
    d.add(dialogs::text(dialogs::grid(row, 50, 0, 1), "Rok")).with_font(fo1);
    {
        dialogs::Element due = dialogs::date_field(dialogs::grid(row, 63, 0, 1), s.DATUM1);
        due.get_date = [] {
            const xbase::WorkArea* a = xbase::area(kWorkAlias);
            return a && !a->eof() ? a->date("VAL1_") : xbase::empty_date();
        };
        due.set_date = [](xbase::Date dt) {
            if (xbase::WorkArea* a = xbase::area(kWorkAlias); a && !a->eof()) a->put("VAL1_", dt);
        };
        due.id = "VAL1_";
        due.tooltip = "Datum isteka roka";
        due.popup_title = "Datum isteka roka";
        d.add(due).with_font(fo2).enabled_when(editable);
    }

    struct PriceRow {
        const char* help;
        const char* help_title;
        const char* caption;  // two lines
        const char* price;
        const char* note;     // "PO CENOVNIKU" / "PO UGOVORU"
        int note_color;
        const char* value;
    };
    const PriceRow prices[] = {
        {kHelpPLC, kHelpPLCTitle, "PLC Proizvođačka;Planska Cena", "CENA_VPR_", nullptr, 0, "VRED_VPR_"},
        {kHelpPPC, kHelpPPCTitle, "PPC Proizvođačka;Prodajna Cena", "CENA_MPR_", "PO CENOVNIKU", 10, "VRED_MPR_"},
        {kHelpUPC, kHelpUPCTitle, "UPC Ugovorena;Prodajna Cena", "CENA_FBR_", "PO UGOVORU", 3, "VRED_FBR_"},
    };
    for (const PriceRow& p : prices) {
        row += 2.2;
        const std::string help = p.help, title = p.help_title;
        d.add(help_button(row, [help, title] { tolmir::C__PROCITAJ(help, title); }, fo1));
        d.add(dialogs::text(dialogs::grid(row - 0.7, 4, 0, 2), p.caption)).with_font(fo1);
        const bool agreed = std::string(p.price) == "CENA_FBR_";
        if (agreed)
            d.add(recalculating_entry(dialogs::grid(row, 21, 0, 1), p.price)).with_font(fo2).enabled_when(editable);
        else
            d.add(field_display(dialogs::grid(row, 21, 0, 1), kWorkAlias, p.price).with_id(p.price)).with_font(fo2);
        if (p.note) d.add(dialogs::text(dialogs::grid(row, 39, 0, 1), p.note)).with_font(fo1).with_fg(dialogs::palette(p.note_color));
        if (agreed) {
            d.add(dialogs::entry(
                      dialogs::grid(row, 55, 4, 1), [] { return field_text(kListAlias, "RSD_"); },
                      [](const std::string& t) { store_field_text(kListAlias, "RSD_", text::upper(t)); }))
                .with_id("RSD_")
                .with_mask("!!!")
                .with_font(fo2)
                .enabled_when(editable);
        } else {
            d.add(dialogs::text(dialogs::grid(row, 55, 0, 1), "RSD")).with_font(fo2);
        }
        d.add(money_display(dialogs::grid(row, 61, 16, 1), p.value)).with_font(fo2);
    }

    if (settings::ON_VARIJANTA_PROIZVODA() == "DA") {
        row += 1.5;
        // Variants are taken from the product's recipes into the edited row;
        // the fields show the variant taken at once.
        d.add(dialogs::push_button(dialogs::grid(row, 1, 40, 2), "Preuzmi Varijantu ovog Proizvoda",
                                   [](dialogs::Window& window) {
                                       {
                                           xbase::SelectionGuard keep;
                                           xbase::select(kWorkAlias);
                                           planning::VARIJANTA_PROIZVODA_PN_LIST();
                                       }
                                       window.refresh();
                                   }))
            .with_font(dialogs::font("10.Helv Bold"))
            .with_tooltip("Oznaka za Varijantu Proizvoda: povezuje proizvod sa recepturom proizvoda u slučaju kad "
                          "postoji više varijanti receptura za jednu istu šifru proizvoda");
        row += 2.3;
        d.add(dialogs::text(dialogs::grid(row, 1, 0, 1), "Šifra i opis varijante proizvoda:"));
        row += 1;
        d.add(field_display(dialogs::grid(row, 1, 4, 1), kWorkAlias, "DOBO_").with_id("DOBO_"))
            .with_mask("XX")
            .with_tooltip("Šifra varijante proizvoda");
        d.add(field_display(dialogs::grid(row, 6, 73, 1), kWorkAlias, "KLON_").with_id("KLON_"))
            .with_tooltip("Varijante proizvoda su tri iste šifre proizvoda, gde svaka ima malo drugačiju recepturu");
    }

    row += 3;
    d.add(dialogs::toolbar(dialogs::grid(row, 0, 80, 3))).with_id("oToolBar").with_font(of2);
    const double bw = 80.0 / 6;
    auto button = [&](const char* caption, int key, const char* tip, dialogs::Action a) -> dialogs::Element& {
        return d.add(dialogs::push_button(dialogs::grid(0, 0, bw, 3), caption, std::move(a)))
            .inside("oToolBar")
            .with_key(key)
            .with_tooltip(tip)
            .with_pointer(dral::ACUR())
            .with_font(of2);
    };
    button("Opis;artikla", dialogs::function_key(2),
           "[F2] Pregled i izmena dugačkog naziva odnosno dodatnog detaljnog opisa artikla.",
           [](dialogs::Window&) { articles::POZOVI_OPIS_ARTIKLA(); });
    button("Šifarnik;artikala", 0, "[F3] Registar-Šifarnik artikala - gotovih proizvoda",
           [](dialogs::Window&) { articles::__SIFARNIK_ARTIKALA(); })
        .enabled_when(editable);
    button("Šifra;artikla", dialogs::function_key(3),
           "[F3] Izmena šifre artikla - odnosno preuzimanje drugog artikla u ovu stavku",
           [](dialogs::Window& win) { articles::OPEN_CODE_FIELD(win); })
        .enabled_when(editable);
    button("Rabat;Akciza;PDV", 0, "Upis Rabata i Dažbina: akciza i PDV-a", [](dialogs::Window&) { RABAT_AKCIZA_PDV(); });
    button("Help", dialogs::function_key(1), "Uputstvo za rad [F1]", [](dialogs::Window&) { STAVKA_ARTIKLA_HELP(); });
    button("Exit", dialogs::kEsc, "Izlaz iz programa [Esc]", [edit_kljuc, cancelled](dialogs::Window& win) {
        xbase::select(kWorkAlias);
        if (STOPIZLAZ(edit_kljuc, cancelled)) win.close();
    });

    // The message line: the message of the element in use.
    auto window = std::make_shared<dialogs::Window*>(nullptr);
    d.add(dialogs::text(dialogs::grid(row + 3.5, 0, 80, 2),
                        [&d, window]() -> std::string {
                            const dialogs::Element* e = *window ? d.find((*window)->focused()) : nullptr;
                            return e ? e->tooltip : std::string();
                        }))
        .with_id("oMsgBox")
        .with_fg(dialogs::rgb(115, 159, 100))
        .with_font(of2)
        .with_wrap();
    d.on_open = [window, before = d.on_open](dialogs::Window& win) {
        *window = &win;
        if (before) before(win);
    };

    // The close box checks the item as Exit does.
    d.may_close = [edit_kljuc, cancelled](dialogs::Window&) {
        xbase::select(kWorkAlias);
        return STOPIZLAZ(edit_kljuc, cancelled);
    };

    dialogs::read(d);
    *window = nullptr;
    dialogs::ui().drop_typeahead();
    xbase::select(kWorkAlias);
}

void RABAT_AKCIZA_PDV() {
    const dialogs::Font fo1 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, false);
    const dialogs::Font fo2 = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);
    struct Row {
        const char* caption;
        const char* field;
        const char* mask;
        const char* amount;
    };
    const Row rows[] = {
        {"Rabat u % dat naručiocu", "RABP_", "", "RABD_"},
        {"Akciza u % na količinu", "INTD_", "", "VRED_NAB_"},
        {"Akciza u RSD po JMR", "EXTD_", "", "VRED_FAK_"},
        {"PDV stopa u %", "PPUP_", "99", "PPOD_"},
    };
    dialogs::Dialog d;
    d.title = kItemDialogTitle;
    // Under the item dialog's left edge, a quarter of its height down.
    d.on_owner = dialogs::OwnerPlace{dialogs::OwnerPlace::Corner::TopLeft, 0.25};
    double row = 0;
    for (const Row& r : rows) {
        row += 1.5;
        const std::string caption = r.caption;
        d.add(help_button(row, [caption] { tolmir::C__PROCITAJ(rate_help_text(caption), caption); }, fo1))
            .with_id(std::string("?") + r.field);
        d.add(dialogs::text(dialogs::grid(row, 4, 25, 1), r.caption)).with_font(fo1);
        dialogs::Element& rate = d.add(field_entry(dialogs::grid(row, 30, 0, 1), kWorkAlias, r.field));
        if (*r.mask) rate.with_mask(r.mask);
        const char* field = r.field;
        rate.with_font(fo2)
            .with_valid([field](const std::string& t) { return fits_priced(field, t); })
            .with_action([](dialogs::Window& w) {
                // Every departure from the field recalculates, changed or not.
                price_work_line();
                w.refresh();
            });
        d.add(money_display(dialogs::grid(row, 61, 16, 1), r.amount)).with_font(fo2);
    }
    row += 1.5;
    dialogs::ButtonStyle oConfig2 = dral::BUTTONXP__OCONFIG2();
    oConfig2.bg = dialogs::rgb(115, 159, 100);
    d.add(dialogs::push_button(dialogs::grid(row, 0.5, 10, 3), "OK", [](dialogs::Window& w) { w.close(); }))
        .with_style(oConfig2)
        .with_font(dialogs::font("11.Archivo Narrow Bold"));
    dialogs::read(d);
    xbase::select(kWorkAlias);
}

}  // namespace orders
