#include "startup/window_utilities.h"

#include <cstdio>

#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace startup {

void VELICINA_PROZORA(const dialogs::Window& window) {
    const dialogs::PixelSize size = window.size();
    session::session().aHV = {size.width, size.height};
    dialogs::Box b;
    b.kind = dialogs::BoxKind::Info;
    b.title = "Size";
    b.lines = {std::to_string(size.width), std::to_string(size.height)};
    dialogs::ui().message(b);
}

bool ZADAJ_SIFRU1() { return tolmir::C__SIFRA(1); }

bool XFILE(const std::string& file) {
    if (tables::data_file_exists(file)) return true;
    tolmir::C_GRESKA(file, "Nema fajla");
    return false;
}

bool XUSE(const std::string& file, const std::string& alias, int mode) {
    if (!tables::data_file_exists(file)) {
        tolmir::C_GRESKA(file, "Nema fajla");
        return false;
    }
    xbase::UseOptions o;
    o.mode = mode == 1 ? xbase::OpenMode::Exclusive : xbase::OpenMode::Shared;
    xbase::UseResult r = xbase::use(tables::data_path(file), alias, o);
    if (r.status == xbase::OpenStatus::InUse) {
        tolmir::S_NET(file);
        return false;
    }
    if (!r) return false;
    r.area.keep();  // open under its alias until the caller closes it
    return true;
}

void HELP_PROGRAMA() {
    const auto& s = session::session();
    char year[16];
    std::snprintf(year, sizeof year, "%10d", s.firm.Godina_Rada);
    dialogs::Box b;
    b.kind = dialogs::BoxKind::Info;
    b.title = s.naziv_dokumenta;
    b.lines = {"MORVEL",
               "proizvodnja po narudžbini",
               "Programski Paket za Računovodstvo   ",
               " ",
               "Za firmu:",
               s.firm.P_NAZIV + " " + year,
               "startovana je poslovna knjiga",
               s.naziv_dokumenta,
               " ",
               "Rad sa programom-referatom opisan je u",
               "  Help: Generalni Help,                 ",
               "  Help: Knjiga Programa.                ",
               "Uputstva za rad sa operacijama programa ",
               "(koji taster i dugme za šta služe i sl.)",
               "data su kao lokalni Help svake operacije"};
    dialogs::ui().message(b);
}

tolmir::Pos GORE() {
    const dialogs::PixelSize desktop = dialogs::ui().desktop_size();
    const tolmir::Pos p = tolmir::GORELEVOPOS({310, 370}, {desktop.width, desktop.height}, {0, 0});
    session::session().aPos = {p.x, p.y};
    return p;
}

void HELP_TEXT(const std::string&) { tolmirx::HELP_EXE(kHelpTopic); }

}  // namespace startup
