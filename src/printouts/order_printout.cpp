/*
 * Builds the text printout of a customer order and passes the finished file on for viewing or
 * printing. _PREGLEDSTAMPA_TXT_DOKUMENTA starts it for the order selected on entry;
 * PRAVI_TXT_FILE_DOKUMENTA gathers the session values, and write_order_printout copies the order's
 * items into a working table, reads the order's special data and writes head, item table and foot
 * in that order. The section builders only return lines, so the report file is written in one
 * place, after the required tables have been read. Amounts are summed as stored and divided by the
 * context's rate when they are formatted. The article description register and the memo check
 * listing are separate entries that do not take part in this path.
 */
#include "printouts/order_printout.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "docs/base/list_ops_common.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/guard.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "printouts/text_report.h"
#include "session/session.h"
#include "settings/readers.h"
#include "tables/data_files.h"

namespace printouts {

namespace {

constexpr std::size_t kMargin = 2;
constexpr const char* kTitle = " NARUDŽBENICA DOBIJENA OD KUPCA - ";
// The dash groups match the column widths used for the headings and item rows: 5, 5, 25, 3, 10,
// 13, 11, 11, 15 and 13, which with nine blanks make 120 characters. A width changed in the table
// has to be changed here too.
constexpr const char* kRule =
    "----- ----- ------------------------- --- ---------- ------------- ----------- ----------- --------------- "
    "-------------";

std::string pad(const std::string& s, std::size_t w) { return text::pad_right(s, w); }
// Cuts before padding, so a long text cannot push the columns after it: rpad("12345", 3) gives
// 123, while rpad("7", 3) gives two blanks and 7.
std::string rpad(const std::string& s, std::size_t w) { return text::pad_left(text::left(s, w), w); }

double round2(double v) { return docs::round_to(v, 2); }

// The ten columns of a table line, one blank between them.
std::string columns(const std::vector<std::pair<std::string, std::size_t>>& left,
                    const std::vector<std::pair<std::string, std::size_t>>& right) {
    std::string out;
    // The separating blank depends on out being empty, not on a position in the list, so the first
    // column needs a width above 0 for the second one to get its blank.
    for (const auto& [t, w] : left) out += (out.empty() ? "" : " ") + pad(t, w);
    for (const auto& [t, w] : right) out += " " + rpad(t, w);
    return out;
}

// The rate as its line shows it: a whole rate without decimals.
std::string rate_text(double kurs) {
    char buf[64];
    // A rate of 117 prints as 117, while 117.25 is first formatted as 117.250000 and then loses
    // its trailing zeros to become 117.25.
    if (kurs == std::floor(kurs) && std::fabs(kurs) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", kurs);
    } else {
        std::snprintf(buf, sizeof buf, "%.6f", kurs);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        return s;
    }
    return buf;
}

std::string firm_block(const std::string& label, const std::string& firm, const std::string& orderer,
                       const std::string& place) {
    return label + pad(firm, 35) + " " + pad(orderer, 35) + " " + pad(place, 35);
}

}  // namespace

// Finds the record by the order's UUID_ and leaves the area positioned on it, which is what the
// field reads below rely on. Without a match the default-constructed data comes back, and the
// caller gets no sign of the difference.
OrderSpecialData read_order_special_data(xbase::WorkArea& special, const std::string& identity) {
    OrderSpecialData d;
    if (!special.locate([&identity](xbase::WorkArea& a) { return a.str("UUID_") == identity; })) return d;
    const auto f = [&special](const char* name) { return special.str(name); };
    d.OBJ0 = f("OBJ0_"), d.NAZ0 = f("NAZ0_"), d.NAU0 = f("NAU0_"), d.ADR0 = f("ADR0_"), d.MES0 = f("MES0_");
    d.TEL0 = f("TEL0_"), d.LIC0 = f("LIC0_"), d.PIB0 = f("PIB0_"), d.MBR0 = f("MBR0_");
    d.OBJ3 = f("OBJ3_"), d.NAZ3 = f("NAZ3_"), d.NAU3 = f("NAU3_"), d.ADR3 = f("ADR3_"), d.MES3 = f("MES3_");
    d.TEL3 = f("TEL3_"), d.LIC3 = f("LIC3_");
    // The names do not run in parallel here: the field NOTE_ goes into NOTE0, which the foot
    // prints under the notes heading, while NOTE1 is the header text and NOTE2 the footer text.
    d.NOTE1 = f("NOTE1_"), d.NOTE0 = f("NOTE_"), d.NOTE2 = f("NOTE2_");
    d.KOPRAVI = f("KOPRAVI_"), d.NAZ1 = f("NAZ1_"), d.ADR1 = f("ADR1_"), d.MES1 = f("MES1_");
    d.TEL1 = f("TEL1_"), d.LIC1 = f("LIC1_");
    d.KOPRIMA = f("KOPRIMA_"), d.NAZ2 = f("NAZ2_"), d.ADR2 = f("ADR2_"), d.MES2 = f("MES2_");
    d.TEL2 = f("TEL2_"), d.LIC2 = f("LIC2_");
    return d;
}

// Takes what the printout needs out of the session, so the section builders work without it. The
// descriptions switch is not set here; PRAVI_TXT_FILE_DOKUMENTA sets it afterwards.
OrderPrintContext order_print_context(const session::Session& s) {
    OrderPrintContext c;
    c.P_NAZIV = s.firm.P_NAZIV, c.P_LICE = s.firm.P_LICE, c.P_ADR = s.firm.P_ADR;
    c.P_MESTO = s.firm.P_MESTO, c.P_TEL = s.firm.P_TEL, c.P_ZIRORN = s.firm.P_ZIRORN;
    c.P_PORRN = s.firm.P_PORRN, c.P_MG_MA_BR = s.firm.P_MG_MA_BR, c.P_GKDIR = s.firm.P_GKDIR;
    c.naziv_dokumenta = s.naziv_dokumenta;
    c.OBJEKATIME = s.object.OBJEKATIME;
    // The rate is a divisor throughout the item table, so zero or a negative rate becomes 1 and
    // the amounts print unconverted.
    c.kurs = s.kurs > 0 ? s.kurs : 1;
    return c;
}

// Only the first character counts, and its case matters: "K" and "K1" both give POSLATA
// PROFAKTURA, while "k", an empty text or an unlisted letter gives BEZ STATUSA.
std::string status_text(const std::string& ZNAK_) {
    static const std::pair<char, const char*> kTexts[] = {
        {'R', "U RADU"},           {'P', "POSLATA PONUDA"},     {'Y', "PRIHVAĆENA PONUDA"},
        {'N', "ODBIJENA PONUDA"},  {'K', "POSLATA PROFAKTURA"}, {'F', "POSLATA FAKTURA"},
        {'O', "POSLATA OTPREMNICA"}, {'Z', "ZATVORENO PLAĆENO"}, {'X', "ZATVORENO NEPLAĆENO"}};
    if (!ZNAK_.empty()) {
        for (const auto& [letter, status] : kTexts) {
            if (ZNAK_[0] == letter) return status;
        }
    }
    return "BEZ STATUSA";
}

// Returns the head as lines, with the firm, the orderer and the place of delivery side by side.
// The row labels belong to the firm's column only. The other two columns spend the first row on
// their own headings, so their values run one row lower: NAZ0 and NAZ3 stand beside P_LICE, and
// the orderer's address ADR0 stands in the row labelled MESTO.
std::vector<std::string> _NASLOV_DOKUMENTA(const ops::OrderRef& order, const OrderSpecialData& d,
                                           const OrderPrintContext& c) {
    const std::string none(35, ' ');
    std::vector<std::string> out;
    out.push_back(" ");
    out.push_back(c.naziv_dokumenta);
    out.push_back(firm_block("FIRMA     :", c.P_NAZIV, "NARUČILAC " + d.OBJ0, "MESTO ISPORUKE " + d.OBJ3));
    out.push_back(firm_block("          :", c.P_LICE, d.NAZ0, d.NAZ3));
    out.push_back(firm_block("ADRESA    :", c.P_ADR, d.NAU0, d.NAU3));
    out.push_back(firm_block("MESTO     :", c.P_MESTO, d.ADR0, d.ADR3));
    out.push_back(firm_block("TELEFONI  :", c.P_TEL, d.MES0, d.MES3));
    out.push_back(firm_block("RAČUN     :", c.P_ZIRORN, d.TEL0, d.TEL3));
    out.push_back(firm_block("PIB       :", c.P_PORRN, d.LIC0, d.LIC3));
    out.push_back(firm_block("MBR       :", c.P_MG_MA_BR, "PIB: " + d.PIB0, none));
    out.push_back(firm_block("eMAIL     :", c.P_GKDIR, "MBR: " + d.MBR0, none));
    for (int i = 0; i < 4; ++i) out.push_back(" ");
    out.push_back("NARUDŽBENICA KUPCA BROJ " + text::trim(order.BRJ0_));
    out.push_back("DATUM FORMIRANJA: " + docs::dmy(order.DAT0_) + "  " + "STATUS NARUDŽBENICE: " +
                  status_text(order.str("ZNAK_")));
    out.push_back(" ");
    out.push_back(" ");
    out.push_back("NARUDŽBENICA FORMIRANA PO DOKUMENTU: " + pad(order.str("BRJ1_"), 12) + " DATUM " +
                  docs::dmy(order.date("DAT1_")) + " ZAHTEVANI ROK ISPORUKE DO " + docs::dmy(order.date("VAL1_")));
    out.push_back("ISPORUKA IZ PRODAJNOG OBJEKTA: " + c.OBJEKATIME);
    out.push_back(" ");
    out.push_back("HEDER TEKST:");
    out.push_back(d.NOTE1);
    return out;
}

// Looks up the description linked to an item and splits it into trimmed lines. A missing record
// and a blank description both give an empty list. The area must be ordered by LINK_, since both
// the seek and the early stop depend on it.
std::vector<std::string> _OPIS_ARTIKLA_PRIPREMI_ZA_STAMPU(xbase::WorkArea& descriptions, const std::string& link) {
    const std::string wanted = text::trim(link);
    std::string description;
    // The first record in index order whose trimmed link is the item's: a
    // seek to the first key beginning with it, then on over the keys that do.
    if (descriptions.seek(xbase::Value(wanted), false)) {
        for (; !descriptions.eof(); descriptions.skip()) {
            const std::string stored = descriptions.str("LINK_");
            if (text::trim(stored) == wanted) {
                description = descriptions.str("OPIS_");
                break;
            }
            // Keys with the same beginning lie together in the index, so the first one that begins
            // differently ends the search. For link 12, a key 123 is passed over and the scan goes
            // on, while 13 stops it.
            if (stored.compare(0, wanted.size(), wanted) != 0) break;
        }
    }
    description = text::trim(description);
    std::vector<std::string> lines;
    if (description.empty()) return lines;
    // The memo editor's soft line ends (byte 141 of the code page) are line ends too.
    std::string t;
    for (std::size_t i = 0; i < description.size(); ++i) {
        // Each of these characters takes two bytes in UTF-8, hence the comparison of two bytes and
        // the extra step of i. Without that step the second byte would be left behind in the text
        // as a broken character.
        if (description.compare(i, 2, "\u0164") == 0 || description.compare(i, 2, "\u008d") == 0) {
            t += '\r';
            ++i;
        } else {
            t += description[i];
        }
    }
    std::string piece;
    const auto flush = [&] {
        // Empty pieces are dropped, so a CR LF pair counts as one line end and wholly empty lines
        // vanish: "a", CR LF, CR LF, "b" gives two lines. A line holding only blanks is not empty
        // at this test and stays as a line of its own.
        if (!piece.empty()) lines.push_back(text::trim(piece));
        piece.clear();
    };
    for (char ch : t) {
        if (ch == '\r' || ch == '\n') {
            flush();
        } else {
            piece += ch;
        }
    }
    flush();
    return lines;
}

// Sets the description lines in by 12 blanks, which is where the name column starts: two columns
// of 5, each followed by a blank.
std::vector<std::string> _OPIS_ARTIKLA_STAMPA(xbase::WorkArea& descriptions, const std::string& link) {
    std::vector<std::string> out;
    for (const std::string& l : _OPIS_ARTIKLA_PRIPREMI_ZA_STAMPU(descriptions, link))
        out.push_back(std::string(12, ' ') + text::pad_right(l, 57));
    return out;
}

// Has three kinds of result: the description text, an empty string when a file of the register or
// a matching record is missing, and nullopt when the table is there but could not be opened.
// OPIS_ARTIKLA_CITANJE shows a message for the last kind only.
std::optional<std::string> register_description(const DescriptionRegister& reg, const std::string& code) {
    for (const std::string* name : {&reg.table, &reg.memo, &reg.index}) {
        if (!tables::data_file_exists(*name)) return std::string();
    }
    xbase::UseOptions shared;
    shared.indexes = {tables::data_path(reg.index)};
    shared.restore_selection = true;
    const std::string alias = std::filesystem::path(reg.table).stem().string();
    xbase::UseResult r = xbase::use(tables::data_path(reg.table), alias, shared);
    if (r.status == xbase::OpenStatus::NotFound) return std::string();
    if (!r) return std::nullopt;
    if (!r.area->seek(xbase::Value(code), false)) return std::string();
    return r.area->str("OPIS_");
}

// Returns an empty string both for an article without a description and after a failure, so
// callers cannot tell the two apart from the result; the user sees a message only for a failure.
std::string OPIS_ARTIKLA_CITANJE(const std::string& code) {
    xbase::SelectionGuard keep;
    std::optional<std::string> found;
    try {
        found = register_description(DescriptionRegister{}, code);
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        return {};
    }
    if (!found) {
        tolmir::S_NET("Registar opisa artikala");
        return {};
    }
    return *found;
}

std::vector<std::string> check_printout_lines(const std::string& text, const std::vector<std::string>& lines) {
    std::vector<std::string> out = {"Izvorni tekst iz memo polja:", text, "--------------------------",
                                    "Array tekst " + std::to_string(lines.size()), " "};
    out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

// Writes the check listing with no margin and shows it only if closing the file succeeded. The old
// file is removed first, and an error in doing so is ignored because ec is not looked at.
void STAMPAJ(const std::string& text, const std::vector<std::string>& lines) {
    const std::string file = tolmirx::CTXT();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    ReportFile out(file, 0);
    for (const std::string& l : check_printout_lines(text, lines)) out.line(l);
    if (!out.close()) {
        tolmir::C_GRESKA(not_written(file), "STOP");
        return;
    }
    tolmir::LISTAJ(file, {}, false);
}

// Walks the items from the top in the order the table has them and returns the headings, one row
// per item with its description lines, and the totals. A null descriptions pointer leaves the
// description lines out.
std::vector<std::string> FK_TABELA_DOKUMENTA3(xbase::WorkArea& items, xbase::WorkArea* descriptions,
                                              const std::string& currency, const OrderPrintContext& c) {
    const double kurs = c.kurs;
    std::vector<std::string> out;
    out.push_back("Kurs = " + rate_text(kurs));
    out.push_back(kRule);
    out.push_back(columns({{"ŠIFRA", 5}, {"VP", 5}, {"N A Z I V  I  O P I S", 25}, {"JMR", 3}},
                          {{"KOLIČINA", 10}, {"UPC UGOVORENA", 13}, {"RABAT", 11}, {"PDV", 11}, {"UGOVORENA", 15},
                           {"UGOVORENA", 13}}));
    out.push_back(columns({{"", 5}, {"", 5}, {"", 25}, {"", 3}},
                          {{"", 10}, {"PRODAJNA CENA", 13}, {"%", 11}, {"%", 11}, {"PRODAJNA VRED", 15},
                           {"PRODAJNA CENA", 13}}));
    out.push_back(columns({{"", 5}, {"", 5}, {"", 25}, {"", 3}},
                          {{"", 10}, {"", 13}, {"", 11}, {"", 11}, {"-RAB+AKC+PDV", 15}, {"-RAB+AKC+PDV", 13}}));
    out.push_back(kRule);

    long br_stavki = 0;
    double sum_rabd = 0, sum_ppod = 0, sum_kupac = 0;
    for (items.go_top(); !items.eof(); items.skip()) {
        ++br_stavki;
        const double koli = items.num("KOLI_");
        // The customer's value is VRED_FBR_ less the discount RABD_, plus VRED_NAB_, VRED_FAK_ and
        // the tax PPOD_. With 100, 10, 0, 5 and 19 it is 114.
        const double XKUPAC = items.num("VRED_FBR_") - items.num("RABD_") + items.num("VRED_NAB_") +
                              items.num("VRED_FAK_") + items.num("PPOD_");
        // The unit price is rounded here, before conversion, and again after it. A price of 1.234
        // becomes 1.23 and at a rate of 0.5 prints as 2.46, where a single rounding would give
        // 2.47.
        const double XCENA = round2(tolmir::NULA(XKUPAC, koli));
        out.push_back(columns({{items.str("ROBS_"), 5}, {items.str("DOBO_"), 5}, {items.str("ROBN_"), 25},
                               {items.str("MERA_"), 3}},
                              {{text::left(tolmir::KOLICINA__DECIMALI(koli), 10), 10},
                               {text::transform(round2(items.num("CENA_FBR_") / kurs), "99,999,999.99"), 13},
                               {text::transform(items.num("RABP_"), "9999,999.99"), 11},
                               {text::transform(items.num("PPUP_"), "99999999999"), 11},
                               {text::transform(round2(XKUPAC / kurs), "9999,999,999.99"), 15},
                               {text::transform(round2(XCENA / kurs), "99,999,999.99"), 13}}));
        if (descriptions) {
            for (std::string& l : _OPIS_ARTIKLA_STAMPA(*descriptions, items.str("LINK_"))) out.push_back(std::move(l));
        }
        out.push_back(kRule);
        // The sums take the stored, unconverted amounts and are divided by the rate once, at the
        // end. Three items worth 10.00 at a rate of 3 print as 3.33 each, yet the total reads
        // 10.00, so it can differ from the sum of the printed rows.
        sum_rabd += items.num("RABD_");
        sum_ppod += items.num("PPOD_");
        sum_kupac += XKUPAC;
    }
    // The number of items stands in the first column, and the currency takes the place of a total
    // in the last one, since unit prices are not summed.
    out.push_back(columns({{std::to_string(br_stavki), 5}, {"", 5}, {"SVEGA", 25}, {"", 3}},
                          {{"", 10}, {"", 13}, {text::transform(round2(sum_rabd / kurs), "9999,999.99"), 11},
                           {text::transform(round2(sum_ppod / kurs), "9999,999.99"), 11},
                           {text::transform(round2(sum_kupac / kurs), "9999,999,999.99"), 15}, {currency, 11}}));
    out.push_back(kRule);
    return out;
}

// Returns the foot: footer text, notes and the two signature blocks. Each left part is padded to
// 80 characters so that the right block, for KOPRIMA, begins at the same position in each row.
std::vector<std::string> _KRAJ_DOKUMENTA(const OrderSpecialData& d) {
    const auto two = [](const std::string& left, const std::string& right) {
        return text::pad_right(left, 80) + right;
    };
    return {"FOOTER TEKST:",
            NAPRAVI_REDOVE1(d.NOTE2, 120, "\r\n"),
            " ",
            "B E L E Š K E  U Z  N A R U D Ž B E N I C U:",
            NAPRAVI_REDOVE1(d.NOTE0, 120, "\r\n"),
            " ",
            " ",
            two("NARUDŽBENICU PRIMIO I OBRADIO:", "NARUDŽBENICA ARHIVIRANA KOD:           ."),
            two(d.KOPRAVI, d.KOPRIMA),
            two(d.NAZ1, d.NAZ2),
            two(d.MES1, d.MES2),
            two(d.ADR1, d.ADR2),
            two(d.TEL1, d.TEL2),
            two(d.LIC1, d.LIC2)};
}

OrderPrintTables OrderPrintTables::of(const session::Session& s) {
    // The values are matched by position, so this order must follow the members of
    // OrderPrintTables. They are all names of files, and a swap would compile without complaint.
    return {s.docs.Spi_dod, s.docs.Sta_dok, s.docs.Sta_dokB, s.docs.Sta_memo, s.docs.Sta_memoL};
}

namespace {

// The order's items copied into the temporary table, in the items' number order.
ops::Outcome copy_items(const std::string& number, const std::string& copy, const OrderPrintTables& t) {
    xbase::SetResult r = xbase::open_set(
        {docs::data_table(t.items, "oSTAVKE", xbase::OpenMode::Shared, {{t.items_index, "BRJ0_"}}, t.items)});
    if (!r) return ops::Outcome::of(r);
    xbase::WorkArea& items = r.set[0];
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    if (items.seek(xbase::Value(number), false)) {
        xbase::Scope of_order = xbase::Scope::rest();
        // The index on BRJ0_ keeps an order's items together, so the copy can start at the record
        // found and end at the first other number. The whole trimmed number is compared, which
        // keeps the items of order 123 out of the copy for order 12.
        of_order.as_long_as([&number](xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == number; });
        xbase::copy_to(items, copy, {}, of_order);
    } else {
        // An order without items still gets a table, only an empty one, so that the caller can
        // open it and refuse the printout by its record count.
        xbase::copy_structure(items, copy);
    }
    r.set.close();
    return ops::Outcome::done();
}

}  // namespace

// Checks and reads come first and the report file is opened last, so a refusal on the way leaves
// text_file untouched. Only errors from opening the descriptions are caught here; any other
// xbase::Error passes to the caller. The item copy stays open through copy while the table is
// built from it.
ops::Outcome write_order_printout(const ops::OrderRef& order, const std::string& text_file,
                                  const std::string& item_copy, const OrderPrintTables& t,
                                  const OrderPrintContext& ctx) {
    const std::string number = text::trim(order.BRJ0_);
    for (const std::string* name : {&t.special, &t.items, &t.descriptions}) {
        if (!tables::data_file_exists(*name)) return ops::Outcome::refused(*name, "Nema fajla");
    }
    if (ops::Outcome o = copy_items(number, item_copy, t); !o.ok()) return o;

    xbase::UseOptions exclusive;
    exclusive.mode = xbase::OpenMode::Exclusive;
    exclusive.restore_selection = true;
    xbase::UseResult copy = xbase::use(item_copy, "DOK", exclusive);
    if (!copy) return ops::Outcome::failed(copy.reason);
    if (copy.area->reccount() == 0)
        return ops::Outcome::refused("DOKUMENT " + number + " NEMA PODATAKA O ARTIKLIMA");

    // The special data is read before anything is written: a busy table gives no printout.
    OrderSpecialData data;
    {
        xbase::SetResult special =
            xbase::open_set({docs::data_table(t.special, "oSPISAK1", xbase::OpenMode::Shared, {}, t.special)});
        if (!special) return ops::Outcome::of(special);
        data = read_order_special_data(special.set[0], order.UUID_);
    }

    // Descriptions that cannot be opened are left out without a word.
    std::optional<xbase::SetResult> memo;
    if (ctx.descriptions) {
        try {
            memo = xbase::open_set({docs::data_table(t.descriptions, "Sta_memo", xbase::OpenMode::Shared,
                                                     {{t.descriptions_index, "LINK_"}}, t.descriptions)});
        } catch (const xbase::Error&) {
            memo.reset();
        }
    }
    // Both tests are needed: memo is empty when descriptions are switched off or opening threw,
    // and it can also hold a result that reports failure. The pointer refers into memo, which
    // therefore has to live until the item table is done.
    xbase::WorkArea* descriptions = memo && *memo ? &memo->set[0] : nullptr;

    ReportFile out(text_file, kMargin);
    for (const std::string& l : _NASLOV_DOKUMENTA(order, data, ctx)) out.line(l);
    for (const std::string& l : FK_TABELA_DOKUMENTA3(*copy.area, descriptions, order.str("RSD_"), ctx)) out.line(l);
    for (const std::string& l : _KRAJ_DOKUMENTA(data)) out.line(l);
    // Write problems are reported when the file is closed, so success may be returned only after
    // this check.
    if (!out.close()) return ops::Outcome::failed(not_written(text_file));
    return ops::Outcome::done();
}

// Keeps the name of the latest item copy for the life of the program. The reference lets
// PRAVI_TXT_FILE_DOKUMENTA replace it on each run, and other code can read it after the run.
std::string& radni_DOK() {
    static std::string name;
    return name;
}

// Returns false without a message when no order is selected; otherwise the result is that of
// showing the outcome. A thrown table error is turned into a failed outcome, so both kinds of
// failure take the same way out.
bool PRAVI_TXT_FILE_DOKUMENTA(const std::string& text_file) {
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return false;
    radni_DOK() = tolmir::GDETMP("DR");
    session::Session& s = session::session();
    OrderPrintContext ctx = order_print_context(s);
    ctx.descriptions = settings::STAMPA__OPISA_ARTIKLA() == 1;
    ops::Outcome o = ops::Outcome::done();
    try {
        o = write_order_printout(*order, text_file, radni_DOK(), OrderPrintTables::of(s), ctx);
    } catch (const xbase::Error& e) {
        o = ops::Outcome::failed(dialogs::failure_text(e));
    }
    if (!o.ok()) {
        std::error_code ec;
        // Removes whatever was written before the failure, so that a partial printout is not left
        // under the name the caller passed in.
        std::filesystem::remove(text_file, ec);
    }
    return ops::show(o);
}

void _PREGLEDSTAMPA_TXT_DOKUMENTA(int mode) {
    xbase::SelectionGuard keep;
    const int caller = xbase::selected();
    const std::string file = tolmirx::CTXT();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (!PRAVI_TXT_FILE_DOKUMENTA(file)) return;
    // OrderRef::selected depends on the current work area, so the caller's area is selected again
    // before the order is read for its number and UUID_.
    xbase::select(caller);
    const auto order = ops::OrderRef::selected();
    if (!order) return;
    // Mode 2 is passed through and any other value becomes 1. The columns are lined up with
    // blanks, so the font has to be a fixed-width one such as Consolas.
    hand_off(file, order->BRJ0_, order->UUID_, kTitle, mode == 2 ? 2 : 1, "Consolas", 7);
}

}  // namespace printouts
