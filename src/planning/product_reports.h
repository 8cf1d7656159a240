#pragma once
// The two product-status reports of an order, written from its work list
// (work_list.h) as text reports and handed to the report engine through the
// orders' template: the product-status report for an offer (one block of
// figures per product, the orderer's data above, an approval form below) and
// the available and missing products report (the ordered, available, to
// reserve and missing products as four lists, a note and a sign-off).
// Prices are printed as stored, whatever currency the order list shows.
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace xbase {
class WorkArea;
}

namespace planning {

// What the reports take of the order's special-data record; the defaults are
// what they print when the record cannot be read.
struct OrdererData {
    bool read = false;
    // The orderer block's texts as stored (100 blanks each by default).
    std::string KOTREBA_, OBJ0_, NAZ0_, MES0_, ADR0_, TEL0_, LIC0_, DOK0_, BRO0_;
    std::string KOUZIMA_, OBJ3_, NAZ3_, MES3_, ADR3_, TEL3_, LIC3_, NOTE_;
    xbase::Date DTD0_ = xbase::empty_date(), DTI0_ = xbase::empty_date();
    // The issuer (empty by default).
    std::string KOPRAVI_, OBJ1_, NAZ1_;
    OrdererData();
};

// The first special-data record whose UUID_ is the identity, from the area's first record.
OrdererData read_orderer(xbase::WorkArea& special, const std::string& identity);

// The rest of what a report prints that is not in its tables.
struct ReportContext {
    bool english = false;  // language "ENG-YES"
    std::string MAG, MAG_NAZ;
    std::string today, time;  // "dd.mm.yyyy", "hh:mm:ss"
    std::string user;         // the user name
    std::string stamp;        // date and time taken when the report starts
};

// The report lines (without their line breaks) of the work list open in list,
// read from its first record to its end.
std::vector<std::string> offer_report_lines(xbase::WorkArea& list, const OrdererData& who, const ReportContext& ctx);
std::vector<std::string> stock_report_lines(xbase::WorkArea& list, const OrdererData& who, const ReportContext& ctx);

// The description line of a product block: the fixed sentence for a product
// without a text description, otherwise the text wrapped to 120 characters.
std::string description_line(const std::string& description);

// A value row: five blanks, the label dot-padded to 67, the value in the
// picture "9,999,999,999.99" trimmed and dot-padded on the left to 20.
std::string value_row(const std::string& label, double value);

// "Proizvodi prema Narudžbini": the explanation question, the work-list check,
// then the report. No value after the report or when declined; false when the
// work list is not usable (its message shown) or cannot be opened (the
// network message).
std::optional<bool> PROIZVODI_PREMA_NARUDZBINI();
// The worker: expects the work list open as CSTAVKE and the order list
// (oSPISAK) on the order; writes the file and hands it off.
void PROIZVODI_PREMA_NARUDZBINI__();

// "Dostupni i Nedostajući Proizvodi": the same shape.
std::optional<bool> PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI();
void PROIZVODI_DOSTUPNI_I_NEDOSTAJUCI__();

}  // namespace planning
