#pragma once
// The text printout of the internal invoice of a production order's products
// (finished-goods warehouse to the firm's own shop). The invoice is kept by
// the internal-invoice program in RS_/RT_<MAG>.DBF and only read here: it is
// found by the number "R" + MAG + "-" + characters 5 to 8 of the order's
// number, written 130 columns wide (after a one-blank margin, between the
// condensed-print codes) and offered in the preview and print dialog until
// the user leaves it.
#include <string>
#include <vector>

#include "docs/requisitions/requisition_printout.h"
#include "ops/outcome.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// The invoice list record as the header prints it.
struct InvoiceHead {
    std::string BRJ0_;  // as stored
    xbase::Date DAT0_;
    std::string MAGS_, MAGN_;  // the finished-goods warehouse that issues
    std::string DOBS_, DOBN_;  // the shop that receives
};
InvoiceHead invoice_head(const xbase::WorkArea& list);

// The fields of an invoice item the table prints.
struct InvoiceLine {
    std::string ROBS_, ROBN_, MERA_, TARI_;
    double PPUP_ = 0, KOLI_ = 0, CENA_NAB_ = 0, VRED_NAB_ = 0, RUCD_ = 0, PPOD_ = 0, CENA_MPR_ = 0, VRED_MPR_ = 0;
};
InvoiceLine invoice_line(const xbase::WorkArea& items);

// "R" + mag + "-" + characters 5 to 8 of the order's number as they are.
std::string internal_invoice_number(const std::string& mag, const std::string& order_number);

// The sections, line by line, without the margin. The footer's moment is
// the date and time it prints ("dd.mm.yyyy - hh:mm:ss").
std::vector<std::string> invoice_header(const InvoiceHead& head, const FirmLines& firm, const std::string& order_number);
// The table, its totals and the control section naming the warehouse and the
// shop ("code name").
std::vector<std::string> invoice_table(const std::vector<InvoiceLine>& lines, const std::string& wmag,
                                       const std::string& wdob);
std::vector<std::string> invoice_footer(const std::string& f_i, const std::string& moment);

// What the text of one invoice is made of.
struct InvoicePrint {
    InvoiceHead head;
    FirmLines firm;
    std::vector<InvoiceLine> lines;
    std::string order_number;  // the production order's BRJ0_ as stored
    std::string f_i;           // the footer text of the calling program
    std::string moment;        // the footer's date and time
};
// The lines of the file: the condensed-print code, then every section line
// after the margin blank, then the code that ends condensed print.
std::vector<std::string> invoice_text(const InvoicePrint& print);

// Reads the invoice of the order into print (the invoice number trimmed and
// compared exactly): refused with its box when the book is missing or the
// invoice is not in it, busy-like boxes ("Mreža") when a table is held.
ops::Outcome read_invoice(const std::string& mag, const std::string& order_number, InvoicePrint& print);

// The session-wide values of one invoice print; the calling program sets f_i.
struct InternalInvoiceVariables {
    std::string f_i;     // the footer's text
    std::string BRJ0;    // the production order's number as stored
    std::string IMAG;    // the working object
    std::string IBRJ0;   // the invoice number
    std::string wmag, wdob;  // "code name" of the warehouse and of the shop
    double PLC = 0, MPC = 0;  // planned value and selling value with VAT
};
InternalInvoiceVariables& internal_invoice_variables();

// Writes the text file of the invoice of the order at the selected area's
// current record (the working object MAG); its name, or empty after the box
// that says why nothing was written.
std::string STAMPA_DOKUMENTA4();
// The printout: the file written, then the preview and print dialog until the
// user leaves it ("Interni račun za nalog " + number). Nothing is offered when
// the invoice could not be written.
void IRACUN_STAMPAJ();

// The sections under the system's names: the header of the invoice list
// record at ISPISAK (closed afterwards), the table of the items of IBRJ0 at
// ISTAVKE (closed afterwards), the footer with f_i.
std::vector<std::string> IRACUN_NASLOV();
std::vector<std::string> IRACUN_TABELA();
std::vector<std::string> IRACUN_KRAJ();

}  // namespace docs
