/*
 * Lets the user pick one of the firm's objects and hands back its code, name and kind. The outer
 * function copies the wanted kinds from the register into a temporary table, answers a failed copy
 * with a box that fits the failure, and passes the table to the window function. That one opens
 * the table under a fixed alias, runs the dialog over it and reads the row that is current when
 * the dialog ends. A first element of "*" is how the outer function recognises that nothing was
 * chosen.
 */
#include "objects/objects_picker.h"

#include <memory>

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "maker/tolmirx.h"
#include "maker/ventorixo.h"
#include "objects/register_copy.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace objects {

std::optional<ObjectChoice> __LISTA_BROWSER_OBJEKATA(const std::optional<std::string>& LISTA_OBJEKATA, bool activate,
                                                     PickerBuild build) {
    xbase::SelectionGuard keep;
    const std::string table = tolmir::GDETMP("O");
    const std::string kinds = LISTA_OBJEKATA ? *LISTA_OBJEKATA : kAllKinds;
    // The register is closed again when this returns, so SP_OB.DBF is not held open while the user
    // looks at the list; from here on only the copy is used.
    const RegisterCopy copy = copy_register_objects(kinds, table);
    switch (copy.status) {
        case RegisterCopy::Status::Copied:
            break;
        case RegisterCopy::Status::Missing:
            tolmir::C_GRESKA("Formiraj spisak objekata firme\riz programa: Registar Objekata.", "Nema Spiska objekata");
            return std::nullopt;
        case RegisterCopy::Status::Busy:
            tolmir::C_GRESKA("Spisak objekata zauzet", "Mreža");
            return std::nullopt;
        case RegisterCopy::Status::Failed:
            tolmir::C_GRESKA("Spisak objekata nije pročitan:\r" + copy.error, "SP_OB.DBF");
            return std::nullopt;
    }
    dialogs::ui().beep(50, 111);
    const ObjectChoice chosen = LISTA_RADNIH_OBJEKATA(table, activate, build);
    // Covers a cancelled window, a table that did not open and a failed activation alike; for the
    // last two the window function has already shown its box.
    if (chosen[0] == "*") return std::nullopt;
    return chosen;
}

ObjectChoice LISTA_RADNIH_OBJEKATA(const std::string& table, bool activate, PickerBuild build) {
    xbase::SelectionGuard keep;
    const std::string order_file = tolmir::GDETMP();
    // Set only by the choose action below, so any other way of closing the window counts as no
    // choice.
    bool izlaz = false;
    // A private temporary table: a failed write on closing loses nothing.
    xbase::AreaHandle area;
    try {
        xbase::UseResult r = xbase::use(table, "SIFARNIK", {});
        if (!r) {
            tolmir::C_GRESKA("Spisak objekata nije otvoren:\r" + r.reason, "Lista radnih objekata");
            return kNoChoice;
        }
        // The handle is kept outside the try block because the chosen row is read from it after
        // the dialog. The index on SIFRA_ lists the objects by code, whatever their order in the
        // register.
        area = std::move(r.area);
        area->create_index(order_file, "SIFRA_");
        area->go_top();
    } catch (const xbase::Error& e) {
        // Lets go of the table before the box waits for the user.
        area.reset();
        tolmir::C_GRESKA(std::string("Spisak objekata nije otvoren:\r") + dialogs::failure_text(e), "Lista radnih objekata");
        return kNoChoice;
    }

    auto source = std::make_shared<dialogs::WorkAreaSource>("SIFARNIK");
    // Shared by the browse and the Enter button. It refers to the local flag, so it must not
    // outlive this call.
    const auto choose = [&izlaz, source](dialogs::Window& w) {
        // A choice on an empty list chooses nothing.
        if (source->row_count() > 0) izlaz = true;
        w.close();
    };
    dialogs::Dialog d;
    d.title = "Lista radnih objekata";
    d.font = dialogs::font("8.Arial");
    dialogs::Picture pic;
    pic.stock = dialogs::StockPicture::Info;
    d.add(dialogs::picture(dialogs::grid(0.5, 1, 4.6, 1.6), pic));
    d.add(dialogs::text(dialogs::grid(0.5, 6, 25, 1), "Izaberi i otvori objekat za koji će se"))
        .with_font(dialogs::font("8.Helv"));
    d.add(dialogs::text(dialogs::grid(1.5, 6, 25, 1), "raditi papiri: ulazne i izlazne fakture."))
        .with_font(dialogs::font("8.Helv"));
    if (build == PickerBuild::Program) tolmirx::BROWSER_COLOR();
    d.add(dialogs::group_box(dialogs::grid(2.5, 1, 30, 8), "")).with_id("oBrowBox");
    // The code column is as wide as the table's own SIFRA_ field, while the name is shown at a
    // fixed width of 16.
    dialogs::Column code = dialogs::field_column(source, "SIFRA_", "", area->structure()[std::size_t(area->field_index("SIFRA_"))].length);
    dialogs::Column name = dialogs::field_column(source, "NAZIV1_", "", 16);
    d.add(dialogs::browse(dialogs::grid(0.1, 0.5, 29, 7.8), source, {code, name}))
        .with_id("oBrowse")
        .inside("oBrowBox")
        .without_headings()
        .with_action(choose);
    d.add(dialogs::toolbar(dialogs::grid(10.7, 1, 30, 2))).with_id("oToolBar");
    d.add(dialogs::push_button(dialogs::grid(0, 0, 18, 2), "Otvori objekat  [Enter]", choose))
        .inside("oToolBar")
        .with_key(13)
        .with_pointer(dialogs::Pointer::Hand);
    d.add(dialogs::push_button(dialogs::grid(0, 18, 12, 2), "Prekid  [Esc]", [](dialogs::Window& w) { w.close(); }))
        .inside("oToolBar")
        .with_key(dialogs::kEsc)
        .with_pointer(dialogs::Pointer::Hand);
    d.initial_focus = "oBrowse";
    dialogs::read(d);
    d.elements.clear();

    if (!izlaz) return kNoChoice;
    // The browse works on this same work area, so its current record is the row the user stood on.
    // Code and kind stay untrimmed because callers get them as stored.
    const ObjectChoice chosen = {area->str("SIFRA_"), text::trim(area->str("NAZIV1_")), area->str("OZNAK_")};
    // A choice that could not be made active is reported and then treated as no choice, so a
    // caller that asked for activation never gets an object that was not activated.
    if (activate && !ventorixo::OBJEKAT_CFG_UPISI(chosen[0], chosen[1], chosen[2])) {
        tolmir::C__GRESKA("Izabrani objekat nije upisan u fajl:;" + ventorixo::active_object_file() + ";",
                          "Lista radnih objekata", 0, "G1");
        return kNoChoice;
    }
    return chosen;
}

}  // namespace objects
