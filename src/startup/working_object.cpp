#include "startup/working_object.h"

#include "maker/ventorixo.h"
#include "platform/dialogs/ui.h"
#include "session/session.h"

namespace startup {

void _2_START_OBJEKTA() {
    auto& s = session::session();
    s.object = ventorixo::no_object();
    const ventorixo::Activation a = ventorixo::ADS__POSTAVI_OBJEKAT(s.aOTIP, 1);
    if (a.active) s.object = a.object;
    s.object.XRADI = a.active && s.object.MAG != "**";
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
    // Bold while it holds the focus.
    b.when_focused([&GetList](dialogs::Window& w) { GOT(GetList, w, kObjectButtonId); })
        .when_left([&GetList](dialogs::Window& w) { LOS(GetList, w, kObjectButtonId); });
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
            "MAG................  " + s.object.MAG,
            "XRADI..............  " + std::string(s.object.XRADI ? ".T." : ".F."),
            "OTIP...............  " + s.object.OTIP,
            "MAG_NAZ............  " + s.object.MAG_NAZ,
            "OPSTINA............  " + s.object.OPSTINA,
            "ZNAK...............  " + s.object.ZNAK,
            "KONTO..............  " + s.object.KONTO,
            "PRG_TIP............  " + s.object.PRG_TIP,
            "TIP_NAZ............  " + s.object.TIP_NAZ,
            "PRG_CEN............  " + s.object.PRG_CEN,
            "OBJEKATIME.........  " + s.object.OBJEKATIME,
            " ",
            "O Z N A K E  R E F E R A T A",
            "REFERAT............  " + s.REFERAT,
            "XTIP...............  " + s.XTIP,
            "XREF...............  " + s.XREF,
            "naziv_dokumenta....  " + s.naziv_dokumenta,
            "slova..............  " + s.slova,
            "Spisak artikala....  OS_" + s.object.MAG + ".DBF",
            "Kartice artikala...  OT_" + s.object.MAG + ".DBF",
            "Spisak dokumenata..  " + s.docs.Spi_dok,
            "Stavke dokumenata..  " + s.docs.Sta_dok};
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
