#include "docs/lists/list_ops_storno.h"

#include "docs/base/document_kind.h"
#include "maker/tolmir.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {

const std::array<StornoField, 14>& storno_fields() {
    static const std::array<StornoField, 14> f{{
        {"KOLI_", "S-Kolicina"},
        {"VRED_FBR_", "S-Vrednost"},
        {"VRED_FAK_", "S-Vrednost"},
        {"VRED_NAB_", "S-Vrednost"},
        {"VRED_VPR_", "S-Vrednost"},
        {"VRED_MPR_", "S-Vrednost"},
        {"DKUR_", "S-Vrednost"},
        {"RABD_", "S-Rabat "},
        {"RUCD_", "S-Ruceni"},
        {"INTD_", "S-Intern"},
        {"EXTD_", "S-Extern"},
        {"PPUD_", "S-PorezU"},
        {"PPZD_", "S-PorezT"},
        {"PPOD_", "S-PorezO"},
    }};
    return f;
}

bool kind_keeps_excise_inputs(const std::string& kind) { return kind == kKindNarudzbenica; }

bool storno_row(bool keeps_excise_inputs) {
    xbase::WorkArea& a = xbase::current();
    for (const StornoField& f : storno_fields()) {
        const std::string name = f.field;
        if (keeps_excise_inputs && (name == "INTD_" || name == "EXTD_")) continue;
        const double v = a.num(name);
        // A zero stays a plain zero rather than becoming -0.
        tolmir::PLACE(f.caption, name, v == 0 ? 0.0 : -v);
    }
    return a.num("KOLI_") < 0;
}

bool STORNOS() { return storno_row(kind_keeps_excise_inputs(session::session().REFERAT)); }

bool negate_total() {
    xbase::WorkArea& list = xbase::current();
    const double z = list.num("ZBIR_");
    tolmir::PLACE("Zbir dokumenta", "ZBIR_", z == 0 ? 0.0 : -z);
    return list.num("ZBIR_") < 0;
}

void tell_storno(const std::string& number, bool applied) {
    const std::string n = text::trim(number);
    if (applied)
        tolmir::C_PORUKA("Storno dokumenta " + n + " izvršen", "STORNO IZVRŠEN");
    else
        tolmir::C_PORUKA("Storno dokumenta " + n + " ukinut", "STORNO UKINUT");
}

bool STORNOD() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area("oSPISAK");
    xbase::WorkArea* items = xbase::area("oRACUNI");
    if (!list || !items || list->eof()) {
        tolmir::S_NET();
        return false;
    }
    const std::string number = list->str("BRJ0_");
    if (!items->flock()) {
        tolmir::S_NET("ZAUZETO...");
        return false;
    }
    bool list_locked = false;
    for (int i = 0; i < kListLockTries && !list_locked; ++i) {
        list_locked = list->rlock();
        if (list_locked) break;
        // The items are let go while the box waits for the user.
        items->unlock();
        tolmir::S_NET("PONOVI...");
        if (!items->flock()) {
            tolmir::S_NET("ZAUZETO...");
            return false;
        }
    }
    if (!list_locked) {
        items->unlock();
        return false;
    }
    const bool keeps = kind_keeps_excise_inputs(session::session().REFERAT);
    xbase::select("oRACUNI");
    const auto same = [&](xbase::WorkArea& a) { return a.str("BRJ0_") == number; };
    if (items->order() > 0) {
        items->seek(xbase::Value(number), false);
        items->eval([&](xbase::WorkArea&) { storno_row(keeps); }, xbase::Scope::rest().as_long_as(same));
    } else {
        items->eval([&](xbase::WorkArea&) { storno_row(keeps); }, xbase::Scope::all().where(same));
    }
    items->unlock();
    xbase::select("oSPISAK");
    const bool applied = negate_total();
    list->unlock();
    tell_storno(number, applied);
    return true;
}

}  // namespace docs
