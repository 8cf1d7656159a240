#include "startup/working_object.h"

#include "maker/ventorixo.h"
#include "session/session.h"

namespace startup {
namespace {

void put(const ventorixo::WorkingObject& o) {
    auto& s = session::session();
    s.OTIP = o.OTIP;
    s.MAG = o.MAG;
    s.MAG_NAZ = o.MAG_NAZ;
    s.OPSTINA = o.OPSTINA;
    s.ZNAK = o.ZNAK;
    s.KONTO = o.KONTO;
    s.PRG_TIP = o.PRG_TIP;
    s.TIP_NAZ = o.TIP_NAZ;
    s.PRG_CEN = o.PRG_CEN;
    s.OBJEKATIME = o.OBJEKATIME;
}

}  // namespace

void _2_START_OBJEKTA() {
    auto& s = session::session();
    s.MAG = "**";
    s.XRADI = false;
    put(ventorixo::WorkingObject{});
    const ventorixo::Activation a = ventorixo::ADS__POSTAVI_OBJEKAT(s.aOTIP, 1);
    if (a.active) put(a.object);
    s.XRADI = a.active;
    if (s.MAG == "**") s.XRADI = false;
}

void PROVERISTART(const std::string&) {}

}  // namespace startup
