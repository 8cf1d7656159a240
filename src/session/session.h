#pragma once
// The session-wide state that start-up declares and every routine reads.
// "Declared with a value" is an assignment to a member; members keep their
// value for the whole process unless a routine sets them again.
#include <functional>
#include <optional>
#include <string>

#include "maker/ventorixo.h"
#include "session/articles_state.h"
#include "session/codelist_state.h"
#include "session/form_state.h"
#include "session/listops_state.h"
#include "session/objects_state.h"
#include "session/orders_state.h"
#include "session/startup_state.h"
#include "session/table_names.h"

namespace session {

// Each part of the program keeps its own variables in a struct of its own
// header; the session is all of them together.
struct Session : StartupState, ObjectsState, OrdersState, ListOpsState, FormState, ArticlesState,
                 CodeListState {
    // Data mode: "LOC" (tables in a shared folder) or "ADS" (database server).
    std::string APLIKACIJA = "LOC";
    // The user running the program, trimmed.
    std::string cUser;

    // Working object (finished-goods warehouse): code MAG, name MAG_NAZ,
    // object type OTIP and the register's further attributes; XRADI is true
    // once one has been chosen. Blank until start-up sets it.
    ventorixo::WorkingObject object;
    // The database service console's switch: true once a finished-goods
    // warehouse has been accepted there (the service program sets it first).
    bool UNBLOCKING = false;

    // Document kind of the running program and its letter.
    std::string REFERAT;
    std::string slova;

    // Language setting: "ENG-YES" selects the English texts.
    std::string language;

    // Table file names of the current document kind for the working object (DOKUMENT_NAZIVI).
    DocumentNames docs;

    // Path of the data folder's settings file, in the lower-case form
    // GDE_SAM() + "\\ventorix.ini"; set again by every routine that passes it.
    std::string inif;
    // Whether the firm works with product variants ("DA"; anything else is "NE"),
    // as last read from the settings file.
    std::string ON_varijanta_proizvoda;
    // Exchange rate of the settings file as last read (dinars for one unit).
    double nDKURS = 1;
    // Article code ranges per kind, five digits each, as last read or entered.
    std::string od_sifre_proizvoda, do_sifre_proizvoda;
    std::string od_sifre_materijala, do_sifre_materijala;
    std::string od_sifre_robe, do_sifre_robe;
    std::string od_sifre_us, do_sifre_us;

    // Edit permissions of protected item fields; true allows the change.
    // Never set counts as not allowed.
    bool prikaz_val1 = false;       // due date
    bool prikaz_cena_fbr = false;   // price
    bool prikaz_rabp = false;       // discount
    bool prikaz_extp = false;       // fee and excise
    bool prikaz_intp = false;       // excise
    bool prikaz_pro = false;        // product code link
    bool prikaz_ppup = false;       // tax
    bool prikaz_koli = false;       // quantity (no switch of its own)
    bool prikaz_rabd = false;       // discount amount (no switch of its own)

    // Number of the working user; unset until a routine gives it one.
    std::optional<int> KORISNIK;
    // Session's database address (the client's database folder).
    std::string DB_adresa;
    // Date display: the format and whether years show four digits.
    std::string date_format = "dd.mm.yyyy";
    bool century = true;
    // True when the main window is to start the program anew as it closes.
    bool XPRESTART = false;

    // True when the English texts are to be shown.
    bool english() const { return language == "ENG-YES"; }
};

// The process's one session.
Session& session();

// Puts the session back to its state at process start, and with it the
// process-wide state registered by on_reset (tests start clean this way).
void reset_session();

// Registers how to put back a piece of process-wide state that lives above the
// session (the owner registers at its first use, so a piece never used needs
// no reset). Resets run in the order registered.
void on_reset(std::function<void()> reset);

// The process's one T that reset_session() puts back to T{}, registered at its
// first use. Call it from one accessor function only, which owns the state.
template <class T>
T& bound_state() {
    static T state;
    static const bool registered = (on_reset([] { state = T{}; }), true);
    (void)registered;
    return state;
}

}  // namespace session
