#pragma once
// The maker's business-object library: the firm's objects register SP_OB.DBF
// (read by its bare name in the table folder), the firm's header data, and the
// working object the library holds active.
//
// Files:
//  - SP_OB.DBF: SIFRA_ (code), NAZIV1_ (name), OZNAK_ (kind); optional
//    NAZIV_, PRG_CEN_, OPSTINA_, ZNAK_, KONTO_, PRG_TIP_ are read when present.
//  - FIRMA.INI of the data folder, section [FIRMA]: P_NAZIV, P_LICE, P_ADR,
//    P_MESTO, P_TEL, P_ZIRORN, P_PORRN, P_MG_MA_BR, P_GKDIR, Godina_Rada.
//  - OBJEKAT.CFG in the user's folder of the program folder, section [OBJEKAT]:
//    SIFRA, NAZIV, TIP: the active object, the one sibling programs work with.
// This library does not know the session: callers copy what it returns into
// the session variables.
#include <array>
#include <string>
#include <vector>

namespace ventorixo {

// One row of the firm's objects: {code, name, kind}.
using ObjectRow = std::array<std::string, 3>;

// The firm's objects in register order; the empty list when the register is
// missing, cannot be read or has no rows. Opens the register shared and
// closes it again; the selected work area is kept.
std::vector<ObjectRow> SYS_ARRAY_SPISKA_OBJEKATA();

// The working object's variables: blank as a session starts; the library's
// "no object" is no_object(). XRADI is true once an object has been chosen.
struct WorkingObject {
    std::string MAG, MAG_NAZ, OTIP;
    std::string OPSTINA, ZNAK, KONTO, PRG_TIP, TIP_NAZ, PRG_CEN, OBJEKATIME;
    bool XRADI = false;
};

// The placeholders of "no object" ("**", "*", ...), XRADI false.
WorkingObject no_object();

struct Activation {
    bool active = false;               // a working object is active
    WorkingObject object = no_object();  // its variables (placeholders when none), XRADI as active
};

// Activates a working object of the kind: the remembered active object when it
// is in the register with that kind; else the firm's only object of the kind;
// else the user chooses among them (a choice box; cancelling activates none).
// The activated object is remembered. A firm without an object of the kind
// gets the box "Nema objekta tipa <kind>" and no object. The mode is accepted
// and not used.
Activation ADS__POSTAVI_OBJEKAT(const std::string& kind, int mode = 1);

// Shows the firm's objects. With "T", "T" the user may choose another object
// of kind P1, which becomes the remembered active object (the next
// ADS__POSTAVI_OBJEKAT activates it); with "F", "F" the list is only shown.
void ADS__OBJEKAT(const std::string& may_change, const std::string& may_change2);

// One line naming the active object: code, name and kind; "*" when none.
std::string AKTIVNI_OBJEKAT();

// The firm's marks: the firm's name and the business year.
std::string FIRMA_OZNAKE();

// Makes the object the remembered active one. False when its file cannot be written.
bool OBJEKAT_CFG_UPISI(const std::string& code, const std::string& name, const std::string& kind);

// True when the remembered active object is (still) in the register.
bool ADS__OBJEKAT_PROVERI();

// Activates the remembered object again (kind P1, as ADS__POSTAVI_OBJEKAT);
// active false when none can be activated (the caller ends the program then).
Activation OBJEKAT_AKTIVIRAJ();

// The firm's header data.
struct FirmHeader {
    std::string P_NAZIV, P_LICE, P_ADR, P_MESTO, P_TEL, P_ZIRORN, P_PORRN, P_MG_MA_BR, P_GKDIR;
    int Godina_Rada = 0;
};
// FIRMA.INI of the data folder; missing keys give empty texts and year 0.
FirmHeader FIRMA_PODACI();
std::string firm_file();

// The remembered active object's file of the current user.
std::string active_object_file();

}  // namespace ventorixo

namespace ventorixo {

// The objects hand-off file of the current user: after ADS__LISTBOX_TOB it
// holds the chosen object's code (empty when none was chosen).
std::string OBJEKATTCFG();

// Shows the firm's objects (all kinds, so that a host may pick a partner
// object of another kind than its own) with the working object's kind in the
// title; choosing a row leaves its code in OBJEKATTCFG(), closing without a
// choice leaves the file empty. False when the file cannot be written.
bool ADS__LISTBOX_TOB(const std::string& kind);

// The object's name when the register lists the object with that kind (an
// object code compared without trailing blanks), empty when it does not: the
// empty answer refuses the object as one of that kind. The working object's
// code is accepted and not used: every listed object of the kind serves it.
std::string IOB_TOB(const std::string& working_object, const std::string& code, const std::string& kind);

}  // namespace ventorixo
