/*
 * Shows the article register of one object in a window and hands the chosen article back through
 * the hand-off file. SIFARNIK_ARTIKALA_EXTERNO fills the session's code list context, opens the
 * register and runs the window, repeating this while RESTARTSIFARNIKA is set. The window's actions
 * report through session flags: izlaz becomes the result, and the "." key sets the restart flag.
 * Many routines here work on the selected area, so the register must be selected before they are
 * called. The column set and the price column are chosen afresh at each opening.
 */
#include "docs/code_list/article_code_list.h"

#include <memory>

#include "docs/articles/article_card.h"
#include "docs/articles/article_handoff.h"
#include "docs/articles/article_refresh.h"
#include "docs/code_list/article_searches.h"
#include "docs/articles/object_price_groups.h"
#include "docs/base/settings_keys.h"
#include "docs/articles/stock_card_printout.h"
#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/ui.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/lines.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

using dialogs::grid;

constexpr double kToolbarWidth = 71;
// Each toolbar holds six buttons, so 71 / 6, about 11.83 columns each, fills its width exactly.
constexpr double kButtonWidth = kToolbarWidth / 6;
const dialogs::Color kButtonFace = dialogs::rgb(100, 30, 50);

// The lambda shares ownership of src, so the source lives as long as the column does. The field
// name is held as a bare pointer and must outlive the dialog, which the string literals passed
// here do.
dialogs::Column text_column(const std::shared_ptr<dialogs::WorkAreaSource>& src, const char* field,
                            const char* heading, int width) {
    dialogs::Column c;
    c.heading = heading;
    c.width = width;
    c.text = [src, field](int row) { return text::trim_right(src->value(row, field).text()); };
    return c;
}

dialogs::Column number_column(const std::shared_ptr<dialogs::WorkAreaSource>& src, const char* field,
                              const char* heading, const char* picture) {
    dialogs::Column c;
    c.heading = heading;
    c.width = 10;
    c.picture = picture;
    c.align = dialogs::Align::Right;
    c.text = [src, field, picture](int row) {
        const xbase::Value v = src->value(row, field);
        // A value that is not a number gives an empty cell instead of being passed to the picture
        // formatting.
        return v.kind() == xbase::Value::Kind::Number ? text::transform(v.number(), picture) : std::string();
    };
    return c;
}

void fill_context(session::CodeListContext& c, const std::string& code, const std::string& name,
                  const std::string& type) {
    c.objekat_sifra = code;
    c.objekat_naziv = name;
    c.objekat_tip = type;
    c.imespiska = code + " |  " + name + " " + type;
    c.SS_DBF = "OS_" + code + ".DBF";
    c.SS_DBF_S = "OS_" + code + "_S.NTX";
    c.SS_DBF_N = "OS_" + code + "_N.NTX";
    c.TT_DBF = "OT_" + code + ".DBF";
    c.TT_DBF_S = "OT_" + code + "_S.NTX";
}

// One opening of the window; the caller closes the register and reopens after ".".
void run_window(const std::string& object_code) {
    auto& s = session::session();
    const session::CodeListContext& c = s.code_list;
    // The register is taken from the selection, so open_code_list must have run and no other area
    // may have been selected since.
    xbase::WorkArea& reg = xbase::current();
    // Done before the dialog is built, so the list opens on the article or text that was handed
    // over.
    position_on_handoff(reg, ARTIKAL_CFG_CITAJ());

    const dialogs::Font name_font = tolmir::FONT_CODEPAGE(14, "Consolas", 238, true);
    const dialogs::Font button_font = tolmir::FONT_CODEPAGE(12, "Arial Narrow", 238, true);
    const dialogs::Font message_font = tolmir::FONT_CODEPAGE(11, "Arial Narrow", 238, true);

    dialogs::Dialog d;
    d.title = FGLNASLOV(c.imespiska);
    d.add(dialogs::text(grid(0, 2, 71 - 5, 1), c.imespiska))
        .with_id("imespiska")
        .with_font(name_font)
        .with_colors(dialogs::palette(10), dialogs::palette(0));
    d.add(dialogs::group_box(grid(2, 2, 71, 15), "")).with_id("oBrowBox");

    auto src = std::make_shared<dialogs::WorkAreaSource>(kCodeListAlias);
    std::vector<dialogs::Column> columns;
    columns.push_back(text_column(src, "ROBN_", "NAZIV ARTIKLA", 25));
    dialogs::Column code = text_column(src, "ROBS_", "ŠIFRA", 5);
    code.colors = [src](int row) { return code_colors(src->value(row, "FLAG_").text()); };
    columns.push_back(std::move(code));
    // Both flags are reset at each opening. A leftover izlaz could report an article that was not
    // taken, and a leftover restart flag would make the caller reopen the window endlessly.
    s.izlaz = false;
    s.RESTARTSIFARNIKA = false;
    // The setting is read once per opening, which is why switching the columns needs the window
    // closed and opened again. Exactly 1 shows price, stock and unit; any other value shows
    // catalogue number, link and barcode.
    if (read_number(keys::sifarnik_artikala_externi) == 1) {
        const PriceColumn p = price_column(c.objekat_tip);
        columns.push_back(number_column(src, p.field, p.caption, "9999999.99"));
        columns.push_back(number_column(src, "ZALI_", "Količina;zaliha", "999999.999"));
        columns.push_back(text_column(src, "MERA_", "Jed;mer", 3));
    } else {
        columns.push_back(text_column(src, "DOBK_", "KATALOŠKI BROJ", 25));
        columns.push_back(text_column(src, "VEZA_", "VEZA (LINK)", 15));
        columns.push_back(text_column(src, "ROBK_", "BARCOD", 25));
    }

    // Every operation runs on the register and leaves the list in front.
    const auto back_to_list = [](dialogs::Window& w) {
        xbase::select(kCodeListAlias);
        w.refresh();
        w.focus("oBrowse");
    };
    // The register is selected first because PREUZMI_NAZIV reads the current record of the
    // selected area. The hand-off is written before the window closes, while the register is still
    // open on the chosen row.
    const auto take = [&s](dialogs::Window& w) {
        xbase::select(kCodeListAlias);
        s.izlaz = true;
        PREUZMI_NAZIV(1);
        w.close();
    };
    // Mode 0 writes nothing, so the hand-off file stays as it was. The article activation relies
    // on this to see that nothing was picked.
    const auto leave = [&s](dialogs::Window& w) {
        xbase::select(kCodeListAlias);
        s.izlaz = false;
        PREUZMI_NAZIV(0);
        w.close();
    };
    // Turns a plain search or help routine into a button action. back_to_list is captured by value
    // because the returned action is used after this lambda has finished.
    const auto op = [back_to_list](void (*routine)()) {
        return [back_to_list, routine](dialogs::Window& w) {
            xbase::select(kCodeListAlias);
            routine();
            back_to_list(w);
        };
    };

    d.add(dialogs::browse(grid(0.1, 0.5, 70, 14.6), src, std::move(columns)))
        .with_id("oBrowse")
        .inside("oBrowBox")
        .with_font(dialogs::font("10.Courier"))
        .with_action(take);

    // The message serves twice: as the button's tooltip and, while the button has the focus, as
    // the text of the line at the bottom of the window.
    struct Button {
        const char* caption;
        int key;
        const char* message;
        dialogs::Action action;
    };
    const std::vector<Button> first = {
        {"Preuzmi;ENTER", 13,
         "Preuzmi podatke artikla u dokument ili u drugu operaciju - Taster [Enter]", take},
        {"Naziv;F2", dialogs::function_key(2), "Nađi po Nazivu - Taster [F2]", op(NADJI_NAZIV)},
        {"Šifra;F3", dialogs::function_key(3), "Nađi po Šifri - Taster [F3]", op(NADJI_SIFRU)},
        {"Word;F4", dialogs::function_key(4),
         "Nadji po reči sadržanoj bilo gde u nazivu arikla - Taster [F4]", op(NADJI_REC)},
        {"Barcod;F5", dialogs::function_key(5), "Nađi po Barcodu - Taster [F5]", op(NADJI_BARCOD)},
        {"Katalog;F6", dialogs::function_key(6), "Nađi po kataloškom broju - Taster [F6]", op(NADJI_KATALOG)},
    };
    // The actions that take c by reference read the session's context, which outlives the dialog.
    // Those that need arguments are written out here, since op accepts only routines without any.
    const std::vector<Button> second = {
        {"Dobavljač;F7", dialogs::function_key(7), "Nađi po Dobavljaču - Taster [F7]", op(NADJI_DOBAVLJACA)},
        {"Uredi;F8", dialogs::function_key(8), "Uredi podatke o artiklu i postavi signalizaciju - Taster [F8]",
         [back_to_list, &c](dialogs::Window& w) {
             xbase::select(kCodeListAlias);
             UREDI_RACUNE(false, c.imespiska);
             back_to_list(w);
         }},
        {"REGK;F9", dialogs::function_key(9), "Registar Kartica artikla - Taster [F9]",
         [back_to_list](dialogs::Window& w) {
             xbase::select(kCodeListAlias);
             // Passes the code of the row the register stands on, so the selection just above has
             // to come first.
             REGK___PREGLED(xbase::current().str("ROBS_"));
             back_to_list(w);
         }},
        {"RMFK;F12", dialogs::function_key(12),
         "Robno Materijalno Finansijska Kartica artikla - magacinska kartica - Taster [F12]",
         [back_to_list, &c](dialogs::Window& w) {
             xbase::select(kCodeListAlias);
             VIDI_RACUN(c.objekat_tip);
             back_to_list(w);
         }},
        {"Help;F1", dialogs::function_key(1), "Help, Pomoć - Taster [F1]", op(VIDI_HELP)},
        {"Izlaz;Esc", dialogs::kEsc, "Exit, izlaz - taster [Esc]", leave},
    };
    const auto add_toolbar = [&](const char* id, double row, const std::vector<Button>& buttons) {
        d.add(dialogs::toolbar(grid(row, 2, kToolbarWidth, 3))).with_id(id);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const Button& b = buttons[i];
            // Only the take-over button, first in the first toolbar, gets the different colour.
            // The comparison goes through std::string so that the text is compared and not the
            // pointers.
            const bool take_button = i == 0 && id == std::string("oToolBar");
            // Positions count from the toolbar's left edge: button 3 starts at 35.5, and button 5
            // starts at about 59.17 and ends at 71.
            d.add(dialogs::push_button(grid(0, double(i) * kButtonWidth, kButtonWidth, 3), b.caption, b.action))
                .inside(id)
                .with_font(button_font)
                .with_colors(dialogs::palette(0), take_button ? dialogs::palette(12) : kButtonFace)
                .with_pointer(dialogs::Pointer::Hand)
                .with_key(b.key)
                .with_tooltip(b.message);
        }
    };
    add_toolbar("oToolBar", 17, first);
    add_toolbar("oToolBar2", 20, second);
    // Flips the column setting and closes without touching izlaz, which is still false. The caller
    // sees the restart flag and opens the list again, placed by the hand-off file and not by the
    // row that was in view.
    d.add(dialogs::hot_key('.', [&s](dialogs::Window& w) {
        s.RESTARTSIFARNIKA = true;
        PROMENI_TABELU();
        w.close();
    }));

    // The window does not exist until the dialog is read, so the message line gets a shared slot
    // that on_open fills. Until then, or when the focused element is not found, the line is empty.
    auto window = std::make_shared<dialogs::Window*>(nullptr);
    d.add(dialogs::text(grid(23, 2, 71, 1.2),
                        [&d, window]() -> std::string {
                            const dialogs::Element* e = *window ? d.find((*window)->focused()) : nullptr;
                            return e ? e->tooltip : std::string();
                        }))
        .with_id("oMsgBox")
        .with_font(message_font)
        .with_fg(dialogs::palette(12));
    d.on_open = [window](dialogs::Window& w) { *window = &w; };
    d.initial_focus = "oBrowse";
    (void)object_code;
    dialogs::read(d);
    d.elements.clear();
}

}  // namespace

// Counts the selected area, so the register has to be selected when the title is built.
std::string FGLNASLOV(const std::string& title) {
    return title + " | Artikli=" + std::to_string(xbase::current().reccount());
}

dialogs::CellColors code_colors(const std::string& flag) {
    // Trimmed first, so a mark made only of blanks counts as no mark.
    if (text::trim(flag).empty()) return {dialogs::palette(1), dialogs::palette(0)};
    return {dialogs::palette(10), dialogs::palette(0)};
}

dialogs::CellColors BSIFRA() { return code_colors(xbase::current().str("FLAG_")); }

void PROMENI_TABELU() {
    const double v = read_number(keys::sifarnik_artikala_externi);
    // The window tests for exactly 1, so a stored 5 shows the same columns as 0. The first toggle
    // then writes 0 and the next one writes 1.
    write_setting(keys::sifarnik_artikala_externi, tolmir::IniValue(v == 0 ? 1.0 : 0.0));
}

// Three groups read the same field, CENA_VPR_, and differ only in the heading. Retail and types
// without a group share the CENA_MPR_ column.
PriceColumn price_column(const std::string& object_type) {
    switch (price_group(object_type)) {
    case PriceGroup::Wholesale: return {"VeleProdaj;na Cena", "CENA_VPR_"};
    case PriceGroup::Average: return {"Prosečna;nab.Cena", "CENA_VPR_"};
    case PriceGroup::Planned: return {"Planska;Cena", "CENA_VPR_"};
    case PriceGroup::Retail:
    case PriceGroup::None: break;
    }
    return {"MaloProdaj;na Cena", "CENA_MPR_"};
}

void position_on_handoff(xbase::WorkArea& reg, const std::string& handoff) {
    const bool code = !handoff.empty() && handoff[0] >= '0' && handoff[0] <= '9';
    // The order must be set before the seek, because a key is only looked up in the controlling
    // index. "00123" is sought by code, "VIJAK" by name.
    reg.set_order(code ? 2 : 1);
    // Empty text skips the search and goes straight to the top.
    if (handoff.empty() || !reg.seek(xbase::Value(handoff), false)) reg.go_top();
    // Changing the order keeps the current record, so an article found by its code is then shown
    // among its neighbours by name.
    reg.set_order(1);
}

xbase::AreaHandle open_code_list(const session::CodeListContext& c) {
    // All three files are checked before anything is opened, so a missing index gives the message
    // and not a half-opened register.
    if (!tables::data_file_exists(c.SS_DBF) || !tables::data_file_exists(c.SS_DBF_S) ||
        !tables::data_file_exists(c.SS_DBF_N)) {
        tolmir::C_GRESKA("Ne postoji spisak artikala\robjekta " + c.objekat_sifra, "STOP");
        return {};
    }
    xbase::UseResult r = xbase::use(tables::data_path(c.SS_DBF), kCodeListAlias, {});
    if (!r) {
        tolmir::S_NET();
        return {};
    }
    r.area->clear_indexes();
    // The sequence sets the order numbers: the name index becomes order 1 and the code index order
    // 2. position_on_handoff depends on this, and the clearing above makes the numbering start
    // from an empty list.
    r.area->add_indexes({tables::data_path(c.SS_DBF_N), tables::data_path(c.SS_DBF_S)});
    xbase::set_softseek(true);
    return std::move(r.area);
}

bool START_DBF_NTX_SIFARNIKA() {
    xbase::AreaHandle list = open_code_list(session::session().code_list);
    if (!list) return false;
    // Gives up the handle's ownership; otherwise the register would be closed when the handle goes
    // out of scope at the return.
    list.keep();
    return true;
}

std::optional<bool> SIFARNIK_ARTIKALA_EXTERNO(const std::optional<std::string>& object_code,
                                              const std::optional<std::string>& object_name,
                                              const std::optional<std::string>& object_type) {
    auto& s = session::session();
    // Remembered so that the caller's area can be selected again after the register has been
    // opened and closed.
    const int caller = xbase::selected();
    const std::string code = object_code.value_or("00");
    const std::string name = object_name.value_or(kDefaultObjectName);
    const std::string type = object_type.value_or("00");
    for (;;) {
        fill_context(s.code_list, code, name, type);
        s.IoB_tip = type;
        // The missing table is caught here and returns false. A missing index passes this test,
        // gets its message in open_code_list and ends as an empty result.
        if (!tables::data_file_exists(s.code_list.SS_DBF)) {
            tolmir::C__GRESKA("Ne postoji registar-spisak artikala za objekat " + code + ";jer ne postoji objekat " +
                                  code + " u registru objekata",
                              "STOP", 0, "VB");
            return false;
        }
        xbase::AreaHandle list;
        try {
            list = open_code_list(s.code_list);
        } catch (const xbase::Error& e) {
            // After the message the handle is still empty, so an open that throws leaves by the
            // same path as one that is refused.
            tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        }
        if (!list) {
            xbase::select(caller);
            return std::nullopt;
        }
        run_window(code);
        // Closed before the next round, because the register is opened again under the same alias.
        list.close();
        xbase::select(caller);
        // izlaz is true only when the take action closed the window. With the restart flag set,
        // the loop fills the context and opens the register anew.
        if (!s.RESTARTSIFARNIKA) return s.izlaz;
    }
}

void PREUZMI_NAZIV(int mode) {
    // Lets both closing actions call the same routine, with the mode deciding whether the hand-off
    // file is touched.
    if (mode != 1) return;
    const xbase::WorkArea& a = xbase::current();
    ARTIKAL_CFG_UPISI(a.str("ROBS_"), a.str("ROBK_"));
}

std::string code_list_help_text(const std::string& data_folder, const std::string& register_file,
                                const std::string& cards_file) {
    const std::vector<std::string> lines = {
        "Sa ovog SPISKA-ŠIFARNIKA vrši se izbor artikla",
        "traženjem po nazivu, šifri, barkodu, kataloškom",
        "broju i td. i preuzimanjem artikla iz šifarnika",
        "u otvoreni knjigovodstveni ili poslovni dokument",
        " ",
        "Ako je u spisku artikala šifra artikla crvena, ",
        "tada Registar Kartica artikla (REGK) ima RAČUN ",
        "Robno Materijalno Finansijsku Karticu (RMFK) u ",
        "kojoj su registrovani svi ulazi na zalihe i svi",
        "izlazi sa zaliha, hronološki po količini, ceni,",
        "i vrednosti ulaza i izlaza.",
        " ",
        "Tasterom tačka [.] menja se raspored kolona na",
        "tabeli spiska-šifarnika artikala.",
        " ",
        data_folder + "\\" + register_file,
        data_folder + "\\" + cards_file,
        " ",
    };
    std::string out;
    // The separator goes before each line except the first, so the text neither starts nor ends
    // with ";". The selection help is joined with CRLF instead, as it is shown by a different
    // routine.
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ";" : "") + lines[i];
    return out;
}

void VIDI_HELP() {
    const session::CodeListContext& c = session::session().code_list;
    // The file names come from the session's context, so the help names the register and card
    // files of the object last opened.
    tolmir::C__PROCITAJ(code_list_help_text(tolmir::GDE_SAM(), c.SS_DBF, c.TT_DBF), c.imespiska, 0, "V");
    // Keys pressed while the help was showing are discarded, so they do not act on the list
    // afterwards.
    dialogs::ui().drop_typeahead();
}

std::string selection_help_text() {
    const std::vector<std::string> lines = {
        "Selekcija, odnosno izdvajanje grupe artikala,",
        "iz spiska artikala objekta na posebnu listu,",
        "vrši se samo za artikle koji imaju zadatu reč",
        "ili zadatu sekvencu - grupu znakova u okviru:",
        " ",
        " - Naziva artikla",
        " - Šifre dobavljača",
        " - Oznake za vezu",
        " ",
        "Na ovoj listi izdvojenih artikala vrlo brzo se",
        "pronalazi traženi artikal, a sa tasterom:",
        "[Preuzmi] preuzima se odnosno pronalazi se i u",
        "spisku artikala.",
        " ",
        "Reč koja se traži u nazivu artikla zadaje se.",
        "Šifra dobavljača i Oznaka za vezu koja se traži,",
        "preuzima se iz podataka selektovanog artikla, i",
        "formira se lista artikala koji imaju identičnu",
        "šifru ili oznaku zavezu.",
    };
    // Kept apart from the display, so the text can be obtained without opening a message box.
    return text::join_crlf(lines);
}

void SELEKCIJA_UPUTSTVO() {
    tolmir::C_PROCITAJ(selection_help_text(), "POSEBNA SELEKCIJA");
    dialogs::ui().drop_typeahead();
}

}  // namespace docs
