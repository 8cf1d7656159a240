#pragma once
// The price and stock refresh of the article code list: every register card
// of the object brought up to date from its stock cards, then counted.
#include <cstddef>
#include <string>

#include "ops/outcome.h"

namespace xbase {
class WorkArea;
}
namespace session {
struct CodeListContext;
}

namespace docs {

// The counts of the closing report.
struct RefreshCounts {
    std::size_t svega_regk = 0;          // register records, deleted ones included
    std::size_t svega_regk_t_rmfk = 0;   // visited records whose FLAG_ is not "f"
    std::size_t svega_regk_f_rmfk = 0;   // visited records whose FLAG_ is "f"
};

// Counts the register's stock marks over all its visible records.
RefreshCounts count_marks(xbase::WorkArea& reg);

// The question and the report, line for line.
std::string refresh_question(const std::string& list_name);
std::string refresh_report(const std::string& object_code, const RefreshCounts& c);

// Refreshes every row of the register from the cards (open with their code
// index controlling) as refresh_register_row does, under the progress bar,
// and counts the marks; the register stands where it stood. Done with the
// closing report (title "Uređeno"); failed with the engine's text when a
// write fails, every row then as it was.
ops::Outcome refresh_register(xbase::WorkArea& reg, xbase::WorkArea& cards, const session::CodeListContext& ctx);

// "Uredi;F8": on the register selected by the code list, with the session's
// code list context. The first argument is not read.
void UREDI_RACUNE(bool unused = false, const std::string& list_name = "*");

}  // namespace docs
