#include "settings/settings_window.h"

#include <filesystem>
#include <memory>

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "session/session.h"
#include "settings/explanation_pages.h"
#include "settings/option_pages.h"
#include "settings/web_link.h"

namespace settings {
namespace {

using dialogs::TreeNode;

// The right panel's caption; the placeholder page changes it.
std::string g_panel_caption = "operacije";

using PageRoutine = bool (*)(const std::optional<std::string>&, const Panel&);

struct Route {
    const char* caption;
    PageRoutine page;
};

// In the order of the tree; the dispatch goes by caption, case counting.
const Route kRoutes[] = {
    {"Dokument", CFG_DOKUMENT},
    {"Devizni kurs", CFG_DEVIZNIKURS},
    {"Prikaz cena", CFG_PRIKAZCENA},
    {"Prikaz količina", CFG_PRIKAZKOLICINA},
    {"Tip štampe", CFG_TIPSTAMPE},
    {"Štampa opisa artikla", CFG_STAMPA_OPISA_ARTIKLA},
    {"Artikli", CFG_ARTIKLI},
    {"Proizvodi", CFG_ARTIKLI},
    {"Šifre Proizvoda", CFG_SIFREPROIZVODA},
    {"Varijante Proizvoda", CFG_VARIJANTEPROIZVODA},
    {"Materijal", CFG_ARTIKLI},
    {"Šifre Materijala", CFG_SIFREPROIZVODA},
    {"Cena Zaliha Materijala", CFG_CENAZALIHAMATERIJALA},
    {"Roba", CFG_ARTIKLI},
    {"Šifre Robe", CFG_SIFREPROIZVODA},
    {"Usluge", CFG_ARTIKLI},
    {"Šifre Usluga", CFG_SIFREPROIZVODA},
};

dialogs::Element button(dialogs::Place p, dialogs::DynText caption, dialogs::Action action) {
    auto e = dialogs::push_button(p, std::move(caption), std::move(action));
    e.with_pointer(dialogs::Pointer::Hand);
    return e;
}

}  // namespace

std::vector<TreeNode> settings_tree() {
    return {
        {"Dokument",
         "",
         {
             {"Devizni kurs", "11", {}},
             {"Prikaz cena", "12", {}},
             {"Prikaz količina", "15", {}},
             {"Tip štampe", "13", {}},
             {"Štampa opisa artikla", "14", {}},
         }},
        {"Artikli",
         "",
         {
             {"Proizvodi", "", {{"Šifre Proizvoda", "211", {}}, {"Varijante Proizvoda", "212", {}}}},
             {"Materijal", "", {{"Šifre Materijala", "221", {}}, {"Cena Zaliha Materijala", "222", {}}}},
             {"Roba", "", {{"Šifre Robe", "231", {}}}},
             {"Usluge", "", {{"Šifre Usluga", "241", {}}}},
         }},
    };
}

bool MENI(const std::string& caption, const Panel& panel) {
    for (const auto& r : kRoutes) {
        if (caption == r.caption) return r.page(caption, panel);
    }
    return false;
}

void RASPAKUJ(dialogs::Window& window) {
    window.expand_all(kTree);
    window.focus(kTree);
}

bool CFG_NARUDZBENICA() {
    PARAMETRI();
    // The session's dates show day.month.year with the century from now on.
    session::session().date_format = "dd.mm.yyyy";
    session::session().century = true;
    g_panel_caption = "operacije";
    auto lRESTART = std::make_shared<bool>(false);
    const Parameters& p = parameters();

    dialogs::Dialog d;
    d.title = p.wintitle;
    d.font = dialogs::font("11.Archivo Narrow");
    d.add(dialogs::group_box(dialogs::grid(1, 1, 91, 3), p.DRAL));
    d.add(dialogs::text(dialogs::grid(1.8, 1.3, 90, 2), p.wintitle)).with_align(dialogs::Align::Center);
    d.add(dialogs::group_box(dialogs::grid(4, 1, 28, 22), "Konfiguracija")).with_id(kTreeFrame);
    d.add(dialogs::group_box(dialogs::grid(4, 30, 62, 22), [] { return g_panel_caption; })).with_id(kRightPanel);
    d.add(dialogs::tree(dialogs::grid(1, 1, 26, 20), settings_tree(),
                        [lRESTART](dialogs::Window& w, const TreeNode& node) {
                            *lRESTART = MENI(node.caption, Panel{w, kRightPanel});
                            w.focus(kTree);
                            w.refresh();
                        }))
        .with_id(kTree)
        .inside(kTreeFrame)
        .with_font(p.ofont);
    // The web-page button shows the address; without one there is nothing to
    // show or open, and no blank button stands there.
    const std::string address = web_address();
    if (!address.empty()) {
        d.add(button(dialogs::grid(27, 61, 31, 3), address, [address](dialogs::Window&) { open_web_address(address); }))
            .with_id(kWebButton)
            .enabled_when(is_web_address(address));
    }
    d.add(button(dialogs::grid(27, 1, 14, 3), "OK", [](dialogs::Window& w) { w.close(); }));
    d.add(button(dialogs::grid(27, 15, 14, 3), "Help", [](dialogs::Window&) { CFG_PODESAVANJE_UPUTSTVO(); }));
    d.add(button(dialogs::grid(27, 29, 14, 3), "Exit", [](dialogs::Window& w) { w.close(); }));
    d.initial_focus = kTree;
    d.on_open = [](dialogs::Window& w) { RASPAKUJ(w); };

    dialogs::read(d);
    return *lRESTART;
}

void RESTART() {
    dialogs::Box b;
    b.kind = dialogs::BoxKind::Info;
    b.title = "OK";
    b.lines = {"RESTART APLIKACIJE"};
    dialogs::ui().message(b);
    session::session().XPRESTART = true;
}

void APPEARANCE() { session::session().XPRESTART = true; }

void CRTICA() {
    if (const auto found = os::find_file(os::join(tolmir::GDE_EXE(), "___"))) {
        std::error_code ec;
        std::filesystem::remove(*found, ec);
    }
}

void CFG_(const std::string& caption, dialogs::Window& window) {
    g_panel_caption = caption;
    window.refresh();
    tolmir::STOP("1", 1);
}

}  // namespace settings
