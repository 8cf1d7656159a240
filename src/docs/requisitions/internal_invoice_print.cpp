/*
 * Turns the internal invoice of a production order into fixed-width text and offers the written
 * file for preview and printing. STAMPA_DOKUMENTA4 gathers the firm, the footer text, the records
 * found by read_invoice and the time into one InvoicePrint, which invoice_text flattens into
 * lines; IRACUN_STAMPAJ then loops over the dialog. The IRACUN_NASLOV, IRACUN_TABELA and
 * IRACUN_KRAJ functions build the same sections from tables that are already open and share the
 * static InternalInvoiceVariables. There the header must come before the table, because it stores
 * the warehouse and shop texts that the table prints.
 */
#include "docs/requisitions/internal_invoice_print.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "docs/base/key_tones.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "maker/tolmirx_text_file.h"
#include "platform/dialogs/guard.h"
#include "platform/dialogs/ui.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

// As wide as a table row, so a change to a column width in invoice_table has to be carried over
// here too.
const std::string kRule(130, '-');
constexpr const char* kQuantity = "999999.999";   // width 10, 3 decimals
constexpr const char* kAmount = "999999999.99";   // width 12, 2 decimals
constexpr const char* kCondensedOn = "\x0F";
constexpr const char* kCondensedOff = "\x12";

// The control section's amounts: two decimals, no width.
std::string amount_text(double value) {
    char buf[64];
    // round_to settles the cents first and printf then only writes them out. Text beyond 63
    // characters would be cut, not written past the buffer.
    std::snprintf(buf, sizeof buf, "%.2f", round_to(value, 2));
    return buf;
}

// The values go in by position, so their order must follow the members of FirmLines; two swapped
// strings would still compile.
FirmLines session_firm() {
    const auto& s = session::session();
    return {s.firm.P_NAZIV, s.firm.P_LICE, s.firm.P_ADR, s.firm.P_MESTO, s.firm.P_TEL, s.firm.P_ZIRORN, s.firm.P_PORRN};
}

std::string now_text() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&t, &local);
    char buf[40];
    // tm_mon counts from 0 and tm_year from 1900, so 0 and 125 print as 01 and 2025. The usual
    // text takes 21 characters plus the terminator.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d - %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

struct Sums {
    double nab = 0, rucd = 0, ppod = 0, mpr = 0;
};
// Adds up the values stored in the items and does not recompute quantity times price. Unit prices
// are left out, and an empty list gives four zeros.
Sums sums_of(const std::vector<InvoiceLine>& lines) {
    Sums s;
    for (const InvoiceLine& l : lines) {
        s.nab += l.VRED_NAB_;
        s.rucd += l.RUCD_;
        s.ppod += l.PPOD_;
        s.mpr += l.VRED_MPR_;
    }
    return s;
}

std::string code_and_name(const std::string& code, const std::string& name) { return code + " " + name; }

}  // namespace

// Filled by position in the order InvoiceHead declares its members. Nothing is trimmed here;
// comparing and printing code trims where it needs to.
InvoiceHead invoice_head(const xbase::WorkArea& a) {
    return {a.str("BRJ0_"), a.date("DAT0_"), a.str("MAGS_"), a.str("MAGN_"), a.str("DOBS_"), a.str("DOBN_")};
}

// Copies the current record into plain members, so a collected line stays valid after the area
// moves on or is closed.
InvoiceLine invoice_line(const xbase::WorkArea& a) {
    InvoiceLine l;
    l.ROBS_ = a.str("ROBS_");
    l.ROBN_ = a.str("ROBN_");
    l.MERA_ = a.str("MERA_");
    l.TARI_ = a.str("TARI_");
    l.PPUP_ = a.num("PPUP_");
    l.KOLI_ = a.num("KOLI_");
    l.CENA_NAB_ = a.num("CENA_NAB_");
    l.VRED_NAB_ = a.num("VRED_NAB_");
    l.RUCD_ = a.num("RUCD_");
    l.PPOD_ = a.num("PPOD_");
    l.CENA_MPR_ = a.num("CENA_MPR_");
    l.VRED_MPR_ = a.num("VRED_MPR_");
    return l;
}

// The offset counts from zero: mag "01" and order "12345678" give "R01-5678".
std::string internal_invoice_number(const std::string& mag, const std::string& order_number) {
    return "R" + mag + "-" + text::mid(order_number, 4, 4);
}

// Each label is 11 characters and its value is padded to 42, so the right-hand block starts after
// 53 characters on each line that has one. The stored number is printed raw on the second line and
// trimmed in the title.
std::vector<std::string> invoice_header(const InvoiceHead& h, const FirmLines& f, const std::string& order_number) {
    const std::string dashes(30, '-');
    return {
        " ",
        h.BRJ0_,
        "FIRMA     :" + text::pad_right(f.P_NAZIV, 42) + "IZ MAGACINA GOTOVIH PROIZVODA: " + h.MAGS_,
        "          :" + text::pad_right(f.P_LICE, 42) + h.MAGN_,
        "ADRESA    :" + text::pad_right(f.P_ADR, 42) + dashes,
        "MESTO     :" + text::pad_right(f.P_MESTO, 42) + "ZA PRODAVNICU SVOJIH PROIZVODA: " + h.DOBS_,
        "TELEFONI  :" + text::pad_right(f.P_TEL, 42) + text::pad_right(h.DOBN_, 25),
        "RACUN     :" + text::pad_right(f.P_ZIRORN, 42) + dashes,
        "PIB       :" + text::pad_right(f.P_PORRN, 42),
        " ",
        "  INTERNI RAČUN PROIZVODA Br. " + text::trim(h.BRJ0_) + " " + session_date(h.DAT0_),
        " ",
        "  Formiran automatski po PROIZVODNOM NALOGU Br. " + order_number,
    };
}

// Works on the given lines alone and reads no table. With no lines it still returns the headings,
// zero totals and the control section.
std::vector<std::string> invoice_table(const std::vector<InvoiceLine>& lines, const std::string& wmag,
                                       const std::string& wdob) {
    std::vector<std::string> out{
        kRule,
        "ŠIFRA NAZIV PROIZVODA           JMR T PDV   KOLIČINA PLC          PLC               RAZLIKA      PDV       "
        "CENA + PDV     VREDNOST",
        "                                       %             CENA NABAVNA VRED.NABAVNA       U CENI  UKALKULISAN     "
        "PRODAJNA     PRODAJNA",
        kRule,
        "  1              2               3  4  5       6          7             8            9           10           "
        "11            12    ",
        kRule,
    };
    // The text columns with their blanks take 38 characters, the percentage 4, the quantity 11,
    // five amounts 13 each and the last one 12, which makes 130. The headings above are spaced by
    // hand to the same columns.
    for (const InvoiceLine& l : lines)
        out.push_back(text::pad_right(l.ROBS_, 5) + " " + text::pad_right(l.ROBN_, 25) + " " + text::pad_right(l.MERA_, 3) + " " + text::pad_right(l.TARI_, 1) + " " +
                      text::transform(l.PPUP_, "99") + "% " + text::transform(l.KOLI_, kQuantity) + " " +
                      text::transform(l.CENA_NAB_, kAmount) + " " + text::transform(l.VRED_NAB_, kAmount) + " " +
                      text::transform(l.RUCD_, kAmount) + " " + text::transform(l.PPOD_, kAmount) + " " +
                      text::transform(l.CENA_MPR_, kAmount) + " " + text::transform(l.VRED_MPR_, kAmount));
    const Sums s = sums_of(lines);
    out.push_back(kRule);
    // 66 blanks skip everything before VRED_NAB_ (38 + 4 + 11 + 13). The 12 blanks further on
    // stand in for CENA_MPR_, a unit price that has no meaningful total.
    out.push_back(std::string(66, ' ') + text::transform(s.nab, kAmount) + " " + text::transform(s.rucd, kAmount) + " " +
                  text::transform(s.ppod, kAmount) + " " + std::string(12, ' ') + " " + text::transform(s.mpr, kAmount));
    out.push_back(kRule);
    // Item 2 is calculated as nab + rucd, while item 3 is the sum of the stored VRED_MPR_. With
    // 100 + 20 and a tax of 24, the lines show 120.00 and 144.00 when the records agree; a
    // disagreement stays visible because item 3 is not derived from the others.
    const std::vector<std::string> control{
        "KONTROLA po internom računu:",
        " ",
        wmag,
        " ",
        "          1. Planska vrednost u magacinu gotovih proizvoda....." + amount_text(s.nab),
        " ",
        wdob,
        " ",
        "          1. Nabavna vrednost proizvoda........................" + amount_text(s.nab),
        "             Razlika u ceni ukalkulisana......................." + amount_text(s.rucd),
        "          2. Prodajna vrednost................................." + amount_text(s.nab + s.rucd),
        "             PDV ukalkulisani.................................." + amount_text(s.ppod),
        "          3. Prodajna vrednost sa PDV.........................." + amount_text(s.mpr),
        " ",
    };
    out.insert(out.end(), control.begin(), control.end());
    return out;
}

// An empty f_i still takes up its line, so the moment is always the fourth.
std::vector<std::string> invoice_footer(const std::string& f_i, const std::string& moment) {
    return {"FORMIRAO:                                                   OVERAVA:",
            "_________________________________               ____________________", f_i, moment};
}

std::vector<std::string> invoice_text(const InvoicePrint& p) {
    // The opening code stands without the margin blank. Section lines get one, so a 130-character
    // row comes to 131 in the file.
    std::vector<std::string> out{kCondensedOn};
    for (const auto& part : {invoice_header(p.head, p.firm, p.order_number), invoice_table(p.lines, code_and_name(p.head.MAGS_, p.head.MAGN_), code_and_name(p.head.DOBS_, p.head.DOBN_)),
                             invoice_footer(p.f_i, p.moment)})
        for (const std::string& l : part) out.push_back(" " + l);
    out.push_back(std::string(" ") + kCondensedOff);
    return out;
}

// Fills head, lines and order_number of print; the firm, footer text and moment are left to the
// caller. Both files are checked before either is opened, so a missing book gets its own box
// instead of an open error. After a refusal print may be partly filled and should not be printed.
ops::Outcome read_invoice(const std::string& mag, const std::string& order_number, InvoicePrint& print) {
    const std::string number = internal_invoice_number(mag, order_number);
    const bool code_ok = material_warehouse_code(mag).has_value();  // a code that names no file
    const std::string list_file = "RS_" + mag + ".DBF", items_file = "RT_" + mag + ".DBF";
    // The code is tested first, so a file name built from an unusable code is not looked up.
    if (!code_ok || !tables::data_file_exists(list_file))
        return ops::Outcome::refused("OTVORI INTERNI RAČUN PROIZVODA ZA MAGACIN PROIZVODA " + mag + ";" +
                                         "STARTUJ PROGRAM ZA INTERNI RAČUN PROIZVODA MAGACINA " + mag,
                                     "NEMA KNJIGE INTERNIH RAČUNA PROIZVODA");
    if (!tables::data_file_exists(items_file))
        return ops::Outcome::refused("OŠTEĆENI PODACI U INTERNIM RAČUNIMA PROIZVODA MAGACINA " + mag + ";" +
                                         "TREBA STARTOVATI PROGRAM ZA INTERNE RAČUNE PROIZVODA." + ";" +
                                         "TREBA IZVRŠITI OPERACIJU Rekonstrukcija ® PODATAKA",
                                     "OSTEĆENJE PODATAKA");
    print.order_number = order_number;
    {
        xbase::SetResult list = xbase::open_set({data_table(list_file, "ISPISAK", xbase::OpenMode::Shared)});
        if (!list) return ops::Outcome::refused("Spisak internih računa proizvoda magacina " + mag, "Mreža");
        xbase::WorkArea& a = list.set[0];
        bool found = false;
        // The whole number: R01-0005A is another invoice.
        for (a.go_top(); !a.eof() && !found; a.skip())
            if (!a.deleted() && text::trim(a.str("BRJ0_")) == text::trim(number)) {
                // Has to be copied inside the loop: the for statement skips once more before it
                // tests found, so afterwards the area no longer stands on the matching record.
                print.head = invoice_head(a);
                found = true;
            }
        if (!found) {
            dialogs::ui().beep(tones::kInvoiceMissing, tones::kLength);
            return ops::Outcome::refused("INTERNI RAČUN GOTOVIH PROIZVODA " + text::trim(number) + ";" +
                                             "FORMIRAN PO PROIZVODNOM NALOGU " + text::trim(order_number) + ";" +
                                             "NE POSTOJI U KNJIZI INTERNIH RAČUNA PROIZVODA",
                                         "Stop");
        }
    }
    xbase::SetResult items = xbase::open_set({data_table(items_file, "ISTAVKE", xbase::OpenMode::Shared)});
    if (!items) return ops::Outcome::refused("Interni računi proizvoda nedostupni", "Mreža");
    // Sounds only once the items table is open as well, not as soon as the list record is found.
    dialogs::ui().beep(tones::kInvoiceFound, tones::kLength);
    // Starts from empty, so a print that is used again does not keep the lines of an earlier
    // invoice.
    print.lines.clear();
    xbase::WorkArea& a = items.set[0];
    // Goes through the whole table and keeps the records in the order visited. An invoice without
    // items is still done, with no lines.
    for (a.go_top(); !a.eof(); a.skip())
        if (!a.deleted() && text::trim(a.str("BRJ0_")) == text::trim(number)) print.lines.push_back(invoice_line(a));
    return ops::Outcome::done();
}

// One instance, created on the first call and returned by reference, so values persist from one
// print to the next until they are overwritten.
InternalInvoiceVariables& internal_invoice_variables() {
    static InternalInvoiceVariables v;
    return v;
}

std::string STAMPA_DOKUMENTA4() {
    // Set up before read_invoice opens its tables, so that the selection it keeps is the caller's.
    xbase::SelectionGuard keep;
    const auto order = ops::OrderRef::selected();
    if (!order) return {};
    InvoicePrint print;
    print.firm = session_firm();
    print.f_i = internal_invoice_variables().f_i;
    ops::Outcome read = ops::Outcome::failed({});
    try {
        read = read_invoice(session::session().object.MAG, order->BRJ0_, print);
    } catch (const xbase::Error& e) {
        // Only xbase::Error becomes a message box; any other exception passes on to the caller.
        read = ops::Outcome::failed(std::string("Interni računi proizvoda;") + dialogs::failure_text(e), "OSTEĆENJE PODATAKA");
    }
    if (!ops::show(read)) return {};
    // Taken after the read succeeds, so the footer shows when the text was put together.
    print.moment = now_text();
    const std::string file = tolmirx::CTXT();
    tolmir::WaitBox wait("Formira se...");
    tolmirx::ReportFile out(file);
    for (const std::string& l : invoice_text(print)) out.line(l);
    // The name is returned only when close reports success, so the caller does not offer a file
    // that was not completed.
    if (!out.close()) return {};
    return file;
}

// The order is read here for the title; STAMPA_DOKUMENTA4 reads it again from the same selection.
void IRACUN_STAMPAJ() {
    const auto order = ops::OrderRef::selected();
    if (!order) return;
    const std::string file = STAMPA_DOKUMENTA4();
    if (file.empty()) return;
    const std::string title = "Interni račun za nalog " + order->BRJ0_;
    // The file is written once and the same one is offered again after each answer, until the
    // dialog is closed or left.
    for (;;) {
        const int answer = tolmir::PREGLED_STAMPA_STAMPA_IZLAZ(title, 6, file);
        if (answer == tolmir::kClosed || answer == tolmir::kExit) break;
    }
}

// Expects BRJ0 to be set beforehand and ISPISAK to stand on the invoice's record. If the area is
// not open, the result is empty and wmag and wdob keep their earlier values.
std::vector<std::string> IRACUN_NASLOV() {
    xbase::WorkArea* a = xbase::area("ISPISAK");
    if (!a) return {};
    InternalInvoiceVariables& v = internal_invoice_variables();
    const InvoiceHead head = invoice_head(*a);
    v.wmag = code_and_name(head.MAGS_, head.MAGN_);
    v.wdob = code_and_name(head.DOBS_, head.DOBN_);
    std::vector<std::string> out = invoice_header(head, session_firm(), v.BRJ0);
    xbase::SelectionGuard keep;
    // Comes last because the head is read from this area; the pointer must not be used after it.
    xbase::close_area(*a);
    return out;
}

// Expects IBRJ0 to be set and IRACUN_NASLOV to have filled wmag and wdob. Besides returning the
// table, it leaves the planned and selling totals in PLC and MPC.
std::vector<std::string> IRACUN_TABELA() {
    xbase::WorkArea* a = xbase::area("ISTAVKE");
    if (!a) return {};
    InternalInvoiceVariables& v = internal_invoice_variables();
    std::vector<InvoiceLine> lines;
    a->eval([&](xbase::WorkArea& r) {
        if (!r.deleted() && text::trim(r.str("BRJ0_")) == text::trim(v.IBRJ0)) lines.push_back(invoice_line(r));
    });
    {
        xbase::SelectionGuard keep;
        xbase::close_area(*a);
    }
    const Sums s = sums_of(lines);
    v.PLC = s.nab;
    v.MPC = s.mpr;
    return invoice_table(lines, v.wmag, v.wdob);
}

std::vector<std::string> IRACUN_KRAJ() { return invoice_footer(internal_invoice_variables().f_i, now_text()); }

}  // namespace docs
