/*
 * Lets the user pick one of the firm's objects and runs the article program on the object that an
 * object file names. A pick goes from the register to a temporary table, then through the browser
 * into the object file and back as a code. The article step starts from the file, not from the
 * returned choice. It switches the active object shared through the session, so the previous one
 * is saved first and put back afterwards.
 */
#include "objects/external_choice.h"

#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "objects/register_copy.h"
#include "objects/sibling_programs.h"
#include "objects/working_objects.h"
#include "platform/os/folders.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace objects {

ObjectChoice EXTERNI_OBJEKAT_UPIS_U_CFG_FAJL(const std::string& kinds, const std::string& title, bool write,
                                             const std::optional<std::string>& object_file) {
    xbase::SelectionGuard keep;
    const std::string table = tolmir::GDE_TMP("O") + ".DBF";
    const std::string file = object_file ? *object_file : material_warehouse_file();
    // The browser needs a finished table, so only Copied goes on to it; the other outcomes show
    // their box and end as kNoChoice.
    const RegisterCopy copy = copy_register_objects(kinds, table);
    switch (copy.status) {
        case RegisterCopy::Status::Copied:
            break;
        case RegisterCopy::Status::Missing:
            tolmir::C__GRESKA("Formiraj spisak objekata firme;iz programa: Registar Objekata;",
                              "Nema Spiska objekata firme", 0, "G1");
            return kNoChoice;
        case RegisterCopy::Status::Busy:
            tolmir::C__GRESKA("Spisak objekata zauzet", "Mreža", 0, "G1");
            return kNoChoice;
        case RegisterCopy::Status::Failed:
            tolmir::C__GRESKA("Spisak objekata nije pročitan;" + copy.error, "SP_OB.DBF", 0, "G1");
            return kNoChoice;
    }
    const auto chosen = EXTERNI_OBJEKAT_UPIS_U_CFG_FAJL_BROWSER(table, write, title, file);
    // The browser's nullopt for an empty file name is folded into kNoChoice here, so callers test
    // for a single value.
    return chosen ? *chosen : kNoChoice;
}

std::optional<std::string> EXTERNI_OBJEKAT(const std::string& kinds, const std::string& title, bool write,
                                           const std::optional<std::string>& object_file, bool article_list) {
    xbase::SelectionGuard keep;
    const std::string file = object_file ? *object_file : material_warehouse_file();
    // The file name is resolved once above, so the choice and the article list work with the same
    // file.
    const ObjectChoice chosen = EXTERNI_OBJEKAT_UPIS_U_CFG_FAJL(kinds, title, write, file);
    if (chosen[0] == "*") return std::nullopt;
    if (article_list) EXTERNI_OBJEKAT_OTVORI_SPISAK_ARTIKALA(file);
    return chosen[0];
}

bool EXTERNI_OBJEKAT_OTVORI_SPISAK_ARTIKALA(const std::string& object_file) {
    xbase::SelectionGuard keep;
    session::Session& s = session::session();
    // Copies, not references: activating the other object may change s.object before these values
    // are needed again.
    const std::string kept_mag = s.object.MAG, kept_naz = s.object.MAG_NAZ, kept_tip = s.object.OTIP;
    const StoredObject o = read_object_file(object_file);
    if (ventorixo::OBJEKAT_CFG_UPISI(o.code, o.name, o.kind)) {
        start_sibling("PELMAR.EXE", "A", "Spisak artikala", owner_or_main(s.oGlavni));
    } else {
        // The article program would work on another object than the one asked for.
        tolmir::C__GRESKA("Objekat nije aktiviran:;( " + o.code + " )  " + o.name + ";", "Spisak artikala", 0, "G1");
    }
    // Runs after both branches, so the kept object is written back even when the activation was
    // refused.
    ventorixo::OBJEKAT_CFG_UPISI(kept_mag, kept_naz, kept_tip);
    ventorixo::ADS__OBJEKAT_PROVERI();
    return true;
}

// The setting is compared exactly: 2 gives "R0,P6", while 1.5, 7 or a negative number falls
// through to the component kinds.
std::string material_kinds_for_setting(double setting) {
    if (setting == 0) return kMaterialWarehouseKinds;
    if (setting == 1) return "P1,P2,P3,P4,P5";
    if (setting == 2) return "R0,P6";
    if (setting == 3) return "U1";
    return kComponentKinds;
}

void IZABERI_MAGACIN_MATERIJALA(dialogs::Window& window, const std::string& focus) {
    xbase::SelectionGuard keep;
    session::Session& s = session::session();
    s.inif = os::join(tolmir::GDE_SAM(), "ventorix.ini");
    const double setting = tolmir::INI_READ_N("RECEPTURA", "lista_objekata_materijala", s.inif);
    const std::string LISTAOBJEKATACFG = material_kinds_for_setting(setting);
    const std::string cTxtCFG =
        "Iz izabranog objekta uzimaće se artikli kao materijal i komponente za proizvode i formiraće se Recepture "
        "proizvoda";
    EXTERNI_OBJEKAT(LISTAOBJEKATACFG, cTxtCFG, true, s.OBJEKATEXTERNICFG, false);
    // Must follow the choice and precede the refresh, so that the window is redrawn with the
    // reloaded warehouse. It also runs when the user chose nothing.
    SIF_MAG_MAT();
    window.refresh();
    window.focus(focus);
}

}  // namespace objects
