#pragma once
// The printout of a list of materials to reserve (1S_/1T_<MAG>) or to order
// (2S_/2T_<MAG>) through the report manager and the template TREMAL1.FR3: the
// list's lines are copied into a temporary report table (prices hidden or
// divided by the settings rate as the settings say), with the list's header,
// the titles and sentence of its kind and the production order's issuer and
// receiver as named values, for preview, design, print or export.
#include <string>

#include "ops/order_ref.h"
#include "ops/outcome.h"

namespace docs {

inline constexpr const char* kListTemplate = "TREMAL1.FR3";
inline constexpr const char* kOrderListKind = "PORUDZBINA";  // compared exactly; any other kind reserves

// The titles and the sentence of a list kind; the sentence ends in the time
// it is given.
struct ListTexts {
    std::string naslov_obrasca1, naslov_obrasca2, tekst;
};
ListTexts list_texts(const std::string& kind, const std::string& date_and_time);

// Copies the lines of the number (both trimmed) from the list kind's lines
// table of mag into the new table `copy`, in record order. Busy (under the
// kind's name) when the lines table cannot be opened.
ops::Outcome copy_list_lines(const std::string& mag, const std::string& kind, const std::string& number,
                             const std::string& copy);

// The report of the lines file (a full path, or a bare name in the data
// folder; only read) for the list record `list`: every line of the file, the
// header's and the kind's named values. A missing template gives its message
// and no report.
ops::Outcome list_report(const ops::OrderRef& list, const std::string& lines_file, const std::string& action,
                         const std::string& kind, const std::string& mag);

// The list at the selected work area's current record, in the working
// object's reservation or order lists. False when the lines table cannot be
// opened.
bool PRINT_REZERVACIJE(const std::string& action = "PREGLED");
bool PRINT_PORUDZBINA(const std::string& action = "PREGLED");
// The report of a lines file for the selected work area's current record.
void STAMPA_BARCOD_REZERVACIJE(const std::string& lines_file, const std::string& action = "PREGLED",
                               const std::string& kind = {});
void STAMPA_BARCOD_PORUDZBINE(const std::string& lines_file, const std::string& action = "PREGLED",
                              const std::string& kind = {});

}  // namespace docs
