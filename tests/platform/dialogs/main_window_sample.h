/*
 * Builds a Dialog whose closures read and write one MainState, so a test sets a field, refreshes
 * or presses, and then looks at the window or at pressed. Menus are joined by name: a submenu
 * names its parent and itself, and its items name that submenu. Panels are joined by id, through
 * inside. A button's action pushes the button's id and refreshes, which brings computed captions
 * and enable conditions up to date. The closures hold the MainState by reference, so it has to
 * outlive the Dialog.
 */
#pragma once
// A window of the kind the program's main window is: a title panel with a logo,
// a firm panel with texts, twelve buttons in six rows (full, half and quarter
// widths, two- and three-line captions, three colours, accelerators), a menu bar
// with submenus, items, separators and enable conditions, and a hot key.
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/keys.h"

namespace sample {

// The defaults give a window with b1 to b9 enabled and, of the two ADS items, the one with the id
// loc.
struct MainState {
    bool XRADI = true;
    bool lads = false;
    std::string MAG = "01";
    std::string SIF_MAGMAT = "00";
    std::string SIF_MAGPRO = "00";
    std::string firm = "Probna firma d.o.o.";
    std::vector<std::string> pressed;  // captions of the actions that ran, in order
};

inline dialogs::Dialog main_window(MainState& s, const std::string& logo_png = {}) {
    using namespace dialogs;
    const Font of1 = font("11.Archivo Narrow Bold");
    const Font of2 = font("12.Archivo Narrow Bold");
    const Font panel_font = font("10.Archivo Narrow");
    const Color co0 = rgb(100, 30, 50), co1 = palette(0), co2 = rgb(100, 30, 50), co5 = rgb(150, 51, 85),
                co7 = rgb(199, 60, 99);
    (void)co1;
    const Color white = palette(-2);

    Dialog d;
    d.title = "LOC | NARUDŽBINA KUPCA";

    d.add(menu_bar("oMenuBar"));
    d.add(submenu("oMenuBar", "LOC", "oMenu_ADS"));
    // This item and the next have opposite conditions on lads, so one of them is open at a time.
    d.add(menu_item("oMenu_ADS", " Rad sa ADS serverom", [&s](Window&) { s.pressed.push_back("ads"); }))
        .enabled_when([&s] { return s.lads; })
        .with_id("ads");
    d.add(menu_item("oMenu_ADS", " Rad bez ADS servera", [&s](Window&) { s.pressed.push_back("loc"); }))
        .enabled_when([&s] { return !s.lads; })
        .with_id("loc");
    d.add(menu_separator("oMenu_ADS"));
    d.add(menu_item("oMenu_ADS", " Kraj", [](Window& w) { w.close(); }));
    d.add(submenu("oMenuBar", "Opcije", "oMenu_CFG"));
    d.add(menu_item("oMenu_CFG", " Gde se arhiviraju podaci", [&s](Window&) { s.pressed.push_back("zip"); }));
    d.add(submenu("oMenuBar", "Help", "oMenu_HELP"));
    d.add(menu_item("oMenu_HELP", " Knjiga programa", [&s](Window&) { s.pressed.push_back("book"); }));
    d.add(menu_separator("oMenu_HELP"));
    d.add(menu_item("oMenu_HELP", " O programu", [&s](Window&) { s.pressed.push_back("about"); }));
    d.add(submenu("oMenuBar", "Kraj", "oMenu_KRAJ")).with_action([](Window& w) { w.close(); });

    Picture logo;
    logo.bytes = logo_png;
    d.add(group_box(pixels(4, 2, 280, 124), "NAVORIKA")).with_id("title_panel").with_font(panel_font);
    d.add(picture(pixels(7, 34, 266, 72), logo)).with_id("logo").inside("title_panel");
    d.add(group_box(pixels(4, 128, 280, 67), "Firma:")).with_id("firm_panel").with_font(panel_font);
    // Places inside a panel are measured from that panel: y 0 here is the top of firm_panel, which
    // itself lies at 128.
    d.add(text(pixels(150, 0, 0, 0), "PIB 100200300")).inside("firm_panel").with_id("marks").with_font(of1).with_fg(co0);
    d.add(text(pixels(8, 16, 0, 0), [&s] { return s.firm; })).inside("firm_panel").with_id("firm").with_font(of1).with_fg(co0);
    d.add(text(pixels(8, 32, 0, 0), "Objekat:")).inside("firm_panel").with_font(panel_font);
    d.add(text(pixels(8, 47, 0, 0), [&s] { return s.MAG + " - Magacin gotovih proizvoda"; }))
        .inside("firm_panel")
        .with_id("object")
        .with_font(of1)
        .with_fg(co0);

    // Adds one button three rows high and returns its element, so that a call can chain a key, a
    // tooltip or another action. Columns and widths share out a row of 40 columns.
    auto button = [&](double row, double col, double width, DynText caption, const Font& f, Color bg,
                      std::string id, bool follows_xradi) -> Element& {
        // The closure takes its own copy of id here; with_id below moves the string away, so the
        // two statements cannot change places.
        Element& e = d.add(push_button(grid(row, col, width, 3), std::move(caption), [&s, id](Window& w) {
            s.pressed.push_back(id);
            w.refresh();
        }));
        e.with_id(std::move(id)).with_font(f).with_colors(white, bg).with_pointer(Pointer::Hand);
        if (follows_xradi) e.enabled_when([&s] { return s.XRADI; });
        return e;
    };
    // Rows of buttons start 8.2 rows from the top, one button height and a tenth apart.
    const double step = 3.1;
    // The six rows start at 8.2, 11.3, 14.4, 17.5, 20.6 and 23.7; with a height of 3 the last ends
    // at 26.7.
    double row = 8.2;
    button(row, 0, 40, "ARHIVA NARUDŽBINA OD KUPACA", of2, co2, "b1", true);
    row += step;
    button(row, 0, 20, [&s] { return "Gotovi proizvodi;u magacinu " + s.MAG; }, of2, co2, "b2", true);
    button(row, 20, 20, [&s] { return "Materijal-sirovine;u magacinu " + s.SIF_MAGMAT; }, of2, co2, "b3", true);
    row += step;
    button(row, 0, 20, [&s] { return "Uključi Radni;Proizvodni pogon;" + s.SIF_MAGPRO; }, of1, co5, "b4", true);
    button(row, 20, 20, [&s] { return "Uključi Radni;Magacin materijala;" + s.SIF_MAGMAT; }, of1, co5, "b5", true);
    row += step;
    button(row, 0, 20, "Registar;kupaca", of2, co7, "b6", true);
    button(row, 20, 20, "Registar;dobavljača", of2, co7, "b7", true);
    row += step;
    button(row, 0, 20, "Kupci CRM", of2, co7, "b8", true);
    button(row, 20, 20, "Dobavljači", of2, co7, "b9", true);
    row += step;
    button(row, 0, 20, "~OBJEKAT", of2, co2, "b10", false)
        .with_key(alt_key('O'))
        .with_tooltip("Spisak objekata firme i Promena objekta firme");
    button(row, 20, 10, "HELP", of2, co2, "b11", false).with_key(function_key(1));
    // This action records the id and closes; it needs no refresh, as the window is going away.
    button(row, 30, 10, "KRAJ", of2, co2, "b12", false).with_key(kEsc).with_action([&s](Window& w) {
        s.pressed.push_back("b12");
        w.close();
    });
    // A full stop records size and moves the focus to b9, where it also starts.
    d.add(hot_key('.', [&s](Window& w) {
        s.pressed.push_back("size");
        w.focus("b9");
    }));
    d.initial_focus = "b9";
    return d;
}

}  // namespace sample
