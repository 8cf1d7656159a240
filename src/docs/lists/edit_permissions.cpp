/*
 * Switches editing of the protected item fields on and off. One table ties each confirming word to
 * an entry in FS.CFG and to a session flag, and the shared steps work from its rows. Reading
 * carries the file's text into the session flags; a switch runs from the prompt through the file
 * to the flag, so a refused prompt or a failed write leaves the session as it was.
 */
#include "docs/lists/edit_permissions.h"

#include "maker/tolmir.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/text.h"

namespace docs {
namespace {

using session::Session;

// The IZMENA_ routines pick their row by position, so moving a row means changing their indexes
// too. The word and the key may differ: the first switch asks for "Rok" but stores its state under
// "valuta".
const std::array<EditPermission, 7> kPermissions = {{
    {"Rok", "valuta", &Session::prikaz_val1, "ROK"},
    {"Cena", "cena", &Session::prikaz_cena_fbr, "CENA"},
    {"Rabat", "rabat", &Session::prikaz_rabp, "RABAT"},
    {"taksa", "taksa", &Session::prikaz_extp, "TAKSA-AKCIZA"},
    {"akciza", "akciza", &Session::prikaz_intp, "AKCIZA"},
    {"veza", "veza", &Session::prikaz_pro, "ŠIFRA PROIZVODA"},
    {"Porez", "porez", &Session::prikaz_ppup, "POREZ"},
}};

void remove_all(std::string& text, const std::string& what) {
    // Searching again from the cut position catches a repeat that has moved up into it. The text
    // to remove must not be empty, since find would then match forever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

const std::array<EditPermission, 7>& edit_permissions() { return kPermissions; }

std::string fs_cfg_path() { return os::join(os::program_folder(), "FS.CFG"); }

bool permission_granted(std::string_view fs_cfg_text, std::string_view key) {
    return fs_cfg_text.find(std::string(key) + "=1") != std::string_view::npos;
}

std::string with_permission(std::string fs_cfg_text, std::string_view key, bool grant) {
    const std::string k(key);
    // Entries of both values have to go, because permission_granted accepts "key=1" anywhere and a
    // leftover one would outweigh an appended "=0". Granting valuta in " valuta=0 cena=1" gives "
    // cena=1 valuta=1".
    remove_all(fs_cfg_text, k + "=0");
    remove_all(fs_cfg_text, k + "=1");
    fs_cfg_text += " " + k + (grant ? "=1" : "=0");
    return fs_cfg_text;
}

void read_edit_permissions() {
    Session& s = session::session();
    // prikaz_koli and prikaz_rabd have no row in the table, so they keep the true set here; the
    // other seven are overwritten from the file below.
    for (bool Session::*f : {&Session::prikaz_val1, &Session::prikaz_cena_fbr, &Session::prikaz_rabp,
                             &Session::prikaz_extp, &Session::prikaz_intp, &Session::prikaz_pro,
                             &Session::prikaz_ppup, &Session::prikaz_koli, &Session::prikaz_rabd}) {
        s.*f = true;
    }
    const std::string text = os::read_file(fs_cfg_path()).value_or("");
    // The item editor's order of reading.
    for (const char* key : {"valuta", "cena", "rabat", "porez", "taksa", "akciza", "veza"}) {
        // The list above sets the order and the table supplies the flag. A key that matches no row
        // would leave its flag true.
        for (const auto& p : kPermissions) {
            if (std::string_view(p.key) == key) s.*(p.flag) = permission_granted(text, key);
        }
    }
}

std::optional<std::string> ENTER_KEY(const std::string& title, const std::string& label, const std::string& initial) {
    dialogs::Prompt prompt;
    prompt.title = title;
    prompt.label = label;
    prompt.initial = initial;
    // The initial text also sets the width, so the 20 blanks that ZADAJ_SIFRU passes make room for
    // 20 characters.
    prompt.width = int(text::length(initial));
    prompt.font = dialogs::font("10.Courier Bold");
    // The master code may be typed here: nothing readable is echoed.
    prompt.masked = true;
    const auto answer = dialogs::ui().ask_text(prompt);
    if (!answer) return std::nullopt;
    return text::trim(*answer);
}

bool ZADAJ_SIFRU(const std::string& word) {
    const auto answer = ENTER_KEY(word, "", std::string(20, ' '));
    if (!answer) return false;  // cancelled: a refusal, nothing to report
    if (*answer == word || tolmir::master_code_matches(*answer)) return true;
    dialogs::Box wrong;
    wrong.kind = dialogs::BoxKind::Error;
    wrong.title = word;
    wrong.lines = {"Netačna šifra"};
    dialogs::ui().message(wrong);
    return false;
}

void switch_edit_permission(const EditPermission& p) {
    if (!ZADAJ_SIFRU(p.word)) return;
    Session& s = session::session();
    // The opposite of the session's flag, whatever the file says at this moment: a false flag
    // writes "=1" even if the entry is already granted there.
    const bool grant = !(s.*(p.flag));
    // Read only now, right before the write, so that switches another
    // workstation made while the prompt was open are kept.
    const std::string path = fs_cfg_path();
    const std::string text = os::read_file(path).value_or("");
    if (!os::write_file_atomic(path, with_permission(text, p.key, grant))) {
        tolmir::C__GRESKA("Fajl FS.CFG nije moguće upisati:;dozvola je ostala nepromenjena.;;"
                          "The file FS.CFG cannot be written:;the permission has not been changed.",
                          p.title);
        return;
    }
    s.*(p.flag) = grant;
    tolmir::C_PORUKA(grant ? "IZMENA DOZVOLJENA" : "IZMENA ZABRANJENA", p.title);
}

void IZMENA_VALUTE() { switch_edit_permission(kPermissions[0]); }
void IZMENA_CENE() { switch_edit_permission(kPermissions[1]); }
void IZMENA_RABATA() { switch_edit_permission(kPermissions[2]); }
void IZMENA_TAKSE() { switch_edit_permission(kPermissions[3]); }
void IZMENA_AKCIZE() { switch_edit_permission(kPermissions[4]); }
void IZMENA_PRO() { switch_edit_permission(kPermissions[5]); }
void IZMENA_POREZA() { switch_edit_permission(kPermissions[6]); }

bool ODNULE() {
    dialogs::ui().beep(2000, 111);  // 2/18 of a second
    tolmir::C_GRESKA("Mora biti veća od nule", "STOP");
    return false;
}

}  // namespace docs
