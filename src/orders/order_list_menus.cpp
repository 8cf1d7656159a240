/*
 * Builds the menu bar of the order list window: add_list_menus adds the bar and then one submenu
 * after another, through a MenuBuilder that numbers the entries. What an entry can do depends on
 * the ListOperations passed in. An operation left empty disables its entry while the menus are
 * built; the others are called at the click through a reference to that same object, which must
 * therefore outlive the dialog's actions. Actions that work on the list usually note the current
 * record, run the operation and end in list_finish. Entries supplied on request go to NILE with
 * their id.
 */
#include "orders/order_list_menus.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "maker/tolmir.h"
#include "orders/list_commands.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace orders {
namespace {

using dialogs::Action;
using dialogs::Dialog;
using dialogs::Element;
using dialogs::Window;

// Separates the two languages inside a tooltip; database_management_text ends its lines with a
// lone "\r" instead.
constexpr const char* kCrLf = "\r\n";

// Pictures of the menu entries by resource number.
constexpr int kPicHelp = 500, kPicMake = 501, kPicCancel = 502, kPicForm = 503, kPicList = 505, kPicArchive = 506,
              kPicPrint = 507, kPicView = 508, kPicProgram = 201;

// Sets only the resource number; the other fields of Picture keep their defaults.
dialogs::Picture pic(int resource) {
    dialogs::Picture p;
    p.resource = resource;
    return p;
}

// Adds entries to one dialog and gives them ids by position. Separators and blank lines take a
// number too, so inserting or removing one shifts the ids of everything after it in that menu.
class MenuBuilder {
public:
    explicit MenuBuilder(Dialog& d) : d_(d) {}

    // The submenu's id is what later calls pass as parent. It is not counted itself, and its
    // numbering starts at 1 with the first entry added under it.
    Element& submenu(const std::string& id, const std::string& caption, const std::string& message) {
        return d_.add(dialogs::submenu(kMenuBarId, caption, id)).with_tooltip(message);
    }
    // An entry; without its operation (available false) it is shown disabled.
    Element& item(const std::string& parent, const std::string& caption, const std::string& message, int picture,
                  Action action, bool available = true) {
        // The counter is raised before use: the first entry of ooMenu1 is a separator and takes 1,
        // so the help entry after it becomes "ooMenu1.2".
        const std::string id = parent + "." + std::to_string(++count_[parent]);
        // An unavailable entry gets an empty action in place of the one passed in, so a callback
        // around an empty operation is dropped here and cannot be run.
        Element& e = d_.add(dialogs::menu_item(parent, caption, available ? std::move(action) : Action{}));
        e.with_id(id).with_tooltip(message);
        // Zero means no picture, so it cannot serve as a resource number.
        if (picture) e.with_picture(pic(picture));
        if (!available) e.enabled_when(false);
        return e;
    }
    // An item supplied on request: its box names the caption.
    Element& on_request(const std::string& parent, const std::string& caption, int picture = 0) {
        // Works out the id that item is about to assign, without raising the counter, because the
        // callback needs it before the entry exists. With 10 entries counted in ooMenu2, both
        // places arrive at "ooMenu2.11". Nothing may be added to the menu between this line and
        // the call to item.
        const std::string id = parent + "." + std::to_string(count_[parent] + 1);
        return item(parent, caption, {}, picture, [id](Window& w) { NILE(w, id); });
    }
    void separator(const std::string& parent) {
        // Counted although the separator itself gets no id, so ids match the position in the menu.
        ++count_[parent];
        d_.add(dialogs::menu_separator(parent));
    }
    // A greyed empty line.
    void blank(const std::string& parent) { item(parent, " ", {}, 0, {}).enabled_when(false); }

private:
    // A reference, not owned. The callbacks do not capture the builder, so it may go out of scope
    // once the menus are built.
    Dialog& d_;
    // A parent seen for the first time starts at zero, because operator[] creates the missing
    // counter.
    std::map<std::string, int> count_;  // entries per menu so far, for the ids
};

std::string two(const std::string& sr, const std::string& en) { return sr + kCrLf + en; }

// The menus' window edge: the current order's number as stored (twelve
// characters; blanks for an empty list).
std::string current_number() {
    // Reads whichever work area is selected at the moment of the call, not the list's area by its
    // alias.
    xbase::WorkArea* a = xbase::area(xbase::selected());
    // The checks run from left to right, so the area is not touched when it is null. A missing
    // field gives the twelve blanks too, just as the end of the file does.
    return a && !a->eof() && a->field_index("BRJ0_") >= 0 ? a->str("BRJ0_") : std::string(12, ' ');
}

void add_products_menu(MenuBuilder& m, const ListOperations& ops) {
    // The language is read once, while the menu is built; a later change shows in the captions
    // only after the menus are built again. Tooltips carry both languages regardless.
    const bool en = session::session().english();
    auto cap = [en](const char* sr, const char* eng) { return std::string(en ? eng : sr); };
    const std::string menu = "ooMenu1";
    m.submenu(menu, cap("1. PROIZVODI", "1. PRODUCTS"),
              two("1. PROIZVODI POTREBNI ZA NARUDŽBINU OD KUPCA", "1. PRODUCTS REQUIRED TO ORDER FROM CUSTOMER"));
    const std::string help = two("Uputstvo", "Instructions");

    // The work list is rebuilt from the order's items before each of these.
    auto after_rebuild = [&ops](const std::function<void()>& op) -> Action {
        // ops is held by reference, but op is copied, because the std::function passed in is a
        // temporary that is gone before the click.
        return [&ops, op](Window& w) {
            // Taken before the rebuild, since the rebuild and the operation may both move the
            // current record; list_finish is given this earlier value.
            const std::uint32_t before = list_current_record();
            // The operation runs only if the rebuild reports success. list_finish follows either
            // way, so a failed rebuild still ends in the same closing step.
            if (ops.RADNA_LISTA_PROIZVODA()) op();
            list_finish(w, ListThen::FocusOnly, before);
        };
    };
    // Entries that start with a rebuild need two operations, so each is enabled only if the
    // rebuild and its own operation are both set.
    const bool rebuild = bool(ops.RADNA_LISTA_PROIZVODA);

    m.separator(menu);
    m.item(menu, cap("N A R U Č E N I  P R O I Z V O D I", "O R D E R E D  P R O D U C T S"), help, kPicHelp,
           [&ops](Window&) { ops.HLP1(); }, bool(ops.HLP1));
    m.separator(menu);
    m.item(menu, cap("Proizvodi prema Narudžbini", "Products according to Order"),
           two("Proizvodi prema narudžbini", "Products as per the Order"), kPicList,
           after_rebuild([&ops] { ops.PROIZVODI_PREMA_NARUDZBINI(); }), rebuild && ops.PROIZVODI_PREMA_NARUDZBINI);
    m.item(menu, cap("Dostupni i Nedostajući Proizvodi", "Available and Missing Products"),
           two("Dostupni i Nedostajući Proizvodi", "Available and Missing Products"), kPicList,
           after_rebuild([&ops] { ops.PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI(); }),
           rebuild && ops.PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI);
    m.blank(menu);
    m.separator(menu);
    // The argument 8 equals this entry's position, ooMenu1.8. The other two headings follow the
    // same pattern with 15 and 20. These literals do not move with the counter, so check them when
    // entries are added above.
    m.item(menu, cap("R E Z E R V I S A N J E  P R O I Z V O D A", "R E S E R V A T I O N  O F  P R O D U C T S"),
           help, kPicHelp, [](Window&) { instruction_box(8); });
    m.separator(menu);
    m.item(menu, cap("Napravi rezervaciju dostupnih proizvoda", "Make a reservation for available products"),
           two("Napravi rezervaciju dostupnih proizvoda", "Make a reservation for available products"), kPicMake,
           after_rebuild([&ops] { ops.PROIZVODI_REZERVISANJE(); }), rebuild && ops.PROIZVODI_REZERVISANJE);
    // Written out instead of using after_rebuild, because this operation needs the window and
    // after_rebuild takes operations without arguments. The sequence is the same.
    m.item(menu, cap("Ukini rezervaciju dostupnih proizvoda", "Cancel reservation of available products"),
           two("Ukini rezervaciju dostupnih proizvoda", "Unreserve available products"), kPicCancel,
           [&ops](Window& w) {
               const std::uint32_t before = list_current_record();
               if (ops.RADNA_LISTA_PROIZVODA()) ops.UKINI_REZERVACIJU_ALL(w);
               list_finish(w, ListThen::FocusOnly, before);
           },
           rebuild && ops.UKINI_REZERVACIJU_ALL);
    m.item(menu, cap("Vidi rezervaciju proizvoda", "See product reservation"),
           two("Vidi rezervaciju proizvoda", "See product reservation"), kPicView,
           after_rebuild([&ops] { ops.VIDI_LISTU_REZERVACIJA(); }), rebuild && ops.VIDI_LISTU_REZERVACIJA);
    m.blank(menu);
    m.separator(menu);
    m.item(menu, cap("P O R U Č I V A N J E  P R O I Z V O D A", "O R D E R I N G  P R O D U C T S"), help,
           kPicHelp, [](Window&) { instruction_box(15); });
    m.separator(menu);
    // Shows the product order without rebuilding the work list, so it stays available even when
    // the rebuild operation is not set.
    m.item(menu, cap("Vidi porudžbinu proizvoda", "See product order"),
           two("Vidi porudžbinu proizvoda", "See product order"), kPicView,
           [&ops](Window& w) {
               const std::uint32_t before = list_current_record();
               ops.VIDI_LISTU_PORUCENIH_PROIZVODA();
               list_finish(w, ListThen::FocusOnly, before);
           },
           bool(ops.VIDI_LISTU_PORUCENIH_PROIZVODA));
    m.blank(menu);
    m.separator(menu);
    m.item(menu, cap("P R O I Z V O D N I  N A L O G", "P R O D U C T I O N  O R D E R"), help, kPicHelp,
           [](Window&) { instruction_box(20); });
    m.separator(menu);
    // Making or cancelling the production order redraws the browse, whatever the answer.
    m.item(menu, cap("Napravi Proizvodni nalog", "Create Production Order"),
           two("Napravi Proizvodni nalog", "Create Production Order"), kPicMake,
           [&ops](Window& w) {
               ops.PN1_NAPRAVI();
               // The browse is redrawn only while the list's work area is found under its alias.
               if (xbase::area(kListAlias)) list_redisplay(w);
               // The record is read after the operation and the redraw, not before as in the other
               // entries, so list_finish gets the position that they left behind.
               list_finish(w, ListThen::FocusOnly, list_current_record());
           },
           bool(ops.PN1_NAPRAVI));
    m.item(menu, cap("Ukini Proizvodni nalog", "Cancel Production Order"),
           two("Ukini Proizvodni nalog", "Cancel Production Order"), kPicCancel,
           [&ops](Window& w) {
               ops.PN1_OBRISI();
               if (xbase::area(kListAlias)) list_redisplay(w);
               list_finish(w, ListThen::FocusOnly, list_current_record());
           },
           bool(ops.PN1_OBRISI));
    m.item(menu, cap("Vidi Proizvodni nalog", "See Production Order"),
           two("Vidi Proizvodni nalog", "See Production Order"), kPicView,
           [&ops](Window& w) {
               const std::uint32_t before = list_current_record();
               xbase::WorkArea* a = xbase::area(xbase::selected());
               // With no area or at the end of the file, both arguments are empty strings; the
               // operation is still called and has to accept them. This differs from
               // current_number, which gives twelve blanks.
               const bool row = a && !a->eof();
               ops.STAMPA_TXT_DOKUMENTA_NALOGA(row ? a->str("UUID_") : std::string(),
                                               row ? a->str("BRJ0_") : std::string());
               list_finish(w, ListThen::FocusOnly, before);
           },
           bool(ops.STAMPA_TXT_DOKUMENTA_NALOGA));
}

// Captions here are Serbian only; the tooltip of the submenu has both languages, and the entries
// pass an empty one.
void add_material_menu(MenuBuilder& m, const ListOperations& ops) {
    const std::string menu = "ooMenu2";
    m.submenu(menu, "2. MATERIJAL",
              two("2. MATERIJAL POTREBAN ZA PROIZVODE ZA NARUDŽBINU OD KUPCA",
                  "2. MATERIAL REQUIRED FOR PRODUCTS TO ORDER FROM THE CUSTOMER"));
    // Returns an action that owns copies of its texts. The order number is read at the click, not
    // while the menu is built, so it belongs to the row current at that time. The texts used with
    // a number end in a space to keep the two apart.
    auto info = [](std::string text, std::string title, bool with_number) -> Action {
        return [text, title, with_number](Window&) {
            tolmir::C__PROCITAJ(with_number ? text + current_number() : text, title, 0, "G3");
        };
    };
    // File name and title are copied into the action, as the parameters end with this call. These
    // entries depend on no operation and so are enabled regardless of ops.
    auto program = [](std::string file, std::string title) -> Action {
        return [file, title](Window& w) { tolmir::START_EXE_PROGRAMA(file, "A", title, &w, false); };
    };
    m.separator(menu);
    m.item(menu, "P O T R E B A N  M A T E R I J A L", {}, kPicHelp, [&ops](Window&) { ops.HLP2(); },
           bool(ops.HLP2));
    m.separator(menu);
    // Works on the record as it stands, with no rebuild of the work list beforehand; the two
    // entries below do the same.
    m.item(menu, "Formiraj Trebovanje Materijala", {}, kPicForm,
           [&ops](Window& w) {
               const std::uint32_t before = list_current_record();
               ops.TREBOVANJE_NAPRAVI_OBRISI();
               list_finish(w, ListThen::FocusOnly, before);
           },
           bool(ops.TREBOVANJE_NAPRAVI_OBRISI));
    m.item(menu, "Štampaj Trebovanje Materijala", {}, kPicPrint,
           [&ops](Window& w) {
               const std::uint32_t before = list_current_record();
               ops.PRINT_TREBOVANJE("PREGLED");
               list_finish(w, ListThen::FocusOnly, before);
           },
           bool(ops.PRINT_TREBOVANJE));
    m.item(menu, "Arhiva Trebovanja materijala", {}, kPicArchive,
           [&ops](Window& w) {
               const std::uint32_t before = list_current_record();
               ops.ARHIVA_TREBOVANJA();
               list_finish(w, ListThen::FocusOnly, before);
           },
           bool(ops.ARHIVA_TREBOVANJA));
    m.blank(menu);
    m.separator(menu);
    m.item(menu, "R E Z E R V I S A N J E  M A T E R I J A L A", {}, kPicHelp,
           info("REZERVIŠI MATERIJAL ZA NARUDŽBINU ", "REZERVISANJE MATERIJALA", true));
    m.separator(menu);
    // Three separators, a blank line and six entries come before this one, so NILE receives
    // "ooMenu2.11" for it, then 12 and 13 for the next two.
    m.on_request(menu, "* Napravi rezervaciju za materijal", kPicMake);
    m.on_request(menu, "* Poništi rezervaciju za materijal", kPicCancel);
    m.on_request(menu, "* Vidi rezervaciju za materijal", kPicView);
    m.blank(menu);
    m.separator(menu);
    m.item(menu, "P O R U Č I V A N J E  M A T E R I J A L A", {}, kPicHelp,
           info("PORUČI MATERIJAL ZA NARUDŽBINU ", "PORUČIVANJE MATERIJALA", true));
    m.separator(menu);
    // The ids continue with 18, 19 and 20.
    m.on_request(menu, "* Napravi porudžbenicu za materijal", kPicMake);
    m.on_request(menu, "* Poništi porudžbenicu za materijal", kPicCancel);
    m.on_request(menu, "* Vidi porudžbenicu za materijal", kPicView);
    m.blank(menu);
    m.separator(menu);
    m.item(menu, "P R O I Z V O D N I  R E F E R A T I", {}, kPicHelp,
           info("PROGRAMI ZA FORMIRANJE PROIZVODNE DOKUMENTACIJE", "PROIZVODNO POGONSKO KNJIGOVODSTVO", false));
    m.separator(menu);
    m.item(menu, "PROIZVODNI NALOG", {}, kPicProgram, program("PARNOK1.EXE", "PROIZVODNI NALOG"));
    m.item(menu, "PROIZVODNO TREBOVANJE", {}, kPicProgram,
           program("TREMAL1.EXE", "PRROIZVODNO TREBOVANJE MATERIJALA"));
    m.item(menu, "PROIZVODNA RECEPTURA", {}, kPicProgram, program("RECIVAN1.EXE", "PROIZVODNA RECEPTURA"));
}

// A menu whose every entry is supplied on request; an empty caption is a separator.
void add_on_request_menu(MenuBuilder& m, const std::string& menu, const std::string& caption,
                         const std::string& message, const std::vector<std::string>& entries) {
    m.submenu(menu, caption, message);
    for (const auto& e : entries) {
        // Separators use up numbers: in ooMenu3 the fourth text is empty, so the price list entry
        // after it is "ooMenu3.5". An empty text at the end of a list closes the menu with a
        // separator.
        if (e.empty()) {
            m.separator(menu);
        } else {
            m.on_request(menu, e);
        }
    }
}

}  // namespace

std::string database_management_text() {
    static const char* const lines[] = {
        "Upravljanje bazom podataka programskog paketa KESTRAVA",
        "vrši se iz servisnog programa [Databaza poizvodnje], koji se",
        "pokreće iz programa KESTRAVA preko opcije menija:",
        "            Help -> [ Databaza proizvodnje ]",
        "Operacija je dozvoljena samo administratoru baze podataka,",
        "jer nestručno rukovanje može oštetiti bazu podataka.",
        " ",
        "Management of database of the program package KESTRAVA",
        "is done from the service program [Production Database], which is",
        "started from the program KESTRAVA through the menu option:",
        "            Help -> [ Production Database ]",
        "The operation is allowed only to the database administrator,",
        "because wrong handling can damage the database.",
    };
    std::string out;
    // The last line gets its "\r" as well, so the 13 lines give 13 of them. Each pointer is turned
    // into a std::string first, because two C strings cannot be joined with +.
    for (const char* l : lines) out += std::string(l) + "\r";
    return out;
}

void add_list_menus(Dialog& d, const ListOperations& ops) {
    auto& s = session::session();
    // The bar comes first because the submenus name kMenuBarId as their parent.
    d.add(dialogs::menu_bar(kMenuBarId));
    MenuBuilder m(d);
    add_products_menu(m, ops);
    add_material_menu(m, ops);
    // Cleared whenever the menus are built, so a true value left by an earlier use of "Opcije"
    // does not carry over.
    s.RE_START1 = false;
    add_on_request_menu(m, "ooMenu3", "3. PONUDA",
                        two("3. PONUDA ZA KUPCA NAPRAVLJENA NA OSNOVU NARUDŽBENICE KUPCA",
                            "3. OFFER FOR THE BUYER MADE ON THE BASIS OF THE BUYER'S"),
                        {"* Napravi Ponudu iz Narudžbenice", "* Vidi Ponudu iz Narudžbenice",
                         "* Poništi Ponudu iz Narudžbenice", "", "* Uzmi cene proizvoda iz cenovnika",
                         "* Uzmi rok isporuke iz rokovnika", "", "* Standardni cenovnik proizvoda firme",
                         "* Standardni rokovnik proizvoda firme", "", "* Procena troškova i cena proizvoda",
                         "* Procena vremena isporuke proizvoda", ""});
    add_on_request_menu(m, "ooMenu4", "4. OTPREMA",
                        two("4. DOKUMENTA ZA OTPREMU PROIZVODA NAPRAVLJENA NA OSNOVU NARUDŽBENICE OD KUPCA",
                            "4. DOCUMENTS FOR SHIPPING PRODUCTS CREATED ON THE BASIS OF THE BUYER'S ORDER"),
                        {"* Napravi Otpremnicu proizvoda", "* Poništi Otpremnicu proizvoda",
                         "* Vidi Otpremnicu proizvoda", "", "* Napravi Putni-Transportni List",
                         "* Poništi Putni-Transportni List", "* Vidi Putni-Transportni List", "",
                         "* Napravi Listu pakovanja", "* Poništi Listu pakovanja", "* Vidi Listu pakovanja", ""});
    add_on_request_menu(
        m, "ooMenu5", "5. PROFAKTURA-FAKTURA",
        two("5. PROFAKTURA | FAKTURA | POVRAĆAJ | NAPRAVLJENI NA OSNOVU NARUDŽBENICE OD KUPCA",
            "5. PRO-INVOICE | INVOICE | RETURN | MADE ON THE BASIS OF THE ORDER ORDER FROM THE BUYER"),
        {"* Napravi Profakturu-Predračun", "* Poništi Profakturu-Predračun", "* Vidi Profakturu-Predračun", "",
         "* Napravi Fakturu-Račun", "* Poništi Fakturu-Račun", "* Vidi Fakturu-Račun", "",
         "* Napravi Povratnicu proizvoda od kupca", "* Poništi Povratnicu proizvoda od kupca",
         "* Vidi Povratnicu proizvoda od kupca", "", "* Napravi Zapisnik o povraćaju proizvoda",
         "* Poništi Zapisnik o povraćaju proizvoda", "* Vidi Zapisnik o povraćaju proizvoda", ""});
    add_on_request_menu(m, "ooMenu6", "6. KUPCI",
                        two("6. REGISTAR KUPACA I RAČUNI KUPACA I IZVEŠTAJI NA OSNOVU NARUDŽBINA OD KUPACA",
                            "6. CUSTOMER REGISTER AND CUSTOMER ACCOUNTS AND REPORTS BASED ON CUSTOMER ORDERS"),
                        {"* Kontakti sa kupcem iz Narudžbine", "", "* Dosije kupca iz Narudžbine",
                         "* Sve kupovine kupca iz Narudžbine", "* Sve Fakture kupca iz Narudžbine", "",
                         "* Registar kupaca i Računi kupaca", ""});

    m.submenu("ooMenu7", "7. BAZA PODATAKA",
              two("7. BAZA PODATAKA ZA NARUDŽBINE DOBIJENE OD KUPACA", "7. DATABASE FOR ORDERS RECEIVED FROM CUSTOMERS"));
    // The text is put together at the click, not while the menu is built.
    m.item("ooMenu7", "Upravljanje bazom podataka", {}, kPicProgram,
           [](Window&) { tolmir::C_PORUKA(database_management_text(), "[ Databaza proizvodnje ]"); });
    m.separator("ooMenu7");

    // Read from the ini file each time the menus are built and kept in the session; an edit to the
    // file has no effect on this value until the next build or another assignment.
    s.ON_varijanta_proizvoda =
        tolmir::INI_READ_C("RECEPTURA", "ON_varijanta_proizvoda", tolmir::GDE_SAM() + "\\" + "ventorix.ini");

    // "Opcije" acts as soon as it is chosen on the bar.
    Element& options = m.submenu("ooMenu33", "Opcije",
                                 two("Opcije - Podešavanje programa za rad u različitim opcijama",
                                     "Options - Setting the program to work in different options"));
    // The action is put on the submenu itself, which gets no entries here.
    if (ops.CFG_NARUDZBENICA) {
        options.with_action([&ops](Window& w) {
            auto& ss = session::session();
            // The answer is stored in the session before the window closes, so it can still be
            // read there afterwards.
            ss.RE_START1 = ops.CFG_NARUDZBENICA();
            if (ss.RE_START1) {
                w.close();
            } else {
                // The window stays open after a false answer, so the list gets its usual closing
                // step with the record current now; after close() this step is left out.
                list_finish(w, ListThen::FocusOnly, list_current_record());
            }
        });
    } else {
        // With no settings operation, "Opcije" stays visible on the bar but disabled.
        options.enabled_when(false);
    }
}

}  // namespace orders
