/*
 * Shows the two windows in which stock is reserved for the items of an order. The first is a grid
 * over the work list with a toolbar; its reserve button opens the second, a dialog for the record
 * on which the work list stands. Neither window keeps its own copy of the changing figures: they
 * read the work area whenever they are drawn, so an operation alters the record and a refresh
 * shows the result. The reserved quantity is typed straight into PPUD_, and the quantity from
 * before the dialog is held in the reservation session until the dialog closes.
 */
#include <cstdlib>
#include <memory>

#include "articles/article_prices.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "planning/planning_state.h"
#include "planning/reservation.h"
#include "planning/work_list.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/decimal.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "settings/readers.h"

namespace planning {

namespace {

using dialogs::Window;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kBrowseId = "oBrowse";
constexpr const char* kDialogTitle = "REZERVISANJE PROIZVODA | PRODUCT RESERVATION";
// Twelve digits, a point and two decimals, 15 characters in all, which fits the value fields'
// width of 20. The same picture formats the number and masks the typing, so the two must stay
// alike.
constexpr const char* kValuePicture = "999999999999.99";
constexpr int kKeyF1 = dialogs::function_key(1);
constexpr int kKeyEnter = 13;
constexpr int kKeyAltDelete = dialogs::alt_key(dialogs::vk::Delete);

// The reservation windows' colours by their names in the package's palette,
// whose numbering is not the classic one: 0 is the window's background.
constexpr dialogs::Color kBackground = dialogs::rgb(240, 240, 240);
constexpr dialogs::Color kBlue = dialogs::rgb(0, 0, 255);
constexpr dialogs::Color kPink = dialogs::rgb(255, 128, 192);
constexpr dialogs::Color kDarkRed = dialogs::rgb(139, 0, 0);
constexpr dialogs::Color kDarkGreen = dialogs::rgb(0, 100, 0);

// Joins the Serbian and the English sentence with a line break, as the tooltips and column
// messages need: two("a", "b") gives "a\r\nb".
std::string two(const std::string& a, const std::string& b) { return a + kCrLf + b; }
std::string four(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    return a + kCrLf + b + kCrLf + c + kCrLf + d;
}

// The work list's row as the product dialog shows it (the list stays open
// while the dialog runs).
double row_number(xbase::WorkArea& list, const char* field) { return list.eof() ? 0.0 : list.num(field); }
std::string row_text(xbase::WorkArea& list, const char* field) { return list.eof() ? std::string() : list.str(field); }
std::string order_text(xbase::WorkArea* order, const char* field) {
    return order && !order->eof() ? order->str(field) : std::string();
}

// A message area: the tooltip of the element that holds the focus.
dialogs::Element message_area(dialogs::Place p, const dialogs::Dialog& d, std::shared_ptr<Window*> running) {
    // The window does not exist yet while the elements are being built, so the closure holds a
    // shared slot that on_open fills and that is emptied after the dialog. Until it is filled the
    // text is blank. The dialog is captured by reference and must outlive this element.
    return dialogs::text(p, [running, &d]() -> std::string {
        Window* w = *running;
        if (!w) return {};
        // The focused element is looked up by its id, so an element whose tooltip should appear
        // here needs one.
        const dialogs::Element* e = d.find(w->focused());
        return e ? e->tooltip : std::string();
    });
}

// The Help button joins these lines with semicolons, so a line must not contain a semicolon of its
// own.
const char* const kDialogHelp[] = {
    "Rezervacija količine proizvoda na zalihama biće ispravna",
    "samo ako je ispravna trenutna zaliha proizvoda u magacinu",
    "(zaliha manja od nule - negativna zaliha - neispravna je)",
    "i ako je ispravna trenutna rezervisana količina proiizvoda",
    "na zalihama - odnosno lista rezervisanih proizvoda.",
    " ",
    "Rezervacija količine proizvoda na zalihama biće izvršena",
    "samo komandom [ OK PRIHVATI ] i dobiće oznaku R",
    " ",
    "Reservation of quantity of product in stock will be correct",
    "only if current stock of product in the warehouse is correct",
    "(stock less than zero - negative stock - is incorrect)",
    "and if the current reserved quantity of the product",
    "in stock - i.e. the list of reserved products is correct.",
    " ",
    "Reservation of the quantity of products in stock will only",
    "be made by the command [ OK ACCEPT ] and gets the R mark",
    " ",
};

// One line of the product dialog.
struct DialogLine {
    std::string serbian, english;
    const char* field;  // nullptr: the ordered quantity as the dialog opened
    // Joined by two() into the tooltip of the line's value, which the message area also shows
    // while that value has the focus.
    std::string sr_sentence, en_sentence;
};

}  // namespace

// Works on the current record of the work list and does not move it, so the caller must stand on
// the wanted row. The result is true on each path, also when there is no list or no record and no
// window opens; it does not tell whether anything was reserved.
bool NAPRAVI_REZERVACIJU() {
    xbase::WorkArea* list = xbase::area(kWorkListAlias);
    if (!list || list->eof()) return true;
    xbase::WorkArea* order = xbase::area("oSPISAK");
    const dialogs::Font title_font = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);
    const dialogs::Font label_font = tolmir::FONT_CODEPAGE(10, "Calibri", 238, false);
    const dialogs::Font line5_font = tolmir::FONT_CODEPAGE(10, "Calibri", 238, true);
    const dialogs::Font field_font = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);
    const dialogs::Font button_font = tolmir::FONT_CODEPAGE(12, "Calibri", 238, true);
    const dialogs::Color message_colour = dialogs::rgb(100, 30, 50);

    // The warehouse texts come from the order list, not from the work list; without that area, or
    // at its end, they are empty and the dialog still opens.
    const std::string mags = order_text(order, "MAGS_"), magn = order_text(order, "MAGN_");
    const std::string code = list->str("ROBS_"), name = list->str("ROBN_"), unit = list->str("MERA_");
    const std::string nr = text::trim(list->str("BRJ0_"));
    const double ordered = list->num("KOLI_");
    reservation_session().xSTARI_PPUD = list->num("PPUD_");
    // Another user may have reserved or freed stock since the window opened;
    // on a list that cannot be read the row keeps its figures.
    (void)read_free_stock(*list, session::session().object.MAG);

    dialogs::Dialog d;
    d.title = kDialogTitle;
    d.font = label_font;
    auto running = std::make_shared<Window*>(nullptr);

    d.add(dialogs::text(dialogs::grid(0, 1, 0, 1), "REZERVISANJE PROIZVODA - RESERVATION PRODUCTS IN STOCK " + nr))
        .with_font(title_font);
    d.add(dialogs::text(dialogs::grid(1, 1, 0, 1), "MAGACIN-WAREHOUSE " + mags + " " + magn)).with_font(title_font);
    d.add(dialogs::text(dialogs::grid(2, 1, 0, 1), "PROIZVOD-PRODUCT  " + code + " " + text::trim(name) + " [ " +
                                                       text::trim(unit) + " ]"))
        .with_font(title_font);
    const std::string mark_tip = two("Crvena oznaka [R] znači da je ovaj proizvod REZERVISAN",
                                     "Red mark [R] means this product is RESERVED");
    // The mark is read from the row at every drawing, so it follows a change of TARI_ after a
    // refresh. The setter does nothing, as the entry is read-only.
    d.add(dialogs::entry(dialogs::grid(2, 74, 2, 1), [list] { return row_text(*list, "TARI_"); }, [](const std::string&) {}))
        .with_id("TARI_")
        .with_font(title_font)
        .with_colors(kBackground, kPink)
        .with_tooltip(mark_tip)
        .as_read_only();

    const std::vector<DialogLine> lines = {
        {"1. NARUČENA KOLIČINA PROIZVODA ZA NARUDŽBENICU " + nr, "   ORDERED QUANTITY OF PRODUCTS FOR ORDER FORM " + nr,
         nullptr, "Po ovoj narudžbenici naručena je količina za isporuku",
         "According to this purchase order, quantity for delivery has been ordered"},
        {"2. ZALIHE PROIZVODA U MAGACINU", "   PRODUCT STOCK IN THE WAREHOUSE", "RABD_",
         "Trenutno stanje zaliha u magacinu (nije smanjeno po ovoj narudžbini)",
         "Current stock status in the warehouse (not reduced by this order)"},
        {"3. ZALIHE PROIZVODA U MAGACINU REZERVISANE I NEDOSTUPNE",
         "   PRODUCT STOCK IN WAREHOUSE RESERVED AND UNAVAILABLE", "RUCD_",
         "Zalihe ne sadrže količinu rezervisanu po ovoj narudžbenici",
         "Stock does not contain quantity reserved for this purchase order"},
        {"4. ZALIHE PROIZVODA U MAGACINU NEREZERVISANE I RASPOLOŽIVE",
         "   PRODUCT STOCK IN WAREHOUSE NOT RESERVED AND AVAILABLE", "PPZD_",
         "Zalihe nisu umanjene za količinu rezervisanu po ovoj narudžbenici",
         "Stock has not been reduced by quantity reserved under this purchase order"},
        {"5. REZERVISANO ZA OVU NARUDŽBENICU " + nr, "   RESERVED FOR THIS ORDER " + nr, "PPUD_",
         "Rezervisana količina (5) ne može biti veća od nerezervisane raspoložive količine (4)",
         "The reserved quantity (5) cannot exceed the unreserved available quantity (4)"},
        {"6. RASPOLOŽIVE ZALIHE (PREOSTALO NA ZALIHAMA POSLE REZERVISANJA)",
         "   AVAILABLE STOCK (REMAINING IN STOCK AFTER RESERVATION) ", "INTD_",
         "Posle rezervisanja za ovu narudžbenicu (5) na zalihama ostaje nerezervisana količina (6)",
         "After reservation for this purchase order (5), there remains an unreserved quantity in stock (6)"},
        {"7. PROIZVESTI NEDOSTAJUĆE PROIZVODE ZA NARUDŽBENICU " + nr,
         "   PRODUCE THE MISSING PRODUCTS FOR THE ORDER " + nr, "EXTD_",
         "Posle rezervisanja količine (5) nedostaje za isporuku količina (7)",
         "After reservation of quantity (5), quantity (7) is missing for delivery"},
    };
    // Each line takes two rows and half a row of space. The first starts at row 4, the fifth at 14
    // and the seventh at 19, whose English text on row 20 ends just above the buttons at 21.5. An
    // eighth line would run into them.
    double r = 4;
    for (std::size_t n = 0; n < lines.size(); ++n, r += 2.5) {
        const DialogLine& l = lines[n];
        const bool entered = n == 4;
        dialogs::Element& sr = d.add(dialogs::text(dialogs::grid(r, 1, entered ? 75 : 0, 1), l.serbian));
        dialogs::Element& en = d.add(dialogs::text(dialogs::grid(r + 1, 1, entered ? 75 : 0, 1), l.english));
        if (entered) {
            sr.with_font(line5_font).with_fg(kDarkRed);
            en.with_font(line5_font).with_fg(kDarkRed);
        }
        const char* field = l.field;
        // Captured by value because the closure runs after this turn of the loop has ended. The
        // field names are string literals, so the copied pointer stays valid.
        auto get = [list, field, ordered] {
            return text::transform(field ? row_number(*list, field) : ordered, kValuePicture);
        };
        dialogs::Element& value =
            entered ? d.add(dialogs::entry(dialogs::grid(r + 1, 56, 20, 1), get,
                                           [list](const std::string& t) {
                                               xbase::WorkArea* w = list;
                                               if (w->eof()) return;
                                               // What is typed goes into the row at once. Neither
                                               // KONTROLA_REZERVACIJE nor PRIHVATI_REZERVACIJU is
                                               // handed a quantity, so the row must hold it before
                                               // they run.
                                               w->put("PPUD_", articles::R2(text::leading_number(t)));
                                           }))
                          .with_action([](Window& w) { KONTROLA_REZERVACIJE([&w] { w.refresh(); }); })
                          .with_colors(kBlue, dialogs::rgb(255, 127, 35))
                    : d.add(dialogs::entry(dialogs::grid(r + 1, 56, 20, 1), get, [](const std::string&) {}))
                          .as_read_only();
        value.with_id(field ? field : "KOLI_")
            .with_font(field_font)
            .with_mask(kValuePicture)
            .with_width(20)
            .with_tooltip(two(l.sr_sentence, l.en_sentence))
            .with_pointer(dialogs::Pointer::IBeam);
    }

    // Enter leaves line 5 for OK without pressing it, so that the check runs first.
    d.add(dialogs::hot_key(kKeyEnter, [](Window& w) { w.focus("bOK"); }));
    // Starts at column 33, right of the three buttons: they are 14, 8 and 8 wide from column 1 and
    // so end at 31. A wider button means moving this area too.
    d.add(message_area(dialogs::grid(21.5, 33, 45, 4), d, running)).with_font(dialogs::font("10.Helv")).with_fg(message_colour).with_wrap();
    // The element is returned so that a caller can add to it, as Help and Exit do with their keys.
    auto button = [&](double col, double width, const char* id, const char* caption, dialogs::Action a) -> dialogs::Element& {
        return d.add(dialogs::push_button(dialogs::grid(21.5, col, width, 3.5), caption, std::move(a)))
            .with_id(id)
            .with_font(button_font)
            .with_colors(kBackground, kDarkGreen)
            .with_pointer(dialogs::Pointer::Hand);
    };
    // The refresh is passed in as a callback, which must run while the window is still open; hence
    // the close comes after the call. The window closes in every case.
    button(1, 14, "bOK", "OK;PRIHVATI;ACCEPT", [](Window& w) {
        PRIHVATI_REZERVACIJU(1, [&w] { w.refresh(); });
        w.close();
    });
    button(15, 8, "bHelp", "Help", [](Window&) {
        std::string text;
        // The separator goes before each line but the first, so the lines "a", "b" become "a;b"
        // with none at the end.
        for (std::size_t i = 0; i < std::size(kDialogHelp); ++i) text += (i ? ";" : "") + std::string(kDialogHelp[i]);
        tolmir::C__PROCITAJ(text, kDialogTitle);
    }).with_key(kKeyF1);
    button(23, 8, "bExit", "Exit", [](Window& w) { w.close(); }).with_key(dialogs::kEsc);
    d.initial_focus = "bOK";
    d.on_open = [running](Window& w) { *running = &w; };

    // The slot is filled by on_open during this call and emptied right after it, so no message
    // text can follow a pointer to a closed window.
    dialogs::read(d);
    *running = nullptr;
    // Drops the closures that hold the list, the dialog and the slot while all three still exist.
    d.elements.clear();
    // Outside the dialog there is no earlier quantity, so a value from this row cannot be taken
    // for that of the next one.
    reservation_session().xSTARI_PPUD.reset();
    return true;
}

// The work list must already be open and filled: it is selected and read here without a test. The
// guard puts back the caller's selected area on return, and the result is true however the window
// was left.
bool PROIZVODI_REZERVISANJE_SPISAK() {
    xbase::SelectionGuard keep;
    xbase::select(kWorkListAlias);
    xbase::WorkArea& list = xbase::current();
    const session::Session& s = session::session();
    // The order's number and date for the headings are taken from the first record, so the list
    // has to be at its top before they are read.
    list.go_top();
    const std::string number = list.str("BRJ0_");
    const std::string nr = text::trim(number);
    const std::string title = s.APLIKACIJA + " | NARUDŽBENICA " + nr + " od " + date_text(list.date("DAT0_"));

    const dialogs::Font of5 = tolmir::FONT_CODEPAGE(12, "Consolas", 238, false);
    const dialogs::Font of2 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);
    const dialogs::Font sub = tolmir::FONT_CODEPAGE(12, "Archivo Narrow", 238, true);
    const dialogs::Color green = dialogs::rgb(115, 159, 100);
    // The grid fills rows 3 to 18 and the toolbar rows 19 to 22. A button is 102 / 5 = 20.4 wide;
    // four whole and two half buttons make 102, the exact width of the toolbar, so another button
    // needs a new division.
    constexpr double HOR = 102, VER = 15, x = 3, xx = VER + 4, nDuzButton = HOR / 5;

    dialogs::Dialog d;
    d.title = title;
    auto running = std::make_shared<Window*>(nullptr);
    d.add(dialogs::text(dialogs::grid(0, 0, 0, 1), number)).with_font(dialogs::font("14.Verdana Bold"));
    d.add(dialogs::text(dialogs::grid(1, 0, 0, 1), "REZERVISANJE PROIZVODA - PRODUCT RESERVATION"))
        .with_font(dialogs::font("14.Verdana Bold"));
    d.add(dialogs::text(dialogs::grid(2, 0, 0, 1), "PROIZVODI U NARUDŽBENICI - PRODUCTS IN PURCHASE ORDER"))
        .with_font(sub);

    // The columns' closures share this source with the grid. It names the work area by alias, so
    // that alias must stay open until the elements are cleared.
    auto source = std::make_shared<dialogs::WorkAreaSource>(kWorkListAlias);
    // The short codes keep room for their whole text; the rest are as wide as
    // their headings and values.
    auto text_col = [source](const char* field, std::string heading, std::string tip, int width = 0) {
        dialogs::Column c = dialogs::field_column(source, field, std::move(heading), width);
        c.message = std::move(tip);
        return c;
    };
    // Builds a right-aligned column whose text is formatted anew from the row's number. The field
    // is kept as a bare pointer, so pass a string literal.
    auto qty_col = [source](const char* field, std::string heading, std::string tip) {
        dialogs::Column c;
        c.heading = std::move(heading);
        c.width = 0;
        c.align = dialogs::Align::Right;
        c.text = [source, field](int row) { return tolmir::KOLICINA__DECIMALI(source->value(row, field).number()); };
        c.message = std::move(tip);
        return c;
    };
    const std::string t5 = two("[5] NARUČENA KOLIČINA PROIZVODA", "[5] PRODUCT QUANTITY ORDERED");
    const std::string t8 = two("[8] ZALIHE PROIZVODA U MAGACINU NEREZERVISANE I RASPOLOŽIVE",
                               "[8] PRODUCT STOCK IN WAREHOUSE NOT RESERVED AND AVAILABLE");
    const std::string t9 = two("[9] REZERVISANO ZA NARUDŽBENICU " + nr, "[9] RESERVED FOR ORDER " + nr);
    std::vector<dialogs::Column> cols;
    cols.push_back(text_col("ROBS_", "[1]  ;Šifra;",
                            two("[1] Šifra artikla proizvoda", "[1] Product article-Item Code"), 5));
    // The column exists just when the setting is "DA", so positions to its right shift by one: the
    // R column is fifth with it and fourth without. The numbers in the headings are plain text and
    // do not shift; [2] is then simply missing.
    if (settings::ON_VARIJANTA_PROIZVODA() == "DA") {
        cols.push_back(text_col(
            "DOBO_", "[2];Var;Pro",
            four("[2] Šifra za Varijantu Proizvoda: povezuje proizvod sa recepturom proizvoda ",
                 "    u slučaju kad postoji više varijanti receptura za jednu istu šifru proizvoda",
                 "[2] Product Variant Code: links a product to a product recipe ",
                 "    in case there are multiple recipe variants for the same product code"),
        5));
    }
    // The width flag below is set through cols.back(), so no other column may be pushed between
    // this one and that line.
    cols.push_back(text_col("ROBN_", "[3]  ;Naziv proizvoda;",
                            two("[3] Naziv ili opis artikla proizvoda", "[3] Product article-item name or description")));
    // On a narrow screen the name gives up the room the quantities need.
    cols.back().yields_width = true;
    cols.push_back(text_col("MERA_", "[4];JMR",
                            two("[4] JMR  Jedinica mere artikla proizvoda",
                                "[4] UOM  Unit of measurement of the product article-item"),
                            3));
    {
        dialogs::Column r;
        r.heading = "R;;";
        r.width = 0;
        // Any mark other than exactly "R" shows as a space, so other contents of TARI_ stay hidden
        // from the user.
        r.text = [source](int row) { return source->value(row, "TARI_").text() == "R" ? "R" : " "; };
        r.font = dialogs::font("12.Consolas Bold");
        // The row is ignored: the whole column is pink, with or without a mark.
        r.colors = [](int) { return dialogs::CellColors{kBackground, kPink}; };
        r.message = two("[R] Oznaka R = REZERVISANO - proizvod je rezervisan na zalihama u količini [9]",
                        "[R] Mark R = RESERVED - product is reserved in stock in quantity [9]");
        cols.push_back(r);
    }
    // These three come again after the CALC column, within the complete run [5] to [11]. Both
    // copies read the same fields and share the texts t5, t8 and t9, so a change to one heading
    // should be made in both places.
    cols.push_back(qty_col("KOLI_", "[5]     ;NARUČENA;KOLIČINA", t5));
    cols.push_back(qty_col("PPZD_", "[8]        ;ZALIHE  ;RASPOLOŽIVE", t8));
    cols.push_back(qty_col("PPUD_", "[9]        ;REZERVISANO;za:" + nr, t9));
    {
        // Has no field behind it: the same word stands in each row and marks where the full
        // calculation begins.
        dialogs::Column calc;
        calc.heading = "CALC;ULAT;ION";
        calc.width = 0;
        calc.text = [](int) { return std::string("CALC"); };
        calc.colors = [](int) { return dialogs::CellColors{kBackground, kDarkRed}; };
        calc.message = two("OBRAČUN STANJA PROIZVODA ", "PRODUCT BALANCE CALCULATION ");
        cols.push_back(calc);
    }
    cols.push_back(qty_col("KOLI_", "[5]     ;NARUČENA;KOLIČINA", t5));
    cols.push_back(qty_col("RABD_", "[6]     ;ZALIHE U;MAGACINU",
                           two("[6] ZALIHE PROIZVODA U MAGACINU", "[6] PRODUCT STOCK IN THE WAREHOUSE")));
    cols.push_back(qty_col("RUCD_", "[7]        ;ZALIHE  ;REZERVISANE",
                           two("[7] ZALIHE PROIZVODA U MAGACINU REZERVISANE I NEDOSTUPNE",
                               "[7] PRODUCT STOCK IN THE WAREHOUSE RESERVED AND UNAVAILABLE")));
    cols.push_back(qty_col("PPZD_", "[8]        ;ZALIHE  ;RASPOLOŽIVE", t8));
    cols.push_back(qty_col("PPUD_", "[9]        ;REZERVISANO;za:" + nr, t9));
    cols.push_back(qty_col("INTD_", "[10]       ;RASPOLOŽIVE;ZALIHE",
                           two("[10] RASPOLOŽIVE ZALIHE (PREOSTALO NA ZALIHAMA POSLE REZERVISANJA)",
                               "[10] AVAILABLE STOCK (REMAINING IN STOCK AFTER RESERVATION) ")));
    cols.push_back(qty_col("EXTD_", "[11]       ;PROIZVESTI;za:" + nr,
                           two("[11] POTREBNO JE PROIZVESTI (NEDOSTAJUĆI PROIZVODI ZA NARUDŽBENICU)" + nr,
                               "[11] IT IS NECESSARY TO PRODUCE (MISSING PRODUCTS FOR THE ORDER) " + nr)));

    tolmirx::BROWSER_COLOR();
    d.add(dialogs::browse(dialogs::grid(x, 0, HOR, VER), source, std::move(cols))).with_id(kBrowseId).with_font(of5);

    d.add(dialogs::toolbar(dialogs::grid(xx, 0, HOR, 3))).with_id("oToolBar").with_font(of2);
    dialogs::ButtonStyle oConfig2 = dral::BUTTONXP__OCONFIG2();
    // The colour is changed on a local copy of the style, and the message text under the toolbar
    // uses the same green.
    oConfig2.bg = green;
    double col = 0;
    auto button = [&](const char* id, const char* caption, double width, std::string tip,
                      dialogs::Action a) -> dialogs::Element& {
        dialogs::Element& e = d.add(dialogs::push_button(dialogs::grid(0, col, width, 3), caption, std::move(a)));
        // Each button moves the next one along, so their order on screen is the order of the
        // calls: columns 0, 20.4, 40.8, 61.2, 81.6 and 91.8, with the last ending at 102.
        col += width;
        return e.with_id(id).inside("oToolBar").with_style(oConfig2).with_pointer(dialogs::Pointer::Hand)
            .with_tooltip(std::move(tip)).with_font(of2);
    };
    // Wraps an operation so that the grid is redrawn with what it changed and gets the focus back,
    // ready for the next row. It takes a plain function pointer without a result, so the callers
    // pass lambdas without captures, which also discard a returned bool.
    auto refreshed = [](void (*op)()) {
        return [op](Window& w) {
            op();
            w.refresh();
            w.focus(kBrowseId);
        };
    };
    // The operation is given no row: it works on the record on which the work area stands, so the
    // grid's position and the area's must agree.
    button("bRezervisi", "REZERVIŠI;RESERVATION", nDuzButton,
           four("Rezerviši na zalihama količinu za selektovani artikal-proizvod",
                "Rezerviši na zalihama količinu = 0, za ukidanje rezervacije",
                "Reserve the quantity for the selected article-product in stock",
                "Reserved quantity in stock = 0, to cancel reservation "),
           refreshed([] { NAPRAVI_REZERVACIJU(); }));
    button("bUkini", "Ukini rezervaciju;Cancel reservation", nDuzButton,
           four("Ukini Rezervaciju na zalihama za selektovani artikal-proizvod", "Oznaka R se uklanja",
                "Cancel the Stock Reservation for the selected article-product", "Mark R is being removed. "),
           refreshed([] { UKINI_REZERVACIJU(); }));
    button("bRezervisani", "Resevisani proizvodi;Reserved products", nDuzButton,
           two("Lista rezervacija zaliha za sve proizvode iz ove narudžbenice",
               "List of stock reservations for all products from this purchase order"),
           refreshed([] { VIDI_LISTU_REZERVACIJA(); }));
    // Not wrapped in refreshed: after this one the grid is neither redrawn nor given the focus.
    button("bPoruceni", "Poručeni proizvodi;Ordered products", nDuzButton,
           two("Lista poručenih od proizvodnje - nedostajućih proizvoda na zalihama za ovu narudžbenicu",
               "List of products ordered from production - that are missing in stock for this purchase order"),
           [](Window&) { VIDI_LISTU_PORUCENIH_PROIZVODA__(); });
    button("bHelp", "Help", nDuzButton / 2, two("Uputstvo za rad", "Operating Instructions"), [](Window& w) {
        reservation::HELP_PROGRAMA();
        w.focus(kBrowseId);
    }).with_key(kKeyF1);
    button("bExit", "Exit", nDuzButton / 2, two("Kraj programa", "End of program"), [](Window& w) { w.close(); })
        .with_key(dialogs::kEsc);

    // Alt+Delete deletes nothing here; it redraws the grid and gives it the focus.
    d.add(dialogs::hot_key(kKeyAltDelete, [](Window& w) {
        w.refresh();
        w.focus(kBrowseId);
    }));
    // Row 23 leaves one row free under the toolbar. The text is the tooltip of the focused button,
    // so it changes as the focus moves.
    d.add(message_area(dialogs::grid(xx + 4, 0, HOR, 4), d, running)).with_id("oMsgBox").with_font(of2).with_fg(green);

    d.initial_focus = kBrowseId;
    d.on_open = [running](Window& w) {
        *running = &w;
        tolmirx::FULLSCREEN(w, "POSTAVI");
        w.focus(kBrowseId);
    };
    dialogs::read(d);
    *running = nullptr;
    // The elements hold the source on the work list, so they go before the guard puts back the
    // earlier selection at the end of the function.
    d.elements.clear();
    return true;
}

}  // namespace planning
