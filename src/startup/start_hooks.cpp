/*
 * Settles the data mode at start and registers the table drivers for it. APPSYS derives APLIKACIJA
 * from a marker and checks the client files; DBESYS reads that value to choose drivers and the
 * default, so APPSYS has to run first. Both return false after showing a box when something is
 * lacking. Registered names collect in a static list that tests can read, and a test hook can
 * refuse a driver.
 */
#include "startup/start_hooks.h"

#include <array>

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "session/session.h"

namespace startup {
namespace {

// Empty unless a test sets it, and then load_driver accepts every driver.
std::function<bool(const std::string&, bool)>& loader() {
    static std::function<bool(const std::string&, bool)> l;
    return l;
}

// Holds drivers and compounds in the order of registration. Each DBESYS run appends; only
// set_driver_loader clears it.
std::vector<std::string>& loaded() {
    static std::vector<std::string> v;
    return v;
}

// Our table engine provides every driver the table names: dBase tables with NTX
// indexes whatever the driver, the server's tables through the database folder.
bool load_driver(const std::string& name, bool usable) {
    if (loader() && !loader()(name, usable)) {
        dialogs::Box b;
        b.kind = dialogs::BoxKind::Stop;
        b.title = "STOP";
        b.lines = {"Database Engine " + name + " not loaded"};
        dialogs::ui().message(b);
        return false;
    }
    loaded().push_back(name);
    return true;
}

void build_compound(const std::string& name) { loaded().push_back(name); }

}  // namespace

const std::vector<std::string>& client_files() {
    static const std::vector<std::string> files = {"adsloc32.dll", "adslocal.cfg", "ace32.dll", "axcws32.dll",
                                                   "ansi.chr",     "extend.chr",   "ads.ini"};
    return files;
}

bool APPSYS() {
    tolmir::XRUN_STOP();
    auto& s = session::session();
    s.APLIKACIJA = os::marker_exists("ADS") ? "ADS" : "LOC";
    // Collects every missing path, each ended by a carriage return, so that one box can list them
    // all.
    std::string missing;
    for (const auto& f : client_files()) {
        const std::string path = os::join(os::program_folder(), f);
        if (!os::find_file(path)) missing += path + "\r";
    }
    // The mode plays no part in this test: missing files stop a LOC start too, unless the marker
    // ADSNO exists.
    if (!os::marker_exists("ADSNO") && !missing.empty()) {
        dialogs::Box b;
        b.kind = dialogs::BoxKind::Error;
        b.title = "ADS SERVER: Nedostaju programi za rad ";
        b.lines = {std::string("* Error:") + std::string(17, ' '), "Database Engine ADSDBE not loaded!", "Nepotpun Client Engine i ALS Engine",
                   "nedostaju fajlovi:", " "};
        for (const auto& l : tolmir::lines_by_cr(missing)) b.lines.push_back(l);
        b.lines.insert(b.lines.end(), {"", " "});
        dialogs::ui().message(b);
        return false;
    }
    // The user-break key has no counterpart here: the program has no console.
    s.date_format = "dd.mm.yyyy";
    s.century = true;
    return true;
}

bool DBESYS() {
    auto& s = session::session();
    const bool server = s.APLIKACIJA == "ADS";
    // Any other value, such as an empty one before APPSYS has run, counts as success but registers
    // nothing and leaves default_driver alone.
    if (!server && s.APLIKACIJA != "LOC") return true;
    // The first refusal ends the sequence, so the user sees one box; names registered before it
    // stay in the list.
    if (!load_driver("FOXDBE", false) || !load_driver("CDXDBE", false)) return false;
    build_compound("FOXCDX");
    if (!load_driver("DBFDBE", server) || !load_driver("NTXDBE", server)) return false;
    build_compound("DBFNTX");
    if (server && !load_driver("ADSDBE", true)) return false;
    // Set last, so a refused driver leaves the earlier default in place. LOC ends with the
    // compound DBFNTX, ADS with ADSDBE.
    s.default_driver = server ? "ADSDBE" : "DBFNTX";
    return true;
}

namespace testing {
// Clearing the list lets a test see only the names registered after this call.
void set_driver_loader(std::function<bool(const std::string&, bool)> l) {
    loader() = std::move(l);
    loaded().clear();
}
const std::vector<std::string>& loaded_drivers() { return loaded(); }
}  // namespace testing

void TEST1() {
    const auto bytes = os::read_file(os::join(os::program_folder(), "server.net"));
    // A file that cannot be read gives an empty name in the box, not an error.
    std::string server = bytes ? text::from_cp1250(*bytes) : std::string();
    // Keeps the first line only: "SRV1 \r\nabc" gives "SRV1". Without a line break the search
    // returns npos and substr takes the whole text.
    server = text::trim(server.substr(0, server.find_first_of("\r\n")));
    const auto& s = session::session();
    // No part of the program keeps a client drive: it shows empty.
    const std::string klijent_DRIVE;
    tolmir::C__PROCITAJ("Iz fajla server.net upisani naziv je: " + server + ";" +
                            "formirana PUBLIC server_DRIVE  = " + s.Server_DRIVE + ";" +
                            "formirana PUBLIC klijent_DRIVE = " + klijent_DRIVE + ";" +
                            "Iz __DB_PUT() adresa database je" + ";" + s.DB_adresa,
                        "TEST | server.net");
}

}  // namespace startup
