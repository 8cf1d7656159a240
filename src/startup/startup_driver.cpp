#include "startup/startup_driver.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "database/document_names.h"
#include "database/update_flag.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "objects/working_objects.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "platform/text/lines.h"
#include "session/session.h"
#include "startup/database_start.h"
#include "startup/document_kinds.h"
#include "startup/firm_objects_check.h"
#include "startup/language.h"
#include "startup/main_window.h"
#include "startup/offer_tables.h"
#include "startup/working_object.h"
#include "tables/data_files.h"

namespace startup {
namespace {

std::function<void()>& main_window_override() {
    static std::function<void()> w;
    return w;
}

std::string arg(const std::vector<std::string>& args, std::size_t i, const std::string& absent) {
    return i < args.size() ? args[i] : absent;
}

void remove_marker(const std::string& name) {
    if (const auto path = os::find_file(os::join(os::program_folder(), name))) std::remove(path->c_str());
}

}  // namespace

std::string list_table_name() { return "CS_" + session::session().object.MAG + ".DBF"; }

bool ask_create_database() {
    const auto& s = session::session();
    const std::vector<std::string> lines = {"Startovali ste Program - Referat:",
                                            " ",
                                            s.REFERAT,
                                            " ",
                                            "koji će raditi sa Objektom firme:",
                                            " ",
                                            s.object.MAG + " " + s.object.MAG_NAZ,
                                            " ",
                                            "Ne postoji formirana Baza podataka",
                                            "za ovaj Program i za ovaj Objekat.",
                                            " ",
                                            "Ako vaša firma ne radi sa ovim objektom",
                                            "ne treba formirati bazu podataka objekta",
                                            "jer bespotrebno uvećavate broj podataka.",
                                            " ",
                                            " ",
                                            " ",
                                            "F O R M I R A J  B A Z U  P O D A T A K A"};
    return tolmir::C_NEDA(text::crlf_lines(lines), "FORMIRANJE BAZE PODATAKA PROGRAMA");
}

StartEnd GLAVNI_MENI(const std::vector<std::string>& args) {
    auto& s = session::session();
    const std::string first = arg(args, 0, "T");
    const std::string second = arg(args, 1, "  ");
    s.PAR_IZMENA = first;
    s.PAR_TIP = second;
    s.OBJEKTI_IZMENA = s.PAR_IZMENA.rfind("T", 0) == 0;
    s.XTIP = second;
    // The window icon, run-time option 43, hot key 180 and the user-break key
    // have no counterpart on this platform.
    s.KORISNIK = 0;
    s.date_format = "dd.mm.yyyy";
    s.century = true;
    tolmirx::HELP_EXIT();

    s.REFERAT = database::kKindNarudzbenica;
    s.naziv_dokumenta = "Narudzbenica Kupca";
    s.XREF = s.naziv_dokumenta;
    s.slova = "C";

    if (!_1_GLAVNA_KONTROLA()) return StartEnd::Refused;

    s.object.MAG = "**";
    s.object.XRADI = false;
    s.aOTIP = "P1";
    s.aTip = {"P1"};
    _2_START_OBJEKTA();
    s.lButton = s.object.XRADI;

    // Without a working object there is no database to ask about or to build.
    const bool has_object = s.object.XRADI && s.object.MAG != "**";
    s.docs.Spi_dok = list_table_name();
    // The object code comes from a table and a settings file; it must not lead
    // the table names out of the data folder.
    if (const auto fault = has_object ? os::bare_name_fault(s.docs.Spi_dok) : std::nullopt) {
        tolmir::C__GRESKA("Radni objekat " + s.object.MAG + " ne daje ime tabele:;" + *fault, "RADNI OBJEKAT");
        return StartEnd::Refused;
    }
    bool list_table = true;
    // One workstation at a time asks for, creates or updates the tables; the
    // others wait behind the wait box and then find them made, so the
    // question is asked only of tables still missing after the other's work.
    std::optional<TableCreationLock> creation;
    if (has_object && !tables::data_file_exists(s.docs.Spi_dok)) creation.emplace();
    if (has_object && !tables::data_file_exists(s.docs.Spi_dok)) {
        list_table = false;
        if (!ask_create_database()) {
            tolmir::STOP("QUIT", 1);
            return StartEnd::Refused;
        }
        tolmir::STOP("CONTINUE", 1);
    }

    database::__DBFUPDATE__CONTROL__();
    if (!list_table) remove_marker("pro");

    if (has_object && !os::marker_exists("pro")) {
        if (!creation) creation.emplace();
        s.DATABAZA_OK = true;
        _3_START_DATABAZE();
        if (!s.DATABAZA_OK.value_or(false)) {
            tolmir::STOP("DATABAZA ERROR", 1);
            return StartEnd::Refused;
        }
        _5_DATABAZA_PONUDA();
        if (!s.DATABAZA_OK.value_or(false)) {
            tolmir::STOP("DATABAZA ERROR", 1);
            return StartEnd::Refused;
        }
    }
    creation.reset();

    s.OBJEKATEXTERNICFG = objects::material_warehouse_file();
    s.OBJEKATEXTERNIPRO = objects::production_plant_file();
    objects::POSTAVI_SIFRU_MAGACINA_MATERIJALA();
    objects::SIF_MAG_MAT();
    objects::POSTAVI_SIFRU_MAGACINA_PROIZVODA();
    objects::SIF_MAG_PRO();

    LANGUAGE_CHANGE();

    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    tolmir::EC_K();

    if (main_window_override())
        main_window_override()();
    else
        MAIN_MENI();

    tolmir::TMP_ISPRAZNI();
    return StartEnd::Closed;
}

namespace testing {
void set_main_window(std::function<void()> window) { main_window_override() = std::move(window); }
}  // namespace testing

}  // namespace startup
