/*
 * Stores which logo the main menu shows and tells the user whether the picture for that choice
 * exists. The choice lives in two logical keys, which stored_logo_option folds back into one
 * option number. POSTAVI_LOGO_AF writes both keys on each valid choice, then looks for the picture
 * in the program folder or in the folder found by client_database_folder. That lookup reads the
 * user's own table first and falls back on the session's address or the program folder.
 */
#include "settings/logo.h"

#include <vector>

#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace settings {
namespace {

void box(dialogs::BoxKind kind, const std::string& title, std::vector<std::string> lines) {
    dialogs::Box b;
    b.kind = kind;
    b.title = title;
    b.lines = std::move(lines);
    dialogs::ui().message(b);
}

// Tells whether the picture is there; the choice is stored either way.
void report_picture(const std::string& folder) {
    // The full path is kept because the error box shows it, so the user can see where the picture
    // was expected.
    const std::string picture = os::join(folder, kLogoPicture);
    if (os::file_exists(picture)) {
        box(dialogs::BoxKind::Info, "OK::PROMENA LOGO SLIKE PROGRAMA",
            {"Prikazivaće se logo firme korisnika programa", "Restartuj program za aktivaciju prikaza.", ""});
    } else {
        box(dialogs::BoxKind::Error, "STOP::NEMA LOGO SLIKE PROGRAMA",
            {"Nije nađen logo firme korisnika programa:", picture, ""});
    }
}

// The session's database address, or the program folder when it holds none.
std::string session_database_folder() {
    const std::string& a = session::session().DB_adresa;
    // An address of blanks only counts as empty.
    return text::trim(a).empty() ? tolmir::GDE_EXE() : text::trim(a);
}

}  // namespace

std::string stored_logo_option() {
    const bool agency = docs::read_logical(docs::keys::logo_agencije);
    const bool firm = docs::read_logical(docs::keys::logo_firme);
    std::string option = "1";
    if (firm) option = "2";
    // Tested last so that the agency key wins: with both keys true the option goes from "1" to "2"
    // and ends as "3".
    if (agency) option = "3";
    return option;
}

std::string client_database_folder() {
    const std::string user = os::safe_file_component(text::trim(tolmir::USER_NAME()));
    const std::string table = os::join(os::join(tolmir::GDE_SAM(), user), "SERVER.DBF");
    // A missing table leads straight to the program folder, without trying the session's address
    // as the later failures do.
    if (!os::file_exists(table)) return tolmir::GDE_EXE();
    try {
        xbase::UseOptions options;
        options.read_only = true;
        xbase::UseResult result;
        const auto area = xbase::WorkArea::open_detached(table, options, result);
        // The field is checked before it is read, so a table without DB_ADRESA_ takes the same
        // fallback as one that did not open.
        if (!result || !area || area->field_index("DB_ADRESA_") < 0) return session_database_folder();
        area->go_top();
        const std::string folder = text::trim(area->str("DB_ADRESA_"));
        return folder.empty() ? session_database_folder() : folder;
    } catch (const std::exception&) {
        // A damaged table counts as one that could not be opened.
        return session_database_folder();
    }
}

void POSTAVI_LOGO_AF(int choice) {
    using docs::keys::logo_agencije;
    using docs::keys::logo_firme;
    switch (choice) {
        case 1:
            docs::write_setting(logo_agencije, false);
            docs::write_setting(logo_firme, false);
            box(dialogs::BoxKind::Info, "PROMENA LOGO SLIKE PROGRAMA",
                {"Prikazivaće se default logo programa", "Restartuj program za aktivaciju prikaza", ""});
            return;
        case 2:
            // The agency key has to be cleared as well, since it would otherwise win and the page
            // would open on option 3.
            docs::write_setting(logo_agencije, false);
            docs::write_setting(logo_firme, true);
            report_picture(tolmir::GDE_EXE());
            return;
        case 3: {
            // Found before the keys are written, so an exception during the lookup leaves the
            // stored choice as it was.
            const std::string folder = client_database_folder();
            docs::write_setting(logo_firme, false);
            docs::write_setting(logo_agencije, true);
            report_picture(folder);
            return;
        }
        default: return;
    }
}

}  // namespace settings
