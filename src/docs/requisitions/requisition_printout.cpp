/*
 * Prints a material requisition: its head and lines are read from the tables of one warehouse,
 * laid out as fixed-width text, written to a file and handed to the report viewer or printer.
 * RequisitionPrint carries everything between these stages, and its exchange rate has to be set
 * before the reading, because the amounts are converted as the lines are read. The text comes in
 * two layouts, grouped by product or totalled by warehouse and material; both sort the lines first
 * and then print a block with a sum for each run of equal keys. Two lookups of names by code
 * complete it.
 */
#include "docs/requisitions/requisition_printout.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "docs/base/exchange_rate.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/tolmirx_text_file.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"

namespace docs {
namespace {

constexpr const char* kValues = "999,999,999,999.99";  // mmm
const std::string kRule = "  " + std::string(81, '-');
const std::string kSigners = "  FORMIRAO:                          IZDAO:                                 PRIMIO:";

// Ties the wait message to a scope, so that it is taken down on an early return or a throw as
// well. The text is kept because EC_K gets the same one as EC_P.
struct WaitBox {
    explicit WaitBox(std::string text) : text_(std::move(text)) { tolmir::EC_P(text_); }
    ~WaitBox() { tolmir::EC_K(text_); }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
    std::string text_;
};

// The widths add up to the 83 columns of kRule: two blanks, then 5, 25, 14, 3, 11 and 18 with
// single blanks between. A changed width has to be followed in kRule, the column headings and
// sum_block.
std::string material_line(const RequisitionLine& l) {
    return "  " + text::pad_right(l.ROBS_, 5) + " " + text::pad_right(l.ROBN_, 25) + " " + text::transform(l.KOLI_, "99,999,999.999") + " " +
           text::pad_right(l.MERA_, 3) + " " + text::transform(l.CENA_VPR_, "9999,999.99") + " " + text::transform(l.VRED_VPR_, kValues);
}

// The label ends at column 65 (45 blanks and 20 characters), where the value column of
// material_line begins, so the sum stands under the values it adds.
void sum_block(std::vector<std::string>& out, const std::string& label, double sum) {
    const std::string dashes = std::string(65, ' ') + std::string(18, '-');
    out.push_back(dashes);
    out.push_back(std::string(45, ' ') + text::pad_right(label, 20) + text::transform(sum, kValues));
    out.push_back(dashes);
}

// The padding keeps the two parts apart: "12" with "3" and "1" with "23" would otherwise both read
// "123". Without variants, lines that differ only in DOBO_ fall into one group.
std::string product_key(const RequisitionLine& l, bool variants) {
    return variants ? text::pad_right(l.SIFRA_, 5) + text::pad_right(l.DOBO_, 5) : text::pad_right(l.SIFRA_, 5);
}
std::string warehouse_key(const RequisitionLine& l) { return text::pad_right(l.OPST_, 2) + text::pad_right(l.ROBS_, 5); }

// One line per warehouse and material, in key order: the quantities and
// values summed, every other field from the first line of the key.
std::vector<RequisitionLine> warehouse_totals(std::vector<RequisitionLine> lines) {
    // The sort is stable, so the first line of a key is the one that came first in the input, and
    // its price is the one printed: 2 at 10 and 3 at 12 become 5 at 10 with the value 56. It also
    // puts equal keys side by side, which lets the loop compare with the last total only.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return warehouse_key(a) < warehouse_key(b); });
    std::vector<RequisitionLine> totals;
    for (const auto& l : lines) {
        if (!totals.empty() && warehouse_key(totals.back()) == warehouse_key(l)) {
            totals.back().KOLI_ += l.KOLI_;
            totals.back().VRED_NAB_ += l.VRED_NAB_;
            totals.back().VRED_VPR_ += l.VRED_VPR_;
        } else {
            totals.push_back(l);
        }
    }
    return totals;
}

}  // namespace

std::string session_date(const xbase::Date& d) {
    // As wide as a real date, 10 characters, so the text after it does not shift.
    if (!d.ok()) return "  .  .    ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return buf;
}

std::string general_number(double value) {
    std::ostringstream s;
    // Up to 15 significant digits without trailing zeros: 117.5 prints as "117.5" and 1 as "1",
    // while the binary noise of a sum such as 0.1 + 0.2 is rounded away.
    s.precision(15);
    s << value;
    return s.str();
}

// A rate of 1 or less, zero included, means no conversion, and the amount comes back unrounded;
// this also keeps the division away from zero. At 117.5, 100 becomes 0.85.
double in_currency(double amount, double kurs) { return kurs > 1 ? round_to(amount / kurs, 2) : amount; }

RequisitionLine requisition_line(const xbase::WorkArea& a) {
    RequisitionLine l;
    l.BRJ0_ = a.str("BRJ0_");
    l.SIFRA_ = a.str("SIFRA_");
    l.DOBO_ = a.str("DOBO_");
    l.NAZIV_ = a.str("NAZIV_");
    l.JMERE_ = a.str("JMERE_");
    l.KOLIC_ = a.num("KOLIC_");
    l.OPST_ = a.str("OPST_");
    l.ROBS_ = a.str("ROBS_");
    l.ROBN_ = a.str("ROBN_");
    l.MERA_ = a.str("MERA_");
    l.KOLI_ = a.num("KOLI_");
    l.CENA_VPR_ = a.num("CENA_VPR_");
    l.VRED_VPR_ = a.num("VRED_VPR_");
    l.VRED_NAB_ = a.num("VRED_NAB_");
    return l;
}

std::optional<RequisitionLayout> requisition_layout(const std::optional<std::string>& name) {
    // No name at all means the product layout, but an unknown name gives nothing, which
    // TREBOVANJE_TXT_FAJL answers with an error box and an empty file name.
    if (!name || *name == "PROIZVODI") return RequisitionLayout::Products;
    if (*name == "MAGACINI") return RequisitionLayout::Warehouses;
    return std::nullopt;
}

std::vector<std::string> requisition_text(const RequisitionPrint& p, RequisitionLayout layout) {
    const RequisitionHead& h = p.head;
    const FirmLines& f = p.firm;
    std::vector<std::string> out;
    const std::string dashes26(26, '-');
    const std::string number = text::trim(h.BRJ0_);
    out.push_back("FIRMA     :" + text::pad_right(f.P_NAZIV, 38) + " " + "TREBOVANJE IZ OBJEKTA: " + h.MAGS_);
    out.push_back("          :" + text::pad_right(f.P_LICE, 38) + " " + h.MAGN_);
    out.push_back("ADRESA    :" + text::pad_right(f.P_ADR, 38) + " " + dashes26);
    out.push_back("MESTO     :" + text::pad_right(f.P_MESTO, 38) + " " + "ZA PROIZVODNI POGON : " + h.DOBS_);
    out.push_back("TELEFONI  :" + text::pad_right(f.P_TEL, 38) + " " + text::pad_right(h.DOBN_, 25));
    out.push_back("RACUN     :" + text::pad_right(f.P_ZIRORN, 38) + " " + dashes26);
    out.push_back("PIB       :" + text::pad_right(f.P_PORRN, 38) + " " + "PROIZVODNI NALOG " + number);
    out.push_back(" ");
    out.push_back("");
    out.push_back("");
    out.push_back("TREBOVANJE MATERIJALA Br. " + number + " " + session_date(h.DAT0_));
    out.push_back("");

    std::vector<RequisitionLine> rows = p.lines;
    if (layout == RequisitionLayout::Products)
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return product_key(a, p.variants) < product_key(b, p.variants);
        });
    else
        rows = warehouse_totals(std::move(rows));

    out.push_back("Formirano automatski po PROIZVODNOM NALOGU Br. " + (rows.empty() ? std::string(12, ' ') : text::pad_right(rows[0].BRJ0_, 12)));
    out.push_back(layout == RequisitionLayout::Products ? "Specifikacija materijala po svakom pojedinačnom proizvodu"
                                                        : "ZBIRNA SPECIFIKACIJA REPROMATERIJALA PO MAGACINU MATERIJALA:");
    out.push_back("Devizni kurs = " + general_number(p.kurs));

    double total = 0;
    std::size_t i = 0;
    if (layout == RequisitionLayout::Products) {
        while (i < rows.size()) {
            // The heading takes its name, quantity and unit from the group's first line alone;
            // KOLIC_ is not summed over the lines.
            const RequisitionLine& first = rows[i];
            const std::string key = product_key(first, p.variants);
            const std::string quantity = text::trim(text::transform(first.KOLIC_, "999,999,999.999"));
            out.push_back(kRule);
            out.push_back("  MATERIJAL ZA PROIZVOD: " + text::pad_right(first.SIFRA_, 5) + " " +
                          (p.variants ? "Varijanta " + text::trim(first.DOBO_) + " " : std::string()) +
                          text::trim(first.NAZIV_) + "  (" + quantity + " " + text::trim(first.JMERE_) + " )");
            out.push_back(kRule);
            out.push_back("  ŠIFRA NAZIV MATERIJALA                KOLIČINA JMR  CENA PROS.           VREDNOST");
            out.push_back(kRule);
            double sum = 0;
            // Moves the outer loop's i on. The first row always matches its own key, so each pass
            // uses up at least one row and the outer loop ends.
            for (; i < rows.size() && product_key(rows[i], p.variants) == key; ++i) {
                out.push_back(material_line(rows[i]));
                sum += rows[i].VRED_VPR_;
                total += rows[i].VRED_VPR_;
            }
            sum_block(out, "ZBIR ZA PROIZVOD:   ", sum);
        }
        sum_block(out, "ZBIR ZA TREBOVANJE: ", total);
    } else {
        while (i < rows.size()) {
            const std::string code = text::pad_right(rows[i].OPST_, 2);
            out.push_back(" ");
            out.push_back("  MAGACIN MATERIJALA: " + code + " " + (p.object_name ? p.object_name(code) : std::string()));
            out.push_back(kRule);
            out.push_back("  SIFRA NAZIV MATERIJALA                KOLICINA JMR  CENA PROS.           VREDNOST");
            out.push_back(kRule);
            double sum = 0;
            // Breaks on the warehouse alone. This works because warehouse_key begins with OPST_,
            // so the sorted rows of one warehouse are contiguous.
            for (; i < rows.size() && text::pad_right(rows[i].OPST_, 2) == code; ++i) {
                out.push_back(material_line(rows[i]));
                sum += rows[i].VRED_VPR_;
                total += rows[i].VRED_VPR_;
            }
            sum_block(out, "ZBIR ZA MAGACIN:    ", sum);
        }
        sum_block(out, "ZBIR ZA TREBOVANJE: ", total);
        out.push_back(" ");
    }
    out.push_back(kSigners);
    out.push_back(" ");
    return out;
}

std::vector<RequisitionLine> requisition_lines(xbase::WorkArea& lines, const std::string& number, double kurs) {
    std::vector<RequisitionLine> out;
    // Record order, whatever index was active: the stable sorts in requisition_text then keep
    // lines of equal key in the order they were stored.
    lines.set_order(0);
    for (lines.go_top(); !lines.eof(); lines.skip()) {
        if (lines.deleted() || lines.str("BRJ0_") != number) continue;
        RequisitionLine l = requisition_line(lines);
        // Price and values are rounded separately, so price times quantity may miss the printed
        // value: 10 pieces at 100 and a rate of 117.5 show the price 0.85 and the value 8.51, not
        // 8.50.
        l.CENA_VPR_ = in_currency(l.CENA_VPR_, kurs);
        l.VRED_VPR_ = in_currency(l.VRED_VPR_, kurs);
        l.VRED_NAB_ = in_currency(l.VRED_NAB_, kurs);
        out.push_back(std::move(l));
    }
    return out;
}

// Needs print.kurs set by the caller and fills print.head and print.lines. The code "3" leads to
// TS_03.DBF for the head and TT_03.DBF for the lines. A head without lines still counts as done,
// and its printout then shows a total of zero.
ops::Outcome read_requisition(const std::string& object, const std::string& number, RequisitionPrint& print) {
    const auto code = material_warehouse_code(object);
    if (!code) return ops::Outcome::refused("NEMA TREBOVANJA " + number, "PODACI OŠTEĆENI");
    {
        xbase::SetResult list =
            xbase::open_set({data_table("TS_" + *code + ".DBF", "SPISAK", xbase::OpenMode::Shared, {}, "TREBOVANJE SPISAK")});
        if (!list) return ops::Outcome::of(list);
        xbase::WorkArea& a = list.set[0];
        bool found = false;
        // The first undeleted match wins. Its fields are copied before the loop's skip moves off
        // the record.
        for (a.go_top(); !a.eof() && !found; a.skip()) {
            if (a.deleted() || a.str("BRJ0_") != number) continue;
            found = true;
            print.head = {a.str("BRJ0_"), a.date("DAT0_"), a.str("MAGS_"), a.str("MAGN_"), a.str("DOBS_"), a.str("DOBN_")};
        }
        if (!found) return ops::Outcome::refused("NEMA TREBOVANJA " + number, "PODACI OŠTEĆENI");
    }
    xbase::SetResult lines =
        xbase::open_set({data_table("TT_" + *code + ".DBF", "STAVKE", xbase::OpenMode::Shared, {}, "TREBOVANJE")});
    if (!lines) return ops::Outcome::of(lines);
    WaitBox wait({});
    print.lines = requisition_lines(lines.set[0], number, print.kurs);
    return ops::Outcome::done();
}

std::string TREBOVANJE_TXT_FAJL(const RequisitionPrint& print, const std::optional<std::string>& layout) {
    const auto chosen = requisition_layout(layout);
    if (!chosen) {
        tolmir::STOP("GREŠKA", 1);
        return {};
    }
    const std::string file = tolmirx::CTXT();
    WaitBox wait("Formira se...");
    tolmirx::ReportFile out(file);
    for (const std::string& l : requisition_text(print, *chosen)) out.line(l);
    // An empty name is the sign of failure: the caller prints nothing when the file could not be
    // finished.
    if (!out.close()) return {};
    return file;
}

bool TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN(const std::string& action, const std::optional<std::string>& layout,
                                         const std::string& source) {
    xbase::SelectionGuard keep;
    if (source != "PROIZVODNI NALOG" && source != "ARHIVA TREBOVANJA") {
        tolmir::STOP("GREŠKA", 1);
        return false;
    }
    const auto caller = ops::OrderRef::selected();
    if (!caller) return false;
    const auto& s = session::session();
    RequisitionPrint print;
    print.firm = {s.firm.P_NAZIV, s.firm.P_LICE,   s.firm.P_ADR,  s.firm.P_MESTO,
                  s.firm.P_TEL,   s.firm.P_ZIRORN, s.firm.P_PORRN};
    // Has to come before read_requisition, which converts the amounts by this rate.
    print.kurs = DEVIZNI___KURS();
    print.variants = read_text(keys::ON_varijanta_proizvoda) == "DA";
    print.object_name = NAZIVO;
    // A placeholder that both paths below replace. An xbase::Error from the reading becomes an
    // outcome too, so every failed reading is shown in the same way.
    ops::Outcome read = ops::Outcome::failed({});
    try {
        read = read_requisition(caller->str("MAGS_"), caller->BRJ0_, print);
    } catch (const xbase::Error& e) {
        read = ops::Outcome::failed(std::string("TREBOVANJE;") + dialogs::failure_text(e), "PODACI OŠTEĆENI");
    }
    if (!read.ok()) {
        ops::show(read);
        return false;
    }
    // Changes only the rate line of the printout: the amounts are already read, and in_currency
    // left them as stored for any rate up to 1. A rate of 0 thus prints as 1.
    if (print.kurs <= 1) print.kurs = 1;
    const std::string file = TREBOVANJE_TXT_FAJL(print, layout);
    if (file.empty()) return false;
    const int mode = action == "STAMPA" ? 2 : 1;
    tolmirx::ETXTFILE2FASTREPORT(file, {}, mode, "Consolas", 10, "P");
    dialogs::ui().drop_typeahead();
    return true;
}

// Scans the table record by record. An unknown code, a table that does not open and a read error
// all give an empty name, so the printout goes on with the code alone.
std::string NAZIVO(const std::string& code) {
    const std::string wanted = text::trim(code);
    try {
        xbase::SetResult r = xbase::open_set({data_table("SP_OB.DBF", "SP_OB", xbase::OpenMode::Shared)});
        if (!r) return {};
        xbase::WorkArea& a = r.set[0];
        for (a.go_top(); !a.eof(); a.skip())
            if (!a.deleted() && a.str("SIFRA_") == wanted) return a.str("NAZIV1_");
    } catch (const xbase::Error&) {
    }
    return {};
}

std::string NAZIVP(const std::string& code) {
    // Shaped like a real answer, a name of 25 characters, a blank and a unit of 3. It is returned
    // for an unknown code, without a message, and after a failed open, with one.
    const std::string placeholder = std::string(25, '-') + " " + std::string(3, '-');
    const auto& s = session::session();
    const std::string table = s.S_DBF.empty() ? "OS_" + s.object.MAG + ".DBF" : s.S_DBF;
    // The index name replaces the four characters of the extension: "OS_01.DBF" gives
    // "OS_01_S.NTX". A table name shorter than four characters is kept whole.
    const std::string order = text::left(table, table.size() >= 4 ? table.size() - 4 : table.size()) + "_S.NTX";
    try {
        xbase::SetResult r =
            xbase::open_set({data_table(table, "oARTIKLI", xbase::OpenMode::Shared, {{order, "ROBS_"}})});
        if (!r) {
            tolmir::S_NET("Registar Gotovih Proizvoda");
            return placeholder;
        }
        xbase::WorkArea& a = r.set[0];
        if (a.seek(xbase::Value(code)) ) return a.str("ROBN_") + " " + a.str("MERA_");
    } catch (const xbase::Error&) {
        tolmir::S_NET("Registar Gotovih Proizvoda");
    }
    return placeholder;
}

}  // namespace docs
