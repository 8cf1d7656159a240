/*
 * Turns what was typed in an item's code field into a filled item line. Text without a leading
 * digit first goes through the hand-off file: it is written, a code list window runs, and the
 * answer is read back. Once read_article succeeds, the session's xx_ variables are copied into the
 * item, so a successful read has to come before the price rules. REFERAT picks the branch in the
 * activation and is tested again inside each rule that writes, so the rules can run in a row. The
 * exports at the end bind the same functions to the shared library build and to oRADNA.
 */
#include "docs/code_list/article_activation.h"

#include <functional>
#include <optional>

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

// Only the first character counts: "12A" passes as a code, while " 123" with a leading blank is
// sent to a picker. Empty text is false.
bool starts_with_digit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// Customer orders count only in the Program build. In the shared library the same REFERAT ends in
// unknown_kind.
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

// The routines' edge: the item being edited, the work table's current line.
xbase::WorkArea* work_line() { return xbase::area("oRADNA"); }

// The item, or nullptr when there is none (no work table or at its end).
xbase::WorkArea* on_line(xbase::WorkArea* item) { return item && !item->eof() ? item : nullptr; }

// The rules write the item without locks (the work table is this workstation's own).
void put(xbase::WorkArea* item, const char* field, const xbase::Value& v) {
    // A field the table lacks is skipped silently, so a rule can name fields that not every work
    // table has.
    if (xbase::WorkArea* a = on_line(item); a && a->field_index(field) >= 0) a->put(field, v);
}

// Reads the code and name back from the item and not from the typed text, so after a failed lookup
// or a clearing the session still matches the line. Without a current line both variables keep
// their earlier values.
void follow_item(xbase::WorkArea* item) {
    auto& s = session::session();
    if (const xbase::WorkArea* a = on_line(item)) {
        s.yROBS = a->str("ROBS_");
        s.yROBN = a->str("ROBN_");
    }
}

// The user's material warehouse becomes the object of the item and of the
// picker.
void take_material_warehouse(xbase::WorkArea* item) {
    auto& s = session::session();
    put(item, "OPST_", s.SIF_MAGMAT);
    write_external_object(s.SIF_MAGMAT);
    s.IoB = s.SIF_MAGMAT;
    s.IoB_ime = s.NAZ_MAGMAT;
    s.IoB_tip = s.TIP_MAGMAT;
}

// Hands the text to a picker and takes its answer; the text itself comes
// back when nothing was picked or the hand-off could not be written.
std::string pick(const std::string& handed, const std::function<void()>& picker) {
    // An answer equal to the trimmed text means the picker left the file alone, and the untrimmed
    // original is returned. With "VIJAK " handed over, reading back "VIJAK" gives "VIJAK ", while
    // reading back "00123" gives "00123".
    if (!ARTIKAL_CFG_UPISI(handed)) return handed;
    picker();
    const std::string answer = ARTIKAL_CFG_CITAJ();
    return answer == text::trim(handed) ? handed : answer;
}

// Prices are left to the caller because they depend on the document kind. Note that xx_ROBK lands
// in the field BCOD_.
void copy_article_head(xbase::WorkArea* item) {
    const auto& s = session::session();
    put(item, "ROBS_", s.xx_ROBS);
    put(item, "GRUP_", s.xx_GRUP);
    put(item, "ROBN_", s.xx_ROBN);
    put(item, "BCOD_", s.xx_ROBK);
    put(item, "PPUP_", s.xx_PPUP);
    put(item, "MERA_", s.xx_MERA);
}

// PLACE's store and box, on the item.
void place_average(xbase::WorkArea* item, const char* field) {
    xbase::WorkArea* a = on_line(item);
    if (!a) return;
    const xbase::Value average(session::session().xx_CENA_PRO);
    // A returned text is shown as an error and does not stop the calling rule, which goes on to
    // its next field.
    if (const std::optional<std::string> failure = tolmir::place_into(*a, kAverageCaption, field, average))
        tolmir::C__GRESKA(*failure);
}

}  // namespace

std::string activate_article(const std::string& typed, ArticleBuild build, xbase::WorkArea* item) {
    xbase::SelectionGuard keep;
    auto& s = session::session();
    std::string text = typed;
    // A typed number skips the picker and with it the switch to the material warehouse below.
    if (!starts_with_digit(text)) {
        if (is_order_kind(s.REFERAT, build)) {
            text = pick(typed, [] { __SIFARNIK_ARTIKALA(); });
        } else if (is_material_kind(s.REFERAT)) {
            // Runs before the picker opens, so OPST_ and the IoB variables stay changed even when
            // the user picks nothing.
            take_material_warehouse(item);
            // Requisition and recipe items pick from the material warehouse's own code list.
            text = pick(typed, [&s] { SIFARNIK_ARTIKALA_EXTERNO(s.SIF_MAGMAT, s.NAZ_MAGMAT, s.TIP_MAGMAT); });
        } else {
            unknown_kind(build);
        }
        // Tested again because pick gives back the typed text when nothing was chosen. An unknown
        // kind also leaves here, so its note is not shown a second time at the end.
        if (!starts_with_digit(text)) {
            follow_item(item);
            return {};
        }
    }
    const std::string code = normalize_article_code(text);

    if (is_material_kind(s.REFERAT)) {
        if (read_article(code, 2, build, on_line(item))) {
            copy_article_head(item);
            put(item, "CENA_FAK_", s.xx_CENA_FAK);
            put(item, "CENA_NAB_", s.xx_CENA_NAB);
            put(item, "CENA_VPR_", s.xx_CENA_VPR);
            put(item, "CENA_MPR_", s.xx_CENA_MPR);
            put(item, "CENA_DEV_", s.xx_CENA_MPR);
        } else {
            // Blanks and zeros replace the former article's data, so no old price, quantity or
            // value stays beside a code that was not found. BCOD_ and OPST_ are not among the
            // cleared fields.
            put(item, "ROBS_", std::string(5, ' '));
            put(item, "GRUP_", std::string(2, ' '));
            put(item, "ROBN_", std::string(25, ' '));
            put(item, "MERA_", std::string(3, ' '));
            for (const char* f : {"KOLI_", "PPUP_", "CENA_FAK_", "CENA_NAB_", "CENA_VPR_", "CENA_MPR_", "CENA_DEV_",
                                  "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_", "PPOD_", "RABD_"})
                put(item, f, 0.0);
        }
        follow_item(item);
        return {};
    }
    if (is_order_kind(s.REFERAT, build)) {
        if (read_article(code, 2, build, on_line(item))) {
            copy_article_head(item);
            // With an order kind in REFERAT only rule PN writes, since FU, FK and IR each require
            // another kind.
            apply_price_rules(build, item);
        }
        follow_item(item);
        return {};
    }
    unknown_kind(build);
    return {};
}

void price_rule_KC() {}

void price_rule_FU(xbase::WorkArea* item) {
    const auto& s = session::session();
    if (s.REFERAT != "FAKTURA USLUGA") return;
    put(item, "CENA_FAK_", s.xx_CENA_FAK);
    put(item, "CENA_NAB_", s.xx_CENA_NAB);
    put(item, "CENA_VPR_", s.xx_CENA_VPR);
    put(item, "CENA_MPR_", s.xx_CENA_MPR);
    // Only U1 and U2 set CENA_DEV_; with another object type the field keeps its value.
    if (s.object.OTIP == "U1") put(item, "CENA_DEV_", s.xx_CENA_MPR);
    if (s.object.OTIP == "U2") put(item, "CENA_DEV_", s.xx_CENA_VPR);
    put(item, "OPIS_", s.xx_OPIS);
}

void price_rule_KP() {}

void price_rule_FK(xbase::WorkArea* item) {
    const auto& s = session::session();
    if (s.REFERAT != "FAKTURA") return;
    put(item, "CENA_FAK_", s.xx_CENA_FAK);
    put(item, "CENA_NAB_", s.xx_CENA_NAB);
    put(item, "CENA_VPR_", s.xx_CENA_VPR);
    put(item, "CENA_MPR_", s.xx_CENA_MPR);
    const std::string& t = s.object.OTIP;
    // The object type decides the source of CENA_DEV_. A type in none of the lists below leaves
    // that field as it was, though the four prices above are already written.
    if (t == "R1" || t == "R2" || t == "R3" || t == "R4" || t == "R5" || t == "K2" || t == "K4") {
        put(item, "CENA_DEV_", s.xx_CENA_VPR);
    } else if (t == "R0" || t == "K1" || t == "K3" || t == "P1" || t == "P2" || t == "P3" || t == "P4" || t == "P5" ||
               t == "P6") {
        put(item, "CENA_DEV_", s.xx_CENA_MPR);
    } else if (type_in(t, "M1,M2,M3,M4,M5,M6,M7,PJ")) {
        // The average is placed over the CENA_VPR_ written above. For type M3 with xx_CENA_VPR 120
        // and an average of 95, a successful placing leaves 95 in both fields.
        place_average(item, "CENA_DEV_");
        place_average(item, "CENA_VPR_");
    } else if (type_in(t, "M8,R6,R7,R8,R9")) {
        put(item, "CENA_DEV_", s.xx_CENA_MPR);
        place_average(item, "CENA_VPR_");
    }
}

void price_rule_IR(xbase::WorkArea* item) {
    const auto& s = session::session();
    if (s.REFERAT != "INTERNI RACUN") return;
    // No type is in both lists, so the average on the next line is only ever placed over a value
    // taken from xx_CENA_VPR.
    put(item, "CENA_DEV_", type_in(s.object.OTIP, "R0,P6,K1,K3") ? s.xx_CENA_MPR : s.xx_CENA_VPR);
    if (type_in(s.object.OTIP, "M1,M2,M3,M4,M5,M6,M7,M8,R6,R7,R8,R9,PJ")) place_average(item, "CENA_DEV_");
    put(item, "CENA_FAK_", s.xx_CENA_NAB);
    put(item, "CENA_NAB_", s.xx_CENA_NAB);
    put(item, "CENA_VPR_", 0.0);
    put(item, "CENA_MPR_", 0.0);
}

void price_rule_PN(ArticleBuild build, xbase::WorkArea* item) {
    const auto& s = session::session();
    if (!is_order_kind(s.REFERAT, build)) return;
    put(item, "CENA_FAK_", s.xx_CENA_FAK);
    put(item, "CENA_NAB_", s.xx_CENA_NAB);
    put(item, "CENA_VPR_", s.xx_CENA_VPR);
    put(item, "CENA_MPR_", s.xx_CENA_MPR);
    put(item, "CENA_DEV_", s.xx_CENA_MPR);
}

// The rules that write demand different REFERAT values, so at most one of them changes the item
// and their order does not affect the result.
void apply_price_rules(ArticleBuild build, xbase::WorkArea* item) {
    price_rule_KC();
    price_rule_FU(item);
    price_rule_KP();
    price_rule_FK(item);
    price_rule_IR(item);
    price_rule_PN(build, item);
}

std::string AKTIVIRAJ_SIFARNIK_ARTIKALA(const std::string& typed) {
    return activate_article(typed, ArticleBuild::SharedLibrary, work_line());
}

// The exported rules work on the work table's current line.
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_KC() { price_rule_KC(); }
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_FU() { price_rule_FU(work_line()); }
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_KP() { price_rule_KP(); }
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_FK() { price_rule_FK(work_line()); }
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_IR() { price_rule_IR(work_line()); }
// Tied to the shared library build, so this export prices production orders but not customer
// orders.
void ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_PN() { price_rule_PN(ArticleBuild::SharedLibrary, work_line()); }

void POZOVI_REGISTAR_ARTIKALA(const std::string&) {
    if (session::session().REFERAT == "KNJIGA PAZARA") return;
    __SIFARNIK_ARTIKALA();
}

}  // namespace docs
