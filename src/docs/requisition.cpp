/*
 * Builds a material requisition from an order: the lines of the order are multiplied by the recipe
 * lines of their products, and the result goes into a scratch table that is then archived.
 * TREBOVANJE_NAPRAVI_OBRISI checks the selected order and asks for consent, TREBOVANJE_NAPRAVI
 * opens the tables, and make_requisition computes in memory before it writes. The names of the
 * recipe and scratch files travel in the shared DocumentsState, which the two KONTROLA_ routines
 * fill, so these must run before the tables are opened. The order itself is found through the
 * selected work area, which therefore has to be selected again before the archiving.
 */
#include "docs/requisition.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "docs/list_ops_common.h"
#include "docs/requisition_archive.h"
#include "docs/requisition_common.h"
#include "docs/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

// Values at or above it are refused by the line computation.
constexpr double kLimit = 999999999;

bool blank_date(const xbase::Date& d) { return !d.ok(); }

// The fields of an order line the requisition takes over.
struct OrderLine {
    std::string BRJ0_, BRJ1_, DOBS_, MAGS_, ROBS_, ROBN_, MERA_, DOBO_, BCOD_;
    xbase::Date DAT0_, DAT1_, VAL1_;
    double KOLI_ = 0, CENA_VPR_ = 0, CENA_MPR_ = 0;
};

// Copies the fields of the current record, so the order's lines stay usable after the items area
// has moved on.
OrderLine read_order_line(const xbase::WorkArea& a) {
    OrderLine l;
    l.BRJ0_ = a.str("BRJ0_");
    l.DAT0_ = a.date("DAT0_");
    l.BRJ1_ = a.str("BRJ1_");
    l.DAT1_ = a.date("DAT1_");
    l.VAL1_ = a.date("VAL1_");
    l.DOBS_ = a.str("DOBS_");
    l.MAGS_ = a.str("MAGS_");
    l.ROBS_ = a.str("ROBS_");
    l.ROBN_ = a.str("ROBN_");
    l.MERA_ = a.str("MERA_");
    l.KOLI_ = a.num("KOLI_");
    l.DOBO_ = a.str("DOBO_");
    l.CENA_VPR_ = a.num("CENA_VPR_");
    l.CENA_MPR_ = a.num("CENA_MPR_");
    l.BCOD_ = a.str("BCOD_");
    return l;
}

// One comparison for finding and for taking a product's recipe lines.
std::string recipe_key(std::string_view product, std::string_view variant, bool variants) {
    // Both parts are trimmed, so differently padded fields still match.
    std::string k = text::trim(product);
    // The separator keeps the parts apart: product "AB" with variant "C" must not equal product
    // "A" with variant "BC". With variants off, a product takes all its recipe lines, whatever
    // their variant.
    if (variants) k += '\x1f' + text::trim(variant);
    return k;
}

// Whether the number, rounded to the field's decimals, is written within its width.
bool fits(double v, const xbase::FieldDef& f) {
    // The test is made on the rounded value because rounding can add a digit. With length 6 and 2
    // decimals, 999.99 takes six characters and fits, while 999.996 becomes 1000.00, takes seven
    // and is refused. A minus sign uses up a place too.
    const double r = round_to(v, f.decimals);
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", f.decimals, r);
    return n > 0 && n <= f.length;
}

void no_recipe_box(const std::string& product, bool variants) {
    std::vector<std::string> lines;
    if (variants) {
        lines = {"Proizvod " + product + " ili nema RECEPTURU", "ili recepture treba REKONSTRIISATI,",
                 "------------------------------------", "ili nema ŠIFRU VARIJANTE proizvoda",
                 "koju ima upisanu u svojoj recepturi", " ", "Treba napraviti recepturu proizvoda,",
                 "ili treba u programu za recepture", "rekonstruisati i urediti podatke,",
                 "------------------------------------", "ili treba u narudžbenici uz proizvod",
                 "upisati Šifru varijante proizvoda."};
    } else {
        lines = {"Proizvod " + product + " nema RECEPTURU", "ili recepture treba REKONSTRIISATI", " ",
                 "Treba napraviti recepturu proizvoda,", "ili treba u programu za recepture",
                 "rekonstruisati i urediti podatke."};
    }
    std::string text;
    for (const auto& l : lines) text += l + ";";
    tolmir::C__GRESKA(text, "NEDOSTAJU ILI SU NEDOSTUPNI PODACI");
}

std::string trimmed_number_and_date(const std::string& number, const xbase::Date& date) {
    return text::trim(number) + " " + dmy(date);
}

}  // namespace

// Replaces the computed fields of one line in place. At the first refused product it shows a box
// and returns false, with the results of the earlier steps already in v, so the caller has to
// discard the line.
bool IZRACUNAJ_KOLICINU_MATERIJALA_ZA_PROIZVODE(std::vector<xbase::Value>& v, const xbase::Structure& layout) {
    struct Step {
        int target, a, b;
        const char* message;
    };
    // The order of the steps matters: the first turns KOLI_ from the recipe's quantity into the
    // quantity for the whole order, and the next two read that result. With KOLI_ 0.5, KOLIC_ 20
    // and CENA_NAB_ 3, KOLI_ becomes 10 and VRED_NAB_ 30; with the steps swapped VRED_NAB_ would
    // be 1.5. A second run over the same line would multiply KOLI_ again.
    static constexpr Step steps[] = {
        {line::KOLI_, line::KOLI_, line::KOLIC_, "Nedozvoljeno veliki broj za količinu"},
        {line::VRED_NAB_, line::KOLI_, line::CENA_NAB_, "Veliki broj za Stvarnu Nabavnu vrednost materijala"},
        {line::VRED_VPR_, line::KOLI_, line::CENA_VPR_, "Veliki broj za Prosečnu Nabavnu vrednost materijala"},
        {line::VRED_FAK_, line::KOLIC_, line::CENA_FAK_, "Veliki broj za Plansku vrednost proizvoda"},
        {line::VRED_MPR_, line::KOLIC_, line::CENA_MPR_, "Veliki broj za Proizvođačku prodajnu vrednost proizvoda"},
    };
    for (const Step& s : steps) {
        const double value = v[std::size_t(s.a)].number() * v[std::size_t(s.b)].number();
        // The same position indexes both the values and the table's structure, so the line::
        // constants must agree with the field order of the scratch table.
        const xbase::FieldDef& f = layout[std::size_t(s.target)];
        // Written as a negated "less than" so that a NaN is refused as well. A negative product
        // passes the limit and is held back only by the field's width.
        if (!(value < kLimit) || !fits(value, f)) {
            tolmir::C__GRESKA(s.message, "STOP upis u Trebovanje");
            return false;
        }
        // Later steps see the value as the field keeps it.
        v[std::size_t(s.target)] = xbase::Value(round_to(value, f.decimals));
    }
    return true;
}

// The scratch is emptied first and filled only after every line has been computed, so Overflow and
// NoLines both leave it empty. The items and recipes are only read.
MakeResult make_requisition(xbase::WorkArea& items, const std::string& number, xbase::WorkArea& recipes,
                            xbase::WorkArea& scratch, const RequisitionRun& run) {
    DocumentsState& st = documents_state();
    scratch.zap();

    // The order's lines, in the items' number order.
    std::vector<OrderLine> order;
    tolmir::EC_P("1. Formiranje trebovanja " + number + "...");
    // Under a controlling order the records of one number lie together, so the walk can stop at
    // the first other number; this holds only if that order is by BRJ0_. Without an order the
    // whole table is read.
    if (items.order() > 0) {
        items.seek(xbase::Value(number), false);
        for (; !items.eof() && items.str("BRJ0_") == number; items.skip())
            if (!items.deleted()) order.push_back(read_order_line(items));
    } else {
        for (items.go_top(); !items.eof(); items.skip())
            if (!items.deleted() && items.str("BRJ0_") == number) order.push_back(read_order_line(items));
    }
    tolmir::EC_K("1. Formiranje trebovanja " + number + "...");

    // The recipe lines of each ordered product (and variant), in record order;
    // the records of other products are only looked at for their key.
    std::unordered_map<std::string, std::vector<std::vector<xbase::Value>>> book;
    // An empty entry marks a product as wanted. A product ordered on several lines gets one entry,
    // which all those lines share.
    for (const OrderLine& ol : order) book.try_emplace(recipe_key(ol.ROBS_, ol.DOBO_, run.variants));
    const int product_field = recipes.field_index("DOBS_");
    const int variant_field = recipes.field_index("DOBO_");
    // Order 0 makes the walk follow the record order, and the recipe lines keep that order in the
    // requisition.
    recipes.set_order(0);
    for (recipes.go_top(); !recipes.eof(); recipes.skip()) {
        if (recipes.deleted()) continue;
        const auto wanted = book.find(recipe_key(recipes.get(product_field).text(),
                                                 run.variants ? recipes.get(variant_field).text() : std::string(),
                                                 run.variants));
        if (wanted != book.end()) wanted->second.push_back(recipes.scatter());
    }

    const xbase::Structure& layout = scratch.structure();
    std::vector<std::vector<xbase::Value>> out;
    tolmir::PROGRES1(int(order.size()) + 1);
    // Closes the progress display on every way out, the early return on Overflow and exceptions
    // included.
    struct ProgressCloser {
        ~ProgressCloser() { tolmir::PROGRES3(); }
    } progress_closer;
    for (const OrderLine& ol : order) {
        tolmir::PROGRES2(text::trim(ol.ROBN_));
        const auto found = book.find(recipe_key(ol.ROBS_, ol.DOBO_, run.variants));
        // Shared state, set anew for each order line; after the loop it tells only about the last
        // one.
        st.ima_recepture = found != book.end() && !found->second.empty();
        // A product without a recipe is reported and skipped, while the others go on. The result
        // can thus be Made without that product; only when no line at all comes out is it NoLines.
        if (!st.ima_recepture) {
            no_recipe_box(ol.ROBS_, run.variants);
            continue;
        }
        // The order line's own warehouse wins; the run's warehouse fills in only when that field
        // is blank.
        const std::string warehouse = text::is_blank(ol.MAGS_) ? run.mag : ol.MAGS_;
        for (const auto& recipe_line : found->second) {
            // Works on a copy, because the computation overwrites KOLI_ and the same recipe line
            // may serve another order line.
            std::vector<xbase::Value> v = recipe_line;
            // Brings the line to the fixed number of fields, so that the positions below exist
            // even when the recipe table has fewer.
            v.resize(line::kFields);
            v[line::MAGS_] = xbase::Value(warehouse);
            v[line::DOBS_] = xbase::Value(ol.DOBS_);
            v[line::SIFRA_] = xbase::Value(ol.ROBS_);
            v[line::NAZIV_] = xbase::Value(ol.ROBN_);
            // The ordered quantity and the two prices set below are factors of the computation, so
            // they must be in place before it is called.
            v[line::KOLIC_] = xbase::Value(ol.KOLI_);
            v[line::JMERE_] = xbase::Value(ol.MERA_);
            v[line::GRUP_] = xbase::Value(ol.BCOD_);
            v[line::BRJ0_] = xbase::Value(ol.BRJ0_);
            v[line::DAT0_] = xbase::Value(ol.DAT0_);
            v[line::BRJ1_] = xbase::Value(ol.BRJ1_);
            v[line::DAT1_] = xbase::Value(ol.DAT1_);
            v[line::VAL1_] = xbase::Value(ol.VAL1_);
            // The order's CENA_VPR_ goes into CENA_FAK_; the line's own CENA_VPR_ stays the one
            // from the recipe and is multiplied by the material quantity.
            v[line::CENA_FAK_] = xbase::Value(ol.CENA_VPR_);
            v[line::CENA_MPR_] = xbase::Value(ol.CENA_MPR_);
            // A wrong requisition must not be stored: one refused value stops the making.
            if (!IZRACUNAJ_KOLICINU_MATERIJALA_ZA_PROIZVODE(v, layout)) return MakeResult::Overflow;
            // UUID_ is the same on all lines of the run and ties them together, while LINK_ is new
            // for each line.
            v[line::UUID_] = xbase::Value(run.identity);
            v[line::LINK_] = xbase::Value(os::new_uuid());
            out.push_back(std::move(v));
        }
    }
    if (out.empty()) return MakeResult::NoLines;

    // A failure midway would leave a partial requisition in the scratch, so the table is emptied
    // again before the error is reported.
    try {
        for (const auto& v : out) {
            if (!scratch.append_blank()) throw xbase::Error(scratch.path(), "append refused");
            put_by_position(scratch, v, v.size());
        }
        scratch.commit();
    } catch (const xbase::Error& e) {
        const std::string reason = e.what();
        try {
            // A failure of this cleanup is swallowed so that the box still shows the reason of the
            // first one.
            scratch.zap();
        } catch (const xbase::Error&) {
        }
        tolmir::C__GRESKA("NIJE UPISANO TREBOVANJE;" + reason, "STOP upis u Trebovanje");
        return MakeResult::WriteFailed;
    }
    return MakeResult::Made;
}

// Leaves the recipe file's name in the shared state for TREBOVANJE_NAPRAVI to open. For MAG "01"
// the name is "YT_01.DBF".
bool KONTROLA_PODATAKA_RECEPTURE(const std::string& number, const std::string&) {
    auto& s = session::session();
    DocumentsState& st = documents_state();
    // Reset before the file is looked for, so that a warehouse without recipes ends with "NE" and
    // not with the value of an earlier run.
    s.ON_varijanta_proizvoda = "NE";
    st.receptura_fajl = "YT_" + s.MAG + ".DBF";
    if (!tables::data_file_exists(st.receptura_fajl)) {
        tolmir::ALERTBOX("PROIZVODNE RECEPTURE za magacin;" + s.MAG + " " + s.MAG_NAZ +
                             ";nisu nađene, pa se ne može formirati;TREBOVANJE MATERIJALA po Proizvodnom;nalogu broj " +
                             number,
                         {" Prekid "}, "STOP nema RECEPTURA");
        return false;
    }
    s.ON_varijanta_proizvoda = read_text(keys::ON_varijanta_proizvoda);
    return true;
}

// Stores the scratch file's name in the shared state and empties the table, so that lines of a
// previous order cannot remain if the making stops before make_requisition.
bool KONTROLA_PODATAKA_TREBOVANJA(const std::string& number, const std::string&) {
    DocumentsState& st = documents_state();
    st.Zsta_dok = "XT_" + session::session().MAG + "_T.DBF";
    // Exclusive access is needed for the zap; a scratch in use elsewhere ends the run here, before
    // the order is read.
    Opened scratch = open_table(st.Zsta_dok, "TREBOVANJE", xbase::OpenMode::Exclusive);
    if (!scratch) {
        tolmir::S_NET("TREBOVANJE " + number);
        return false;
    }
    scratch.table->zap();
    scratch.table->commit();
    return true;
}

// Returns true only for a scratch filled with at least one line. The recipe check comes first, so
// a missing recipe file leaves the old scratch untouched.
bool TREBOVANJE_NAPRAVI(const std::string& number, const std::string& identity) {
    xbase::SelectionGuard keep;
    const auto& s = session::session();
    if (!KONTROLA_PODATAKA_RECEPTURE(number, identity)) return false;
    if (!KONTROLA_PODATAKA_TREBOVANJA(number, identity)) return false;
    // The number searched for comes from the selected area and not from the parameter, so the
    // order's list must be selected when this is called.
    const std::string N = xbase::current().str("BRJ0_");
    DocumentsState& st = documents_state();

    // Opened with its BRJ0_ index, which lets make_requisition seek the number instead of reading
    // the whole table.
    Opened items = open_table(s.Sta_dok, "oSTAVKE", xbase::OpenMode::Shared, {{s.Sta_dokB, "BRJ0_"}});
    if (!items) {
        tolmir::S_NET("Proizvodni nalozi");
        return false;
    }
    // Opened exclusively again, because make_requisition zaps it.
    Opened scratch = open_table(st.Zsta_dok, "TREBOVANJE", xbase::OpenMode::Exclusive);
    if (!scratch) {
        tolmir::S_NET("Trebovanja materijala " + N);
        return false;
    }
    Opened recipes = open_table(st.receptura_fajl, "RECEPTURA", xbase::OpenMode::Shared);
    if (!recipes) {
        tolmir::S_NET("Recepture Proizvoda ");
        return false;
    }
    RequisitionRun run;
    run.mag = s.MAG;
    // Anything but exactly "DA" means that recipes are matched by product alone.
    run.variants = read_text(keys::ON_varijanta_proizvoda) == "DA";
    run.identity = identity;
    const MakeResult r = make_requisition(*items.table, N, *recipes.table, *scratch.table, run);
    return r == MakeResult::Made;
}

// Returns true only when the requisition has been both made and archived. The required dates and
// the link number are checked before the question, so an incomplete order is turned away with
// nothing changed.
bool TREBOVANJE_NAPRAVI_OBRISI() {
    xbase::SelectionGuard keep;
    xbase::WorkArea* list = xbase::area(xbase::selected());
    if (!list || list->eof()) return false;
    // Taken into locals now, since the final boxes need them after other tables have been opened.
    const std::string number = list->str("BRJ0_");
    const xbase::Date date = list->date("DAT0_");
    const std::string uuid = list->str("UUID_");

    if (blank_date(date)) {
        tolmir::C_GRESKA("Nije upisan datum dokumenta proizvodnog naloga", "Stop");
        return false;
    }
    if (text::is_blank(list->str("BRJ1_"))) {
        tolmir::C_GRESKA("Nije upisan broj-opis dokumenta za vezu proizvodnog naloga", "Stop");
        return false;
    }
    if (blank_date(list->date("DAT1_"))) {
        tolmir::C_GRESKA("Nije upisan datum dokumenta za vezu proizvodnog naloga", "Stop");
        return false;
    }
    if (blank_date(list->date("VAL1_"))) {
        tolmir::C_GRESKA("Nije upisan datum roka isporuke proizvoda", "Stop");
        return false;
    }
    // The prefix only chooses the wording of the question here; both kinds of order go through the
    // same steps.
    const bool production_order = text::left(session::session().Spi_dok, 2) == "XS";
    const std::string n8 = "        " + text::trim(number);
    const std::string question = "Formira se i arhivira se:;TREBOVANJE MATERIJALA ;" + n8 +
                                 ";za proizvode specificirane;" +
                                 (production_order ? "po PROIZVODNOM NALOGU " : "po NARUDŽBENICI OD KUPCA ") + ";" + n8;
    if (!tolmir::C__NEDA(question, "Formiraj trebovanje materijala", 0, "V")) return false;

    const int remembered = xbase::selected();
    bool made = false;
    try {
        made = TREBOVANJE_NAPRAVI(number, uuid);
    } catch (const xbase::Error& e) {
        tolmir::C__GRESKA(std::string("NIJE FORMIRANO TREBOVANJE;") + e.what(), "Formiraj trebovanje materijala");
        return false;
    }
    // ARHIVIRAJ_TREBOVANJE reads the order's fields from the selected area, so the list must be
    // selected again before it runs.
    xbase::select(remembered);
    const std::string tail = trimmed_number_and_date(number, date) + ";";
    // Covers every unsuccessful making, often after a box with the exact reason. Leaving here
    // keeps an earlier archived requisition of the number as it was.
    if (!made) {
        tolmir::C__GRESKA("NIJE FORMIRANO TREBOVANJE;   " + tail, "Formiraj trebovanje materijala", 0, "V");
        return false;
    }
    const bool stored = ARHIVIRAJ_TREBOVANJE();
    xbase::select(remembered);
    if (stored) {
        tolmir::C__PORUKA("FORMIRANO JE I ARHIVIRANO JE TREBOVANJE;          " + tail, "ARHIVA TREBOVANJA", 0, "V");
    } else {
        tolmir::C__GRESKA("NIJE ARHIVIRANO TREBOVANJE;   " + tail, "ARHIVA TREBOVANJA", 0, "V");
    }
    // Nothing stored is no requisition, whatever the scratch holds.
    return stored;
}

}  // namespace docs
