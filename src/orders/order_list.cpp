#include "orders/order_list.h"

#include <memory>
#include <string>

#include "database/document_names.h"
#include "docs/lists/document_delete.h"
#include "docs/requisitions/requisition.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/archives/requisition_archive_window.h"
#include "docs/requisitions/requisition_report.h"
#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/ventorixo.h"
#include "orders/currency_view.h"
#include "orders/help_texts.h"
#include "orders/list_commands.h"
#include "orders/list_operations.h"
#include "orders/order_browse.h"
#include "orders/order_form.h"
#include "orders/order_list_menus.h"
#include "orders/order_details.h"
#include "orders/order_save.h"
#include "orders/order_details_window.h"
#include "planning/product_reports.h"
#include "planning/production_order.h"
#include "planning/reservation.h"
#include "planning/work_list.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/ui.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_set.h"
#include "platform/xbase/workarea.h"
#include "printouts/order_printout.h"
#include "printouts/ordered_products.h"
#include "printouts/production_order_printout.h"
#include "session/session.h"
#include "settings/settings_window.h"
#include "tables/data_files.h"

namespace orders {
namespace {

using dialogs::Action;
using dialogs::Dialog;
using dialogs::Element;
using dialogs::Window;

constexpr const char* kCrLf = "\r\n";

// Keys of the window: a function or editing key is 65536 plus its virtual-key
// code, Alt adds 262144 and Ctrl 524288; a character key is its code.
constexpr int kKeyTab = 9, kKeyPlus = 43, kKeyOne = 49, kKeyTwo = 50;
constexpr int kKeyInsert = dialogs::special_key(dialogs::vk::Insert);
constexpr int kKeyDelete = dialogs::special_key(dialogs::vk::Delete);
constexpr int kKeyAltDelete = dialogs::alt_key(dialogs::vk::Delete);
constexpr int kKeyF1 = dialogs::function_key(1), kKeyF2 = dialogs::function_key(2),
              kKeyF3 = dialogs::function_key(3), kKeyF8 = dialogs::function_key(8);
constexpr int kKeyCtrlF2 = dialogs::kCtrlModifier + dialogs::function_key(2);

// Layout of the window, in text rows and columns.
constexpr double kHor = 110, kVer = 15;

std::string two(const std::string& sr, const std::string& en) { return sr + kCrLf + en; }

// The order list window's edge: its helpers and actions find the list by its
// alias while the window runs; the operations they start take it as a parameter.
std::string field_of_list(const char* field) {
    xbase::WorkArea* a = xbase::area(kListAlias);
    return a && !a->eof() ? a->str(field) : std::string();
}

// An action that runs op and then hands the window back as then says.
Action then_do(std::function<void()> op, ListThen then) {
    return [op = std::move(op), then](Window& w) {
        const std::uint32_t before = list_current_record();
        op();
        list_finish(w, then, before);
    };
}

// The element runs its operation when that is built; otherwise it is shown disabled.
Element& wire(Element& e, bool available, Action action) {
    if (available) {
        e.with_action(std::move(action));
    } else {
        e.enabled_when(false);
    }
    return e;
}

struct Look {
    dialogs::Color co0, co1, co2, co3, co4;
    dialogs::Font of1, of2, of3, of4, of5;
    dialogs::Pointer aCUR = dialogs::Pointer::Default, oCUR = dialogs::Pointer::Default;
};

void add_header(Dialog& d, const Look& look, const ListOperations& ops) {
    const auto& s = session::session();
    d.add(dialogs::text(dialogs::grid(0, 2, 0, 0), "SPISAK NARUDŽBENICA - LIST OF PURCHASE ORDERS"))
        .with_id("hdr_title")
        .with_font(dialogs::font("14.Verdana Bold"));
    d.add(dialogs::text(dialogs::grid(1, 2, 0, 0), s.firm.P_NAZIV))
        .with_id("hdr_firm")
        .with_font(look.of3)
        .with_fg(look.co2);
    d.add(dialogs::text(dialogs::grid(2, 2, 0, 0), [] { return ventorixo::AKTIVNI_OBJEKAT(); }))
        .with_id("hdr_object")
        .with_font(look.of3)
        .with_fg(look.co2);

    Element& period_button = d.add(dialogs::push_button(dialogs::grid(1.5, 67, 9, 1.2), "Period", {}));
    period_button.with_id("bPeriod").with_pointer(look.aCUR).with_tooltip("Izbor perioda iz liste perioda");
    wire(period_button, bool(ops.SPISAK_FILTER_LISTA), [&ops](Window& w) {
        // The period menu, a pop-up under the button: entries 2 and 4 are
        // separator lines; its title is never shown.
        static const std::vector<std::string> entries = {"Svi datumi",      "",
                                                         "Definisanje perioda", "",
                                                         "Danas",           "Juče",
                                                         "Ovog meseca",     "Prošlog meseca",
                                                         "Ovog tromesečja", "Prošlog tromesečja",
                                                         "Ove godine",      "Prošle godine"};
        static const std::vector<std::string> periods = {
            "Svi datumi",      "Definisanje perioda", "Danas",           "Juče",        "Ovog meseca",
            "Prošlog meseca", "Ovog tromesečja",     "Prošlog tromesečja", "Ove godine", "Prošle godine"};
        dialogs::Box box;
        box.kind = dialogs::BoxKind::Alert;
        box.title = "o1";
        const int choice = dialogs::ui().ask_menu(box, entries, 2);
        if (choice < 1 || choice > int(periods.size())) return list_focus_browse(w);
        std::string period = periods[std::size_t(choice - 1)];
        if (choice == 2) {
            auto& ss = session::session();
            const bool chosen = tolmirx::PERIOD_DATUMA2("Period pregleda", 0, ss.DATUM1, ss.DATUM2);
            // Without a period chosen now or before there are no dates to list.
            if (!chosen && !(ss.DATUM1.ok() && ss.DATUM2.ok())) return list_focus_browse(w);
            period = list_date_text(ss.DATUM1) + "-" + list_date_text(ss.DATUM2);
        }
        const std::uint32_t before = list_current_record();
        ops.SPISAK_FILTER_LISTA(period, w);
        list_finish(w, ListThen::FocusOnly, before);
    });

    // The rate display stands between the Period and DEV buttons (its given
    // columns 71 to 101 would lie under both), wide enough for a rate with
    // four decimals.
    d.add(dialogs::text(dialogs::grid(1.5, 77, 29, 1),
                        [] { return "Devizni Kurs = " + list_rate_text(session::session().kurs); }))
        .with_id("hdr_rate")
        .with_font(look.of3);
    d.add(dialogs::push_button(dialogs::grid(1.5, 107, 6, 1.2), "DEV",
                               [](Window& w) {
                                   PROMENI_KURS_CENA_I_IZNOSA("DEV", w);
                                   list_focus_browse(w);
                               }))
        .with_id("bDEV")
        .with_pointer(look.aCUR)
        .with_tooltip("Pregled i Štampa dokumenta prikazuju devizne cene i vrednosti prema upisanom deviznom kursu u "
                      "dokument");
    d.add(dialogs::push_button(dialogs::grid(1.5, 113, 6, 1.2), "DIN",
                               [](Window& w) {
                                   PROMENI_KURS_CENA_I_IZNOSA("DIN", w);
                                   list_focus_browse(w);
                               }))
        .with_id("bDIN")
        .with_pointer(look.aCUR)
        .with_tooltip("Pregled i Štampa dokumenta prikazuju dinarske cene i vrednosti po kojima je izvorno-stvarno "
                      "sačinjen dokument");
}

// The browse; the column the user is in, 0-based, for the message box.
std::shared_ptr<int> add_browse(Dialog& d, const Look& look, const ListOperations& ops,
                                const std::shared_ptr<OrderRowSource>& source) {
    const double xx = 3;
    tolmirx::BROWSER_COLOR();
    d.add(dialogs::group_box(dialogs::grid(xx, 2, kHor, kVer), "")).with_id(kBrowseBoxId);
    // Every build starts in the home-currency view, which the columns' messages state.
    session::session().kurs = 1;
    std::vector<dialogs::Column> columns = order_columns(source);
    Element& b = d.add(dialogs::browse(dialogs::grid(0.2, 1, kHor - 1, kVer - 1), source, std::move(columns)));
    b.with_id(kBrowseId).inside(kBrowseBoxId);
    b.browse.font = look.of5;
    // Without the preview a chosen row does nothing; the list still moves.
    if (ops._PREGLEDSTAMPA_TXT_DOKUMENTA) {
        b.with_action(then_do([&ops] { __PREGLEDSTAMPA__TXT__DOKUMENTA(ops, 1); }, ListThen::RedisplayAndFocus));
    }
    auto current_column = std::make_shared<int>(0);
    b.on_column = [current_column](Window& w, int column) {
        if (*current_column == column) return;
        *current_column = column;
        w.refresh();
    };
    return current_column;
}

// One toolbar button: caption, message, key, action or none (not built).
struct ButtonDef {
    const char* id;
    const char* caption;
    std::string message;
    int key;
    bool available;
    Action action;
};

void add_toolbar(Dialog& d, const Look& look, const dialogs::ButtonStyle& style, const std::string& id, double row,
                 std::vector<ButtonDef> buttons) {
    d.add(dialogs::toolbar(dialogs::grid(row, 2, kHor, 3))).with_id(id).with_font(look.of2);
    const double length = kHor / 6;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ButtonDef& bd = buttons[i];
        Element& e = d.add(dialogs::push_button(dialogs::grid(0, double(i) * length, length, 3), bd.caption, {}));
        e.with_id(bd.id).inside(id).with_style(style).with_pointer(look.aCUR).with_tooltip(bd.message).with_font(look.of2);
        if (bd.key) e.with_key(bd.key);
        wire(e, bd.available, std::move(bd.action));
    }
}

void add_toolbars(Dialog& d, const Look& look, const ListOperations& ops) {
    dialogs::ButtonStyle style = dral::BUTTONXP__OCONFIG2();
    style.bg = dialogs::rgb(5, 100, 70);
    double xx = 3 + kVer + 0.4;

    auto deletion = [&ops](Window& w) {
        const bool deleted =
            SPISAK__BRISI__DOKUMENT(ops, field_of_list("UUID_"), field_of_list("BRJ0_"), 1);
        end_after_deletion(w, deleted);
    };
    add_toolbar(
        d, look, style, "oToolBar1", xx,
        {
            {"bDodaj", "Dodaj;Add", two("Dodaj novi dokument u spisak [Insert]", "Add New Document to List [Insert]"),
             kKeyInsert, bool(ops.SPISAK_DODAJ_DOKUMENT),
             then_do([&ops] { SPISAK__DODAJ__DOKUMENT(ops); }, ListThen::RedisplayAndFocus)},
            {"bBrisi", "Briši;Delete",
             two("Briši selektovani Dokument sa spiska [Delete]", "Delete selected Document from list [Delete]"),
             kKeyDelete, bool(ops.SPISAK_BRISI_DOKUMENT), deletion},
            {"bDupliraj", "Dupliraj;Copy",
             two("Napravi kopiju selektovanog dokumenta - Duplikat pod drugim brojem",
                 "Make a copy of the selected document - Duplicate under a different number"),
             0, bool(ops.SPISAK_DUPLIRANJE_DOKUMENTA),
             then_do([&ops] { SPISAK__DUPLIRANJE__DOKUMENTA(ops); }, ListThen::RedisplayAndFocus)},
            {"bPregledaj", "Pregledaj;See",
             two("Pregled selektovanog dokumenta na ekranu monitora [Enter]",
                 "Preview of the selected document on the monitor screen [Enter]"),
             0, bool(ops._PREGLEDSTAMPA_TXT_DOKUMENTA),
             then_do([&ops] { __PREGLEDSTAMPA__TXT__DOKUMENTA(ops, 1); }, ListThen::RedisplayAndFocus)},
            {"bDokument", "DOKUMENT;DOCUMENT",
             two("Upis obaveznih podataka u selektovani dokument za povezivanje sa kupcem,rokovima isporuke i "
                 "proizvodnjom kao i broj i datum dokumenta",
                 "Entering mandatory data into the selected document for linking to the customer,delivery and "
                 "production deadlines as well as the document number and date"),
             0, bool(ops.DODATNI_PODACI_UPIS),
             then_do([&ops] { DODATNI__PODACI__UPIS(ops); }, ListThen::RedisplayAndFocus)},
            {"bArtikli", "ARTIKLI;ARTICLES",
             two("Formiraj Listu artikala za selektovani dokument [Tab]",
                 "Form List of articles for selected document [Tab]"),
             kKeyTab, bool(ops._DOKUMENT_OBRAZAC_TABELA),
             then_do([&ops] { DOKUMENT_OBRAZAC_TABELA(ops._DOKUMENT_OBRAZAC_TABELA); }, ListThen::RedisplayAndFocus)},
        });
    // F2 and F3 are declared between the third and the fourth button.
    if (ops.SPISAK_BROJ_TRAZI) {
        d.add(dialogs::hot_key(kKeyF2, then_do([&ops] { ops.SPISAK_BROJ_TRAZI(); }, ListThen::RedisplayAndFocus)));
    }
    if (ops.SPISAK_DATUM_TRAZI) {
        d.add(dialogs::hot_key(kKeyF3, then_do([&ops] { ops.SPISAK_DATUM_TRAZI(); }, ListThen::RedisplayAndFocus)));
    }

    xx += 3;
    add_toolbar(
        d, look, style, "oToolBar2", xx,
        {
            {"bStampaj", "Štampaj;Print",
             two("Štampa i export selektovanog dokumenta [ + ]", "Print and export selected document [ + ]"), kKeyPlus,
             bool(ops._PREGLEDSTAMPA_TXT_DOKUMENTA),
             then_do([&ops] { __PREGLEDSTAMPA__TXT__DOKUMENTA(ops, 2); }, ListThen::RedisplayAndFocus)},
            {"bEmail", "eMail",
             two("eMail arhiva i menadžment za selektovanog kupca", "eMail archive and management for selected customer"),
             0, true, then_do([] {}, ListThen::RedisplayAndFocus)},
            {"bRekapitulacija", "Rekapitulacija;Recapitulation",
             two("Izveštaj-Rekapitulacija za selektovani dokument", "Report-Recapitulation for the selected document"),
             0, bool(ops.REKAPITULACIJA_SVA_DOKUMENTA),
             [&ops](Window& w) {
                 // The recapitulation leaves the list on its first row; the
                 // order the user stood on stays the current one.
                 const std::uint32_t before = list_current_record();
                 ops.REKAPITULACIJA_SVA_DOKUMENTA();
                 if (xbase::WorkArea* a = xbase::area(kListAlias); a && before) a->go_to(before);
                 list_finish(w, ListThen::FocusOnly, before);
             }},
            {"bFull", "Full", two("FullScreen ON ili FullScreen OFF", "FullScreen ON or FullScreen OFF"), 0, true,
             [](Window& w) {
                 tolmirx::FULLSCREEN(w, "");
                 list_finish(w, ListThen::RedisplayAndFocus, list_current_record());
             }},
            {"bHelp", "Help", "[F1] Uputstvo za rad", kKeyF1, bool(ops.SPISAK_DOKUMENATA_HELP),
             then_do([&ops] { HELPSPISAK(ops); }, ListThen::FocusOnly)},
            {"bExit", "Exit", "[Esc] Izlaz iz programa", dialogs::kEsc, true, [](Window& w) { w.close(); }},
        });

    if (ops.SPISAK_BRISI_SVA_DOKUMENTA) {
        d.add(dialogs::hot_key(kKeyAltDelete, [&ops](Window& w) {
            end_after_deletion(w, ops.SPISAK_BRISI_SVA_DOKUMENTA(1));
        }));
    }
    d.add(dialogs::hot_key(kKeyOne, [](Window& w) {
                                   PROMENI_KURS_CENA_I_IZNOSA("DIN", w);
                                   list_focus_browse(w);
                               }));
    d.add(dialogs::hot_key(kKeyTwo, [](Window& w) {
                                   PROMENI_KURS_CENA_I_IZNOSA("DEV", w);
                                   list_focus_browse(w);
                               }));
    d.add(dialogs::hot_key(kKeyF8, then_do([] { SPISAK_OZNAKA_FLAG(); }, ListThen::RedisplayAndFocus)));
    if (ops.UREDI_LISTU_REZERVACIJA_SVIH_DOKUMENATA) {
        d.add(dialogs::hot_key(kKeyCtrlF2, [&ops](Window& w) {
            const std::uint32_t before = list_current_record();
            ops.UREDI_LISTU_REZERVACIJA_SVIH_DOKUMENATA(w);
            list_finish(w, ListThen::FocusOnly, before);
        }));
    }
}

// The message box: the message of the element holding the focus (of the
// browse's current column in the browse), at every refresh.
void add_message_box(Dialog& d, const Look& look, const std::shared_ptr<Window*>& running,
                     const std::shared_ptr<int>& current_column) {
    const double xx = 3 + kVer + 0.4 + 3 + 3.4;
    d.add(dialogs::text(dialogs::grid(xx, 2, kHor, 4),
                        [running, current_column, &d]() -> std::string {
                            Window* w = *running;
                            if (!w) return {};
                            const Element* e = d.find(w->focused());
                            if (e && e->id == kBrowseId) {
                                const int c = *current_column;
                                return c >= 0 && c < int(e->columns.size()) ? e->columns[std::size_t(c)].message
                                                                            : std::string();
                            }
                            return e ? e->tooltip : std::string();
                        }))
        .with_id(kMessageBoxId)
        .with_font(look.of4)
        .with_fg(look.co0)
        .with_wrap();
}

enum class Run { NotOpened, Closed };

// One opening of the window, from the first step to its closing steps.
Run run_once(const ListOperations& ops) {
    auto& s = session::session();
    const int remembered = xbase::selected();

    Look look;
    look.of5 = tolmir::FONT_CODEPAGE(12, "Consolas", 238, false);
    look.of4 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);
    dialogs::Font by_value = look.of4;  // the routine's ninth argument is passed by value
    tolmirx::I2018(look.co0, look.co1, look.co2, look.co3, look.co4, look.of1, look.of2, look.of3, by_value, look.aCUR,
                   look.oCUR);
    s.date_format = "dd.mm.yyyy";
    s.century = true;

    Dialog d;
    add_list_menus(d, ops);

    if (!START___DBF_OSPISAK(s.REFERAT, s.object.MAG)) {
        dialogs::Box stop;
        stop.kind = dialogs::BoxKind::Stop;
        stop.title = "STOP";
        stop.lines = {"Baza podataka referata oštećena"};
        dialogs::ui().message(stop);
        return Run::NotOpened;
    }
    xbase::select(kListAlias);
    xbase::WorkArea& list = xbase::current();
    list.go_top();
    // A record marked as deleted is no order: the list stands on the first live one.
    while (!list.eof() && list.deleted()) list.skip();
    const auto rows = std::make_shared<OrderRowSource>(kListAlias);
    // The count follows additions and deletions at every refresh; it counts
    // the orders, as the rows show them.
    d.title = [weak = std::weak_ptr<OrderRowSource>(rows)] {
        const std::shared_ptr<OrderRowSource> r = weak.lock();
        return session::session().APLIKACIJA + " | NARUDŽBENICE  ( " + std::to_string(r ? r->live_count() : 0) + " )";
    };
    d.font = look.of1;

    add_header(d, look, ops);
    const std::shared_ptr<int> current_column = add_browse(d, look, ops, rows);
    add_toolbars(d, look, ops);
    auto running = std::make_shared<Window*>(nullptr);
    add_message_box(d, look, running, current_column);
    d.initial_focus = kBrowseId;
    // Other workstations' new and changed orders show while the user only looks.
    d.timer = {kListPollInterval, [](Window& w) { list_poll(w); }};

    session::OpenWindow holder;
    s.oGlavni = holder.ref();
    d.on_open = [&holder, running](Window& w) {
        *running = &w;
        tolmirx::FULLSCREEN(w, "POSTAVI");
        list_focus_browse(w);
        holder.bind(w);
    };
    try {
        dialogs::read(d);
    } catch (...) {
        *running = nullptr;
        xbase::select(remembered);
        xbase::close_all();
        throw;
    }
    *running = nullptr;

    xbase::select(remembered);
    xbase::close_all();
    return Run::Closed;
}

}  // namespace

ListOperations default_list_operations() {
    ListOperations ops;
    ops.SPISAK_DODAJ_DOKUMENT = [] { return SPISAK_DODAJ_DOKUMENT(); };
    ops.SPISAK_BRISI_DOKUMENT = [](const std::string& uuid, const std::string& number, int mode) {
        return SPISAK_BRISI_DOKUMENT(uuid, number, mode);
    };
    ops.SPISAK_BRISI_SVA_DOKUMENTA = [](int mode) { return SPISAK_BRISI_SVA_DOKUMENTA(mode); };
    ops.SPISAK_DUPLIRANJE_DOKUMENTA = [] { return SPISAK_DUPLIRANJE_DOKUMENTA(); };
    ops.SPISAK_BROJ_TRAZI = [] { SPISAK_BROJ_TRAZI(); };
    ops.SPISAK_DATUM_TRAZI = [] { SPISAK_DATUM_TRAZI(); };
    ops.REKAPITULACIJA_SVA_DOKUMENTA = [] { REKAPITULACIJA_SVA_DOKUMENTA(); };
    ops.SPISAK_FILTER_LISTA = [](const std::string& period, dialogs::Window& list) {
        return SPISAK_FILTER_LISTA(period, list);
    };
    ops._DOKUMENT_OBRAZAC_TABELA = [] { return _DOKUMENT_OBRAZAC_TABELA(); };
    ops._PREGLEDSTAMPA_TXT_DOKUMENTA = [](int mode) { printouts::_PREGLEDSTAMPA_TXT_DOKUMENTA(mode); };
    ops.CFG_NARUDZBENICA = [] { return settings::CFG_NARUDZBENICA(); };
    ops.RADNA_LISTA_PROIZVODA = [] { return planning::RADNA_LISTA_PROIZVODA().value_or(false); };
    ops.PROIZVODI_PREMA_NARUDZBINI = [] { planning::PROIZVODI_PREMA_NARUDZBINI(); };
    ops.PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI = [] { planning::PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI(); };
    ops.PN1_NAPRAVI = [] { planning::PN1_NAPRAVI(); };
    ops.PN1_OBRISI = [] { planning::PN1_OBRISI(); };
    ops.STAMPA_TXT_DOKUMENTA_NALOGA = [](const std::string& uuid, const std::string& number) {
        return printouts::STAMPA_TXT_DOKUMENTA_NALOGA(uuid, number);
    };
    ops.TREBOVANJE_NAPRAVI_OBRISI = [] { return docs::TREBOVANJE_NAPRAVI_OBRISI(); };
    ops.PRINT_TREBOVANJE = [](const std::string& action) { docs::PRINT_TREBOVANJE(action); };
    ops.ARHIVA_TREBOVANJA = [] { docs::ARHIVA_TREBOVANJA(); };
    ops.PROIZVODI_REZERVISANJE = [] { planning::PROIZVODI_REZERVISANJE(); };
    ops.UKINI_REZERVACIJU_ALL = [](dialogs::Window&) { planning::UKINI_REZERVACIJU_ALL(); };
    ops.VIDI_LISTU_REZERVACIJA = [] { planning::VIDI_LISTU_REZERVACIJA(); };
    ops.VIDI_LISTU_PORUCENIH_PROIZVODA = [] {
        printouts::VIDI_LISTU_PORUCENIH_PROIZVODA([] { planning::VIDI_LISTU_PORUCENIH_PROIZVODA__(); });
    };
    ops.UREDI_LISTU_REZERVACIJA_SVIH_DOKUMENATA = [](dialogs::Window& list) {
        planning::UREDI_LISTU_REZERVACIJA_SVIH_DOKUMENATA(list);
    };
    ops.DODATNI_PODACI_UPIS = [](const std::string& number, const std::string& uuid) {
        DODATNI_PODACI_UPIS(number, uuid);
    };
    ops.SPISAK_DOKUMENATA_HELP = [] { SPISAK_DOKUMENATA_HELP(); };
    ops.HLP1 = [] { HLP1(); };
    ops.HLP2 = [] { HLP2(); };
    return ops;
}

bool SPISAK() { return SPISAK(default_list_operations()); }

bool SPISAK(const ListOperations& operations) {
    // Each reopening opens the window anew over freshly opened tables.
    for (;;) {
        if (run_once(operations) == Run::NotOpened) return false;
        if (!session::session().RE_START1) return true;
    }
}

namespace {

// Before the list shows: what a stop left of an operation on the order's
// tables is settled, and an index file a stop left unusable is built again
// (a shared open never builds one). An index still unusable (the tables held
// elsewhere) is named when the list's open fails on it. False when a journal
// stays unsettled: the list is not opened over it (its note was shown).
bool settle_order_tables(const session::Session& s) {
    // Every step that a journal over these tables may hold, so that none is
    // left for want of its finisher.
    ops::Finishers finishers = order_form_finishers();
    finishers.merge(special_data_finishers());
    finishers.merge(docs::document_delete_finishers());
    std::vector<std::string> notes;
    bool pending = false;
    // The form's tables first, before the list's own open holds a lock.
    for (std::string& n : ops::repair_journals_of(
             order_form_tables(tables::data_path(s.docs.Spi_dok), document_context(s)), finishers, &pending))
        notes.push_back(std::move(n));
    try {
        const std::vector<xbase::TableSpec> specs = docs::document_tables(s);
        bool left = false;
        for (std::string& n : docs::settle_document_tables(specs, finishers, left))
            if (std::find(notes.begin(), notes.end(), n) == notes.end()) notes.push_back(std::move(n));
        pending = pending || left;
        (void)docs::ensure_indexes(specs, [&specs] {
            xbase::SetResult r = xbase::open_set(specs);
            if (!r) return false;
            r.set.close();
            return true;
        });
    } catch (const xbase::Error&) {
        // A damaged table: the open below says so.
    }
    ops::show_repair_notes(notes);
    return !pending;
}

}  // namespace

bool START___DBF_OSPISAK(const std::string& cReferat, const std::string& cMag) {
    xbase::SelectionGuard selection;
    if (!database::DOKUMENT_NAZIVI(cReferat, cMag)) return false;
    const auto& s = session::session();
    // An order form's save or line deletion, or a deletion from the list, that
    // a crash left half done is settled first.
    if (!settle_order_tables(s)) return false;
    xbase::UseResult r;
    try {
        r = xbase::use(tables::data_path(s.docs.Spi_dok), kListAlias, {});
    } catch (const std::exception&) {
        r = xbase::UseResult{};
    }
    if (!r) {
        tolmir::S_NET("Spisak dokumenata");
        return false;
    }
    try {
        r.area->clear_indexes();
        r.area->add_indexes({tables::data_path(s.docs.Spi_dokB), tables::data_path(s.docs.Spi_dokD)});
    } catch (const std::exception& e) {
        // The list is not usable without its indexes: the box names the index.
        xbase::close_area(*r.area);
        const std::string file =
            docs::index_usable(tables::data_path(s.docs.Spi_dokB)) ? s.docs.Spi_dokD : s.docs.Spi_dokB;
        tolmir::C_GRESKA("NEUSPELO INDEKSIRANJE " + file + "\r" + dialogs::failure_text(e) + "\r", "INDEKSIRANJE NO");
        return false;
    }
    r.area.keep();
    return true;
}

}  // namespace orders
