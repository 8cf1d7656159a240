#include "docs/code_list/article_activation.h"

#include <functional>

#include "docs/code_list/article_code_list.h"
#include "docs/articles/article_handoff.h"
#include "docs/articles/article_picker.h"
#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kAverageCaption = "CENA PROSEČNA";

bool starts_with_digit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

bool is_order_kind(const std::string& kind, ArticleBuild build) {
    return kind == "PROIZVODNI NALOG" || (build == ArticleBuild::Program && kind == "NARUDZBENICA KUPCA");
}

bool is_material_kind(const std::string& kind) {
    return kind == "PROIZVODNO TREBOVANJE" || kind == "PROIZVODNA RECEPTURA";
}

// The kind is not one the build knows: the main program's stop note, the
// shared library's error box.
void unknown_kind(ArticleBuild build) {
    if (build == ArticleBuild::Program)
        tolmir::STOP("Programer", 1);
    else
        tolmir::C_GRESKA("Programer", "AKTIVIRAJ_SIFARNIK_ARTIKALA");
}

// The item being edited; the rules write it without locks (the work table is
// this workstation's own).
xbase::WorkArea* item() {
    if (!xbase::select("oRADNA")) return nullptr;
    xbase::WorkArea& a = xbase::current();
    return a.eof() ? nullptr : &a;
}

void put(const char* field, const xbase::Value& v) {
    if (xbase::WorkArea* a = item(); a && a->field_index(field) >= 0) a->put(field, v);
}

void follow_item() {
    auto& s = session::session();
    if (xbase::WorkArea* a = item()) {
        s.yROBS = a->str("ROBS_");
        s.yROBN = a->str("ROBN_");
    }
}

// The user's material warehouse becomes the object of the item and of the
// picker.
void take_material_warehouse() {
    auto& s = session::session();
    put("OPST_", s.SIF_MAGMAT);
    write_external_object(s.SIF_MAGMAT);
    s.IoB = s.SIF_MAGMAT;
    s.IoB_ime = s.NAZ_MAGMAT;
    s.IoB_tip = s.TIP_MAGMAT;
}

// Hands the text to a picker and takes its answer; the text itself comes
// back when nothing was picked or the hand-off could not be written.
std::string pick(const std::string& handed, const std::function<void()>& picker) {
    if (!ARTIKAL_CFG_UPISI(handed)) return handed;
    picker();
    const std::string answer = ARTIKAL_CFG_CITAJ();
    return answer == text::trim(handed) ? handed : answer;
}

void copy_article_head() {
    const auto& s = session::session();
    put("ROBS_", s.xx_ROBS);
    put("GRUP_", s.xx_GRUP);
    put("ROBN_", s.xx_ROBN);
    put("BCOD_", s.xx_ROBK);
    put("PPUP_", s.xx_PPUP);
    put("MERA_", s.xx_MERA);
}

void place_average(const char* field) {
    if (item()) tolmir::PLACE(kAverageCaption, field, xbase::Value(session::session().xx_CENA_PRO));
}

}  // namespace

std::string activate_article(const std::string& typed, ArticleBuild build) {
    xbase::SelectionGuard keep;
    auto& s = session::session();
    std::string text = typed;
    if (!starts_with_digit(text)) {
        if (is_order_kind(s.REFERAT, build)) {
            text = pick(typed, [] { __SIFARNIK_ARTIKALA(); });
        } else if (is_material_kind(s.REFERAT)) {
            take_material_warehouse();
            // Requisition and recipe items pick from the material warehouse's own code list.
            text = pick(typed, [&s] { SIFARNIK_ARTIKALA_EXTERNO(s.SIF_MAGMAT, s.NAZ_MAGMAT, s.TIP_MAGMAT); });
        } else {
            unknown_kind(build);
        }
        if (!starts_with_digit(text)) {
            follow_item();
            return {};
        }
    }
    const std::string code = normalize_article_code(text);

    if (is_material_kind(s.REFERAT)) {
        if (read_article(code, 2, build, item())) {
            copy_article_head();
            put("CENA_FAK_", s.xx_CENA_FAK);
            put("CENA_NAB_", s.xx_CENA_NAB);
            put("CENA_VPR_", s.xx_CENA_VPR);
            put("CENA_MPR_", s.xx_CENA_MPR);
            put("CENA_DEV_", s.xx_CENA_MPR);
        } else {
            put("ROBS_", std::string(5, ' '));
            put("GRUP_", std::string(2, ' '));
            put("ROBN_", std::string(25, ' '));
            put("MERA_", std::string(3, ' '));
            for (const char* f : {"KOLI_", "PPUP_", "CENA_FAK_", "CENA_NAB_", "CENA_VPR_", "CENA_MPR_", "CENA_DEV_",
                                  "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_", "PPOD_", "RABD_"})
                put(f, 0.0);
        }
        follow_item();
        return {};
    }
    if (is_order_kind(s.REFERAT, build)) {
        if (read_article(code, 2, build, item())) {
            copy_article_head();
            apply_price_rules(build);
        }
        follow_item();
        return {};
    }
    unknown_kind(build);
    return {};
}

void price_rule_KC() {}

void price_rule_FU() {
    const auto& s = session::session();
    if (s.REFERAT != "FAKTURA USLUGA") return;
    put("CENA_FAK_", s.xx_CENA_FAK);
    put("CENA_NAB_", s.xx_CENA_NAB);
    put("CENA_VPR_", s.xx_CENA_VPR);
    put("CENA_MPR_", s.xx_CENA_MPR);
    if (s.object.OTIP == "U1") put("CENA_DEV_", s.xx_CENA_MPR);
    if (s.object.OTIP == "U2") put("CENA_DEV_", s.xx_CENA_VPR);
    put("OPIS_", s.xx_OPIS);
}

void price_rule_KP() {}

void price_rule_FK() {
    const auto& s = session::session();
    if (s.REFERAT != "FAKTURA") return;
    put("CENA_FAK_", s.xx_CENA_FAK);
    put("CENA_NAB_", s.xx_CENA_NAB);
    put("CENA_VPR_", s.xx_CENA_VPR);
    put("CENA_MPR_", s.xx_CENA_MPR);
    const std::string& t = s.object.OTIP;
    if (t == "R1" || t == "R2" || t == "R3" || t == "R4" || t == "R5" || t == "K2" || t == "K4") {
        put("CENA_DEV_", s.xx_CENA_VPR);
    } else if (t == "R0" || t == "K1" || t == "K3" || t == "P1" || t == "P2" || t == "P3" || t == "P4" || t == "P5" ||
               t == "P6") {
        put("CENA_DEV_", s.xx_CENA_MPR);
    } else if (type_in(t, "M1,M2,M3,M4,M5,M6,M7,PJ")) {
        place_average("CENA_DEV_");
        place_average("CENA_VPR_");
    } else if (type_in(t, "M8,R6,R7,R8,R9")) {
        put("CENA_DEV_", s.xx_CENA_MPR);
        place_average("CENA_VPR_");
    }
}

void price_rule_IR() {
    const auto& s = session::session();
    if (s.REFERAT != "INTERNI RACUN") return;
    put("CENA_DEV_", type_in(s.object.OTIP, "R0,P6,K1,K3") ? s.xx_CENA_MPR : s.xx_CENA_VPR);
    if (type_in(s.object.OTIP, "M1,M2,M3,M4,M5,M6,M7,M8,R6,R7,R8,R9,PJ")) place_average("CENA_DEV_");
    put("CENA_FAK_", s.xx_CENA_NAB);
    put("CENA_NAB_", s.xx_CENA_NAB);
    put("CENA_VPR_", 0.0);
    put("CENA_MPR_", 0.0);
}

void price_rule_PN(ArticleBuild build) {
    const auto& s = session::session();
    if (!is_order_kind(s.REFERAT, build)) return;
    put("CENA_FAK_", s.xx_CENA_FAK);
    put("CENA_NAB_", s.xx_CENA_NAB);
    put("CENA_VPR_", s.xx_CENA_VPR);
    put("CENA_MPR_", s.xx_CENA_MPR);
    put("CENA_DEV_", s.xx_CENA_MPR);
}

void apply_price_rules(ArticleBuild build) {
    price_rule_KC();
    price_rule_FU();
    price_rule_KP();
    price_rule_FK();
    price_rule_IR();
    price_rule_PN(build);
}

std::string AKTIVIRAJ_SIFARNIK_ARTIKALA(const std::string& typed) {
    return activate_article(typed, ArticleBuild::SharedLibrary);
}

// The exported rules select the item themselves and give the selection back.
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_KC() { price_rule_KC(); }
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_FU() {
    xbase::SelectionGuard keep;
    price_rule_FU();
}
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_KP() { price_rule_KP(); }
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_FK() {
    xbase::SelectionGuard keep;
    price_rule_FK();
}
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_IR() {
    xbase::SelectionGuard keep;
    price_rule_IR();
}
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_PN() {
    xbase::SelectionGuard keep;
    price_rule_PN(ArticleBuild::SharedLibrary);
}

void POZOVI_REGISTAR_ARTIKALA(const std::string&) {
    if (session::session().REFERAT == "KNJIGA PAZARA") return;
    __SIFARNIK_ARTIKALA();
}

}  // namespace docs
