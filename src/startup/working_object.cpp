#include "startup/working_object.h"

#include "maker/ventorixo.h"
#include "platform/dialogs/ui.h"
#include "session/session.h"

namespace startup {
namespace {

void put(const ventorixo::WorkingObject& o) {
    auto& s = session::session();
    s.OTIP = o.OTIP;
    s.MAG = o.MAG;
    s.MAG_NAZ = o.MAG_NAZ;
    s.OPSTINA = o.OPSTINA;
    s.ZNAK = o.ZNAK;
    s.KONTO = o.KONTO;
    s.PRG_TIP = o.PRG_TIP;
    s.TIP_NAZ = o.TIP_NAZ;
    s.PRG_CEN = o.PRG_CEN;
    s.OBJEKATIME = o.OBJEKATIME;
}

}  // namespace

void _2_START_OBJEKTA() {
    auto& s = session::session();
    s.MAG = "**";
    s.XRADI = false;
    put(ventorixo::WorkingObject{});
    const ventorixo::Activation a = ventorixo::ADS__POSTAVI_OBJEKAT(s.aOTIP, 1);
    if (a.active) put(a.object);
    s.XRADI = a.active;
    if (s.MAG == "**") s.XRADI = false;
}

void PROVERISTART(const std::string&) {}

void __BUTTONS_OBJEKTA2(dialogs::Dialog& GetList, double row, double width, double height) {
    auto& s = session::session();
    s.RESTART = false;
    dialogs::Element b = s.OBJEKTI_IZMENA
        ? dialogs::push_button(dialogs::grid(row, 0, width / 2, height), "~OBJEKAT",
                               [](dialogs::Window& w) {
                                   auto& st = session::session();
                                   ventorixo::ADS__OBJEKAT("T", "T");
                                   st.XTIP = st.PAR_TIP;
                                   _2_START_OBJEKTA();
                                   PROVERISTART(st.XTIP);
                                   w.refresh();
                                   w.focus(kObjectButtonId);
                               })
              .with_tooltip("Spisak objekata firme i Promena objekta firme")
        : dialogs::push_button(dialogs::grid(row, 0, width / 2, height), "~OBJEKAT",
                               [](dialogs::Window& w) {
                                   ventorixo::ADS__OBJEKAT("F", "F");
                                   w.refresh();
                                   w.focus(kObjectButtonId);
                               })
              .with_tooltip("Spisak objekata firme i izbor objekta");
    GetList.add(std::move(b.with_id(kObjectButtonId)));
}

namespace {

void set_button_font(dialogs::Dialog& GetList, dialogs::Window& window, const std::string& button,
                     const char* font) {
    for (dialogs::Element& e : GetList.elements) {
        if (e.id == button) e.font = dialogs::font(font);
    }
    window.refresh();
}

}  // namespace

void GOT(dialogs::Dialog& GetList, dialogs::Window& window, const std::string& button) {
    set_button_font(GetList, window, button, "8.Helv Bold");
}

void LOS(dialogs::Dialog& GetList, dialogs::Window& window, const std::string& button) {
    set_button_font(GetList, window, button, "8.Helv");
}

std::vector<std::string> test_objekta_lines() {
    const auto& s = session::session();
    return {"O Z N A K E  O B J E K T A",
            "OBJEKAT.CFG........  " + ventorixo::AKTIVNI_OBJEKAT(),
            // No part of the program names a server object: it shows empty.
            "SERVER.DBF.........  ",
            "SP_OB.DBF..........  SP_OB.DBF",
            "MAG................  " + s.MAG,
            "XRADI..............  " + std::string(s.XRADI ? ".T." : ".F."),
            "OTIP...............  " + s.OTIP,
            "MAG_NAZ............  " + s.MAG_NAZ,
            "OPSTINA............  " + s.OPSTINA,
            "ZNAK...............  " + s.ZNAK,
            "KONTO..............  " + s.KONTO,
            "PRG_TIP............  " + s.PRG_TIP,
            "TIP_NAZ............  " + s.TIP_NAZ,
            "PRG_CEN............  " + s.PRG_CEN,
            "OBJEKATIME.........  " + s.OBJEKATIME,
            " ",
            "O Z N A K E  R E F E R A T A",
            "REFERAT............  " + s.REFERAT,
            "XTIP...............  " + s.XTIP,
            "XREF...............  " + s.XREF,
            "naziv_dokumenta....  " + s.naziv_dokumenta,
            "slova..............  " + s.slova,
            "Spisak artikala....  OS_" + s.MAG + ".DBF",
            "Kartice artikala...  OT_" + s.MAG + ".DBF",
            "Spisak dokumenata..  " + s.Spi_dok,
            "Stavke dokumenata..  " + s.Sta_dok};
}

void __TEST_OBJEKTA() {
    // The lines go in as they are: a name holding ";" stays one line.
    dialogs::Box b;
    b.kind = dialogs::BoxKind::Alert;
    b.title = "TEST FUNKCIJA - OZNAKE OBJEKTA I REFERATA";
    b.lines = test_objekta_lines();
    dialogs::ui().ask_choice(b, {"    OK    "});
}

}  // namespace startup
