#pragma once
// The stored requisition as a laid-out report: its lines copied into a
// temporary report table (ordered by product, prices hidden or divided by the
// settings rate as the settings say), the header's named values and the
// production order's issuer and receiver, handed with the template
// VENTORIX-PROIZVODNOTREBOVANJE.FR3 to the report manager for preview,
// design, print or export.
#include <optional>
#include <string>

#include "ops/outcome.h"
#include "ops/order_ref.h"

namespace docs {

inline constexpr const char* kRequisitionTemplate = "VENTORIX-PROIZVODNOTREBOVANJE.FR3";

// The report's action: "PREGLED", "DIZAJN", "STAMPA", "PDF" or "EXCEL", found
// by the beginning of the keyword the action starts with ("PREGLEDAJ" is
// "PREGLED"); nothing for any other action.
std::optional<std::string> report_action(const std::string& action);

// Copies the lines of the number (both trimmed) from TT_<object>.DBF into the
// temporary table `copy`. The network message's name when the table is busy.
ops::Outcome copy_requisition_lines(const std::string& object, const std::string& number, const std::string& copy);

// The report of the lines file for the document the caller's record holds
// (its header fields give the named values). Refused with the box of an empty
// lines file; a missing template gives its message and no report.
ops::Outcome requisition_report(const ops::OrderRef& document, const std::string& lines_file, const std::string& action);

// The requisition of the selected work area's current record (its BRJ0_) in
// the working object's tables. False when the lines table cannot be opened.
bool PRINT_TREBOVANJE(const std::string& action);
// The report of the lines file (default the requisition scratch XT_<MAG>_T.DBF)
// for the selected work area's current record. False when the file cannot be
// opened or holds no lines.
bool STAMPA_BARCOD_TREBOVANJA(const std::optional<std::string>& lines_file = std::nullopt,
                              const std::string& action = "PREGLED");

}  // namespace docs
