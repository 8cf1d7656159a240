#include "database/maintenance.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "database/document_names.h"
#include "docs/lists/document_delete.h"
#include "docs/lists/list_ops_delete.h"
#include "ops/journal.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/data_files.h"
#include "tables/database.h"
#include "tables/families.h"

namespace database {
namespace {

constexpr const char* kMaintenanceTitle = "Održavanje podataka";
constexpr const char* kDeletionWord = "Brisanje";
constexpr const char* kReplacementTitle = "Nova verzija databaze PROGRAMA";

std::string join_lines(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += l + ";";
    return t;
}

std::string date_text(const dialogs::Date& d) {
    if (!d.ok()) return "  .  .    ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

// The confirmation code for a word: the word itself or the installation's
// master code. What is typed is never shown or kept.
bool confirm_word(const std::string& word) {
    dialogs::Prompt p;
    p.title = "Šifra za potvrdu";
    p.label = "Za potvrdu upišite reč " + word + " ili šifru za potvrdu";
    p.masked = true;
    p.width = 20;
    const std::optional<std::string> answer = dialogs::ui().ask_text(p);
    if (!answer) return false;
    const std::string typed = text::trim(*answer);
    if (typed == word || tolmir::master_code_matches(typed)) return true;
    tolmir::C__GRESKA("Netačna šifra", "Šifra za potvrdu");
    return false;
}

const char* const kHelpText =
    "REDOVNO ODRZAVANJE PODATAKA\n"
    "\n"
    "Rekonstrukcija podataka: svaka tabela programa se otvara samo za ovaj\n"
    "program, iz nje se brišu zapisi bez ključa i ponovo se prave indeksi.\n"
    "Tabela koju drugi korisnik drži otvorenom se preskače i navodi se na kraju.\n"
    "\n"
    "Brisanje svih dokumenata: brišu se svi dokumenti referata.\n"
    "\n"
    "Brisanje dokumenata za period: brišu se dokumenti zadatog perioda.\n"
    "\n"
    "Arhiva i prenos podataka: arhiviranje i prenos podataka referata.\n"
    "\n"
    "Pre svake operacije neka svi ostali korisnici izađu iz programa.\n";

}  // namespace

std::vector<std::string> reindex_production_tables() {
    const tables::PassedOver passed;
    tables::DATABAZE_PROIZVODNJA_NTX();
    return passed.tables();
}

namespace {

// Settles every journal of the data folder, before the hold takes its
// tables and again under it; false when one stays, its note shown.
bool journals_settled() {
    const std::string folder = std::filesystem::path(tables::data_path("X.DBF")).parent_path().string();
    bool pending = false;
    ops::show_repair_notes(ops::repair_journals(folder, {}, docs::document_delete_finishers(), &pending));
    return !pending;
}

}  // namespace

void DBF_INIT() {
    auto& s = session::session();
    if (const auto names = DBF_NTX_NAME(s.REFERAT, s.object.MAG)) set_session_names(*names);
    const bool yes = tolmir::C__NEDA(join_lines({
                                         "Z A M E N A  D A T A B A Z E  P R O G R A M A",
                                         " ",
                                         "Sve tabele programa se prevode u novu strukturu.",
                                         "Pre zamene svi korisnici moraju izaći iz programa.",
                                         "Zamenu radi administrator baze podataka.",
                                         " ",
                                         "Nastaviti?",
                                     }),
                                     kReplacementTitle);
    if (!yes || !tolmir::C__SIFRA(3)) return;
    xbase::close_all();
    if (!journals_settled()) {
        tolmir::C__PORUKA("ZAMENA BAZE PODATAKA NIJE IZVRŠENA", kReplacementTitle);
        return;
    }
    tolmir::C__PORUKA("OK I SAČEKAJ PORUKU ZA KRAJ");
    const tables::PassedOver passed;
    {
        // Every table is taken when the work begins (not before the box the
        // user may leave open) and held to its end: one another user holds
        // stops it before anything changes, and none can be opened elsewhere
        // while it runs, so the database is never left half replaced.
        const tables::HeldTables held(tables::database_tables());
        if (!held.busy().empty()) {
            tables::boxes::passed_over("ZAMENA BAZE PODATAKA NIJE IZVRŠENA", held.busy(), kReplacementTitle);
            return;
        }
        // The replacement copies the live records only: a journal a crash
        // left would no longer find its own. Every table is held here, so one
        // left now (a step only another part of the program can finish, or a
        // table held elsewhere) stops it, its note shown.
        if (!journals_settled()) {
            tolmir::C__PORUKA("ZAMENA BAZE PODATAKA NIJE IZVRŠENA", kReplacementTitle);
            return;
        }
        tables::DATABAZE_PROIZVODNJA_UPDATE();
    }
    if (passed.tables().empty())
        tolmir::C__PORUKA("ZAMENA BAZE PODATAKA IZVRŠENA");
    else
        tables::boxes::passed_over("ZAMENA BAZE PODATAKA NIJE IZVRŠENA ZA SVE TABELE", passed.tables(),
                                   kReplacementTitle);
    tolmir::C__PORUKA("PONOVO STARTUJTE OVAJ PROGRAM");
    tolmir::QUIT_QUIT();
}

namespace {

// The completion box follows only a deletion that happened; a refused or failed
// one has shown its own message.
// The deletions work on the document kind's tables of the working object.
void name_tables() {
    const auto& s = session::session();
    if (const auto names = DBF_NTX_NAME(s.REFERAT, s.object.MAG)) set_session_names(*names);
}

void report_deletion(const docs::DeleteResult& r, const char* completion) {
    if (r.done) tolmir::C__PORUKA(completion);
}

}  // namespace

void ODRZAVANJE(std::function<std::vector<std::string>()> rebuild) {
    if (!rebuild) rebuild = reindex_production_tables;
    const std::string kind = session::session().naziv_dokumenta;

    dialogs::Dialog d;
    d.title = kMaintenanceTitle;
    d.frame = dialogs::grid(0, 0, 44, 17);
    d.add(dialogs::push_button(dialogs::grid(1, 2, 40, 2), "Rekonstrukcija ® podataka", [&](dialogs::Window&) {
        if (!tolmir::C__NEDA(join_lines({"Rekonstrukcija podataka referata", kind, "?"}), "Rekonstrukcija podataka ®"))
            return;
        tolmir::EC_P("Rekonstrukcija podataka u toku");
        const std::vector<std::string> held = rebuild();
        tolmir::EC_K();
        if (held.empty()) {
            tolmir::C__PORUKA("PODACI REKONSTRUISANI");
            return;
        }
        std::vector<std::string> lines{"Tabele koje drugi korisnik drži otvorenim nisu rekonstruisane:", " "};
        lines.insert(lines.end(), held.begin(), held.end());
        tolmir::C__GRESKA(join_lines(lines), "Rekonstrukcija podataka ®");
    }).with_id("rekonstrukcija"));
    d.add(dialogs::push_button(dialogs::grid(3.5, 2, 40, 2), "Brisanje svih dokumenata", [&](dialogs::Window&) {
        if (!tolmir::C__NEDA(join_lines({"Brisanje svih dokumenata", kind}), "Brisanje dokumenata", 0, {},
                             tolmir::Question::Deletion)) return;
        if (!confirm_word(kDeletionWord)) return;
        name_tables();
        tolmir::EC_P("Brisanje podataka u toku");
        const docs::DeleteResult r = docs::delete_all_documents(std::nullopt);
        tolmir::EC_K();
        report_deletion(r, "DOKUMENTI OBRISANI");
    }).with_id("brisanje"));
    d.add(dialogs::push_button(dialogs::grid(6, 2, 40, 2), "Brisanje dokumenata za period", [&](dialogs::Window&) {
        if (!tolmir::C__NEDA(join_lines({"Nepovratno brisanje dokumenata", "koji pripadaju zadatom periodu"}),
                             "Brisanje perioda", 0, {}, tolmir::Question::Deletion))
            return;
        if (!confirm_word(kDeletionWord)) return;
        dialogs::Date first{}, last{};
        if (!tolmirx::PERIOD_DATUMA2("Brisanje perioda", 1, first, last)) return;
        if (!tolmir::C__NEDA(join_lines({"Brišu se dokumenti iz perioda:", date_text(first) + "-" + date_text(last)}),
                             "Brisanje perioda", 0, {}, tolmir::Question::Deletion))
            return;
        name_tables();
        tolmir::EC_P("Brisanje perioda u toku");
        const docs::DeleteResult r = docs::delete_documents_of_period(first, last, std::nullopt);
        tolmir::EC_K();
        report_deletion(r, "DOKUMENTI ZA PERIOD OBRISANI");
    }).with_id("period"));
    d.add(dialogs::push_button(dialogs::grid(8.5, 2, 40, 2), "Arhiva i prenos podataka",
                               [](dialogs::Window&) { ARHIVA_DLL(); })
              .with_id("arhiva"));
    d.add(dialogs::push_button(dialogs::grid(11.5, 2, 19, 2), "Help", [](dialogs::Window&) {
        dialogs::TextView v;
        v.title = kMaintenanceTitle;
        v.text = kHelpText;
        dialogs::ui().show_text(v);
    }).with_id("help"));
    d.add(dialogs::push_button(dialogs::grid(11.5, 23, 19, 2), "Kraj", [](dialogs::Window& w) { w.close(); })
              .with_id("kraj"));
    dialogs::read(d);
}

void ARHIVA_DLL() {
    const auto library = os::find_file(os::join(tolmir::GDE_EXE(), "VENTORIX21.DLL"));
    if (!library) {
        tolmir::C_GRESKA("VENTORIX21.DLL", "Nema fajla");
        return;
    }
    // The program folder is shared with full access: code found there is never
    // loaded.
    tolmir::C__GRESKA(
        "VENTORIX21.DLL;Biblioteka iz foldera programa se ne učitava:;u taj folder mogu da upisuju svi korisnici.",
        "Arhiva i prenos podataka");
}

bool START_EXE_PROGRAMA(const std::string& file, const std::string& argument, const std::string& title,
                        dialogs::Window* owner, bool asynchronous) {
    const std::string noted = owner ? owner->focused() : std::string();
    const std::string full = tolmir::GDE_EXE() + "\\" + file;
    const std::string path = os::find_program(file);
    if (path.empty()) {
        tolmir::C__GRESKA("NEMA PROGRAMA:;" + full, title);
        return false;
    }
    dialogs::ui().set_windows_enabled(false);
    os::run(path, argument.empty() ? std::vector<std::string>{} : std::vector<std::string>{argument}, !asynchronous);
    dialogs::ui().set_windows_enabled(true);
    if (owner && !noted.empty()) owner->focus(noted);
    return true;
}

}  // namespace database
