#pragma once
// Goods-issue notes from a stored requisition: the requisition's lines are
// totalled per material warehouse (OPST_, normalised to its two digits) and
// article, and each warehouse gets one note in its own goods-issue book
// FS_<mm>.DBF / FT_<mm>.DBF after a question; the order's status gains "IM".
// A line whose warehouse code is not a code is refused with a message and
// never names a file. The note's plant (its header's DOBS_ and DOBN_) is the
// user's working production plant (SIF_MAGPRO, NAZ_MAGPRO of subsystem 4), not
// the order list's DOBS_/DOBN_, which in a production order are the orderer.
// The books' index files stay open while a note is appended; a missing one is
// rebuilt for that warehouse first.
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/field.h"
#include "platform/xbase/value.h"

namespace docs {

// The production plant a note is issued to: the working plant's code and name.
struct Plant {
    std::string code;  // SIF_MAGPRO
    std::string name;  // NAZ_MAGPRO
};

// The working production plant of the session's values; none when no plant is
// chosen (a blank code, or "00", which start-up puts when there is none).
std::optional<Plant> working_plant(const std::string& SIF_MAGPRO, const std::string& NAZ_MAGPRO);

// One note line before the book's marks: a requisition line (all its fields)
// with the quantity and values summed over the lines of one article.
struct NoteLine {
    std::vector<xbase::Value> values;  // the requisition-items layout
};

// The totals of one warehouse, in ascending article order.
struct WarehouseLines {
    std::string code;  // two digits
    std::vector<NoteLine> lines;
};

// The core of the totals: requisition lines (values in the requisition-items
// layout) grouped by warehouse and article in ascending key order; each group
// keeps its first line's fields with KOLI_, VRED_FAK_, VRED_NAB_, VRED_VPR_,
// VRED_MPR_, DKUR_ and RABD_ summed. Codes that are not warehouse codes are
// left out and listed in `refused` (each once, as stored).
std::vector<WarehouseLines> total_by_warehouse(const std::vector<std::vector<xbase::Value>>& lines,
                                               const xbase::Structure& layout, std::vector<std::string>& refused);

// The note number: "I" + the warehouse's two digits + "-" + the number in
// characters 5 to 8 of the order number, four digits ("I03-0123"). A missing
// code counts as 00, a missing order number as 0000. Empty when the code is
// not a warehouse code.
std::string BROJ_IZDATNICE(const std::optional<std::string>& cMag = std::nullopt,
                           const std::optional<std::string>& cBRJ0 = std::nullopt);

// The number as it is, or a single blank when the book list ISpi_dok (of the
// warehouse IMAG, both from the session) has a note of that number (trimmed
// comparison) or cannot be opened (the box has told why).
std::string PROMENI_BROJ_DOKUMENTA(const std::string& IBRJ0, const std::string& cOrder, const std::string& cName);

// Writes one note of the warehouse into its book after the question, issued to
// the plant; true when stored.
bool IZDATNICA(const std::string& IMAG, std::string cNo, const std::string& cOrder, const WarehouseLines& lines,
               const Plant& plant);

// The notes of the requisition of the order number (as stored, compared
// exactly), issued to the plant. False when the requisition cannot be read or
// has no line.
bool IZDATNICU_NAPRAVI(const std::string& BRJ0, const Plant& plant);

// Entry for the production programs: the order at the selected work area's
// current record, its list open under oSPISAK; the plant is the session's
// working production plant. With none chosen: the box "Nije upisana šifra
// proizvodnog pogona", nothing made.
void IZDATNICU_NAPRAVI_();

}  // namespace docs
