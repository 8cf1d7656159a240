/*
 * Splits a production order's stored requisition into materials to reserve from stock and
 * materials to order, and stores each part as a list document of the working object.
 * make_material_lists drives it: it reads the requisition lines, opens the stock cards of the
 * warehouses they name, totals what other documents hold reserved, and hands all three to
 * split_requisition. store_and_tell then stores the two results one after the other and tells the
 * user how each went. Storing opens the list tables exclusively, settles what a stopped run left,
 * and replaces the list kept under the same number, with the order's mark written last under the
 * same journal.
 */
#include "docs/requisitions/material_lists.h"

#include <algorithm>
#include <set>

#include "docs/requisitions/requisition.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/reservation_records.h"
#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

// List lines carry the requisition line's fields up to PPOD_.
constexpr std::size_t kListFields = std::size_t(line::PPOD_) + 1;

// Ends each element in a semicolon, the last one included: {"A", "B"} gives "A;B;".
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + ";";
    return s;
}

// Copies the leading fields that lists and requisitions share and overwrites the flag, which tells
// how the line got here: E with no usable cards, N with no card for the article, Z when split
// against stock. FLAG_ is set by position without a check, so the line must reach at least that
// field.
std::vector<xbase::Value> list_line(const std::vector<xbase::Value>& requisition_line, const char* flag) {
    std::vector<xbase::Value> v(requisition_line.begin(),
                                requisition_line.begin() + std::ptrdiff_t(std::min(kListFields, requisition_line.size())));
    v[line::FLAG_] = xbase::Value(flag);
    return v;
}

// The price is rounded before it is multiplied, so the stored value agrees with the stored price:
// quantity 3 at 3.3333 is stored as price 3.33 and value 9.99, not 10.00.
std::vector<xbase::Value> split_line(const std::vector<xbase::Value>& requisition_line, double quantity, double price) {
    std::vector<xbase::Value> v = list_line(requisition_line, "Z");
    const double stored_price = round_to(price, 2);
    v[line::KOLI_] = xbase::Value(quantity);
    v[line::CENA_NAB_] = xbase::Value(stored_price);
    v[line::CENA_VPR_] = xbase::Value(stored_price);
    // The list's values are its own quantity at the stock price.
    const double value = round_to(round_to(quantity, 3) * stored_price, 2);
    v[line::VRED_NAB_] = xbase::Value(value);
    v[line::VRED_VPR_] = xbase::Value(value);
    return v;
}

// Reservations of materials in the shared list, per warehouse and article,
// that other documents hold (the order's own reservation list left out).
Reservations read_reservations(xbase::WorkArea& rez, const std::string& number, const std::string& finished_goods) {
    Reservations out;
    for (rez.go_top(); !rez.eof(); rez.skip()) {
        if (rez.deleted()) continue;
        const ReservationRecord r = reservation_record(rez);
        // Without this an order that already holds 4 of a stock of 10 would find just 6 free when
        // its lists are made again.
        if (same_number(r.number, number)) continue;
        const auto code = material_warehouse_code(r.warehouse);
        if (!code || !is_material_record_of(r, *code, finished_goods)) continue;
        // Records of one warehouse and article add up. The article is the key as
        // reservation_record gives it, and split_requisition looks it up trimmed, so the two forms
        // must agree.
        out[{*code, r.article}] += r.quantity;
    }
    return out;
}

}  // namespace

// The area must stand on the article's first card, in an index that keeps its cards together and
// in date order; the walk leaves it just past the last one. The price is the average value of what
// is left: 10 in and 4 out, with 1000 debit and 400 credit, gives quantity 6 at 600 / 6 = 100.
StockOfArticle read_stock(xbase::WorkArea& cards, const std::string& article) {
    double in = 0, out = 0, debit = 0, credit = 0, last_purchase = 0, last_wholesale = 0;
    for (; !cards.eof() && cards.str("ROBS_") == article; cards.skip()) {
        in += cards.num("URO_");
        out += cards.num("IRO_");
        debit += cards.num("DUG_");
        credit += cards.num("POT_");
        // Cards without a price are passed over, so the price kept is that of the latest card that
        // has one.
        if (cards.num("CENA_NAB_") > 0) last_purchase = cards.num("CENA_NAB_");
        if (cards.num("CENA_VPR_") > 0) last_wholesale = cards.num("CENA_VPR_");
    }
    double quantity = in - out;
    double value = debit - credit;
    // More issued than received counts as no stock. The value goes with it, so the price comes
    // from the last prices below.
    if (quantity < 0) {
        quantity = 0;
        value = 0;
    }
    if (value < 0) value = 0;
    double price = quantity > 0 ? value / quantity : 0;
    // Reached with no stock, or with stock whose value is zero or was negative: the last wholesale
    // price goes before the last purchase price, and with neither the price stays 0.
    if (price == 0) price = last_wholesale;
    if (price == 0) price = last_purchase;
    return {quantity, price};
}

// Returns the part to order first, then the part to reserve; together they make up the need. With
// 4 free, a need of 10 gives {6, 4} and a need of 3 gives {0, 3}.
std::pair<double, double> split_need(double need, double free) {
    if (need > free) return {need - free, free};
    return {0.0, need};
}

// Lines are served in their given order, and earlier ones take the free stock first: with 10 free,
// lines of 7 and 5 reserve 7 and 3 and leave 2 to order. The areas in cards are moved by the
// seeks; a null area means the warehouse's cards are not available.
MaterialLists split_requisition(const std::vector<std::vector<xbase::Value>>& lines,
                                const std::map<std::string, xbase::WorkArea*>& cards, const Reservations& reserved) {
    MaterialLists out;
    struct Known {
        bool on_cards = false;
        StockOfArticle stock;
        double free = 0;  // what this run has not reserved yet
    };
    std::map<std::pair<std::string, std::string>, Known> seen;
    for (const auto& l : lines) {
        tolmir::PROGRES2();
        const auto code = material_warehouse_code(l[line::OPST_].text());
        const auto table = code ? cards.find(*code) : cards.end();
        if (table == cards.end() || !table->second) {
            out.to_order.push_back(list_line(l, "E"));
            continue;
        }
        const std::string article = l[line::ROBS_].text();
        const auto key = std::make_pair(*code, article);
        auto it = seen.find(key);
        // Stock is worked out at the first line of a warehouse and article and then kept, because
        // a second reading would bring back the quantity that earlier lines have already taken.
        if (it == seen.end()) {
            Known k;
            xbase::WorkArea& c = *table->second;
            k.on_cards = c.seek(xbase::Value(article), false);
            if (k.on_cards) {
                k.stock = read_stock(c, article);
                const auto r = reserved.find({*code, text::trim(article)});
                // Reservations above the stock leave nothing free rather than a negative quantity:
                // stock 5 with 8 reserved gives 0, and the whole need goes to order. A pair
                // without reservations counts as 0.
                k.free = std::max(0.0, k.stock.quantity - (r == reserved.end() ? 0.0 : r->second));
            }
            it = seen.emplace(key, k).first;
        }
        // A reference, not a copy: what this line takes must stay in the map for the article's
        // next line.
        Known& k = it->second;
        if (!k.on_cards) {
            // With no card there is no stock price, so the line keeps the requisition's own
            // quantity and prices.
            out.to_order.push_back(list_line(l, "N"));
            continue;
        }
        const auto [order, reserve] = split_need(l[line::KOLI_].number(), k.free);
        // Two lines of one article share the free quantity.
        if (reserve > 0) k.free -= reserve;
        // A line divided between the lists appears on both, each with its own quantity and value.
        // A zero quantity gives no line on either, and a negative one goes whole to the reserve
        // list without changing what is free.
        if (order != 0) out.to_order.push_back(split_line(l, order, k.stock.price));
        if (reserve != 0) out.to_reserve.push_back(split_line(l, reserve, k.stock.price));
    }
    return out;
}

// The lines table comes before the headers table: store_material_list reaches them through
// kListItems and kListHeads, so the order here must match those positions. A kind other than
// PORUDZBINA gets the reservation tables.
std::vector<xbase::TableSpec> material_list_tables(const std::string& mag, const std::string& kind) {
    const std::string digit = kind == "PORUDZBINA" ? "2" : "1";
    return {data_table(digit + "T_" + mag + ".DBF", "xSTAVKE", xbase::OpenMode::Exclusive),
            data_table(digit + "S_" + mag + ".DBF", "xSPISAK", xbase::OpenMode::Exclusive)};
}

// The tables must already be open for writing, in the order material_list_tables gives. Without a
// journal the list is replaced but leaves nothing for a later open to settle by; without a mark
// the order is not touched.
ops::Outcome store_material_list(xbase::TableSet& t, const ops::OrderRef& order,
                                 const std::vector<std::vector<xbase::Value>>& lines, ops::Journal* journal,
                                 OrderMarkStep* mark) {
    static const char* const header_fields[] = {"BRJ0_", "DAT0_", "BRJ1_", "DAT1_", "VAL1_",
                                                "DOBO_", "KLON_", "DOBS_", "MAGS_"};
    std::vector<std::pair<const char*, xbase::Value>> header;
    // A customer-order list has no variant description: it stays blank.
    for (const char* f : header_fields)
        if (order.has(f)) header.emplace_back(f, order.get(f));
    const std::string& number = order.BRJ0_;
    xbase::WorkArea& it = t[kListItems];
    xbase::WorkArea& ls = t[kListHeads];
    const auto write_new = [&] {
        double total = 0;
        for (const auto& v : lines) {
            // A refused append throws out of write_new, so the header is not written after an
            // incomplete set of lines; the catch below turns it into a failed outcome.
            if (!it.append_blank()) throw xbase::Error(it.path(), "append refused");
            put_by_position(it, v, kListFields);
            // The header's total takes in the lines under the order's number; a line with another
            // number would still be written but not counted.
            if (same_number(v[line::BRJ0_].text(), number)) total += v[line::VRED_VPR_].number();
        }
        it.commit();
        if (!ls.append_blank()) throw xbase::Error(ls.path(), "append refused");
        for (const auto& [field, value] : header) ls.put(field, value);
        ls.put("ZBIR_", xbase::Value(total));
    };
    // Declared outside the try because the catch reads left_to_finish from it.
    std::optional<ReplaceJournal> replace;
    // Exact matching has to agree with the stored == number test below, so that a repair and the
    // replacement pick the same records.
    if (journal) replace.emplace(ReplaceJournal{*journal, number, ops::KeyMatch::Exact});
    try {
        std::function<void(ops::UndoList&)> last;
        // The mark is given the store's own undo list, so it can be taken back together with the
        // list's writes.
        if (mark) last = [mark](ops::UndoList& undo) { mark->write(undo); };
        replace_document(it, ls, [&](std::string_view stored) { return stored == number; }, write_new,
                         replace ? &*replace : nullptr, last);
    } catch (const xbase::Error& e) {
        // The new list is whole: the next open removes the one it replaces.
        if (replace && replace->left_to_finish) return ops::Outcome::done();
        return ops::Outcome::failed(dialogs::failure_text(e));
    }
    return ops::Outcome::done();
}

// Opens, journals, stores and closes one list. A table in use returns before the wait box is
// shown. not_marked is set just when the list was stored and an order list was given; otherwise it
// keeps the caller's value.
ops::Outcome store_material_list(const ops::OrderRef& order, const std::vector<std::vector<xbase::Value>>& lines,
                                 const std::string& mag, const std::string& kind,
                                 const std::optional<ops::OrderRef>& order_list, std::optional<std::string>* not_marked) {
    const std::vector<xbase::TableSpec> tables = material_list_tables(mag, kind);
    // What a crash left is settled under this exclusive open, before the wait box.
    xbase::SetResult r = open_settled(tables, tables.size());
    if (!r) return ops::Outcome::of(r);
    tolmir::EC_P();
    // Takes the wait box down on every way out, a thrown error included.
    struct WaitCloser {
        ~WaitCloser() { tolmir::EC_K(); }
    } wait;
    // The order's mark is the list's last write, in its journal.
    std::vector<xbase::TableSpec> journaled = tables;
    const std::optional<xbase::TableSpec> marked = order_list ? order_list_table(*order_list, tables.front()) : std::nullopt;
    // The order's table goes after the two list tables, so its position in the journal is
    // tables.size(), that is 2. The mark step below is given that number, or -1 when there is no
    // such table.
    if (marked) journaled.push_back(*marked);
    ops::Journal journal("material-list",
                         (kind == "PORUDZBINA" ? "porudžbina materijala " : "rezervacija materijala ") +
                             text::trim(order.BRJ0_),
                         journaled);
    std::optional<OrderMarkStep> mark;
    if (order_list)
        mark.emplace(*order_list, kind == "PORUDZBINA" ? "PM" : "RM", &journal, marked ? int(tables.size()) : -1);
    ops::Outcome stored = store_material_list(r.set, order, lines, &journal, mark ? &*mark : nullptr);
    try {
        r.set.close();
    } catch (const xbase::Error&) {
        // The store's writes were forced before its outcome: what a close
        // cannot write after a failed pack is the journal's, which stays for
        // the next open; the outcome stands.
    }
    if (stored.ok() && mark && not_marked) *not_marked = mark->not_marked();
    return stored;
}

// Stores the lines for the selected area's current record, without marking the order. False when
// no record is selected or the store did not succeed.
bool ARHIVIRAJ_PORUDZBINU_REZERVACIJU(const std::vector<std::vector<xbase::Value>>& lines, const std::string& kind) {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    // Nothing is shown here: the caller tells a list that was not stored.
    return order && store_material_list(*order, lines, session::session().object.MAG, kind).ok();
}

namespace {

// The order's requisition lines as stored (exact number), each of the full layout.
std::vector<std::vector<xbase::Value>> stored_requisition(const std::string& mag, const std::string& number) {
    std::vector<std::vector<xbase::Value>> lines;
    xbase::SetResult ts = xbase::open_set({data_table("TT_" + mag + ".DBF", "TS", xbase::OpenMode::Shared)});
    if (!ts) return lines;
    xbase::WorkArea& a = ts.set[0];
    for (a.go_top(); !a.eof(); a.skip()) {
        if (!a.deleted() && a.str("BRJ0_") == number) {
            lines.push_back(a.scatter());
            // Brings the record to the full field count, so that reading it by field position
            // stays in range even if the table has fewer fields.
            lines.back().resize(line::kFields);
        }
    }
    return lines;
}

// A list not stored: a table in use by its network message, a failed write
// with its reason under the text.
void tell_not_stored(const ops::Outcome& stored, const std::string& text) {
    if (stored.kind() == ops::Outcome::Kind::Busy) {
        ops::show(stored);
        return;
    }
    tolmir::C__GRESKA(stored.message().empty() ? text : text + ";" + stored.message());
}

// Stores one list and tells how it went; marks the order when stored.
void store_and_tell(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                    const std::vector<std::vector<xbase::Value>>& lines, const std::string& mag, bool to_order) {
    const std::string& number = order.BRJ0_;
    const std::string underline47(47, '_');
    std::optional<std::string> not_marked;
    if (to_order) {
        // An empty list is told but not stored: no table is opened, and a list kept earlier under
        // the number stays as it was.
        if (lines.empty()) {
            tolmir::C__PORUKA(join({"ZA PROIZVODNI NALOG " + number, "LISTA MATERIJALA ZA PORUDŽBINU NIJE NAPRAVLJENA",
                                    std::string(53, '_'), "Nema materijala koji nedostaje i koga treba nabaviti.",
                                    "Sav potreban materijal trenutno postoji na zalihama,",
                                    "pa treba izvršiti rezervisanje tog meterijala."}),
                              "Lista materijala za Porudžbinu", 0, "V");
        } else if (const ops::Outcome stored = store_material_list(order, lines, mag, "PORUDZBINA", order_list, &not_marked);
                   stored.ok()) {
            tolmir::C__PROCITAJ(join({"ZA PROIZVODNI NALOG " + number, "NAPRAVLJENA JE LISTA MATERIJALA ZA PORUDŽBINU  ",
                                      underline47, "Formirana je i arhivirana je lista materijala  ",
                                      "koji nedostaje i koji treba poručiti i nabaviti"}),
                                "Lista materijala za Porudžbinu", 0, "V");
            // The list stands even when its mark could not be written, so this follows the success
            // message instead of replacing it.
            if (not_marked) tolmir::C__GRESKA(*not_marked, kMarkNotWritten);
        } else {
            tell_not_stored(stored, "NEUSPELO FORMIRANJE LISTE MATERIJALA ZA PORUDŽBINU;ZA PROIZVODNI NALOG " + number);
        }
        return;
    }
    if (lines.empty()) {
        tolmir::C__PORUKA(join({"ZA PROIZVODNI NALOG " + number, "LISTA MATERIJALA ZA REZERVISANJE NIJE NAPRAVLJENA  ",
                                std::string(51, '_'), "Nema na zalihama materijala specificiranog u ovom  ",
                                "proizvodnom nalogu i njegovom trebovanju materijala",
                                "Sav materijal dat u trebovanju mora se nabaviti."}),
                          "Lista materijala za Rezervisanje", 0, "V");
    } else if (const ops::Outcome stored = store_material_list(order, lines, mag, "REZERVACIJA", order_list, &not_marked);
               stored.ok()) {
        // Storing this list puts nothing on reserve yet; the shared reservations change when
        // reserve_list is run for it.
        tolmir::C__PROCITAJ(join({"ZA PROIZVODNI NALOG " + number, "NAPRAVLJENA JE LISTA MATERIJALA ZA REZERVISANJE",
                                  underline47, "Formirana je i arhivirana je lista materijala  ",
                                  "koji trenutno postoji na zalihama i treba ga   ",
                                  "rezervisati u zalihama za ovaj proizvodni nalog"}),
                            "Lista materijala za Rezervisanje", 0, "V");
        if (not_marked) tolmir::C__GRESKA(*not_marked, kMarkNotWritten);
    } else {
        tell_not_stored(stored, "NEUSPELO FORMIRANJE LISTE MATERIJALA ZA REZERVISANJE;ZA PROIZVODNI NALOG " + number);
    }
}

}  // namespace

// Refuses when the requisition has no lines or none of them names a material warehouse. Otherwise
// the outcome is done even if a list could not be stored, since store_and_tell has already told
// the user.
ops::Outcome make_material_lists(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                                 const std::string& mag) {
    const std::string& number = order.BRJ0_;
    const std::vector<std::vector<xbase::Value>> lines = stored_requisition(mag, number);
    if (lines.empty()) {
        return ops::Outcome::refused("Za Proizvodni nalog broj " + text::trim(number) + ";" +
                                         "nije formirano i arhivirano Trebovanje materijala" + ";" +
                                         "pa nema podataka za formiranje listi materijala" + ";" +
                                         "za poručivanje (nabavku) i za rezervaciju zaliha." + ";",
                                     "NEMA TREBOVANJA MATERIJALA", "V");
    }

    // The warehouses in the order their lines name them; a code that is not one names no file.
    std::vector<std::string> codes;
    // Holds the raw codes already refused, so ten lines with the same wrong code are refused once,
    // not ten times. Such lines are not dropped: split_requisition puts them on the order list.
    std::set<std::string> refused;
    for (const auto& l : lines) {
        const std::string raw = l[line::OPST_].text();
        if (text::is_blank(raw)) continue;
        const auto code = material_warehouse_code(raw);
        if (!code) {
            if (refused.insert(raw).second) refuse_warehouse_code(raw);
        } else if (std::find(codes.begin(), codes.end(), *code) == codes.end()) {
            codes.push_back(*code);
        }
    }
    if (codes.empty()) return ops::Outcome::refused("Uz stavke materijala nema upisane šifre magacina materijala");

    MaterialLists made;
    {
        // Each warehouse's cards on their own: one that cannot be opened marks its lines.
        std::vector<xbase::TableSet> open_cards;
        std::map<std::string, xbase::WorkArea*> cards;
        for (const std::string& code : codes) {
            // Entered as null first, so each continue below leaves the warehouse known but without
            // cards.
            cards[code] = nullptr;
            const std::string index = "OT_" + code + "_S.NTX";
            if (!tables::data_file_exists("OT_" + code + ".DBF") || !index_usable(tables::data_path(index))) continue;
            // The index by article and then date is what read_stock relies on to find an article's
            // cards together, the latest last.
            xbase::SetResult c = xbase::open_set(
                {data_table("OT_" + code + ".DBF", "OT_" + code, xbase::OpenMode::Shared, {{index, "ROBS_+DTOS(DAT0_)"}})});
            if (!c) continue;
            // Taken before the set is moved into open_cards and used long after, so the area must
            // keep its address through the move and through the vector's growth.
            cards[code] = &c.set[0];
            open_cards.push_back(std::move(c.set));
        }
        Reservations reserved;
        {
            // The shared list is totalled and let go at the end of this block, so it is not held
            // during the split.
            xbase::SetResult rez = xbase::open_set({data_table(kReservationsFile, "RESERVED", xbase::OpenMode::Shared)});
            if (rez) reserved = read_reservations(rez.set[0], number, mag);
        }
        // The bar's length is the number of lines because split_requisition advances it once for
        // each line, before deciding where the line goes.
        tolmir::PROGRES1(int(lines.size()));
        struct ProgressCloser {
            ~ProgressCloser() { tolmir::PROGRES3(); }
        } progress;
        made = split_requisition(lines, cards, reserved);
    }
    // The stock cards are out of scope by now. The two stores are independent: a failure of the
    // order list is told, and the reserve list is still tried.
    store_and_tell(order, order_list, made.to_order, mag, true);
    store_and_tell(order, order_list, made.to_reserve, mag, false);
    return ops::Outcome::done();
}

// The order is the selected area's current record, and its mark goes to the record where the
// oSPISAK area stands. With that area not open the lists are still made, but no order is marked.
bool REZERVACIJU_NAPRAVI() {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    xbase::WorkArea* list = xbase::area("oSPISAK");
    return order && ops::show(make_material_lists(*order, list ? ops::OrderRef::at(*list) : std::nullopt,
                                                  session::session().object.MAG));
}

}  // namespace docs
