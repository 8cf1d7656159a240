/*
 * Loads one article of an object's list into the session's xx_ variables and, for purchase-priced
 * object types, writes a fresh average price back to the list. The reader first settles the calls
 * that read nothing (no MAG, declare, release, blank code), then lets REFERAT choose the object,
 * and then seeks the code in that object's list. The fields found are copied first, the average
 * replaces the copied price, and the general description is read last from a separate register.
 * The list, its area and the session variables are shared with the average price code, which opens
 * the same list on its own.
 */
#include "docs/articles/article_record.h"

#include "docs/articles/article_handoff.h"
#include "maker/tolmir.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

// Searched as plain text by type_in, so the commas matter: they keep a two-character type from
// matching across two neighbouring entries.
constexpr const char* kPurchasePriced = "R6,R7,R8,R9,M1,M2,M3,M4,M5,M6,M7,M8,PJ";
constexpr const char* kAverageCaption = "CENA PROSEČNA";

// A missing field or one that isn't text gives the fallback. fill_from passes the variable's
// present value, so such a variable stays as it was.
std::string field_text(const xbase::WorkArea& a, const char* name, const std::string& fallback) {
    if (a.field_index(name) < 0) return fallback;
    const xbase::Value v = a.get(name);
    return v.kind() == xbase::Value::Kind::Text ? v.text() : fallback;
}

// Unlike the text reader there is no fallback: a list without the field sets the number to 0.
double field_number(const xbase::WorkArea& a, const char* name) {
    if (a.field_index(name) < 0) return 0;
    const xbase::Value v = a.get(name);
    return v.kind() == xbase::Value::Kind::Number ? v.number() : 0;
}

// The customer order is known to the main program's reader alone; with the shared library's reader
// it ends in the "Programer" box.
bool is_order_kind(const std::string& kind, ArticleBuild build) {
    return kind == "PROIZVODNI NALOG" || (build == ArticleBuild::Program && kind == "NARUDZBENICA KUPCA");
}

bool is_material_kind(const std::string& kind) {
    return kind == "PROIZVODNO TREBOVANJE" || kind == "PROIZVODNA RECEPTURA";
}

const char* routine_name(ArticleBuild build) {
    return build == ArticleBuild::Program ? "ARTIKAL4_PODACI_O_ARTIKLU" : "PODACI_O_ARTIKLU";
}

// Requisition and recipe items take their articles from the user's material
// warehouse: the item and the user's object file name it.
void note_material_warehouse(xbase::WorkArea* item) {
    auto& s = session::session();
    // The item is written when it stands on a record and has the field; a null item is allowed and
    // skipped.
    if (item && !item->eof() && item->field_index("OPST_") >= 0) item->put("OPST_", s.SIF_MAGMAT);
    // The result is not looked at: a file that could not be written does not stop the reading of
    // the article.
    write_external_object(s.SIF_MAGMAT);
}

// PLACE's store and box on the given area (PLACE itself writes the selected one).
void place(xbase::WorkArea& a, const char* field, const xbase::Value& v) {
    // A failure text that comes back is shown in a box and the caller goes on with its next field.
    if (const std::optional<std::string> failure = tolmir::place_into(a, kAverageCaption, field, v))
        tolmir::C__GRESKA(*failure);
}

void fill_from(const xbase::WorkArea& a) {
    auto& s = session::session();
    s.xx_ROBS = field_text(a, "ROBS_", s.xx_ROBS);
    s.xx_GRUP = field_text(a, "GRUP_", s.xx_GRUP);
    s.xx_ROBN = field_text(a, "ROBN_", s.xx_ROBN);
    s.xx_DOBK = field_text(a, "DOBK_", s.xx_DOBK);
    s.xx_ROBK = field_text(a, "ROBK_", s.xx_ROBK);
    s.xx_DOBS = field_text(a, "DOBS_", s.xx_DOBS);
    s.xx_VEZA = field_text(a, "VEZA_", s.xx_VEZA);
    s.xx_TARI = field_text(a, "TARI_", s.xx_TARI);
    s.xx_PPUP = field_number(a, "PPUP_");
    s.xx_PPAP = field_number(a, "PPAP_");
    s.xx_ZALI = field_number(a, "ZALI_");
    s.xx_MERA = field_text(a, "MERA_", s.xx_MERA);
    s.xx_ROK = field_number(a, "ROK_");
    s.xx_CENA_FAK = field_number(a, "CENA_FAK_");
    s.xx_CENA_NAB = field_number(a, "CENA_NAB_");
    s.xx_CENA_VPR = field_number(a, "CENA_VPR_");
    s.xx_CENA_MPR = field_number(a, "CENA_MPR_");
    s.xx_CENA_DEV = field_number(a, "CENA_DEV_");
    s.xx_CENA_PRO = field_number(a, "CENA_PRO_");
    s.xx_OSNO_AKC = field_number(a, "OSNO_AKC_");
    s.xx_MAGS = field_text(a, "MAGS_", s.xx_MAGS);
    // The date has no empty fallback: without a date field the earlier value stays.
    if (a.field_index("DAT0_") >= 0 && a.get("DAT0_").kind() == xbase::Value::Kind::Date) s.xx_DAT0 = a.date("DAT0_");
}

// The general description of the code from the register, when it has one.
void read_general_description(const std::string& code) {
    const std::string path = tables::data_path("SP_ROBE_O.DBF");
    if (!os::file_exists(path)) return;
    try {
        // Opened without an index, so the code is found by walking the records from the top.
        const xbase::UseResult r = xbase::use(path, "SP_ROBE_O", {});
        if (!r) return;
        xbase::WorkArea& a = *r.area;
        a.go_top();
        const std::size_t n = text::length(code);
        // As many characters are compared as the code has, so a full five-character code matches
        // the whole field, while a shorter one takes the first record that begins with it.
        if (a.locate([&](xbase::WorkArea& w) { return text::left(w.str("ROBS_"), n) == code; }))
            session::session().xx_OPIS = a.str("OPIS_");
    } catch (const xbase::Error&) {
        // A damaged register leaves the description as it was.
    }
}

}  // namespace

// Cuts at the first character that is not a digit, drops the leading zeros and pads again to five.
// "0012A" goes to "0012", then "12", then "00012"; "000" leaves nothing and becomes "00000";
// "0123456" becomes "123456".
std::string normalize_article_code(const std::string& typed) {
    std::size_t i = 0;
    while (i < typed.size() && typed[i] >= '0' && typed[i] <= '9') ++i;
    std::string digits = typed.substr(0, i);
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? std::string() : digits.substr(first);
    return digits.size() >= 5 ? digits : std::string(5 - digits.size(), '0') + digits;
}

void declare_article_variables() {
    // The cast limits the assignment to the article part of the session; REFERAT, the object and
    // the rest keep their values.
    static_cast<session::ArticleVariables&>(session::session()) = session::ArticleVariables{};
    // Set after the reset, because the reset alone is what releasing does and leaves the variables
    // undeclared.
    session::session().xx_declared = true;
}

void release_article_variables() {
    static_cast<session::ArticleVariables&>(session::session()) = session::ArticleVariables{};
}

bool read_article(const std::string& code, int mode, ArticleBuild build, xbase::WorkArea* item) {
    xbase::SelectionGuard keep;
    auto& s = session::session();
    // Tested before the mode, so without a MAG the variables are neither declared nor released.
    if (s.object.MAG.empty()) {
        tolmir::C_GRESKA("MAG nije definisan", routine_name(build));
        return false;
    }
    if (mode == 1) {
        declare_article_variables();
        return false;
    }
    if (mode == 0) {
        release_article_variables();
        return false;
    }
    if (text::is_blank(code)) return false;

    // The object read and its type: the type decides whether the average is due.
    std::string object, type;
    // The warehouse is noted before its list is opened, so the item and the user's file name it
    // even when the code turns out not to be in the list.
    if (is_material_kind(s.REFERAT)) {
        object = s.SIF_MAGMAT;
        type = s.TIP_MAGMAT;
        note_material_warehouse(item);
    } else if (is_order_kind(s.REFERAT, build)) {
        object = s.object.MAG;
        type = s.object.OTIP;
    } else {
        tolmir::C_GRESKA("Programer", routine_name(build));
        return false;
    }

    const std::string list = tables::data_path("OS_" + object + ".DBF");
    const std::string by_code = tables::data_path("OS_" + object + "_S.NTX");
    const std::string by_name = tables::data_path("OS_" + object + "_N.NTX");
    if (!os::file_exists(list)) return false;

    bool average_due = false;
    {
        xbase::UseResult r;
        try {
            r = xbase::use(list, "oRTIKLI", {});
        } catch (const xbase::Error&) {
            return false;
        }
        if (!r) return false;
        xbase::WorkArea& a = *r.area;
        // A code longer than the code field is in no list.
        const bool too_long = text::length(code) > 5;
        try {
            // The code index is added first, which makes it order 1 and lets the seek go by code;
            // the name index joins when its file exists.
            a.clear_indexes();
            std::vector<std::string> indexes{by_code};
            if (os::file_exists(by_name)) indexes.push_back(by_name);
            a.add_indexes(indexes);
            a.set_order(1);
            if (!too_long) a.seek(xbase::Value(code), false);
        } catch (const xbase::Error&) {
            return false;
        }
        if (too_long || !a.found()) {
            r.area.reset();  // only read: a failed write on closing has nothing to report
            tolmir::C_GRESKA("U Spisku artikala objekta " + object + "\rne postoji šifra artikla " + code,
                             "STOP " + code);
            return false;
        }
        // The fields are copied before the average is worked out, so xx_CENA_PRO ends with the
        // fresh average while xx_CENA_VPR keeps the price the list had at that moment.
        fill_from(a);
        average_due = type_in(type, kPurchasePriced);
        if (average_due) {
            // The call opens the list and the cards in areas of its own and gives 0 when it finds
            // no average. That 0 also goes into xx_CENA_PRO, but not into the list.
            const double average = __ARTIKAL_PNC(object, code, type);
            s.xx_CENA_PRO = average;
            if (average > 0) {
                if (a.rlock()) {
                    place(a, "CENA_PRO_", xbase::Value(average));
                    place(a, "CENA_VPR_", xbase::Value(average));
                    a.unlock();
                }
            }
        }
    }
    // Runs after the block above has let go of the list's area, and a missing description does not
    // change the result.
    read_general_description(code);
    return true;
}

bool PODACI_O_ARTIKLU(const std::string& code, int mode) {
    return read_article(code, mode, ArticleBuild::SharedLibrary, xbase::area("oRADNA"));
}

void UCITAVANJE_ZALIHA_ARTIKLA_EXTERNO() {
    xbase::WorkArea* radna = xbase::area("oRADNA");
    const std::string code = radna ? radna->str("ROBS_") : std::string();
    // The variables are emptied first because the reading keeps the old text wherever a field is
    // missing, and values of the previous article would stay. Without oRADNA the code is empty, so
    // mode 2 reads nothing and they remain empty.
    PODACI_O_ARTIKLU(code, 1);
    PODACI_O_ARTIKLU(code, 2);
}

}  // namespace docs
