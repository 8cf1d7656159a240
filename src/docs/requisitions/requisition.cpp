/*
 * Turns the product lines of an order into a material requisition by multiplying each product's
 * recipe lines by the ordered quantity, and can archive the result. check_recipes must run first,
 * because it sets the recipe file name that make_requisition_in later opens. hold_scratch then
 * empties the scratch table and keeps it exclusively open while make_requisition computes all
 * lines in memory and writes them there. make_and_store_requisition puts header checks and a
 * question before these steps and the archive after them, under the same hold on the scratch.
 */
#include "docs/requisitions/requisition.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "docs/base/list_ops_common.h"
#include "docs/requisitions/requisition_archive.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/os/system.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

// Values at or above it are refused by the line computation.
constexpr double kLimit = 999999999;

// Why nothing was made when the order has no item line of its number.
constexpr const char* kNoItemLines = "Dokument nema stavki artikala za trebovanje";

bool blank_date(const xbase::Date& d) { return !d.ok(); }

// The fields of an order line the requisition takes over.
struct OrderLine {
    std::string BRJ0_, BRJ1_, DOBS_, MAGS_, ROBS_, ROBN_, MERA_, DOBO_, BCOD_;
    xbase::Date DAT0_, DAT1_, VAL1_;
    double KOLI_ = 0, CENA_VPR_ = 0, CENA_MPR_ = 0;
};

// Copies the values out, so the line stays usable after the work area moves on or is closed.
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
    std::string k = text::trim(product);
    if (variants) k += '\x1f' + text::trim(variant);
    return k;
}

// Whether the number, rounded to the field's decimals, is written within its width.
bool fits(double v, const xbase::FieldDef& f) {
    const double r = round_to(v, f.decimals);
    char buf[64];
    // snprintf returns the length the full text would have, so a number longer than the buffer is
    // still measured correctly.
    const int n = std::snprintf(buf, sizeof buf, "%.*f", f.decimals, r);
    return n > 0 && n <= f.length;
}

// Each line is ended with a semicolon, the line break of the message boxes. With variants on, a
// missing or wrong variant code is named as a further possible cause.
ops::Outcome no_recipe(const std::string& product, bool variants) {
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
    return ops::Outcome::refused(text, "NEDOSTAJU ILI SU NEDOSTUPNI PODACI");
}

std::string trimmed_number_and_date(const std::string& number, const xbase::Date& date) {
    return text::trim(number) + " " + dmy(date);
}

// The failure box's reason after the network message: by the time it is read
// the other user may be done, so it says what held the table then, and that
// a new try is the way on.
std::string held_scratch_reason(const std::string& scratch_file, const std::string& mag) {
    return "Trebovanje u izradi " + scratch_file + " je tada držao;drugi korisnik, koji formira ili arhivira;trebovanje za objekat " +
           text::trim(mag) + ".;Pokušajte ponovo kada on završi.;";
}
std::string held_table_reason(const std::string& table) {
    return "Tabelu " + text::trim(table) + " je tada koristio drugi korisnik.;Pokušajte ponovo kada je oslobodi.;";
}

}  // namespace

// Expects v to hold the recipe's quantity per product unit in KOLI_ and the ordered quantity in
// KOLIC_, and layout to follow the line:: positions. Returns null on success or the message of the
// first refused value; the targets of earlier steps are then already changed. It must run once per
// line, since a second run would multiply KOLI_ by KOLIC_ again.
const char* compute_line(std::vector<xbase::Value>& v, const xbase::Structure& layout) {
    struct Step {
        int target, a, b;
        const char* message;
    };
    // The quantity step has to come first because the next two use its result. With 0.25 per unit
    // and 40 ordered, KOLI_ becomes 10, and a CENA_NAB_ of 3 gives a VRED_NAB_ of 30. The last two
    // steps multiply the product quantity, 40 here, so every material line of one order line
    // carries the same two amounts.
    static constexpr Step steps[] = {
        {line::KOLI_, line::KOLI_, line::KOLIC_, "Nedozvoljeno veliki broj za količinu"},
        {line::VRED_NAB_, line::KOLI_, line::CENA_NAB_, "Veliki broj za Stvarnu Nabavnu vrednost materijala"},
        {line::VRED_VPR_, line::KOLI_, line::CENA_VPR_, "Veliki broj za Prosečnu Nabavnu vrednost materijala"},
        {line::VRED_FAK_, line::KOLIC_, line::CENA_FAK_, "Veliki broj za Plansku vrednost proizvoda"},
        {line::VRED_MPR_, line::KOLIC_, line::CENA_MPR_, "Veliki broj za Proizvođačku prodajnu vrednost proizvoda"},
    };
    for (const Step& s : steps) {
        const double value = v[std::size_t(s.a)].number() * v[std::size_t(s.b)].number();
        const xbase::FieldDef& f = layout[std::size_t(s.target)];
        // Written as a negated comparison so that a NaN is refused as well. A large negative value
        // passes the limit and is stopped by the width check.
        if (!(value < kLimit) || !fits(value, f)) return s.message;
        // Later steps see the value as the field keeps it.
        v[std::size_t(s.target)] = xbase::Value(round_to(value, f.decimals));
    }
    return nullptr;
}

bool IZRACUNAJ_KOLICINU_MATERIJALA_ZA_PROIZVODE(std::vector<xbase::Value>& v, const xbase::Structure& layout) {
    const char* refused = compute_line(v, layout);
    if (refused) tolmir::C__GRESKA(refused, "STOP upis u Trebovanje");
    return !refused;
}

// The scratch must be open exclusively, as it is emptied at the start, and the layout of the
// recipes has to match it by position up to the fields overwritten below. Without a report the
// notes are dropped. Made does not mean that every product had a recipe: those without one are
// only noted, and the result is NoLines when no material line came out at all.
MakeResult make_requisition(xbase::WorkArea& items, const std::string& number, xbase::WorkArea& recipes,
                            xbase::WorkArea& scratch, const RequisitionRun& run, MakeReport* report) {
    MakeReport dropped;
    MakeReport& told = report ? *report : dropped;
    // Emptied before anything is checked, so every early return leaves an empty scratch and not
    // the lines of the previous order.
    scratch.zap();

    // The order's lines, in the items' number order.
    std::vector<OrderLine> order;
    tolmir::EC_P("1. Formiranje trebovanja " + number + "...");
    if (items.order() > 0) {
        items.seek(xbase::Value(number), false);
        // In number order the lines of one document stand together, so the loop can stop at the
        // first other number.
        for (; !items.eof() && items.str("BRJ0_") == number; items.skip())
            if (!items.deleted()) order.push_back(read_order_line(items));
    } else {
        // Without an index the lines may be anywhere, so the whole table is read.
        for (items.go_top(); !items.eof(); items.skip())
            if (!items.deleted() && items.str("BRJ0_") == number) order.push_back(read_order_line(items));
    }
    tolmir::EC_K("1. Formiranje trebovanja " + number + "...");
    if (order.empty()) return MakeResult::NoItems;

    // The recipe lines of each ordered product (and variant), in record order;
    // the records of other products are only looked at for their key.
    std::unordered_map<std::string, std::vector<std::vector<xbase::Value>>> book;
    // Every wanted key gets an empty list up front, which lets one pass over the recipes serve all
    // order lines. A product ordered on two lines shares one list.
    for (const OrderLine& ol : order) book.try_emplace(recipe_key(ol.ROBS_, ol.DOBO_, run.variants));
    const int product_field = recipes.field_index("DOBS_");
    const int variant_field = recipes.field_index("DOBO_");
    // Index order is switched off so that materials come out in the order the recipe was entered
    // in the table.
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
    struct ProgressCloser {
        ~ProgressCloser() { tolmir::PROGRES3(); }
    } progress_closer;
    for (const OrderLine& ol : order) {
        tolmir::PROGRES2(text::trim(ol.ROBN_));
        const auto found = book.find(recipe_key(ol.ROBS_, ol.DOBO_, run.variants));
        // Overwritten on each pass, so in the end it tells about the last order line alone,
        // whatever happened to the earlier ones.
        told.last_had_recipe = found != book.end() && !found->second.empty();
        if (!told.last_had_recipe) {
            told.notes.push_back(no_recipe(ol.ROBS_, run.variants));
            continue;
        }
        // The order line's own warehouse wins; the working object's code stands in when it is
        // blank.
        const std::string warehouse = text::is_blank(ol.MAGS_) ? run.mag : ol.MAGS_;
        for (const auto& recipe_line : found->second) {
            // Worked on as a copy because another order line for the same product needs the recipe
            // quantities unmultiplied.
            std::vector<xbase::Value> v = recipe_line;
            // Brings the record to the requisition's length, so the assignments below stay within
            // the vector even when a recipe record is shorter.
            v.resize(line::kFields);
            v[line::MAGS_] = xbase::Value(warehouse);
            v[line::DOBS_] = xbase::Value(ol.DOBS_);
            v[line::SIFRA_] = xbase::Value(ol.ROBS_);
            v[line::NAZIV_] = xbase::Value(ol.ROBN_);
            v[line::KOLIC_] = xbase::Value(ol.KOLI_);
            v[line::JMERE_] = xbase::Value(ol.MERA_);
            v[line::GRUP_] = xbase::Value(ol.BCOD_);
            v[line::BRJ0_] = xbase::Value(ol.BRJ0_);
            v[line::DAT0_] = xbase::Value(ol.DAT0_);
            v[line::BRJ1_] = xbase::Value(ol.BRJ1_);
            v[line::DAT1_] = xbase::Value(ol.DAT1_);
            v[line::VAL1_] = xbase::Value(ol.VAL1_);
            v[line::CENA_FAK_] = xbase::Value(ol.CENA_VPR_);
            v[line::CENA_MPR_] = xbase::Value(ol.CENA_MPR_);
            // A wrong requisition must not be stored: one refused value stops the making.
            if (const char* refused = compute_line(v, layout)) {
                told.notes.push_back(ops::Outcome::refused(refused, "STOP upis u Trebovanje"));
                // The lines so far exist only in memory, so leaving here keeps the scratch empty.
                return MakeResult::Overflow;
            }
            // UUID_ is the same on all lines of the run and ties them together, while LINK_ is new
            // for each line.
            v[line::UUID_] = xbase::Value(run.identity);
            v[line::LINK_] = xbase::Value(os::new_uuid());
            out.push_back(std::move(v));
        }
    }
    if (out.empty()) return MakeResult::NoLines;

    try {
        for (const auto& v : out) {
            // A refused append is turned into an exception so that it takes the same clean-up path
            // as a failed write.
            if (!scratch.append_blank()) throw xbase::Error(scratch.path(), "append refused");
            put_by_position(scratch, v, v.size());
        }
        scratch.commit();
    } catch (const xbase::Error& e) {
        told.failure = dialogs::failure_text(e);
        // No part of a requisition stays: the scratch is a work table, emptied again.
        try {
            scratch.zap();
        } catch (const xbase::Error&) {
            // A failure of this second attempt is not caught here. It passes to the caller, and
            // make_and_store_requisition turns it into its failure box.
            scratch.zap();
        }
        return MakeResult::WriteFailed;
    }
    return MakeResult::Made;
}

namespace {

xbase::TableSpec order_items_table(const session::Session& s) {
    return data_table(s.docs.Sta_dok, "oSTAVKE", xbase::OpenMode::Shared, {{s.docs.Sta_dokB, "BRJ0_"}},
                      "Proizvodni nalozi");
}
xbase::TableSpec recipes_table(const DocumentsState& st) {
    return data_table(st.receptura_fajl, "RECEPTURA", xbase::OpenMode::Shared, {}, "Recepture Proizvoda ");
}

// Overflow and NoLines give a refusal without text, so showing the notes is up to the caller, as
// make_requisition_in does. A failed write carries its reason in the message.
ops::Outcome outcome_of(MakeResult made, const MakeReport& report) {
    switch (made) {
    case MakeResult::Made:
        return ops::Outcome::done();
    case MakeResult::WriteFailed:
        return ops::Outcome::failed("NIJE UPISANO TREBOVANJE;" + report.failure, "STOP upis u Trebovanje");
    case MakeResult::NoItems:
        return ops::Outcome::refused(kNoItemLines, "Formiraj trebovanje materijala");
    case MakeResult::NoLines:
    case MakeResult::Overflow:
        break;
    }
    // The notes of the report tell why.
    return ops::Outcome::refused();
}

}  // namespace

// The positions are the ones make_requisition reads as kOrderItems, kScratch and kRecipes, so this
// order has to stay in step with those constants. Zsta_dok and receptura_fajl must be set in the
// state beforehand.
std::vector<xbase::TableSpec> making_tables(const session::Session& s, const DocumentsState& st,
                                            const std::string& number) {
    return {order_items_table(s),
            data_table(st.Zsta_dok, "TREBOVANJE", xbase::OpenMode::Exclusive, {}, "Trebovanja materijala " + number),
            recipes_table(st)};
}

ops::Outcome make_requisition(xbase::TableSet& t, const ops::OrderRef& order, const RequisitionRun& run,
                              MakeReport& report) {
    return outcome_of(make_requisition(t[kOrderItems], order.BRJ0_, t[kRecipes], t[kScratch], run, &report), report);
}

ops::Outcome check_recipes(const std::string& number, session::Session& s, DocumentsState& st) {
    // Set before the file check, so a stop for missing recipes leaves variants off in the session
    // and not at the value of an earlier run.
    s.ON_varijanta_proizvoda = "NE";
    // For the working object "01" this gives YT_01.DBF; recipes_table later opens whatever name is
    // left here.
    st.receptura_fajl = "YT_" + s.object.MAG + ".DBF";
    if (!tables::data_file_exists(st.receptura_fajl)) {
        tolmir::ALERTBOX("PROIZVODNE RECEPTURE za magacin;" + s.object.MAG + " " + s.object.MAG_NAZ +
                             ";nisu nađene, pa se ne može formirati;TREBOVANJE MATERIJALA po Proizvodnom;nalogu broj " +
                             number,
                         {" Prekid "}, "STOP nema RECEPTURA");
        return ops::Outcome::refused();
    }
    s.ON_varijanta_proizvoda = read_text(keys::ON_varijanta_proizvoda);
    return ops::Outcome::done();
}

// The exclusive hold lasts as long as the returned set stays open, so the caller must keep it
// until it has finished with the lines. Emptying happens only after a successful open; a failed
// one leaves the table as it was.
xbase::SetResult hold_scratch(const std::string& number, const session::Session& s, DocumentsState& st) {
    st.Zsta_dok = "XT_" + s.object.MAG + "_T.DBF";
    xbase::SetResult r =
        xbase::open_set({data_table(st.Zsta_dok, "TREBOVANJE", xbase::OpenMode::Exclusive, {}, "TREBOVANJE " + number)});
    if (r) {
        r.set[0].zap();
        r.set[0].commit();
    }
    return r;
}

ops::Outcome empty_scratch(const std::string& number, const session::Session& s, DocumentsState& st) {
    xbase::SetResult r = hold_scratch(number, s, st);
    if (!r) return ops::Outcome::of(r);
    r.set.close();
    return ops::Outcome::done();
}

// Needs check_recipes to have run and the scratch to be held by the caller, who also closes it.
// The order lines and recipes are opened here, shared, and are released before any box waits for
// the user.
ops::Outcome make_requisition_in(xbase::WorkArea& scratch, const ops::OrderRef& order, const std::string& identity,
                                 session::Session& s, DocumentsState& st) {
    xbase::SetResult r = xbase::open_set({order_items_table(s), recipes_table(st)});
    if (!r) return ops::Outcome::of(r);
    RequisitionRun run;
    run.mag = s.object.MAG;
    // Read anew from the settings; the session's copy made by check_recipes is not consulted.
    run.variants = read_text(keys::ON_varijanta_proizvoda) == "DA";
    run.identity = identity;
    MakeReport report;
    const MakeResult made = make_requisition(r.set[0], order.BRJ0_, r.set[1], scratch, run, &report);
    r.set.close();
    st.ima_recepture = report.last_had_recipe;
    // Told once the tables are free again.
    for (const ops::Outcome& note : report.notes) (void)ops::show(note);
    return outcome_of(made, report);
}

// The scratch is closed on return with the made lines still in it, so from then on another run may
// empty it.
ops::Outcome make_requisition_of(const ops::OrderRef& order, const std::string& number, const std::string& identity,
                                 session::Session& s, DocumentsState& st) {
    if (ops::Outcome o = check_recipes(number, s, st); !o.ok()) return o;
    xbase::SetResult held = hold_scratch(number, s, st);
    if (!held) return ops::Outcome::of(held);
    ops::Outcome made = make_requisition_in(held.set[0], order, identity, s, st);
    held.set.close();
    return made;
}

namespace {

// Stops at the first missing entry, so the user is told of one at a time, in the order number
// date, linked document, its date, delivery deadline.
ops::Outcome check_header(const ops::OrderRef& order) {
    const auto stop = [](const char* message) { return ops::Outcome::refused(message, "Stop"); };
    if (blank_date(order.DAT0_)) return stop("Nije upisan datum dokumenta proizvodnog naloga");
    if (text::is_blank(order.str("BRJ1_"))) return stop("Nije upisan broj-opis dokumenta za vezu proizvodnog naloga");
    if (blank_date(order.date("DAT1_"))) return stop("Nije upisan datum dokumenta za vezu proizvodnog naloga");
    if (blank_date(order.date("VAL1_"))) return stop("Nije upisan datum roka isporuke proizvoda");
    return ops::Outcome::done();
}

}  // namespace

ops::Outcome make_and_store_requisition(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                                        session::Session& s, DocumentsState& st) {
    if (ops::Outcome o = check_header(order); !o.ok()) return o;
    // Judged by the start of the list's file name: "XS_01.DBF" is a production order, and any
    // other prefix is worded as a buyer's order.
    const bool production_order = text::left(s.docs.Spi_dok, 2) == "XS";
    const std::string n8 = "        " + text::trim(order.BRJ0_);
    const std::string question = "Formira se i arhivira se:;TREBOVANJE MATERIJALA ;" + n8 +
                                 ";za proizvode specificirane;" +
                                 (production_order ? "po PROIZVODNOM NALOGU " : "po NARUDŽBENICI OD KUPCA ") + ";" + n8;
    // Declining gives a refusal without text, so no further box follows, and nothing has been
    // opened or emptied yet.
    if (!tolmir::C__NEDA(question, "Formiraj trebovanje materijala", 0, "V")) return ops::Outcome::refused();

    const std::string tail = trimmed_number_and_date(order.BRJ0_, order.DAT0_) + ";";
    ArchiveRun run;
    run.mag = s.object.MAG;
    run.scratch_file = "XT_" + s.object.MAG + "_T.DBF";
    run.production_order = production_order;
    run.tip_trebovanja = read_number(keys::tip_trebovanja);
    // The scratch is one per working object: held exclusively from its emptying
    // to the end of the archive, so that another workstation's making can
    // neither empty nor refill it under this one (that one is told it is busy).
    xbase::SetResult held;
    try {
        ops::Outcome made = check_recipes(order.BRJ0_, s, st);
        std::string why;
        if (made.ok()) {
            held = hold_scratch(order.BRJ0_, s, st);
            if (held) {
                made = make_requisition_in(held.set[0], order, order.UUID_, s, st);
            } else {
                made = ops::Outcome::of(held);
                if (made.kind() == ops::Outcome::Kind::Busy) why = held_scratch_reason(run.scratch_file, run.mag);
            }
        }
        // For a busy outcome the message is the table's name. An empty reason at this point means
        // the scratch itself was obtained and the order lines or the recipes were held.
        if (made.kind() == ops::Outcome::Kind::Busy && why.empty()) why = held_table_reason(made.message());
        // A refusal's reason goes into the box; the making's notes are told on their own, and
        // a busy table by the network message, whose reason the box repeats.
        if (made.kind() == ops::Outcome::Kind::Refused && !made.message().empty())
            return ops::Outcome::failed("NIJE FORMIRANO TREBOVANJE;   " + tail + made.message() + ";",
                                        "Formiraj trebovanje materijala", "V");
        // Covers the remaining cases: a finished making goes on to the archive, while a failed,
        // busy or textless one ends in the general box. A textless refusal has had its reasons
        // shown already, by check_recipes or as notes.
        if (!ops::show(made))
            return ops::Outcome::failed("NIJE FORMIRANO TREBOVANJE;   " + tail + why, "Formiraj trebovanje materijala",
                                        "V");
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(std::string("NIJE FORMIRANO TREBOVANJE;") + dialogs::failure_text(e), "Formiraj trebovanje materijala");
    }
    st.Zsta_dok = run.scratch_file;
    // Nothing stored is no requisition, whatever the scratch holds.
    if (!ops::show(archive_requisition(held.set[0], order, order_list, run)))
        return ops::Outcome::failed("NIJE ARHIVIRANO TREBOVANJE;   " + tail, "ARHIVA TREBOVANJA", "V");
    return ops::Outcome::done("FORMIRANO JE I ARHIVIRANO JE TREBOVANJE;          " + tail, "ARHIVA TREBOVANJA", "V");
}

bool KONTROLA_PODATAKA_RECEPTURE(const std::string& number, const std::string&) {
    return ops::show(check_recipes(number, session::session(), documents_state()));
}

// Does more than its name says: a successful call empties the working object's scratch table, so
// lines made earlier and not yet archived are lost. The second argument is ignored.
bool KONTROLA_PODATAKA_TREBOVANJA(const std::string& number, const std::string&) {
    return ops::show(empty_scratch(number, session::session(), documents_state()));
}

bool TREBOVANJE_NAPRAVI(const std::string& number, const std::string& identity) {
    xbase::SelectionGuard keep;
    // The order is taken from the selected area before the making opens its own tables; without
    // one the result is false and nothing is touched.
    const auto order = ops::OrderRef::selected();
    return order && ops::show(make_requisition_of(*order, number, identity, session::session(), documents_state()));
}

bool TREBOVANJE_NAPRAVI_OBRISI() {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    // The order list is optional. When the oSPISAK area is not open, the archive step gets no list
    // record.
    xbase::WorkArea* list = xbase::area("oSPISAK");
    return order && ops::show(make_and_store_requisition(*order, list ? ops::OrderRef::at(*list) : std::nullopt,
                                                         session::session(), documents_state()));
}

}  // namespace docs
