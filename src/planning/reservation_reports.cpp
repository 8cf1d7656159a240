/*
 * Builds two printed lists for a purchase order: its products reserved from stock and its products
 * to be asked of production. Each list starts from the caller's order, copies that order's live
 * reservation records to a temporary table, opens the copy exclusively and turns its records into
 * text lines. The production list also takes its quantities from the production plan and its texts
 * from the article descriptions. The finished lines go to a report file that is handed off under
 * the caller's record. A failed step, or an order with nothing to list, shows a message and ends
 * the run without a report.
 */
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "docs/requisitions/reservation_records.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "planning/planning_state.h"
#include "planning/production_order.h"
#include "planning/reservation.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "printouts/text_report.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace planning {

namespace {

// caller_now looks the order up in the area open under this alias; with no such area,
// order_of_list returns an empty order.
constexpr const char* kListAlias = "oSPISAK";
// The order items as the acceptance's network message names them.
constexpr const char* kNetItems = "STAVKE NARUDŽBENICE";
// Goes before each report line. indented puts the same two blanks after the breaks inside a
// description, so a change here must be made there too.
constexpr const char* kMargin = "  ";
// The sum of the columns and gaps in heads1 and row1: 4+1 number, 5+1 code, 13+2 barcode, 25+1
// name, 3+1 unit, 12+1 quantity = 69. Changing any of them moves the second line out from under
// the catalogue number unless this follows.
constexpr std::size_t kLeftWidth = 69;  // the columns before the catalogue number

// Cuts first and fills after, so the result is w wide whether the value was too long or too short;
// a long article name cannot push the later columns aside.
std::string pad(const std::string& s, std::size_t w) { return text::pad_right(text::left(s, w), w); }

// What a list takes of the first record of its copy.
struct Head {
    // The date is already text here. The other values stay as the fields hold them, blanks
    // included, and are trimmed where they are compared or set into a sentence.
    std::string number, date, warehouse, kind, code, name, user, datetime;
};

// Moves the copy to its first record that is not deleted and leaves it there. The callers in this
// file make sure beforehand that a live record exists, so the loop does not run off the end.
Head head_of(xbase::WorkArea& copy) {
    copy.go_top();
    while (!copy.eof() && copy.deleted()) copy.skip();
    return Head{copy.str("BRJ0_"),    date_text(copy.date("DAT0_")), copy.str("MAGS_"), copy.str("KOPRAVI_"),
                copy.str("OBJ1_"),    copy.str("NAZ1_"),             copy.str("LIC1_"), copy.str("DATETIME_")};
}

std::string issuer_kind(const Head& h, bool english) {
    // The stored kind is Serbian text and is printed as it is in a Serbian list. In an English
    // one, any value other than ODGOVORNO LICE, a blank one included, becomes PLANNING.
    if (!english) return h.kind;
    return text::trim(h.kind) == "ODGOVORNO LICE" ? "RESPONSIBLE PERSON" : "PLANNING";
}

// The column heads and the two lines of a row; the quantity column is the list's own.
std::string heads1(bool en, const std::string& quantity_head) {
    // The first line's widths must match row1 column by column. The English catalogue head is
    // exactly 25 characters long and fills its column with nothing to spare.
    return text::pad_right("Rbr", 4) + " " + (en ? "CODE " : "ŠIFRA") + " " + pad(en ? "BARCODE" : "BARKOD", 13) +
           "  " + pad(en ? "ARTICLE NAME" : "NAZIV ARTIKLA", 25) + " " + (en ? "UOM" : "JMR") + " " +
           text::pad_left(quantity_head, 12) + " " +
           text::pad_left(en ? "CATALOG NUMBER OF ARTICLE" : "KATALOŠKI BROJ ARTIKLA", 25);
}
std::string heads2(bool en) {
    return std::string(kLeftWidth, ' ') + text::pad_left(en ? "LOCATION IN A WAREHOUSE" : "I LOKACIJA U MAGACINU", 25);
}
std::string row1(xbase::WorkArea& r, int n, double quantity) {
    // The code and the unit go in without padding, so they line up with the heads only at widths
    // of 5 and 3. The picture gives the quantity 12 places, the width heads1 keeps for its head.
    return text::pad_right(std::to_string(n), 4) + " " + r.str("ROBS_") + " " + pad(r.str("BCOD_"), 13) + "  " +
           pad(r.str("ROBN_"), 25) + " " + r.str("MERA_") + " " + text::transform(quantity, "9,999,999.99") + " " +
           text::pad_left(r.str("KBRO_"), 25);
}
std::string row2(xbase::WorkArea& r) { return std::string(kLeftWidth, ' ') + text::pad_left(r.str("VEZA_"), 25); }
std::string variant_line(xbase::WorkArea& r) {
    return "     Varijanta: " + pad(r.str("DOBO_"), 5) + " " + text::trim(r.str("KLON_"));
}

void signature(std::vector<std::string>& out, const Head& h, bool en) {
    // Each left part is cut or filled to 50, so after the two blanks the right-hand part starts at
    // the same column in all four lines.
    out.push_back(pad(issuer_kind(h, en), 50) + "  " + pad(en ? "Received it:" : "Primio:", 30));
    out.push_back(pad(h.code + " " + h.name, 50) + "  " + std::string(42, '-'));
    out.push_back(pad("UserName: " + h.user, 50) + "  " + pad(en ? "Date and Time:" : "Datum i Vreme:", 30));
    out.push_back(pad(h.datetime, 50) + "  " + pad(en ? "Signature:" : "Potpis:", 30));
}

// The order the list is made for, from the order list.
struct Order {
    std::string number, code, name;
    xbase::Date date = xbase::empty_date();
    std::string uuid;
};
Order order_of_list(const xbase::WorkArea* o) {
    // Without an order record the result has a blank number, and tidied_copy then matches only
    // records whose own number is blank.
    if (!o || o->eof()) return {};
    return Order{o->str("BRJ0_"), o->str("DOBS_"), o->str("DOBN_"), o->date("DAT0_"), o->str("UUID_")};
}

// The copy of the order's records of the shared list in the temporary folder,
// tidied; its path, or nothing after the network message naming what failed.
std::optional<std::string> tidied_copy(const Order& order, const std::string& busy_name) {
    const std::string copy = tolmir::GDE_TMP("TT") + ".DBF";
    try {
        xbase::UseResult rez = open_data_table(docs::kReservationsFile, "REZERVE", xbase::OpenMode::Shared);
        if (!rez) {
            tolmir::EC_K();
            tolmir::S_NET("* " + busy_name);
            return std::nullopt;
        }
        // The shared list is held only inside this block; it is let go before the copy is tidied,
        // so other users are not kept waiting on the printing.
        xbase::AreaHandle shared = std::move(rez.area);
        const std::string number = text::trim(order.number);
        xbase::Scope of_order;
        // Both numbers are trimmed before the comparison, because a field's trailing blanks would
        // otherwise make equal numbers differ.
        of_order.where([&number](xbase::WorkArea& a) { return !a.deleted() && text::trim(a.str("BRJ0_")) == number; });
        std::error_code ec;
        // Clears a copy left from an earlier run. The error code form does not throw, so a file
        // that is not there does not stop the list.
        std::filesystem::remove(copy, ec);
        xbase::copy_to(*shared, copy, {}, of_order);
    } catch (const xbase::Error& e) {
        // The folder of the failing path decides the message: an error on a file beside the copy
        // is told as a failed write and the partial copy is removed. An error elsewhere, or one
        // without a path, is told as the list being in use.
        tolmir::EC_K();
        // The copy in the temporary folder that cannot be written is no table in use.
        if (!e.path().empty() &&
            std::filesystem::path(e.path()).parent_path() == std::filesystem::path(copy).parent_path()) {
            std::error_code ec;
            std::filesystem::remove(copy, ec);
            tolmir::C_GRESKA(printouts::not_written(copy), "STOP");
        } else {
            tolmir::S_NET("* " + busy_name);
        }
        return std::nullopt;
    }
    tidy_print_copy(copy, order.number);
    return copy;
}

// Opens the copy exclusively; nothing after the network message.
xbase::AreaHandle open_copy(const std::string& copy, const std::string& busy_name) {
    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    xbase::UseResult r;
    try {
        r = xbase::use(copy, "REZERVE", exclusive);
    } catch (const xbase::Error&) {
        // A thrown error is turned into the same empty result as a refused open, so both end in
        // the one message below. Its two stars tell this step from the single star of tidied_copy.
        r = {};
    }
    if (!r) {
        tolmir::EC_K();
        tolmir::S_NET("** " + busy_name);
        return {};
    }
    return std::move(r.area);
}

std::uint64_t live_records(xbase::WorkArea& copy) {
    // The walk leaves the copy at its end, so whoever reads it next must go back to the top, as
    // reserved_list_lines does through head_of.
    std::uint64_t n = 0;
    for (copy.go_top(); !copy.eof(); copy.skip()) n += copy.deleted() ? 0 : 1;
    return n;
}

std::string nothing_text(const char* sr, const char* en, const Order& o) {
    // Serbian and English both go into this text whatever the session's language is, unlike the
    // lists, whose heads follow it.
    return std::string(sr) + ";" + en + ";" + o.number + "  " + date_text(o.date) + ";dobjenom od:;obtained from:;" +
           o.code + "  " + text::trim(o.name) + ";";
}

// Writes the lines with the capture's margin and hands the file off with the
// number and identity of the caller's record (none without an area). A file
// that could not be written whole is not handed off: its box, and false.
bool write_and_hand_off(const xbase::WorkArea* caller, const std::vector<std::string>& lines,
                        const std::string& sr_title, const std::string& en_title) {
    const std::string file = tolmirx::CTXT();
    {
        // The inner block ends the report file's life before the hand-off, so the file is closed
        // by the time it is passed on.
        printouts::ReportFile out(file);
        for (const std::string& l : lines) out.line(kMargin + l);
        // The result of close decides whether the report is whole. A partial file is deleted, so
        // it cannot be taken for a finished list.
        if (!out.close()) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
            tolmir::C_GRESKA(printouts::not_written(file), "STOP");
            return false;
        }
    }
    const bool on = caller && !caller->eof();
    // The columns are lined up with blanks, which works only in a fixed-pitch font such as
    // Consolas.
    printouts::hand_off(file, on ? caller->str("BRJ0_") : std::string(), on ? caller->str("UUID_") : std::string(),
                        session::session().english() ? en_title : sr_title, 1, "Consolas", 10);
    return true;
}

// Product descriptions of the general article descriptions, read once; empty
// when the file is missing or in use.
std::unordered_map<std::string, std::string> descriptions() {
    std::unordered_map<std::string, std::string> out;
    if (!tables::data_file_exists("SP_ROBE_O.DBF")) return out;
    try {
        xbase::UseResult r = open_data_table("SP_ROBE_O.DBF", "OPISROBE", xbase::OpenMode::Shared);
        if (!r) return out;
        xbase::AreaHandle opis = std::move(r.area);
        for (opis->go_top(); !opis->eof(); opis->skip()) {
            // emplace keeps the first text found for a code; a later record with the same trimmed
            // code changes nothing.
            if (!opis->deleted()) out.emplace(text::trim(opis->str("ROBS_")), opis->str("OPIS_"));
        }
    } catch (const xbase::Error&) {
        // An error halfway drops what was already read, so a list never shows descriptions for
        // some articles only because the reading broke off.
        out.clear();
    }
    return out;
}

// Every line break of a description followed by two blanks.
std::string indented(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a carriage return with a line feed right after it counts as a break: "A\r\nB"
        // becomes "A\r\n  B", while either character alone is copied unchanged. The length check
        // keeps a carriage return at the very end from reading past the text.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            out += "\r\n  ";
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> reserved_list_lines(xbase::WorkArea& copy, const ListContext& ctx) {
    const bool en = ctx.english;
    const Head h = head_of(copy);
    // The rule is wider than the rows, which end at 69 + 25 = 94 characters.
    const std::string rule(137, '-');
    std::vector<std::string> out = {" ", " "};
    out.push_back(en ? "R E S E R V E D  P R O D U C T S" : "R E Z E R V I S A N I  P R O I Z V O D I");
    out.push_back((en ? "per purchase order number" : "po narudžbenici broj ") + h.number + "  " + h.date);
    out.push_back((en ? "in warehouse: " : "u objektu: ") + h.warehouse);
    out.push_back(rule);
    out.push_back(heads1(en, en ? "RESERVED" : "REZERVISANO"));
    out.push_back(heads2(en));
    out.push_back(rule);
    int n = 0;
    for (copy.go_top(); !copy.eof(); copy.skip()) {
        if (copy.deleted()) continue;
        // The counter rises only for printed records, so deleted ones leave no gap in the
        // numbering.
        out.push_back(row1(copy, ++n, copy.num("KOLI_")));
        out.push_back(row2(copy));
        out.push_back(variant_line(copy));
        out.push_back(rule);
    }
    out.push_back(" ");
    signature(out, h, en);
    out.push_back(" ");
    const std::string nr = text::trim(h.number), wh = text::trim(h.warehouse);
    // The note is printed in both languages regardless of ctx.english.
    out.push_back("NAPOMENA:");
    out.push_back("Ova Lista rezervisanih proizvoda po dokumentu narudžbenica" + nr);
    out.push_back("dostavlja se u magacin gotovih proizvoda" + wh + " i koristi se da");
    out.push_back("magacioner izdvoji ove proizvode na posebno mesto i označi ih putem ove Liste");
    out.push_back("");
    out.push_back("NOTE:");
    out.push_back("This List of Reserved Products per Purchase Order Document" + nr);
    out.push_back("is delivered to the finished goods warehouse" + wh + " and is used to");
    out.push_back("warehouseman separates these products into a separate location and marks them using this List");
    return out;
}

std::vector<std::string> ordered_list_lines(xbase::WorkArea& copy, const ListContext& ctx,
                                            const std::unordered_map<std::string, double>& produce,
                                            const std::function<std::string(const std::string&)>& description) {
    const bool en = ctx.english;
    const Head h = head_of(copy);
    const std::string rule(137, '-');
    std::vector<std::string> out = {" ", " "};
    out.push_back(en ? "O R D E R E D  P R O D U C T S  F R O M  P R O D U C T I O N S"
                     : "P O R U Č E N I  P R O I Z V O D I  O D  P R O I Z V O D N J E");
    out.push_back((en ? "per purchase order number" : "po narudžbenici broj ") + h.number + "  " + h.date);
    out.push_back((en ? "in warehouse: " : "u objektu: ") + h.warehouse);
    out.push_back(rule);
    out.push_back(heads1(en, en ? "ORDERED" : "PORUČENO"));
    out.push_back(heads2(en));
    out.push_back(rule);
    int n = 0;
    for (copy.go_top(); !copy.eof(); copy.skip()) {
        if (copy.deleted()) continue;
        // The reservation's UUID_ is looked up among the item links that to_produce uses as keys.
        // A record with no match is skipped before the counter rises, so with the second of three
        // missing the rows are numbered 1 and 2. The quantity printed comes from the plan, not
        // from the record's KOLI_.
        const auto quantity = produce.find(text::trim(copy.str("UUID_")));
        if (quantity == produce.end()) continue;
        // With no description function, or no text for the article, the heading below is still
        // printed, followed by an empty line.
        const std::string text = indented(description ? description(text::trim(copy.str("ROBS_"))) : std::string());
        out.push_back(row1(copy, ++n, quantity->second));
        out.push_back(row2(copy));
        out.push_back(variant_line(copy));
        out.push_back(" ");
        out.push_back("Opis proizvoda:");
        out.push_back(text);
        out.push_back(rule);
    }
    out.push_back(" ");
    signature(out, h, en);
    out.push_back(" ");
    out.push_back("NAPOMENA: Ova Lista poručenih proizvoda dostavlja se licu ili službi");
    out.push_back("za planiranje proizvodnje i za formiranje Proizvodnog Naloga za proizvodnju.");
    out.push_back("NOTE: This List of Ordered Products is delivered to person or department");
    out.push_back("for production planning and for formation of Production Order for production.");
    return out;
}

namespace {

// The lines of the order's reserved products; nothing after the message that
// names what failed or says there are none. The selection is put back.
std::optional<std::vector<std::string>> reserved_lines_of(const Order& order) {
    // Declared before the area handle and so destroyed after it: the copy is closed first, then
    // the selection goes back, on every way out.
    xbase::SelectionGuard keep;
    const std::optional<std::string> copy = tidied_copy(order, "LISTA REZERVACIJA");
    if (!copy) return std::nullopt;
    xbase::AreaHandle area = open_copy(*copy, "LISTA REZERVACIJA");
    if (!area) return std::nullopt;
    if (live_records(*area) == 0) {
        // The copy is let go before the message, so it is not held open behind the box.
        area.reset();
        tolmir::C__PROCITAJ(nothing_text("Nema rezervisanih proizvoda po dokumentu:", "No reserved products per document:",
                                         order),
                            "NEMA REZERVISANIH PROIZVODA", 0, "G3");
        return std::nullopt;
    }
    // The result holds plain text only, so the copy can close on return and the report is written
    // without it.
    return reserved_list_lines(*area, ListContext{session::session().english()});
}

// What the production order would ask of production for each item of the
// order (by LINK_, trimmed), its reservations read from the copy; nothing
// after the network message naming the order items when they cannot be read.
std::optional<std::unordered_map<std::string, double>> to_produce(const Order& order, xbase::WorkArea& copy) {
    const session::Session& s = session::session();
    std::unordered_map<std::string, double> out;
    try {
        // The plan works from the same copied records that the list prints, so a reservation
        // changed by someone else in the meantime cannot make the two disagree.
        const auto reservations = docs::read_product_reservations(copy, s.object.MAG);
        xbase::UseResult r = open_data_table(s.docs.Sta_dok, "PORSTAVKE", xbase::OpenMode::Shared);
        if (!r) {
            tolmir::EC_K();
            tolmir::S_NET(kNetItems);
            return std::nullopt;
        }
        xbase::AreaHandle items = std::move(r.area);
        // If two plan lines carry the same link, the first one's quantity stays.
        for (const PlannedLine& l : plan_production(*items, order.uuid, reservations).lines) out.emplace(l.link, l.produce);
    } catch (const xbase::Error&) {
        tolmir::EC_K();
        tolmir::S_NET(kNetItems);
        return std::nullopt;
    }
    return out;
}

// The lines of the order's products ordered from production, with their
// descriptions; as reserved_lines_of.
std::optional<std::vector<std::string>> ordered_lines_of(const Order& order) {
    xbase::SelectionGuard keep;
    // This map must outlive the call to ordered_list_lines, because the lambda passed there refers
    // to it instead of holding its own copy.
    const std::unordered_map<std::string, std::string> texts = descriptions();
    const std::optional<std::string> copy = tidied_copy(order, "LISTA PORUČENIH PROIZVODA");
    if (!copy) return std::nullopt;
    xbase::AreaHandle area = open_copy(*copy, "LISTA PORUČENIH PROIZVODA");
    if (!area) return std::nullopt;
    const std::optional<std::unordered_map<std::string, double>> produce =
        to_produce(order, *area);
    if (!produce) return std::nullopt;
    // Only what production is asked for: lines reserved wholly from stock are none of it.
    bool any = false;
    // Uses the same test as ordered_list_lines, stopping at the first match, so that function is
    // not called for a list that would have no rows.
    for (area->go_top(); !area->eof() && !any; area->skip())
        any = !area->deleted() && produce->count(text::trim(area->str("UUID_"))) > 0;
    if (!any) {
        area.reset();
        tolmir::C__PROCITAJ(nothing_text("Nema poručenih proizvoda po dokumentu:", "No products ordered per document:",
                                         order),
                            "NEMA PORUČENIH PROIZVODA", 0, "G3");
        return std::nullopt;
    }
    return ordered_list_lines(*area, ListContext{session::session().english()}, *produce, [&texts](const std::string& code) {
        const auto it = texts.find(code);
        return it == texts.end() ? std::string() : it->second;
    });
}

// The routines' edge: the selected area, whose record the hand-off names, and
// the order of the order list's record.
struct Caller {
    // Not owned, and may be null. It has to stay open until write_and_hand_off has read the number
    // and identity from its record.
    const xbase::WorkArea* area;
    Order order;
};
// Must run before a list opens its tables, while the selected area is still the one the user
// called from.
Caller caller_now() { return Caller{xbase::area(xbase::selected()), order_of_list(xbase::area(kListAlias))}; }

}  // namespace

// Returns true only once the report has been handed off; an order without reservations gives false
// just as a failure does, each after its own message.
bool VIDI_LISTU_REZERVACIJA() {
    xbase::SelectionGuard keep;
    const Caller caller = caller_now();
    const std::optional<std::vector<std::string>> lines = reserved_lines_of(caller.order);
    if (!lines) return false;
    return write_and_hand_off(caller.area, *lines, " REZERVISANI PROIZVODI PO NARUDŽBINI - ",
                              " RESERVED PRODUCTS PER ORDER - ");
}

// Follows the same steps as VIDI_LISTU_REZERVACIJA and returns false also when the order has
// reservations but none of its items is in the production plan.
bool VIDI_LISTU_PORUCENIH_PROIZVODA__() {
    xbase::SelectionGuard keep;
    const Caller caller = caller_now();
    const std::optional<std::vector<std::string>> lines = ordered_lines_of(caller.order);
    if (!lines) return false;
    return write_and_hand_off(caller.area, *lines, " PORUČENI PROIZVODI PO NARUDŽBINI - ",
                              " ORDERED PRODUCTS PER ORDER - ");
}

}  // namespace planning
