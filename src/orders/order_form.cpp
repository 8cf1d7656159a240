/*
 * Runs the items form of one order on a private work table and puts the result back when the user
 * leaves. order_form makes the work copy, shows run_window over it, commits the open tables and
 * calls write_back, repeating window and save on the same copy while the save fails and the user
 * agrees. Inside the window the grid reads the work table through one shared source. The toolbar
 * commands change that table directly, so the source has to be refreshed before the window is
 * redrawn. The message area under the toolbars follows the grid's current column or the focused
 * button.
 */
#include "orders/order_form.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "orders/help_texts.h"
#include "orders/item_common.h"
#include "orders/item_dialog.h"
#include "orders/item_lines.h"
#include "orders/list_alias.h"
#include "orders/list_operations.h"
#include "orders/order_browse.h"
#include "orders/order_form_bulk.h"
#include "orders/work_table.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "settings/readers.h"

namespace orders {
namespace {

// The design screen the layout is made for; the window is fitted afterwards.
constexpr int kDesignWidth = 800, kDesignHeight = 600;
// Id of the text element under the two toolbars that shows the column or button message.
constexpr const char* kFormMessageId = "oMsgBox";

// Serves both as the column's picture and as the format of the cell text. It is 18 characters
// long, the same as the width given to the money columns, so a full-length amount just fits.
constexpr const char* kMoneyPicture = "999,999,999,999.99";

// Builds a column that reads one field of the work table at draw time. The closure keeps the field
// pointer itself, not a copy of the name, so field must be a string literal or live as long as the
// column does. Sharing src keeps the source alive for the drawing.
dialogs::Column column(const std::shared_ptr<dialogs::WorkAreaSource>& src, const char* field, std::string heading,
                       int width, bool is_money) {
    dialogs::Column c;
    c.heading = std::move(heading);
    c.width = width;
    if (is_money) {
        c.picture = kMoneyPicture;
        c.align = dialogs::Align::Right;
        c.text = [src, field](int row) {
            const xbase::Value v = src->value(row, field);
            // A value that is not a number draws as an empty cell, not as zero.
            return v.kind() == xbase::Value::Kind::Number ? text::transform(v.number(), kMoneyPicture) : std::string();
        };
    } else {
        c.text = [src, field](int row) {
            const xbase::Value v = src->value(row, field);
            // Trims only the right-hand padding of the field, so leading blanks in a code stay
            // visible. A value of another kind draws empty.
            return v.kind() == xbase::Value::Kind::Text ? text::trim_right(v.text()) : std::string();
        };
    }
    return c;
}

// The messages of the grid's columns by their fixed number: Serbian, then
// English, each after the number in brackets.
struct ColumnMessage {
    // Matched with the number in the column's heading, not with the column's position, because the
    // variant column can be absent and shifts those after it.
    int number;
    const char* serbian;
    const char* english;
};
// Searched by number, so the order of the entries does not matter. An entry whose column is not in
// the grid is simply unused: number 2 finds no column when variants are off.
constexpr ColumnMessage kColumnMessages[] = {
    {1, "Šifra artikla proizvoda", "Product article-Item Code"},
    {2,
     "Šifra za Varijantu Proizvoda: povezuje proizvod sa recepturom proizvoda \r\n"
     "    u slučaju kad postoji više varijanti receptura za jednu istu šifru proizvoda",
     "Product Variant Code: links a product to a product recipe \r\n"
     "    in case there are multiple recipe variants for the same product code"},
    {3, "Naziv ili opis artikla proizvoda", "Product article-item name or description"},
    {4, "Jedinica mere artikla proizvoda", "Unit of measurement of the product article-item"},
    {5, "Količina artikla proizvoda", "Product article-Item Quantity"},
    {6, "PDV stopa artikla proizvoda", "VAT rate of product article-item"},
    {7, "Valuta u kojoj je Ponuda: RSD, EUR, USD...", "Currency in which the Offer is: RSD, EUR, USD..."},
    {8, "UPC UGOVORENA PRODAJNA CENA ZA KUPCA", "UPC AGREEABLE SELLING PRICE FOR BUYER"},
    {9, "UPC UGOVORENA PRODAJNA VREDNOST ZA KUPCA", "UPC AGREEABLE SELLING VALUE FOR BUYER"},
    {10, "UPC UGOVORENA PRODAJNA CENA - RABAT + AKCIZA + PDV", "UPC AGREEMENT SELLING PRICE - REBATE + EXCISE + VAT"},
    {11, "UPC UGOVORENA PRODAJNA VREDNOST - RABAT + AKCIZA + PDV", "UPC AGREEMENT SELLING VALUE - REBATE + EXCISE + VAT"},
    {12, "PPC PROIZVOĐAČKA PRODAJNA CENA", "PPC MANUFACTURER'S SELLING PRICE"},
    {13, "PPC PROIZVOĐAČKA PRODAJNA VREDNOST", "PPC MANUFACTURER'S SELLING VALUE"},
    {14, "PLC PROIZVOĐAČKA PLANSKA CENA", "PLC MANUFACTURER'S PLANNED PRICE"},
    {15, "PLC PROIZVOĐAČKA PLANSKA VREDNOST", "PLC MANUFACTURER'S PLANNED VALUE"},
    {16, "RABAT - IZNOS RABATA", "DISCOUNT - DISCOUNT AMOUNT"},
    {17, "AKCIZA PO JEDINICI MERE (JMR) - IZNOS AKCIZE", "EXCISE DUTY PER UNIT OF MEASURE (UMR) - AMOUNT OF EXCISE DUTY"},
    {18, "AKCIZA U PROCENTIMA (%) - IZNOS AKCIZE", "EXCISE TAX IN PERCENTAGE (%) - EXCISE TAX AMOUNT"},
    {19, "PDV - IZNOS POREZA", "VAT - TAX AMOUNT"},
    {20, "Šifra kao Universally Unique IDentifiers ", "Code as Universally Unique IDentifiers "},
    {21, "Veza na Universally Unique IDentifiers", "Link to Universally Unique IDentifiers"},
    {22, "Broj dokumenta narudžbenice", "Purchase order document number"},
};

// The column's number, read from the "[n]" its heading begins with.
int column_number(const std::string& heading) {
    // atoi stops at the closing bracket: "[10] UPC UGOVORENA..." gives 10. A heading that does not
    // begin with a bracket gives 0, a number no message has, so such a column would get no
    // message.
    return heading.size() > 1 && heading[0] == '[' ? std::atoi(heading.c_str() + 1) : 0;
}

// The form window's columns; the currency column finds the list by its alias
// on each draw (window edge).
std::vector<dialogs::Column> grid_columns(const std::shared_ptr<dialogs::WorkAreaSource>& src, bool variants) {
    // The order of the push_back calls is the order on screen, and the column index reported by
    // the grid counts in it. Adding or moving a column needs no change in the messages as long as
    // its bracketed number stays unique.
    std::vector<dialogs::Column> cols;
    cols.push_back(column(src, "ROBS_", "[1]  ;Šifra;", 5, false));
    // With variants on, index 1 is column [2]; with variants off it is column [3].
    if (variants) cols.push_back(column(src, "DOBO_", "[2];Var;Pro", 5, false));
    cols.push_back(column(src, "ROBN_", "[3]  ;Naziv proizvoda;", 25, false));
    cols.push_back(column(src, "MERA_", "[4];JMR", 3, false));
    dialogs::Column qty;
    qty.heading = "[5]     ;Količina;";
    qty.width = 13;
    qty.align = dialogs::Align::Right;
    // Quantity and VAT rate are formatted by KOLICINA__DECIMALI instead of the money picture,
    // which is why these two columns are built by hand and not by column().
    qty.text = [src](int row) {
        const xbase::Value v = src->value(row, "KOLI_");
        return v.kind() == xbase::Value::Kind::Number ? tolmir::KOLICINA__DECIMALI(v.number()) : std::string();
    };
    cols.push_back(qty);
    dialogs::Column vat;
    vat.heading = "[6];PDV;(%)";
    vat.width = 8;
    vat.align = dialogs::Align::Right;
    vat.text = [src](int row) {
        const xbase::Value v = src->value(row, "PPUP_");
        return v.kind() == xbase::Value::Kind::Number ? tolmir::KOLICINA__DECIMALI(v.number()) : std::string();
    };
    cols.push_back(vat);
    dialogs::Column cur;
    cur.heading = "[7];Val;uta";
    cur.width = 3;
    // The order's currency, not the item's.
    cur.text = [](int) {
        // A closed list area and a blank currency field both end up as "RSD", so the cell is never
        // empty. The row argument is ignored: every line shows the same currency.
        const xbase::WorkArea* list = xbase::area(kListAlias);
        const std::string c = list ? text::trim(list->str("RSD_")) : std::string();
        return c.empty() ? std::string("RSD") : c;
    };
    cur.colors = [](int) { return ABOJAX(); };
    cols.push_back(cur);
    dialogs::Column c8 = column(src, "CENA_FBR_", "[8] UPC UGOVORENA;PRODAJNA CENA;ZA KUPCA", 18, true);
    c8.colors = [](int) { return dialogs::CellColors{dialogs::palette(1), dialogs::rgb(209, 209, 100)}; };
    cols.push_back(c8);
    cols.push_back(column(src, "VRED_FBR_", "[9] UPC UGOVORENA;PRODAJNA VRED;ZA KUPCA", 18, true));
    dialogs::Column c10 = column(src, "CENA_DEV_", "[10] UPC UGOVORENA;PRODAJNA CENA;(-RAB+AKC+PDV)", 18, true);
    c10.colors = [](int) { return dialogs::CellColors{dialogs::palette(1), dialogs::rgb(240, 200, 170)}; };
    cols.push_back(c10);
    cols.push_back(column(src, "DKUR_", "[11] UPC UGOVORENA;PRODAJNA VRED;(-RAB+AKC+PDV)", 18, true));
    cols.push_back(column(src, "CENA_MPR_", "[12] PPC;PROIZVOĐAČKA;PRODAJNA CENA", 18, true));
    cols.push_back(column(src, "VRED_MPR_", "[13] PPC;PROIZVOĐAČKA;PRODAJNA VRED", 18, true));
    cols.push_back(column(src, "CENA_VPR_", "[14] PLC;PLANSKA;CENA", 18, true));
    cols.push_back(column(src, "VRED_VPR_", "[15] PLC;PLANSKA;VREDNOST", 18, true));
    cols.push_back(column(src, "RABD_", "[16]  ;RABAT;IZNOS", 18, true));
    cols.push_back(column(src, "VRED_FAK_", "[17];AKCIZA (JMR);IZNOS", 18, true));
    cols.push_back(column(src, "VRED_NAB_", "[18];AKCIZA (%);IZNOS", 18, true));
    cols.push_back(column(src, "PPOD_", "[19];PDV;IZNOS", 18, true));
    cols.push_back(column(src, "UUID_", "[20] UUID", 36, false));
    cols.push_back(column(src, "LINK_", "[21] LINK", 36, false));
    cols.push_back(column(src, "BRJ0_", "[22] BROJ", 12, false));
    // Done once after all columns exist, so the optional column needs no special case here.
    for (dialogs::Column& c : cols) {
        const int n = column_number(c.heading);
        for (const ColumnMessage& m : kColumnMessages) {
            if (m.number != n) continue;
            const std::string prefix = "[" + std::to_string(n) + "] ";
            // Both languages get the number in front, on two lines: column 5 yields "[5] Količina
            // artikla proizvoda" and below it "[5] Product article-Item Quantity". The loop does
            // not stop at a match, so if a number were listed twice the later entry would win.
            c.message = prefix + m.serbian + "\r\n" + prefix + m.english;
        }
    }
    return cols;
}

// One toolbar button without its action, which is paired with it by index. The Serbian and English
// texts are joined into the tooltip, and the message area shows that same tooltip while the button
// holds the focus.
struct ToolButton {
    const char* caption;
    const char* serbian;
    const char* english;
    int key;
};

// Runs one command on the work table, then redraws the form from it.
dialogs::Action command(std::shared_ptr<dialogs::WorkAreaSource> src, std::function<void()> run, bool redraw = true) {
    // The returned action owns run, but the closures passed in run_window refer to its locals and
    // parameters, so the actions must not outlive that call.
    return [src, run = std::move(run), redraw](dialogs::Window& w) {
        run();
        if (redraw) {
            // The source comes first: the window draws its cells from it, and the reverse order
            // would redraw before the source had caught up with the table.
            src->refresh();
            w.refresh();
        }
        // Focus returns to the grid even when nothing was redrawn, so the keyboard stays on the
        // lines and the message area goes back to the current column.
        w.focus("oBrowse");
    };
}

// The form's window over work; returns when the user leaves it.
void run_window(const std::string& title, const std::string& number, xbase::WorkArea& list, xbase::WorkArea& work,
                const DocumentContext& doc, session::FormState& form, session::ArticlesState& articles) {
    // Read once per opening of the window; the set of columns stays fixed while it is open.
    const bool variants = settings::ON_VARIJANTA_PROIZVODA() == "DA";
    // Gives 760 by 440. From these follow a grid of 720 by 320 (HOR, VER), the first toolbar at
    // row 428 (xHor) and five buttons of 720 / 5 = 144 each.
    const int HorSize = kDesignWidth - 40, VerSize = kDesignHeight - 160;
    const int HOR = HorSize - 40, VER = VerSize - 120, xHor = VerSize - 12;
    const int nDuzToolBar = HOR, nSirToolBar = 60, nDuzButton = nDuzToolBar / 5;

    // Each opening starts on the first line, including a return to the form after a failed save.
    // On an empty table this leaves the area at end of file, which the line commands test for.
    work.go_top();
    auto src = std::make_shared<dialogs::WorkAreaSource>(kWorkAlias);

    dialogs::Dialog d;
    d.title = title;
    // The 85 extra pixels make room below the design height. The second toolbar begins at 428 + 60
    // = 488 and the message area at 554, ending at 644, inside the frame's 685.
    d.frame = dialogs::pixels(0, 0, kDesignWidth, kDesignHeight + 40 + 45);
    dialogs::ButtonStyle oConfig2 = dral::BUTTONXP__OCONFIG2();
    oConfig2.bg = dialogs::rgb(115, 159, 100);
    oConfig2.pointer = dral::ACUR();
    const dialogs::Font of2 = tolmir::FONT_CODEPAGE(12, "Archivo Narrow", 238, true);

    d.add(dialogs::group_box(dialogs::pixels(20, 15, HorSize - 10, VerSize - 10 - 40), "")).with_id("oStatic2");
    d.add(dialogs::group_box(dialogs::pixels(10, 10, HorSize, VerSize - 10 - 40 - 20), ""))
        .with_id("oStatic3")
        .inside("oStatic2")
        .with_font(tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, false));
    d.add(dialogs::text(dialogs::pixels(0, 0, 0, 0), number)).inside("oStatic3").with_font(dialogs::font("14.Verdana Bold"));
    d.add(dialogs::text(dialogs::pixels(0, 20, 0, 0), "PROIZVODI U NARUDŽBENICI - PRODUCTS IN ORDER"))
        .inside("oStatic3")
        .with_font(dialogs::font("14.Verdana Bold"));
    tolmirx::BROWSER_COLOR();
    d.add(dialogs::browse(dialogs::pixels(5, 50, HOR, VER), src, grid_columns(src, variants)))
        .with_id("oBrowse")
        .inside("oStatic3")
        .with_font(tolmir::FONT_CODEPAGE(12, "Consolas", 238, false));

    // Must stay in step with first_actions: button i runs action i, and add_toolbar reads exactly
    // five of each.
    const ToolButton first[] = {
        {"Dodaj;Add", "Dodaj novu stavku", "Add new item", 0},
        {"Obriši;Delete", "Obriši stavku", "Delete item", 0},
        {"Prazni;Empty", "Isprazni dokument - Obriši sve stavke", "Empty Document - Clear All Items", 0},
        {"Pregledaj;See", "Pregledaj stavku - Vidi obračun stavke", "View item - See item calculation", 0},
        {"Obradi;Edit", "Obradi podatke u stavci - taster [Tab]", "Process-Edit data in item - [Tab] key",
         dialogs::vk::Tab},
    };
    // Paired by index with second_actions in the same way.
    const ToolButton second[] = {
        {"Storno;Cancel", "Storno stavke (sa minus) ili ukidanje storna (sa plus)",
         "Storno items (with minus) or remove storno (with plus)", 0},
        {"Rekapitulacija;Recapitulation", "Rekapitulacija za sve stavke iz narudžbenice",
         "Recapitulation for all purchase order items", 0},
        {"posebne operacije;special operations", "Izmena zadatog parametara kod svih artikala u spisku artikala",
         "Change the default parameters for all items in the item list", 0},
        {"Help", "Uputstvo za rad", "Operating Instructions", dialogs::function_key(1)},
        {"Exit", "Kraj programa", "End of program", dialogs::kEsc},
    };
    // The item dialog and the recapitulation read the selected area: the work
    // table is selected for them.
    // "Pregledaj" (see only) and "Obradi" open the item dialog on the current line.
    const auto item_dialog = [&](bool see) {
        // Selected anew on each press, since another command or dialog may have left a different
        // area selected. With no current line the dialog is not opened.
        xbase::select(work.number());
        if (!work.eof()) _TABELA_OBRADI_STAVKU_ARTIKLA(see);
    };
    // The closures hold references to work, list, doc and item_dialog. That works because
    // dialogs::read below does not return until the window is done with them.
    const std::vector<dialogs::Action> first_actions = {
        command(src, [&] { open_new_line(work, list); }),
        command(src,
                [&] {
                    // An empty table has no current line, hence no identity, link or article code
                    // to delete by.
                    if (work.eof()) return;
                    // The three keys are read from the line before delete_line begins, so the
                    // right line must be current at the moment of the press.
                    delete_line(work, &list, doc, work.str("UUID_"), work.str("LINK_"), work.str("ROBS_"));
                }),
        command(src, [&] { delete_all_lines(work, &list, doc); }),
        command(src, [&] { item_dialog(true); }),
        command(src, [&] { item_dialog(false); }),
    };
    // Help leaves the table alone and skips the redraw. Exit is not wrapped in command(), because
    // that would refresh and focus a window just told to close.
    const std::vector<dialogs::Action> second_actions = {
        command(src, [&] {
            if (!work.eof()) storno_line(work, doc.REFERAT);
        }),
        command(src, [&] {
            xbase::select(work.number());
            if (!work.eof()) REKAPITULACIJA_POJEDINACNA();
        }),
        command(src, [&] { special_operations(work, articles); }),
        command(src, [] { LISTA_ARTIKALA_HELP(); }, false),
        [](dialogs::Window& w) { w.close(); },
    };
    // Adds the toolbar and then its five buttons, tied to it by id: "oToolBar.1" to "oToolBar.5".
    // The ids must be unique in the dialog, because the message area finds the focused button by
    // its id.
    auto add_toolbar = [&](const char* id, int row, const ToolButton* buttons, const std::vector<dialogs::Action>& actions) {
        d.add(dialogs::toolbar(dialogs::pixels(30, row, nDuzToolBar, nSirToolBar))).with_id(id).with_font(of2);
        for (int i = 0; i < 5; ++i) {
            const ToolButton& b = buttons[i];
            dialogs::Element& e = d.add(dialogs::push_button(dialogs::pixels(0, 0, nDuzButton, nSirToolBar), b.caption,
                                                             actions[std::size_t(i)]))
                                      .inside(id)
                                      .with_id(std::string(id) + "." + std::to_string(i + 1))
                                      .with_style(oConfig2)
                                      .with_font(of2)
                                      .with_key(b.key)
                                      .with_tooltip(std::string(b.serbian) + "\r\n" + b.english);
            if (!actions[std::size_t(i)]) e.enabled_when(false);
        }
    };
    add_toolbar("oToolBar", xHor, first, first_actions);
    add_toolbar("oToolBar2", xHor + 40 + 20, second, second_actions);
    // Alt+Delete empties the order exactly as the "Prazni" button does, with the same arguments.
    d.add(dialogs::hot_key(dialogs::alt_key(dialogs::vk::Delete), command(src, [&] { delete_all_lines(work, &list, doc); })));

    // The message text is set up before a window exists. The holder hands out references now and
    // is bound to the real window in on_open; until then get() yields null, which the users of
    // these references test.
    session::OpenWindow holder;
    // The message area: the current column's message while the grid is in use,
    // else the message of the element that holds the focus.
    auto current_column = std::make_shared<int>(0);
    // The grid was added earlier, so it is looked up by id to attach the handler. The index is
    // shared between this handler, which writes it, and the message text, which reads it.
    for (dialogs::Element& e : d.elements) {
        if (e.id != "oBrowse") continue;
        e.on_column = [current_column](dialogs::Window& w, int column) {
            *current_column = column;
            // Without this redraw the message area would keep the text of the column just left.
            w.refresh();
        };
    }
    // Works out its text on each draw. It refers to the dialog itself for the columns and
    // tooltips, so the dialog must stay alive as long as the window does.
    d.add(dialogs::text(dialogs::pixels(30, xHor + 40 + 20 + 66, nDuzToolBar, 90),
                        [&d, current_column, window = holder.ref()]() -> std::string {
                            const dialogs::Window* w = window.get();
                            const std::string focused = w ? w->focused() : std::string();
                            const dialogs::Element* browse = d.find("oBrowse");
                            // No focus yet, or no window yet, counts as standing in the grid, so
                            // the first column's message shows from the start.
                            if (browse && (focused.empty() || focused == "oBrowse")) {
                                const int c = *current_column;
                                // The index is checked against the actual columns, whose number
                                // depends on the variant setting.
                                return c >= 0 && c < int(browse->columns.size()) ? browse->columns[std::size_t(c)].message
                                                                                  : std::string();
                            }
                            const dialogs::Element* e = d.find(focused);
                            // An element with no tooltip, or an id that is not found, leaves the
                            // area blank.
                            return e ? e->tooltip : std::string();
                        }))
        .with_id(kFormMessageId)
        .with_font(of2);
    d.initial_focus = "oBrowse";

    d.on_open = [&](dialogs::Window& w) {
        // Binding comes first, so that the message text and the redraw callback can reach the
        // window from here on.
        holder.bind(w);
        tolmirx::FULLSCREEN(w, "POSTAVI");
        w.focus("oBrowse");
        // Lets code outside the window, which has only the form state, redraw the grid. The source
        // is refreshed before the window as in command(), and a window already gone is skipped.
        form.oBrowse1 = [src, ref = holder.ref()] {
            src->refresh();
            if (dialogs::Window* win = ref.get()) win->refresh();
        };
    };
    dialogs::read(d);
    // The callback belongs to the window that has just closed; it is set again by on_open if the
    // form is reopened.
    form.oBrowse1 = nullptr;
}

}  // namespace

std::string order_form_title(const xbase::WorkArea& list, const std::string& application) {
    return application + " | NARUDŽBENICA " + text::trim(list.str("BRJ0_")) + " od " + show_date(list.date("DAT0_"));
}

// The work copy is made once, outside the loop, so a second pass shows the edits as they were
// left. The handle closes the table when it goes out of scope unless keep() has been called on it.
void order_form(xbase::WorkArea& list, const std::string& title, const DocumentContext& doc, session::FormState& form,
                session::ArticlesState& articles) {
    // Taken before the form runs and passed on untrimmed; each pass of the loop shows this same
    // number.
    const std::string BRJ0 = list.str("BRJ0_");
    xbase::AreaHandle work = make_work_copy(list, doc, form);
    // No copy means nothing to edit and nothing to write back, so no window opens and nothing is
    // committed here.
    if (!work) return;
    for (;;) {
        run_window(title, BRJ0, list, *work, doc, form, articles);
        // Pending changes of the open tables are put down before write_back reads the work table
        // and the order's record.
        xbase::commit_all();
        // The header, the items and the totals as one save; one that succeeds
        // closes the work table.
        const bool rezultat = write_back(list, *work, doc, &form);
        if (rezultat) {
            tolmir::C_PORUKA("Dokument arhiviran", "OK");
            break;
        }
        tolmir::C_GRESKA("Dokument " + list.str("BRJ0_") + "\rarhiviran sa greškom.\rPonovite ovaj dokument.",
                         "STOP");
        // The work table still holds every edit: the user may go back and
        // leave again once the items table is free.
        if (!work) break;
        // A yes falls through to the next pass: the window opens again over the same table and the
        // save is tried again on leaving. Only a saved order, a lost table or a no ends the loop.
        if (!tolmir::C__NEDA("Izmene artikala nisu upisane.;Vratiti se u dokument i ponoviti upis?", "STOP")) {
            // Declined: the edits stay in the open work table until the next
            // work copy gives them up.
            work.keep();
            break;
        }
    }
}

// Takes its inputs from the session and the open list instead of parameters. The result is true
// even when the list is not open, so it says nothing about whether the order was saved.
bool _DOKUMENT_OBRAZAC_TABELA() {
    // The item dialog and the recapitulation select the work table; the
    // caller's selection is put back.
    xbase::SelectionGuard guard;
    session::Session& s = session::session();
    // Set before the title is built, since the title contains the order's date.
    s.date_format = "dd.mm.yyyy";
    xbase::WorkArea* list = xbase::area(kListAlias);
    if (!list) return true;
    // The session is passed twice because it serves both as the form state and as the articles
    // state.
    order_form(*list, order_form_title(*list, s.APLIKACIJA), document_context(s), s, s);
    return true;
}

}  // namespace orders
