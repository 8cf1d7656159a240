#include "startup/main_window.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/ventorixo.h"
#include "objects/external_choice.h"
#include "objects/sibling_programs.h"
#include "objects/working_objects.h"
#include "orders/order_list.h"
#include "platform/dialogs/keys.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "settings/settings_window.h"
#include "startup/database_start.h"
#include "startup/language.h"
#include "startup/menu_bar.h"
#include "startup/offer_tables.h"
#include "startup/window_utilities.h"
#include "startup/working_object.h"

namespace startup {

namespace {

using dialogs::Window;

std::function<void(const std::vector<std::string>&)> g_restart;  // tests' stand-in for the new process

session::Session& S() { return session::session(); }

// The program's logo: "NARUDŽBINA KUPCA" over "Customer Order" on dark red,
// 266 by 72 pixels, as JPEG bytes. Empty without a Qt application to draw with.
std::string draw_logo() {
    if (!QCoreApplication::instance()) return {};
    QImage img(266, 72, QImage::Format_RGB32);
    img.fill(QColor(110, 20, 30));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(245, 235, 225));
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 6, 266, 36), Qt::AlignCenter, QStringLiteral("NARUDŽBINA KUPCA"));
    f.setPixelSize(14);
    f.setBold(false);
    f.setItalic(true);
    p.setFont(f);
    p.drawText(QRect(0, 42, 266, 22), Qt::AlignCenter, QStringLiteral("Customer Order"));
    p.setPen(QColor(200, 150, 120));
    p.drawLine(40, 42, 226, 42);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 92);
    return bytes.toStdString();
}

dialogs::Picture logo_picture() {
    if (dialogs::registered_picture(kLogoPicture).empty()) {
        if (std::string bytes = draw_logo(); !bytes.empty()) dialogs::register_picture(kLogoPicture, std::move(bytes));
    }
    dialogs::Picture p;
    p.resource = kLogoPicture;
    return p;
}

dialogs::Picture bitmap(int number) {
    dialogs::Picture p;
    p.resource = number;
    return p;
}

// The lines of an explanation box, padded as the box lays them out.
std::string box_text(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ";";
        out += lines[i];
    }
    return out;
}

const std::vector<std::string>& plant_box() {
    static const std::vector<std::string> lines = {
        "MORA POSTOJATI OBJEKAT:",
        text::pad_right("RADNI PROIZVODNI POGON - ILI MESTO UTROŠKA MATERIJALA ", 54),
        text::pad_right("Ovaj program može da šalje materijal samo u jedan od  ", 54),
        text::pad_right("proizvodnih pogona čija šifra se ovde zadaje, čime će ", 54),
        text::pad_right("taj pogon postati Radni proizvodni pogon ovog programa", 54),
        " ",
        text::pad_right("Iz spiska objekata firme izabrati proizvodni pogon i  ", 54),
        text::pad_right("to potvrditi, tako da se šifra tog pogona prikaže na  ", 54),
        "ovom komandnom dugmetu",
        " ",
    };
    return lines;
}

const std::vector<std::string>& warehouse_box() {
    static const std::vector<std::string> lines = {
        "MORA POSTOJATI OBJEKAT:",
        text::pad_right("RADNI MAGACIN MATERIJALA - ILI SIROVINA ZA PROIZVODNJU", 54),
        text::pad_right("Ovaj program može da koristi materijal samo iz jednog ", 54),
        text::pad_right("magacina materijala čija šifra se ovde zadaje, a čime ", 54),
        text::pad_right("taj magacin postaje radni magacin materijala programa ", 54),
        " ",
        text::pad_right("Iz spiska objekata firme izabrati magacin materijala i", 54),
        text::pad_right("to potvrditi, tako da se šifra tog magacina prikaže na", 54),
        "ovom komandnom dugmetu",
        " ",
    };
    return lines;
}

void restart_as_new_process() {
    const std::vector<std::string> args = {S().PAR_IZMENA, S().PAR_TIP};
    if (g_restart) {
        g_restart(args);
        return;
    }
    const std::string self = os::running_program_file();
    if (self.empty()) {
        tolmir::C__GRESKA("Program nije ponovo startovan.", "PROGRAM RESTART");
        return;
    }
    // The program replaces itself, so only one copy ever runs: its tables are
    // written and closed and its temporary files go first, as at an exit.
    xbase::close_all();
    tolmir::TMP_ISPRAZNI();
    std::fflush(nullptr);
    const std::string error = os::replace_process(self, args);
    tolmir::C__GRESKA("Program nije ponovo startovan.;" + error, "PROGRAM RESTART");
}

}  // namespace

void build_main_window(dialogs::Dialog& d) {
    session::Session& s = S();
    // The window variables that the windows opened from here take over.
    s.of1 = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);
    s.of2 = tolmir::FONT_CODEPAGE(12, "Archivo Narrow", 238, true);
    s.of3 = tolmir::FONT_CODEPAGE(11, "Consolas", 238, true);
    s.co0 = dialogs::rgb(100, 30, 50);
    // Button captions: light on the dark button colours.
    s.co1 = dialogs::palette(0);
    s.co2 = dialogs::rgb(100, 30, 50);
    s.co3 = dialogs::palette(1);
    s.co4 = dialogs::palette(7);
    s.co5 = dialogs::rgb(150, 51, 85);
    s.co7 = dialogs::rgb(199, 60, 99);
    s.oCUR = dialogs::Pointer::Arrow;
    // The session variables the window declares.
    s.oGlavni = session::WindowRef();
    s.XPRESTART = false;
    s.YRESTART = false;
    s.cProgramName = "NARUDŽBENICA";
    s.GEN_HELP = false;
    s.PRG_HELP = true;
    s.WEB_HELP = false;
    s.lenable = true;

    d.elements.clear();
    MENIBAR(d, true, 1);

    d.add(dialogs::menu_separator(kMenuHelp));
    d.add(dialogs::menu_item(kMenuHelp, " Podešavanje programa", [](Window&) { settings::CFG_NARUDZBENICA(); }))
        .with_picture(bitmap(201));
    d.add(dialogs::menu_separator(kMenuHelp));
    d.add(dialogs::menu_item(kMenuHelp, s.cLang,
                             [](Window& w) {
                                 LANGUAGE_CHANGE(1);
                                 S().XPRESTART = true;
                                 w.close();
                             }))
        .with_picture(bitmap(54));
    d.add(dialogs::menu_separator(kMenuHelp));
    const char* new_database = os::marker_exists("pro") ? "Nova Databaza pro" : "Nova Databaza";
    d.add(dialogs::menu_item(kMenuHelp, new_database,
                             [](Window&) {
                                 // A confirmed replacement ends the program inside.
                                 DBF_STRUCTURE_UPDATE();
                                 DBF_STRUCTURE_PONUDA_UPDATE();
                             }))
        .with_picture(bitmap(424));

    const dialogs::Font panel_font = dialogs::font("10.Archivo Narrow");
    d.add(dialogs::group_box(dialogs::pixels(4, 2, 280, 124), "NAVORIKA")).with_id("title_panel").with_font(panel_font);
    d.add(dialogs::picture(dialogs::pixels(7, 34, 266, 72), logo_picture())).with_id("oLogo").inside("title_panel");
    d.add(dialogs::group_box(dialogs::pixels(4, 128, 280, 67), "Firma:")).with_id("firm_panel").with_font(panel_font);
    d.add(dialogs::text(dialogs::pixels(60, 0, 212, 18), [] { return text::trim(ventorixo::FIRMA_OZNAKE()); }))
        .inside("firm_panel")
        .with_id("marks")
        .with_align(dialogs::Align::Right)
        .with_font(s.of1)
        .with_fg(s.co0);
    // The texts are replaced whole on every refresh, so no padding is needed to
    // blank out a longer earlier text.
    d.add(dialogs::text(dialogs::pixels(8, 16, 0, 0), [] { return text::trim_right(S().firm.P_NAZIV); }))
        .inside("firm_panel")
        .with_id("firm")
        .with_font(s.of1)
        .with_fg(s.co0);
    d.add(dialogs::text(dialogs::pixels(8, 32, 0, 0), "Objekat:")).inside("firm_panel").with_font(panel_font);
    d.add(dialogs::text(dialogs::pixels(8, 47, 0, 0), [] { return text::trim_right(ventorixo::AKTIVNI_OBJEKAT()); }))
        .inside("firm_panel")
        .with_id("object")
        .with_font(s.of1)
        .with_fg(s.co0);

    const double Dduzina = 40, Dsirina = 3, Drazmak = Dsirina + 0.1;
    // Each row advances by Drazmak before it is placed: rows at 8.2, 11.3 ... 23.7.
    double row = 2 + Drazmak;
    const auto xradi = [] { return S().object.XRADI; };
    const auto button = [&](std::string id, double col, double width, dialogs::DynText caption,
                            const dialogs::Font& f, dialogs::Color bg, dialogs::Action action) -> dialogs::Element& {
        return d.add(dialogs::push_button(dialogs::grid(row, col, width, Dsirina), std::move(caption), std::move(action)))
            .with_id(std::move(id))
            .with_font(f)
            .with_colors(s.co1, bg)
            .with_pointer(dialogs::Pointer::Hand);
    };
    const auto sibling = [](const char* file, const char* argument, const char* title) {
        return [file, argument, title](Window& w) { objects::start_sibling(file, argument, title, &w); };
    };

    row += Drazmak;
    button("b1", 0, Dduzina, "ARHIVA NARUDŽBINA OD KUPACA", s.of2, s.co2, [](Window&) { orders::SPISAK(); })
        .enabled_when(xradi);
    row += Drazmak;
    button("b2", 0, Dduzina / 2, [] { return "Gotovi proizvodi;u magacinu " + S().object.MAG; }, s.of2, s.co2,
           sibling("PELMAR.EXE", "A", "Spisak artikala"))
        .enabled_when(xradi);
    button("b3", Dduzina / 2, Dduzina / 2, [] { return "Materijal-sirovine;u magacinu " + S().SIF_MAGMAT; }, s.of2,
           s.co2,
           [](Window& w) {
               objects::EXTERNI_OBJEKAT_OTVORI_SPISAK_ARTIKALA(S().OBJEKATEXTERNICFG);
               objects::SIF_MAG_MAT();
               w.refresh();
           })
        .enabled_when(xradi);
    row += Drazmak;
    button("b4", 0, Dduzina / 2, [] { return "Uključi Radni;Proizvodni pogon;" + S().SIF_MAGPRO; }, s.of1, s.co5,
           [](Window& w) {
               tolmir::C__PROCITAJ(box_text(plant_box()), "Aktiviranje Radnog proizvodnog pogona", 11016, "V");
               objects::EXTERNI_OBJEKAT("PJ", "RADNI PROIZVODNI POGON ILI MESTO UTROŠKA MATERIJALA", true,
                                        S().OBJEKATEXTERNIPRO, false);
               objects::SIF_MAG_PRO();
               w.refresh();
           })
        .enabled_when(xradi);
    button("b5", Dduzina / 2, Dduzina / 2, [] { return "Uključi Radni;Magacin materijala;" + S().SIF_MAGMAT; },
           s.of1, s.co5,
           [](Window& w) {
               tolmir::C__PROCITAJ(box_text(warehouse_box()), "Aktiviranje Radnog magacina materijala", 11016, "V");
               objects::EXTERNI_OBJEKAT(objects::kMaterialWarehouseKinds, "RADNI MAGACIN MATERIJALA I SIROVINA", true,
                                        S().OBJEKATEXTERNICFG, false);
               objects::SIF_MAG_MAT();
               w.refresh();
           })
        .enabled_when(xradi);
    row += Drazmak;
    button("b6", 0, Dduzina / 2, "Registar;kupaca", s.of2, s.co7, sibling("BOLMERA.EXE", "", "")).enabled_when(xradi);
    button("b7", Dduzina / 2, Dduzina / 2, "Registar;dobavljača", s.of2, s.co7, sibling("SUVANTE.EXE", "", ""))
        .enabled_when(xradi);
    row += Drazmak;
    button("b8", 0, Dduzina / 2, "Kupci CRM", s.of2, s.co7, sibling("BOLMER.EXE", "", "")).enabled_when(xradi);
    button("b9", Dduzina / 2, Dduzina / 2, "Dobavljači", s.of2, s.co7, sibling("SUVANT.EXE", "", ""))
        .enabled_when(xradi);
    row += Drazmak;
    s.YRESTART = false;
    if (s.OBJEKTI_IZMENA) {
        button("b10", 0, Dduzina / 2, "~OBJEKAT", s.of2, s.co2,
               [](Window& w) {
                   ventorixo::ADS__OBJEKAT("T", "T");
                   S().XTIP = S().PAR_TIP;
                   _2_START_OBJEKTA();
                   PROVERISTART(S().XTIP);
                   w.refresh();
                   S().YRESTART = true;
                   w.close();
               })
            .with_tooltip("Spisak objekata firme i Promena objekta firme");
    } else {
        button("b10", 0, Dduzina / 2, "~OBJEKAT", s.of2, s.co2,
               [](Window& w) {
                   ventorixo::ADS__OBJEKAT("F", "F");
                   w.refresh();
                   S().YRESTART = true;
                   w.close();
               })
            .with_tooltip("Spisak objekata firme i izbor objekta");
    }
    d.elements.back().with_key(dialogs::alt_key('O'));
    button("b11", Dduzina / 2, Dduzina / 4, "HELP", s.of2, s.co2, [](Window&) { tolmirx::KNJIGA_PROGRAMA("pdf"); })
        .with_key(dialogs::function_key(1));
    button("b12", Dduzina * 3 / 4, Dduzina / 4, "KRAJ", s.of2, s.co2, [](Window& w) { w.close(); })
        .with_key(dialogs::kEsc);

    d.add(dialogs::hot_key('.', [](Window& w) {
        VELICINA_PROZORA(w);
        w.focus(kFocusButton);
    }));

    d.title = s.APLIKACIJA + " | " + kMainTitle;
    d.initial_focus = kFocusButton;
}

void MAIN_MENI() {
    dialogs::Dialog d;
    build_main_window(d);
    session::OpenWindow open;
    d.on_open = [&open](Window& w) {
        // The main window owns the boxes and programs started later.
        open.bind(w);
        S().main_window = open.ref();
        PROVERISTART();
        objects::SIF_MAG_MAT_PRO(1);
    };
    dialogs::read(d);
    d.elements.clear();
    if (S().XPRESTART) restart_as_new_process();
    // With YRESTART the caller runs the whole start-up again.
}

namespace testing {
void set_program_restart(std::function<void(const std::vector<std::string>&)> start) { g_restart = std::move(start); }
}  // namespace testing

}  // namespace startup
