#pragma once
// The text printout of a stored material requisition (TS_/TT_<object>.DBF):
// its lines read by number, the money divided by the settings rate when that
// is above 1, written 83 columns wide either product by product or totalled
// by materials warehouse, and handed to the report engine in Consolas 10.
//
// The core works on the requisition held as values (its head, its lines, the
// firm's header, the rate and the variant switch) and gives the lines of the
// text; the routines under the system's names read the caller's record, the
// tables and the session and call it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/order_ref.h"
#include "ops/outcome.h"
#include "platform/xbase/value.h"
#include "platform/xbase/workarea.h"

namespace docs {

// The requisition's list record as the header prints it.
struct RequisitionHead {
    std::string BRJ0_;  // as stored, twelve characters
    xbase::Date DAT0_;
    std::string MAGS_, MAGN_;  // the object it is made from
    std::string DOBS_, DOBN_;  // the production plant it is made for
};

// The firm's header data.
struct FirmLines {
    std::string P_NAZIV, P_LICE, P_ADR, P_MESTO, P_TEL, P_ZIRORN, P_PORRN;
};

// The fields of a requisition line the layouts print or total.
struct RequisitionLine {
    std::string BRJ0_, SIFRA_, DOBO_, NAZIV_, JMERE_;
    double KOLIC_ = 0;
    std::string OPST_, ROBS_, ROBN_, MERA_;
    double KOLI_ = 0, CENA_VPR_ = 0, VRED_VPR_ = 0, VRED_NAB_ = 0;
};
RequisitionLine requisition_line(const xbase::WorkArea& lines);

enum class RequisitionLayout { Products, Warehouses };
// "PROIZVODI" (also when absent) or "MAGACINI", compared exactly; nothing for any other name.
std::optional<RequisitionLayout> requisition_layout(const std::optional<std::string>& name);

// What the text writer reads besides the layout.
struct RequisitionPrint {
    RequisitionHead head;
    FirmLines firm;
    double kurs = 1;  // the rate the lines' money was divided by (1 when it was not)
    bool variants = false;
    std::vector<RequisitionLine> lines;  // in stored order, money already converted
    // The objects register's name of a warehouse code (empty when unknown).
    std::function<std::string(const std::string&)> object_name;
};

// The amount in the foreign currency: divided by the rate and rounded to 2
// decimals when the rate is above 1, else as stored.
double in_currency(double amount, double kurs);

// The text of the requisition in the layout, line by line.
std::vector<std::string> requisition_text(const RequisitionPrint& print, RequisitionLayout layout);

// The lines of the number (compared exactly, as stored) in record order,
// deleted ones left out, their money converted by the rate.
std::vector<RequisitionLine> requisition_lines(xbase::WorkArea& lines, const std::string& number, double kurs);

// The requisition list record of the number (compared exactly) and the lines
// of that number from the object's tables: nothing found gives the box
// "NEMA TREBOVANJA " + number; a table that cannot be opened, its network name.
ops::Outcome read_requisition(const std::string& object, const std::string& number, RequisitionPrint& print);

// Writes the text into a new report text file; its name, or empty when the
// layout name is unknown (the stop box) or the file cannot be written.
std::string TREBOVANJE_TXT_FAJL(const RequisitionPrint& print, const std::optional<std::string>& layout = std::nullopt);

// Prints (action "STAMPA") or previews (any other action) the requisition of
// the selected work area's current record (its MAGS_ and BRJ0_). The source is
// "PROIZVODNI NALOG" or "ARHIVA TREBOVANJA". False when the source is neither,
// the requisition is missing, a table cannot be opened or no text was written.
bool TREBOVANJE_STAMPAJ_PROIZVOD_MAGACIN(const std::string& action, const std::optional<std::string>& layout,
                                         const std::string& source);

// The name (NAZIV1_) of the business object of the code in SP_OB.DBF; empty
// when there is none or the register cannot be opened.
std::string NAZIVO(const std::string& code);
// ROBN_ + " " + MERA_ of the article in the working object's article table
// (session S_DBF, order S_DBF_S); the placeholder of a name and a unit when
// missing, after the network message when the table cannot be opened.
std::string NAZIVP(const std::string& code);

// The date as the session shows it (dd.mm.yyyy; blanks for the empty date).
std::string session_date(const xbase::Date& d);
// A number as the run time's general conversion shows it: "117.5", "1".
std::string general_number(double value);

}  // namespace docs
